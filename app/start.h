// TMainForm: the program's main window and the owner of everything the desktop program shares:
// both editors, the syntax parsers, the hidden rich-text control and one document engine per
// page format. The window is built in the constructor, which then runs the start-up (FormCreate);
// the destructor runs the shutdown (FormDestroy) before anything is torn down.
//
// Components keep the names the settings files and the rest of the program use; they are public
// so that tests and other windows reach them the way the handlers do.
#pragma once

#include <QKeySequence>
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "AppDialogs.h"
#include "ExportFormats.h"
#include "HotKeyManager.h"
#include "LookAndFeel.h"
#include "MessageHook.h"
#include "RichEdit.h"
#include "RichEditLink.h"
#include "dcSyntax.h"
#include "gtCstDocEng.h"

class QAction;
class QDropEvent;
class QLabel;
class QListView;
class QListWidget;
class QMenu;
class QSplitter;
class QSystemTrayIcon;
class QTabWidget;
class QTextBrowser;
class QTimer;
class QToolBar;
class QTreeView;
class TDCMemoEdit;
class TJzNavPanel;
class TOptionsDlg;

inline constexpr const char* kAppTitle = "Quillmark v1.0.0";
inline constexpr const char* kHomePageAddress = "https://quillmark.dev/";
inline constexpr const char* kSupportAddress = "mailto:support@quillmark.dev";

// The pages of the main page control (ActivePageIndex, "Last Tab").
inline constexpr int kSingleFilePage = 0;
inline constexpr int kMultipleFilesPage = 1;

class TMainForm : public QMainWindow {
  Q_OBJECT

 public:
  // dialogs: where messages and file dialogs go (not owned); null shows real Qt dialogs.
  // arguments: the command-line arguments after the program name.
  explicit TMainForm(TAppDialogs* dialogs = nullptr, QStringList arguments = {},
                     QWidget* parent = nullptr);
  ~TMainForm() override;

  // ---- components ----
  TJzNavPanel* JzMain;  // holds the page control
  QTabWidget* cxPageControl;
  TJzNavPanel* JzNavPanel;  // page 0
  TJzNavPanel* JzInput;
  TDCMemoEdit* DCMemo;  // input editor
  QSplitter* cxSplitter;
  TJzNavPanel* JzOutput;
  QTabWidget* Tab_Output;
  TDCMemoEdit* DCMemo1;  // output editor, read-only
  QTextBrowser* EmbeddedWB;
  TJzNavPanel* JzMultiple;  // page 1
  QTreeView* ShellTreeView;
  QListView* ShellListView;
  TJzNavPanel* JzFiles;
  QListWidget* ListBox = nullptr;
  QLabel* HintPanel;
  QLabel* KeyStatePanel;
  QMenu *FileMenu, *EditMenu, *SingleFileMenu, *MultipleFilesMenu, *ToolsMenu, *HelpMenu;
  QMenu* IndentConfigurationsMenu;
  QToolBar *StandardToolbar, *EditToolbar, *SingleFileToolbar, *OutputToolbar,
      *MultipleFilesToolbar;

  TSyntaxParser SyntaxParser;     // Java
  TSyntaxParser SyntaxParser1;    // HTML
  TRichEdit RichEdit;             // hidden; holds the code between the steps of a document export
  QTimer* Timer;                  // one-shot: its first tick handles the command line
  QSystemTrayIcon* CoolTrayIcon;  // shown while the window is hidden in the tray

  // The printing objects: made by the first print command and kept (SetupPrintingUI).
  std::unique_ptr<TPrintStyleManager> PrintStyleManager;
  std::unique_ptr<TComponentPrinter> ComponentPrinter;
  TRichEditLink* RichEditLink = nullptr;  // owned by ComponentPrinter

  // The global hot keys and the identifiers they were registered under; 0: not registered.
  std::unique_ptr<THotKeyManager> HotKeyManager;
  std::uint16_t ActivationHotKeyId = 0;
  std::uint16_t IndentHotKeyId = 0;
  std::uint16_t ConvertHotKeyId = 0;

  // ---- fields ----
  std::string CurrentFileName;
  // One document engine per page format, keyed by the format's name ("pdf"): made on first use
  // and kept until the program ends (DocumentEngine).
  std::map<std::string, std::unique_ptr<TgtCustomDocumentEngine>, std::less<>> Engines;
  // The Options dialog while it is open: the configuration editor adds new names to its list.
  TOptionsDlg* OptionsDlg = nullptr;
  // The runner's poll limit for the formatter; -1: the runner's own (tests shorten it).
  int FormatterPollLimit = -1;

  // The command with this component name ("ConvertToPDF"); null when there is none.
  QAction* Command(const QString& name) const;
  TBarManagerStyle BarManagerStyle() const { return barManagerStyle_; }
  // The output panel's place: "alRight" beside the input, "alBottom" below it.
  std::string OutputPanelAlign() const;
  int ActivePageIndex() const;
  TAppDialogs& Dialogs() const { return *dialogs_; }

  // ---- start and stop ----
  void FormCreate();
  void FormDestroy();
  void ApplyLookAndFeel(const std::string& lookAndFeel);
  void ApplyHotKeys();
  // Registers the Activation, Indent and Convert hot keys of Options.ini.
  void RegisterHotKeys();
  // A global hot key: Indent or Convert the clipboard's text, and in every case the window
  // comes forward.
  void HotKeyManagerHotKeyPressed(std::uint16_t id);
  // The command line's action, on the timer's first tick after start-up.
  void TimerTimer();
  // Restores a minimized window, shows it and gives it the foreground.
  void BringToFront();
  // Hides the window in the notification area; where there is none, minimizes it.
  void MinimizeToSystemTrayClick();
  // A click on the tray icon: the icon goes, the window comes back.
  void CoolTrayIconClick();

  // ---- indentation and settings ----
  // The Indent Configurations list: names from config-files.txt, one of them perhaps selected.
  QStringList IndentConfigurations() const;
  void SetIndentConfigurations(const QStringList& names);
  void LoadIndentConfigurations();              // from config-files.txt
  QString SelectedIndentConfiguration() const;  // empty: none selected
  void IndentConfigurationsClick();
  void ConfigureSourceCodeFormatterClick();
  void OptionsClick();
  // An error message box with the program's title.
  void ShowError(const QString& text);
  // Gives a command a shortcut chosen by the user; it takes effect at once.
  void SetCommandShortcut(const QString& name, const QKeySequence& shortcut);

  // ---- window handlers ----
  void cxPageControlChange();
  void SplitVerticalClick();
  void SplitHorizontalClick();
  void MaximizeInputPanel2Click();
  void MaximizeInputPanelClick();
  void ToogleFocusClick();
  void DCMemo1Enter();
  void AboutBtnClick();
  void HomePageClick();
  void CheckForUpdatesClick();
  void TechnicalSupportClick();
  void EditorOptionsClick();
  void ExitBtnClick();

  // ---- single file ----
  void OpenFileClick();
  void SaveFileClick();
  void CloseThisFileClick();
  void PasteFromClipBoardClick();
  void UndoClick();
  void RedoClick();
  void CutClick();
  void CopyBtnClick();
  void PasteClick();
  void SelectAllClick();
  void DeleteClick();
  void FindClick();
  void FindNextClick();
  void ReplaceClick();
  void ExportSingleFileClick();
  void ConvertToHTMLClick();
  void ConvertToRTFClick();
  void SaveOutputClick();
  void PreviewClick();
  void Tab_OutputChange();

  // ---- printing: the code of the focused editor, laid out into pages ----
  void PageSetupClick();
  void PrintPreviewClick();
  void PrintClick();
  void SetupPrintingUI();

  // ---- document exports: the Convert To command of every format a document engine writes ----
  void ConvertToDocumentClick(const TExportFormat& format);
  void ExportToDocument(const TExportFormat& format);
  // The format's engine in Engines, made on first use with pixels as its measurement unit.
  TgtCustomDocumentEngine& DocumentEngine(const TExportFormat& format);

  // ---- the Multiple Files page: the file list and the batch run over it ----
  // Adds paths to the file list: each trimmed; skipped when empty, when its file name does not
  // match the page's patterns ("*.java;*.j;*.*.struts", any letter case), or when the list
  // holds it already in any letter case. Nothing is sorted. AddFilesFromList takes no list too.
  void AddFilesToList(const QStringList& paths);
  void AddFilesFromList(const QStringList* paths);
  void AddFileClick();
  void DeleteFileBtnClick();
  void EditSelectedItemClick();
  // Files dropped from a file manager onto the list.
  void DropFileTargetDrop(const QStringList& paths);
  // A drag over the list is taken when it comes from the folder file list view, or from outside
  // the program with file addresses.
  bool ListBoxDragOver(const QDropEvent& event) const;
  // The drop of a drag from the folder file list view: every item selected there is added.
  void ListBoxDragDrop();
  // The batch run: the Convert To commands on the Multiple Files page. A run asked for while one
  // is going (a global hot key) is ignored.
  void ExportFileList(const TExportFormat& format);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildWindow();
  void BuildCommands();
  void BuildMenusAndToolbars();
  void LoadSchemes();
  void RestoreProperties();
  void SaveProperties();
  void ApplyPanelLayout(bool outputRight);
  void ApplyMaximizeState();
  void UpdateKeyStatePanel();
  void UpdateCommandStates();
  void SetCaption(const std::string& fileName);

  // The save prompt of Close File and Paste From Clipboard: false when the calling command ends.
  bool AskToSave();
  // Save File's work; false when nothing was saved (cancelled or failed).
  bool SaveInput();
  void ShowReadOnlyMessage();
  // Runs a command's work: an error that escapes it ends that command only, with a message.
  void RunGuarded(const std::function<void()>& work);
  // The editor that has the keyboard focus, or null.
  TDCMemoEdit* FocusedEditor() const;
  // The shared first steps of the print commands, then `work`, then print.rtf removed.
  void RunPrintCommand(const std::function<void()>& work);
  // Reads a source file into the input editor and makes it the current file.
  void LoadInput(const std::string& path);
  // Writes the input editor's text to a file: UTF-8, with the line ends the file was read with.
  void WriteInput(const std::string& fileName);
  // Convert To HTML's work on the Single File page: the input, tidied, into the output editor.
  void ConvertInputToHTML();
  // Drag and drop on the file list (its viewport's events).
  bool FileListDragEvent(QEvent* event);
  // Shows only files of the page's patterns in the folder file list view.
  void FilterShellListView();

  std::unique_ptr<TAppDialogs> ownDialogs_;
  TMessageHandler previousMessageHandler_;  // given back when the window goes
  TAppDialogs* dialogs_;
  QStringList arguments_;
  std::map<QString, QAction*> commands_;
  std::set<QString> unavailable_;  // commands without a handler or a format: kept disabled
  TBarManagerStyle barManagerStyle_ = TBarManagerStyle::bmsOffice11;
  bool inputUsesCrLf_ = false;
  bool editGroupEnabled_ = true;
  bool fileListRunning_ = false;  // a batch run is going
  int pendingOutputSize_ = 0;     // restored output panel size, applied once the window is shown
  QStringList indentConfigurations_;
  QString selectedIndentConfiguration_;
};
