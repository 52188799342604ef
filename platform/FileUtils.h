// Whole-file reads and writes with errors that say which file and why.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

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

// Where scratch files may go, in order of preference: TMPDIR when it is set (and holds no
// pattern characters), then /tmp. Callers try each until one works, so a TMPDIR that names a
// missing folder or a file costs a fallback, not the run.
std::vector<std::string> TempFolders();

// A new private folder (mode 0700) in the first of TempFolders that takes one; empty when none
// does.
std::string MakeTempFolder(const std::string& prefix);
