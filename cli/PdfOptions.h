// The PDF settings quillmark-cli takes from its command line, and how they reach the engine.
// Passwords never come from the command line itself (other users can read it): each is read
// from an environment variable or a file named on the command line, and never printed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gtPDFEng.h"

struct TPdfCliOptions {
  std::optional<TgtCompressionLevel> Compression;  // unset: the engine's default
  bool NoCompression = false;
  TgtTTFontEmbedding Embedding = TgtTTFontEmbedding::etfNone;
  std::optional<TgtEncryptionLevel> Encryption;
  std::optional<TgtUserPermissions> Permissions;
  // Where the passwords come from: "env:NAME" or "file:PATH"; the passwords once read.
  std::string OwnerPasswordSource, UserPasswordSource;
  std::string OwnerPassword, UserPassword;
};

// Takes the option at args[i] (and its value) when it is a PDF option; returns false for any
// other option. Throws std::invalid_argument with a one-line message for a bad value.
bool TakePdfOption(const std::vector<std::string>& args, std::size_t& i, TPdfCliOptions& options);

// Checks that the options go together and reads the passwords. Throws std::invalid_argument
// for options that need --encrypt, std::runtime_error when a password cannot be read.
void PreparePdfOptions(TPdfCliOptions& options);

// Applies prepared options to an engine.
void ApplyPdfOptions(const TPdfCliOptions& options, TgtPDFEngine& engine);

// The lines convert --help shows for these options.
extern const char kPdfOptionsHelp[];
