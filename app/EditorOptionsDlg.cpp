/*
 * Builds the editor options dialog over a private copy of TMemoEnvOptions. The general page edits
 * the font name, size and editor background. The text styles page lists every style with its
 * colour, background and font-style controls. Each control writes into the copy as soon as it
 * changes, so OK or Cancel only decides whether the caller reads Options(). The style controls
 * follow the list's current row. ShowStyle fills them from that row's style and raises showing_,
 * so that TakeStyle does not write back the toggles this causes.
 */
#include "EditorOptionsDlg.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
QColor ToQColor(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}
// Builds a TColor from the red, green and blue channels; alpha is dropped.
TColor FromQColor(const QColor& c) {
  return RGB(static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
             static_cast<std::uint8_t>(c.blue()));
}
void ShowColor(QPushButton* button, TColor color) {
  // The button's style sheet background shows the colour as its #rrggbb name.
  button->setStyleSheet(QStringLiteral("background: %1").arg(ToQColor(color).name()));
}
// Asks for a colour starting from `color`; the same colour when cancelled.
TColor PickColor(QWidget* parent, TColor color) {
  const QColor chosen = QColorDialog::getColor(ToQColor(color), parent);
  // QColorDialog returns an invalid colour when cancelled, and then the given colour is kept.
  return chosen.isValid() ? FromQColor(chosen) : color;
}
}  // namespace

TEditorOptionsDlg::TEditorOptionsDlg(QWidget* parent, const TMemoEnvOptions& options)
    : QDialog(parent), options_(options) {
  setWindowTitle(tr("Editor Options"));
  pages_ = new QTabWidget;

  auto* general = new QWidget;
  auto* form = new QFormLayout(general);
  fontName_ = new QFontComboBox;
  // The change signal is connected only later, so whatever family the combo settles on here is not
  // written into the copy.
  fontName_->setCurrentFont(QFont(QString::fromStdString(options_.Font.Name)));
  fontSize_ = new QSpinBox;
  // Setting the range before the value lets QSpinBox clamp a stored size into 4..72. The copy
  // keeps the stored size until the user changes it, because the signal is not connected yet.
  fontSize_->setRange(4, 72);
  fontSize_->setValue(options_.Font.Size());
  editorColor_ = new QPushButton(tr("Choose..."));
  ShowColor(editorColor_, options_.Color);
  form->addRow(tr("&Font:"), fontName_);
  form->addRow(tr("&Size:"), fontSize_);
  form->addRow(tr("&Background:"), editorColor_);
  connect(fontName_, &QFontComboBox::currentFontChanged, this,
          [this](const QFont& f) { options_.Font.Name = f.family().toStdString(); });
  connect(fontSize_, &QSpinBox::valueChanged, this,
          [this](int size) { options_.Font.SetSize(size); });
  connect(editorColor_, &QPushButton::clicked, this,
          [this] { SetEditorColor(PickColor(this, options_.Color)); });
  pages_->addTab(general, tr("&General"));

  auto* stylesPage = new QWidget;
  auto* stylesLayout = new QHBoxLayout(stylesPage);
  styles_ = new QListWidget;
  // Row numbers match TextStyles indexes; CurrentStyle relies on this to find a row's style.
  for (const auto& style : options_.TextStyles)
    styles_->addItem(QString::fromStdString(style.Name));
  stylesLayout->addWidget(styles_, 1);
  auto* styleForm = new QFormLayout;
  styleColor_ = new QPushButton(tr("Choose..."));
  styleBackground_ = new QPushButton(tr("Choose..."));
  bold_ = new QCheckBox(tr("&Bold"));
  italic_ = new QCheckBox(tr("&Italic"));
  underline_ = new QCheckBox(tr("&Underline"));
  useEditorColor_ = new QCheckBox(tr("Use the &editor background"));
  styleForm->addRow(tr("&Text colour:"), styleColor_);
  styleForm->addRow(tr("Back&ground:"), styleBackground_);
  styleForm->addRow(useEditorColor_);
  styleForm->addRow(bold_);
  styleForm->addRow(italic_);
  styleForm->addRow(underline_);
  stylesLayout->addLayout(styleForm);
  pages_->addTab(stylesPage, tr("&Text Styles"));
  connect(styles_, &QListWidget::currentRowChanged, this, [this] { ShowStyle(); });
  // All four boxes call the same TakeStyle, which rereads every box, so one toggle rewrites all of
  // the style's flags.
  for (QCheckBox* box : {bold_, italic_, underline_, useEditorColor_})
    connect(box, &QCheckBox::toggled, this, [this] { TakeStyle(); });
  connect(styleColor_, &QPushButton::clicked, this, [this] {
    if (TTextStyle* s = CurrentStyle()) SetStyleColor(PickColor(this, s->Font.Color));
  });
  connect(styleBackground_, &QPushButton::clicked, this, [this] {
    if (TTextStyle* s = CurrentStyle()) SetStyleBackground(PickColor(this, s->Color));
  });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_, 1);
  layout->addWidget(buttons);

  // Selecting the first style fills the style controls from it through currentRowChanged and
  // ShowStyle.
  SelectStyle(0);
  pages_->setCurrentIndex(pages_->count() - 1);  // opens on its last page
}

TTextStyle* TEditorOptionsDlg::CurrentStyle() {
  const int row = styles_->currentRow();
  // Answers null when no row is current, and every caller then does nothing.
  if (row < 0 || row >= static_cast<int>(options_.TextStyles.size())) return nullptr;
  return &options_.TextStyles[static_cast<std::size_t>(row)];
}

void TEditorOptionsDlg::SelectStyle(int index) { styles_->setCurrentRow(index); }

void TEditorOptionsDlg::ShowStyle() {
  const TTextStyle* s = CurrentStyle();
  if (!s) return;
  // Setting the check boxes fires toggled. showing_ stops TakeStyle from writing half-updated
  // controls back into the style.
  showing_ = true;
  bold_->setChecked(s->Font.Style.Contains(TFontStyle::fsBold));
  italic_->setChecked(s->Font.Style.Contains(TFontStyle::fsItalic));
  underline_->setChecked(s->Font.Style.Contains(TFontStyle::fsUnderline));
  useEditorColor_->setChecked(s->UseMemoColor);
  ShowColor(styleColor_, s->Font.Color);
  // A style that uses the editor background previews the editor's colour instead of its own.
  ShowColor(styleBackground_, s->UseMemoColor ? options_.Color : s->Color);
  showing_ = false;
}

void TEditorOptionsDlg::TakeStyle() {
  TTextStyle* s = CurrentStyle();
  if (!s || showing_) return;
  auto set = [s](TFontStyle style, bool on) {
    if (on)
      s->Font.Style.Include(style);
    else
      s->Font.Style.Exclude(style);
  };
  set(TFontStyle::fsBold, bold_->isChecked());
  set(TFontStyle::fsItalic, italic_->isChecked());
  set(TFontStyle::fsUnderline, underline_->isChecked());
  s->UseMemoColor = useEditorColor_->isChecked();
}

void TEditorOptionsDlg::SetStyleColor(TColor color) {
  if (TTextStyle* s = CurrentStyle()) {
    s->Font.Color = color;
    ShowStyle();
  }
}

void TEditorOptionsDlg::SetStyleBackground(TColor color) {
  if (TTextStyle* s = CurrentStyle()) {
    s->Color = color;
    // Picking a background means the style's own colour is wanted, so the editor-background flag
    // is cleared. ShowStyle then unticks the box while TakeStyle stays out.
    s->UseMemoColor = false;
    ShowStyle();
  }
}

// Changes only the copy and the general page's button. Style previews that follow the editor
// background update the next time ShowStyle runs.
void TEditorOptionsDlg::SetEditorColor(TColor color) {
  options_.Color = color;
  ShowColor(editorColor_, color);
}
