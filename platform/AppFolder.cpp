#include "AppFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {
std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}
}  // namespace

// Not cached: tests change the environment between cases, and one readlink costs nothing next to
// the file access that follows every call.
std::string AppFolder() {
  if (const char* env = std::getenv("QUILLMARK_APP_FOLDER"); env != nullptr && *env != '\0')
    return WithSlash(env);
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Without /proc (a stripped-down container) the working folder is the best remaining guess.
  if (ec || !exe.has_parent_path()) return "./";
  return WithSlash(exe.parent_path().string());
}

std::string DataFolder() { return AppFolder() + "data/"; }
