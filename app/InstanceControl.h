// One running program per user and display. The first start listens on a local socket; a later
// start connects to it, asks the running window to come forward, and ends without showing its
// own window (its command line has no effect).
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <functional>

class TInstanceControl : public QObject {
  Q_OBJECT

 public:
  explicit TInstanceControl(QObject* parent = nullptr);

  // The socket's name: the user's id and the display the program shows on.
  static QString InstanceName();

  // False when another instance answered (it has been asked to come forward, and this process
  // should end); true otherwise, also when no socket could be made.
  bool Acquire();

  // Runs in the running instance when a later start asks it to come forward.
  std::function<void()> OnActivate;

 private:
  void AcceptConnections();

  QLocalServer server_;
};
