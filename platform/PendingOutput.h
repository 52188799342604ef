// A document is written beside its target and takes the target's name only when complete: an
// interrupted or failed write never damages the file that was there, and a link at the target is
// replaced, never followed (so a link to a source cannot make a conversion overwrite that
// source). Devices and FIFOs (/dev/null, /dev/stdout, a pipe) are written straight to.
//
//   TPendingOutput out("/tmp/Foo.pdf");      // creates /tmp/Foo.pdf.part<pid>-<n>
//   WriteEverythingTo(out.Path());
//   out.Commit();                            // renames it to /tmp/Foo.pdf
#pragma once

#include <string>

class TPendingOutput {
 public:
  // Creates the part file (mode 0666 less the umask, or the mode of the file it will replace).
  // Throws EFileError naming the target and the reason.
  explicit TPendingOutput(std::string target);
  ~TPendingOutput();  // removes the part file unless committed
  TPendingOutput(const TPendingOutput&) = delete;
  TPendingOutput& operator=(const TPendingOutput&) = delete;

  const std::string& Target() const { return target_; }
  // Where to write: the part file, or the target itself for a device or FIFO.
  const std::string& Path() const { return path_; }
  // Renames the part file over the target. Throws EFileError naming the target and the reason;
  // the part file is removed then.
  void Commit();
  // Removes the part file (nothing for a device); the target is left as it was.
  void Discard() noexcept;

 private:
  std::string target_, path_;
  bool direct_ = false;
  bool done_ = false;
  int slot_ = -1;
};

// Removes every part file of this process that is still pending. Safe in a signal handler: it
// only reads fixed slots and calls unlink.
void RemovePendingOutputs() noexcept;
