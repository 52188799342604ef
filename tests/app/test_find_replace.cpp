// Find, Find Next and Replace as a user runs them: through their shortcuts, answering the real
// find and replace dialogs.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "AppFixture.h"
#include "DCMemoEdit.h"
#include "TestClasses.h"

namespace {

// The offscreen platform does not give the window back its activation when a dialog closes, as
// a desktop would; shortcuts need it.
void Reactivate(TMainForm& w) {
  if (QApplication::activeWindow() != &w) ShowActive(w);
}

// A key as the user types it into the window's focused widget.
void Press(TMainForm& w, const QKeySequence& key) {
  Reactivate(w);
  QVERIFY(w.focusWidget());
  QTest::keySequence(w.focusWidget(), key);
}

struct TDialogAnswer {
  QString Text;
  std::optional<QString> Replacement;  // only the replace dialog has the field
  bool CaseSensitive = false;
  bool WholeWords = false;
  bool Backward = false;
  QString Button;  // "&Find", "&Replace", "Replace &All", "Cancel", or "" for the Enter key
};

// What the dialog showed when it came up.
struct TDialogSeen {
  QString Title;
  QString Text;
  QString Replacement;
  bool CaseSensitive = false;
  bool WholeWords = false;
  bool Backward = false;
};

QLineEdit* FieldOf(QDialog& dialog, const QString& label) {
  for (QLabel* l : dialog.findChildren<QLabel*>())
    if (l->text() == label) return qobject_cast<QLineEdit*>(l->buddy());
  return nullptr;
}

template <typename T>
T* Child(QDialog& dialog, const QString& text) {
  for (T* child : dialog.findChildren<T*>())
    if (child->text() == text) return child;
  return nullptr;
}

// Answers the find or replace dialog that `key` brings up: fills it in and presses one of its
// buttons. Returns what the dialog showed; its title is empty when no dialog came up.
TDialogSeen PressAnswering(TMainForm& w, const QKeySequence& key, const TDialogAnswer& answer) {
  Reactivate(w);  // before the answer is scheduled: activating runs the event loop
  auto seen = std::make_shared<TDialogSeen>();
  AnswerNextDialog(
      [answer, seen](QDialog& dialog) {
        QLineEdit* text = FieldOf(dialog, "&Text to find:");
        QLineEdit* replacement = FieldOf(dialog, "&Replace with:");
        auto* caseSensitive = Child<QCheckBox>(dialog, "&Case sensitive");
        auto* wholeWords = Child<QCheckBox>(dialog, "&Whole words only");
        auto* backward = Child<QCheckBox>(dialog, "Search &backward");
        QPushButton* button = Child<QPushButton>(dialog, answer.Button);
        if (!text || !caseSensitive || !wholeWords || !backward ||
            (!button && !answer.Button.isEmpty()) ||
            bool(replacement) != answer.Replacement.has_value())
          return;  // AnswerNextDialog cancels it; the caller's checks fail
        *seen = {dialog.windowTitle(),
                 text->text(),
                 replacement ? replacement->text() : QString(),
                 caseSensitive->isChecked(),
                 wholeWords->isChecked(),
                 backward->isChecked()};
        text->setText(answer.Text);
        if (replacement) replacement->setText(*answer.Replacement);
        caseSensitive->setChecked(answer.CaseSensitive);
        wholeWords->setChecked(answer.WholeWords);
        backward->setChecked(answer.Backward);
        if (button)
          button->click();
        else
          QTest::keyClick(text, Qt::Key_Return);
      },
      false);
  Press(w, key);
  QTest::qWait(0);  // the answer runs now when no dialog came up
  return *seen;
}

// A shown window whose `editor` holds `text` and has the keyboard, the caret at the start.
std::unique_ptr<TMainForm> WindowWithText(TScratchApp& app, TDCMemoEdit* TMainForm::*editor,
                                          const QString& text) {
  auto w = app.NewWindow();
  ShowActive(*w);
  TDCMemoEdit* e = (*w).*editor;
  e->setPlainText(text);
  e->moveCursor(QTextCursor::Start);
  e->setFocus();
  [&] { QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e)); }();
  return w;
}

const QString kText = "beta Beta betamax alphabeta BETA.";

}  // namespace

class TestFindReplace : public QObject {
  Q_OBJECT

 private slots:
  void findNextWithoutSearchTextAsksForIt() {
    TScratchApp app;
    auto w = WindowWithText(app, &TMainForm::DCMemo, kText);
    const TDialogSeen seen =
        PressAnswering(*w, Qt::Key_F3, {"Beta", std::nullopt, false, false, false, "&Find"});
    QCOMPARE(seen.Title, QStringLiteral("Find"));
    QCOMPARE(w->DCMemo->textCursor().selectionStart(), 0);
    QCOMPARE(w->DCMemo->textCursor().selectedText(), QStringLiteral("beta"));
  }

  // Find selects the first match after the caret, each F3 the next; at the last one F3 neither
  // wraps nor says anything, and the last match stays selected.
  void findAndFindNext_data() {
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("wholeWords");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<QList<int>>("found");
    QTest::newRow("any case, inside words") << false << false << false << QList{0, 5, 10, 23, 28};
    QTest::newRow("case sensitive") << true << false << false << QList{0, 10, 23};
    QTest::newRow("whole words") << false << true << false << QList{0, 5, 28};
    QTest::newRow("case sensitive whole words") << true << true << false << QList{0};
    QTest::newRow("backward from the end") << false << false << true << QList{28, 23, 10, 5, 0};
  }
  void findAndFindNext() {
    QFETCH(bool, caseSensitive);
    QFETCH(bool, wholeWords);
    QFETCH(bool, backward);
    QFETCH(QList<int>, found);
    TScratchApp app;
    auto w = WindowWithText(app, &TMainForm::DCMemo, kText);
    if (backward) w->DCMemo->moveCursor(QTextCursor::End);
    TDialogSeen seen =
        PressAnswering(*w, QKeySequence("Ctrl+F"),
                       {"beta", std::nullopt, caseSensitive, wholeWords, backward, "&Find"});
    QCOMPARE(seen.Title, QStringLiteral("Find"));
    QList<int> starts;
    for (int i = 0; i < 8; ++i) {
      const QTextCursor cursor = w->DCMemo->textCursor();
      QCOMPARE(cursor.selectedText().toLower(), QStringLiteral("beta"));
      if (!starts.empty() && starts.back() == cursor.selectionStart()) break;
      starts << cursor.selectionStart();
      Press(*w, Qt::Key_F3);
    }
    QCOMPARE(starts, found);
    QVERIFY(app.Dialogs.Messages.empty());
    QCOMPARE(w->DCMemo->toPlainText(), kText);

    // The next dialog starts from what was asked last; cancelling it keeps that search.
    seen = PressAnswering(*w, QKeySequence("Ctrl+F"),
                          {"other", std::nullopt, false, false, false, "Cancel"});
    QCOMPARE(seen.Text, QStringLiteral("beta"));
    QCOMPARE(seen.CaseSensitive, caseSensitive);
    QCOMPARE(seen.WholeWords, wholeWords);
    QCOMPARE(seen.Backward, backward);
    QCOMPARE(w->DCMemo->Search().Text, QStringLiteral("beta"));
  }

  // Typing the text and pressing Enter finds, or replaces once: never cancels, never replaces all.
  void enterInTheDialogs() {
    TScratchApp app;
    auto w = WindowWithText(app, &TMainForm::DCMemo, kText);
    PressAnswering(*w, QKeySequence("Ctrl+F"), {"Beta", std::nullopt, true, false, false, ""});
    QCOMPARE(w->DCMemo->textCursor().selectionStart(), 5);
    w->DCMemo->moveCursor(QTextCursor::Start);
    PressAnswering(*w, QKeySequence("Ctrl+H"), {"beta", "x", false, false, false, ""});
    QCOMPARE(w->DCMemo->toPlainText(), QStringLiteral("x Beta betamax alphabeta BETA."));
  }

  void findWorksInTheReadOnlyOutput() {
    TScratchApp app;
    auto w = WindowWithText(app, &TMainForm::DCMemo1, "<p>one</p><p>two</p>");
    PressAnswering(*w, QKeySequence("Ctrl+F"), {"<p>", std::nullopt, false, false, false, "&Find"});
    Press(*w, Qt::Key_F3);
    QCOMPARE(w->DCMemo1->textCursor().selectionStart(), 10);
    QCOMPARE(w->DCMemo1->textCursor().selectedText(), QStringLiteral("<p>"));
    QVERIFY(app.Dialogs.Messages.empty());
  }

  void replaceOneAtATime() {
    TScratchApp app;
    auto w = WindowWithText(app, &TMainForm::DCMemo, "beta beta beta");
    const QKeySequence ctrlH("Ctrl+H");
    TDialogSeen seen =
        PressAnswering(*w, ctrlH, {"beta", "gamma", false, false, false, "&Replace"});
    QCOMPARE(seen.Title, QStringLiteral("Replace"));
    QCOMPARE(w->DCMemo->toPlainText(), QStringLiteral("gamma beta beta"));
    QVERIFY(w->DCMemo->Modified());

    seen = PressAnswering(*w, ctrlH, {"beta", "gamma", false, false, false, "&Replace"});
    QCOMPARE(seen.Replacement, QStringLiteral("gamma"));
    QCOMPARE(w->DCMemo->toPlainText(), QStringLiteral("gamma gamma beta"));

    // Nothing to replace, or the dialog cancelled: the text stays as it is.
    PressAnswering(*w, ctrlH, {"zeta", "gamma", false, false, false, "&Replace"});
    PressAnswering(*w, ctrlH, {"beta", "delta", false, false, false, "Cancel"});
    QCOMPARE(w->DCMemo->toPlainText(), QStringLiteral("gamma gamma beta"));
    QVERIFY(app.Dialogs.Messages.empty());

    Run(*w, "Undo");
    QCOMPARE(w->DCMemo->toPlainText(), QStringLiteral("gamma beta beta"));
  }

  // A match found and shown selected is the one Replace replaces, not the one after it.
  void replaceTakesTheMatchJustFound() {
    TScratchApp app;
    auto w = WindowWithText(app, &TMainForm::DCMemo, "alpha beta beta");
    PressAnswering(*w, QKeySequence("Ctrl+F"),
                   {"beta", std::nullopt, false, false, false, "&Find"});
    QCOMPARE(w->DCMemo->textCursor().selectionStart(), 6);
    PressAnswering(*w, QKeySequence("Ctrl+H"), {"beta", "x", false, false, false, "&Replace"});
    QCOMPARE(w->DCMemo->toPlainText(), QStringLiteral("alpha x beta"));
  }

  // Replace All covers the whole text whatever the caret and the direction, and is undone as one.
  void replaceAll_data() {
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("wholeWords");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<QString>("result");
    QTest::newRow("any case") << "beta"
                              << "x" << false << false << false << "x x xmax alphax x.";
    QTest::newRow("case sensitive, backward")
        << "beta"
        << "x" << true << false << true << "x Beta xmax alphax BETA.";
    QTest::newRow("whole words") << "BETA"
                                 << "x" << false << true << false << "x x betamax alphabeta x.";
    QTest::newRow("replacement holds the match")
        << "beta"
        << "beta beta" << true << true << false << "beta beta Beta betamax alphabeta BETA.";
    QTest::newRow("replacement empty") << "beta"
                                       << "" << false << false << false << "  max alpha .";
  }
  void replaceAll() {
    QFETCH(QString, find);
    QFETCH(QString, replacement);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, wholeWords);
    QFETCH(bool, backward);
    QFETCH(QString, result);
    TScratchApp app;
    auto w = WindowWithText(app, &TMainForm::DCMemo, kText);
    w->DCMemo->moveCursor(QTextCursor::End);
    const TDialogSeen seen =
        PressAnswering(*w, QKeySequence("Ctrl+H"),
                       {find, replacement, caseSensitive, wholeWords, backward, "Replace &All"});
    QCOMPARE(seen.Title, QStringLiteral("Replace"));
    QCOMPARE(w->DCMemo->toPlainText(), result);
    QCOMPARE(w->DCMemo->Search().Backward, backward);  // kept for the next search
    QVERIFY(app.Dialogs.Messages.empty());
    Run(*w, "Undo");
    QCOMPARE(w->DCMemo->toPlainText(), kText);
    Run(*w, "Redo");
    QCOMPARE(w->DCMemo->toPlainText(), result);
  }

  void replaceInTheOutputIsRefused() {
    TScratchApp app;
    auto w = WindowWithText(app, &TMainForm::DCMemo1, "beta");
    const TDialogAnswer answer{"beta", "gamma", false, false, false, "Replace &All"};
    // The shortcut is disabled here; the command run all the same only shows the message.
    QVERIFY(PressAnswering(*w, QKeySequence("Ctrl+H"), answer).Title.isEmpty());
    QVERIFY(app.Dialogs.Messages.empty());
    auto seen = std::make_shared<bool>(false);
    AnswerNextDialog([seen](QDialog&) { *seen = true; }, false);
    QMetaObject::invokeMethod(w.get(), &TMainForm::ReplaceClick);
    QTest::qWait(0);
    QVERIFY(!*seen);
    QCOMPARE(app.Dialogs.Captions(), QStringList{"Output is read-only!"});
    QCOMPARE(app.Dialogs.Messages.front().Icon, TMsgIcon::Information);
    QVERIFY(
        app.Dialogs.Messages.front().Text.startsWith("The Output Panel's editor is read-only."));
    QCOMPARE(w->DCMemo1->toPlainText(), QStringLiteral("beta"));
  }
};

static const bool registered = RegisterTestClass<TestFindReplace>("TestFindReplace");
#include "test_find_replace.moc"
