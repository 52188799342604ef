/*
 * Shows a modal progress dialog while one formatter command runs on the user-interface thread. A
 * one-shot timer, started when the dialog is shown, runs RunCommand. Its polls drive the progress
 * bar, and the dialog accepts when the runner returns, with the result kept in Outcome.
 */
#include "Wait2.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "CaptureDOS.h"
#include "Hourglass.h"

TWait2Dlg::TWait2Dlg(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("Wait2Dlg"));
  setWindowTitle(QStringLiteral("Executing Task...Please wait"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
  setModal(true);

  progressBar_ = new QProgressBar;
  progressBar_->setObjectName(QStringLiteral("ProgressBar"));
  // The bar's maximum stays kRunnerPollLimit even when PollLimit differs; larger polls are clamped
  // to it in RunCommand.
  progressBar_->setRange(0, kRunnerPollLimit);
  progressBar_->setTextVisible(false);
  progressBar_->setStyleSheet(
      QStringLiteral("QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                     "stop:0 white, stop:1 #ff8c00); }"));
  cancelButton_ = new QPushButton(QStringLiteral("&Cancel"));
  cancelButton_->setObjectName(QStringLiteral("CancelBtn"));
  cancelButton_->setDefault(true);
  connect(cancelButton_, &QPushButton::clicked, this, &TWait2Dlg::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(progressBar_);
  layout->addWidget(cancelButton_, 0, Qt::AlignHCenter);
  setFixedSize(360, 96);

  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  timer_->setInterval(1);
  connect(timer_, &QTimer::timeout, this, &TWait2Dlg::TimerTimer);
}

void TWait2Dlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Starts the run only when none is running or pending and no result has been set.
  if (!running_ && !timer_->isActive() && result() == 0) timer_->start();
}

void TWait2Dlg::RunCommand() {
  progressBar_->setValue(0);
  outcome_ = RunFormatter(
      CommandLine,
      [this](int poll) { progressBar_->setValue(std::min(poll, progressBar_->maximum())); },
      PollLimit);
}

void TWait2Dlg::TimerTimer() {
  timer_->stop();
  running_ = true;
  {
    const THourglass hourglass;
    RunCommand();
  }
  running_ = false;
  // The dialog always accepts; success or failure is read from Outcome.
  accept();
}

void TWait2Dlg::reject() {
  // The formatter goes on whatever is pressed; the dialog closes when it is done.
  if (running_ || timer_->isActive()) return;
  QDialog::reject();
}
