// The desktop program and the format registry: the convert group follows the registry, and every
// registered format converts the input through its Convert To command and through Convert.
#include <filesystem>

#include "AppFixture.h"
#include "Commands.h"
#include "DCMemoEdit.h"
#include "ExportFormats.h"
#include "FormatMagic.h"
#include "TestClasses.h"

namespace {

// The files a conversion wrote: Convert To HTML's tidied page, or the files named after the
// answer "Out" to the save dialog (Out.rtf, Out.pdf, or one file per page).
std::vector<std::string> Written(TScratchApp& app, const TExportFormat& format) {
  // For the HTML exporter the path is returned without checking that it exists;
  // everyFormatConverts checks every returned path for existence and for the format's leading
  // bytes.
  if (format.Exporter == TExporterKind::Html) return {app.Path("data/tdy.html")};
  std::vector<std::string> files;
  // Only the top level of the scratch folder is scanned, and any entry whose name begins with
  // "Out" counts, so a format that writes one file per page contributes each page; the order is
  // whatever the directory iterator gives.
  for (const auto& entry : std::filesystem::directory_iterator(app.Path("")))
    if (entry.path().filename().string().starts_with("Out")) files.push_back(entry.path());
  return files;
}

}  // namespace

class TestFormats : public QObject {
  Q_OBJECT

 private slots:
  // Checks both directions: each group entry is enabled exactly when the registry knows its
  // command, and each registered format's command exists on the window.
  void convertGroupFollowsTheRegistry() {
    TScratchApp app;
    auto w = app.NewWindow();
    // The group has one entry per Default Export Format value, so a group index can be compared
    // directly with a format's value.
    QCOMPARE(ConvertGroup().size(), std::size_t(kDefaultExportFormatCount));
    for (std::size_t value = 0; value < ConvertGroup().size(); ++value) {
      const char* name = ConvertGroup()[value];
      const TExportFormat* format = FindExportFormatByCommand(name);
      // A group entry with no registered format must be disabled, one with a format enabled; the
      // failure message is the command name.
      QVERIFY2(w->Command(name)->isEnabled() == (format != nullptr), name);
      // A command's place in the group is its format's "Default Export Format".
      if (format) QCOMPARE(format->DefaultExportFormat, int(value));
    }
    // Reverse direction: a registered format whose command the window lacks gives a null action
    // and fails here.
    for (const TExportFormat& format : ExportFormats())
      QVERIFY2(w->Command(format.Command), format.Command);
  }

  void aboutNamesEveryFormat() {
    TScratchApp app;
    auto w = app.NewWindow();
    Run(*w, "AboutBtn");
    QCOMPARE(app.Dialogs.Messages.size(), std::size_t(1));
    // Each format's name must appear upper-cased in the single About message, so a lower-case name
    // in the text does not count.
    for (const TExportFormat& format : ExportFormats())
      QVERIFY2(
          app.Dialogs.Messages.front().Text.contains(QString::fromLatin1(format.Name).toUpper()),
          format.Name);
  }

  // Two rows per format: one runs the format's own Convert To command, the other runs the generic
  // Convert with Options.ini pointing at the format.
  void everyFormatConverts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("throughConvert");
    for (const TExportFormat& format : ExportFormats()) {
      QTest::newRow(format.Command) << QString::fromLatin1(format.Name) << false;
      // The row tag carries the format's value, so a format with Default Export Format 3 gives the
      // tag "Convert, Default Export Format 3".
      QTest::addRow("Convert, Default Export Format %d", format.DefaultExportFormat)
          << QString::fromLatin1(format.Name) << true;
    }
  }
  void everyFormatConverts() {
    QFETCH(QString, name);
    QFETCH(bool, throughConvert);
    // The name comes from ExportFormats() and the result is dereferenced without a null check, so
    // the lookup has to find every registered name.
    const TExportFormat& format = *FindExportFormat(name.toStdString());
    const std::string_view magic = FormatMagic(format.Name);
    // An empty magic would make every starts_with check below pass, so the row fails here instead.
    QVERIFY2(!magic.empty(), "tests/common/FormatMagic.h does not say how its files begin");
    TScratchApp app;
    // Options.ini is written before NewWindow, so the window is created with this setting already
    // on disk.
    if (throughConvert)
      app.Ini("data/Options.ini")
          .WriteInteger("General", "Default Export Format", format.DefaultExportFormat);
    auto w = app.NewWindow();
    w->DCMemo->setPlainText(kJavaSource);
    // The save dialog answers "Out" in the scratch folder, which is the prefix Written looks for.
    app.Dialogs.FileAnswers = {app.QPath("Out")};
    Run(*w, throughConvert ? "ExportSingleFile" : format.Command);
    // Any message here would be an error or a refusal, so a successful conversion must show none.
    QVERIFY(app.Dialogs.Messages.empty());
    const auto written = Written(app, format);
    QVERIFY(!written.empty());
    for (const auto& file : written) {
      QVERIFY2(std::filesystem::exists(file), file.c_str());
      QVERIFY2(ReadFileBytes(file).starts_with(magic), file.c_str());
    }
  }

  void convertInAFormatWithoutWriterSaysSo() {
    // Finds the lowest value from 1 with no registered format: if 1 and 2 have writers and 3 does
    // not, value ends at 3.
    int value = 1;
    while (value < kDefaultExportFormatCount && FindExportFormatByDefault(value)) ++value;
    if (value == kDefaultExportFormatCount) QSKIP("every format has a writer");
    TScratchApp app;
    app.Ini("data/Options.ini").WriteInteger("General", "Default Export Format", value);
    auto w = app.NewWindow();
    w->DCMemo->setPlainText(kJavaSource);
    Run(*w, "ExportSingleFile");
    QCOMPARE(app.Dialogs.Messages.size(), std::size_t(1));
    // The expected text uses the group command's caption with its '&' accelerator markers removed,
    // so "&Foo" is matched as "Foo".
    const QString caption = w->Command(ConvertGroup()[std::size_t(value)])->text().remove(u'&');
    QVERIFY(app.Dialogs.Messages.front().Text.startsWith(caption + " is not available"));
    // No filters were recorded, so the refusal comes before any save dialog is shown.
    QVERIFY(app.Dialogs.Filters.empty());
  }
};

// Registration happens during static initialisation; the stored bool is not read.
static const bool registered = RegisterTestClass<TestFormats>("TestFormats");
#include "test_formats.moc"
