// The errors a document engine raises, each with its fixed text.
#pragma once

#include <stdexcept>
#include <string>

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

class EFileCreateError : public EgtEngineError {
 public:
  EFileCreateError()
      : EgtEngineError(
            "File could not be created!\r\n\r\nPossible cause: It could be in use by some other "
            "application") {}
};
