/*
 * Claim and Pass are the only calls that end a turn, and each adds one to next_ under mu_. So
 * every index from 0 upward must call exactly one of them once, or every later index waits
 * forever; TClaimTurn's destructor calls Pass for a file that never claimed. The stat and path
 * lookups run before the lock is taken, so only the map checks are done one file at a time.
 */
#include "OutputClaims.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "TextUtils.h"

bool LooksLikeSource(const std::string& path) {
  const std::string lower = LowerCase(std::filesystem::path(path).filename().string());
  return lower.ends_with(".java") || lower.ends_with(".j") || lower.ends_with(".struts");
}

// When stat fails, Exists stays false and Device and Inode stay 0. When weakly_canonical fails,
// the path is only normalized lexically, so "a/./b.java" becomes "a/b.java" with no links
// resolved.
TFileIdentity IdentityOf(const std::string& path) {
  TFileIdentity id;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    id.Exists = true;
    id.Device = st.st_dev;
    id.Inode = st.st_ino;
  }
  std::error_code ec;
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
  id.Canonical = ec ? std::filesystem::path(path).lexically_normal().string() : canonical.string();
  return id;
}

namespace {

// Two identities match when both files exist on the same device and inode, or when their canonical
// paths are the same string.
bool Same(const TFileIdentity& a, const TFileIdentity& b) {
  return (a.Exists && b.Exists && a.Device == b.Device && a.Inode == b.Inode) ||
         a.Canonical == b.Canonical;
}

}  // namespace

// emplace does not replace an entry, so when two inputs are one file, the first one named is the
// one that messages show.
TOutputClaims::TOutputClaims(const std::vector<std::string>& inputs) {
  for (const std::string& input : inputs) {
    const TFileIdentity id = IdentityOf(input);
    if (id.Exists) inputsByInode_.emplace(std::make_pair(id.Device, id.Inode), input);
    inputsByPath_.emplace(id.Canonical, input);
  }
}

void TOutputClaims::WaitForTurn(std::size_t index, std::unique_lock<std::mutex>& lock) {
  turn_.wait(lock, [&] { return next_ == index; });
}

// The lock is released before notify_all, so a woken waiter can take mu_ at once and check next_
// against its index.
void TOutputClaims::EndTurn(std::unique_lock<std::mutex>& lock) {
  ++next_;
  lock.unlock();
  turn_.notify_all();
}

std::string TOutputClaims::Claim(std::size_t index, const std::string& source,
                                 const std::string& target) {
  // The file system is asked before the turn: only the bookkeeping waits for earlier files.
  const TFileIdentity targetId = IdentityOf(target);
  std::error_code ec;
  const bool sourceLike = std::filesystem::is_regular_file(target, ec) && LooksLikeSource(target);
  std::unique_lock lock(mu_);
  WaitForTurn(index, lock);
  std::string refused;
  const std::string* input = nullptr;
  // The path is checked first. The inode map is used only for a target that exists, because a
  // missing target has Device and Inode 0.
  if (auto it = inputsByPath_.find(targetId.Canonical); it != inputsByPath_.end())
    input = &it->second;
  else if (auto byInode = inputsByInode_.find({targetId.Device, targetId.Inode});
           targetId.Exists && byInode != inputsByInode_.end())
    input = &byInode->second;
  if (input) {
    // The target is one of the run's inputs. When that input is this file's own source (by name or
    // by identity), the message says so; otherwise it names the other input.
    refused = *input == source || Same(IdentityOf(*input), IdentityOf(source))
                  ? source + ": the output would overwrite the source; name another with -o"
                  : source + ": the output " + target + " is " + *input +
                        ", an input of this run; name another with -o";
  } else if (auto it = outputs_.find(targetId.Canonical); it != outputs_.end()) {
    // Before the source-like test: an earlier file may have written it already, or not yet.
    refused = source + ": the output " + target + " is already written from " + it->second +
              " in this run; convert it on its own or name another with -o";
  } else if (sourceLike) {
    refused = source + ": the output " + target +
              " exists and looks like a source file; name another with -o";
  } else {
    // Only accepted outputs are recorded, so a refused target stays free for a later file.
    outputs_.emplace(targetId.Canonical, source);
  }
  EndTurn(lock);
  return refused;
}

void TOutputClaims::Pass(std::size_t index) {
  std::unique_lock lock(mu_);
  WaitForTurn(index, lock);
  EndTurn(lock);
}
