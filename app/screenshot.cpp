// quillmark-screenshot FILE PNG: starts the main window, opens FILE the way Open File does,
// converts it to HTML and saves a picture of the window to PNG. Settings are neither read
// from nor written to the data folder: it runs against a scratch copy.
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "AppFolder.h"
#include "CaptureDOS.h"
#include "start.h"

namespace {
// Answers Open File with the file to show; everything else as a user who says no.
class TScriptedOpen : public TAppDialogs {
 public:
  explicit TScriptedOpen(QString file) : file_(std::move(file)) {}
  TMsgResult MessageBox(const TMessageRequest& request) override {
    std::fprintf(stderr, "%s: %s\n", qPrintable(request.Caption), qPrintable(request.Text));
    return request.Buttons == TMsgButtons::Ok ? TMsgResult::Ok : TMsgResult::No;
  }
  bool OpenDlg(const QString&, const QString&, QString& fileName, bool) override {
    fileName = file_;
    return true;
  }
  bool SaveDlg(const QString&, const QString&, QString&) override { return false; }
  void ShellOpen(const QString&) override {}
  bool PageSetupDlg(QPrinter&) override { return false; }
  void PrintPreviewDlg(QPrinter&, bool, const std::function<void(QPrinter&)>&) override {}
  bool PrintDlg(QPrinter&) override { return false; }

 private:
  QString file_;
};
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: quillmark-screenshot FILE.java OUTPUT.png\n");
    return 2;
  }
  const QString file = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
  const QString png = QString::fromLocal8Bit(argv[2]);

  QTemporaryDir scratch;
  std::error_code ec;
  std::filesystem::copy(DataFolder(), scratch.path().toStdString() + "/data",
                        std::filesystem::copy_options::recursive, ec);
  if (ec) {
    std::fprintf(stderr, "cannot copy the data folder: %s\n", ec.message().c_str());
    return 1;
  }
  setenv("QUILLMARK_APP_FOLDER", scratch.path().toLocal8Bit().constData(), 1);
  SetProcessMessagesHandler([] { QCoreApplication::processEvents(); });

  TScriptedOpen dialogs(file);
  TMainForm window(&dialogs);
  window.resize(1100, 720);
  window.show();
  window.Command(QStringLiteral("OpenFile"))->trigger();
  window.Command(QStringLiteral("ConvertToHTML"))->trigger();
  int result = 1;
  QTimer::singleShot(500, [&] {
    result = window.grab().save(png) ? 0 : 1;
    if (result != 0) std::fprintf(stderr, "cannot write %s\n", qPrintable(png));
    QApplication::quit();
  });
  QApplication::exec();
  return result;
}
