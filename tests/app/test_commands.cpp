// The command set: captions, shortcuts, hints and looks; the panel layout commands; the focus
// cycle; Help; and the editor options reaching the editors.
#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include "AppFixture.h"
#include "DCMemoEdit.h"
#include "EditorOptionsDlg.h"
#include "JzNavPanel.h"
#include "MemoEnvOptions.h"
#include "TestClasses.h"

class TestCommands : public QObject {
  Q_OBJECT

 private slots:
  // Each row gives a command's object name, caption, portable shortcut, status hint and whether
  // its caption is bold; "&" marks the mnemonic letter.
  void commands_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("bold");
    // The command name is also the row tag, so a failure names the command.
    auto row = [](const char* n, const char* c, const char* s, const char* h, bool b) {
      QTest::newRow(n) << n << c << s << h << b;
    };
    row("ExportSingleFile", "Con&vert", "F5", "Convert", true);
    row("ConvertToHTML", "Convert To &HTML", "F5", "Convert To HTML", true);
    row("ConvertToQuattroPro", "Convert To &QuattroPro", "", "Convert To QuattroPro", false);
    row("IndentCode", "&Indent", "F6", "Indent", true);
    // The command named Design shows the caption "&Print".
    row("Design", "&Print", "", "Print", true);
    row("PrintPreview", "Print P&review", "Ctrl+Alt+P", "Print Preview", false);
    row("ToogleFocus", "&Toogle Focus", "F4",
        "Toogle Focus between Tabs listbox and Selected Tab inspector", false);
    row("Cut", "C&ut", "Ctrl+X", "Cut selected items to clipboard", false);
    row("CopyBtn", "&Copy", "Ctrl+C", "Copy selected items to clipboard", false);
    row("Paste", "&Paste", "Ctrl+V", "Paste selected items from clipboard", false);
    row("Redo", "&Redo", "Ctrl+Shift+Z", "Redo", false);
    row("OpenFile", "&Open File", "Ctrl+Shift+O", "Open File", false);
    row("MaximizeInputPanel2", "&Maximize Input Panel", "F11", "Maximize Input Panel", false);
    row("EditSelectedItem", "&Edit Selected Item", "Ctrl+Return", "Edit Selected Item", false);
    row("EditorOptions", "&Editor Options", "Shift+F8", "Editor Options", false);
    row("HomePage", "Quillmark &Home Page", "", "Quillmark Home Page", false);
  }
  void commands() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    QFETCH(QString, hint);
    QFETCH(bool, bold);
    TScratchApp app;
    auto w = app.NewWindow();
    QAction* command = w->Command(name);
    QVERIFY(command);
    QCOMPARE(command->text(), caption);
    // PortableText gives the same shortcut text on every platform, for example "Ctrl+Shift+Z".
    QCOMPARE(command->shortcut().toString(QKeySequence::PortableText), shortcut);
    QCOMPARE(command->statusTip(), hint);
    QCOMPARE(command->font().bold(), bold);
    // The hint goes to the status bar's text panel.
    QStatusTipEvent tip(command->statusTip());
    QApplication::sendEvent(w.get(), &tip);
    QCOMPARE(w->HintPanel->text(), hint);
  }

  // Both commands use F5: Convert answers anywhere in the window, Convert To HTML only while its
  // own widget has focus, so the key is never ambiguous.
  void f5RunsConvert() {
    TScratchApp app;
    auto w = app.NewWindow();
    QCOMPARE(w->Command("ExportSingleFile")->shortcutContext(), Qt::WindowShortcut);
    QCOMPARE(w->Command("ConvertToHTML")->shortcutContext(), Qt::WidgetShortcut);
  }

  void toolbars() {
    TScratchApp app;
    auto w = app.NewWindow();
    // A tool button with a default action, such as a drop-down, is named by that action rather
    // than by the toolbar's action; separators are skipped.
    auto names = [](QToolBar* bar) {
      QStringList list;
      for (QAction* a : bar->actions()) {
        if (a->isSeparator()) continue;
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
            button && button->defaultAction())
          list << button->defaultAction()->objectName();
        else
          list << a->objectName();
      }
      return list;
    };
    QCOMPARE(names(w->StandardToolbar),
             QStringList({"ExportSingleFile", "IndentCode", "Design", "ExitBtn"}));
    QCOMPARE(names(w->EditToolbar),
             QStringList({"Undo", "Redo", "Cut", "CopyBtn", "Paste", "Delete", "Find", "Replace"}));
    QCOMPARE(names(w->SingleFileToolbar),
             QStringList({"OpenFile", "SaveFile", "PasteFromClipBoard", "MaximizeInputPanel"}));
    QCOMPARE(names(w->OutputToolbar), QStringList({"SaveOutput", "Preview"}));
    QCOMPARE(names(w->MultipleFilesToolbar),
             QStringList({"AddFile", "DeleteFileBtn", "EditSelectedItem"}));
  }

  void panelLayout() {
    TScratchApp app;
    auto w = app.NewWindow();
    // Shown so that the visibility checks on the output panel mean something.
    w->show();
    Run(*w, "SplitHorizontal");
    QCOMPARE(w->OutputPanelAlign(), std::string("alBottom"));
    QVERIFY(w->Command("SplitHorizontal")->isChecked() &&
            !w->Command("SplitVertical")->isChecked());
    // Maximizing the input panel hides the output panel.
    Run(*w, "MaximizeInputPanel2");
    QVERIFY(!w->JzOutput->isVisible());
    Run(*w, "MaximizeInputPanel");  // the drop-down button flips the toggle
    QVERIFY(!w->Command("MaximizeInputPanel2")->isChecked());
    QVERIFY(w->JzOutput->isVisible());
    // On the Multiple Files page Split Vertically does nothing; Split Horizontally still works.
    w->cxPageControl->setCurrentIndex(1);
    Run(*w, "SplitVertical");
    QCOMPARE(w->OutputPanelAlign(), std::string("alBottom"));
    // The refused Split Vertically is left unchecked as well.
    QVERIFY(!w->Command("SplitVertical")->isChecked());
    w->cxPageControl->setCurrentIndex(0);
    Run(*w, "SplitVertical");
    QCOMPARE(w->OutputPanelAlign(), std::string("alRight"));
    w->cxPageControl->setCurrentIndex(1);
    // Split Horizontally works from the Multiple Files page too.
    Run(*w, "SplitHorizontal");
    QCOMPARE(w->OutputPanelAlign(), std::string("alBottom"));
  }

  void focusCycle() {
    TScratchApp app;
    auto w = app.NewWindow();
    // Focus can only move in an active window, and QTRY_COMPARE waits for it because focus changes
    // arrive as events.
    ShowActive(*w);
    w->DCMemo->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->DCMemo));
    Run(*w, "ToogleFocus");
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->DCMemo1));
    Run(*w, "ToogleFocus");
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->DCMemo));
    // On the Multiple Files page the cycle runs tree, list view, list box and back to the tree.
    w->cxPageControl->setCurrentIndex(1);
    w->ShellTreeView->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->ShellTreeView));
    for (QWidget* next :
         std::initializer_list<QWidget*>{w->ShellListView, w->ListBox, w->ShellTreeView}) {
      Run(*w, "ToogleFocus");
      QTRY_COMPARE(QApplication::focusWidget(), next);
    }
  }

  void help() {
    TScratchApp app;
    auto w = app.NewWindow();
    Run(*w, "HomePage");
    Run(*w, "CheckForUpdates");
    Run(*w, "TechnicalSupport");
    // Home Page and Check For Updates both open the home page address; Technical Support opens the
    // support address.
    QCOMPARE(app.Dialogs.ShellOpened,
             (std::vector<QString>{kHomePageAddress, kHomePageAddress, kSupportAddress}));
    Run(*w, "AboutBtn");
    QCOMPARE(app.Dialogs.Captions(), QStringList{"About"});
    // The About text starts with the program name and version and a CR LF line break.
    QVERIFY(app.Dialogs.Messages.front().Text.startsWith("Quillmark v1.0.0\r\n"));
  }

  void editorOptionsReachTheEditors() {
    TScratchApp app;
    // The options are global and are restored before any check, since a failing QVERIFY returns at
    // once and would skip the restoring.
    const TMemoEnvOptions saved = MemoEnvOptions();
    auto w = app.NewWindow();
    w->DCMemo->setPlainText("public class A {}");
    // Looks in the first line's highlighting for a range starting at 0, the word "public".
    auto boldAt0 = [&] {
      for (const QTextLayout::FormatRange& r :
           w->DCMemo->document()->firstBlock().layout()->formats())
        if (r.start == 0) return r.format.fontWeight() == QFont::Bold;
      return false;
    };
    QVERIFY(boldAt0());  // "Reserved words" are bold by default
    // A zero timer fires once the dialog's modal loop has started, so the dialog is the active
    // modal widget by then.
    QTimer::singleShot(0, [] {
      auto* dialog = qobject_cast<TEditorOptionsDlg*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      // The dialog opens on its last page.
      QCOMPARE(dialog->Pages()->currentIndex(), dialog->Pages()->count() - 1);
      for (int i = 0; i < static_cast<int>(dialog->Options().TextStyles.size()); ++i)
        if (dialog->Options().TextStyles[static_cast<std::size_t>(i)].Name == "Reserved words")
          dialog->SelectStyle(i);
      dialog->StyleBold()->setChecked(false);
      dialog->FontSize()->setValue(14);
      dialog->accept();
    });
    Run(*w, "EditorOptions");
    const bool stillBold = boldAt0();
    // 14 points at 96 pixels per inch make 14 × 96 / 72 ≈ 18.7 pixels, more than 14.
    const int pixelSize = w->DCMemo->font().pixelSize();
    MemoEnvOptions() = saved;
    MemoEnvOptionsChanged();
    QVERIFY(!stillBold);
    QVERIFY(pixelSize > 14);  // 14 points at 96 pixels per inch
  }
};

// Runs at static initialization, before main reads the class list.
static const bool registered = RegisterTestClass<TestCommands>("TestCommands");
#include "test_commands.moc"
