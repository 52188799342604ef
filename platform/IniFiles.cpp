/*
 * Keeps the lines of one settings file in memory and reads the file again whenever its stat stamp
 * changes, so each public call begins with Refresh. Lookups take the first matching header with
 * FindSection, which yields the lines up to the next header, and then the first matching key there
 * with FindKey. Writes edit a copy of the cached lines and pass it to Save. Save writes a
 * temporary file beside the target, renames it over the target, and only then replaces the cache
 * and stamp. Comments, blank lines and other non-key lines stay in the cache and are written back
 * unchanged.
 */
#include "IniFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "TextUtils.h"

namespace {

// Stripped only from the file's first line, so a header on that line still matches.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

struct KeyLine {
  std::string key, value;
};

std::string_view WithoutBom(std::string_view line, std::size_t index) {
  if (index == 0 && line.substr(0, kUtf8Bom.size()) == kUtf8Bom)
    line.remove_prefix(kUtf8Bom.size());
  return line;
}

// The name is the trimmed text between '[' and the first ']', and anything after ']' is ignored,
// so "  [ Main ] ;x" gives "Main". A line without ']' is not a header.
std::optional<std::string> SectionOf(std::string_view line, std::size_t index) {
  std::string t = Trim(WithoutBom(line, index));
  if (t.empty() || t[0] != '[') return std::nullopt;
  auto close = t.find(']');
  if (close == std::string::npos) return std::nullopt;
  return Trim(std::string_view(t).substr(1, close - 1));
}

// Splits at the first '=', so "a=b=c" gives key "a" and value "b=c". A blank key, or one starting
// with ';' or '[', means the line holds no key.
std::optional<KeyLine> KeyOf(std::string_view line) {
  auto eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  std::string key = Trim(line.substr(0, eq));
  if (key.empty() || key[0] == ';' || key[0] == '[') return std::nullopt;
  return KeyLine{std::move(key), Trim(line.substr(eq + 1))};
}

// A CR or LF would split the written line and change the file's structure on the next read.
void CheckNoLineBreak(std::string_view s) {
  if (s.find_first_of("\r\n") != std::string_view::npos)
    throw std::invalid_argument("A settings name or value cannot hold a line break");
}

std::string ErrnoText() { return std::strerror(errno); }

}  // namespace

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) { Refresh(); }

// A missing path or a non-regular file gives the default stamp, which equals the initial stamp_,
// so such a file reads as empty.
TIniFile::Stamp TIniFile::CurrentStamp() const {
  Stamp now;
  struct stat st {};
  if (::stat(fileName_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    now.exists = true;
    now.device = st.st_dev;
    now.inode = st.st_ino;
    now.size = st.st_size;
    now.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  }
  return now;
}

// Reads the file again only when some stamp field differs. The method is const but rewrites the
// mutable cache. Only one trailing CR is stripped from each line.
void TIniFile::Refresh() const {
  Stamp now = CurrentStamp();
  if (now == stamp_) return;
  stamp_ = now;
  lines_.clear();
  if (!now.exists) return;
  std::ifstream in(fileName_, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.push_back(std::move(line));
  }
}

// For the lines "[A]", "x=1", "", "[B]", section "a" gives header 0, begin 1, end 3.
bool TIniFile::FindSection(std::string_view section, Range& range) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    auto name = SectionOf(lines_[i], i);
    if (!name || !SameText(*name, section)) continue;
    std::size_t end = i + 1;
    while (end < lines_.size() && !SectionOf(lines_[end], end)) ++end;
    range = {i, i + 1, end};
    return true;
  }
  return false;
}

bool TIniFile::FindKey(const Range& range, std::string_view ident, std::size_t& line) const {
  for (std::size_t i = range.begin; i < range.end; ++i) {
    auto key = KeyOf(lines_[i]);
    if (key && SameText(key->key, ident)) {
      line = i;
      return true;
    }
  }
  return false;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view ident,
                                 std::string_view defaultValue) const {
  Refresh();
  Range range;
  std::size_t line;
  if (FindSection(section, range) && FindKey(range, ident, line)) return KeyOf(lines_[line])->value;
  return std::string(defaultValue);
}

int TIniFile::ReadInteger(std::string_view section, std::string_view ident,
                          int defaultValue) const {
  int value = defaultValue;
  if (!TryStrToInt(ReadString(section, ident, ""), value)) return defaultValue;
  return value;
}

// The default passes through as 1 or 0, so a missing key returns it unchanged; "2" reads as true.
bool TIniFile::ReadBool(std::string_view section, std::string_view ident, bool defaultValue) const {
  return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteString(std::string_view section, std::string_view ident,
                           std::string_view value) {
  CheckNoLineBreak(section);
  CheckNoLineBreak(ident);
  CheckNoLineBreak(value);
  Refresh();
  // Edits go to a copy, so lines_ changes only when Save succeeds.
  std::vector<std::string> lines = lines_;
  Range range;
  if (!FindSection(section, range)) {
    // The new section is appended right after the last line, with no blank line before it.
    lines.push_back("[" + std::string(section) + "]");
    lines.push_back(std::string(ident) + "=" + std::string(value));
  } else if (std::size_t at; FindKey(range, ident, at)) {
    // The key keeps the spelling it has in the file; only the value changes.
    lines[at] = KeyOf(lines[at])->key + "=" + std::string(value);
  } else {
    // Blank lines that close the section stay between it and the next one.
    std::size_t insertAt = range.end;
    while (insertAt > range.begin && Trim(lines[insertAt - 1]).empty()) --insertAt;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt),
                 std::string(ident) + "=" + std::string(value));
  }
  Save(std::move(lines));
}

void TIniFile::WriteInteger(std::string_view section, std::string_view ident, int value) {
  WriteString(section, ident, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

std::vector<std::string> TIniFile::ReadSections() const {
  Refresh();
  std::vector<std::string> names;
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (auto name = SectionOf(lines_[i], i)) names.push_back(std::move(*name));
  return names;
}

// Duplicate keys are all listed, although reads see only the first.
std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  for (auto& [key, value] : ReadSectionValues(section)) keys.push_back(std::move(key));
  return keys;
}

std::vector<std::pair<std::string, std::string>> TIniFile::ReadSectionValues(
    std::string_view section) const {
  Refresh();
  std::vector<std::pair<std::string, std::string>> values;
  Range range;
  if (!FindSection(section, range)) return values;
  for (std::size_t i = range.begin; i < range.end; ++i)
    if (auto key = KeyOf(lines_[i]))
      values.emplace_back(std::move(key->key), std::move(key->value));
  return values;
}

// A section with only a header, comments or blank lines reports false, though WriteString would
// still find and fill it.
bool TIniFile::SectionExists(std::string_view section) const {
  return !ReadSectionValues(section).empty();
}

bool TIniFile::ValueExists(std::string_view section, std::string_view ident) const {
  Refresh();
  Range range;
  std::size_t line;
  return FindSection(section, range) && FindKey(range, ident, line);
}

// Everything up to the next header is removed, trailing blank lines too; a later section of the
// same name then becomes the one found.
void TIniFile::EraseSection(std::string_view section) {
  Refresh();
  Range range;
  if (!FindSection(section, range)) return;
  std::vector<std::string> lines = lines_;
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(range.header),
              lines.begin() + static_cast<std::ptrdiff_t>(range.end));
  Save(std::move(lines));
}

void TIniFile::DeleteKey(std::string_view section, std::string_view ident) {
  Refresh();
  Range range;
  std::size_t line;
  if (!FindSection(section, range) || !FindKey(range, ident, line)) return;
  std::vector<std::string> lines = lines_;
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(line));
  Save(std::move(lines));
}

// The new contents replace the file only once they are complete on disk; on failure the file and
// this object keep their old contents.
void TIniFile::Save(std::vector<std::string> lines) {
  std::string text;
  // Every line ends with LF, so a CRLF file is written back with LF.
  for (const auto& line : lines) text.append(line).append("\n");

  auto fail = [&](const std::string& why) {
    throw std::runtime_error("Cannot write the settings file \"" + fileName_ + "\": " + why);
  };
  // O_EXCL with a name unique to this process and call; the 0666 mode lets the umask decide, as
  // it would for a file created directly.
  static std::atomic<unsigned> counter = 0;
  std::string tempName;
  int fd = -1;
  // On EEXIST the next name is tried, up to 100 names; any other open error fails at once.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tempName = fileName_ + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) fail(ErrnoText());
  }
  if (fd < 0) fail("no temporary file name is free");

  struct stat old {};
  // Keeps the old file's permission bits across the rename.
  if (::stat(fileName_.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);

  std::size_t done = 0;
  // A partial write continues where it stopped, and EINTR retries. An error or a zero-byte write
  // removes the temporary file.
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      std::string why = n < 0 ? ErrnoText() : "nothing written";
      ::close(fd);
      ::unlink(tempName.c_str());
      fail(why);
    }
    done += static_cast<std::size_t>(n);
  }
  // close can report a delayed write error, so rename runs only after a successful close.
  if (::close(fd) != 0 || ::rename(tempName.c_str(), fileName_.c_str()) != 0) {
    std::string why = ErrnoText();
    ::unlink(tempName.c_str());
    fail(why);
  }
  // The stamp is taken after the rename, so the next Refresh does not read this write back.
  lines_ = std::move(lines);
  stamp_ = CurrentStamp();
}
