// Start-up with and without each settings file, and what shutdown leaves for the next start.
#include <QLabel>
#include <QMenuBar>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>

#include "AppFixture.h"
#include "JzNavPanel.h"
#include "LookAndFeel.h"
#include "TestClasses.h"

// Registering both enums as metatypes is what lets lookAndFeel_data use them as QTest columns and
// lets lookAndFeel read them back with QFETCH.
Q_DECLARE_METATYPE(TBarManagerStyle)
Q_DECLARE_METATYPE(TNavPanelStyle)

class TestStartup : public QObject {
  Q_OBJECT

 private slots:
  // A TScratchApp starts with no settings files, so every value checked here is a built-in
  // default. The later tests fall back to these same values (page 0, bmsOffice11, alRight,
  // 774x581) when a stored setting is missing or not understood.
  void withoutSettingsFiles() {
    TScratchApp app;
    auto w = app.NewWindow();
    QCOMPARE(w->windowTitle(), QStringLiteral("Quillmark v1.0.0"));
    QCOMPARE(w->size(), QSize(774, 581));
    QCOMPARE(w->ActivePageIndex(), 0);
    QCOMPARE(w->BarManagerStyle(), TBarManagerStyle::bmsOffice11);
    QCOMPARE(w->OutputPanelAlign(), std::string("alRight"));
    QVERIFY(w->Command("SplitVertical")->isChecked());
    QCOMPARE(w->HintPanel->text(), QStringLiteral("Quillmark"));
    QCOMPARE(w->cxPageControl->tabPosition(), QTabWidget::South);
    QCOMPARE(w->cxPageControl->tabText(0), QStringLiteral("Sin&gle File"));
    QCOMPARE(w->cxPageControl->tabText(1), QStringLiteral("M&ultiple Files"));
    QStringList menus;
    // Menu texts keep their '&' mnemonic markers, so the list is compared with them.
    for (QAction* a : w->menuBar()->actions()) menus << a->text();
    QCOMPARE(menus,
             QStringList({"&File", "&Edit", "&Single File", "&Multiple Files", "&Tools", "&Help"}));
    QStringList toolbars;
    for (QToolBar* t : w->findChildren<QToolBar*>()) toolbars << t->windowTitle();
    // The list is sorted before comparing, so the order in which findChildren returns the toolbars
    // does not matter.
    toolbars.sort();
    QCOMPARE(toolbars, QStringList({"Edit Toolbar", "Multiple Files Toolbar", "Output Toolbar",
                                    "Single File Toolbar", "Standard Toolbar"}));
    // The indent configurations offered come from config-files.txt.
    QCOMPARE(w->IndentConfigurationsMenu->actions().size(), 1);
    QCOMPARE(w->IndentConfigurationsMenu->actions().front()->text(), QStringLiteral("standard"));
    // Both parsers hold their schemes; the editors use them.
    QVERIFY(!w->SyntaxParser.SyntaxScheme().SyntaxBlocks.empty());
    QVERIFY(!w->SyntaxParser1.SyntaxScheme().SyntaxBlocks.empty());
    // The window is still open at this point, so this covers start-up only; what shutdown writes
    // is checked in shutdownWritesWhatTheNextStartRestores.
    QVERIFY(!app.Exists("data/Options.ini"));  // start-up writes nothing
  }

  // A null "stored" means the key is not written at all. Only "0" and "1" name a page; "one" and
  // "7" both fall back to page 0, like a missing key.
  void lastTab_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("page");
    QTest::newRow("missing") << QString() << 0;
    QTest::newRow("Multiple Files") << "1" << 1;
    QTest::newRow("Single File") << "0" << 0;
    QTest::newRow("not a number") << "one" << 0;
    QTest::newRow("no such page") << "7" << 0;
  }
  void lastTab() {
    QFETCH(QString, stored);
    QFETCH(int, page);
    TScratchApp app;
    // isNull tells the "missing" row, which passes QString(), apart from a stored value.
    if (!stored.isNull())
      app.Ini("data/Options.ini").WriteString("General", "Last Tab", stored.toStdString());
    auto w = app.NewWindow();
    QCOMPARE(w->ActivePageIndex(), page);
    // The page decides which menus and toolbars are there.
    QCOMPARE(w->MultipleFilesMenu->menuAction()->isVisible(), page == 1);
    QCOMPARE(w->SingleFileMenu->menuAction()->isVisible(), page == 0);
    QCOMPARE(w->EditMenu->menuAction()->isVisible(), page == 0);
    QCOMPARE(w->EditToolbar->isHidden(), page == 1);
  }

  void startMinimized() {
    TScratchApp app;
    app.Ini("data/Options.ini").WriteBool("General", "Start Minimized", true);
    auto w = app.NewWindow();
    QVERIFY(w->windowState() & Qt::WindowMinimized);
  }

  // The "lower case" row gets the default, the same as "missing", so "office 97" is not read as
  // "Office 97".
  void lookAndFeel_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<TBarManagerStyle>("style");
    QTest::addColumn<TNavPanelStyle>("panels");
    QTest::newRow("missing") << QString() << TBarManagerStyle::bmsOffice11
                             << TNavPanelStyle::stXPTheme;
    QTest::newRow("Office 97") << "Office 97" << TBarManagerStyle::bmsStandard
                               << TNavPanelStyle::stStandard;
    QTest::newRow("Office 2000") << "Office 2000" << TBarManagerStyle::bmsEnhanced
                                 << TNavPanelStyle::stStandard;
    QTest::newRow("Office XP") << "Office XP" << TBarManagerStyle::bmsFlat
                               << TNavPanelStyle::stStandard;
    QTest::newRow("Windows XP") << "Windows XP" << TBarManagerStyle::bmsXP
                                << TNavPanelStyle::stStandard;
    QTest::newRow("Office 2003") << "Office 2003" << TBarManagerStyle::bmsOffice11
                                 << TNavPanelStyle::stXPTheme;
    QTest::newRow("lower case") << "office 97" << TBarManagerStyle::bmsOffice11
                                << TNavPanelStyle::stXPTheme;
  }
  void lookAndFeel() {
    QFETCH(QString, stored);
    QFETCH(TBarManagerStyle, style);
    QFETCH(TNavPanelStyle, panels);
    TScratchApp app;
    if (!stored.isNull())
      app.Ini("data/Options.ini").WriteString("Layout", "Look And Feel", stored.toStdString());
    auto w = app.NewWindow();
    QCOMPARE(w->BarManagerStyle(), style);
    // The bar manager style also sets the application-wide QStyle. Both names are lower-cased
    // before they are compared.
    QCOMPARE(QApplication::style()->name().toLower(), QtStyleNameFor(style).toLower());
    // All three navigation panels take the same panel style.
    for (TJzNavPanel* panel : {w->JzNavPanel, w->JzMultiple, w->JzMain})
      QCOMPARE(panel->Style(), panels);
    // Document mode is on exactly when the panels are stStandard. That is every named style except
    // "Office 2003", and it is off for the rows that fall back to the default.
    QCOMPARE(w->cxPageControl->documentMode(), panels == TNavPanelStyle::stStandard);
  }

  // The "empty value" row expects an empty sequence because ConvertToPDF has no built-in shortcut.
  // The last row stores "Shift+Alt+F2" and expects the same keys as its name, since the modifiers
  // are combined into one set.
  void hotKeys_data() {
    QTest::addColumn<bool>("file");
    QTest::addColumn<QString>("pdfKey");
    QTest::addColumn<QKeySequence>("pdfShortcut");
    QTest::newRow("no HotKeys.ini") << false << QString() << QKeySequence();
    QTest::newRow("empty value keeps the built-in one") << true << "" << QKeySequence();
    QTest::newRow("Ctrl+P") << true << "Ctrl+P" << QKeySequence(Qt::CTRL | Qt::Key_P);
    QTest::newRow("Alt+Shift+F2") << true << "Shift+Alt+F2"
                                  << QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_F2);
  }
  void hotKeys() {
    QFETCH(bool, file);
    QFETCH(QString, pdfKey);
    QFETCH(QKeySequence, pdfShortcut);
    TScratchApp app;
    if (file) {
      TIniFile ini = app.Ini("data/HotKeys.ini");
      for (const char* name : {"ConvertToHTML", "ConvertToRTF"})
        ini.WriteString("HotKeys", name, "");
      ini.WriteString("HotKeys", "ConvertToPDF", pdfKey.toStdString());
    }
    auto w = app.NewWindow();
    QCOMPARE(w->Command("ConvertToPDF")->shortcut(), pdfShortcut);
    QCOMPARE(w->Command("ConvertToHTML")->shortcut(), QKeySequence(Qt::Key_F5));
    // The context is checked only when the row gives the command a shortcut.
    if (!pdfShortcut.isEmpty()) {
      // The stored shortcut is answered by its command.
      QCOMPARE(w->Command("ConvertToPDF")->shortcutContext(), Qt::WindowShortcut);
    }
  }

  // The inner scope destroys the first window, and that shutdown is what writes Options.ini,
  // Layout.ini and Properties.ini before they are read below.
  void shutdownWritesWhatTheNextStartRestores() {
    TScratchApp app;
    {
      auto w = app.NewWindow();
      w->show();
      QVERIFY(QTest::qWaitForWindowExposed(w.get()));
      w->setGeometry(40, 50, 900, 640);
      // SplitHorizontal moves the output panel to alBottom and unchecks SplitVertical, and
      // MaximizeInputPanel2 leaves JzOutput hidden at the next start.
      Run(*w, "SplitHorizontal");
      Run(*w, "MaximizeInputPanel2");
      w->StandardToolbar->hide();
      w->cxPageControl->setCurrentIndex(1);
    }
    TIniFile options = app.Ini("data/Options.ini");
    QCOMPARE(options.ReadString("General", "Last Tab", ""), std::string("1"));
    QCOMPARE(options.ReadString("General", "Windows State", ""), std::string("0"));
    QVERIFY(app.Exists("data/Layout.ini"));
    TIniFile properties = app.Ini("data/Properties.ini");
    QCOMPARE(properties.ReadString("JzOutput", "Align", ""), std::string("alBottom"));
    QCOMPARE(properties.ReadInteger("MainForm", "Width", 0), 900);
    QCOMPARE(properties.ReadBool("SplitHorizontal", "Down", false), true);
    QCOMPARE(properties.ReadBool("SplitVertical", "Down", true), false);
    QCOMPARE(properties.ReadBool("MaximizeInputPanel2", "Down", false), true);

    // A second window on the same scratch folder reads back everything the first one wrote.
    auto w = app.NewWindow();
    QCOMPARE(w->ActivePageIndex(), 1);
    QCOMPARE(w->OutputPanelAlign(), std::string("alBottom"));
    QVERIFY(w->Command("SplitHorizontal")->isChecked());
    QVERIFY(!w->Command("SplitVertical")->isChecked());
    QVERIFY(w->Command("MaximizeInputPanel2")->isChecked());
    QVERIFY(w->JzOutput->isHidden());
    QCOMPARE(w->geometry(), QRect(40, 50, 900, 640));
    QVERIFY(w->StandardToolbar->isHidden());
    QVERIFY(!w->MultipleFilesToolbar->isHidden());
  }

  // The first window stores alBottom and 900x640, but a window opened with command-line arguments
  // ignores Properties.ini and gets the defaults alRight and 774x581.
  void commandLineArgumentSkipsProperties() {
    TScratchApp app;
    {
      auto w = app.NewWindow();
      Run(*w, "SplitHorizontal");
      w->resize(900, 640);
    }
    auto w = app.NewWindow({"IDE-less", "Convert", "Foo.java"});
    QCOMPARE(w->OutputPanelAlign(), std::string("alRight"));
    QCOMPARE(w->size(), QSize(774, 581));
    // A blank first argument counts as none.
    auto w2 = app.NewWindow({"  "});
    QCOMPARE(w2->OutputPanelAlign(), std::string("alBottom"));
  }
};

// The static initializer registers the class under its name before main runs.
static const bool registered = RegisterTestClass<TestStartup>("TestStartup");
#include "test_startup.moc"
