// The main window: its layout, start-up, shutdown and page change.
#include "start.h"

#include <QAction>
#include <QApplication>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "AppSettings.h"
#include "DCMemoEdit.h"
#include "EngineSetup.h"
#include "Highlighting.h"
#include "JzNavPanel.h"
#include "KeyboardState.h"
#include "MessageHook.h"
#include "TextUtils.h"
#include "WindowStore.h"
#include "public_unit.h"

namespace {

// With an error_code, is_regular_file returns false instead of throwing when the path cannot be
// examined, so a missing or unreadable settings file, or a folder of that name, simply counts as
// absent.
bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// The preview shows local files only: no scripts run in a QTextBrowser, and nothing is fetched
// from the network (an address in the page stays unloaded).
class TPreviewBrowser : public QTextBrowser {
 public:
  using QTextBrowser::QTextBrowser;
  // Absolute URLs that are not files get an empty QVariant, so the page renders without them;
  // local and relative names go on to QTextBrowser's own loading.
  QVariant loadResource(int type, const QUrl& name) override {
    if (!name.isLocalFile() && !name.isRelative()) return {};
    return QTextBrowser::loadResource(type, name);
  }
};

}  // namespace

TMainForm::TMainForm(TAppDialogs* dialogs, QStringList arguments, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), arguments_(std::move(arguments)) {
  // With no dialogs given, the window makes and owns a TQtAppDialogs; dialogs_ must be set before
  // the handlers below, which send every message through it.
  if (!dialogs_) {
    ownDialogs_ = std::make_unique<TQtAppDialogs>(this);
    dialogs_ = ownDialogs_.get();
  }
  setObjectName(QStringLiteral("MainForm"));
  // Engines and the scheme reader report through message boxes of their own.
  previousMessageHandler_ = SetMessageHandler([this](TMsgDlgType type, const std::string& text) {
    TMessageRequest request;
    request.Text = QString::fromStdString(text);
    request.Caption = QString::fromLatin1(kAppTitle);
    // Error, warning and confirmation map to their own icons; every other type gets the
    // information icon.
    request.Icon = type == TMsgDlgType::mtError          ? TMsgIcon::Error
                   : type == TMsgDlgType::mtWarning      ? TMsgIcon::Warning
                   : type == TMsgDlgType::mtConfirmation ? TMsgIcon::Question
                                                         : TMsgIcon::Information;
    dialogs_->MessageBox(request);
  });
  // An engine asked for its setup dialog shows it over this window; answers go to dialogs_.
  TgtCustomDocumentEngine::SetSetupDialogProvider([this](TgtCustomDocumentEngine& engine) {
    return ShowEngineSetupDialog(engine, *dialogs_, this);
  });
  // Single-shot with a 1 ms interval and started at the end of FormCreate, so TimerTimer runs
  // once, after construction, when control returns to the event loop.
  Timer = new QTimer(this);
  Timer->setObjectName(QStringLiteral("Timer"));
  Timer->setSingleShot(true);
  Timer->setInterval(1);
  connect(Timer, &QTimer::timeout, this, &TMainForm::TimerTimer);
  CoolTrayIcon = new QSystemTrayIcon(this);
  CoolTrayIcon->setObjectName(QStringLiteral("CoolTrayIcon"));
  CoolTrayIcon->setIcon(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon));
  CoolTrayIcon->setToolTip(QString::fromLatin1(kAppTitle));
  // Only a click or double click on the tray icon is handled; the context-menu and middle-click
  // reasons are ignored.
  connect(CoolTrayIcon, &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
              CoolTrayIconClick();
          });
  // FormCreate comes last because it uses commands, menus and panels, through cxPageControlChange,
  // RestoreProperties and ApplyHotKeys, which must exist by then.
  BuildWindow();
  BuildCommands();
  BuildMenusAndToolbars();
  FormCreate();
}

TMainForm::~TMainForm() {
  try {
    // FormDestroy writes the layout and settings files; a throw there must not escape a
    // destructor.
    FormDestroy();
  } catch (const std::exception& e) {
    // The window is going away: nothing is left to show a message in.
    qWarning("Quillmark: the settings could not be saved: %s", e.what());
  }
  // The editors refer to the parsers, which are members and go first.
  DCMemo->SetParser(nullptr);
  DCMemo1->SetParser(nullptr);
  // Restores the handler saved in the constructor, so later messages no longer reach this window's
  // dialogs_.
  SetMessageHandler(std::move(previousMessageHandler_));
  // Clears the provider whose lambda captures this, so a later setup request cannot reach a
  // destroyed window.
  TgtCustomDocumentEngine::SetSetupDialogProvider(nullptr);
}

void TMainForm::BuildWindow() {
  // Default size, centred on the primary screen's free area; rect() is read after resize so the
  // centring uses the new size, and RestoreProperties may replace both later.
  resize(774, 581);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());

  // ---- page 0: input and output ----
  DCMemo = new TDCMemoEdit;
  DCMemo->setObjectName(QStringLiteral("DCMemo"));
  DCMemo1 = new TDCMemoEdit;
  DCMemo1->setObjectName(QStringLiteral("DCMemo1"));
  // Read-only, but text can still be selected and copied with mouse and keyboard.
  DCMemo1->setReadOnly(true);
  DCMemo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  for (auto* editor : {DCMemo, DCMemo1}) {
    // The filter gives eventFilter the focus and lock-key events of both editors, and every cursor
    // move refreshes the INS/OVR part of the key state.
    editor->installEventFilter(this);
    connect(editor, &QPlainTextEdit::cursorPositionChanged, this, &TMainForm::UpdateKeyStatePanel);
  }

  JzInput = new TJzNavPanel(QStringLiteral("» Input"));
  JzInput->setObjectName(QStringLiteral("JzInput"));
  SingleFileToolbar = new QToolBar(QStringLiteral("Single File Toolbar"));
  SingleFileToolbar->setObjectName(QStringLiteral("SingleFileToolbar"));
  JzInput->AddWidget(SingleFileToolbar);
  JzInput->AddWidget(DCMemo, 1);

  EmbeddedWB = new TPreviewBrowser;
  EmbeddedWB->setObjectName(QStringLiteral("EmbeddedWB"));
  // Clicked links are followed neither inside the preview nor in an outside browser.
  EmbeddedWB->setOpenLinks(false);
  EmbeddedWB->setOpenExternalLinks(false);

  Tab_Output = new QTabWidget;
  Tab_Output->setObjectName(QStringLiteral("Tab_Output"));
  auto* outputPage = new QWidget;
  auto* outputLayout = new QVBoxLayout(outputPage);
  outputLayout->setContentsMargins(0, 0, 0, 0);
  outputLayout->setSpacing(0);
  OutputToolbar = new QToolBar(QStringLiteral("Output Toolbar"));
  OutputToolbar->setObjectName(QStringLiteral("OutputToolbar"));
  outputLayout->addWidget(OutputToolbar);
  outputLayout->addWidget(DCMemo1, 1);
  Tab_Output->addTab(outputPage, QStringLiteral("&Output (HTML)"));
  Tab_Output->addTab(EmbeddedWB, QStringLiteral("&Preview"));
  Tab_Output->tabBar()->hide();
  // Tab_OutputChange may throw; the error is shown instead of escaping the signal.
  connect(Tab_Output, &QTabWidget::currentChanged, this, [this] {
    try {
      Tab_OutputChange();
    } catch (const std::exception& e) {
      ShowError(QString::fromStdString(e.what()));
    }
  });

  JzOutput = new TJzNavPanel(QStringLiteral("» Output"));
  JzOutput->setObjectName(QStringLiteral("JzOutput"));
  JzOutput->setWindowTitle(QStringLiteral("Code"));
  // The output panel's tabs are hidden; these two buttons in its title strip switch them.
  for (int page = 0; page < 2; ++page) {
    auto* button = new QToolButton;
    button->setText(Tab_Output->tabText(page));
    button->setAutoRaise(true);
    button->setCheckable(true);
    // Page 0 starts checked, and each button follows currentChanged, so the pair stays in step
    // whether the page was changed by a button or by code.
    button->setChecked(page == 0);
    connect(button, &QToolButton::clicked, this,
            [this, page] { Tab_Output->setCurrentIndex(page); });
    connect(Tab_Output, &QTabWidget::currentChanged, button,
            [button, page](int index) { button->setChecked(index == page); });
    JzOutput->AddTitleWidget(button);
  }
  JzOutput->AddWidget(Tab_Output, 1);

  cxSplitter = new QSplitter(Qt::Horizontal);
  cxSplitter->setObjectName(QStringLiteral("cxSplitter"));
  // Neither side can be dragged down to nothing, and equal stretch factors share any growth
  // evenly.
  cxSplitter->setChildrenCollapsible(false);
  cxSplitter->addWidget(JzInput);
  cxSplitter->addWidget(JzOutput);
  cxSplitter->setStretchFactor(0, 1);
  cxSplitter->setStretchFactor(1, 1);

  JzNavPanel = new TJzNavPanel(QStringLiteral("» Single File"));
  JzNavPanel->setObjectName(QStringLiteral("JzNavPanel"));
  JzNavPanel->AddWidget(cxSplitter, 1);

  // ---- page 1: folders, files and the file list ----
  auto* folders = new QFileSystemModel(this);
  folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  folders->setRootPath(QDir::homePath());
  ShellTreeView = new QTreeView;
  ShellTreeView->setObjectName(QStringLiteral("ShellTreeView"));
  ShellTreeView->setModel(folders);
  ShellTreeView->setRootIndex(folders->index(QDir::homePath()));
  // Only the name column stays; the other columns of the file system model, such as size and date,
  // are hidden.
  for (int column = 1; column < folders->columnCount(); ++column) ShellTreeView->hideColumn(column);
  ShellTreeView->header()->hide();

  auto* files = new QFileSystemModel(this);
  files->setFilter(QDir::Files);
  // A second model, holding files only, beside the folders-only one; both start at the home
  // folder, and choosing a folder re-roots this one to it.
  files->setRootPath(QDir::homePath());
  ShellListView = new QListView;
  ShellListView->setObjectName(QStringLiteral("ShellListView"));
  ShellListView->setModel(files);
  ShellListView->setRootIndex(files->index(QDir::homePath()));
  ShellListView->setViewMode(QListView::ListMode);
  ShellListView->setFlow(QListView::TopToBottom);
  ShellListView->setWrapping(true);
  ShellListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ShellListView->setDragEnabled(true);
  FilterShellListView();
  connect(ShellTreeView->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this, folders, files](const QModelIndex& current) {
            const QString path = folders->filePath(current);
            // setRootPath returns the index of the new root, which the list view takes directly as
            // its root.
            ShellListView->setRootIndex(files->setRootPath(path));
          });

  auto* shellSplitter = new QSplitter(Qt::Vertical);
  shellSplitter->addWidget(ShellTreeView);
  shellSplitter->addWidget(ShellListView);

  ListBox = new QListWidget;
  ListBox->setObjectName(QStringLiteral("ListBox"));
  ListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListBox->setDragEnabled(true);
  ListBox->setAcceptDrops(true);
  // Drag and drop events for an item view arrive at its viewport, so the filter sits there and
  // passes them to FileListDragEvent.
  ListBox->viewport()->installEventFilter(this);
  connect(ListBox, &QListWidget::itemDoubleClicked, this,
          [this] { RunGuarded([this] { EditSelectedItemClick(); }); });
  JzFiles = new TJzNavPanel(QStringLiteral("» Files"));
  JzFiles->setObjectName(QStringLiteral("JzFiles"));
  MultipleFilesToolbar = new QToolBar(QStringLiteral("Multiple Files Toolbar"));
  MultipleFilesToolbar->setObjectName(QStringLiteral("MultipleFilesToolbar"));
  JzFiles->AddWidget(MultipleFilesToolbar);
  JzFiles->AddWidget(ListBox, 1);

  auto* multipleSplitter = new QSplitter(Qt::Horizontal);
  multipleSplitter->addWidget(shellSplitter);
  multipleSplitter->addWidget(JzFiles);
  multipleSplitter->setStretchFactor(1, 1);
  JzMultiple = new TJzNavPanel(QStringLiteral("» Multiple Files"));
  JzMultiple->setObjectName(QStringLiteral("JzMultiple"));
  JzMultiple->AddWidget(multipleSplitter, 1);

  cxPageControl = new QTabWidget;
  cxPageControl->setObjectName(QStringLiteral("cxPageControl"));
  cxPageControl->setTabPosition(QTabWidget::South);
  cxPageControl->addTab(JzNavPanel, QStringLiteral("Sin&gle File"));
  cxPageControl->addTab(JzMultiple, QStringLiteral("M&ultiple Files"));
  connect(cxPageControl, &QTabWidget::currentChanged, this, &TMainForm::cxPageControlChange);

  JzMain = new TJzNavPanel(QStringLiteral("» Quillmark"));
  JzMain->setObjectName(QStringLiteral("JzMain"));
  JzMain->AddWidget(cxPageControl, 1);
  setCentralWidget(JzMain);

  // ---- status bar ----
  HintPanel = new QLabel(QStringLiteral("Quillmark"));
  HintPanel->setObjectName(QStringLiteral("HintPanel"));
  KeyStatePanel = new QLabel;
  KeyStatePanel->setObjectName(QStringLiteral("KeyStatePanel"));
  // The hint takes the stretchable space; the key state is a permanent widget at the right, which
  // temporary status messages do not cover.
  statusBar()->addWidget(HintPanel, 1);
  statusBar()->addPermanentWidget(KeyStatePanel);
  // Filled once now so the panel is not empty before the first key or cursor event.
  UpdateKeyStatePanel();
}

// ---- start-up ----

void TMainForm::FormCreate() {
  // The saved toolbar and dock layout is applied only when its file exists and ReadLayout yields a
  // state; restoreState also refuses a state saved under another kLayoutVersion.
  if (FileExists(LayoutIniFile()))
    if (const auto state = ReadLayout(LayoutIniFile())) restoreState(*state, kLayoutVersion);
  LoadIndentConfigurations();
  QApplication::setApplicationDisplayName(QString());
  QApplication::setApplicationName(QString::fromLatin1(kAppTitle));
  SetCaption({});
  LoadSchemes();
  // currentChanged was connected after the tabs were added, so this first call sets the menus and
  // toolbar for the starting page.
  cxPageControlChange();

  if (ReadStartMinimized()) setWindowState(windowState() | Qt::WindowMinimized);
  const int lastTab = ReadLastTab();
  // A stored tab outside the page range is ignored; switching to another page raises
  // currentChanged, which runs cxPageControlChange again.
  if (lastTab >= 0 && lastTab < cxPageControl->count()) cxPageControl->setCurrentIndex(lastTab);
  RegisterHotKeys();
  ApplyLookAndFeel(ReadLookAndFeel());

  // Saved window properties are restored only when the program starts with no non-blank first
  // argument.
  const QString firstArgument = arguments_.isEmpty() ? QString() : arguments_.front().trimmed();
  if (firstArgument.isEmpty() && FileExists(PropertiesIniFile())) RestoreProperties();
  if (FileExists(HotKeysIniFile())) ApplyHotKeys();
  UpdateCommandStates();
  Timer->start();
}

void TMainForm::LoadSchemes() {
  // A missing Java scheme leaves the parser with no scheme (plain text); the HTML scheme is
  // loaded without that test, and a failure to read it is reported.
  try {
    if (FileExists(JavaSchemeFile())) LoadScheme(SyntaxParser, JavaSchemeFile());
  } catch (const std::exception& e) {
    ShowError(QString::fromStdString(e.what()));
  }
  try {
    LoadScheme(SyntaxParser1, HtmlSchemeFile());
  } catch (const std::exception& e) {
    ShowError(QString::fromStdString(e.what()));
  }
  // The parsers are attached even when loading failed, so each editor always has its parser; the
  // destructor detaches them again.
  DCMemo->SetParser(&SyntaxParser);
  DCMemo1->SetParser(&SyntaxParser1);
}

void TMainForm::ApplyLookAndFeel(const std::string& lookAndFeel) {
  barManagerStyle_ = BarManagerStyleFor(lookAndFeel);
  ApplyBarManagerStyle(barManagerStyle_);
  // Office11 selects the themed panels, tab painter and gradient status bar; every other look gets
  // the standard, flatter ones.
  const bool office11 = barManagerStyle_ == TBarManagerStyle::bmsOffice11;
  for (auto* panel : {JzNavPanel, JzMultiple, JzMain})
    panel->SetStyle(office11 ? TNavPanelStyle::stXPTheme : TNavPanelStyle::stStandard);
  // "ExtraFlat" tabs and a flat status bar for the older looks.
  cxPageControl->setDocumentMode(!office11);
  cxPageControl->setProperty("TabPainter", office11 ? "Office11" : "ExtraFlat");
  statusBar()->setProperty("PaintStyle", office11 ? "stpsOffice11" : "stpsFlat");
  // An empty style sheet returns the status bar to its default look when switching away from
  // Office11.
  statusBar()->setStyleSheet(
      office11 ? QStringLiteral("QStatusBar { background: qlineargradient(x1:0, y1:0, "
                                "x2:0, y2:1, stop:0 #dbe7f8, stop:1 #a9c4ec); }")
               : QString());
}

void TMainForm::ApplyHotKeys() {
  for (const auto& [name, shortcut] : ReadHotKeys()) {
    // An empty stored shortcut leaves the command's own shortcut, and a name with no matching
    // command is skipped.
    if (shortcut.empty()) continue;
    if (QAction* command = Command(QString::fromStdString(name))) {
      // PortableText reads the stored text in the same form on every platform, such as
      // "Ctrl+Shift+F".
      command->setShortcut(
          QKeySequence::fromString(QString::fromStdString(shortcut), QKeySequence::PortableText));
      command->setProperty("UserShortcut", true);
    }
  }
  UpdateCommandStates();
}

void TMainForm::RestoreProperties() {
  // The current geometry serves as the defaults, so values ReadProperties does not supply leave
  // that part of the window as it is.
  TStoredProperties defaults;
  defaults.Left = geometry().left();
  defaults.Top = geometry().top();
  defaults.Width = width();
  defaults.Height = height();
  const TStoredProperties p = ReadProperties(PropertiesIniFile(), defaults);
  // A zero or negative stored size is skipped, keeping the centred default.
  if (p.Width > 0 && p.Height > 0) setGeometry(p.Left, p.Top, p.Width, p.Height);
  // 1 and 2 are the codes SaveProperties writes for minimized and maximized; any other value
  // leaves the state alone.
  if (p.WindowState == 1)
    setWindowState(windowState() | Qt::WindowMinimized);
  else if (p.WindowState == 2)
    setWindowState(windowState() | Qt::WindowMaximized);
  // Anything other than alBottom, an empty value included, puts the output to the right.
  const bool right = p.OutputAlign != "alBottom";
  // The splitter has no real sizes until the window is shown, so the saved width or height waits
  // in pendingOutputSize_ for showEvent.
  pendingOutputSize_ = right ? p.OutputWidth : p.OutputHeight;
  ApplyPanelLayout(right);
  Command(QStringLiteral("MaximizeInputPanel2"))->setChecked(p.MaximizeInputPanelDown);
  Command(QStringLiteral("SplitHorizontal"))->setChecked(p.SplitHorizontalDown);
  Command(QStringLiteral("SplitVertical"))->setChecked(p.SplitVerticalDown);
  if (p.MaximizeInputPanelDown) ApplyMaximizeState();
  // SplitHorizontal wins when both are checked, and either one overrides the alignment applied
  // above.
  if (p.SplitHorizontalDown)
    ApplyPanelLayout(false);
  else if (p.SplitVerticalDown)
    ApplyPanelLayout(true);
}

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Applied on the first show after RestoreProperties and then cleared, so later shows keep the
  // user's sizes. Sides of 400 and 374 give a total of 774, and a pending 300 becomes sizes 474
  // and 300; a pending size not below the total is dropped.
  if (pendingOutputSize_ > 0) {
    const QList<int> sizes = cxSplitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    if (total > pendingOutputSize_)
      cxSplitter->setSizes({total - pendingOutputSize_, pendingOutputSize_});
    pendingOutputSize_ = 0;
  }
}

// ---- shutdown ----

void TMainForm::FormDestroy() {
  WriteLayout(LayoutIniFile(), saveState(kLayoutVersion));
  SaveProperties();
  WriteLastTab(ActivePageIndex());
  const Qt::WindowStates state = windowState();
  // Minimized is tested first, so a window both minimized and maximized is written as 1; 0 means
  // normal.
  WriteWindowsState(state & Qt::WindowMinimized ? 1 : state & Qt::WindowMaximized ? 2 : 0);
}

void TMainForm::SaveProperties() {
  TStoredProperties p;
  p.OutputAlign = OutputPanelAlign();
  // With the window shown and the output panel hidden, an empty QSize is saved, which is -1 by -1
  // and fails showEvent's positive test on the next start; a hidden window still saves the panel's
  // size.
  const QSize output = JzOutput->isVisible() || !isVisible() ? JzOutput->size() : QSize();
  p.OutputHeight = output.height();
  p.OutputWidth = output.width();
  // While minimized or maximized the normal geometry is saved, so the next start restores the
  // window's normal place and size.
  const QRect bounds =
      windowState() & (Qt::WindowMinimized | Qt::WindowMaximized) ? normalGeometry() : geometry();
  p.Left = bounds.left();
  p.Top = bounds.top();
  p.Width = bounds.width();
  p.Height = bounds.height();
  const Qt::WindowStates state = windowState();
  p.WindowState = state & Qt::WindowMinimized ? 1 : state & Qt::WindowMaximized ? 2 : 0;
  p.MaximizeInputPanelDown = Command(QStringLiteral("MaximizeInputPanel2"))->isChecked();
  p.SplitHorizontalDown = Command(QStringLiteral("SplitHorizontal"))->isChecked();
  p.SplitVerticalDown = Command(QStringLiteral("SplitVertical"))->isChecked();
  WriteProperties(PropertiesIniFile(), p);
}

// ---- page change, hints, keyboard state ----

int TMainForm::ActivePageIndex() const { return cxPageControl->currentIndex(); }

void TMainForm::cxPageControlChange() {
  setUpdatesEnabled(false);
  const bool single = ActivePageIndex() == kSingleFilePage;
  // Page 1 shows the multiple-files menu; page 0 shows the single-file and Edit menus and the Edit
  // toolbar. Updates are off meanwhile so the menu bar redraws once.
  MultipleFilesMenu->menuAction()->setVisible(!single);
  SingleFileMenu->menuAction()->setVisible(single);
  EditMenu->menuAction()->setVisible(single);
  EditToolbar->setVisible(single);
  setUpdatesEnabled(true);
  UpdateCommandStates();
}

bool TMainForm::event(QEvent* event) {
  if (event->type() == QEvent::StatusTip) {
    // Status tips of menu and toolbar items go to the hint label instead of the status bar's
    // message area, and the event is consumed there.
    HintPanel->setText(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  // Key events reaching the window itself refresh the lock state; those in the editors come
  // through eventFilter.
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
    UpdateKeyStatePanel();
  return QMainWindow::event(event);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  // ListBox is tested because the editors are filtered from before the list is built, and while it
  // is still null the viewport comparison must be skipped.
  if ((event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove ||
       event->type() == QEvent::Drop) &&
      ListBox && watched == ListBox->viewport())
    return FileListDragEvent(event);
  // Focus entering either editor calls DCMemo1Enter.
  if (event->type() == QEvent::FocusIn && (watched == DCMemo || watched == DCMemo1)) DCMemo1Enter();
  if (event->type() == QEvent::KeyRelease && (watched == DCMemo || watched == DCMemo1)) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock)
      UpdateKeyStatePanel();
  }
  return QMainWindow::eventFilter(watched, event);
}

void TMainForm::UpdateKeyStatePanel() {
  // A lock that is off, or whose state cannot be known, is left out.
  const TLockKeys locks = QueryLockKeys();
  // Each lock that is on adds its name; the last part is always INS or OVR.
  QStringList parts;
  if (locks.Caps) parts << QStringLiteral("CAPS");
  if (locks.Num) parts << QStringLiteral("NUM");
  if (locks.Scroll) parts << QStringLiteral("SCRL");
  // The mode is taken from the focused editor, falling back to the input editor; Caps on and the
  // output editor in insert mode read "CAPS  INS".
  const TDCMemoEdit* editor = FocusedEditor() ? FocusedEditor() : DCMemo;
  parts << (editor->overwriteMode() ? QStringLiteral("OVR") : QStringLiteral("INS"));
  KeyStatePanel->setText(parts.join(QStringLiteral("  ")));
}

void TMainForm::SetCaption(const std::string& fileName) {
  QString caption = QString::fromLatin1(kAppTitle);
  // A name such as "Foo.java" adds " - [Foo.java]" after the program title; an empty name leaves
  // the bare title.
  if (!fileName.empty())
    caption += QStringLiteral(" - [") + QString::fromStdString(fileName) + u']';
  setWindowTitle(caption);
}

std::string TMainForm::OutputPanelAlign() const {
  // The splitter's orientation is the only record of where the output sits: side by side is
  // alRight and stacked is alBottom, the values RestoreProperties reads back.
  return cxSplitter->orientation() == Qt::Horizontal ? "alRight" : "alBottom";
}
