// TWaitDlg: the progress dialog a batch run over the Multiple Files page's list runs behind.
// Once it is up, its one-shot timer runs ExportFiles: every listed file is loaded into a hidden
// editor of the dialog's own and written next to its source in one format, with the exporters
// and the main window's document engines (kept there for the rest of the program, shared with
// the single-file exports). "&Stop" ends the run between two files.
//
// The run stays on the user-interface thread, as the engines and the window's parser require;
// pending events are processed between files, which keeps "&Stop" and the labels alive.
//
// What could not be done is listed in the dialog, which then stays open until "&Stop" closes it:
// a file that could not be read, an output that would replace a file of the list, HTML that the
// tidier did not take, and the error that ended a run (also shown in a message box).
#pragma once

#include <QDialog>
#include <QStringList>
#include <exception>
#include <string>
#include <unordered_set>

#include "dcMemo.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class TMainForm;
struct TExportFormat;

class TWaitDlg : public QDialog {
  Q_OBJECT

 public:
  // owner: the main window whose list, parser and engines the run uses.
  explicit TWaitDlg(TMainForm& owner);

  // The batch code of the format to write (TExportFormat::BatchCode: 0 HTML, 1 RTF, 2 PDF ...).
  int ExportFormat = 0;
  // Set by "&Stop"; the run looks at it between files.
  bool Stopped = false;
  // Read from Options.ini at the start of a run.
  bool ShowSetup = false;
  bool OpenAfter = false;
  int PageWidth = 750;
  int PageHeight = 800;

  QLabel* Label_File;
  QLabel* Label_Count;
  QPushButton* CancelBtn;  // "&Stop"
  // What was not converted and why, one line each; hidden while there is nothing to say.
  QPlainTextEdit* Label_Problems;
  // The hidden editor the sources are loaded into: the main window's Java parser, the editor's
  // own look rather than the global editor options.
  TDCMemo DCMemo;

  void FormCreate();
  void TimerTimer();
  void CancelBtnClick();
  void ExportFiles();

  bool Running() const { return running_; }
  // The run is over (the dialog may stay open to show what could not be done).
  bool Finished() const { return finished_; }
  // The lines of Label_Problems.
  QStringList Problems() const { return problems_; }

  // Esc, the close box and "&Stop": during a run they only ask it to stop.
  void reject() override;

 private:
  // The format's engine in the main window: made when missing, with pixels as its unit and the
  // run's ShowSetup and OpenAfter; an engine made earlier keeps the preferences it has.
  void Initialise(const TExportFormat& format);
  // Loads a source into DCMemo; false (and a line in the list) when it cannot be read.
  bool LoadSource(const std::string& source);
  void ExportToHTML(const std::string& source, const std::string& output);
  void ExportToRTF(const std::string& source, const std::string& output);
  void ExportToDocument(const TExportFormat& format, const std::string& source,
                        const std::string& output);
  // Runs the tidier over the HTML outputs of the list that exist.
  void TidyOutputs(const QStringList& entries, const std::string& extension);
  void Report(const QString& line);
  // The error that ends a run: listed, and shown in a message box.
  void Fail(const std::exception& error);

  TMainForm& owner_;
  QTimer* timer_;
  bool running_ = false;
  bool finished_ = false;
  QStringList problems_;
  // The list's files (as the file system resolves them): no output may replace one of them.
  std::unordered_set<std::string> listed_;
};
