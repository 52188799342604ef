// The setup dialogs of the page-picture and SVG engines: which dialog each engine gets, what
// each shows from its engine and stores on OK, refused values, Cancel, and a conversion through
// the desktop program's command with "Show Setup Dialog" on, answered in the real dialog.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <cmath>
#include <filesystem>

#include "AppFixture.h"
#include "DialogControls.h"
#include "EngineSetup.h"
#include "ExportFormats.h"
#include "SetupDialogDriver.h"
#include "TestClasses.h"
#include "gtBMPEngineDlg.h"
#include "gtJPEGEngineDlg.h"
#include "gtPNGEngineDlg.h"
#include "gtSVGEngineDlg.h"

namespace {
// Looks up the export format by name and builds its engine; the lookup's result is dereferenced
// without a check, so callers pass only the four format names the tables below use.
std::unique_ptr<TgtCustomDocumentEngine> NewEngine(const QString& format) {
  return MakeEngine(*FindExportFormat(format.toStdString()));
}

// The dialog ShowEngineSetupDialog puts up for an engine, looked at by `look` and then closed
// with OK or Cancel; returns the dialog's answer.
int ShowSetup(TgtCustomDocumentEngine& engine, TScriptedDialogs& dialogs,
              std::function<void(QDialog&)> look, bool ok) {
  // The answer is registered before ShowEngineSetupDialog runs, so it is already waiting for the
  // dialog that call puts up.
  AnswerNextDialog(std::move(look), ok);
  return ShowEngineSetupDialog(engine, dialogs, nullptr);
}

// Reads four bytes starting at `at` as one unsigned big-endian number, most significant byte
// first: the bytes 00 00 02 58 give 2, then 2 << 8 | 0x58 = 600. Each byte is cast to uint8_t
// first so a char above 0x7F is not sign-extended into the higher bits. string::at throws
// std::out_of_range if fewer than four bytes follow `at`.
std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | std::uint8_t(bytes.at(at + i));
  return value;
}
}  // namespace

class TestPageSetupDialogs : public QObject {
  Q_OBJECT

 private slots:
  // One row per format: the dialog class, title, sections and whether the two pixel controls
  // appear. Every graphics format adds "Quality & Scaling" to the three base sections. PNG also
  // adds "Advanced" but has no pixel controls. SVG keeps only the base sections.
  void eachFormatGetsItsDialog_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("dialogClass");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("sections");
    QTest::addColumn<bool>("pixelControls");  // "Pixel Format:" and "Monochrome"
    const QStringList base{"Preferences", "Content", "Background"};
    const QStringList graphics = base + QStringList{"Quality & Scaling"};
    QTest::newRow("bmp") << "bmp"
                         << "TgtBMPEngineDlg"
                         << "BMP Setup" << graphics << true;
    QTest::newRow("jpeg") << "jpeg"
                          << "TgtJPEGEngineDlg"
                          << "JPEG Setup" << graphics << true;
    QTest::newRow("png") << "png"
                         << "TgtPNGEngineDlg"
                         << "PNG Setup" << graphics + QStringList{"Advanced"} << false;
    QTest::newRow("svg") << "svg"
                         << "TgtSVGEngineDlg"
                         << "SVG Setup" << base << false;
  }

  void eachFormatGetsItsDialog() {
    QFETCH(QString, format);
    QFETCH(QString, dialogClass);
    QFETCH(QString, title);
    QFETCH(QStringList, sections);
    QFETCH(bool, pixelControls);
    TScriptedDialogs dialogs;
    auto engine = NewEngine(format);
    QString shownClass, shownTitle;
    QStringList shownSections;
    bool hasPixelFormat = false, hasMonochrome = false;
    // Everything seen in the dialog is copied into locals while it is up and compared only after
    // ShowSetup returns, once the dialog has been answered with OK.
    const int answer = ShowSetup(
        *engine, dialogs,
        [&](QDialog& d) {
          shownClass = QString::fromLatin1(d.metaObject()->className());
          shownTitle = d.windowTitle();
          // The static_cast assumes each of these dialogs derives from TgtDocumentDlg; the class
          // name itself is checked only afterwards, by the comparison with dialogClass.
          shownSections = static_cast<TgtDocumentDlg&>(d).Sections();
          // Field and Button give nullptr when no control has that caption, so the flags record
          // only presence. Both flags are compared with the same pixelControls column, so the two
          // controls must appear together or not at all.
          hasPixelFormat = Field<QComboBox>(&d, "Pixel Format:") != nullptr;
          hasMonochrome = Button<QCheckBox>(&d, "Monochrome") != nullptr;
        },
        true);
    QCOMPARE(answer, kSetupDialogOK);
    QCOMPARE(shownClass, dialogClass);
    QCOMPARE(shownTitle, title);
    QCOMPARE(shownSections, sections);
    QCOMPARE(hasPixelFormat, pixelControls);
    QCOMPARE(hasMonochrome, pixelControls);
  }

  void bmpDialogShowsTheEngineAndOkStoresTheControls() {
    TScriptedDialogs dialogs;
    TgtBMPEngine engine;
    // Every field is given a value other than its default, so the controls can only show these
    // values if the dialog read them from the engine.
    engine.Monochrome = true;
    engine.PixelFormat = pf8bit;
    engine.ScaleX = 1.5;
    engine.ScaleY = 0.25;
    TgtBMPEngineDlg dialog(engine, dialogs);
    dialog.show();
    QComboBox* pixelFormat = Field<QComboBox>(&dialog, "Pixel Format:");
    QCOMPARE(pixelFormat->currentText(), QString("8 bit"));
    QVERIFY(!pixelFormat->isEnabled());  // monochrome pages are 1-bit whatever it says
    QCOMPARE(Field<QLineEdit>(&dialog, "Scale X:")->text(), QString("1.5"));
    QCOMPARE(Field<QLineEdit>(&dialog, "Scale Y:")->text(), QString("0.25"));
    QCheckBox* monochrome = Button<QCheckBox>(&dialog, "Monochrome");
    QVERIFY(monochrome->isChecked());

    // Unchecking Monochrome enables Pixel Format at once, before OK, so the enabling follows the
    // check box as it changes and does not wait for accept.
    monochrome->setChecked(false);
    QVERIFY(pixelFormat->isEnabled());
    Choose(pixelFormat, "4 bit");
    Field<QLineEdit>(&dialog, "Scale X:")->setText("2");
    // The blanks around 3.75 are accepted, and 3.75 is what the engine stores below.
    Field<QLineEdit>(&dialog, "Scale Y:")->setText(" 3.75 ");
    // Unchecking Shape must clear only the irShape bit of ItemsToRender, which is why the result
    // is tested with a mask and not with ==.
    Button<QCheckBox>(&dialog, "Shape")->setChecked(false);
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!engine.Monochrome);
    QCOMPARE(engine.PixelFormat, pf4bit);
    QCOMPARE(engine.ScaleX, 2.0);
    QCOMPARE(engine.ScaleY, 3.75);
    // The engine is read only after accept, because the controls are written into it only then.
    QVERIFY(!(engine.ItemsToRender & irShape));
  }

  void jpegDialogEditsQualityAndProgressiveEncoding() {
    TScriptedDialogs dialogs;
    TgtJPEGEngine engine;
    engine.Quality = 70;
    engine.ProgressiveEncoding = true;
    engine.PixelFormat = pf15bit;
    TgtJPEGEngineDlg dialog(engine, dialogs);
    dialog.show();
    QSpinBox* quality = Field<QSpinBox>(&dialog, "Quality:");
    QCOMPARE(quality->value(), 70);
    QCOMPARE(quality->minimum(), 1);
    QCOMPARE(quality->maximum(), 100);
    QCheckBox* progressive = Button<QCheckBox>(&dialog, "Progressive Encoding");
    QVERIFY(progressive->isChecked());
    QCOMPARE(Field<QComboBox>(&dialog, "Pixel Format:")->currentText(), QString("15 bit"));
    // The spin box's range was checked as 1 to 100, so 35 is taken as it is.
    quality->setValue(35);
    progressive->setChecked(false);
    // Checking Monochrome leaves the stored pixel format alone: pf15bit survives next to
    // Monochrome true.
    Button<QCheckBox>(&dialog, "Monochrome")->setChecked(true);
    dialog.accept();
    QCOMPARE(engine.Quality, 35);
    QVERIFY(!engine.ProgressiveEncoding);
    QVERIFY(engine.Monochrome);
    QCOMPARE(engine.PixelFormat, pf15bit);
  }

  void pngDialogEditsColourTypeDimensionsAndTransparency() {
    TScriptedDialogs dialogs;
    TgtPNGEngine engine;
    engine.ColorType = TgtPNGColorType::ctGrayAlpha;
    engine.PixelDimensions = {true, 2835, 3780, TgtPNGUnitSpecifier::usMeter};
    engine.Transparency.Enabled = true;
    engine.Transparency.TransColor = RGB(10, 20, 30);
    engine.Transparency.SetImageAlpha(50);  // kept as the byte 127, read back as 49
    engine.DocInfo.Subject = u"Listings";
    TgtPNGEngineDlg dialog(engine, dialogs);
    dialog.show();
    QComboBox* colorType = Field<QComboBox>(&dialog, "Color Type:");
    // The entries are compared in order, so both their order and their exact wording matter.
    QCOMPARE(Entries(colorType),
             (QStringList{"Grayscale", "RGB", "RGB With Alpha", "Grayscale With Alpha"}));
    QCOMPARE(colorType->currentText(), QString("Grayscale With Alpha"));
    QGroupBox* dimensions = Group(&dialog, "Pixel Dimensions");
    QVERIFY(dimensions->isChecked());
    QCOMPARE(Field<QSpinBox>(&dialog, "X Pixels Per Unit:")->value(), 2835);
    QCOMPARE(Field<QSpinBox>(&dialog, "Y Pixels Per Unit:")->value(), 3780);
    QCOMPARE(Field<QComboBox>(&dialog, "Unit Specifier:")->currentText(), QString("Meter"));
    QVERIFY(Group(&dialog, "Transparency")->isChecked());
    QCOMPARE(dialog.TransparencyColor(), RGB(10, 20, 30));
    QSpinBox* alpha = Field<QSpinBox>(&dialog, "Image Alpha:");
    QPushButton* transColor = Field<QPushButton>(&dialog, "Transparency Color:");
    // The box shows 49, the percentage read back from the stored byte, not the 50 that was set.
    QCOMPARE(alpha->value(), 49);
    // An alpha type takes the image alpha; the others the transparent colour.
    QVERIFY(alpha->isEnabled() && !transColor->isEnabled());
    // Changing the colour type swaps the enabled control at once, without waiting for OK.
    Choose(colorType, "RGB");
    QVERIFY(!alpha->isEnabled() && transColor->isEnabled());
    QCOMPARE(Field<QLineEdit>(&dialog, "Subject:")->text(), QString("Listings"));

    // The transparency colour is set through the dialog's setter and read back above through
    // TransparencyColor, not through a control.
    dialog.SetTransparencyColor(RGB(200, 100, 0));
    // Unchecking the group does not drop the values inside it: the X count of 100 and the unit
    // None are still stored below while Enabled becomes false.
    dimensions->setChecked(false);
    Field<QSpinBox>(&dialog, "X Pixels Per Unit:")->setValue(100);
    Choose(Field<QComboBox>(&dialog, "Unit Specifier:"), "None");
    Field<QLineEdit>(&dialog, "Title:")->setText("Page");
    dialog.accept();
    QCOMPARE(engine.ColorType, TgtPNGColorType::ctRGB);
    QVERIFY(!engine.PixelDimensions.Enabled);
    QCOMPARE(engine.PixelDimensions.XPixelsPerUnit, 100u);
    // Y was not touched, so it keeps the 3780 it was shown with.
    QCOMPARE(engine.PixelDimensions.YPixelsPerUnit, 3780u);
    QCOMPARE(engine.PixelDimensions.UnitSpecifier, TgtPNGUnitSpecifier::usNone);
    QCOMPARE(engine.Transparency.TransColor, RGB(200, 100, 0));
    QVERIFY(engine.DocInfo.Title == u"Page");
    // The alpha shown and left alone is not stored again (which would lower it to 48).
    QCOMPARE(int(engine.Transparency.Alpha()), 127);

    // A second dialog on the same engine, this time changing the alpha: 100 percent is stored as
    // the full byte 255.
    TgtPNGEngineDlg again(engine, dialogs);
    again.show();
    Field<QSpinBox>(&again, "Image Alpha:")->setValue(100);
    again.accept();
    QCOMPARE(int(engine.Transparency.Alpha()), 255);
  }

  void svgDialogOffersTheImageFormatsTheEngineWrites() {
    TScriptedDialogs dialogs;
    TgtSVGEngine engine;
    engine.Preferences.ActiveHyperLinks = false;
    TgtSVGEngineDlg dialog(engine, dialogs);
    dialog.show();
    QComboBox* format = Field<QComboBox>(&dialog, "Output Image Format:");
    // A default engine lists only these two image formats and starts on JPEG.
    QCOMPARE(Entries(format), (QStringList{"JPEG", "PNG"}));
    QCOMPARE(format->currentText(), QString("JPEG"));
    QCheckBox* links = Button<QCheckBox>(&dialog, "Active HyperLinks");
    QVERIFY(!links->isChecked());
    Choose(format, "PNG");
    links->setChecked(true);
    Field<QLineEdit>(&dialog, "Keywords:")->setText("java");
    dialog.accept();
    QCOMPARE(engine.ImageSettings.OutputImageFormat, TgtOutputImageFormat::ifPNG);
    QVERIFY(engine.Preferences.ActiveHyperLinks);
    QVERIFY(engine.DocInfo.Keywords == u"java");
    // A valid OK puts up no message at all.
    QVERIFY(dialogs.Messages.empty());
  }

  // The first three rows cannot be read as numbers, so the message quotes the text as typed,
  // decimal comma included. The last three can be read but lie outside the range above 0 and up to
  // 16; the test itself shows that 16 is accepted.
  void aScaleThatIsNotANumberInRangeIsRefused_data() {
    QTest::addColumn<QString>("scale");
    QTest::addColumn<QString>("message");
    QTest::newRow("text") << "big"
                          << "'big' is not a valid floating point value";
    QTest::newRow("empty") << ""
                           << "'' is not a valid floating point value";
    QTest::newRow("comma") << "1,5"
                           << "'1,5' is not a valid floating point value";
    QTest::newRow("zero") << "0"
                          << "Scale Y takes numbers above 0 and up to 16";
    QTest::newRow("negative") << "-2"
                              << "Scale Y takes numbers above 0 and up to 16";
    QTest::newRow("too large") << "16.5"
                               << "Scale Y takes numbers above 0 and up to 16";
  }

  void aScaleThatIsNotANumberInRangeIsRefused() {
    QFETCH(QString, scale);
    QFETCH(QString, message);
    TScriptedDialogs dialogs;
    TgtJPEGEngine engine;
    // DialogSettings flattens the engine's settings into a string, so any stored field at all
    // shows up as a difference.
    const std::string before = DialogSettings(engine);
    TgtJPEGEngineDlg dialog(engine, dialogs);
    dialog.show();
    // A valid change is made before the bad scale, so that the test can show a refused OK stores
    // none of the fields, not just the bad one.
    Field<QSpinBox>(&dialog, "Quality:")->setValue(20);
    Field<QLineEdit>(&dialog, "Scale X:")->setText("2");
    Field<QLineEdit>(&dialog, "Scale Y:")->setText(scale);
    // The section is moved away from the bad field on purpose, so the test can check that the
    // refusal goes back to "Quality & Scaling".
    dialog.SelectSection("Content");
    dialog.accept();
    QCOMPARE(dialogs.Messages.size(), std::size_t(1));
    QCOMPARE(dialogs.Messages[0].Text, message);
    QCOMPARE(dialogs.Messages[0].Icon, TMsgIcon::Error);
    // A refused OK leaves the dialog open for a correction.
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.CurrentSection(), QString("Quality & Scaling"));
    QCOMPARE(DialogSettings(engine), before);  // nothing stored, not even the quality
    // 16, the top of the range, is accepted, and this time both the scale and the quality set
    // earlier are stored.
    Field<QLineEdit>(&dialog, "Scale Y:")->setText("16");
    dialog.accept();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(engine.ScaleY, 16.0);
    QCOMPARE(engine.Quality, 20);
  }

  void cancelStoresNothingAndOkStoresTheChanges_data() {
    QTest::addColumn<QString>("format");
    for (const char* format : {"bmp", "jpeg", "png", "svg"}) QTest::newRow(format) << format;
  }

  void cancelStoresNothingAndOkStoresTheChanges() {
    QFETCH(QString, format);
    TScriptedDialogs dialogs;
    auto engine = NewEngine(format);
    // The snapshot is taken before either pass. Cancel must come first, because after OK the
    // settings are meant to differ from it.
    const std::string before = DialogSettings(*engine);
    // ChangeEveryControl alters every control; Cancel must still leave the engine as it was.
    QCOMPARE(ShowSetup(*engine, dialogs, ChangeEveryControl, false), kSetupDialogCancelled);
    QCOMPARE(DialogSettings(*engine), before);
    QCOMPARE(ShowSetup(*engine, dialogs, ChangeEveryControl, true), kSetupDialogOK);
    QVERIFY(dialogs.Messages.empty());
    const std::string after = DialogSettings(*engine);
    // On failure the settings string is printed, so the unchanged fields can be seen.
    QVERIFY2(after != before, after.c_str());
  }

  // One conversion per format through its Convert To command; the dialog's answer shows in the
  // files written.
  void conversionShowsTheDialogAndWritesWhatWasChosen_data() {
    QTest::addColumn<QString>("format");
    for (const char* format : {"bmp", "jpeg", "png", "svg"}) QTest::newRow(format) << format;
  }

  void conversionShowsTheDialogAndWritesWhatWasChosen() {
    QFETCH(QString, format);
    // The entry gives the Convert To command to run and the extension of the files it writes.
    const TExportFormat& entry = *FindExportFormat(format.toStdString());
    TScratchApp app;
    QString title;
    // "Out" is the base name answered for the output. The first page is then read back as Out1
    // with the format's extension.
    auto w = ConvertWithSetupDialog(
        app, entry.Command, "Out",
        [&](QDialog& d) {
          title = d.windowTitle();
          // Each format sets one control whose effect can be found in the bytes written.
          if (format == "bmp") Button<QCheckBox>(&d, "Monochrome")->setChecked(true);
          if (format == "jpeg") Button<QCheckBox>(&d, "Progressive Encoding")->setChecked(true);
          if (format == "png") {
            Choose(Field<QComboBox>(&d, "Color Type:"), "RGB With Alpha");
            // Scale X is 2, so the PNG's width must be twice the page width in pixels.
            Field<QLineEdit>(&d, "Scale X:")->setText("2");
          }
          if (format == "svg") Field<QLineEdit>(&d, "Title:")->setText("Fish & Chips");
        },
        true);
    QCOMPARE(title, format.toUpper() + " Setup");
    QVERIFY(app.Dialogs.Messages.empty());
    const std::string page = app.Read("Out1" + std::string(entry.Extension));
    if (format == "bmp") QCOMPARE(int(page.at(28)), 1);                         // biBitCount
    if (format == "jpeg") QVERIFY(page.find("\xFF\xC2") != std::string::npos);  // progressive
    if (format == "png") {
      QCOMPARE(int(page.at(25)), 6);  // IHDR colour type: RGB and alpha
      // In a PNG the IHDR width is the four big-endian bytes at offset 16, after the 8-byte
      // signature and the chunk's length and type.
      const long width = std::lround(w->Engines.at("png")->Page().WidthPx());
      QCOMPARE(BigEndian32(page, 16), std::uint32_t(2 * width));
    }
    if (format == "svg")
      QVERIFY(page.find("<title> Fish &amp; Chips </title>") != std::string::npos);
  }

  void cancelledConversionWritesNothing_data() {
    QTest::addColumn<QString>("format");
    for (const char* format : {"bmp", "jpeg", "png", "svg"}) QTest::newRow(format) << format;
  }

  void cancelledConversionWritesNothing() {
    QFETCH(QString, format);
    const TExportFormat& entry = *FindExportFormat(format.toStdString());
    TScratchApp app;
    // ChangeEveryControl is applied before Cancel, so any of those changes would show if the
    // conversion went on anyway.
    auto w = ConvertWithSetupDialog(app, entry.Command, "Cancelled", ChangeEveryControl, false);
    QVERIFY(app.Dialogs.Messages.empty());
    // The whole scratch directory is searched for names that begin with "Cancelled", because page
    // files are written with a number after the base name.
    for (const auto& file : std::filesystem::directory_iterator(app.Path("")))
      QVERIFY2(!file.path().filename().string().starts_with("Cancelled"), file.path().c_str());
    const auto& engine = *w->Engines.at(entry.Name);
    // After a cancel the engine reports esCancelled and has no document open.
    QCOMPARE(engine.Status(), esCancelled);
    QVERIFY(!engine.DocumentOpen());
  }
};

// The class is registered during static initialisation, through this constant's initialiser,
// before any test runs.
static const bool registered = RegisterTestClass<TestPageSetupDialogs>("TestPageSetupDialogs");
#include "test_page_setup_dialogs.moc"
