/*
 * Runs a batch export over the main window's file list inside a modal progress dialog. A one-shot
 * timer starts ExportFiles once the event loop runs. ExportFiles loads each listed file into
 * DCMemo and writes it in one format through the HTML or RTF savers or a document engine. It then
 * tidies HTML outputs and removes the temporary RTF file. Problems go through Report into a list
 * that keeps the dialog open, and a run-ending error also goes through Fail to a message box.
 * reject only sets Stopped while a run is pending or running.
 */
#include "Wait.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <system_error>

#include "DocumentExport.h"
#include "ExportFormats.h"
#include "FileUtils.h"
#include "Hourglass.h"
#include "OutputNames.h"
#include "RichEdit.h"
#include "TextUtils.h"
#include "Tidier.h"
#include "public_unit.h"
#include "start.h"

namespace {

// The dialog grows from the plain size to the larger one once, on the first reported line.
constexpr QSize kPlainSize(337, 110);
constexpr QSize kWithProblemsSize(520, 260);

bool IsFile(const std::string& path) {
  std::error_code ec;
  // The error_code overload returns false for a missing or unreadable path instead of throwing.
  return std::filesystem::is_regular_file(path, ec);
}

// The path as the file system resolves it, so that two spellings of one file compare equal.
std::string Resolved(const std::string& path) {
  std::error_code ec;
  // The path must not exist in full, so outputs not yet written resolve too. On error the spelling
  // is kept as given.
  const auto resolved = std::filesystem::weakly_canonical(path, ec);
  return ec ? path : resolved.string();
}

std::string FileNameOf(const std::string& path) {
  // Only '/' separates folders here; a path without one is returned whole.
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

QStringList ListEntries(const QListWidget& list) {
  QStringList entries;
  for (int i = 0; i < list.count(); ++i) entries << list.item(i)->text();
  return entries;
}

}  // namespace

TWaitDlg::TWaitDlg(TMainForm& owner) : QDialog(&owner), owner_(owner) {
  setObjectName(QStringLiteral("WaitDlg"));
  setWindowTitle(QStringLiteral("Exporting Files..."));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint);
  setModal(true);

  Label_File = new QLabel;
  Label_File->setObjectName(QStringLiteral("Label_File"));
  Label_File->setTextFormat(Qt::PlainText);
  Label_Count = new QLabel(QStringLiteral("0"));
  Label_Count->setObjectName(QStringLiteral("Label_Count"));
  CancelBtn = new QPushButton(QStringLiteral("&Stop"));
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  CancelBtn->setDefault(true);
  connect(CancelBtn, &QPushButton::clicked, this, &TWaitDlg::CancelBtnClick);
  Label_Problems = new QPlainTextEdit;
  Label_Problems->setObjectName(QStringLiteral("Label_Problems"));
  Label_Problems->setReadOnly(true);
  Label_Problems->setLineWrapMode(QPlainTextEdit::NoWrap);
  Label_Problems->hide();

  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Current File :")), 0, 0);
  layout->addWidget(Label_File, 0, 1);
  layout->addWidget(new QLabel(QStringLiteral("Files Exported:")), 1, 0);
  layout->addWidget(Label_Count, 1, 1);
  layout->addWidget(Label_Problems, 2, 0, 1, 2);
  layout->addWidget(CancelBtn, 3, 0, 1, 2, Qt::AlignHCenter);
  layout->setColumnStretch(1, 1);
  setFixedSize(kPlainSize);

  // DCMemo keeps its own look rather than the global editor options, but parses with the main
  // window's parser.
  DCMemo.UseGlobalOptions = false;
  DCMemo.SetParser(&owner_.SyntaxParser);

  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  timer_->setInterval(1);
  connect(timer_, &QTimer::timeout, this, &TWaitDlg::TimerTimer);
  // The timer is started here, so the run begins from the event loop once the dialog is being
  // shown.
  FormCreate();
}

void TWaitDlg::FormCreate() {
  Stopped = false;
  timer_->start();
}

void TWaitDlg::TimerTimer() {
  timer_->stop();
  running_ = true;
  {
    const THourglass hourglass;
    try {
      ExportFiles();
    } catch (const std::exception& e) {
      // An error must not cross the event loop; it ends the run like any other.
      Fail(e);
    }
  }
  running_ = false;
  // finished_ is set even when Fail ended the run.
  finished_ = true;
  // What went wrong stays in view until the user has read it and closes the dialog.
  if (problems_.isEmpty()) accept();
}

void TWaitDlg::CancelBtnClick() { reject(); }

void TWaitDlg::reject() {
  // A Stop before the timer fires also counts. FormCreate does not run again, so ExportFiles
  // breaks at the first existing file.
  if (running_ || timer_->isActive()) {
    Stopped = true;
    return;
  }
  QDialog::reject();
}

void TWaitDlg::Report(const QString& line) {
  problems_ << line;
  Label_Problems->appendPlainText(line);
  if (Label_Problems->isHidden()) {
    Label_Problems->show();
    setFixedSize(kWithProblemsSize);
  }
}

void TWaitDlg::ExportFiles() {
  const TDocumentExportOptions options = ReadDocumentExportOptions();
  ShowSetup = options.ShowSetupDialog;
  PageWidth = options.PageWidth;
  PageHeight = options.PageHeight;
  // OpenAfter is false for every run, whatever Options.ini holds.
  OpenAfter = false;

  const TExportFormat* format = FindExportFormatByBatchCode(ExportFormat);
  // An unknown batch code ends the run with no line reported, so the dialog accepts at once.
  if (!format) return;
  const std::string extension = format->Extension;

  // The list as it is now: the window is blocked while the dialog is up.
  const QStringList entries = ListEntries(*owner_.ListBox);
  listed_.clear();
  // Every entry is resolved, files or not, so no output can replace any spelling in the list.
  for (const QString& entry : entries) listed_.insert(Resolved(Trim(entry.toStdString())));

  const bool moreEvents =
      format->Name == std::string_view("png") || format->Name == std::string_view("jpeg");
  try {
    // Only formats without a built-in exporter need a document engine.
    if (!format->Exporter) Initialise(*format);
    for (qsizetype i = 0; i < entries.size(); ++i) {
      const std::string source = Trim(entries[i].toStdString());
      // The count shows the list position reached, not the files written. In a list of five whose
      // second entry is no file, the label reads 3 after the third.
      const qsizetype position = i + 1;
      // Entries that are not files are skipped silently, before Stopped is checked.
      if (!IsFile(source)) continue;
      if (Stopped) break;
      Label_File->setText(QString::fromStdString(source));
      const std::string output = BatchOutputName(source, extension);
      if (listed_.contains(Resolved(output))) {
        Report(QStringLiteral("Not converted: %1 (its output %2 is a file of the list)")
                   .arg(QString::fromStdString(source), QString::fromStdString(output)));
      } else if (LoadSource(source) && !DCMemo.Empty()) {
        if (format->Exporter == TExporterKind::Html)
          ExportToHTML(source, output);
        else if (format->Exporter == TExporterKind::Rtf)
          ExportToRTF(source, output);
        else
          ExportToDocument(*format, source, output);
      }
      Label_Count->setText(QString::number(position));
      QCoreApplication::processEvents();
      if (moreEvents)
        for (int k = 0; k < 3; ++k) QCoreApplication::processEvents();
      // Checked again after the events, so a Stop pressed while they ran ends the run before the
      // next file.
      if (Stopped) break;
    }
  } catch (const std::exception& e) {
    // The run ends here; the file the engine had begun is gone, those before it stay.
    Fail(e);
  }

  // Tidying still runs after a Stop or a failure, over whatever HTML outputs exist.
  if (format->Exporter == TExporterKind::Html) {
    try {
      TidyOutputs(entries, extension);
    } catch (const std::exception& e) {
      Fail(e);
    }
  }
  std::error_code ec;
  // The temporary RTF is removed whether or not it was made; any error is ignored.
  std::filesystem::remove(PrintRtfFile(), ec);
}

void TWaitDlg::Fail(const std::exception& error) {
  const QString message = QString::fromUtf8(error.what());
  // Label_File is still empty when the error comes before any file, for example from Initialise.
  Report(Label_File->text().isEmpty()
             ? QStringLiteral("Stopped: %1").arg(message)
             : QStringLiteral("Stopped at %1: %2").arg(Label_File->text(), message));
  owner_.ShowError(message);
}

void TWaitDlg::Initialise(const TExportFormat& format) {
  // Engines are keyed by format name, so an existing engine, with its preferences, is kept
  // untouched.
  if (owner_.Engines.contains(format.Name)) return;
  std::unique_ptr<TgtCustomDocumentEngine> engine = MakeEngine(format);
  engine->Preferences.ShowSetupDialog = ShowSetup;
  engine->Preferences.OpenAfterCreate = OpenAfter;
  owner_.Engines.emplace(format.Name, std::move(engine));
}

bool TWaitDlg::LoadSource(const std::string& source) {
  try {
    DCMemo.SetText(ReadSourceFile(source));
  } catch (const std::exception& e) {
    // Clearing ensures that no text of the previous file is exported under this one.
    DCMemo.Clear();
    Report(QStringLiteral("Not converted: %1 (%2)")
               .arg(QString::fromStdString(source), QString::fromUtf8(e.what())));
    return false;
  }
  DCMemo.DocumentName = FileNameOf(source);
  return true;
}

void TWaitDlg::ExportToHTML(const std::string&, const std::string& output) {
  DCMemo.SaveToHtmlFile(output);
}

void TWaitDlg::ExportToRTF(const std::string&, const std::string& output) {
  DCMemo.SaveToRtfFile(output);
}

void TWaitDlg::ExportToDocument(const TExportFormat& format, const std::string&,
                                const std::string& output) {
  // The text reaches the engine through the temporary RTF file and a rich-text control. A
  // filesystem error here ends the run through ExportFiles' catch.
  std::filesystem::create_directories(PrinterFolder());
  const std::string rtf = PrintRtfFile();
  DCMemo.SaveToRtfFile(rtf);
  TRichEdit control;
  control.LoadFromFile(rtf);
  TgtCustomDocumentEngine& engine = *owner_.Engines.at(format.Name);
  // The engine's preferences are the ones it has: given when the run made it, or by the
  // single-file export that made it earlier.
  TDocumentExportOptions options;
  options.ShowSetupDialog = engine.Preferences.ShowSetupDialog;
  options.OpenAfterExport = engine.Preferences.OpenAfterCreate;
  options.PageWidth = PageWidth;
  options.PageHeight = PageHeight;
  RenderDocument(control, engine, output, options);
}

void TWaitDlg::TidyOutputs(const QStringList& entries, const std::string& extension) {
  std::vector<std::string> outputs;
  for (const QString& entry : entries) {
    const std::string output = BatchOutputName(Trim(entry.toStdString()), extension);
    // Outputs that do not exist or that are files of the list are left alone.
    if (!IsFile(output) || listed_.contains(Resolved(output))) continue;
    try {
      // Each output is first tried alone; an ETidyPath error drops just that file with a line. The
      // rest are tidied together below.
      TidyCommandLine({output}, DefaultTidyReport());
    } catch (const ETidyPath& e) {
      Report(QStringLiteral("Not tidied: %1").arg(QString::fromUtf8(e.what())));
      continue;
    }
    outputs.push_back(output);
  }
  if (outputs.empty()) return;
  // A false return means the tidier's report was not written; the line names the tidier's folder.
  if (!TidyFiles(outputs, DefaultTidyReport()))
    Report(QStringLiteral("Not tidied: the HTML tidier (%1tidy) did not write its report")
               .arg(QString::fromStdString(SharedDataFolder())));
}
