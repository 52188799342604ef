// The engines' setup dialogs: what they load from an engine and store on OK, Cancel, the
// password confirmation, the background picture, and the dialog a PDF export shows when
// "Show Setup Dialog" is on.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "AppFixture.h"
#include "Bitmap.h"
#include "DCMemoEdit.h"
#include "DialogControls.h"
#include "EngineSetup.h"
#include "TestClasses.h"
#include "gtPDFEng.h"
#include "gtPDFEngineDlg.h"
#include "gtPlainSheetDlg.h"

namespace {
using enum TgtUserPermissionsType;

// An engine with a value other than the default in every field the PDF dialog edits.
void SetEverything(TgtPDFEngine& e) {
  // Each value differs from the engine's default, so the dialog can only show it by reading the
  // engine, and Cancel can only keep it by storing nothing.
  e.Preferences.ShowSetupDialog = false;
  e.Preferences.OpenAfterCreate = false;
  e.Preferences.ActiveHyperLinks = false;
  e.PDFPreferences.EmbedTrueTypeFonts = TgtTTFontEmbedding::etfFull;
  e.PagesToRender = "2-3";
  e.ItemsToRender = irText;
  e.ImageSettings.SetOutputImageFormat(TgtOutputImageFormat::ifJPEG);
  e.ImageSettings.JPEGQuality = 70;
  e.DocInfo.Author = u"Ann Example";
  e.BackgroundColor = RGB(1, 2, 3);
  e.BackgroundImageDisplayType = TgtBackgroundDisplayType::dtTile;
  e.Compression.Enabled = false;
  e.Compression.Level = TgtCompressionLevel::clFastest;
  e.FontEncoding = TgtPDFFontEncoding::feMacRomanEncoding;
  e.Encryption.Enabled = true;
  e.Encryption.OwnerPassword = "owner-secret";
  e.Encryption.UserPassword = "user-secret";
  // Only Annotation is allowed, so every other permission box must start unchecked.
  e.Encryption.UserPermissions = TgtUserPermissions::None().Include(AllowAnnotation);
  e.ViewerPreferences.PageLayout = TgtPageLayout::plTwoColumnLeft;
  e.ViewerPreferences.PageMode = TgtPageMode::pmFullScreen;
  e.ViewerPreferences.HideMenuBar = true;
  e.ViewerPreferences.CenterWindow = true;  // no control: passes through
  // A duration of 3 with Dissolve, shown later as "3" and "Dissolve", with the duration box
  // enabled.
  e.ViewerPreferences.PresentationMode = {3, TgtTransitionEffect::teDissolve};
}

// Compares, field by field, the settings the PDF dialog can change. It also covers fields that
// SetEverything leaves at their defaults, such as Encryption.Level, BackgroundImage, HideToolBar
// and HideWindowUI, so a change to any of them by Cancel would be caught.
bool SamePDFSettings(const TgtPDFEngine& a, const TgtPDFEngine& b) {
  const auto& va = a.ViewerPreferences;
  const auto& vb = b.ViewerPreferences;
  return a.Preferences == b.Preferences &&
         a.PDFPreferences.EmbedTrueTypeFonts == b.PDFPreferences.EmbedTrueTypeFonts &&
         a.PagesToRender == b.PagesToRender && a.ItemsToRender == b.ItemsToRender &&
         a.ImageSettings.OutputImageFormat == b.ImageSettings.OutputImageFormat &&
         a.ImageSettings.JPEGQuality == b.ImageSettings.JPEGQuality && a.DocInfo == b.DocInfo &&
         a.BackgroundColor == b.BackgroundColor && a.BackgroundImage == b.BackgroundImage &&
         a.BackgroundImageDisplayType == b.BackgroundImageDisplayType &&
         a.Compression.Enabled == b.Compression.Enabled &&
         a.Compression.Level == b.Compression.Level && a.FontEncoding == b.FontEncoding &&
         a.Encryption.Enabled == b.Encryption.Enabled && a.Encryption.Level == b.Encryption.Level &&
         a.Encryption.OwnerPassword == b.Encryption.OwnerPassword &&
         a.Encryption.UserPassword == b.Encryption.UserPassword &&
         a.Encryption.UserPermissions == b.Encryption.UserPermissions &&
         va.PageLayout == vb.PageLayout && va.PageMode == vb.PageMode &&
         va.HideMenuBar == vb.HideMenuBar && va.HideToolBar == vb.HideToolBar &&
         va.HideWindowUI == vb.HideWindowUI && va.CenterWindow == vb.CenterWindow &&
         va.PresentationMode.Duration == vb.PresentationMode.Duration &&
         va.PresentationMode.TransitionEffect == vb.PresentationMode.TransitionEffect;
}

void ShowActiveDialog(QDialog& dialog) {
  dialog.show();
  dialog.activateWindow();
  // Focus moves and focus-out checks happen only in the active window, so this waits until the
  // window system reports the dialog active.
  QApplication::setActiveWindow(&dialog);
  QVERIFY(QTest::qWaitForWindowActive(&dialog));
}
}  // namespace

class TestSetupDialog : public QObject {
  Q_OBJECT

 private slots:
  void eachEngineFamilyGetsItsDialog() {
    TScriptedDialogs dialogs;
    TgtCustomDocumentEngine plain;
    QString title;
    QStringList sections;
    bool hasHyperLinks = true;
    AnswerNextDialog(
        [&](QDialog& d) {
          auto* dialog = qobject_cast<TgtDocumentDlg*>(&d);
          // A plain engine gets the general document dialog, not the plain-sheet one.
          QVERIFY(dialog && !qobject_cast<TgtPlainSheetDlg*>(&d));
          sections = dialog->Sections();
          hasHyperLinks = Button<QCheckBox>(dialog, "Active HyperLinks") != nullptr;
        },
        false);
    // Answered with Cancel this returns 2; the PDF dialog answered with OK below returns 1.
    QCOMPARE(ShowEngineSetupDialog(plain, dialogs, nullptr), 2);
    QCOMPARE(sections, (QStringList{"Preferences", "Content", "Background"}));
    QVERIFY(!hasHyperLinks);

    TgtPDFEngine pdf;
    AnswerNextDialog(
        [&](QDialog& d) {
          QVERIFY(qobject_cast<TgtPDFEngineDlg*>(&d));
          title = d.windowTitle();
          sections = static_cast<TgtDocumentDlg&>(d).Sections();
          hasHyperLinks = Button<QCheckBox>(&d, "Active HyperLinks") != nullptr;
          // All four password boxes mask their text.
          for (const char* caption : {"Owner Password:", "Confirm Owner Password:",
                                      "User Password:", "Confirm User Password:"})
            QCOMPARE(Field<QLineEdit>(&d, caption)->echoMode(), QLineEdit::Password);
          for (const char* group : {"Embed Used TrueType Fonts", "Page Range", "Items To Render",
                                    "Document Information", "User Permissions", "Hide UI Elements",
                                    "Presentation Mode", "Preview"})
            QVERIFY2(HasGroup(&d, group), group);
        },
        true);
    QCOMPARE(ShowEngineSetupDialog(pdf, dialogs, nullptr), 1);
    QCOMPARE(title, QString("PDF Setup"));
    QCOMPARE(sections, (QStringList{"Preferences", "Content", "Background", "Advanced",
                                    "Viewer Preferences"}));
    QVERIFY(hasHyperLinks);
  }

  void pdfDialogShowsTheEngineAndOkStoresTheControls() {
    TScriptedDialogs dialogs;
    TgtPDFEngine engine;
    SetEverything(engine);
    TgtPDFEngineDlg dialog(engine, dialogs);
    dialog.show();
    // Shown as the engine holds them.
    QVERIFY(Button<QRadioButton>(&dialog, "Full")->isChecked());
    QVERIFY(!Button<QCheckBox>(&dialog, "Active HyperLinks")->isChecked());
    QVERIFY(!Button<QCheckBox>(&dialog, "Open After Create")->isChecked());
    QVERIFY(Button<QRadioButton>(&dialog, "Pages:")->isChecked());
    // The page range box is found by its object name, as it has no caption of its own.
    QCOMPARE(dialog.findChild<QLineEdit*>("PagesToRender")->text(), QString("2-3"));
    QVERIFY(Button<QCheckBox>(&dialog, "Text")->isChecked());
    QVERIFY(!Button<QCheckBox>(&dialog, "Image")->isChecked());
    QLineEdit* quality = Field<QLineEdit>(&dialog, "JPEG Quality:");
    QCOMPARE(quality->text(), QString("70"));
    QVERIFY(quality->isEnabled());  // JPEG
    QCOMPARE(Field<QLineEdit>(&dialog, "Author:")->text(), QString("Ann Example"));
    QCOMPARE(dialog.BackgroundColor(), RGB(1, 2, 3));
    QCOMPARE(Field<QComboBox>(&dialog, "Background Display Type:")->currentText(), QString("Tile"));
    QVERIFY(!Button<QCheckBox>(&dialog, "Compress Document")->isChecked());
    // The level box is disabled while compression is off, yet it still shows the stored level.
    QVERIFY(!Field<QComboBox>(&dialog, "Compression Level:")->isEnabled());
    QCOMPARE(Field<QComboBox>(&dialog, "Compression Level:")->currentText(), QString("Fastest"));
    QCOMPARE(Field<QComboBox>(&dialog, "Font Encoding:")->currentText(),
             QString("MacRomanEncoding"));
    QVERIFY(Button<QCheckBox>(&dialog, "Encrypt Document")->isChecked());
    // Compared without QCOMPARE: a failure must not print a password.
    QVERIFY(Field<QLineEdit>(&dialog, "Owner Password:")->text() == "owner-secret");
    QVERIFY(Field<QLineEdit>(&dialog, "Confirm Owner Password:")->text() == "owner-secret");
    QVERIFY(Field<QLineEdit>(&dialog, "Confirm User Password:")->text() == "user-secret");
    // SetEverything never sets the level, so this is the engine's default.
    QCOMPARE(Field<QComboBox>(&dialog, "Level:")->currentText(), QString("128 Bit"));
    QVERIFY(Button<QCheckBox>(&dialog, "Annotation")->isChecked());
    QVERIFY(!Button<QCheckBox>(&dialog, "Copy")->isChecked());
    QCOMPARE(Field<QComboBox>(&dialog, "Page Layout:")->currentText(), QString("Two Column Left"));
    QCOMPARE(Field<QComboBox>(&dialog, "Page Mode:")->currentText(), QString("Full Screen"));
    QVERIFY(Button<QCheckBox>(&dialog, "Menu Bar")->isChecked());
    QCOMPARE(Field<QComboBox>(&dialog, "Page Transition Effect:")->currentText(),
             QString("Dissolve"));
    QLineEdit* duration = Field<QLineEdit>(&dialog, "Page Transition Duration:");
    QCOMPARE(duration->text(), QString("3"));
    QVERIFY(duration->isEnabled());

    // At 40 bits the four 128-bit permissions are disabled and keep their stored bits;
    // Annotation is one of revision 2's and stays editable.
    Choose(Field<QComboBox>(&dialog, "Level:"), "40 Bit");
    for (const char* caption :
         {"Form Fill", "Accessibility", "Document Assembly", "High Resolution Print"})
      QVERIFY2(!Button<QCheckBox>(&dialog, caption)->isEnabled(), caption);
    for (const char* caption : {"Copy", "Modify", "Print", "Annotation"})
      QVERIFY2(Button<QCheckBox>(&dialog, caption)->isEnabled(), caption);
    // setChecked works on disabled boxes too. The stored result then shows that the disabled ones
    // are not stored: Form Fill and High Resolution Print are checked here but stay off.
    Button<QCheckBox>(&dialog, "Form Fill")->setChecked(true);
    Button<QCheckBox>(&dialog, "High Resolution Print")->setChecked(true);
    Button<QCheckBox>(&dialog, "Copy")->setChecked(true);
    Button<QRadioButton>(&dialog, "Subset")->setChecked(true);
    Button<QCheckBox>(&dialog, "Active HyperLinks")->setChecked(true);
    Button<QRadioButton>(&dialog, "All Pages")->setChecked(true);
    Button<QCheckBox>(&dialog, "Image")->setChecked(true);
    quality->setText("high");  // not a number: the quality stays
    Field<QLineEdit>(&dialog, "Title:")->setText("Listing");
    Choose(Field<QComboBox>(&dialog, "Background Display Type:"), "Bottom Right");
    Button<QCheckBox>(&dialog, "Compress Document")->setChecked(true);
    QVERIFY(Field<QComboBox>(&dialog, "Compression Level:")->isEnabled());
    Choose(Field<QComboBox>(&dialog, "Compression Level:"), "Normal");
    Choose(Field<QComboBox>(&dialog, "Font Encoding:"), "PDFDocEncoding");
    Button<QCheckBox>(&dialog, "Tool Bar")->setChecked(true);
    Choose(Field<QComboBox>(&dialog, "Page Transition Effect:"), "None");
    // With the effect set to None the duration box is disabled.
    QVERIFY(!duration->isEnabled());
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    QCOMPARE(engine.Encryption.Level, TgtEncryptionLevel::el40bit);
    QVERIFY(engine.Encryption.UserPermissions ==
            TgtUserPermissions::None().Include(AllowCopy).Include(AllowAnnotation));
    // (Annotation was checked and stays so; Form Fill, disabled, keeps its stored "off".)
    QCOMPARE(engine.PDFPreferences.EmbedTrueTypeFonts, TgtTTFontEmbedding::etfSubset);
    QVERIFY(engine.Preferences.ActiveHyperLinks);
    QVERIFY(engine.PagesToRender.empty());
    QCOMPARE(engine.ItemsToRender, std::uint8_t(irText | irImage));
    // "high" could not be read, so the quality stays at 70.
    QCOMPARE(engine.ImageSettings.JPEGQuality, 70);
    QVERIFY(engine.DocInfo.Title == u"Listing");
    // Fields not touched in the dialog keep their values: the author is kept alongside the new
    // title.
    QVERIFY(engine.DocInfo.Author == u"Ann Example");
    QCOMPARE(engine.BackgroundImageDisplayType, TgtBackgroundDisplayType::dtBottomRight);
    QVERIFY(engine.Compression.Enabled);
    QCOMPARE(engine.Compression.Level, TgtCompressionLevel::clNormal);
    QCOMPARE(engine.FontEncoding, TgtPDFFontEncoding::fePDFDocEncoding);
    QVERIFY(engine.Encryption.OwnerPassword == "owner-secret");
    QVERIFY(engine.ViewerPreferences.HideToolBar && engine.ViewerPreferences.HideMenuBar);
    QVERIFY(engine.ViewerPreferences.CenterWindow);
    QCOMPARE(engine.ViewerPreferences.PresentationMode.TransitionEffect,
             TgtTransitionEffect::teNone);
    // The disabled duration box is still stored with its unchanged 3.
    QCOMPARE(engine.ViewerPreferences.PresentationMode.Duration, 3);
  }

  void jpegQualityChangesOnlyForANumber() {
    TScriptedDialogs dialogs;
    TgtPDFEngine engine;
    engine.ImageSettings.JPEGQuality = 70;
    // Each call opens a new dialog on the same engine, so each one starts from the quality the
    // previous call left stored.
    auto storeQuality = [&](const QString& text) {
      TgtPDFEngineDlg dialog(engine, dialogs);
      dialog.show();
      Field<QLineEdit>(&dialog, "JPEG Quality:")->setText(text);
      dialog.accept();
      return engine.ImageSettings.JPEGQuality;
    };
    // An empty box and "12x" both leave the stored 70; only "55", a whole number, replaces it.
    QCOMPARE(storeQuality(""), 70);
    QCOMPARE(storeQuality("12x"), 70);
    QCOMPARE(storeQuality("55"), 55);
    // The box is for JPEG only.
    TgtPDFEngineDlg dialog(engine, dialogs);
    dialog.show();
    QVERIFY(!Field<QLineEdit>(&dialog, "JPEG Quality:")->isEnabled());  // BMP by default
    Choose(Field<QComboBox>(&dialog, "Output Image Format:"), "JPEG");
    QVERIFY(Field<QLineEdit>(&dialog, "JPEG Quality:")->isEnabled());
  }

  void cancelStoresNothing() {
    TScriptedDialogs dialogs;
    TgtPDFEngine engine, before;
    SetEverything(engine);
    SetEverything(before);
    TgtPDFEngineDlg dialog(engine, dialogs);
    dialog.show();
    Button<QCheckBox>(&dialog, "Encrypt Document")->setChecked(false);
    Button<QRadioButton>(&dialog, "None")->setChecked(true);
    Field<QLineEdit>(&dialog, "Author:")->setText("Someone Else");
    Field<QLineEdit>(&dialog, "JPEG Quality:")->setText("5");
    Choose(Field<QComboBox>(&dialog, "Page Layout:"), "Single Page");
    // The background colour is changed through the dialog's setter, like the controls above, and
    // Reject must drop that too.
    dialog.SetBackgroundColor(clBlack);
    dialog.reject();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // The comparison is against a second engine built the same way, because the dialog is holding
    // a reference to `engine`.
    QVERIFY(SamePDFSettings(engine, before));
  }

  void mismatchingConfirmationIsReportedWhenItLosesFocus() {
    TScriptedDialogs dialogs;
    TgtPDFEngine engine;
    TgtPDFEngineDlg dialog(engine, dialogs);
    ShowActiveDialog(dialog);
    QVERIFY(dialog.SelectSection("Advanced"));
    QLineEdit* owner = Field<QLineEdit>(&dialog, "Owner Password:");
    QLineEdit* confirmOwner = Field<QLineEdit>(&dialog, "Confirm Owner Password:");
    QLineEdit* user = Field<QLineEdit>(&dialog, "User Password:");
    QLineEdit* confirmUser = Field<QLineEdit>(&dialog, "Confirm User Password:");
    // Gives the box focus, waits until it has it, then moves the focus on and processes events so
    // the focus-out check runs before the next assertion.
    auto leave = [&](QLineEdit* box, QWidget* next) {
      box->setFocus();
      QTRY_VERIFY(box->hasFocus());
      next->setFocus();
      QCoreApplication::processEvents();
    };

    // Without encryption nothing is compared: turning it off moves the focus out of the box.
    QCheckBox* encrypt = Button<QCheckBox>(&dialog, "Encrypt Document");
    encrypt->setChecked(true);
    owner->setText("a");
    confirmOwner->setText("b");
    confirmOwner->setFocus();
    QTRY_VERIFY(confirmOwner->hasFocus());
    // Turning encryption off while the confirm box has focus moves the focus away, and no
    // comparison is made.
    encrypt->setChecked(false);
    QCoreApplication::processEvents();
    QVERIFY(!confirmOwner->hasFocus());
    QVERIFY(dialogs.Messages.empty());

    encrypt->setChecked(true);
    // "a" against "b" is reported once, as an error with only an OK button, and the focus returns
    // to the first box of the pair.
    leave(confirmOwner, user);
    QCOMPARE(dialogs.Messages.size(), std::size_t(1));
    QCOMPARE(dialogs.Messages[0].Text,
             QString("The Owner Passwords do not match.\r\nPlease re-enter."));
    QCOMPARE(dialogs.Messages[0].Icon, TMsgIcon::Error);
    QCOMPARE(dialogs.Messages[0].Buttons, TMsgButtons::Ok);
    QTRY_VERIFY(owner->hasFocus());

    confirmOwner->setText("a");
    // Once the two match, leaving the box adds no message.
    leave(confirmOwner, user);
    QCOMPARE(dialogs.Messages.size(), std::size_t(1));

    user->setText("u");
    // "u" against the empty confirm box is the user pair's mismatch.
    leave(confirmUser, owner);
    QCOMPARE(dialogs.Messages.size(), std::size_t(2));
    QCOMPARE(dialogs.Messages[1].Text,
             QString("The User Passwords do not match.\r\nPlease re-enter."));
    QTRY_VERIFY(user->hasFocus());

    // OK checks again and stays open: Enter in the box accepts without leaving it.
    dialog.SelectSection("Content");
    dialog.accept();
    QCOMPARE(dialogs.Messages.size(), std::size_t(3));
    QVERIFY(dialog.isVisible());
    // A refused OK goes back to the Advanced section and stores nothing, not even the Encrypt
    // Document check.
    QCOMPARE(dialog.CurrentSection(), QString("Advanced"));
    QVERIFY(!engine.Encryption.Enabled);
    confirmUser->setText("u");
    dialog.accept();
    QVERIFY(!dialog.isVisible());
    // Once both pairs match, OK closes the dialog and stores both the encryption flag and the user
    // password.
    QVERIFY(engine.Encryption.Enabled && engine.Encryption.UserPassword == "u");
  }

  void durationMustBeAWholeNumber() {
    TScriptedDialogs dialogs;
    TgtPDFEngine engine;
    TgtPDFEngineDlg dialog(engine, dialogs);
    dialog.show();
    Choose(Field<QComboBox>(&dialog, "Page Transition Effect:"), "Box Inward");
    Field<QLineEdit>(&dialog, "Page Transition Duration:")->setText("1.5");
    Button<QCheckBox>(&dialog, "Menu Bar")->setChecked(true);
    dialog.accept();
    QCOMPARE(dialogs.Messages.size(), std::size_t(1));
    // 1.5 is refused as a duration, and the message quotes the text as it was typed.
    QCOMPARE(dialogs.Messages[0].Text, QString("'1.5' is not a valid integer value"));
    QVERIFY(dialog.isVisible());
    // The refusal stores nothing, not even the Menu Bar box checked before it.
    QVERIFY(!engine.ViewerPreferences.HideMenuBar);  // nothing stored
    Field<QLineEdit>(&dialog, "Page Transition Duration:")->setText("4");
    dialog.accept();
    QCOMPARE(engine.ViewerPreferences.PresentationMode.Duration, 4);
    QCOMPARE(engine.ViewerPreferences.PresentationMode.TransitionEffect,
             TgtTransitionEffect::teBoxInward);
  }

  void backgroundImageFromABitmapFile() {
    TScratchApp app;
    // A 4 by 3 picture in one colour, so a single pixel and the width are enough to check what was
    // stored.
    TBitmap picture(4, 3);
    picture.Fill(RGB(200, 10, 10));
    picture.SaveToFile(app.Path("picture.bmp"));
    // A file with a bitmap extension but text content, which must be refused when loaded.
    app.Write("not-a-picture.bmp", "hello");
    TgtPDFEngine engine;
    TgtPDFEngineDlg dialog(engine, app.Dialogs);
    dialog.show();
    auto* preview = dialog.findChild<QLabel*>("BackgroundPreview");
    QVERIFY(preview->pixmap().isNull());

    // The two answers are used in order, one for each click on Select Image.
    app.Dialogs.FileAnswers = {app.QPath("picture.bmp"), app.QPath("not-a-picture.bmp")};
    Button<QPushButton>(&dialog, "Select Image")->click();
    // The filter is passed in "description|pattern" pairs.
    QCOMPARE(app.Dialogs.Filters,
             std::vector<QString>{"Bitmaps (*.bmp)|*.bmp|All Files (*.*)|*.*"});
    QVERIFY(!preview->pixmap().isNull());
    Button<QPushButton>(&dialog, "Select Image")->click();
    // The second file is refused with an error; the picture stored on OK is still the first one.
    QCOMPARE(app.Dialogs.Messages.size(), std::size_t(1));
    QCOMPARE(app.Dialogs.Messages[0].Icon, TMsgIcon::Error);
    dialog.accept();
    QVERIFY(engine.BackgroundImage);
    QCOMPARE(engine.BackgroundImage->Width(), 4);
    QCOMPARE(engine.BackgroundImage->Pixel(1, 1), RGB(200, 10, 10));

    // A new dialog shows the stored picture in its preview. Clear followed by OK then removes it
    // from the engine.
    TgtPDFEngineDlg again(engine, app.Dialogs);
    again.show();
    QVERIFY(!again.findChild<QLabel*>("BackgroundPreview")->pixmap().isNull());
    Button<QPushButton>(&again, "Clear")->click();
    again.accept();
    QVERIFY(!engine.BackgroundImage);
  }

  void pdfExportShowsTheDialogAndWritesWhatWasChosen() {
    TScratchApp app;
    // With this option on, the PDF conversion opens the setup dialog before it writes anything.
    app.Ini("data/Options.ini").WriteBool("General", "Show Setup Dialog", true);
    auto w = app.NewWindow();
    w->DCMemo->setPlainText(kJavaSource);
    // This answers the save dialog, so the output is Secret.pdf in the scratch directory.
    app.Dialogs.FileAnswers = {app.QPath("Secret")};
    bool shown = false;
    AnswerNextDialog(
        [&](QDialog& d) {
          QVERIFY(qobject_cast<TgtPDFEngineDlg*>(&d));
          shown = true;
          Button<QCheckBox>(&d, "Encrypt Document")->setChecked(true);
          Field<QLineEdit>(&d, "Owner Password:")->setText("owner");
          // Both owner boxes match, so OK is not refused and the conversion goes on.
          Field<QLineEdit>(&d, "Confirm Owner Password:")->setText("owner");
        },
        true);
    Run(*w, "ConvertToPDF");
    QVERIFY(shown);
    QVERIFY(app.Dialogs.Messages.empty());
    const std::string pdf = app.Read("Secret.pdf");
    QVERIFY(pdf.starts_with("%PDF"));
    // The encryption chosen in the dialog shows as an /Encrypt entry in the written file.
    QVERIFY(pdf.find("/Encrypt") != std::string::npos);
    QVERIFY(!app.Exists("data/Printer/print.rtf"));
  }

  void cancelledExportWritesNothing() {
    TScratchApp app;
    app.Ini("data/Options.ini").WriteBool("General", "Show Setup Dialog", true);
    auto w = app.NewWindow();
    w->DCMemo->setPlainText(kJavaSource);
    app.Dialogs.FileAnswers = {app.QPath("Cancelled")};
    // The dialog is cancelled without any change.
    AnswerNextDialog([](QDialog&) {}, false);
    Run(*w, "ConvertToPDF");
    QVERIFY(!app.Exists("Cancelled.pdf"));
    // The engine reports esCancelled and has no document open, and no PDF is written.
    QCOMPARE(w->Engines.at("pdf")->Status(), int(esCancelled));
    QVERIFY(!w->Engines.at("pdf")->DocumentOpen());
    // Not an error: no message, and the intermediate RTF is cleared away as after an export.
    QVERIFY(app.Dialogs.Messages.empty());
    QVERIFY(!app.Exists("data/Printer/print.rtf"));
    QCOMPARE(w->RichEdit.TextLength(), 1);
  }
};

// The class is registered during static initialisation, through this constant's initialiser,
// before any test runs.
static const bool registered = RegisterTestClass<TestSetupDialog>("TestSetupDialog");
#include "test_setup_dialog.moc"
