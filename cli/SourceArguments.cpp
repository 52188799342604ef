#include "SourceArguments.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "OutputNames.h"

namespace fs = std::filesystem;

namespace {

// The matching files in `folder` (and below it when `recursive`) added to `files`; a folder that
// cannot be listed adds a line to `errors`.
void AddFolder(const fs::path& folder, bool recursive, std::vector<std::string>& files,
               std::vector<std::string>& errors) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    std::error_code kindError;
    // A link to a folder is not followed: it could lead back up the tree.
    if (entry.is_directory(kindError) && !entry.is_symlink(kindError)) {
      if (recursive) AddFolder(entry.path(), recursive, files, errors);
    } else if (MatchesSourcePatterns(entry.path().filename().string()) &&
               entry.is_regular_file(kindError)) {
      files.push_back(entry.path().string());
    }
  }
  if (ec) errors.push_back(folder.string() + ": cannot be read: " + ec.message());
}

}  // namespace

TSourceArguments ExpandSourceArguments(const std::vector<std::string>& arguments, bool recursive) {
  TSourceArguments result;
  for (const std::string& argument : arguments) {
    std::error_code ec;
    if (argument == "-" || !fs::is_directory(argument, ec)) {
      result.Files.push_back(argument);
      continue;
    }
    std::vector<std::string> found;
    const std::size_t errorsBefore = result.Errors.size();
    AddFolder(argument, recursive, found, result.Errors);
    // std::string compares as unsigned bytes, like memcmp.
    std::sort(found.begin(), found.end());
    if (found.empty() && result.Errors.size() == errorsBefore)
      result.Errors.push_back(argument + ": no files matching " + std::string(kSourcePatterns) +
                              (recursive ? "" : " in it (-r looks in its subfolders too)"));
    result.Files.insert(result.Files.end(), found.begin(), found.end());
  }
  return result;
}
