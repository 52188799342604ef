// The main window's indentation and settings commands: the Indent Configurations list, Indent,
// Code Formatting Options and the Options dialog.
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <fstream>

#include "AppSettings.h"
#include "CodeIndent.h"
#include "DCMemoEdit.h"
#include "Options.h"
#include "TextUtils.h"
#include "java.h"
#include "public_unit.h"
#include "start.h"

QStringList TMainForm::IndentConfigurations() const { return indentConfigurations_; }

// Gives the remembered name only while it is still in the list, so a name dropped by a later
// SetIndentConfigurations reads as empty and IndentConfigurationsClick then uses the default
// configuration.
QString TMainForm::SelectedIndentConfiguration() const {
  return indentConfigurations_.contains(selectedIndentConfiguration_) ? selectedIndentConfiguration_
                                                                      : QString();
}

void TMainForm::SetIndentConfigurations(const QStringList& names) {
  indentConfigurations_ = names;
  IndentConfigurationsMenu->clear();
  auto* group = new QActionGroup(IndentConfigurationsMenu);
  for (const QString& name : names) {
    QAction* item = IndentConfigurationsMenu->addAction(name);
    item->setCheckable(true);
    // Only the item matching the remembered selection is checked; when no name matches, the menu
    // shows none checked.
    item->setChecked(name == selectedIndentConfiguration_);
    group->addAction(item);
    // Choosing a name selects it and indents with it.
    connect(item, &QAction::triggered, this, [this, name] {
      // The name is stored before the indent runs, because IndentConfigurationsClick reads it back
      // through SelectedIndentConfiguration.
      selectedIndentConfiguration_ = name;
      RunGuarded([this] { IndentConfigurationsClick(); });
    });
  }
}

void TMainForm::LoadIndentConfigurations() {
  // A missing list leaves the list empty; nothing else depends on it at start-up.
  QStringList names;
  // When the list file cannot be opened, getline fails at once and the menu is rebuilt empty.
  std::ifstream list(ConfigListFile());
  std::string line;
  while (std::getline(list, line)) {
    const std::string name = Trim(line);
    if (!name.empty()) names << QString::fromStdString(name);
  }
  SetIndentConfigurations(names);
}

void TMainForm::IndentConfigurationsClick() {
  QString name = SelectedIndentConfiguration();
  if (name.isEmpty()) name = QString::fromStdString(DefaultConfigName());
  // The output editor gets SyntaxParser, not SyntaxParser1, so SaveOutputClick later saves this
  // output as Java rather than HTML.
  DCMemo1->SetParser(&SyntaxParser);
  IndentWithConfiguration(*this, name.toStdString());
}

void TMainForm::ConfigureSourceCodeFormatterClick() {
  TCodeIndentDlg dialog(*this);
  // The dialog always opens the default configuration's file, whichever name is selected in the
  // menu.
  dialog.LoadConfiguration(ConfigFolder() + DefaultConfigName() + ".ini");
  dialog.exec();
}

void TMainForm::OptionsClick() {
  TOptionsDlg dialog(*this);
  // OptionsDlg points at this stack dialog only while exec runs; TForget resets it on every way
  // out, exceptions included.
  OptionsDlg = &dialog;
  struct TForget {
    TOptionsDlg*& open;
    ~TForget() { open = nullptr; }
  } forget{OptionsDlg};
  const int result = dialog.exec();
  if (result != QDialog::Accepted) return;
  const std::string lookAndFeel = dialog.LookAndFeel().toStdString();
  // Updates are switched off while the new look is applied, so the window repaints once at the
  // end.
  setUpdatesEnabled(false);
  ApplyLookAndFeel(lookAndFeel);
  setUpdatesEnabled(true);
  WriteLookAndFeel(lookAndFeel);
}

void TMainForm::SetCommandShortcut(const QString& name, const QKeySequence& shortcut) {
  QAction* command = Command(name);
  if (!command) return;
  command->setShortcut(shortcut);
  command->setProperty("UserShortcut", true);
  UpdateCommandStates();
}
