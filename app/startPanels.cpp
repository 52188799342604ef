// The arrangement of the Single File page: output panel beside or below the input, or hidden.
#include <QAction>
#include <QSplitter>

#include "DCMemoEdit.h"
#include "JzNavPanel.h"
#include "start.h"

void TMainForm::ApplyPanelLayout(bool outputRight) {
  JzNavPanel->setUpdatesEnabled(false);
  const Qt::Orientation orientation = outputRight ? Qt::Horizontal : Qt::Vertical;
  if (cxSplitter->orientation() != orientation) {
    cxSplitter->setOrientation(orientation);
    const QList<int> sizes = cxSplitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    if (total > 0) cxSplitter->setSizes({total / 2, total - total / 2});
  }
  Command(QStringLiteral("SplitVertical"))->setChecked(outputRight);
  Command(QStringLiteral("SplitHorizontal"))->setChecked(!outputRight);
  JzNavPanel->setUpdatesEnabled(true);
  DCMemo->viewport()->update();
}

void TMainForm::ApplyMaximizeState() {
  JzNavPanel->setUpdatesEnabled(false);
  // The splitter's handle goes with the output panel.
  JzOutput->setVisible(!Command(QStringLiteral("MaximizeInputPanel2"))->isChecked());
  JzNavPanel->setUpdatesEnabled(true);
  DCMemo->viewport()->update();
}

void TMainForm::SplitVerticalClick() {
  if (ActivePageIndex() != kSingleFilePage) {
    // The toggle flipped when pressed; on this page nothing changes, the toggle included.
    Command(QStringLiteral("SplitVertical"))->setChecked(OutputPanelAlign() == "alRight");
    return;
  }
  ApplyPanelLayout(true);
}

void TMainForm::SplitHorizontalClick() { ApplyPanelLayout(false); }

void TMainForm::MaximizeInputPanel2Click() { ApplyMaximizeState(); }

void TMainForm::MaximizeInputPanelClick() {
  QAction* toggle = Command(QStringLiteral("MaximizeInputPanel2"));
  toggle->setChecked(!toggle->isChecked());
  ApplyMaximizeState();
}
