/*
 * Runs the formatting-options dialog: a name box, a two-column QTreeWidget used as a property
 * grid, and a read-only memo with a code example for the selected option. LoadConfiguration reads
 * an INI configuration. It turns the numbered "Categories" keys into bold top rows and every other
 * section into an option row, whose editor follows its "Editor Type". Each option row's tag
 * indexes SectionNames, which maps the grid back to sections. Edits set Modified. OK or Cancel
 * then go through Save, which creates the file if needed, registers the name and writes captions
 * and values.
 */
#include "CodeIndent.h"

#include <QCheckBox>
#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <climits>
#include <filesystem>
#include <system_error>

#include "DCMemoEdit.h"
#include "FileUtils.h"
#include "IniFiles.h"
#include "Options.h"
#include "TextUtils.h"
#include "public_unit.h"
#include "start.h"

namespace {

// Per-row data lives in column 0 under these roles: the tag, which is a SectionNames index or -1
// for categories, and the TGridRowKind stored as an int.
constexpr int kTagRole = Qt::UserRole;
constexpr int kKindRole = Qt::UserRole + 1;
constexpr int kCategoryRole = Qt::UserRole + 2;  // a category row's number in "Categories"

bool IsFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// Removes the first ".ini" found anywhere in the file name, ignoring case; "/x/Java.INI" gives
// "Java".
std::string BaseNameWithoutIni(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  const std::string lower = LowerCase(name);
  if (const auto at = lower.find(".ini"); at != std::string::npos) name.erase(at, 4);
  return name;
}

// The spin editor: Ctrl with the arrow keys steps by ten.
class TSpinEditor : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;

 protected:
  // Ctrl+Up steps by 10 and Ctrl+Down by -10. The event is consumed so the base class does not
  // step again, and stepBy keeps the value within the range.
  void keyPressEvent(QKeyEvent* event) override {
    const bool arrow = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
    if (arrow && event->modifiers() & Qt::ControlModifier) {
      stepBy(event->key() == Qt::Key_Up ? 10 : -10);
      return;
    }
    QSpinBox::keyPressEvent(event);
  }
};

// Example texts store line breaks as the two characters backslash and n; these become real
// newlines, and "\N" does too, since the match ignores case.
QString ExampleText(const std::string& raw) {
  QString text = QString::fromStdString(raw);
  text.replace(QStringLiteral("\\n"), QStringLiteral("\n"), Qt::CaseInsensitive);
  return text;
}

// A name that would put the configuration somewhere else than data/config/java/, or that the
// list file cannot hold on one line.
bool IsUsableName(const QString& name) {
  // Control characters below 0x20 are refused as well, newline among them, since the list file
  // holds one name a line.
  if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..")) return false;
  for (const QChar c : name)
    if (c == u'/' || c == u'\\' || c.unicode() < 0x20) return false;
  return true;
}

}  // namespace

void SaveConfigurationList(const QStringList& names) {
  std::string text;
  // Each name ends with a newline, so ["a", "b"] is written as "a\nb\n" and an empty list as an
  // empty file.
  for (const QString& name : names) text += name.toStdString() + "\n";
  WriteFileBytes(ConfigListFile(), text);
}

bool ContainsConfiguration(const QStringList& names, const QString& name) {
  return names.contains(name, Qt::CaseInsensitive);
}

// Builds only the widgets and layout; the grid stays empty until LoadConfiguration. OK starts
// disabled, and EditChange enables it once the name box holds text.
TCodeIndentDlg::TCodeIndentDlg(TMainForm& form) : QDialog(&form), form_(form) {
  setObjectName(QStringLiteral("CodeIndentDlg"));
  setWindowTitle(QStringLiteral("Code Formatting Options"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  resize(728, 556);

  Edit = new QLineEdit;
  Edit->setObjectName(QStringLiteral("Edit"));
  auto* nameLabel = new QLabel(QStringLiteral("&Name :"));
  nameLabel->setBuddy(Edit);
  connect(Edit, &QLineEdit::textChanged, this, &TCodeIndentDlg::EditChange);

  cxVerticalGrid = new QTreeWidget;
  cxVerticalGrid->setObjectName(QStringLiteral("cxVerticalGrid"));
  cxVerticalGrid->setColumnCount(2);
  cxVerticalGrid->setHeaderHidden(true);
  cxVerticalGrid->header()->resizeSection(0, 278);
  cxVerticalGrid->setTextElideMode(Qt::ElideRight);
  cxVerticalGrid->setWordWrap(true);
  cxVerticalGrid->setAlternatingRowColors(true);
  auto* gridLabel = new QLabel(QStringLiteral("&Settings:"));
  gridLabel->setBuddy(cxVerticalGrid);
  // Selecting a row shows that option's example in the memo.
  connect(cxVerticalGrid, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current) { cxVerticalGridItemChanged(current); });

  DCMemo = new TDCMemoEdit;
  DCMemo->setObjectName(QStringLiteral("DCMemo"));
  DCMemo->setReadOnly(true);
  DCMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  DCMemo->SetParser(&form.SyntaxParser);
  auto* exampleLabel = new QLabel(QStringLiteral("Code Example:"));
  exampleLabel->setBuddy(DCMemo);

  OKBtn = new QPushButton(QStringLiteral("&OK"));
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setDefault(true);
  OKBtn->setEnabled(false);
  CancelBtn = new QPushButton(QStringLiteral("&Cancel"));
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  connect(OKBtn, &QPushButton::clicked, this, &TCodeIndentDlg::OKBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &TCodeIndentDlg::CancelBtnClick);

  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(nameLabel);
  nameRow->addWidget(Edit, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(nameRow);
  layout->addWidget(gridLabel);
  // The grid gets three shares of the spare height and the example two.
  layout->addWidget(cxVerticalGrid, 3);
  layout->addWidget(exampleLabel);
  layout->addWidget(DCMemo, 2);
  layout->addLayout(buttons);
}

void TCodeIndentDlg::LoadConfiguration(const std::string& file) {
  SectionNames.clear();
  std::string path = file;
  // Resolution order: `file` as a path; else ConfigFolder() + file + ".ini", so "Java" becomes
  // ConfigFolder() + "Java.ini"; else the default configuration.
  if (!IsFile(path)) {
    path = ConfigFolder() + file + ".ini";
    if (!IsFile(path)) path = ConfigFolder() + DefaultConfigName() + ".ini";
  }
  {
    // The blocker keeps textChanged from reaching EditChange while the name is set; EditChange is
    // then called directly, after the box is locked.
    const QSignalBlocker blocker(Edit);
    Edit->setText(QString::fromStdString(BaseNameWithoutIni(path)));
  }
  Edit->setEnabled(false);
  nameLocked_ = true;
  EditChange();

  // With the grid's signals blocked, clearing and refilling fires no currentItemChanged, so no
  // example lookup runs against a half-built SectionNames. Updates are off so the grid is not
  // repainted for each row.
  const QSignalBlocker gridBlocker(cxVerticalGrid);
  cxVerticalGrid->setUpdatesEnabled(false);
  cxVerticalGrid->clear();
  const TIniFile config(path);
  std::vector<QTreeWidgetItem*> categories;
  // The number of entries ReadSection returns for "Categories" decides how many numbered keys are
  // read, "0" to count-1. With keys 0, 1 and 3 the count is 3, so key 3 is never read and slot 2
  // stays null.
  const int count = static_cast<int>(config.ReadSection("Categories").size());
  QFont categoryFont(QStringLiteral("Tahoma"));
  categoryFont.setPixelSize(11);
  categoryFont.setBold(true);
  for (int i = 0; i < count; ++i) {
    const std::string caption = Trim(config.ReadString("Categories", std::to_string(i), ""));
    // A slot is pushed for every number, empty caption or not, so an option's "Category" value
    // indexes `categories` directly; an empty caption leaves a null slot.
    categories.push_back(nullptr);
    if (caption.empty()) continue;
    auto* row = new QTreeWidgetItem(cxVerticalGrid, {QString::fromStdString(caption)});
    row->setData(0, kTagRole, -1);
    row->setData(0, kKindRole, static_cast<int>(TGridRowKind::Category));
    row->setData(0, kCategoryRole, i);
    row->setFont(0, categoryFont);
    row->setForeground(0, palette().color(QPalette::ButtonText));
    row->setFirstColumnSpanned(true);
    categories.back() = row;
  }
  // Every other section is an option. Its "Category" must parse to an index that has a row. When
  // the key is missing, not a number, out of range, or points at an empty caption, the option
  // becomes a top-level row.
  for (const std::string& section : config.ReadSections()) {
    const std::string name = Trim(section);
    if (name.empty() || SameText(name, "Categories")) continue;
    int category = -1;
    QTreeWidgetItem* parent = nullptr;
    if (TryStrToInt(Trim(config.ReadString(name, "Category", "")), category) && category >= 0 &&
        category < static_cast<int>(categories.size()))
      parent = categories[static_cast<std::size_t>(category)];
    std::string value = Trim(config.ReadString(name, "Value", ""));
    // An empty "Value" falls back to "Default Value", so an option never saved shows its default.
    if (value.empty()) value = Trim(config.ReadString(name, "Default Value", ""));
    const QString caption =
        QString::fromStdString(Trim(config.ReadString(name, "Description", "")));
    // Pushed before AddOptionRow so that the tag, size minus one, is this section's index.
    SectionNames.push_back(name);
    AddOptionRow(parent, caption, config.ReadString(name, "Editor Type", ""), value,
                 static_cast<int>(SectionNames.size()) - 1);
  }
  cxVerticalGrid->setUpdatesEnabled(true);
  cxVerticalGrid->expandAll();
  DCMemo->SetLineNumbers(false);
  // Each editor gets its value before its change signal is connected, so loading sets nothing
  // itself; this clears a flag left from an earlier load.
  Modified = false;
}

QTreeWidgetItem* TCodeIndentDlg::AddOptionRow(QTreeWidgetItem* parent, const QString& caption,
                                              const std::string& type, const std::string& value,
                                              int tag) {
  auto* row = parent ? new QTreeWidgetItem(parent, {caption})
                     : new QTreeWidgetItem(cxVerticalGrid, {caption});
  row->setData(0, kTagRole, tag);
  row->setToolTip(0, caption);
  int number = 0;
  TGridRowKind kind = TGridRowKind::Text;
  // "boolean", in any case and trimmed, gives a check box. "numeric" gives a spin box only when
  // the value parses, so "12" is Numeric while "" or "abc" stay Text.
  if (SameText(Trim(type), "boolean"))
    kind = TGridRowKind::Boolean;
  else if (SameText(Trim(type), "numeric") && TryStrToInt(value, number))
    kind = TGridRowKind::Numeric;
  // A numeric value that is empty or not a number keeps the text editor, so saving cannot lose
  // it or turn it into 0.
  row->setData(0, kKindRole, static_cast<int>(kind));

  QWidget* editor = nullptr;
  switch (kind) {
    case TGridRowKind::Boolean: {
      auto* box = new QCheckBox;
      // Checked only when the value parses as a nonzero integer: "1" and "-2" check it, while "0"
      // and "" do not.
      box->setChecked(TryStrToInt(value, number) && number != 0);
      connect(box, &QCheckBox::toggled, this, &TCodeIndentDlg::EditValueChanged);
      // The box sits centred in a plain container cell. The event filter goes on the box itself,
      // since the box is what takes focus and keys.
      auto* cell = new QWidget;
      auto* centre = new QHBoxLayout(cell);
      centre->setContentsMargins(0, 0, 0, 0);
      centre->addWidget(box, 0, Qt::AlignCenter);
      box->installEventFilter(this);
      editor = cell;
      break;
    }
    case TGridRowKind::Numeric: {
      auto* spin = new TSpinEditor;
      // With the full int range, any value that parsed fits without clamping.
      spin->setRange(INT_MIN, INT_MAX);
      spin->setAlignment(Qt::AlignCenter);
      spin->setValue(number);
      connect(spin, &QSpinBox::valueChanged, this, &TCodeIndentDlg::EditValueChanged);
      spin->installEventFilter(this);
      editor = spin;
      break;
    }
    default: {
      auto* line = new QLineEdit(QString::fromStdString(value));
      connect(line, &QLineEdit::textChanged, this, &TCodeIndentDlg::EditValueChanged);
      // Return in a line edit arrives here through returnPressed; eventFilter leaves line edits
      // alone so the move is not made twice.
      connect(line, &QLineEdit::returnPressed, this, [this, row] { FocusNextRow(row); });
      line->installEventFilter(this);
      editor = line;
      break;
    }
  }
  // Each editor, and the check box inside a cell, carries a pointer to its row so eventFilter can
  // find the row from the widget that got the event. The pointer is not owned; the grid owns the
  // row and its item widget.
  editor->setProperty("GridRow", QVariant::fromValue(static_cast<void*>(row)));
  if (auto* box = editor->findChild<QCheckBox*>())
    box->setProperty("GridRow", QVariant::fromValue(static_cast<void*>(row)));
  cxVerticalGrid->setItemWidget(row, 1, editor);
  return row;
}

// Focusing a cell's editor makes its row the focused row, as clicking the row would.
bool TCodeIndentDlg::eventFilter(QObject* watched, QEvent* event) {
  // FocusIn is not consumed here and falls through to the base filter, so the editor still
  // receives focus.
  if (event->type() == QEvent::FocusIn) {
    const QVariant row = watched->property("GridRow");
    if (row.isValid())
      cxVerticalGrid->setCurrentItem(static_cast<QTreeWidgetItem*>(row.value<void*>()));
  }
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    const QVariant row = watched->property("GridRow");
    // Enter on a check box or spin box moves to the next option and is consumed, so neither the
    // editor nor the dialog acts on it.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && row.isValid() &&
        !qobject_cast<QLineEdit*>(watched)) {
      FocusNextRow(static_cast<QTreeWidgetItem*>(row.value<void*>()));
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TCodeIndentDlg::FocusNextRow(QTreeWidgetItem* row) {
  // Category rows are skipped; after the last option nothing changes.
  QTreeWidgetItem* next = cxVerticalGrid->itemBelow(row);
  while (next && RowKind(next) == TGridRowKind::Category) next = cxVerticalGrid->itemBelow(next);
  if (!next) return;
  cxVerticalGrid->setCurrentItem(next);
  QWidget* editor = cxVerticalGrid->itemWidget(next, 1);
  // For a Boolean row, focus goes to the check box inside the cell, which is the widget the filter
  // watches.
  if (auto* box = editor ? editor->findChild<QCheckBox*>() : nullptr) editor = box;
  if (editor) editor->setFocus();
}

TGridRowKind TCodeIndentDlg::RowKind(const QTreeWidgetItem* row) {
  return static_cast<TGridRowKind>(row->data(0, kKindRole).toInt());
}

int TCodeIndentDlg::RowTag(const QTreeWidgetItem* row) { return row->data(0, kTagRole).toInt(); }

// Boolean rows give "1" or "0", numeric rows the spin box value in decimal, and text and category
// rows their trimmed text.
QString TCodeIndentDlg::RowValue(QTreeWidgetItem* row) const {
  QWidget* editor = cxVerticalGrid->itemWidget(row, 1);
  switch (RowKind(row)) {
    case TGridRowKind::Category: return row->text(0).trimmed();
    case TGridRowKind::Boolean:
      return editor->findChild<QCheckBox*>()->isChecked() ? QStringLiteral("1")
                                                          : QStringLiteral("0");
    case TGridRowKind::Numeric: return QString::number(static_cast<QSpinBox*>(editor)->value());
    case TGridRowKind::Text: break;
  }
  return static_cast<QLineEdit*>(editor)->text().trimmed();
}

// Sets the value through the row's editor, so its change signal marks the dialog Modified as a
// user edit would. toInt makes non-numbers 0, so "abc" unchecks a box or sets a spin box to 0;
// category rows ignore the call.
void TCodeIndentDlg::SetRowValue(QTreeWidgetItem* row, const QString& value) {
  QWidget* editor = cxVerticalGrid->itemWidget(row, 1);
  switch (RowKind(row)) {
    case TGridRowKind::Category: return;
    case TGridRowKind::Boolean:
      editor->findChild<QCheckBox*>()->setChecked(value.toInt() != 0);
      return;
    case TGridRowKind::Numeric: static_cast<QSpinBox*>(editor)->setValue(value.toInt()); return;
    case TGridRowKind::Text: static_cast<QLineEdit*>(editor)->setText(value); return;
  }
}

QTreeWidgetItem* TCodeIndentDlg::OptionRow(const std::string& sectionName) const {
  // Walks every row, children included, and returns the first whose tag names the section,
  // compared without regard to case; category rows fail the tag check.
  for (QTreeWidgetItemIterator it(cxVerticalGrid); *it; ++it) {
    const int tag = RowTag(*it);
    if (tag >= 0 && static_cast<std::size_t>(tag) < SectionNames.size() &&
        SameText(SectionNames[static_cast<std::size_t>(tag)], sectionName))
      return *it;
  }
  return nullptr;
}

void TCodeIndentDlg::UnlockName() {
  nameLocked_ = false;
  Edit->setEnabled(true);
  // Clearing the name disables OK until one is typed; with the lock off, OK saves even when no
  // value changed.
  Edit->clear();
  EditChange();
}

void TCodeIndentDlg::EditChange() { OKBtn->setEnabled(!Edit->text().isEmpty()); }

void TCodeIndentDlg::EditValueChanged() { Modified = true; }

void TCodeIndentDlg::cxVerticalGridItemChanged(QTreeWidgetItem* current) {
  // Category rows and a missing examples file leave the memo as it is; an option without a usable
  // tag clears it.
  if (!current || RowKind(current) == TGridRowKind::Category) return;
  const std::string examples = ConfigFolder() + "code_example.txt";
  if (!IsFile(examples)) return;
  const int tag = RowTag(current);
  if (tag < 0 || static_cast<std::size_t>(tag) >= SectionNames.size()) {
    DCMemo->clear();
    return;
  }
  const TIniFile file(examples);
  // Looks up the example by the trimmed section name; a section without "Code Example" shows an
  // empty memo.
  DCMemo->setPlainText(ExampleText(
      file.ReadString(Trim(SectionNames[static_cast<std::size_t>(tag)]), "Code Example", "")));
}

bool TCodeIndentDlg::Save() {
  const QString name = Edit->text().trimmed();
  // The name is checked before anything is written, so a refused name creates no file and no list
  // entry.
  if (!IsUsableName(name)) {
    TMessageRequest request;
    request.Caption = QStringLiteral("Code Formatting Options");
    request.Text = QStringLiteral("\"") + name +
                   QStringLiteral("\" cannot name a configuration: use a name without / or \\.");
    request.Icon = TMsgIcon::Warning;
    form_.Dialogs().MessageBox(request);
    return false;
  }
  const std::string file = ConfigFolder() + name.toStdString() + ".ini";
  // A new name starts as a copy of the default configuration, so its file keeps the options'
  // descriptions and editor types; only values are written below.
  if (!IsFile(file)) {
    // A missing default configuration leaves nothing to copy; the values below still make a file.
    std::error_code ec;
    std::filesystem::copy_file(ConfigFolder() + DefaultConfigName() + ".ini", file,
                               std::filesystem::copy_options::overwrite_existing, ec);
  }
  // The name is registered through the open Options dialog when there is one. Otherwise it goes
  // straight to the list file, appended only when no name matches ignoring case. Either way the
  // form reloads its list next.
  if (form_.OptionsDlg) {
    form_.OptionsDlg->AddConfiguration(name);
  } else {
    QStringList names = form_.IndentConfigurations();
    if (!ContainsConfiguration(names, name)) {
      names << name;
      SaveConfigurationList(names);
    }
  }
  form_.LoadIndentConfigurations();

  TIniFile config(file);
  // The grid has two levels: top rows are categories or uncategorised options, and option rows sit
  // directly under categories.
  for (int i = 0; i < cxVerticalGrid->topLevelItemCount(); ++i) {
    QTreeWidgetItem* top = cxVerticalGrid->topLevelItem(i);
    std::vector<QTreeWidgetItem*> options;
    if (RowKind(top) == TGridRowKind::Category) {
      // Under the number it was read from, which the options' "Category" keys refer to.
      config.WriteString("Categories", std::to_string(top->data(0, kCategoryRole).toInt()),
                         RowValue(top).toStdString());
      for (int c = 0; c < top->childCount(); ++c) options.push_back(top->child(c));
    } else {
      options.push_back(top);  // an option whose category has no row
    }
    for (QTreeWidgetItem* row : options) {
      const int tag = RowTag(row);
      // A row whose tag does not index SectionNames is skipped and writes nothing.
      if (tag < 0 || static_cast<std::size_t>(tag) >= SectionNames.size()) continue;
      config.WriteString(Trim(SectionNames[static_cast<std::size_t>(tag)]), "Value",
                         RowValue(row).toStdString());
    }
  }
  return true;
}

bool TCodeIndentDlg::SaveReporting() {
  // Only std::exception is caught and shown through the form; any other exception reaches the
  // caller.
  try {
    return Save();
  } catch (const std::exception& e) {
    form_.ShowError(QString::fromStdString(e.what()));
    return false;
  }
}

void TCodeIndentDlg::OKBtnClick() {
  // Saves only when a value changed or the name is new. A failed save keeps the dialog open, while
  // an unchanged existing configuration just closes.
  if ((Modified || !nameLocked_) && !SaveReporting()) return;
  accept();
}

void TCodeIndentDlg::CancelBtnClick() {
  if (Modified) {
    TMessageRequest request;
    request.Caption = QStringLiteral("Save Current Configuration?");
    request.Text =
        QStringLiteral("This configuration has been modified, would you like to save it?");
    request.Icon = TMsgIcon::Question;
    request.Buttons = TMsgButtons::YesNoCancel;
    request.DefaultButton = TMsgResult::Yes;
    // Only a Yes whose save fails keeps the dialog open; No and Cancel both close it without
    // saving.
    if (form_.Dialogs().MessageBox(request) == TMsgResult::Yes && !SaveReporting()) return;
  }
  // The base reject is called directly, since reject() below leads back here.
  QDialog::reject();
}

// Escape and the window's close button go through reject(), so they ask about unsaved changes just
// as Cancel does.
void TCodeIndentDlg::reject() { CancelBtnClick(); }
