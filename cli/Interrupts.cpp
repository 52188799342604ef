#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>

#include "Commands.h"
#include "PendingOutput.h"

namespace {

// Scratch files and folders of this run, in fixed slots a signal handler can walk: files first,
// then the folders that held them.
constexpr std::size_t kSlots = 16;
constexpr std::size_t kPathMax = 4096;
struct TScratch {
  char path[kPathMax] = {};
  bool folder = false;
};
std::array<TScratch, kSlots> scratch;
std::atomic<std::size_t> scratchCount{0};

// The files directly in a scratch folder, which may be more than the slots hold (the tidier's
// copies of a whole batch). Raw getdents64 and unlinkat: readdir may allocate, which a signal
// handler must not.
void EmptyFolder(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  alignas(8) static char buffer[8192];
  for (;;) {
    const long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
    if (n <= 0) break;
    bool removed = false;
    for (long at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      at += entry->d_reclen;
      const char* name = entry->d_name;
      if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
      if (::unlinkat(fd, name, 0) == 0) removed = true;
    }
    // Entries removed while reading shift the listing: read it again from the start.
    if (removed) ::lseek(fd, 0, SEEK_SET);
  }
  ::close(fd);
}

// Only async-signal-safe calls.
void OnInterrupt(int signal) {
  RemovePendingOutputs();
  const std::size_t n = std::min(scratchCount.load(), kSlots);
  for (std::size_t i = 0; i < n; ++i)
    if (!scratch[i].folder) ::unlink(scratch[i].path);
  for (std::size_t i = n; i-- > 0;) {
    if (!scratch[i].folder) continue;
    EmptyFolder(scratch[i].path);
    ::rmdir(scratch[i].path);
  }
  ::_exit(128 + signal);
}

void Add(const std::string& path, bool folder) {
  if (path.empty() || path.size() >= kPathMax) return;
  const std::size_t i = scratchCount.load();
  if (i >= kSlots) return;
  std::memcpy(scratch[i].path, path.c_str(), path.size() + 1);
  scratch[i].folder = folder;
  scratchCount.store(i + 1);  // published once complete
}

}  // namespace

void RemoveScratchOnInterrupt() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

void AddInterruptScratchFile(const std::string& path) { Add(path, false); }
void AddInterruptScratchFolder(const std::string& path) { Add(path, true); }
