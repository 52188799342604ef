// quillmark: the desktop program.
#include <QApplication>

#include "CaptureDOS.h"
#include "InstanceControl.h"
#include "start.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // A program already running for this user and display comes forward instead.
  TInstanceControl instance;
  if (!instance.Acquire()) return 0;
  // Waiting for the tidier keeps the window answering.
  SetProcessMessagesHandler([] { QCoreApplication::processEvents(); });
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  TMainForm window(nullptr, arguments);
  instance.OnActivate = [&window] { window.BringToFront(); };
  window.show();
  return QApplication::exec();
}
