// What the "PDF Setup" dialog edits, apart from its window: the values its controls show, loaded
// from an engine and stored back on OK, and the check its password confirmation boxes make. The
// desktop program draws the window over this model.
#pragma once

#include <optional>
#include <string>

#include "gtCstPDFEng.h"

struct TgtPDFEngineDlgModel {
  TgtTTFontEmbedding EmbedTrueTypeFonts = TgtTTFontEmbedding::etfNone;
  bool CompressDocument = true;
  TgtCompressionLevel CompressionLevel = TgtCompressionLevel::clMaxCompress;
  TgtPDFFontEncoding FontEncoding = TgtPDFFontEncoding::feWinAnsiEncoding;
  bool EncryptDocument = false;
  std::string OwnerPassword, ConfirmOwnerPassword;
  std::string UserPassword, ConfirmUserPassword;
  TgtEncryptionLevel Level = TgtEncryptionLevel::el128bit;
  TgtUserPermissions Permissions = TgtUserPermissions::All();
  TgtViewerPreferences ViewerPreferences;

  // The controls as they are shown: both boxes of a password hold the stored password.
  static TgtPDFEngineDlgModel Load(const TgtCustomPDFEngine& engine);
  // OK: every value back into the engine. Copy, Modify, Print and Annotation always take the
  // boxes' state; the other four only at 128 bits (their boxes are disabled at 40 bits).
  void Store(TgtCustomPDFEngine& engine) const;

  // Whether the 40-bit level disables the 128-bit-only permission boxes.
  static bool PermissionAvailable(TgtEncryptionLevel level, TgtUserPermissionsType permission);
  // The message a confirmation box shows when it loses focus, if any: "Owner" or "User".
  std::optional<std::string> OwnerConfirmationError() const;
  std::optional<std::string> UserConfirmationError() const;
};

// "The %s Passwords do not match.\r\nPlease re-enter." for "Owner" or "User".
std::string PasswordMismatchMessage(const char* which);
