/*
 * Qt implementation of the dialog interface. Each method builds a local Qt dialog parented to
 * parent_, runs it modally with exec() and turns its outcome into the interface's plain result.
 * Filters arrive in the Windows "description|patterns" form and go through QtNameFilters before
 * reaching a file dialog, with kJavaFilesFilter used when the filter is empty. The printing
 * methods act on the caller's QPrinter, so the settings an accepted dialog makes stay with that
 * printer for later calls.
 */
#include "AppDialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QUrl>

const char* const kJavaFilesFilter =
    "Java Files (*.java;*.j;*.*.struts)|*.java;*.j;*.*.struts|All Files (*.*)|*.*";

// Takes the pipe-separated parts two at a time, description then patterns, and drops a trailing
// lone part. For example, "Java Files (*.java;*.j)|*.java;*.j|All Files (*.*)|*.*" gives "Java
// Files (*.java *.j)" and "All Files (*)". The bracketed list in a description is cut off and
// rebuilt from the pattern part, so the two always agree in the result. A description whose "(" is
// its first character keeps it.
QStringList QtNameFilters(const QString& windowsFilter) {
  const QStringList parts = windowsFilter.split(u'|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i];
    if (const qsizetype paren = description.indexOf(u'('); paren > 0)
      description = description.left(paren).trimmed();
    QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
    for (auto& p : patterns) p = p.trimmed();
    // Qt reads "*.*" as "names with a dot"; the Windows dialog means every file.
    patterns.replaceInStrings(QStringLiteral("*.*"), QStringLiteral("*"));
    // A pattern made only of blanks trims to empty; it becomes "*" rather than an empty entry.
    for (auto& p : patterns)
      if (p.isEmpty()) p = QStringLiteral("*");
    filters << description + QStringLiteral(" (") + patterns.join(u' ') + u')';
  }
  return filters;
}

TMsgResult TQtAppDialogs::MessageBox(const TMessageRequest& request) {
  QMessageBox box(parent_);
  box.setWindowTitle(request.Caption);
  QString text = request.Text;
  // QMessageBox breaks lines on LF, so the request's CR LF pairs are reduced to LF.
  box.setText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  switch (request.Icon) {
    case TMsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case TMsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case TMsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case TMsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
  }
  switch (request.Buttons) {
    case TMsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case TMsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case TMsgButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
  }
  switch (request.DefaultButton) {
    // Ok leaves the choice of default button to Qt.
    case TMsgResult::Ok: break;
    case TMsgResult::Yes: box.setDefaultButton(QMessageBox::Yes); break;
    case TMsgResult::No: box.setDefaultButton(QMessageBox::No); break;
    case TMsgResult::Cancel: box.setDefaultButton(QMessageBox::Cancel); break;
  }
  switch (box.exec()) {
    case QMessageBox::Yes: return TMsgResult::Yes;
    case QMessageBox::No: return TMsgResult::No;
    case QMessageBox::Ok: return TMsgResult::Ok;
    // Any other result, such as Cancel, reads as Ok for an Ok-only box and as Cancel for the
    // others.
    default: return request.Buttons == TMsgButtons::Ok ? TMsgResult::Ok : TMsgResult::Cancel;
  }
}

bool TQtAppDialogs::OpenDlg(const QString& initialFolder, const QString& filter, QString& fileName,
                            bool multiSelect) {
  QFileDialog dialog(parent_);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  dialog.setNameFilters(QtNameFilters(filter.isEmpty() ? QString(kJavaFilesFilter) : filter));
  if (!initialFolder.isEmpty()) dialog.setDirectory(initialFolder);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  // With multiSelect the chosen paths are joined with LF, one a line; a single choice gives just
  // that path.
  fileName = dialog.selectedFiles().join(u'\n');
  return true;
}

bool TQtAppDialogs::SaveDlg(const QString& initialFolder, const QString& filter,
                            QString& fileName) {
  QFileDialog dialog(parent_);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(QtNameFilters(filter.isEmpty() ? QString(kJavaFilesFilter) : filter));
  if (!initialFolder.isEmpty()) dialog.setDirectory(initialFolder);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  // The save dialog yields one name, and only the first entry is taken.
  fileName = dialog.selectedFiles().front();
  return true;
}

void TQtAppDialogs::ShellOpen(const QString& target) {
  // Text with a colon that is not an existing path, such as "mailto:...", is parsed as a URL. A
  // path without a colon, or an existing path that contains one, opens as a local file.
  const QUrl url = target.contains(u':') && !QFileInfo::exists(target)
                       ? QUrl(target)
                       : QUrl::fromLocalFile(target);
  QDesktopServices::openUrl(url);
}

bool TQtAppDialogs::PageSetupDlg(QPrinter& printer) {
  QPageSetupDialog dialog(&printer, parent_);
  return dialog.exec() == QDialog::Accepted;
}

void TQtAppDialogs::PrintPreviewDlg(QPrinter& printer, bool maximized,
                                    const std::function<void(QPrinter&)>& paint) {
  QPrintPreviewDialog dialog(&printer, parent_);
  // The lambda holds paint by reference. That stays valid because the exec() below is modal and
  // returns before this method does, while paintRequested may fire several times during the
  // preview.
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                   [&paint](QPrinter* target) { paint(*target); });
  // Adds the maximized flag to the current window state rather than replacing it.
  if (maximized) dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
  dialog.exec();
}

bool TQtAppDialogs::PrintDlg(QPrinter& printer) {
  QPrintDialog dialog(&printer, parent_);
  return dialog.exec() == QDialog::Accepted;
}
