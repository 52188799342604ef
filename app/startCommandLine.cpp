// The program driven from outside its window: the command line's action, the global hot keys,
// coming forward when another start asks for it, and hiding in the notification area.
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <filesystem>
#include <system_error>

#include "AppSettings.h"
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
    // Print Preview prints the focused editor: the one holding the file.
    DCMemo->setFocus();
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

void TMainForm::RegisterHotKeys() {
  HotKeyManager = std::make_unique<THotKeyManager>();
  HotKeyManager->OnHotKeyPressed = [this](std::uint16_t id) { HotKeyManagerHotKeyPressed(id); };
  // Wayland gives no program keys pressed for other windows; the program goes on without them.
  if (!THotKeyManager::Available() && QGuiApplication::platformName().startsWith("wayland"))
    HintPanel->setText(
        QStringLiteral("Global hot keys are not available under Wayland without X11."));
  ActivationHotKeyId = HotKeyManager->AddHotKey(QString::fromStdString(ReadActivationHotKey()));
  IndentHotKeyId = HotKeyManager->AddHotKey(QString::fromStdString(ReadIndentHotKey()));
  ConvertHotKeyId = HotKeyManager->AddHotKey(QString::fromStdString(ReadConvertHotKey()));
}

void TMainForm::HotKeyManagerHotKeyPressed(std::uint16_t id) {
  const bool indent = id != 0 && id == IndentHotKeyId;
  const bool convert = id != 0 && id == ConvertHotKeyId;
  if (indent || convert) {
    RunGuarded([&] {
      // Close File asks about unsaved changes. Cancel (or a save that did not happen) keeps
      // them: the clipboard's text does not replace text the user chose to keep.
      CloseThisFileClick();
      if (DCMemo->Modified()) return;
      DCMemo->clear();
      DCMemo->paste();
      // The clipboard's text is on the Single File page; from the Multiple Files page, Convert
      // and Indent would work on the file list instead.
      cxPageControl->setCurrentIndex(kSingleFilePage);
      Command(QString::fromLatin1(indent ? "IndentCode" : "ExportSingleFile"))->trigger();
    });
  }
  BringToFront();
}
