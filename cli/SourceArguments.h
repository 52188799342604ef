// The files that convert's arguments stand for. A file stands for itself (whatever its name, and
// whether or not it exists: converting it says what is wrong). A folder stands for the files in
// it whose names match the source patterns (kSourcePatterns: *.java, *.j, *.*.struts, in any
// case); with `recursive`, for those in its subfolders too, links to folders not followed. A
// folder's files come sorted by their paths' bytes, so a run's order never depends on the
// file system; the arguments keep their own order.
#pragma once

#include <string>
#include <vector>

struct TSourceArguments {
  std::vector<std::string> Files;
  // One line for each folder that holds no matching file or cannot be read (files found in the
  // rest of it are still in Files).
  std::vector<std::string> Errors;
};

TSourceArguments ExpandSourceArguments(const std::vector<std::string>& arguments, bool recursive);
