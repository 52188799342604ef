// The global hot keys: their texts, registration where no X11 display exists, and what a press
// does. Presses are delivered by calling the handler, as the hot-key component does.
#include <QClipboard>
#include <QGuiApplication>

#include "AppFixture.h"
#include "DCMemoEdit.h"
#include "HotKeyManager.h"
#include "TestClasses.h"

// Declared as a metatype so the data table can carry THotKey values through QFETCH.
Q_DECLARE_METATYPE(THotKey)

class TestHotKeys : public QObject {
  Q_OBJECT

 private slots:
  void texts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<THotKey>("key");
    using M = THotKeyManager;
    // Each row pairs a text with the result and the key it should parse to; invalid rows carry a
    // default THotKey that is never compared.
    QTest::newRow("Ctrl+$") << "Ctrl+$" << true << THotKey{M::kCtrl, 0x24};
    QTest::newRow("Ctrl+*") << "Ctrl+*" << true << THotKey{M::kCtrl, 0x2a};
    QTest::newRow("Alt+*") << "Alt+*" << true << THotKey{M::kAlt, 0x2a};
    // In "Ctrl++" the final '+' is the key itself, not another separator.
    QTest::newRow("Ctrl++") << "Ctrl++" << true << THotKey{M::kCtrl, 0x2b};
    // Modifiers are bit flags, combined here with OR.
    QTest::newRow("all modifiers") << "Ctrl+Shift+Alt+Win+F5" << true
                                   << THotKey{M::kCtrl | M::kShift | M::kAlt | M::kWin, 0xffc2};
    // The modifier name is accepted in lower case, and the letter written as "A" is expected back
    // as 'a'.
    QTest::newRow("letter") << "shift+A" << true << THotKey{M::kShift, 'a'};
    QTest::newRow("named key") << "Ctrl+Space" << true << THotKey{M::kCtrl, 0x20};
    QTest::newRow("non-Latin character") << "Alt+ж" << true << THotKey{M::kAlt, 0x01000436};
    // "Meta" is accepted as a name for the Win modifier.
    QTest::newRow("Meta is Win") << "Meta+F1" << true << THotKey{M::kWin, 0xffbe};
    QTest::newRow("unknown modifier") << "Hyper+X" << false << THotKey{};
    QTest::newRow("no key") << "Ctrl+" << false << THotKey{};
    QTest::newRow("unknown name") << "Ctrl+F99" << false << THotKey{};
    QTest::newRow("empty") << "" << false << THotKey{};
  }
  void texts() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(THotKey, key);
    THotKey parsed;
    // TextToHotKey reports success and fills `parsed`; `parsed` is checked only when the text is
    // valid, so its value after a failure is not tested.
    QCOMPARE(THotKeyManager::TextToHotKey(text, parsed), valid);
    if (valid) QCOMPARE(parsed, key);
  }

  void withoutX11NothingIsRegistered() {
    // This test needs the opposite of the X11 tests: with a display available it is skipped.
    if (THotKeyManager::Available()) QSKIP("runs without an X11 display");
    TScratchApp app;
    auto w = app.NewWindow();
    QVERIFY(w->HotKeyManager);
    // Identifier 0 marks a hot key that was not registered; all three defaults get it without X11.
    QCOMPARE(w->ActivationHotKeyId, std::uint16_t(0));
    QCOMPARE(w->IndentHotKeyId, std::uint16_t(0));
    QCOMPARE(w->ConvertHotKeyId, std::uint16_t(0));
    // ChangeHotKey also answers 0 when nothing can be grabbed.
    QCOMPARE(w->HotKeyManager->ChangeHotKey(0, QStringLiteral("Ctrl+F9")), std::uint16_t(0));
    // Identifier 0 never runs an action.
    w->DCMemo->setPlainText(kJavaSource);
    w->HotKeyManagerHotKeyPressed(0);
    QCOMPARE(w->DCMemo->Text(), std::string(kJavaSource));
  }

  // Under an X11 display (xvfb-run app_tests TestHotKeys with QT_QPA_PLATFORM=xcb) the
  // defaults are grabbed on a US layout, in their order; a key the layout lacks is refused.
  void underX11TheDefaultsRegister() {
    if (!THotKeyManager::Available()) QSKIP("needs an X11 display");
    TScratchApp app;
    auto w = app.NewWindow();
    // The defaults get identifiers 1, 2 and 3 in the order activation, indent, convert.
    QCOMPARE(w->ActivationHotKeyId, std::uint16_t(1));
    QCOMPARE(w->IndentHotKeyId, std::uint16_t(2));
    QCOMPARE(w->ConvertHotKeyId, std::uint16_t(3));
    // A key the US layout lacks cannot be grabbed, so AddHotKey answers 0.
    QCOMPARE(w->HotKeyManager->AddHotKey(QStringLiteral("Ctrl+ж")), std::uint16_t(0));
    // A change keeps the identifier; one that fails leaves nothing under it.
    QCOMPARE(w->HotKeyManager->ChangeHotKey(2, QStringLiteral("Ctrl+Shift+F9")), std::uint16_t(2));
    // Unparsable text fails, and the failure also drops the key stored under identifier 2.
    QCOMPARE(w->HotKeyManager->ChangeHotKey(2, QStringLiteral("Hyper+X")), std::uint16_t(0));
    // Because the previous failure left nothing under 2, even a valid key now returns 0 instead of
    // 2.
    QCOMPARE(w->HotKeyManager->ChangeHotKey(2, QStringLiteral("Ctrl+F9")), std::uint16_t(0));
  }

  void convertHotKeyConvertsTheClipboard() {
    TScratchApp app;
    auto w = app.NewWindow();
    // Setting the identifier directly makes the handler treat 42 as the convert key without any
    // registration, so this runs with or without X11.
    w->ConvertHotKeyId = 42;
    w->DCMemo->setPlainText("class Old {}\n");
    w->DCMemo->SetModified(true);
    QGuiApplication::clipboard()->setText(QString::fromLatin1(kJavaSource));
    // The modified input triggers a save prompt; answering No discards "class Old" rather than
    // saving it.
    app.Dialogs.MessageAnswers = {TMsgResult::No};
    w->HotKeyManagerHotKeyPressed(42);
    QCOMPARE(app.Dialogs.Captions(), QStringList{"Save this file?"});
    QCOMPARE(w->DCMemo->Text(), std::string(kJavaSource));
    // The output holds the result of converting the clipboard's Java source, which contains "Foo".
    QVERIFY(w->DCMemo1->Text().find("Foo") != std::string::npos);
    QVERIFY(w->isVisible());
  }

  // From the Multiple Files page too: the clipboard's text is converted, not the file list.
  void convertHotKeyOnTheFileListPageConvertsTheClipboard() {
    TScratchApp app;
    auto w = app.NewWindow();
    w->ConvertHotKeyId = 42;
    // The press must switch back to the single-file page before converting.
    w->cxPageControl->setCurrentIndex(kMultipleFilesPage);
    QGuiApplication::clipboard()->setText(QString::fromLatin1(kJavaSource));
    w->HotKeyManagerHotKeyPressed(42);
    QCOMPARE(w->cxPageControl->currentIndex(), kSingleFilePage);
    QCOMPARE(w->DCMemo->Text(), std::string(kJavaSource));
    QVERIFY(w->DCMemo1->Text().find("Foo") != std::string::npos);
  }

  void cancelKeepsTheInput() {
    TScratchApp app;
    auto w = app.NewWindow();
    w->ConvertHotKeyId = 42;
    w->DCMemo->setPlainText("class Old {}\n");
    w->DCMemo->SetModified(true);
    QGuiApplication::clipboard()->setText(QString::fromLatin1(kJavaSource));
    // Cancel stops the whole press: the input keeps its text and the output stays empty.
    app.Dialogs.MessageAnswers = {TMsgResult::Cancel};
    w->HotKeyManagerHotKeyPressed(42);
    QCOMPARE(w->DCMemo->Text(), std::string("class Old {}\n"));
    QVERIFY(w->DCMemo1->Empty());
  }

  void activationOnlyBringsTheWindowBack() {
    TScratchApp app;
    auto w = app.NewWindow();
    // Activation and convert get different identifiers, so a press of 41 must not start a
    // conversion.
    w->ActivationHotKeyId = 41;
    w->ConvertHotKeyId = 42;
    w->DCMemo->setPlainText(kJavaSource);
    w->setWindowState(Qt::WindowMinimized);
    // The clipboard holds different text, so an accidental conversion would change both editors.
    QGuiApplication::clipboard()->setText(QStringLiteral("class Other {}"));
    w->HotKeyManagerHotKeyPressed(41);
    QCOMPARE(w->DCMemo->Text(), std::string(kJavaSource));
    QVERIFY(w->DCMemo1->Empty());
    QVERIFY(app.Dialogs.Messages.empty());
    QVERIFY(w->isVisible());
    // The press restores the minimised window as well as showing it.
    QVERIFY(!(w->windowState() & Qt::WindowMinimized));
  }
};

static const bool registered = RegisterTestClass<TestHotKeys>("TestHotKeys");
#include "test_hot_keys.moc"
