// Whole-file reads and writes with errors that say which file and why.
#pragma once

#include <stdexcept>
#include <string>

// A file could not be read or written; what() names the file and the reason.
class EFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file's bytes. Throws EFileError for a missing file, a directory or a read error.
std::string ReadFileBytes(const std::string& fileName);

// A source file as UTF-8 text: valid UTF-8 is kept, anything else is taken as Windows-1252.
std::string ReadSourceFile(const std::string& fileName);

// Writes through a temporary file beside the target and renames it into place, so a failed
// write never leaves a half-written file under the target's name.
void WriteFileBytes(const std::string& fileName, const std::string& bytes);
