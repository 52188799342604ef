#include "InstanceControl.h"

#include <unistd.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QLocalSocket>

namespace {

constexpr int kConnectWaitMs = 500;
const QByteArray kActivateMessage = QByteArrayLiteral("activate\n");

// Which display the window goes to: the Wayland or X11 display, else the platform plug-in's
// name (offscreen runs never meet a desktop's instance).
QString DisplayName() {
  for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY"}) {
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty()) return QString::fromLatin1(variable) + u'=' + value;
  }
  return QGuiApplication::platformName();
}

}  // namespace

TInstanceControl::TInstanceControl(QObject* parent) : QObject(parent) {
  // Only this user may ask the running window to come forward.
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, &TInstanceControl::AcceptConnections);
}

QString TInstanceControl::InstanceName() {
  QString display = DisplayName();
  // A socket name is a file name: no slashes, and short enough for a socket address.
  for (QChar& c : display)
    if (!c.isLetterOrNumber() && c != u'.' && c != u'-') c = u'_';
  return QStringLiteral("quillmark-%1-%2").arg(::getuid()).arg(display.left(40));
}

bool TInstanceControl::Acquire() {
  const QString name = InstanceName();
  {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (socket.waitForConnected(kConnectWaitMs)) {
      socket.write(kActivateMessage);
      socket.waitForBytesWritten(kConnectWaitMs);
      socket.disconnectFromServer();
      return false;
    }
  }
  if (server_.listen(name)) return true;
  // A socket file left by an instance that ended without closing it: nobody answered on it, so
  // it is taken over. Where no socket can be made at all the program still runs, only without
  // the guard against a second start.
  QLocalServer::removeServer(name);
  if (!server_.listen(name)) qWarning("Quillmark: %s", qPrintable(server_.errorString()));
  return true;
}

void TInstanceControl::AcceptConnections() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      const QByteArray message = socket->readAll();
      if (message.contains(kActivateMessage) && OnActivate) OnActivate();
    });
  }
}
