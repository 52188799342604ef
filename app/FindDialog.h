// The editors' find and replace dialogs. They edit the editor's search options; the editor runs
// the search (TDCMemoEdit::FindNext).
#pragma once

#include <QDialog>

#include "DCMemoEdit.h"

class QLineEdit;
class QCheckBox;

class TFindDialog : public QDialog {
  Q_OBJECT

 public:
  // exec() results besides Rejected: Accepted (find), and for the replace dialog these two.
  static constexpr int kReplaceOne = 2;
  static constexpr int kReplaceAll = 3;

  TFindDialog(QWidget* parent, TSearchOptions& options, bool replace);

 private:
  void Finish(int result);

  TSearchOptions& options_;
  QLineEdit* text_;
  QLineEdit* replacement_ = nullptr;
  QCheckBox* caseSensitive_;
  QCheckBox* wholeWords_;
  QCheckBox* backward_;
};
