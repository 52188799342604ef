// The errors a document engine raises, each with its fixed text.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

class EgtEngineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EInvalidPageNumber : public EgtEngineError {
 public:
  EInvalidPageNumber() : EgtEngineError("Invalid Page Number") {}
};

class EInvalidEngineState : public EgtEngineError {
 public:
  EInvalidEngineState() : EgtEngineError("Not a valid Engine State identifier") {}
};

class EUnsupportedGraphics : public EgtEngineError {
 public:
  EUnsupportedGraphics() : EgtEngineError("Unknown Graphics format") {}
};

// what() is the engine's fixed text, as the desktop program shows it; FileName and Reason say
// which file and why, for a one-line report (both empty when unknown).
class EFileCreateError : public EgtEngineError {
 public:
  EFileCreateError(std::string fileName = {}, std::string reason = {})
      : EgtEngineError(
            "File could not be created!\r\n\r\nPossible cause: It could be in use by some other "
            "application"),
        fileName_(std::move(fileName)),
        reason_(std::move(reason)) {}
  const std::string& FileName() const { return fileName_; }
  const std::string& Reason() const { return reason_; }

 private:
  std::string fileName_, reason_;
};
