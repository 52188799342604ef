#include "AppFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

bool AppFolderOverridden() {
  const char* env = std::getenv("QUILLMARK_APP_FOLDER");
  return env != nullptr && *env != '\0';
}

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return "/";
}

// The shipped indent configurations copied into the user's folder, unless it has its own. The
// copy is made beside the target and renamed into place, so a program starting at the same
// moment sees either no configurations or all of them.
void SeedUserFolder(const std::string& user, const std::string& shared) {
  std::error_code ec;
  const fs::path target = fs::path(user) / "config";
  if (fs::exists(target, ec) || !IsFolder(shared + "config")) return;
  fs::create_directories(user, ec);
  if (ec) return;
  fs::permissions(user, fs::perms::owner_all, ec);
  std::string pattern = user + ".seed-XXXXXX";
  if (!::mkdtemp(pattern.data())) return;
  const fs::path staging = fs::path(pattern) / "config";
  fs::copy(shared + "config", staging, fs::copy_options::recursive, ec);
  if (!ec) fs::rename(staging, target, ec);  // fails harmlessly when another start won the race
  fs::remove_all(pattern, ec);
}

}  // namespace

// Not cached: tests change the environment between cases, and one readlink costs nothing next to
// the file access that follows every call.
std::string AppFolder() {
  if (AppFolderOverridden()) return WithSlash(std::getenv("QUILLMARK_APP_FOLDER"));
  std::error_code ec;
  auto exe = fs::read_symlink("/proc/self/exe", ec);
  // Without /proc (a stripped-down container) the working folder is the best remaining guess.
  if (ec || !exe.has_parent_path()) return "./";
  return WithSlash(exe.parent_path().string());
}

bool IsInstalledLayout() {
  if (AppFolderOverridden()) return false;
  const std::string app = AppFolder();
  const bool portable = IsFolder(app + "data") && ::access(app.c_str(), W_OK) == 0;
  return !portable && IsFolder(app + "../share/quillmark");
}

std::string SharedDataFolder() {
  if (!IsInstalledLayout()) return AppFolder() + "data/";
  std::error_code ec;
  const fs::path shared = fs::weakly_canonical(AppFolder() + "../share/quillmark", ec);
  return WithSlash(ec ? AppFolder() + "../share/quillmark" : shared.string());
}

std::string UserDataFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // Only an absolute XDG_CONFIG_HOME counts; a relative one is ignored, as other programs do.
  const std::string base = config != nullptr && *config == '/'
                               ? std::string(config)
                               : WithSlash(HomeFolder()) + ".config";
  return WithSlash(base) + "quillmark/";
}

std::string DataFolder() {
  if (!IsInstalledLayout()) return AppFolder() + "data/";
  const std::string user = UserDataFolder();
  SeedUserFolder(user, SharedDataFolder());
  return user;
}
