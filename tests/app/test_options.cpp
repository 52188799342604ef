// The Options dialog: every page's settings through Options.ini and back, the look and feel,
// the Convert To shortcuts through HotKeys.ini, and the configuration commands with their checks.
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>

#include "AppFixture.h"
#include "CodeIndent.h"
#include "Formatter.h"
#include "Lbox.h"
#include "Options.h"
#include "TestClasses.h"
#include "public_unit.h"

namespace {

// Runs `work` in the dialog that `open` shows; the work closes the dialog itself or it is
// cancelled.
template <typename TDialog>
void InDialog(const std::function<void()>& open, std::function<void(TDialog&)> work) {
  bool ran = false;
  // The handler is installed before `open` runs, because `open` blocks inside the modal dialog
  // until the work closes it.
  AnswerNextDialog(
      [&ran, work](QDialog& d) {
        ran = true;
        // The static_cast relies on the next dialog being a TDialog; no type check is made.
        work(static_cast<TDialog&>(d));
      },
      false);
  open();
  // A failed QVERIFY returns only from this helper, so the calling test goes on after the failure
  // is recorded.
  QVERIFY(ran);
}

void InOptions(TMainForm& w, std::function<void(TOptionsDlg&)> work) {
  InDialog<TOptionsDlg>([&w] { Run(w, "Options"); }, std::move(work));
}

// The configuration editor that `button` opens.
void InEditor(QPushButton* button, std::function<void(TCodeIndentDlg&)> work) {
  InDialog<TCodeIndentDlg>([button] { button->click(); }, std::move(work));
}

void Select(QListWidget* list, const QString& text) {
  // Only an exact match is selected; with no match the check fails and returns before
  // setCurrentItem.
  const auto items = list->findItems(text, Qt::MatchExactly);
  QVERIFY2(!items.isEmpty(), qPrintable(text));
  list->setCurrentItem(items.front());
}

QStringList MenuNames(const TMainForm& w) {
  QStringList names;
  for (QAction* a : w.IndentConfigurationsMenu->actions()) names << a->text();
  return names;
}

QStringList ListFile(const TScratchApp& app) {
  // The list file has one configuration name per line; empty lines are dropped.
  return QString::fromStdString(app.Read("data/config/java/config-files.txt"))
      .split(u'\n', Qt::SkipEmptyParts);
}

}  // namespace

class TestOptionsDialog : public QObject {
  Q_OBJECT

 private slots:
  void withoutOptionsIniTheBuiltInValuesShow() {
    TScratchApp app;
    auto w = app.NewWindow();
    InOptions(*w, [&](TOptionsDlg& d) {
      QCOMPARE(d.windowTitle(), QStringLiteral("Options"));
      // Three pages, and the dialog opens on the first.
      QCOMPARE(d.PageControl->count(), 3);
      QCOMPARE(d.PageControl->currentIndex(), 0);
      QCOMPARE(d.Combo_UI->currentText(), QStringLiteral("Office 2003"));
      QVERIFY(!d.cbMinimized->isChecked());
      QVERIFY(d.HotKey1->keySequence().isEmpty());
      QCOMPARE(d.Edit_Width->value(), 750);
      QCOMPARE(d.Edit_Height->value(), 800);
      QCOMPARE(d.cbDefaultExportFormat->currentText(), QStringLiteral("HTML"));
      // The dialog's configuration list follows config-files.txt in content and order.
      QCOMPARE(d.Configurations(), ListFile(app));
      d.CancelBtn->click();
    });
    // Cancel on a fresh install must not create HotKeys.ini.
    QVERIFY(!app.Exists("data/HotKeys.ini"));
  }

  void everySettingGoesThroughOptionsIniAndBack() {
    TScratchApp app;
    // An Options.ini with a [General] section but no hot key entries makes the dialog show the
    // default hot keys, where the previous test with no file showed them empty.
    app.Write("data/Options.ini", "[General]\nLast Tab=0\n");
    auto w = app.NewWindow();
    InOptions(*w, [&](TOptionsDlg& d) {
      // The stored hot keys' defaults once the section is there.
      QCOMPARE(d.HotKey1->keySequence().toString(QKeySequence::PortableText),
               QStringLiteral("Ctrl+*"));
      QCOMPARE(d.HotKey2->keySequence().toString(QKeySequence::PortableText),
               QStringLiteral("Alt+*"));
      QCOMPARE(d.HotKey3->keySequence().toString(QKeySequence::PortableText),
               QStringLiteral("Ctrl+$"));
      d.cbMinimized->setChecked(true);
      d.Combo_UI->setCurrentText(QStringLiteral("Office XP"));
      d.HotKey1->setKeySequence(QKeySequence(QStringLiteral("Ctrl+Shift+I")));
      // Clearing HotKey2 is stored as an empty "Convert HotKey" value, not as a missing key.
      d.HotKey2->setKeySequence(QKeySequence());
      d.HotKey3->setKeySequence(QKeySequence(QStringLiteral("Alt+Q")));
      d.Edit_Width->setValue(612);
      d.Edit_Height->setValue(792);
      d.cbSetupDialog->setChecked(true);
      d.cbOpenAfterExport->setChecked(true);
      // Index 7 of the format combo is the format that shows as "SVG" when the dialog is reopened.
      d.cbDefaultExportFormat->setCurrentIndex(7);
      d.OKBtn->click();
    });
    const TIniFile options = app.Ini("data/Options.ini");
    const std::pair<const char*, const char*> expected[] = {
        {"Start Minimized", "1"},      {"Indent HotKey", "Ctrl+Shift+I"},
        {"Convert HotKey", ""},        {"Activation HotKey", "Alt+Q"},
        {"PDF Page Width", "612"},     {"PDF Page Height", "792"},
        {"Show Setup Dialog", "1"},    {"Open After Export", "1"},
        {"Default Export Format", "7"}};
    // The "?" default distinguishes a missing key from one stored empty, as "Convert HotKey" must
    // be.
    for (const auto& [key, value] : expected)
      QCOMPARE(QString::fromStdString(options.ReadString("General", key, "?")),
               QString::fromLatin1(value));
    QCOMPARE(options.ReadString("Layout", "Look And Feel", ""), std::string("Office XP"));
    // The look and feel is stored under [Layout], and "Office XP" puts the bars in the flat style.
    QCOMPARE(w->BarManagerStyle(), TBarManagerStyle::bmsFlat);

    InOptions(*w, [&](TOptionsDlg& d) {
      QVERIFY(d.cbMinimized->isChecked());
      QCOMPARE(d.Combo_UI->currentText(), QStringLiteral("Office XP"));
      QCOMPARE(d.HotKey1->keySequence(), QKeySequence(QStringLiteral("Ctrl+Shift+I")));
      QVERIFY(d.HotKey2->keySequence().isEmpty());
      QCOMPARE(d.HotKey3->keySequence(), QKeySequence(QStringLiteral("Alt+Q")));
      QCOMPARE(d.Edit_Width->value(), 612);
      QCOMPARE(d.Edit_Height->value(), 792);
      QVERIFY(d.cbSetupDialog->isChecked());
      QVERIFY(d.cbOpenAfterExport->isChecked());
      QCOMPARE(d.cbDefaultExportFormat->currentText(), QStringLiteral("SVG"));
      // Cancel writes nothing and keeps the look.
      d.cbMinimized->setChecked(false);
      d.Combo_UI->setCurrentText(QStringLiteral("Office 97"));
      d.CancelBtn->click();
    });
    // Cancel neither writes the unchecked box nor applies "Office 97": the file and the bar style
    // keep the values saved by OK.
    QCOMPARE(app.Ini("data/Options.ini").ReadString("General", "Start Minimized", ""),
             std::string("1"));
    QCOMPARE(w->BarManagerStyle(), TBarManagerStyle::bmsFlat);
  }

  void anAssignedShortcutWorksAtOnceAndIsStoredByOk() {
    TScratchApp app;
    auto w = app.NewWindow();
    InOptions(*w, [&](TOptionsDlg& d) {
      d.PageControl->setCurrentIndex(2);
      // The third page lists the ten Convert To commands, matching the ten keys HotKeys.ini gets
      // below.
      QCOMPARE(d.ListBox1->count(), 10);
      d.ListBox1->setCurrentRow(0);  // HTML
      QCOMPARE(d.HotKey4->keySequence(), QKeySequence(QStringLiteral("F5")));
      d.HotKey4->setKeySequence(QKeySequence(QStringLiteral("Ctrl+Alt+H")));
      // Assign applies the shortcut to the command at once, before OK is pressed.
      d.AssignHKBtn->click();
      QCOMPARE(w->Command(QStringLiteral("ConvertToHTML"))->shortcut(),
               QKeySequence(QStringLiteral("Ctrl+Alt+H")));
      d.ListBox1->setCurrentRow(1);  // PDF: no shortcut
      // Changing rows reloads the editor from the selected command, and PDF has no shortcut.
      QVERIFY(d.HotKey4->keySequence().isEmpty());
      d.OKBtn->click();
    });
    const TIniFile hotKeys = app.Ini("data/HotKeys.ini");
    // OK writes all ten commands, including PDF with an empty value, which the "?" default tells
    // apart from a missing key.
    QCOMPARE(hotKeys.ReadSection("HotKeys").size(), std::size_t(10));
    QCOMPARE(hotKeys.ReadString("HotKeys", "ConvertToHTML", ""), std::string("Ctrl+Alt+H"));
    QCOMPARE(hotKeys.ReadString("HotKeys", "ConvertToPDF", "?"), std::string(""));

    // A new window takes it from the file.
    w.reset();
    auto again = app.NewWindow();
    QCOMPARE(again->Command(QStringLiteral("ConvertToHTML"))->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+Alt+H")));
  }

  void deletingIsRefusedForTheDefaultAndTheLastConfiguration() {
    TScratchApp app;
    auto w = app.NewWindow();
    InOptions(*w, [&](TOptionsDlg& d) {
      Select(d.ListBox, QStringLiteral("standard"));
      // The first Delete is refused because "standard" is the default configuration.
      d.DeleteBtn->click();
      w->SetIndentConfigurations({QStringLiteral("standard")});
      // With the list cut to one configuration, the second Delete is refused as the last one.
      d.DeleteBtn->click();
      d.CancelBtn->click();
    });
    QCOMPARE(app.Dialogs.Captions(),
             (QStringList{QStringLiteral("You cannot delete default config!"),
                          QStringLiteral("Quillmark need at least one configuration set.")}));
    QCOMPARE(app.Dialogs.Messages[0].Text,
             QStringLiteral("Sorry, you can't delete default config"));
    QVERIFY(app.Exists("data/config/java/standard.ini"));
  }

  void aDeletedConfigurationStaysDeletedAfterCancel() {
    TScratchApp app;
    auto w = app.NewWindow();
    // Answers are consumed in order: No for the first Delete, Yes for the second.
    app.Dialogs.MessageAnswers = {TMsgResult::No, TMsgResult::Yes};
    InOptions(*w, [&](TOptionsDlg& d) {
      Select(d.ListBox, QStringLiteral("gnu-tabs"));
      d.DeleteBtn->click();  // No
      QVERIFY(d.Configurations().contains(QStringLiteral("gnu-tabs")));
      d.DeleteBtn->click();  // Yes
      QVERIFY(!d.Configurations().contains(QStringLiteral("gnu-tabs")));
      d.CancelBtn->click();
    });
    QCOMPARE(app.Dialogs.Messages[0].Caption, QStringLiteral("Are you sure?"));
    // The confirmation defaults to No, so an accidental Enter keeps the configuration.
    QCOMPARE(app.Dialogs.Messages[0].DefaultButton, TMsgResult::No);
    // Deletion takes effect on disk, in the list file and in the menu at once; Cancel does not
    // undo it.
    QVERIFY(!app.Exists("data/config/java/gnu-tabs.ini"));
    QVERIFY(!ListFile(app).contains(QStringLiteral("gnu-tabs")));
    QVERIFY(!MenuNames(*w).contains(QStringLiteral("gnu-tabs")));
    // Eighteen names remain in the list file after gnu-tabs is removed.
    QCOMPARE(ListFile(app).size(), 18);
  }

  void setAsDefaultChangesTheDefault() {
    TScratchApp app;
    auto w = app.NewWindow();
    InOptions(*w, [&](TOptionsDlg& d) {
      Select(d.ListBox, QStringLiteral("kr-tabs"));
      d.SetAsDefBtn->click();
      d.CancelBtn->click();  // written at once
    });
    // Set as Default writes Options.ini at once, so the Cancel that follows does not undo it, and
    // DefaultConfigName returns the new name.
    QCOMPARE(app.Ini("data/Options.ini").ReadString("General", "Default Config", ""),
             std::string("kr-tabs"));
    QCOMPARE(DefaultConfigName(), std::string("kr-tabs"));
  }

  void addCopyAndEditGoThroughTheEditor() {
    TScratchApp app;
    auto w = app.NewWindow();
    InOptions(*w, [&](TOptionsDlg& d) {
      // Add: the default configuration under a new name.
      InEditor(d.AddBtn, [&](TCodeIndentDlg& e) {
        // Add opens an editable, empty name and keeps OK disabled until a name is typed.
        QVERIFY(e.Edit->isEnabled());
        QVERIFY(e.Edit->text().isEmpty());
        QVERIFY(!e.OKBtn->isEnabled());
        QVERIFY(e.OptionRow("indent-switches"));
        e.Edit->setText(QStringLiteral("mine"));
        e.OKBtn->click();
      });
      QVERIFY(d.Configurations().contains(QStringLiteral("mine")));
      QVERIFY(ListFile(app).contains(QStringLiteral("mine")));

      // Copy: another configuration's values under a new name.
      Select(d.ListBox, QStringLiteral("gnu-tabs"));
      InEditor(d.CopyBtn, [&](TCodeIndentDlg& e) {
        QVERIFY(e.Edit->isEnabled());
        QVERIFY(e.Edit->text().isEmpty());
        e.Edit->setText(QStringLiteral("gnu-copy"));
        e.OKBtn->click();
      });

      // Edit: the name stays locked.
      Select(d.ListBox, QStringLiteral("mine"));
      InEditor(d.EditBtn, [&](TCodeIndentDlg& e) {
        QCOMPARE(e.Edit->text(), QStringLiteral("mine"));
        QVERIFY(!e.Edit->isEnabled());
        // The edit is made through the editor's row for "indent-switches" before OK saves it.
        e.SetRowValue(e.OptionRow("indent-switches"), QStringLiteral("0"));
        e.OKBtn->click();
      });
      // OK on the Options dialog closes it after the three editor rounds.
      d.OKBtn->click();
    });
    const TIniFile standard = app.Ini("data/config/java/standard.ini");
    const TIniFile gnu = app.Ini("data/config/java/gnu-tabs.ini");
    const TIniFile copy = app.Ini("data/config/java/gnu-copy.ini");
    const TIniFile mine = app.Ini("data/config/java/mine.ini");
    QCOMPARE(mine.ReadString("indent-switches", "Value", ""), std::string("0"));
    // Add starts from the default configuration, so "mine" keeps standard's style while its edited
    // switch reads "0".
    QCOMPARE(mine.ReadString("style", "Value", ""), standard.ReadString("style", "Value", "?"));
    // The copy passes the same options to the formatter as gnu-tabs, and every section's
    // description matches standard's.
    QCOMPARE(FormatterOptions(copy.FileName()), FormatterOptions(gnu.FileName()));
    for (const std::string& section : standard.ReadSections())
      QCOMPARE(copy.ReadString(section, "Description", ""),
               standard.ReadString(section, "Description", ""));
    QVERIFY(MenuNames(*w).contains(QStringLiteral("gnu-copy")));
    // Editing "mine" after adding it must not list it a second time.
    QCOMPARE(ListFile(app).count(QStringLiteral("mine")), 1);
  }
};

static const bool registered = RegisterTestClass<TestOptionsDialog>("TestOptionsDialog");
#include "test_options.moc"
