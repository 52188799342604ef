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
}

TEST(AppFolder, EnvironmentOverride) {
  struct Case {
    const char* value;
    const char* folder;
  } cases[] = {{"/opt/q", "/opt/q/"}, {"/opt/q/", "/opt/q/"}, {"rel", "rel/"}};
  for (const auto& c : cases) {
    ::setenv("QUILLMARK_APP_FOLDER", c.value, 1);
    EXPECT_EQ(AppFolder(), c.folder);
    EXPECT_EQ(DataFolder(), std::string(c.folder) + "data/");
  }
  ::setenv("QUILLMARK_APP_FOLDER", "", 1);  // empty counts as unset
  EXPECT_TRUE(std::filesystem::exists(AppFolder() + "platform_tests"));
  ::unsetenv("QUILLMARK_APP_FOLDER");
}

}  // namespace
