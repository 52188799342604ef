// TWait2Dlg: the small modal dialog a file-list indentation runs behind. It starts the formatter
// from a one-shot timer once it is up, follows the runner's polls on its progress bar and closes
// itself when the runner returns. "&Cancel" cannot stop the formatter (nothing can stop a run
// half-way without leaving files half-written), so the dialog stays until the run is over.
#pragma once

#include <QDialog>
#include <string>

#include "Formatter.h"

class QProgressBar;
class QPushButton;
class QTimer;

class TWait2Dlg : public QDialog {
  Q_OBJECT

 public:
  explicit TWait2Dlg(QWidget* owner);

  std::string CommandLine;
  int PollLimit = -1;  // the runner's poll limit; -1: the runner's own

  // Sets the progress bar to 0 and runs CommandLine, the bar following the polls.
  void RunCommand();
  // What the run came to; valid once the dialog has closed.
  const TFormatterOutcome& Outcome() const { return outcome_; }

  QProgressBar* ProgressBar() const { return progressBar_; }
  QPushButton* CancelButton() const { return cancelButton_; }

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void TimerTimer();

  QProgressBar* progressBar_;
  QPushButton* cancelButton_;
  QTimer* timer_;
  TFormatterOutcome outcome_;
  bool running_ = false;
};
