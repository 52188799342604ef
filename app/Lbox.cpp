/*
 * Emits Change only when the current row differs from the one last reported.
 */
#include "Lbox.h"

TMyListBox::TMyListBox(QWidget* parent) : QListWidget(parent) {
  connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row == lastIndex_) return;
    lastIndex_ = row;
    emit Change();
  });
}
