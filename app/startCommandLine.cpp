// What the program does when started with an action and a file, how it comes forward when
// another start (or a hot key) asks for it, and how it hides in the notification area.
#include <QEvent>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <filesystem>
#include <system_error>

#include "DCMemoEdit.h"
#include "start.h"

void TMainForm::TimerTimer() {
  Timer->stop();
  auto argument = [this](int i) { return arguments_.value(i).trimmed(); };
  const QString first = argument(0), action = argument(1), file = argument(2);
  if (first.isEmpty() || first.compare(QStringLiteral("IDE"), Qt::CaseInsensitive) == 0) return;
  const std::string path = file.toStdString();
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return;
  RunGuarded([&] {
    LoadInput(path);
    if (DCMemo->Empty()) return;
    // The action is for the file just loaded, which lives on the Single File page; a restored
    // Multiple Files page would turn Convert and Indent to the file list instead.
    cxPageControl->setCurrentIndex(kSingleFilePage);
    const char* command =
        action.compare(QStringLiteral("Print"), Qt::CaseInsensitive) == 0    ? "PrintPreview"
        : action.compare(QStringLiteral("Indent"), Qt::CaseInsensitive) == 0 ? "IndentCode"
                                                                             : "ExportSingleFile";
    Command(QString::fromLatin1(command))->trigger();
  });
}

void TMainForm::BringToFront() {
  if (windowState() & Qt::WindowMinimized) setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

void TMainForm::MinimizeToSystemTrayClick() {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    setWindowState(windowState() | Qt::WindowMinimized);
    return;
  }
  CoolTrayIcon->show();
  hide();
}

void TMainForm::CoolTrayIconClick() {
  CoolTrayIcon->hide();
  BringToFront();
}

void TMainForm::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // A minimized window goes to the tray, where there is one. Hiding is left until the state
  // change is over.
  if (event->type() == QEvent::WindowStateChange && isMinimized() &&
      QSystemTrayIcon::isSystemTrayAvailable())
    QTimer::singleShot(0, this, [this] {
      if (!isMinimized()) return;
      CoolTrayIcon->show();
      hide();
    });
}
