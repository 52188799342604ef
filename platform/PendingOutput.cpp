#include "PendingOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#include "FileUtils.h"

namespace {

// Part files still pending, for RemovePendingOutputs. Fixed slots so that a signal handler can
// walk them; a part file that finds no free slot is simply not removed on a signal.
constexpr std::size_t kSlots = 64;
constexpr std::size_t kPathMax = 4096;
struct TSlot {
  std::atomic<bool> used{false};
  std::atomic<bool> ready{false};
  char path[kPathMax] = {};
};
std::array<TSlot, kSlots> slots;

int Claim(const std::string& path) {
  if (path.size() >= kPathMax) return -1;
  for (std::size_t i = 0; i < kSlots; ++i) {
    bool expected = false;
    if (slots[i].used.compare_exchange_strong(expected, true)) {
      std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
      slots[i].ready.store(true);
      return static_cast<int>(i);
    }
  }
  return -1;
}

void Release(int slot) {
  if (slot < 0) return;
  slots[static_cast<std::size_t>(slot)].ready.store(false);
  slots[static_cast<std::size_t>(slot)].used.store(false);
}

std::string Reason(int err) { return std::strerror(err); }

}  // namespace

TPendingOutput::TPendingOutput(std::string target) : target_(std::move(target)) {
  struct stat st {};
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  if (exists && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) {
    direct_ = true;
    path_ = target_;
    return;
  }
  if (exists && S_ISDIR(st.st_mode)) throw EFileError(target_ + ": " + Reason(EISDIR));
  // A replaced file keeps its permissions; a new one gets the usual ones.
  const mode_t mode = exists ? (st.st_mode & 07777) : 0666;
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string part =
        target_ + ".part" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      throw EFileError(target_ + ": " + Reason(errno));
    }
    if (exists) ::fchmod(fd, mode);  // the umask may have taken bits the old file had
    ::close(fd);
    path_ = std::move(part);
    slot_ = Claim(path_);
    return;
  }
  throw EFileError(target_ + ": no free name for a temporary file beside it");
}

TPendingOutput::~TPendingOutput() {
  if (!done_) Discard();
}

void TPendingOutput::Commit() {
  if (done_) return;
  done_ = true;
  if (direct_) return;
  if (::rename(path_.c_str(), target_.c_str()) != 0) {
    const int err = errno;
    ::unlink(path_.c_str());
    Release(slot_);
    throw EFileError(target_ + ": " + Reason(err));
  }
  Release(slot_);
}

void TPendingOutput::Discard() noexcept {
  done_ = true;
  if (direct_) return;
  ::unlink(path_.c_str());
  Release(slot_);
}

void RemovePendingOutputs() noexcept {
  for (auto& s : slots)
    if (s.ready.load()) ::unlink(s.path);
}
