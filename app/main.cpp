// quillmark: the desktop program.
#include <QApplication>

#include "CaptureDOS.h"
#include "start.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Waiting for the tidier keeps the window answering.
  SetProcessMessagesHandler([] { QCoreApplication::processEvents(); });
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  TMainForm window(nullptr, arguments);
  window.show();
  return QApplication::exec();
}
