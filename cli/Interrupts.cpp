#include <signal.h>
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

// Only async-signal-safe calls.
void OnInterrupt(int signal) {
  RemovePendingOutputs();
  const std::size_t n = std::min(scratchCount.load(), kSlots);
  for (std::size_t i = 0; i < n; ++i)
    if (!scratch[i].folder) ::unlink(scratch[i].path);
  for (std::size_t i = n; i-- > 0;)
    if (scratch[i].folder) ::rmdir(scratch[i].path);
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
