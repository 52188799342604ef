// The outputs a conversion run has taken. An output is refused when it is an input of the run (a
// link to one included), the output of an earlier file of the run, or an existing file that looks
// like a source. "Earlier" is the order of the files even when they are converted side by
// side: each file waits for its turn before it claims, so which of two files naming the same
// output is refused never depends on which worker was quicker.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// What tells two names of one file apart from names of two files: the device and inode of an
// existing file (hard links), and the path with links resolved (for a file not there yet).
struct TFileIdentity {
  bool Exists = false;
  dev_t Device = 0;
  ino_t Inode = 0;
  std::string Canonical;
};
TFileIdentity IdentityOf(const std::string& path);

class TOutputClaims {
 public:
  // Looks each input up once: a claim costs the same whatever the number of files.
  explicit TOutputClaims(const std::vector<std::string>& inputs);

  // Waits until every file before `index` has had its turn, then takes `target` for `source`:
  // returns an empty string, or the one-line message why the output is refused.
  std::string Claim(std::size_t index, const std::string& source, const std::string& target);
  // File `index` takes no output (it failed before choosing one).
  void Pass(std::size_t index);

 private:
  void WaitForTurn(std::size_t index, std::unique_lock<std::mutex>& lock);
  void EndTurn(std::unique_lock<std::mutex>& lock);

  std::mutex mu_;
  std::condition_variable turn_;
  std::size_t next_ = 0;
  // The first input of each identity; outputs taken so far, each with its source.
  std::map<std::pair<dev_t, ino_t>, std::string> inputsByInode_;
  std::map<std::string, std::string> inputsByPath_, outputs_;
};

// A file's turn, passed when it ends without a claim (an early return or an exception).
class TClaimTurn {
 public:
  TClaimTurn(TOutputClaims& claims, std::size_t index) : claims_(claims), index_(index) {}
  ~TClaimTurn() {
    if (!taken_) claims_.Pass(index_);
  }
  TClaimTurn(const TClaimTurn&) = delete;
  TClaimTurn& operator=(const TClaimTurn&) = delete;

  std::string Claim(const std::string& source, const std::string& target) {
    taken_ = true;
    return claims_.Claim(index_, source, target);
  }

 private:
  TOutputClaims& claims_;
  std::size_t index_;
  bool taken_ = false;
};

// A name whose extension marks it as a source file the batch run would take.
bool LooksLikeSource(const std::string& path);
