// Whole-file reads and writes with errors that say which file and why.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

// A file could not be read or written; what() names the file and the reason.
class EFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Caps on what one read takes in, so a device or an endless pipe named as input ends with an
// error instead of exhausting memory.
constexpr std::size_t kMaxSourceBytes = std::size_t{256} << 20;  // a source file, any input
constexpr std::size_t kMaxSettingsBytes = std::size_t{4} << 20;  // schemes, passwords, settings

// The file's bytes, read once from start to end (so pipes and FIFOs work). Throws EFileError for
// a missing file, a directory, a read error or more than `limit` bytes.
std::string ReadFileBytes(const std::string& fileName, std::size_t limit = kMaxSourceBytes);

// A source file as UTF-8 text (see SourceBytesToUtf8), within kMaxSourceBytes.
std::string ReadSourceFile(const std::string& fileName);

// Writes through a temporary file beside the target and renames it into place, so a failed
// write never leaves a half-written file under the target's name.
void WriteFileBytes(const std::string& fileName, const std::string& bytes);
