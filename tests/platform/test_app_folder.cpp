/*
 * Checks where the program's folders come from: AppFolder is the test binary's own folder with a
 * trailing slash, QUILLMARK_APP_FOLDER overrides it, and the data folders are derived from it. It
 * also checks that UserDataFolder follows HOME and XDG_CONFIG_HOME. The tests change the process
 * environment with setenv and unsetenv, and put it back before returning.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "AppFolder.h"

namespace {

TEST(AppFolder, IsTheFolderOfTheRunningExecutable) {
  ::unsetenv("QUILLMARK_APP_FOLDER");
  std::string folder = AppFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_TRUE(std::filesystem::exists(folder + "platform_tests"));
  EXPECT_EQ(DataFolder(), folder + "data/");
  // The build folder holds data/ and is writable: the portable layout, one folder for all.
  EXPECT_FALSE(IsInstalledLayout());
  EXPECT_EQ(SharedDataFolder(), folder + "data/");
}

TEST(AppFolder, EnvironmentOverride) {
  // A trailing slash is added only when it is missing, and a relative value stays relative, as in
  // "rel" becoming "rel/".
  struct Case {
    const char* value;
    const char* folder;
  } cases[] = {{"/opt/q", "/opt/q/"}, {"/opt/q/", "/opt/q/"}, {"rel", "rel/"}};
  for (const auto& c : cases) {
    ::setenv("QUILLMARK_APP_FOLDER", c.value, 1);
    EXPECT_EQ(AppFolder(), c.folder);
    EXPECT_EQ(DataFolder(), std::string(c.folder) + "data/");
    EXPECT_EQ(SharedDataFolder(), std::string(c.folder) + "data/");
    EXPECT_FALSE(IsInstalledLayout());
  }
  ::setenv("QUILLMARK_APP_FOLDER", "", 1);  // empty counts as unset
  EXPECT_TRUE(std::filesystem::exists(AppFolder() + "platform_tests"));
  ::unsetenv("QUILLMARK_APP_FOLDER");
}

TEST(AppFolder, UserFolderFollowsTheXdgRules) {
  // HOME and XDG_CONFIG_HOME are saved first and restored after the loop, because setenv changes
  // them for the whole process.
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const std::string savedXdg = xdg ? xdg : "";
  // An empty or relative XDG_CONFIG_HOME falls back to HOME/.config. A trailing slash on either
  // variable never yields a doubled slash.
  struct Case {
    const char* home;
    const char* xdg;  // null: unset
    const char* folder;
  } cases[] = {
      {"/home/ann", nullptr, "/home/ann/.config/quillmark/"},
      {"/home/ann/", "", "/home/ann/.config/quillmark/"},
      {"/home/ann", "/srv/conf", "/srv/conf/quillmark/"},
      {"/home/ann", "/srv/conf/", "/srv/conf/quillmark/"},
      {"/home/ann", "conf", "/home/ann/.config/quillmark/"},  // relative: ignored
  };
  for (const auto& c : cases) {
    ::setenv("HOME", c.home, 1);
    if (c.xdg)
      ::setenv("XDG_CONFIG_HOME", c.xdg, 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(UserDataFolder(), c.folder) << c.home << " " << (c.xdg ? c.xdg : "(unset)");
  }
  ::setenv("HOME", home.c_str(), 1);
  if (xdg)
    ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
