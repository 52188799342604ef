// Whole-file reads: bounded, one pass, with errors that name the file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "FileUtils.h"

namespace {

std::string ErrorOf(const std::string& file, std::size_t limit) {
  try {
    ReadFileBytes(file, limit);
  } catch (const EFileError& e) {
    return e.what();
  }
  return "";
}

TEST(ReadFileBytes, EndlessInputsStopAtTheLimitWithTheFileNamed) {
  EXPECT_EQ(ErrorOf("/dev/zero", std::size_t{1} << 20),
            "/dev/zero: larger than 1 MB, more than this program reads");
  EXPECT_EQ(ErrorOf("/", kMaxSourceBytes), "/: is a directory");
  EXPECT_EQ(ErrorOf("/nonexistent/x.java", kMaxSourceBytes),
            "/nonexistent/x.java: No such file or directory");
}

// A FIFO gives its bytes only once: the read must not look at the file twice.
TEST(ReadFileBytes, FifoIsReadOnceToItsEnd) {
  const std::string fifo =
      (std::filesystem::temp_directory_path() / ("quillmark_fifo_" + std::to_string(::getpid())))
          .string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] {
    if (FILE* f = std::fopen(fifo.c_str(), "w")) {
      std::fputs("class A {}\n", f);
      std::fclose(f);
    }
  });
  EXPECT_EQ(ReadFileBytes(fifo), "class A {}\n");
  writer.join();
  ::unlink(fifo.c_str());
}

}  // namespace
