#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <ctime>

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

// The threads converting files side by side. On a signal they are parked before the sweep: a
// worker left running could begin a part file after the sweep and before the process ends.
constexpr std::size_t kWorkerSlots = 256;
std::array<std::atomic<pid_t>, kWorkerSlots> workers{};  // thread ids; 0 for a free slot
std::atomic<int> parked{0};
int parkSignal = 0;  // SIGRTMIN, read once: the macro calls into the C library

void OnPark(int) {
  parked.fetch_add(1);
  for (;;) ::pause();  // until the process ends
}

// Parks every other worker and waits (a second at most) until they are.
void ParkWorkers() {
  const pid_t self = static_cast<pid_t>(::syscall(SYS_gettid));
  int sent = 0;
  for (auto& w : workers) {
    const pid_t tid = w.load();
    if (tid != 0 && tid != self && ::syscall(SYS_tgkill, ::getpid(), tid, parkSignal) == 0) ++sent;
  }
  for (int i = 0; i < 1000 && parked.load() < sent; ++i) {
    const timespec millisecond = {0, 1000000};
    ::nanosleep(&millisecond, nullptr);
  }
}

// Only async-signal-safe calls.
void OnInterrupt(int signal) {
  ParkWorkers();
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
  // A second signal while the first is handled waits: one sweep, one exit code.
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGTERM);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
  parkSignal = SIGRTMIN;
  struct sigaction park {};
  park.sa_handler = OnPark;
  sigemptyset(&park.sa_mask);
  ::sigaction(parkSignal, &park, nullptr);
}

TInterruptWorker::TInterruptWorker() {
  const pid_t self = static_cast<pid_t>(::syscall(SYS_gettid));
  for (std::size_t i = 0; i < kWorkerSlots; ++i) {
    pid_t expected = 0;
    if (workers[i].compare_exchange_strong(expected, self)) {
      slot_ = static_cast<int>(i);
      return;
    }
  }
}

TInterruptWorker::~TInterruptWorker() {
  if (slot_ >= 0) workers[static_cast<std::size_t>(slot_)].store(0);
}

void AddInterruptScratchFile(const std::string& path) { Add(path, false); }
void AddInterruptScratchFolder(const std::string& path) { Add(path, true); }
