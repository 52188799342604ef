// The Single File page: opening, saving, closing and pasting the input, the editing commands,
// and the conversions to HTML (through the tidier) and RTF with their output and previews.
#include <QAction>
#include <QFileInfo>
#include <QListView>
#include <QListWidget>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeView>
#include <QUrl>
#include <filesystem>
#include <system_error>

#include "Commands.h"
#include "DCMemoEdit.h"
#include "ExportFormats.h"
#include "FileUtils.h"
#include "Hourglass.h"
#include "InternalError.h"
#include "TextUtils.h"
#include "Tidier.h"
#include "public_unit.h"
#include "start.h"

namespace {

// Pairs of description and patterns separated by bars; used when saving the input and when saving
// Java output.
const char* const kJavaDocumentsFilter =
    "Java Documents (*.java;*.j;*.*.struts)|*.java;*.j;*.*.struts|All Files (*.*)|*.*";

// The HTML and RTF entries of the format registry, which are always there.
const TExportFormat& Registered(const char* name) {
  // A missing entry goes to InternalError instead of being returned as a null reference.
  const TExportFormat* format = FindExportFormat(name);
  if (!format) InternalError(std::string(name) + " is not a registered format");
  return *format;
}

QString SaveFilter(const TExportFormat& format) {
  return QString::fromStdString(format.SaveFilter());
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// The name as chosen, or with `extension` appended when its file name has no dot.
QString WithExtension(const QString& name, const char* extension) {
  // Only the part after the last slash is checked for a dot: "/a.b/code" gets ".java" and becomes
  // "/a.b/code.java", while "/tmp/x.txt" is returned unchanged.
  const qsizetype slash = name.lastIndexOf(u'/');
  return name.indexOf(u'.', slash + 1) < 0 ? name + QString::fromLatin1(extension) : name;
}

// "/src/A.java" gives "A.java"; a path without a slash is returned whole, and an empty path gives
// an empty name.
std::string BaseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Empties an editor as one step the user can undo.
void ClearUndoable(TDCMemoEdit* editor) {
  // One cursor edit is one undo step; QPlainTextEdit::clear would also drop the undo history.
  QTextCursor cursor(editor->document());
  cursor.select(QTextCursor::Document);
  cursor.removeSelectedText();
}

}  // namespace

// Only the two editors count; with any other widget focused the result is null and the editing
// commands do nothing.
TDCMemoEdit* TMainForm::FocusedEditor() const {
  QWidget* focus = focusWidget();
  if (focus == DCMemo) return DCMemo;
  if (focus == DCMemo1) return DCMemo1;
  return nullptr;
}

void TMainForm::ShowError(const QString& text) {
  TMessageRequest request;
  request.Text = text;
  request.Caption = QString::fromLatin1(kAppTitle);
  request.Icon = TMsgIcon::Error;
  dialogs_->MessageBox(request);
}

void TMainForm::ShowReadOnlyMessage() {
  TMessageRequest request;
  request.Caption = QStringLiteral("Output is read-only!");
  request.Text = QStringLiteral(
      "The Output Panel's editor is read-only.\r\n\r\n"
      "The Quillmark is not an IDE/Editor.\r\n\r\n"
      "After indenting your code (or converting it to html), you should save it and then open it "
      "in your favorite IDE/editor.");
  request.Icon = TMsgIcon::Information;
  dialogs_->MessageBox(request);
}

// ---- files ----

void TMainForm::OpenFileClick() {
  if (ActivePageIndex() != kSingleFilePage) return;
  QString name;
  if (!dialogs_->OpenDlg(QString(), QString::fromLatin1(kJavaFilesFilter), name, false)) return;
  const std::string path = name.toStdString();
  if (!FileExists(path)) return;
  LoadInput(path);
}

void TMainForm::LoadInput(const std::string& path) {
  const std::string bytes = ReadFileBytes(path);
  // A single CRLF anywhere marks the file, so mixed endings are saved back with CRLF on every
  // line: "a\r\nb\n" shows as "a\nb\n" and is written as "a\r\nb\r\n".
  inputUsesCrLf_ = bytes.find("\r\n") != std::string::npos;
  QString text = QString::fromStdString(SourceBytesToUtf8(bytes));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  DCMemo->setPlainText(text);
  DCMemo->SetModified(false);
  CurrentFileName = path;
  SetCaption(path);
}

void TMainForm::WriteInput(const std::string& fileName) {
  std::string text = DCMemo->Text();
  if (inputUsesCrLf_) {
    std::string withCr;
    // The extra sixteenth is only a capacity guess; the string still grows if there are more
    // lines.
    withCr.reserve(text.size() + text.size() / 16);
    for (char c : text) {
      if (c == '\n') withCr += '\r';
      withCr += c;
    }
    text.swap(withCr);
  }
  WriteFileBytes(fileName, text);
}

bool TMainForm::SaveInput() {
  // Saves without asking only while the file it came from still exists. CurrentFileName is not
  // changed below, so after a save under a new name the next save asks for a name again.
  if (!CurrentFileName.empty() && FileExists(CurrentFileName)) {
    WriteInput(CurrentFileName);
    DCMemo->SetModified(false);
    return true;
  }
  QString name;
  if (!dialogs_->SaveDlg(QString(), QString::fromLatin1(kJavaDocumentsFilter), name)) return false;
  WriteInput(WithExtension(name, ".java").toStdString());
  DCMemo->SetModified(false);
  return true;
}

void TMainForm::SaveFileClick() { SaveInput(); }

// Returns true when the calling command may go on: on No, or on Yes with a successful save;
// Cancel, a closed box or a failed save give false.
bool TMainForm::AskToSave() {
  TMessageRequest request;
  request.Text = QStringLiteral("This file has been modified, would you like to save it before?");
  request.Caption = QStringLiteral("Save this file?");
  request.Icon = TMsgIcon::Question;
  request.Buttons = TMsgButtons::YesNoCancel;
  request.DefaultButton = TMsgResult::Yes;
  switch (dialogs_->MessageBox(request)) {
    case TMsgResult::No: return true;
    case TMsgResult::Yes:
      // Yes means the text must not be lost: when it was not saved after all (the name dialog
      // cancelled, or the write failed) the calling command ends as on Cancel.
      try {
        return SaveInput();
      } catch (const std::exception& e) {
        ShowError(QString::fromStdString(e.what()));
        return false;
      }
    default: return false;
  }
}

void TMainForm::CloseThisFileClick() {
  if (DCMemo->Modified() && !AskToSave()) return;
  ClearUndoable(DCMemo);
  DCMemo->SetModified(false);
  // The output is emptied with clear(), so unlike the input it cannot be brought back with Undo.
  DCMemo1->clear();
  CurrentFileName.clear();
  inputUsesCrLf_ = false;
  SetCaption({});
}

void TMainForm::PasteFromClipBoardClick() {
  if (!DCMemo->Empty()) {
    TMessageRequest request;
    request.Text = QStringLiteral("Would you like to clear the editor content before?");
    request.Caption = QStringLiteral("Clear Content?");
    request.Icon = TMsgIcon::Question;
    request.Buttons = TMsgButtons::YesNo;
    request.DefaultButton = TMsgResult::No;
    if (dialogs_->MessageBox(request) == TMsgResult::Yes) {
      if (DCMemo->Modified() && !AskToSave()) return;
      CloseThisFileClick();  // asks again when the text is still modified; the paste goes on
      // Runs even when CloseThisFileClick stopped at its own question, so on Yes the input is
      // always empty before the paste.
      ClearUndoable(DCMemo);
    }
  }
  DCMemo->paste();
}

// ---- editing ----

void TMainForm::UndoClick() {
  if (TDCMemoEdit* editor = FocusedEditor())
    editor == DCMemo1 ? ShowReadOnlyMessage() : editor->undo();
}

void TMainForm::RedoClick() {
  if (TDCMemoEdit* editor = FocusedEditor())
    editor == DCMemo1 ? ShowReadOnlyMessage() : editor->redo();
}

void TMainForm::CutClick() {
  if (TDCMemoEdit* editor = FocusedEditor())
    editor == DCMemo1 ? ShowReadOnlyMessage() : editor->cut();
}

// Copy is the one clipboard command allowed in the read-only output editor.
void TMainForm::CopyBtnClick() {
  if (TDCMemoEdit* editor = FocusedEditor()) editor->copy();
}

void TMainForm::PasteClick() {
  if (TDCMemoEdit* editor = FocusedEditor())
    editor == DCMemo1 ? ShowReadOnlyMessage() : editor->paste();
}

void TMainForm::SelectAllClick() {
  if (TDCMemoEdit* editor = FocusedEditor()) {
    editor->selectAll();
    return;
  }
  // With no editor focused, Select All goes to the file list or the folder view, whichever has
  // focus.
  QWidget* focus = focusWidget();
  if (focus == ListBox)
    ListBox->selectAll();
  else if (focus == ShellListView)
    ShellListView->selectAll();
}

void TMainForm::DeleteClick() {
  TDCMemoEdit* editor = FocusedEditor();
  if (!editor) return;
  if (editor == DCMemo1) return ShowReadOnlyMessage();
  // Only a selection is removed; with nothing selected the command does nothing.
  if (editor->textCursor().hasSelection()) editor->textCursor().removeSelectedText();
}

void TMainForm::FindClick() {
  if (TDCMemoEdit* editor = FocusedEditor()) editor->ShowFindDialog();
}

void TMainForm::FindNextClick() {
  TDCMemoEdit* editor = FocusedEditor();
  if (!editor) return;
  // With no search text yet there is nothing to repeat, so the find dialog opens instead.
  if (editor->Search().Text.isEmpty())
    editor->ShowFindDialog();
  else
    editor->FindNext();
}

void TMainForm::ReplaceClick() {
  if (TDCMemoEdit* editor = FocusedEditor())
    editor == DCMemo1 ? ShowReadOnlyMessage() : editor->ShowReplaceDialog();
}

// ---- conversions ----

void TMainForm::ExportSingleFileClick() {
  // The setting is an index into the convert commands; a registered format's own command is
  // triggered, so that command's page checks and dialogs apply.
  const int value = DefaultExportFormatForConvert();
  if (const TExportFormat* format = FindExportFormatByDefault(value)) {
    Command(QString::fromLatin1(format->Command))->trigger();
    return;
  }
  // The value names a format without a writer: say so instead of doing something else.
  QAction* command = Command(QString::fromLatin1(ConvertGroup()[static_cast<std::size_t>(value)]));
  TMessageRequest request;
  request.Caption = QString::fromLatin1(kAppTitle);
  request.Text =
      command->text().remove(u'&') + QStringLiteral(
                                         " is not available in this version. Choose another "
                                         "\"Default Export Format\", or use Convert To HTML.");
  request.Icon = TMsgIcon::Information;
  dialogs_->MessageBox(request);
}

void TMainForm::ConvertToHTMLClick() {
  if (ActivePageIndex() != kSingleFilePage) return ExportFileList(Registered("html"));
  ConvertInputToHTML();
}

void TMainForm::ConvertInputToHTML() {
  // Save Output and the previews convert the input; on the Multiple Files page there is none.
  if (ActivePageIndex() != kSingleFilePage) return;
  THourglass hourglass;
  if (DCMemo->Empty()) return;
  TDCMemo& core = DCMemo->Core();
  // The document name is the file name without its folder, and empty when no file is open.
  core.DocumentName = BaseName(CurrentFileName);
  const std::string html = TidyHtmlFile();
  core.SaveToHtmlFile(html);
  // The tidier's report is awaited for a bounded time and deleted; when it never comes, the
  // exporter's HTML is shown untidied.
  TidyFiles({html}, DefaultTidyReport());
  // The output is read back from the HTML file, tidied or not; SyntaxParser1 marks it as HTML for
  // SaveOutputClick.
  DCMemo1->setPlainText(QString::fromStdString(ReadSourceFile(html)));
  DCMemo1->SetParser(&SyntaxParser1);
}

void TMainForm::ConvertToRTFClick() {
  if (ActivePageIndex() != kSingleFilePage) return ExportFileList(Registered("rtf"));
  THourglass hourglass;
  if (DCMemo->Empty()) return;
  QString name;
  const TExportFormat& rtf = Registered("rtf");
  if (!dialogs_->SaveDlg(QString(), SaveFilter(rtf), name)) return;
  TDCMemo& core = DCMemo->Core();
  core.DocumentName = BaseName(CurrentFileName);
  // The RTF is written straight to the chosen file, with ".rtf" added when the name has no
  // extension.
  core.SaveToRtfFile(WithExtension(name, rtf.Extension).toStdString());
}

void TMainForm::SaveOutputClick() {
  // An empty output is filled by converting first; on the Multiple Files page the conversion does
  // nothing, so nothing is saved.
  if (DCMemo1->Empty()) {
    ConvertInputToHTML();
    if (DCMemo1->Empty()) return;
  }
  // The parser tells what the output holds: SyntaxParser1 after an HTML conversion, otherwise
  // indented Java saved with the Java filter and ".java".
  const bool html = DCMemo1->Parser() == &SyntaxParser1;
  QString name;
  if (!dialogs_->SaveDlg(
          QString(),
          html ? SaveFilter(Registered("html")) : QString::fromLatin1(kJavaDocumentsFilter), name))
    return;
  WriteFileBytes(WithExtension(name, html ? Registered("html").Extension : ".java").toStdString(),
                 DCMemo1->Text());
}

void TMainForm::PreviewClick() {
  // The output only has to be non-empty; the input is converted again, so the opened file reflects
  // the current input.
  if (DCMemo1->Empty()) return;
  ConvertInputToHTML();
  dialogs_->ShellOpen(QString::fromStdString(TidyHtmlFile()));
}

// Each tab change converts again and reloads the browser from the tidied file, so the preview
// follows edits to the input.
void TMainForm::Tab_OutputChange() {
  ConvertInputToHTML();
  EmbeddedWB->setSource(QUrl::fromLocalFile(QString::fromStdString(TidyHtmlFile())));
  EmbeddedWB->reload();
}
