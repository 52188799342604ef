// The main window's commands: one QAction per row of the command table, their places in the
// menus and toolbars, which are available, and the Help and Tools commands.
#include <QAction>
#include <QApplication>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <functional>

#include "Commands.h"
#include "DCMemoEdit.h"
#include "EditorOptionsDlg.h"
#include "MemoEnvOptions.h"
#include "start.h"

namespace {

using Handler = void (TMainForm::*)();

// Maps a command's component name to the member that handles it; the static map is built on the
// first call and shared after that. "Design" and "PrintPreview" share one handler, and
// "IndentCode" runs IndentConfigurationsClick. BuildCommands connects only the names found here,
// so the convert commands other than HTML and RTF get their work from the format registry instead.
const std::map<QString, Handler>& Handlers() {
  static const std::map<QString, Handler> handlers = {
      {"ExportSingleFile", &TMainForm::ExportSingleFileClick},
      {"ConvertToHTML", &TMainForm::ConvertToHTMLClick},
      {"ConvertToRTF", &TMainForm::ConvertToRTFClick},
      {"ToogleFocus", &TMainForm::ToogleFocusClick},
      {"CloseThisFile", &TMainForm::CloseThisFileClick},
      {"ExitBtn", &TMainForm::ExitBtnClick},
      {"Undo", &TMainForm::UndoClick},
      {"Redo", &TMainForm::RedoClick},
      {"Cut", &TMainForm::CutClick},
      {"CopyBtn", &TMainForm::CopyBtnClick},
      {"Paste", &TMainForm::PasteClick},
      {"SelectAll", &TMainForm::SelectAllClick},
      {"Delete", &TMainForm::DeleteClick},
      {"Find", &TMainForm::FindClick},
      {"FindNext", &TMainForm::FindNextClick},
      {"Replace", &TMainForm::ReplaceClick},
      {"OpenFile", &TMainForm::OpenFileClick},
      {"SaveFile", &TMainForm::SaveFileClick},
      {"PasteFromClipBoard", &TMainForm::PasteFromClipBoardClick},
      {"SaveOutput", &TMainForm::SaveOutputClick},
      {"Preview", &TMainForm::PreviewClick},
      {"MaximizeInputPanel", &TMainForm::MaximizeInputPanelClick},
      {"MaximizeInputPanel2", &TMainForm::MaximizeInputPanel2Click},
      {"SplitVertical", &TMainForm::SplitVerticalClick},
      {"SplitHorizontal", &TMainForm::SplitHorizontalClick},
      {"EditorOptions", &TMainForm::EditorOptionsClick},
      {"HomePage", &TMainForm::HomePageClick},
      {"CheckForUpdates", &TMainForm::CheckForUpdatesClick},
      {"TechnicalSupport", &TMainForm::TechnicalSupportClick},
      {"AboutBtn", &TMainForm::AboutBtnClick},
      {"IndentCode", &TMainForm::IndentConfigurationsClick},
      {"ConfigureSourceCodeFormatter", &TMainForm::ConfigureSourceCodeFormatterClick},
      {"Options", &TMainForm::OptionsClick},
      {"PageSetup", &TMainForm::PageSetupClick},
      {"PrintPreview", &TMainForm::PrintPreviewClick},
      {"Design", &TMainForm::PrintPreviewClick},
      {"Print", &TMainForm::PrintClick},
      {"MinimizeToSystemTray", &TMainForm::MinimizeToSystemTrayClick},
      {"AddFile", &TMainForm::AddFileClick},
      {"DeleteFileBtn", &TMainForm::DeleteFileBtnClick},
      {"EditSelectedItem", &TMainForm::EditSelectedItemClick},
  };
  return handlers;
}

// Commands without a handler, kept disabled: the Indent Configurations entry only names its
// list, whose names are the commands.
const char* const kWithoutHandler[] = {"IndentConfigurations"};

// The file list's commands, which work on the Multiple Files page only.
const char* const kFileListGroup[] = {"AddFile", "DeleteFileBtn", "EditSelectedItem"};

// These commands change an editor's text, so they go off while the read-only output editor has the
// focus. Copy, Select All, Find and Find Next are left out on purpose, so they still work there.
const char* const kEditGroup[] = {"Undo", "Redo", "Cut", "Paste", "Delete", "Replace"};

}  // namespace

// A name that is not in the command table gives null, so a caller has to be sure the name exists
// before it dereferences the result.
QAction* TMainForm::Command(const QString& name) const {
  const auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : it->second;
}

// Only errors derived from std::exception are caught and shown. Any other thrown type passes
// through to the caller.
void TMainForm::RunGuarded(const std::function<void()>& work) {
  try {
    work();
  } catch (const std::exception& e) {
    ShowError(QString::fromStdString(e.what()));
  }
}

// Makes one QAction per row of CommandTable(), in table order. BuildMenusAndToolbars and
// UpdateCommandStates look these actions up by name, so this has to run before them.
void TMainForm::BuildCommands() {
  for (const TCommandDef& def : CommandTable()) {
    const QString name = QString::fromLatin1(def.Name);
    auto* action = new QAction(QString::fromLatin1(def.Caption), this);
    action->setObjectName(name);
    // The table's shortcut strings are parsed in Qt's portable form, such as "Ctrl+S". An empty
    // string gives an empty sequence, which UpdateCommandStates skips.
    action->setShortcut(
        QKeySequence::fromString(QString::fromLatin1(def.Shortcut), QKeySequence::PortableText));
    const QString hint = QString::fromStdString(CommandHint(def));
    action->setStatusTip(hint);
    action->setToolTip(hint);
    action->setCheckable(def.Toggle);
    if (def.Bold) {
      QFont font = action->font();
      font.setBold(true);
      action->setFont(font);
    }
    // If a name appears twice in the table, the later action replaces the earlier one in the map.
    // The earlier action still belongs to the window.
    commands_[name] = action;
    if (const auto it = Handlers().find(name); it != Handlers().end()) {
      const Handler handler = it->second;
      // The handler is called through RunGuarded, so an error ends only this command and is shown
      // as a message.
      connect(action, &QAction::triggered, this,
              [this, handler] { RunGuarded([&] { (this->*handler)(); }); });
    }
  }
  // The convert group follows the format registry: a command whose format has a writer runs it
  // (HTML and RTF through their handlers above), the others stay disabled.
  for (const char* name : ConvertGroup()) {
    // A convert command with no registry entry stays disabled. A format that has its own Exporter
    // is handled by the HTML or RTF handler connected above. Every other format goes through
    // ConvertToDocumentClick and a document engine.
    const TExportFormat* format = FindExportFormatByCommand(name);
    if (!format) {
      unavailable_.insert(QString::fromLatin1(name));
      continue;
    }
    if (format->Exporter) continue;
    // The lambda keeps a pointer to the registry entry, so that entry has to outlive the action.
    connect(Command(QString::fromLatin1(name)), &QAction::triggered, this,
            [this, format] { RunGuarded([&] { ConvertToDocumentClick(*format); }); });
  }
  for (const char* name : kWithoutHandler) unavailable_.insert(QString::fromLatin1(name));
  // setChecked has an effect only when the table row marks the command as Toggle.
  Command(QStringLiteral("SplitVertical"))->setChecked(true);

  // The icons come from the current style's standard set, so they follow the platform's look.
  const QStyle* style = QApplication::style();
  Command(QStringLiteral("OpenFile"))->setIcon(style->standardIcon(QStyle::SP_DialogOpenButton));
  Command(QStringLiteral("SaveFile"))->setIcon(style->standardIcon(QStyle::SP_DialogSaveButton));
  Command(QStringLiteral("SaveOutput"))->setIcon(style->standardIcon(QStyle::SP_DialogSaveButton));
  Command(QStringLiteral("CloseThisFile"))
      ->setIcon(style->standardIcon(QStyle::SP_DialogCloseButton));
  Command(QStringLiteral("ExitBtn"))->setIcon(style->standardIcon(QStyle::SP_TitleBarCloseButton));
  Command(QStringLiteral("AddFile"))->setIcon(style->standardIcon(QStyle::SP_FileIcon));
  Command(QStringLiteral("AboutBtn"))
      ->setIcon(style->standardIcon(QStyle::SP_MessageBoxInformation));
}

// Needs the actions from BuildCommands. It also uses SingleFileToolbar, OutputToolbar and
// MultipleFilesToolbar as they stand, so those three must already exist when this runs.
void TMainForm::BuildMenusAndToolbars() {
  auto add = [this](QWidget* to, std::initializer_list<const char*> names) {
    for (const char* name : names) {
      // A "-" entry becomes a separator. For a widget that is neither a menu nor a toolbar, the
      // separator is dropped.
      if (*name == '-') {
        if (auto* menu = qobject_cast<QMenu*>(to)) menu->addSeparator();
        if (auto* bar = qobject_cast<QToolBar*>(to)) bar->addSeparator();
      } else {
        to->addAction(Command(QString::fromLatin1(name)));
      }
    }
  };
  // A drop-down: a submenu with the command's caption holding the command and its list.
  auto dropDown = [this](const char* name) {
    // The submenu takes the command's caption and font, so a bold command stays bold. Its object
    // name is the command's name plus "Menu". A name used twice gives two menus with the same
    // object name.
    auto* menu = new QMenu(Command(QString::fromLatin1(name))->text(), this);
    menu->setObjectName(QString::fromLatin1(name) + QStringLiteral("Menu"));
    menu->menuAction()->setFont(Command(QString::fromLatin1(name))->font());
    return menu;
  };

  QMenu* convertMenu = dropDown("ExportSingleFile");
  add(convertMenu, {"ConvertToHTML", "ConvertToPDF", "ConvertToRTF", "ConvertToLotus", "-",
                    "ConvertToBitmap", "ConvertToPNG", "ConvertToJPG", "-", "ConvertToSVG", "-",
                    "ConvertToQuattroPro", "ConvertToExcel"});
  QMenu* indentMenu = dropDown("IndentCode");
  add(indentMenu, {"ConfigureSourceCodeFormatter"});
  IndentConfigurationsMenu =
      new QMenu(Command(QStringLiteral("IndentConfigurations"))->text(), this);
  IndentConfigurationsMenu->setObjectName(QStringLiteral("IndentConfigurationsMenu"));
  indentMenu->addMenu(IndentConfigurationsMenu);
  QMenu* printMenu = dropDown("Design");
  add(printMenu, {"PrintPreview", "PageSetup", "Print"});
  QMenu* maximizeMenu = dropDown("MaximizeInputPanel");
  add(maximizeMenu, {"MaximizeInputPanel2", "SplitVertical", "SplitHorizontal"});

  // The File menu's Convert and Indent entries open their lists, which start with the command.
  QMenu* fileConvert = dropDown("ExportSingleFile");
  fileConvert->addAction(Command(QStringLiteral("ExportSingleFile")));
  fileConvert->addSeparator();
  fileConvert->addActions(convertMenu->actions());
  QMenu* fileIndent = dropDown("IndentCode");
  fileIndent->addAction(Command(QStringLiteral("IndentCode")));
  fileIndent->addSeparator();
  // indentMenu's actions include IndentConfigurationsMenu's menu action, so the File menu's Indent
  // list also reaches the configurations submenu.
  fileIndent->addActions(indentMenu->actions());

  QMenuBar* bar = menuBar();
  FileMenu = bar->addMenu(QStringLiteral("&File"));
  FileMenu->setObjectName(QStringLiteral("FileMenu"));
  FileMenu->addMenu(fileConvert);
  FileMenu->addMenu(fileIndent);
  FileMenu->addSeparator();
  add(FileMenu, {"PageSetup", "PrintPreview", "Print", "-", "ToogleFocus", "MinimizeToSystemTray",
                 "CloseThisFile", "-", "ExitBtn"});
  EditMenu = bar->addMenu(QStringLiteral("&Edit"));
  EditMenu->setObjectName(QStringLiteral("EditMenu"));
  add(EditMenu, {"Undo", "Redo", "-", "Cut", "CopyBtn", "Paste", "Delete", "-", "SelectAll", "-",
                 "Find", "FindNext", "Replace"});
  SingleFileMenu = bar->addMenu(QStringLiteral("&Single File"));
  SingleFileMenu->setObjectName(QStringLiteral("SingleFileMenu"));
  add(SingleFileMenu, {"OpenFile", "SaveFile", "PasteFromClipBoard", "-", "SaveOutput", "-"});
  SingleFileMenu->addMenu(maximizeMenu);
  MultipleFilesMenu = bar->addMenu(QStringLiteral("&Multiple Files"));
  MultipleFilesMenu->setObjectName(QStringLiteral("MultipleFilesMenu"));
  add(MultipleFilesMenu, {"AddFile", "DeleteFileBtn", "EditSelectedItem"});
  ToolsMenu = bar->addMenu(QStringLiteral("&Tools"));
  ToolsMenu->setObjectName(QStringLiteral("ToolsMenu"));
  add(ToolsMenu, {"ConfigureSourceCodeFormatter", "-", "Options", "EditorOptions"});
  HelpMenu = bar->addMenu(QStringLiteral("&Help"));
  HelpMenu->setObjectName(QStringLiteral("HelpMenu"));
  add(HelpMenu, {"HomePage", "CheckForUpdates", "TechnicalSupport", "-", "AboutBtn"});

  // Toolbar drop-down buttons: pressing runs the command, the arrow opens its list.
  auto dropDownButton = [this](QToolBar* toolbar, const char* name, QMenu* menu) {
    // The button has no parent until addWidget hands it to the toolbar.
    auto* button = new QToolButton;
    button->setDefaultAction(Command(QString::fromLatin1(name)));
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFont(Command(QString::fromLatin1(name))->font());
    toolbar->addWidget(button);
  };

  StandardToolbar = addToolBar(QStringLiteral("Standard Toolbar"));
  StandardToolbar->setObjectName(QStringLiteral("StandardToolbar"));
  dropDownButton(StandardToolbar, "ExportSingleFile", convertMenu);
  dropDownButton(StandardToolbar, "IndentCode", indentMenu);
  dropDownButton(StandardToolbar, "Design", printMenu);
  add(StandardToolbar, {"ExitBtn"});
  EditToolbar = addToolBar(QStringLiteral("Edit Toolbar"));
  EditToolbar->setObjectName(QStringLiteral("EditToolbar"));
  add(EditToolbar, {"Undo", "Redo", "Cut", "CopyBtn", "Paste", "Delete", "Find", "Replace"});

  // These three toolbars only get their commands here; they were made before this method ran.
  add(SingleFileToolbar, {"OpenFile", "SaveFile", "PasteFromClipBoard"});
  dropDownButton(SingleFileToolbar, "MaximizeInputPanel", maximizeMenu);
  add(OutputToolbar, {"SaveOutput", "Preview"});
  add(MultipleFilesToolbar, {"AddFile", "DeleteFileBtn", "EditSelectedItem"});
  for (QToolBar* toolbar :
       {StandardToolbar, EditToolbar, SingleFileToolbar, OutputToolbar, MultipleFilesToolbar})
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

  // The editors' context menu holds the edit commands.
  for (TDCMemoEdit* editor : {DCMemo, DCMemo1}) {
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is built fresh for each request and lives on the stack. exec blocks until the menu
    // closes. The shared actions carry their current enabled state, so the edit group shows
    // disabled in the output editor's menu.
    connect(editor, &QWidget::customContextMenuRequested, this, [this, editor](const QPoint& at) {
      QMenu menu;
      for (const char* name : {"Undo", "Redo", "-", "Cut", "CopyBtn", "Paste", "Delete", "-",
                               "SelectAll", "-", "Find", "FindNext", "Replace"}) {
        if (*name == '-')
          menu.addSeparator();
        else
          menu.addAction(Command(QString::fromLatin1(name)));
      }
      menu.exec(editor->mapToGlobal(at));
    });
  }
}

// Enables the commands that have work on the active page, gives the edit group its focus state, and
// settles shortcuts that two commands share: a shortcut read from HotKeys.ini goes first, then
// the command table's order (so F5 runs Convert). A command that loses keeps showing its
// shortcut in the menus but answers it only while its own menu entry has the focus.
void TMainForm::UpdateCommandStates() {
  // Every command goes on except those in unavailable_. The file list group and the edit group are
  // then set for the page. This order matters, because the shortcut pass below looks at the final
  // enabled states.
  const bool single = ActivePageIndex() == kSingleFilePage;
  for (const auto& [name, action] : commands_) action->setEnabled(!unavailable_.contains(name));
  for (const char* name : kFileListGroup) Command(QString::fromLatin1(name))->setEnabled(!single);
  // The edit group has no editor to work on while the Multiple Files page is up (its menu and
  // toolbar are hidden there), and Del then belongs to Delete File(s).
  for (const char* name : kEditGroup)
    if (!unavailable_.contains(QString::fromLatin1(name)))
      Command(QString::fromLatin1(name))->setEnabled(editGroupEnabled_ && single);

  // Each action is added once: first those whose shortcut the user set (property "UserShortcut"),
  // then the rest in table order. Command() cannot be null here, because BuildCommands made an
  // action for every table row.
  std::vector<QAction*> order;
  for (const auto& [name, action] : commands_)
    if (action->property("UserShortcut").toBool()) order.push_back(action);
  for (const TCommandDef& def : CommandTable()) {
    QAction* action = Command(QString::fromLatin1(def.Name));
    if (!action->property("UserShortcut").toBool()) order.push_back(action);
  }
  std::vector<QKeySequence> taken;
  // The first enabled action with a key claims it and answers it window-wide. For example, if two
  // enabled commands both have F5, the first in the order gets WindowShortcut and the second gets
  // WidgetShortcut. A disabled action claims nothing, so on the Multiple Files page Delete is off
  // and Del reaches Delete File(s).
  for (QAction* action : order) {
    const QKeySequence key = action->shortcut();
    if (key.isEmpty()) continue;
    const bool clash =
        action->isEnabled() && std::find(taken.begin(), taken.end(), key) != taken.end();
    action->setShortcutContext(clash ? Qt::WidgetShortcut : Qt::WindowShortcut);
    if (!clash && action->isEnabled()) taken.push_back(key);
  }
}

// ---- focus, edit group ----

void TMainForm::DCMemo1Enter() {
  // The flag is kept so that UpdateCommandStates can later combine it with the active page. Here
  // it only reflects which editor has the focus.
  editGroupEnabled_ = FocusedEditor() != DCMemo1;
  for (const char* name : kEditGroup)
    Command(QString::fromLatin1(name))->setEnabled(editGroupEnabled_);
  UpdateKeyStatePanel();
}

// Moves the focus around a loop. On the Single File page it goes between the input and output
// editors. On the Multiple Files page it goes tree, then folder list, then file list, then back to
// the tree. If the focus is anywhere else, nothing changes.
void TMainForm::ToogleFocusClick() {
  QWidget* focus = focusWidget();
  if (ActivePageIndex() == kSingleFilePage) {
    if (focus == DCMemo)
      DCMemo1->setFocus();
    else if (focus == DCMemo1)
      DCMemo->setFocus();
  } else {
    if (focus == ShellTreeView)
      ShellListView->setFocus();
    else if (focus == ShellListView)
      ListBox->setFocus();
    else if (focus == ListBox)
      ShellTreeView->setFocus();
  }
}

// ---- Help and Tools ----

void TMainForm::AboutBtnClick() {
  TMessageRequest request;
  request.Caption = QStringLiteral("About");
  // The formats with a writer: "HTML, PDF and RTF".
  QStringList formats;
  // Lists each entry of ExportFormats() by its upper-cased name. For example, html, pdf and rtf
  // become "HTML, PDF" with "RTF" taken off as the last one, which gives "HTML, PDF and RTF". With
  // a single format there is no "and".
  for (const TExportFormat& format : ExportFormats())
    formats << QString::fromLatin1(format.Name).toUpper();
  const QString last = formats.size() > 1 ? formats.takeLast() : QString();
  // The "\r\n\r\n" puts a blank line between the title and the description.
  request.Text =
      QString::fromLatin1(kAppTitle) + QStringLiteral("\r\n\r\nTurns Java source code into ") +
      formats.join(QStringLiteral(", ")) +
      (last.isEmpty() ? QString() : QStringLiteral(" and ") + last) + QStringLiteral(" documents.");
  request.Icon = TMsgIcon::Information;
  dialogs_->MessageBox(request);
}

// Messages and links go through dialogs_, so tests can catch them instead of opening a browser.
void TMainForm::HomePageClick() { dialogs_->ShellOpen(QString::fromLatin1(kHomePageAddress)); }
void TMainForm::CheckForUpdatesClick() {
  // Check for Updates opens the same home page address as Home Page.
  dialogs_->ShellOpen(QString::fromLatin1(kHomePageAddress));
}
void TMainForm::TechnicalSupportClick() {
  dialogs_->ShellOpen(QString::fromLatin1(kSupportAddress));
}

void TMainForm::EditorOptionsClick() {
  // If the dialog is cancelled, the shared editor options stay as they were.
  TEditorOptionsDlg dialog(this, MemoEnvOptions());
  if (dialog.exec() != QDialog::Accepted) return;
  // The shared store is updated first, then the change is announced, then each editor applies the
  // options again. This way both editors end up with the same settings.
  MemoEnvOptions() = dialog.Options();
  MemoEnvOptionsChanged();
  DCMemo->ApplyOptions();
  DCMemo1->ApplyOptions();
}

// Goes through the window's normal close, the same path as its title-bar close button.
void TMainForm::ExitBtnClick() { close(); }
