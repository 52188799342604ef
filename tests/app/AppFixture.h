// What every desktop-program test needs: a scratch program folder with its own copy of data/
// (AppFolder() points there), a script that answers the window's message boxes and file
// dialogs, and the real main window built on both.
#pragma once

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTest>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppDialogs.h"
#include "FileUtils.h"
#include "IniFiles.h"
#include "ScratchFolder.h"
#include "start.h"

class TScriptedDialogs : public TAppDialogs {
 public:
  // Answers in order; once used up a box gets its default button, a dialog is cancelled.
  std::deque<TMsgResult> MessageAnswers;
  std::deque<std::optional<QString>> FileAnswers;  // nullopt: cancel

  // What was asked.
  std::vector<TMessageRequest> Messages;
  std::vector<QString> Filters;  // of every open and save dialog, in order
  std::vector<QString> ShellOpened;

  QStringList Captions() const {
    QStringList captions;
    for (const auto& m : Messages) captions << m.Caption;
    return captions;
  }

  TMsgResult MessageBox(const TMessageRequest& request) override {
    Messages.push_back(request);
    if (MessageAnswers.empty()) return request.DefaultButton;
    const TMsgResult answer = MessageAnswers.front();
    MessageAnswers.pop_front();
    return answer;
  }
  bool OpenDlg(const QString&, const QString& filter, QString& fileName, bool) override {
    return Answer(filter, fileName);
  }
  bool SaveDlg(const QString&, const QString& filter, QString& fileName) override {
    return Answer(filter, fileName);
  }
  void ShellOpen(const QString& target) override { ShellOpened.push_back(target); }

  // Printing: the printer each dialog was shown for, in order.
  std::vector<QPrinter*> PageSetupPrinters, PreviewPrinters, PrintPrinters;
  std::vector<bool> PreviewsMaximized;
  std::vector<int> PreviewPages;  // what each preview showed
  // How page setup and the print dialog answer: null cancels; otherwise the function sets the
  // printer up as the user would and the dialog is accepted.
  std::function<void(QPrinter&)> PageSetupAnswer, PrintAnswer;

  bool PageSetupDlg(QPrinter& printer) override {
    PageSetupPrinters.push_back(&printer);
    if (PageSetupAnswer) PageSetupAnswer(printer);
    return bool(PageSetupAnswer);
  }
  // A real preview widget asks for the pages, as the preview window would.
  void PrintPreviewDlg(QPrinter& printer, bool maximized,
                       const std::function<void(QPrinter&)>& paint) override {
    PreviewPrinters.push_back(&printer);
    PreviewsMaximized.push_back(maximized);
    QPrintPreviewWidget preview(&printer);
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested,
                     [&paint](QPrinter* target) { paint(*target); });
    preview.updatePreview();
    PreviewPages.push_back(preview.pageCount());
  }
  bool PrintDlg(QPrinter& printer) override {
    PrintPrinters.push_back(&printer);
    if (PrintAnswer) PrintAnswer(printer);
    return bool(PrintAnswer);
  }

 private:
  bool Answer(const QString& filter, QString& fileName) {
    Filters.push_back(filter);
    if (FileAnswers.empty()) return false;
    const auto answer = FileAnswers.front();
    FileAnswers.pop_front();
    if (!answer) return false;
    fileName = *answer;
    return true;
  }
};

// A program folder of its own: data/ copied from the source tree, the settings files absent.
class TScratchApp {
 public:
  TScratchApp() {
    namespace fs = std::filesystem;
    fs::copy(fs::path(QUILLMARK_SOURCE_DIR) / "data", Path("data"), fs::copy_options::recursive);
    ::setenv("QUILLMARK_APP_FOLDER", folder_.Path().c_str(), 1);
  }
  ~TScratchApp() { ::unsetenv("QUILLMARK_APP_FOLDER"); }

  std::string Path(const std::string& relative) const { return folder_.File(relative); }
  QString QPath(const std::string& relative) const {
    return QString::fromStdString(Path(relative));
  }
  bool Exists(const std::string& relative) const { return std::filesystem::exists(Path(relative)); }
  void Write(const std::string& relative, const std::string& bytes) const {
    WriteFileBytes(Path(relative), bytes);
  }
  std::string Read(const std::string& relative) const { return ReadFileBytes(Path(relative)); }
  TIniFile Ini(const std::string& relative) const { return TIniFile(Path(relative)); }

  TScriptedDialogs Dialogs;

  std::unique_ptr<TMainForm> NewWindow(const QStringList& arguments = {}) {
    return std::make_unique<TMainForm>(&Dialogs, arguments);
  }

 private:
  TScratchFolder folder_;
};

// Runs a command as a user would: through its action.
inline void Run(TMainForm& window, const char* command) {
  QAction* action = window.Command(QString::fromLatin1(command));
  QVERIFY2(action, command);
  action->trigger();
}

// Shows the window and gives it the keyboard, so focus rules apply as on a desktop.
inline void ShowActive(TMainForm& window) {
  window.show();
  window.activateWindow();
  QApplication::setActiveWindow(&window);
  QVERIFY(QTest::qWaitForWindowActive(&window));
}

inline const char* const kJavaSource =
    "/* A comment\n   over two lines */\npublic class Foo {\n  int x = 1;\n}\n";

// Runs `work` on the next modal dialog once it is up, then closes it with OK or Cancel. A dialog
// that refuses OK is cancelled, so a failing test cannot hang in the dialog's event loop.
inline void AnswerNextDialog(std::function<void(QDialog&)> work, bool ok) {
  QTimer::singleShot(0, [work = std::move(work), ok] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    work(*dialog);
    if (ok) dialog->accept();
    if (dialog->isVisible()) dialog->reject();
  });
}
