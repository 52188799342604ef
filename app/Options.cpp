/*
 * Builds the Options dialog's three tabs in code, fills them from the configuration list file and
 * Options.ini in FormCreate, and writes the settings back in OKBtnClick. The main form is held by
 * reference throughout. The dialog reads the form's bar-manager style, commands and
 * configurations, and pushes back configuration lists, command shortcuts and re-registered hot
 * keys. Handlers that touch files or other dialogs run through Guarded, which turns a
 * std::exception into an error message on the form. The configuration buttons act on ListBox's
 * selected item and do nothing when none is selected.
 */
#include "Options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "AppSettings.h"
#include "CodeIndent.h"
#include "Commands.h"
#include "IniFiles.h"
#include "Lbox.h"
#include "TextUtils.h"
#include "public_unit.h"
#include "start.h"

namespace {

// The combo lists looks in this order, not in the enum's order; FormCreate selects by text, and
// LookAndFeel returns the text.
const char* const kLooks[] = {"Office 97", "Office 2000", "Office XP", "Office 2003", "Windows XP"};
// Both the default-format combo and ListBox1 list these names in this order. FormCreate accepts a
// stored index only below this count, 10.
const char* const kFormats[] = {"HTML", "PDF", "RTF", "Lotus",      "Bitmap",
                                "PNG",  "JPG", "SVG", "QuattroPro", "Excel"};

// The error_code overload does not throw, so a path that cannot be checked counts as missing.
bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

// Portable text is the form ShortcutText writes, so a stored "Ctrl+Shift+F5" reads back as the
// same key.
QKeySequence KeysFromText(const std::string& text) {
  return QKeySequence::fromString(QString::fromStdString(text), QKeySequence::PortableText);
}

// Hot-key boxes hold one key, as a shortcut is one key with its modifiers.
QKeySequenceEdit* HotKeyBox(const char* name) {
  auto* box = new QKeySequenceEdit;
  box->setObjectName(QString::fromLatin1(name));
  QObject::connect(box, &QKeySequenceEdit::keySequenceChanged, box,
                   [box](const QKeySequence& keys) {
                     // A second chord is dropped at once and the first is kept; the one-key
                     // sequence set here does not meet the test again.
                     if (keys.count() > 1) box->setKeySequence(QKeySequence(keys[0]));
                   });
  return box;
}

QPushButton* Button(const char* caption, const char* name) {
  auto* button = new QPushButton(QString::fromUtf8(caption));
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

QCheckBox* CheckBox(const char* caption, const char* name) {
  auto* box = new QCheckBox(QString::fromUtf8(caption));
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

QSpinBox* SizeBox(const char* name, int value) {
  auto* box = new QSpinBox;
  box->setObjectName(QString::fromLatin1(name));
  // Page sizes run from 0 to 10000. The value given here is only the initial one, and FormCreate
  // may replace it from Options.ini.
  box->setRange(0, 10000);
  box->setValue(value);
  return box;
}

QLabel* Label(const char* caption, QWidget* buddy) {
  auto* label = new QLabel(QString::fromUtf8(caption));
  label->setBuddy(buddy);
  return label;
}

// The configuration list: every item on the window colour, the default one in red and bold,
// a selected item not highlighted.
class TConfigurationDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const QString text = index.data().toString();
    const bool isDefault =
        text.compare(QString::fromStdString(DefaultConfigName()), Qt::CaseInsensitive) == 0;
    painter->save();
    painter->fillRect(option.rect, option.palette.color(QPalette::Base));
    QFont font = option.font;
    font.setBold(isDefault);
    painter->setFont(font);
    painter->setPen(isDefault ? QColor(Qt::red) : option.palette.color(QPalette::Text));
    painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignTop, text);
    painter->restore();
  }
};

}  // namespace

// Keeps just the first key of a sequence, so "Ctrl+K, Ctrl+C" gives "Ctrl+K". An empty sequence
// gives an empty string; passed to ChangeHotKey, that fails conversion and the identifier becomes
// 0.
std::string ShortcutText(const QKeySequence& keys) {
  if (keys.isEmpty()) return {};
  return QKeySequence(keys[0]).toString(QKeySequence::PortableText).toStdString();
}

TOptionsDlg::TOptionsDlg(TMainForm& form) : QDialog(&form), form_(form) {
  setObjectName(QStringLiteral("OptionsDlg"));
  setWindowTitle(QStringLiteral("Options"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  resize(588, 406);

  // ---- General ----
  cbMinimized = CheckBox("Start Main Window &Minimized", "cbMinimized");
  Combo_UI = new QComboBox;
  Combo_UI->setObjectName(QStringLiteral("Combo_UI"));
  for (const char* look : kLooks) Combo_UI->addItem(QString::fromLatin1(look));
  ListBox = new QListWidget;
  ListBox->setObjectName(QStringLiteral("ListBox"));
  ListBox->setItemDelegate(new TConfigurationDelegate(ListBox));
  AddBtn = Button("&Add", "AddBtn");
  EditBtn = Button("&Edit", "EditBtn");
  CopyBtn = Button("Co&py", "CopyBtn");
  SetAsDefBtn = Button("&Set As Default", "SetAsDefBtn");
  DeleteBtn = Button("&Delete", "DeleteBtn");
  auto* general = new QWidget;
  auto* generalLayout = new QGridLayout(general);
  generalLayout->addWidget(cbMinimized, 0, 0, 1, 2);
  generalLayout->addWidget(Label("&Look And Feel:", Combo_UI), 1, 0, 1, 2);
  generalLayout->addWidget(Combo_UI, 2, 0, 1, 2);
  generalLayout->addWidget(Label("Code Indent Con&figurations:", ListBox), 3, 0, 1, 2);
  // The list spans rows 4 to 9 beside the five buttons in rows 4 to 8. The stretch on row 9 takes
  // the spare height, so the buttons stay packed at the top.
  generalLayout->addWidget(ListBox, 4, 0, 6, 1);
  int row = 4;
  for (QPushButton* b : {AddBtn, EditBtn, CopyBtn, SetAsDefBtn, DeleteBtn})
    generalLayout->addWidget(b, row++, 1);
  generalLayout->setRowStretch(9, 1);

  // ---- Advanced ----
  HotKey3 = HotKeyBox("HotKey3");
  HotKey2 = HotKeyBox("HotKey2");
  HotKey1 = HotKeyBox("HotKey1");
  Edit_Width = SizeBox("Edit_Width", 750);
  Edit_Height = SizeBox("Edit_Height", 800);
  cbSetupDialog = CheckBox("Show Advanced &Setup Dialog On Export", "cbSetupDialog");
  cbOpenAfterExport = CheckBox("&Launch Associated Application After Conversion (Single File Only)",
                               "cbOpenAfterExport");
  auto* advanced = new QWidget;
  auto* advancedLayout = new QFormLayout(advanced);
  advancedLayout->addRow(Label("Ac&tivation HotKey :", HotKey3), HotKey3);
  advancedLayout->addRow(Label("Con&vert Clipboard HotKey :", HotKey2), HotKey2);
  advancedLayout->addRow(Label("&Indent Clipboard HotKey :", HotKey1), HotKey1);
  advancedLayout->addRow(Label("PDF / Image Page &Width :", Edit_Width), Edit_Width);
  advancedLayout->addRow(Label("PDF / Image &Height :", Edit_Height), Edit_Height);
  advancedLayout->addRow(cbSetupDialog);
  advancedLayout->addRow(cbOpenAfterExport);

  // ---- Conversion ----
  ListBox1 = new TMyListBox;
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  cbDefaultExportFormat = new QComboBox;
  cbDefaultExportFormat->setObjectName(QStringLiteral("cbDefaultExportFormat"));
  for (const char* format : kFormats) {
    ListBox1->addItem(QString::fromLatin1(format));
    cbDefaultExportFormat->addItem(QString::fromLatin1(format));
  }
  // HTML, the first format, shows until FormCreate reads a stored one.
  cbDefaultExportFormat->setCurrentIndex(0);
  HotKey4 = HotKeyBox("HotKey4");
  AssignHKBtn = Button("A&ssign", "AssignHKBtn");
  auto* conversion = new QWidget;
  auto* conversionLayout = new QGridLayout(conversion);
  conversionLayout->addWidget(Label("&Export Code HotKeys:", ListBox1), 0, 0, 1, 2);
  conversionLayout->addWidget(ListBox1, 1, 0, 1, 2);
  conversionLayout->addWidget(HotKey4, 2, 0);
  conversionLayout->addWidget(AssignHKBtn, 2, 1);
  conversionLayout->addWidget(Label("&Default Export Format:", cbDefaultExportFormat), 3, 0, 1, 2);
  conversionLayout->addWidget(cbDefaultExportFormat, 4, 0, 1, 2);

  PageControl = new QTabWidget;
  PageControl->setObjectName(QStringLiteral("PageControl"));
  PageControl->addTab(general, QStringLiteral("Ge&neral"));
  PageControl->addTab(advanced, QStringLiteral("Ad&vanced"));
  PageControl->addTab(conversion, QStringLiteral("&Conversion"));

  OKBtn = Button("&OK", "OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = Button("&Cancel", "CancelBtn");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl, 1);
  layout->addLayout(buttons);

  // ListBox1Change and AssignHKBtnClick are connected directly, without Guarded.
  connect(OKBtn, &QPushButton::clicked, this, [this] { Guarded(&TOptionsDlg::OKBtnClick); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(ListBox, &QListWidget::itemDoubleClicked, this,
          [this] { Guarded(&TOptionsDlg::ListBoxDblClick); });
  connect(EditBtn, &QPushButton::clicked, this, [this] { Guarded(&TOptionsDlg::ListBoxDblClick); });
  connect(AddBtn, &QPushButton::clicked, this, [this] { Guarded(&TOptionsDlg::AddBtnClick); });
  connect(CopyBtn, &QPushButton::clicked, this, [this] { Guarded(&TOptionsDlg::CopyBtnClick); });
  connect(DeleteBtn, &QPushButton::clicked, this,
          [this] { Guarded(&TOptionsDlg::DeleteBtnClick); });
  connect(SetAsDefBtn, &QPushButton::clicked, this,
          [this] { Guarded(&TOptionsDlg::SetAsDefBtnClick); });
  connect(ListBox1, &TMyListBox::Change, this, &TOptionsDlg::ListBox1Change);
  connect(AssignHKBtn, &QPushButton::clicked, this, &TOptionsDlg::AssignHKBtnClick);

  // Runs last, once every widget it fills exists.
  FormCreate();
}

// Only std::exception and its subclasses are caught and shown on the main form. The dialog stays
// open, since accept() in OKBtnClick is then never reached.
void TOptionsDlg::Guarded(void (TOptionsDlg::*handler)()) {
  try {
    (this->*handler)();
  } catch (const std::exception& e) {
    form_.ShowError(QString::fromStdString(e.what()));
  }
}

void TOptionsDlg::FormCreate() {
  static const std::pair<TBarManagerStyle, const char*> kStyleNames[] = {
      {TBarManagerStyle::bmsStandard, "Office 97"},
      {TBarManagerStyle::bmsEnhanced, "Office 2000"},
      {TBarManagerStyle::bmsFlat, "Office XP"},
      {TBarManagerStyle::bmsOffice11, "Office 2003"},
      {TBarManagerStyle::bmsXP, "Windows XP"}};
  // If the form's style matches none of these, the combo keeps its first item, "Office 97".
  for (const auto& [style, name] : kStyleNames)
    if (style == form_.BarManagerStyle()) Combo_UI->setCurrentText(QString::fromLatin1(name));
  PageControl->setCurrentIndex(0);

  if (Exists(ConfigListFile())) {
    std::ifstream list(ConfigListFile());
    std::string line;
    // Each non-blank line is a configuration name, added in file order. Blank lines are skipped,
    // though a kept line is not trimmed.
    while (std::getline(list, line)) {
      // A list written on Windows ends its lines with CR LF.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!Trim(line).empty()) ListBox->addItem(QString::fromStdString(line));
    }
  }

  // Without Options.ini or its "General" section, every box keeps the constructor's defaults: 750
  // by 800, unchecked boxes, empty hot keys and HTML.
  if (!Exists(OptionsIniFile()) || !TIniFile(OptionsIniFile()).SectionExists("General")) return;
  cbMinimized->setChecked(ReadStartMinimized());
  HotKey1->setKeySequence(KeysFromText(ReadIndentHotKey()));
  HotKey2->setKeySequence(KeysFromText(ReadConvertHotKey()));
  HotKey3->setKeySequence(KeysFromText(ReadActivationHotKey()));
  const TIniFile options(OptionsIniFile());
  Edit_Width->setValue(options.ReadInteger("General", "PDF Page Width", 750));
  Edit_Height->setValue(options.ReadInteger("General", "PDF Page Height", 800));
  cbSetupDialog->setChecked(options.ReadBool("General", "Show Setup Dialog", false));
  const int format = ReadDefaultExportFormat();
  // An index out of range, say 12 or -1, selects HTML rather than nothing.
  cbDefaultExportFormat->setCurrentIndex(format >= 0 && format < 10 ? format : 0);
  cbOpenAfterExport->setChecked(options.ReadBool("General", "Open After Export", false));
}

QString TOptionsDlg::LookAndFeel() const { return Combo_UI->currentText(); }

QStringList TOptionsDlg::Configurations() const {
  QStringList names;
  for (int i = 0; i < ListBox->count(); ++i) names << ListBox->item(i)->text();
  return names;
}

void TOptionsDlg::AddConfiguration(const QString& name) {
  // A name ContainsConfiguration already finds is ignored. Otherwise the list file is rewritten at
  // once, not on OK.
  if (ContainsConfiguration(Configurations(), name)) return;
  ListBox->addItem(name);
  SaveConfigurationList(Configurations());
}

QString TOptionsDlg::SelectedConfiguration() const {
  const QListWidgetItem* item = ListBox->currentItem();
  // The current item counts only while it is selected. Once a click clears the selection, the
  // handlers see an empty name and do nothing.
  return item && item->isSelected() ? item->text() : QString();
}

// Writes in a fixed order: configuration list, start and hot-key settings, live hot-key
// re-registration, page size, export options, then the convert commands' shortcuts. accept()
// closes the dialog only if none of this threw.
void TOptionsDlg::OKBtnClick() {
  SaveConfigurationList(Configurations());
  form_.SetIndentConfigurations(Configurations());
  WriteStartMinimized(cbMinimized->isChecked());
  WriteIndentHotKey(ShortcutText(HotKey1->keySequence()));
  WriteConvertHotKey(ShortcutText(HotKey2->keySequence()));
  WriteActivationHotKey(ShortcutText(HotKey3->keySequence()));
  // The new keys take effect at once where the old ones were registered.
  if (THotKeyManager* hotKeys = form_.HotKeyManager.get()) {
    // The identifier is written back into the form. It becomes 0 when the new text fails or
    // nothing was registered, so an emptied box leaves that hot key unregistered.
    auto change = [hotKeys](std::uint16_t& id, const QKeySequenceEdit* box) {
      id = hotKeys->ChangeHotKey(id, QString::fromStdString(ShortcutText(box->keySequence())));
    };
    change(form_.ActivationHotKeyId, HotKey3);
    change(form_.IndentHotKeyId, HotKey1);
    change(form_.ConvertHotKeyId, HotKey2);
  }
  // cleanText is the number without prefix or suffix, stored as text.
  WritePDFPageSize(Edit_Width->cleanText().toStdString(), Edit_Height->cleanText().toStdString());
  WriteDefaultExportFormat(cbDefaultExportFormat->currentIndex());
  WriteShowSetupDialog(cbSetupDialog->isChecked());
  WriteOpenAfterExport(cbOpenAfterExport->isChecked());
  std::vector<std::pair<std::string, std::string>> shortcuts;
  for (const char* name : ConvertGroup()) {
    const QAction* command = form_.Command(QString::fromLatin1(name));
    // A command the form does not know is stored with an empty shortcut, keeping one entry per
    // ConvertGroup name.
    shortcuts.emplace_back(name, command ? ShortcutText(command->shortcut()) : std::string());
  }
  WriteHotKeys(shortcuts);
  accept();
}

void TOptionsDlg::ListBoxDblClick() {
  const QString name = SelectedConfiguration();
  if (name.isEmpty()) return;
  TCodeIndentDlg dialog(form_);
  // The file is the name plus ".ini" in ConfigFolder(), so a configuration "C" opens
  // ConfigFolder() + "C.ini".
  dialog.LoadConfiguration(ConfigFolder() + name.toStdString() + ".ini");
  dialog.exec();
}

void TOptionsDlg::AddBtnClick() {
  TCodeIndentDlg dialog(form_);
  // A new configuration starts from the default configuration's file.
  dialog.LoadConfiguration(ConfigFolder() + DefaultConfigName() + ".ini");
  dialog.UnlockName();
  dialog.exec();
}

void TOptionsDlg::CopyBtnClick() {
  const QString name = SelectedConfiguration();
  if (name.isEmpty()) return;
  TCodeIndentDlg dialog(form_);
  dialog.LoadConfiguration(name.toStdString());
  dialog.UnlockName();
  dialog.exec();
}

void TOptionsDlg::DeleteBtnClick() {
  const QString name = SelectedConfiguration();
  if (name.isEmpty()) return;
  TMessageRequest request;
  request.Icon = TMsgIcon::Warning;
  // The count comes from the form's configuration list, not ListBox's rows. The two can differ
  // until OK or a delete pushes the rows to the form.
  if (form_.IndentConfigurations().size() <= 1) {
    request.Text = QStringLiteral(
        "You can't delete the last config. Quillmark need at least one config file in order to "
        "properly indent your code.");
    request.Caption = QStringLiteral("Quillmark need at least one configuration set.");
    form_.Dialogs().MessageBox(request);
    return;
  }
  // The default configuration, compared without case, is never deleted.
  if (name.compare(QString::fromStdString(DefaultConfigName()), Qt::CaseInsensitive) == 0) {
    request.Text = QStringLiteral("Sorry, you can't delete default config");
    request.Caption = QStringLiteral("You cannot delete default config!");
    form_.Dialogs().MessageBox(request);
    return;
  }
  request.Text = QStringLiteral(
      "This action cannot be undone. Are you sure you want to delete this configuration?");
  request.Caption = QStringLiteral("Are you sure?");
  request.Icon = TMsgIcon::Question;
  request.Buttons = TMsgButtons::YesNo;
  // No is preselected, and any answer but Yes returns without deleting.
  request.DefaultButton = TMsgResult::No;
  if (form_.Dialogs().MessageBox(request) != TMsgResult::Yes) return;
  std::error_code ec;
  // A failed removal is swallowed through ec, and the name still leaves the list.
  std::filesystem::remove(ConfigFolder() + name.toStdString() + ".ini", ec);
  // takeItem hands the item over, so it is deleted here.
  delete ListBox->takeItem(ListBox->currentRow());
  SaveConfigurationList(Configurations());
  // Unlike an add, a delete reaches the form at once, along with the list file.
  form_.SetIndentConfigurations(Configurations());
}

void TOptionsDlg::SetAsDefBtnClick() {
  const QString name = SelectedConfiguration();
  if (name.isEmpty()) return;
  // Written whenever the choice differs from the current default, also when no default was
  // ever stored: nothing else writes "Default Config".
  if (name.compare(QString::fromStdString(DefaultConfigName()), Qt::CaseInsensitive) != 0)
    WriteDefaultConfig(name.toStdString());
  // Repaints the list so the delegate shows the new default in red and bold.
  ListBox->viewport()->update();
}

void TOptionsDlg::ListBox1Change() {
  const int row = ListBox1->currentRow();
  // Rows are read as indexes into ConvertGroup(); no selection (-1) or a row past its end does
  // nothing.
  if (row < 0 || row >= static_cast<int>(ConvertGroup().size())) return;
  const QAction* command = form_.Command(QString::fromLatin1(ConvertGroup()[row]));
  // An unknown command shows an empty box.
  HotKey4->setKeySequence(command ? command->shortcut() : QKeySequence());
}

void TOptionsDlg::AssignHKBtnClick() {
  const int row = ListBox1->currentRow();
  if (row < 0 || row >= static_cast<int>(ConvertGroup().size())) return;
  const QKeySequence keys = HotKey4->keySequence();
  // Only the first key is assigned, and an empty box clears the shortcut. The form changes at
  // once, and OKBtnClick later stores whatever shortcuts the form holds then.
  form_.SetCommandShortcut(QString::fromLatin1(ConvertGroup()[row]),
                           keys.isEmpty() ? QKeySequence() : QKeySequence(keys[0]));
}
