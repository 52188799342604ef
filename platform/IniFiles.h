// Settings files in the Windows INI format, with the semantics of the Windows profile functions.
//
//   [Section]
//   Key=Value
//
// - Section and key names match without regard to ASCII case; the first match wins, both for
//   sections and for keys inside a section.
// - Blanks around names and values are dropped; a value is otherwise taken verbatim (quotes stay).
// - Lines starting with ';', lines without '=' and lines before the first section are kept in the
//   file but are never keys.
// - Every write goes to disk at once, through a temporary file renamed over the old one, so a
//   reader never sees a half-written file. Writing creates the file and the section as needed;
//   a new key goes after the last non-blank line of its section, a new section at the end.
// - Reads see changes that another TIniFile (or process) made to the file: the contents are read
//   again whenever the file on disk has changed.
// - Files are read with LF or CRLF line ends and written with LF.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TIniFile {
 public:
  // A missing or unreadable file is an empty one until something is written.
  explicit TIniFile(std::string fileName);

  const std::string& FileName() const { return fileName_; }

  std::string ReadString(std::string_view section, std::string_view ident,
                         std::string_view defaultValue) const;
  // The value as an integer (see TryStrToInt: decimal, "$" or "0x" hexadecimal); the default
  // when the key is missing or its value is not such a number.
  int ReadInteger(std::string_view section, std::string_view ident, int defaultValue) const;
  // An integer other than 0 is true; "True" and the like are not numbers and give the default.
  bool ReadBool(std::string_view section, std::string_view ident, bool defaultValue) const;

  // Throw std::runtime_error naming the file when it cannot be written, and
  // std::invalid_argument for a name or value holding a line break.
  void WriteString(std::string_view section, std::string_view ident, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view ident, int value);
  void WriteBool(std::string_view section, std::string_view ident, bool value);  // "1" or "0"

  // Names in file order, repeated names included.
  std::vector<std::string> ReadSections() const;
  std::vector<std::string> ReadSection(std::string_view section) const;
  std::vector<std::pair<std::string, std::string>> ReadSectionValues(
      std::string_view section) const;

  // A section counts as present when it holds at least one key, as the Windows class reports it.
  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view ident) const;

  // Remove the first matching section (header and lines) or key; nothing happens when absent.
  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view ident);

  // Every write is already on disk; kept for callers written against the buffered Windows class.
  void UpdateFile() {}

 private:
  // What identifies one state of the file on disk.
  struct Stamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long mtimeNs = 0;
    bool operator==(const Stamp&) const = default;
  };
  struct Range {
    std::size_t header, begin, end;  // header line; its lines are [begin, end)
  };

  Stamp CurrentStamp() const;
  void Refresh() const;
  bool FindSection(std::string_view section, Range& range) const;
  bool FindKey(const Range& range, std::string_view ident, std::size_t& line) const;
  void Save(std::vector<std::string> lines);

  std::string fileName_;
  mutable std::vector<std::string> lines_;  // the file's lines without their line ends
  mutable Stamp stamp_;
};
