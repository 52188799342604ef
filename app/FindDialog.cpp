/*
 * Builds the find or replace dialog over the caller's TSearchOptions, held by reference. The
 * fields start from the stored values and are copied back only by Finish, which then closes the
 * dialog with the pressed button's result. Cancel rejects without touching the options, so a
 * cancelled dialog leaves the editor's search as it was.
 */
#include "FindDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFindDialog::TFindDialog(QWidget* parent, TSearchOptions& options, bool replace)
    : QDialog(parent), options_(options) {
  setWindowTitle(replace ? tr("Replace") : tr("Find"));
  auto* form = new QFormLayout;
  text_ = new QLineEdit(options.Text);
  form->addRow(tr("&Text to find:"), text_);
  // Only the replace dialog has a replacement field. Finish checks it for null, so a find dialog
  // keeps the stored replacement.
  if (replace) {
    replacement_ = new QLineEdit(options.Replacement);
    form->addRow(tr("&Replace with:"), replacement_);
  }
  caseSensitive_ = new QCheckBox(tr("&Case sensitive"));
  caseSensitive_->setChecked(options.CaseSensitive);
  wholeWords_ = new QCheckBox(tr("&Whole words only"));
  wholeWords_->setChecked(options.WholeWords);
  backward_ = new QCheckBox(tr("Search &backward"));
  backward_->setChecked(options.Backward);

  auto* buttons = new QDialogButtonBox;
  if (replace) {
    // Each replace button ends with its own result code, which lets the editor tell Replace from
    // Replace All.
    connect(buttons->addButton(tr("&Replace"), QDialogButtonBox::AcceptRole), &QPushButton::clicked,
            this, [this] { Finish(kReplaceOne); });
    connect(buttons->addButton(tr("Replace &All"), QDialogButtonBox::AcceptRole),
            &QPushButton::clicked, this, [this] { Finish(kReplaceAll); });
  } else {
    // Being the default button, Find is pressed by Return in the text field.
    QPushButton* find = buttons->addButton(tr("&Find"), QDialogButtonBox::AcceptRole);
    find->setDefault(true);
    connect(find, &QPushButton::clicked, this, [this] { Finish(Accepted); });
  }
  connect(buttons->addButton(QDialogButtonBox::Cancel), &QPushButton::clicked, this,
          &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(caseSensitive_);
  layout->addWidget(wholeWords_);
  layout->addWidget(backward_);
  layout->addWidget(buttons);
}

void TFindDialog::Finish(int result) {
  options_.Text = text_->text();
  if (replacement_) options_.Replacement = replacement_->text();
  options_.CaseSensitive = caseSensitive_->isChecked();
  options_.WholeWords = wholeWords_->isChecked();
  options_.Backward = backward_->isChecked();
  // done() makes exec() return this code to the editor.
  done(result);
}
