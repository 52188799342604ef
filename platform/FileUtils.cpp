/*
 * Reads and writes whole files through raw POSIX descriptors, turning each failure shown here into
 * an EFileError that names the file and the system's reason. Reads stream the file in 64 KB chunks
 * until end of file, stopping at a byte cap. Writes go through a TPendingOutput, which is
 * committed only after every byte is written and the descriptor closed cleanly.
 */
#include "FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "PendingOutput.h"
#include "TextUtils.h"

namespace {

std::string Reason(int err) { return std::strerror(err); }

}  // namespace

std::string ReadFileBytes(const std::string& fileName, std::size_t limit) {
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw EFileError(fileName + ": " + Reason(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    // When fstat fails, st stays zeroed, so S_ISDIR is false and errno is reported; a directory
    // opens read-only without error, so it is caught here as EISDIR.
    const int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    throw EFileError(fileName +
                     (err == EISDIR ? std::string(": is a directory") : ": " + Reason(err)));
  }
  std::string bytes;
  // Only regular files get a reservation, since pipes and devices report no useful size.
  if (S_ISREG(st.st_mode) && st.st_size > 0)
    bytes.reserve(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), limit) + 1);
  char chunk[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      throw EFileError(fileName + ": " + Reason(err));
    }
    if (n == 0) break;
    // Checked before appending. With a 4 MB limit, 4 MB already read and one more byte arriving,
    // this throws. limit >> 20 rounds down, so a cap under 1 MB prints 0.
    if (bytes.size() + static_cast<std::size_t>(n) > limit) {
      ::close(fd);
      throw EFileError(fileName + ": larger than " + std::to_string(limit >> 20) +
                       " MB, more than this program reads");
    }
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

std::string ReadSourceFile(const std::string& fileName) {
  return SourceBytesToUtf8(ReadFileBytes(fileName));
}

void WriteFileBytes(const std::string& fileName, const std::string& bytes) {
  TPendingOutput out(fileName);
  // Without O_CREAT this open fails unless the path already exists.
  const int fd = ::open(out.Path().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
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
  // close can report a deferred write error; it is kept only when no write error came first.
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) throw EFileError(fileName + ": " + Reason(err));  // out removes the part file
  out.Commit();
}

std::vector<std::string> TempFolders() {
  std::vector<std::string> folders;
  const char* tmpdir = std::getenv("TMPDIR");
  // An empty TMPDIR, or one holding *, ? or [, is skipped.
  if (tmpdir && *tmpdir && !std::strpbrk(tmpdir, "*?[")) folders.emplace_back(tmpdir);
  folders.emplace_back("/tmp");
  return folders;
}

std::string MakeTempFolder(const std::string& prefix) {
  for (const std::string& folder : TempFolders()) {
    std::string pattern = folder + "/" + prefix + "XXXXXX";
    // mkdtemp fills in the six X characters in place, so on success pattern is the created
    // folder's path.
    if (::mkdtemp(pattern.data()) != nullptr) return pattern;
  }
  return {};
}
