#include "FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "TextUtils.h"

namespace {

std::string Reason(int err) { return std::strerror(err); }

}  // namespace

std::string ReadFileBytes(const std::string& fileName) {
  struct stat st {};
  if (::stat(fileName.c_str(), &st) != 0) throw EFileError(fileName + ": " + Reason(errno));
  if (S_ISDIR(st.st_mode)) throw EFileError(fileName + ": is a directory");
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw EFileError(fileName + ": " + Reason(errno));
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) throw EFileError(fileName + ": read error");
  return buffer.str();
}

std::string ReadSourceFile(const std::string& fileName) {
  return SourceBytesToUtf8(ReadFileBytes(fileName));
}

void WriteFileBytes(const std::string& fileName, const std::string& bytes) {
  static std::atomic<unsigned> counter{0};
  const std::string temp =
      fileName + ".part" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
  // A replaced file keeps its permissions; a new one gets the usual ones.
  struct stat st {};
  const mode_t mode = ::stat(fileName.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0666;
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) throw EFileError(fileName + ": " + Reason(errno));
  int err = 0;
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temp.c_str(), fileName.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    throw EFileError(fileName + ": " + Reason(err));
  }
}
