/*
 * Copies the PDF Setup dialog's values between an engine and this model. Load fills the controls
 * from the engine's settings, putting each stored password into both its box and its confirmation
 * box. Store writes the values back, merging the permission bits so that boxes disabled at the
 * chosen level leave the engine's stored bits as they were. The confirmation checks compare each
 * password with its confirmation only while encryption is on.
 */
#include "gtPDFEngineDlgModel.h"

TgtPDFEngineDlgModel TgtPDFEngineDlgModel::Load(const TgtCustomPDFEngine& engine) {
  TgtPDFEngineDlgModel m;
  m.EmbedTrueTypeFonts = engine.PDFPreferences.EmbedTrueTypeFonts;
  m.CompressDocument = engine.Compression.Enabled;
  m.CompressionLevel = engine.Compression.Level;
  m.FontEncoding = engine.FontEncoding;
  m.EncryptDocument = engine.Encryption.Enabled;
  m.OwnerPassword = m.ConfirmOwnerPassword = engine.Encryption.OwnerPassword;
  m.UserPassword = m.ConfirmUserPassword = engine.Encryption.UserPassword;
  m.Level = engine.Encryption.Level;
  m.Permissions = engine.Encryption.UserPermissions;
  m.ViewerPreferences = engine.ViewerPreferences;
  return m;
}

bool TgtPDFEngineDlgModel::PermissionAvailable(TgtEncryptionLevel level, TgtUserPermissionsType p) {
  using enum TgtUserPermissionsType;
  if (level == TgtEncryptionLevel::el128bit) return true;
  // Revision 2 (40 bits) has bits for printing, modifying, copying and annotations; form filling
  // and the rest exist only from revision 3.
  return p == AllowCopy || p == AllowModify || p == AllowPrint || p == AllowAnnotation;
}

void TgtPDFEngineDlgModel::Store(TgtCustomPDFEngine& engine) const {
  engine.PDFPreferences.EmbedTrueTypeFonts = EmbedTrueTypeFonts;
  engine.Compression.Enabled = CompressDocument;
  engine.Compression.Level = CompressionLevel;
  engine.FontEncoding = FontEncoding;
  engine.Encryption.Enabled = EncryptDocument;
  engine.Encryption.OwnerPassword = OwnerPassword;
  engine.Encryption.UserPassword = UserPassword;
  engine.Encryption.Level = Level;
  // Store starts from the engine's stored set, not from the model's. At 40 bits only Copy, Modify,
  // Print and Annotation take the model's state. For example, a stored set lacking AllowFormFill
  // still lacks it after Store, even when Permissions is All().
  TgtUserPermissions stored = engine.Encryption.UserPermissions;
  for (int i = 0; i < 8; ++i) {
    const auto p = static_cast<TgtUserPermissionsType>(i);
    if (!PermissionAvailable(Level, p)) continue;
    if (Permissions.Contains(p))
      stored.Include(p);
    else
      stored.Exclude(p);
  }
  engine.Encryption.UserPermissions = stored;
  engine.ViewerPreferences = ViewerPreferences;
}

std::string PasswordMismatchMessage(const char* which) {
  return std::string("The ") + which + " Passwords do not match.\r\nPlease re-enter.";
}

// With encryption off, any mismatch is ignored. An empty confirmation passes only against an empty
// password.
std::optional<std::string> TgtPDFEngineDlgModel::OwnerConfirmationError() const {
  if (EncryptDocument && ConfirmOwnerPassword != OwnerPassword)
    return PasswordMismatchMessage("Owner");
  return std::nullopt;
}

std::optional<std::string> TgtPDFEngineDlgModel::UserConfirmationError() const {
  if (EncryptDocument && ConfirmUserPassword != UserPassword)
    return PasswordMismatchMessage("User");
  return std::nullopt;
}
