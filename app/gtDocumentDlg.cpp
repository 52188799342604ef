/*
 * Builds the document setup dialog. A section list drives a stacked widget of pages, and each
 * Build call adds one page through AddSection, so list row i and page i are always the same
 * section. Load copies the engine's values into the controls when the program shows the dialog,
 * and Store writes them back only from accept, so Cancel changes nothing. The background picture
 * lives in the dialog as a shared bitmap pointer until Store, with a sampled thumbnail as its
 * preview. UpdateEnabling ties the page-range edit and the JPEG quality edit to the radio button
 * and the format list.
 */
#include "gtDocumentDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "Bitmap.h"
#include "SetupDlgControls.h"
#include "TextUtils.h"

namespace {
// The preview label's minimum size, and also the largest size Thumbnail produces.
constexpr int kPreviewWidth = 160;
constexpr int kPreviewHeight = 120;

// A thumbnail of at most the preview's size, sampled from the bitmap's pixels: converting the
// whole picture first would cost as much as the picture is large.
QImage Thumbnail(const TBitmap& bitmap) {
  // The 1.0 cap means a picture is never enlarged. A 640x480 bitmap gives min(1, 0.25, 0.25) =
  // 0.25 and a 160x120 thumbnail, while a 100x50 bitmap keeps scale 1.0.
  const double scale = std::min(
      {1.0, double(kPreviewWidth) / bitmap.Width(), double(kPreviewHeight) / bitmap.Height()});
  // At least one pixel per side for very thin pictures. A 2000x1 bitmap scales by 0.08, and its
  // single row would truncate to 0 without the max.
  const int w = std::max(1, static_cast<int>(bitmap.Width() * scale));
  const int h = std::max(1, static_cast<int>(bitmap.Height() * scale));
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Nearest-neighbour sampling: each thumbnail pixel maps back by dividing by the scale, so x
      // = 10 at scale 0.25 reads source column 40.
      const TColor c = bitmap.Pixel(static_cast<int>(x / scale), static_cast<int>(y / scale));
      // The shifts take red from the low byte of TColor, green from the next byte and blue from
      // the third.
      image.setPixel(x, y, qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    }
  return image;
}

// Conversions between the engine's UTF-16 strings and the text of the line edits.
QString FromU16(const std::u16string& s) { return QString::fromStdU16String(s); }
std::u16string ToU16(const QLineEdit* edit) { return edit->text().toStdU16String(); }
}  // namespace

TgtDocumentDlg::TgtDocumentDlg(TgtCustomDocumentEngine& engine, TAppDialogs& dialogs,
                               QWidget* parent)
    : QDialog(parent), engine_(engine), dialogs_(dialogs) {
  setWindowTitle(QStringLiteral("Document Setup"));
  // The list and the stack must exist before the Build calls, because AddSection appends to both.
  sections_ = new QListWidget;
  sections_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pages_ = new QStackedWidget;
  // Switching rows switches pages. This relies on row i and page i holding the same section.
  connect(sections_, &QListWidget::currentRowChanged, pages_, &QStackedWidget::setCurrentIndex);

  BuildPreferences();
  BuildContent();
  BuildBackground();
  // The first row is selected only after all three pages exist, so the dialog opens on
  // Preferences.
  sections_->setCurrentRow(0);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  // A pointer to the virtual accept still dispatches to a subclass override, so format checks run
  // on OK. Cancel goes straight to reject.
  connect(buttons, &QDialogButtonBox::accepted, this, &TgtDocumentDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* body = new QHBoxLayout;
  body->addWidget(sections_);
  // The list has a fixed width, so stretch factor 1 gives all spare width to the pages.
  body->addWidget(pages_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body, 1);
  layout->addWidget(buttons);
}

TgtDocumentDlg::~TgtDocumentDlg() = default;

QVBoxLayout* TgtDocumentDlg::AddSection(const QString& name) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  page->setObjectName(name);
  pages_->addWidget(page);
  sections_->addItem(name);
  // As wide as the longest name, however many sections the subclasses add.
  sections_->setFixedWidth(sections_->sizeHintForColumn(0) + 2 * sections_->frameWidth() + 12);
  return layout;
}

QVBoxLayout* TgtDocumentDlg::SectionLayout(const QString& name) const {
  // Finds the page by its list text, which stays aligned with the page index even after
  // RemoveSection. An unknown name returns nullptr.
  for (int i = 0; i < pages_->count(); ++i)
    if (sections_->item(i)->text() == name)
      return static_cast<QVBoxLayout*>(pages_->widget(i)->layout());
  return nullptr;
}

void TgtDocumentDlg::RemoveSection(const QString& name) {
  for (int i = 0; i < sections_->count(); ++i) {
    if (sections_->item(i)->text() != name) continue;
    // The item and the page at the same index are removed together, so the remaining rows still
    // match their pages. Only the first section with that name is taken out.
    delete sections_->takeItem(i);
    QWidget* page = pages_->widget(i);
    pages_->removeWidget(page);
    // removeWidget leaves the page parented to the stack. Reparenting hands ownership to the
    // dialog so its controls stay alive for Load and Store, and hide keeps the page from being
    // drawn as a loose child of the dialog.
    page->setParent(this);
    page->hide();
    return;
  }
}

void TgtDocumentDlg::DisableBackgroundImage() {
  // This list holds the image row's label, the two buttons and the preview group. The display-type
  // pair is disabled separately below.
  for (QWidget* w : backgroundImageControls_) w->setEnabled(false);
  displayTypeLabel_->setEnabled(false);
  displayType_->setEnabled(false);
}

QStringList TgtDocumentDlg::Sections() const {
  QStringList names;
  for (int i = 0; i < sections_->count(); ++i) names << sections_->item(i)->text();
  return names;
}

bool TgtDocumentDlg::SelectSection(const QString& name) {
  // Sections() rebuilds the whole name list on each call, and indexOf gives -1 for an unknown
  // name.
  const int row = static_cast<int>(Sections().indexOf(name));
  if (row < 0) return false;
  sections_->setCurrentRow(row);
  return true;
}

QString TgtDocumentDlg::CurrentSection() const {
  const QListWidgetItem* item = sections_->currentItem();
  // When no row is current, this returns an empty string.
  return item ? item->text() : QString();
}

void TgtDocumentDlg::BuildPreferences() {
  QVBoxLayout* page = AddSection(QStringLiteral("Preferences"));
  openAfterCreate_ = new QCheckBox(QStringLiteral("Open After Create"));
  emailAfterCreate_ = new QCheckBox(QStringLiteral("Email After Create"));
  processAfterEachPage_ = new QCheckBox(QStringLiteral("Process After Each Page"));
  page->addWidget(openAfterCreate_);
  page->addWidget(emailAfterCreate_);
  page->addWidget(processAfterEachPage_);

  auto* range = new QGroupBox(QStringLiteral("Page Range"));
  auto* grid = new QGridLayout(range);
  allPages_ = new QRadioButton(QStringLiteral("All Pages"));
  somePages_ = new QRadioButton(QStringLiteral("Pages:"));
  pagesEdit_ = new QLineEdit;
  pagesEdit_->setObjectName(QStringLiteral("PagesToRender"));
  auto* hint = new QLabel(QStringLiteral(
      "Enter page numbers and/or page ranges separated by commas. For example, 1,3,5-12"));
  hint->setWordWrap(true);
  grid->addWidget(allPages_, 0, 0, 1, 2);
  grid->addWidget(somePages_, 1, 0);
  grid->addWidget(pagesEdit_, 1, 1);
  grid->addWidget(hint, 2, 0, 1, 2);
  page->addWidget(range);
  page->addStretch(1);
  // toggled fires both when "Pages:" is checked and when it is unchecked by "All Pages", so the
  // edit is enabled only while "Pages:" is on.
  connect(somePages_, &QRadioButton::toggled, this, [this] { UpdateEnabling(); });
}

void TgtDocumentDlg::BuildContent() {
  QVBoxLayout* page = AddSection(QStringLiteral("Content"));
  auto* items = new QGroupBox(QStringLiteral("Items To Render"));
  auto* itemsLayout = new QHBoxLayout(items);
  renderText_ = new QCheckBox(QStringLiteral("Text"));
  renderShape_ = new QCheckBox(QStringLiteral("Shape"));
  renderImage_ = new QCheckBox(QStringLiteral("Image"));
  for (QCheckBox* box : {renderText_, renderShape_, renderImage_}) itemsLayout->addWidget(box);
  page->addWidget(items);

  imageSettings_ = new QWidget;
  auto* imageForm = new QFormLayout(imageSettings_);
  imageForm->setContentsMargins(0, 0, 0, 0);
  outputImageFormat_ = new QComboBox;
  using enum TgtOutputImageFormat;
  // The order of the pairs is the order the formats appear in the list.
  AddEnumItems(outputImageFormat_, {std::pair{"BMP", ifBMP},
                                    {"JPEG", ifJPEG},
                                    {"GIF", ifGIF},
                                    {"PNG", ifPNG},
                                    {"Metafile", ifMetafile},
                                    {"CCITT 3", ifCCITT3},
                                    {"CCITT 4", ifCCITT4}});
  jpegQuality_ = new QLineEdit;
  imagePixelFormat_ = NewPixelFormatList();
  sourceDPI_ = new QSpinBox;
  // QSpinBox clamps setValue, so an engine DPI outside 1 to 9600 is shown at the nearest bound and
  // stored as that bound.
  sourceDPI_->setRange(1, 9600);
  imageForm->addRow(QStringLiteral("Output Image Format:"), outputImageFormat_);
  imageForm->addRow(QStringLiteral("JPEG Quality:"), jpegQuality_);
  imageForm->addRow(QStringLiteral("Image Pixel Format:"), imagePixelFormat_);
  imageForm->addRow(QStringLiteral("Source DPI:"), sourceDPI_);
  page->addWidget(imageSettings_);
  // Any change of format re-evaluates whether JPEG quality can be edited.
  connect(outputImageFormat_, &QComboBox::currentIndexChanged, this, [this] { UpdateEnabling(); });

  docInfo_ = new QGroupBox(QStringLiteral("Document Information"));
  auto* infoForm = new QFormLayout(docInfo_);
  author_ = new QLineEdit;
  creator_ = new QLineEdit;
  keywords_ = new QLineEdit;
  subject_ = new QLineEdit;
  title_ = new QLineEdit;
  infoForm->addRow(QStringLiteral("Author:"), author_);
  infoForm->addRow(QStringLiteral("Creator:"), creator_);
  infoForm->addRow(QStringLiteral("Keywords:"), keywords_);
  infoForm->addRow(QStringLiteral("Subject:"), subject_);
  infoForm->addRow(QStringLiteral("Title:"), title_);
  page->addWidget(docInfo_);
  page->addStretch(1);
}

void TgtDocumentDlg::BuildBackground() {
  QVBoxLayout* page = AddSection(QStringLiteral("Background"));
  auto* form = new QFormLayout;
  backgroundColorButton_ = new QPushButton;
  backgroundColorButton_->setObjectName(QStringLiteral("BackgroundColor"));
  form->addRow(QStringLiteral("Background Color:"), backgroundColorButton_);
  connect(backgroundColorButton_, &QPushButton::clicked, this, [this] {
    // The colour dialog opens on the current colour. Cancelling it returns an invalid QColor, and
    // the colour stays as it was.
    const QColor chosen = QColorDialog::getColor(ToQColor(backgroundColor_), this);
    if (chosen.isValid()) SetBackgroundColor(FromQColor(chosen));
  });

  auto* imageButtons = new QHBoxLayout;
  auto* select = new QPushButton(QStringLiteral("Select Image"));
  auto* clear = new QPushButton(QStringLiteral("Clear"));
  imageButtons->addWidget(select);
  imageButtons->addWidget(clear);
  imageButtons->addStretch(1);
  form->addRow(QStringLiteral("Background Image:"), imageButtons);
  // labelForField fetches the "Background Image:" label, so DisableBackgroundImage greys it out
  // together with its buttons.
  backgroundImageControls_ = {form->labelForField(imageButtons), select, clear};
  connect(select, &QPushButton::clicked, this, &TgtDocumentDlg::SelectImage);
  // Clear passes a null picture, which ShowPreview turns into an empty preview.
  connect(clear, &QPushButton::clicked, this, [this] { SetBackgroundImage(nullptr); });
  page->addLayout(form);

  auto* previewBox = new QGroupBox(QStringLiteral("Preview"));
  auto* previewLayout = new QVBoxLayout(previewBox);
  preview_ = new QLabel;
  preview_->setObjectName(QStringLiteral("BackgroundPreview"));
  preview_->setMinimumSize(kPreviewWidth, kPreviewHeight);
  preview_->setAlignment(Qt::AlignCenter);
  previewLayout->addWidget(preview_);
  page->addWidget(previewBox);
  // The preview group joins the picture controls, so disabling the picture greys out the preview
  // too.
  backgroundImageControls_ << previewBox;

  auto* displayForm = new QFormLayout;
  displayType_ = new QComboBox;
  using enum TgtBackgroundDisplayType;
  AddEnumItems(displayType_, {std::pair{"Tile", dtTile},
                              {"Top Left", dtTopLeft},
                              {"Top Center", dtTopCenter},
                              {"Top Right", dtTopRight},
                              {"Center Left", dtCenterLeft},
                              {"Center", dtCenter},
                              {"Center Right", dtCenterRight},
                              {"Bottom Left", dtBottomLeft},
                              {"Bottom Center", dtBottomCenter},
                              {"Bottom Right", dtBottomRight}});
  displayTypeLabel_ = new QLabel(QStringLiteral("Background Display Type:"));
  displayTypeLabel_->setBuddy(displayType_);
  displayForm->addRow(displayTypeLabel_, displayType_);
  page->addLayout(displayForm);
  page->addStretch(1);
}

void TgtDocumentDlg::SetBackgroundColor(TColor color) {
  backgroundColor_ = color;
  // The chosen colour is shown as the button's own background, named as #rrggbb.
  backgroundColorButton_->setStyleSheet(
      QStringLiteral("background: %1").arg(ToQColor(color).name()));
}

void TgtDocumentDlg::SetBackgroundImage(std::shared_ptr<const TBitmap> image) {
  // Only the dialog's copy changes. The engine sees the picture at Store.
  backgroundImage_ = std::move(image);
  ShowPreview();
}

void TgtDocumentDlg::ShowPreview() {
  // A null picture and an empty picture both clear the preview, so Thumbnail is only reached with
  // a bitmap that has contents.
  if (!backgroundImage_ || backgroundImage_->Empty())
    preview_->clear();
  else
    preview_->setPixmap(QPixmap::fromImage(Thumbnail(*backgroundImage_)));
}

void TgtDocumentDlg::SelectImage() {
  QString name;
  // A false return or an empty name means the user chose no file, and nothing changes.
  if (!dialogs_.OpenDlg(QString(), QStringLiteral("Bitmaps (*.bmp)|*.bmp|All Files (*.*)|*.*"),
                        name, false) ||
      name.isEmpty())
    return;
  // The file is loaded into a fresh bitmap, so a failed load leaves the current picture in place.
  auto bitmap = std::make_shared<TBitmap>();
  try {
    bitmap->LoadFromFile(name.toStdString());
  } catch (const std::exception& e) {
    ShowError(QString::fromStdString(e.what()));
    return;
  }
  SetBackgroundImage(std::move(bitmap));
}

void TgtDocumentDlg::UpdateEnabling() {
  pagesEdit_->setEnabled(somePages_->isChecked());
  // Quality can be edited only while JPEG is the selected format.
  jpegQuality_->setEnabled(SelectedEnum(outputImageFormat_, TgtOutputImageFormat::ifBMP) ==
                           TgtOutputImageFormat::ifJPEG);
}

void TgtDocumentDlg::ShowError(const QString& text) const {
  TMessageRequest request;
  request.Text = text;
  request.Caption = QApplication::applicationName();
  request.Icon = TMsgIcon::Error;
  dialogs_.MessageBox(request);
}

void TgtDocumentDlg::showEvent(QShowEvent* event) {
  // Spontaneous show events come from the window system, for example when a minimized window is
  // restored. Reloading only on program-initiated shows keeps unsaved edits when the window comes
  // back.
  if (!event->spontaneous()) Load();
  QDialog::showEvent(event);
}

void TgtDocumentDlg::Load() {
  const TgtCustomDocumentEngine& e = engine_;
  openAfterCreate_->setChecked(e.Preferences.OpenAfterCreate);
  emailAfterCreate_->setChecked(e.Preferences.EmailAfterCreate);
  processAfterEachPage_->setChecked(e.Preferences.ProcessAfterEachPage);
  (e.PagesToRender.empty() ? allPages_ : somePages_)->setChecked(true);
  pagesEdit_->setText(QString::fromStdString(e.PagesToRender));

  // ItemsToRender is a bit mask, and each box reflects one bit.
  renderText_->setChecked(e.ItemsToRender & irText);
  renderShape_->setChecked(e.ItemsToRender & irShape);
  renderImage_->setChecked(e.ItemsToRender & irImage);
  SelectEnum(outputImageFormat_, e.ImageSettings.OutputImageFormat);
  jpegQuality_->setText(QString::number(e.ImageSettings.JPEGQuality));
  SelectEnum(imagePixelFormat_, e.ImageSettings.ImagePixelFormat);
  sourceDPI_->setValue(e.ImageSettings.SourceDPI);
  author_->setText(FromU16(e.DocInfo.Author));
  creator_->setText(FromU16(e.DocInfo.Creator));
  keywords_->setText(FromU16(e.DocInfo.Keywords));
  subject_->setText(FromU16(e.DocInfo.Subject));
  title_->setText(FromU16(e.DocInfo.Title));

  SetBackgroundColor(e.BackgroundColor);
  // The dialog shares the engine's bitmap through the pointer. The bitmap is const, so the preview
  // cannot change it.
  SetBackgroundImage(e.BackgroundImage);
  SelectEnum(displayType_, e.BackgroundImageDisplayType);
  // The explicit call covers controls whose state did not change while loading, since their
  // signals did not fire.
  UpdateEnabling();
}

void TgtDocumentDlg::Store() {
  TgtCustomDocumentEngine& e = engine_;
  e.Preferences.OpenAfterCreate = openAfterCreate_->isChecked();
  e.Preferences.EmailAfterCreate = emailAfterCreate_->isChecked();
  e.Preferences.ProcessAfterEachPage = processAfterEachPage_->isChecked();
  // While "Pages:" is unchecked, the empty string (all pages) is stored whatever the edit still
  // holds. Otherwise surrounding spaces are trimmed.
  e.PagesToRender = somePages_->isChecked() ? pagesEdit_->text().trimmed().toStdString() : "";

  // The mask is rebuilt from the three boxes, so a cleared box clears its bit. Other bits in the
  // engine's value are not kept.
  e.ItemsToRender = static_cast<std::uint8_t>((renderText_->isChecked() ? irText : 0) |
                                              (renderShape_->isChecked() ? irShape : 0) |
                                              (renderImage_->isChecked() ? irImage : 0));
  // The engine may refuse a format; it says so itself and keeps the one it has.
  const auto format = SelectedEnum(outputImageFormat_, e.ImageSettings.OutputImageFormat);
  if (format != e.ImageSettings.OutputImageFormat) e.ImageSettings.SetOutputImageFormat(format);
  // Empty or not a number: the quality stays.
  int quality = 0;
  // The quality is taken as parsed, with no range check here.
  if (TryStrToInt(jpegQuality_->text().trimmed().toStdString(), quality))
    e.ImageSettings.JPEGQuality = quality;
  e.ImageSettings.ImagePixelFormat =
      SelectedEnum(imagePixelFormat_, e.ImageSettings.ImagePixelFormat);
  e.ImageSettings.SourceDPI = sourceDPI_->value();
  e.DocInfo.Author = ToU16(author_);
  e.DocInfo.Creator = ToU16(creator_);
  e.DocInfo.Keywords = ToU16(keywords_);
  e.DocInfo.Subject = ToU16(subject_);
  e.DocInfo.Title = ToU16(title_);

  e.BackgroundColor = backgroundColor_;
  // An empty picture is no picture.
  e.BackgroundImage = backgroundImage_ && !backgroundImage_->Empty() ? backgroundImage_ : nullptr;
  e.BackgroundImageDisplayType = SelectedEnum(displayType_, e.BackgroundImageDisplayType);
}

void TgtDocumentDlg::accept() {
  try {
    // An exception from Store is reported and the dialog stays open.
    Store();
  } catch (const std::exception& error) {
    ShowError(QString::fromStdString(error.what()));
    return;
  }
  QDialog::accept();
}
