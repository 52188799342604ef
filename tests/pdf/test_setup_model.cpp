// The PDF setup dialog's values: loaded from an engine, stored back, and the password check.
#include <gtest/gtest.h>

#include "gtPDFEng.h"
#include "gtPDFEngineDlgModel.h"

using enum TgtUserPermissionsType;

TEST(PdfSetupModel, StoresWhatItLoadedAndKeeps128BitPermissionsAt40Bits) {
  TgtPDFEngine e;
  e.Encryption.UserPermissions = TgtUserPermissions::None().Include(AllowFormFill);
  auto m = TgtPDFEngineDlgModel::Load(e);
  EXPECT_EQ(m.ConfirmOwnerPassword, m.OwnerPassword);
  m.EncryptDocument = true;
  m.Level = TgtEncryptionLevel::el40bit;
  m.EmbedTrueTypeFonts = TgtTTFontEmbedding::etfSubset;
  // At 40 bits Form Fill and the last three boxes are disabled: what they show does not reach the
  // engine; Annotation is a 40-bit permission and does.
  m.Permissions = TgtUserPermissions::None().Include(AllowPrint).Include(AllowHighResPrint);
  m.Store(e);
  EXPECT_TRUE(e.Encryption.Enabled);
  EXPECT_EQ(e.PDFPreferences.EmbedTrueTypeFonts, TgtTTFontEmbedding::etfSubset);
  EXPECT_EQ(e.Encryption.UserPermissions,
            TgtUserPermissions::None().Include(AllowPrint).Include(AllowFormFill));
  m.Permissions = TgtUserPermissions::None().Include(AllowAnnotation);
  m.Store(e);
  EXPECT_EQ(e.Encryption.UserPermissions,
            TgtUserPermissions::None().Include(AllowAnnotation).Include(AllowFormFill));
  m.Level = TgtEncryptionLevel::el128bit;
  m.Store(e);
  EXPECT_EQ(e.Encryption.UserPermissions, m.Permissions);
}

TEST(PdfSetupModel, MismatchingConfirmationsAreReportedOnlyWhenEncrypting) {
  TgtPDFEngineDlgModel m;
  m.OwnerPassword = "a";
  m.ConfirmOwnerPassword = "b";
  EXPECT_FALSE(m.OwnerConfirmationError());
  m.EncryptDocument = true;
  EXPECT_EQ(m.OwnerConfirmationError(), "The Owner Passwords do not match.\r\nPlease re-enter.");
  EXPECT_FALSE(m.UserConfirmationError());
  m.UserPassword = "x";
  EXPECT_EQ(m.UserConfirmationError(), "The User Passwords do not match.\r\nPlease re-enter.");
}
