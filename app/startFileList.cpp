// The Multiple Files page: collecting Java sources in the file list (Add, Delete, Edit, drops
// from a file manager and drags from the folder file list view) and the batch run over them.
#include <QAction>
#include <QDropEvent>
#include <QFileSystemModel>
#include <QListView>
#include <QListWidget>
#include <QMimeData>
#include <QSet>
#include <QUrl>
#include <filesystem>
#include <system_error>

#include "OutputNames.h"
#include "TextUtils.h"
#include "Wait.h"
#include "start.h"

namespace {

bool IsFile(const QString& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path.toStdString(), ec);
}

}  // namespace

void TMainForm::AddFilesToList(const QStringList& paths) {
  ListBox->setUpdatesEnabled(false);
  QSet<QString> held;
  for (int i = 0; i < ListBox->count(); ++i) held.insert(ListBox->item(i)->text().toLower());
  for (const QString& entry : paths) {
    const QString path = entry.trimmed();
    if (path.isEmpty() || !MatchesSourcePatterns(path.toStdString())) continue;
    if (held.contains(path.toLower())) continue;
    held.insert(path.toLower());
    ListBox->addItem(path);
  }
  ListBox->setUpdatesEnabled(true);
}

void TMainForm::AddFilesFromList(const QStringList* paths) {
  if (paths) AddFilesToList(*paths);
}

void TMainForm::AddFileClick() {
  QString names;
  if (!dialogs_->OpenDlg(QString(), QString::fromLatin1(kJavaFilesFilter), names, true)) return;
  AddFilesToList(names.split(u'\n'));
}

void TMainForm::DeleteFileBtnClick() {
  const QList<QListWidgetItem*> selected = ListBox->selectedItems();
  if (selected.isEmpty()) return;
  TMessageRequest request;
  request.Text = QStringLiteral("Are you sure to delete the selected items ?");
  request.Caption = QStringLiteral("Are you sure ?");
  request.Icon = TMsgIcon::Question;
  request.Buttons = TMsgButtons::YesNo;
  request.DefaultButton = TMsgResult::No;
  if (dialogs_->MessageBox(request) != TMsgResult::Yes) return;
  // Only the entries go; the files stay where they are.
  qDeleteAll(selected);
}

void TMainForm::EditSelectedItemClick() {
  if (ListBox->selectedItems().isEmpty()) return;
  const QListWidgetItem* current = ListBox->currentItem();
  if (!current) return;
  const QString path = current->text().trimmed();
  if (IsFile(path)) dialogs_->ShellOpen(path);
}

void TMainForm::DropFileTargetDrop(const QStringList& paths) { AddFilesToList(paths); }

bool TMainForm::ListBoxDragOver(const QDropEvent& event) const {
  if (event.source()) return event.source() == ShellListView;
  // From outside the program: files from a file manager.
  if (!event.mimeData() || !event.mimeData()->hasUrls()) return false;
  for (const QUrl& url : event.mimeData()->urls())
    if (url.isLocalFile()) return true;
  return false;
}

void TMainForm::ListBoxDragDrop() {
  const auto* files = qobject_cast<const QFileSystemModel*>(ShellListView->model());
  if (!files) return;
  QStringList paths;
  for (const QModelIndex& index : ShellListView->selectionModel()->selectedIndexes())
    if (index.column() == 0) paths << files->filePath(index);
  // Sorted, each path once.
  paths.sort(Qt::CaseInsensitive);
  paths.removeDuplicates();
  AddFilesToList(paths);
}

bool TMainForm::FileListDragEvent(QEvent* event) {
  auto* drop = static_cast<QDropEvent*>(event);
  if (!ListBoxDragOver(*drop)) {
    drop->ignore();
    return true;
  }
  // Copy, move or link from a file manager: only the names are taken, so the drop is a copy
  // wherever the source allows one (a move could make the source delete its files).
  if (drop->possibleActions() & Qt::CopyAction)
    drop->setDropAction(Qt::CopyAction);
  else if (drop->possibleActions() & Qt::LinkAction)
    drop->setDropAction(Qt::LinkAction);
  drop->accept();
  if (event->type() != QEvent::Drop) return true;
  RunGuarded([&] {
    if (drop->source() == ShellListView) {
      ListBoxDragDrop();
      return;
    }
    QStringList paths;
    for (const QUrl& url : drop->mimeData()->urls())
      if (url.isLocalFile()) paths << url.toLocalFile();
    DropFileTargetDrop(paths);
  });
  return true;
}

void TMainForm::FilterShellListView() {
  auto* files = qobject_cast<QFileSystemModel*>(ShellListView->model());
  if (!files) return;
  QStringList patterns;
  for (const QString& pattern : QString::fromLatin1(kSourcePatterns.data(), kSourcePatterns.size())
                                    .split(u';', Qt::SkipEmptyParts))
    patterns << pattern.trimmed();
  // Without QDir::CaseSensitive in the model's filter the patterns ignore letter case, as the
  // list's own rule does; files that do not match are left out rather than shown greyed.
  files->setNameFilters(patterns);
  files->setNameFilterDisables(false);
}

void TMainForm::ExportFileList(const TExportFormat& format) {
  if (fileListRunning_) return;
  fileListRunning_ = true;
  struct TDone {
    bool& running;
    ~TDone() { running = false; }
  } done{fileListRunning_};
  TWaitDlg dialog(*this);
  dialog.ExportFormat = format.BatchCode;
  dialog.exec();
}
