// TMyListBox: a list box that reports a change of its current item once per change, whether it
// came from a click or from the keyboard.
#pragma once

#include <QListWidget>

class TMyListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit TMyListBox(QWidget* parent = nullptr);

 signals:
  void Change();

 private:
  int lastIndex_ = -1;  // the item index last reported
};
