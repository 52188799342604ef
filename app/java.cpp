/*
 * Runs the external formatter with the options of a named indent configuration, in one of two ways
 * chosen by the visible page. On the single-file page the input editor's text is written to a
 * scratch file, formatted there under an hourglass, read back and placed in the output editor. On
 * the multiple-files page the listed names are checked and handed to the formatter in one command
 * run behind a wait dialog. Failures of the run or of reading its result are shown as errors, and
 * only a successful list run announces that it is done.
 */
#include "java.h"

#include <QListWidget>
#include <filesystem>
#include <system_error>
#include <vector>

#include "DCMemoEdit.h"
#include "FileUtils.h"
#include "Formatter.h"
#include "Hourglass.h"
#include "TextUtils.h"
#include "Wait2.h"
#include "public_unit.h"
#include "start.h"

namespace {

// The error_code overload swallows failures, so a missing scratch or backup file is no error.
void RemoveQuietly(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

void ReportFailure(TMainForm& form, const std::string& message) {
  form.ShowError(QString::fromStdString(message));
}

void IndentOneFile(TMainForm& form, const std::string& options) {
  const std::string input = form.DCMemo->Text();
  const std::string scratch = IndentScratchFile();
  WriteFileBytes(scratch, input);
  TFormatterOutcome run;
  {
    const THourglass hourglass;
    run = RunFormatter(FormatterOneFileCommandLine(options, scratch), {}, form.FormatterPollLimit);
  }
  // Only a finished run's file is whole; anything else would show a half-indented text as the
  // result.
  std::string result = input;
  // A read failure is folded into run, so the one report at the end covers it and the output
  // editor keeps the unformatted input.
  if (run.Ok) {
    try {
      result = SourceBytesToUtf8(ReadFileBytes(scratch));
    } catch (const std::exception& e) {
      run.Ok = false;
      run.Message = e.what();
    }
  }
  RemoveQuietly(scratch);
  // The formatter's backup of the scratch copy is of no use to anyone.
  RemoveQuietly(scratch + ".orig");
  form.DCMemo1->setPlainText(QString::fromStdString(result));
  if (!run.Ok) ReportFailure(form, run.Message);
}

void IndentFileList(TMainForm& form, const std::string& options) {
  std::vector<std::string> files;
  // Every name is checked before anything runs, so one bad name stops the whole list.
  for (int i = 0; i < form.ListBox->count(); ++i) {
    const std::string file = form.ListBox->item(i)->text().toStdString();
    // The formatter expands '*' and '?' in a name itself, re-indenting files nobody listed.
    if (file.find_first_of("*?") != std::string::npos) {
      ReportFailure(form, file +
                              ": the formatter would read '*' or '?' in the name as a pattern; "
                              "no file was indented.");
      return;
    }
    // A name starting with '-' would be taken for an option.
    files.push_back(file.starts_with('-') ? "./" + file : file);
  }
  TWait2Dlg dialog(&form);
  dialog.CommandLine = FormatterFileListCommandLine(options, files);
  dialog.PollLimit = form.FormatterPollLimit;
  dialog.exec();
  if (!dialog.Outcome().Ok) {
    ReportFailure(form, dialog.Outcome().Message);
    return;
  }
  TMessageRequest done;
  done.Caption = QStringLiteral("Done");
  done.Text =
      QStringLiteral("All files were indented, backup copies were made as FILE_NAME.java.orig");
  done.Icon = TMsgIcon::Information;
  form.Dialogs().MessageBox(done);
}

}  // namespace

std::string IndentScratchFile() { return DataFolder() + "Indent." + "java"; }

void IndentWithConfiguration(TMainForm& form, const std::string& configurationName) {
  const bool fileList = form.ActivePageIndex() == kMultipleFilesPage;
  // An empty input editor on the single-file page is left alone without starting the formatter.
  if (!fileList && form.DCMemo->Empty()) return;
  const std::string options = FormatterOptions(IndentConfigurationFile(configurationName));
  if (fileList)
    IndentFileList(form, options);
  else
    IndentOneFile(form, options);
}
