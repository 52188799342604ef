/*
 * Builds the PDF setup dialog on top of the plain-sheet dialog and moves the PDF engine's settings
 * through a TgtPDFEngineDlgModel. The constructor adds the font-embedding radio buttons to
 * Preferences and builds the Advanced and Viewer Preferences pages. Load reads a model from the
 * engine into loaded_ and the controls. FromControls copies loaded_ and overwrites it with what
 * the controls show, and Store parses the duration before handing the model back to the engine.
 * UpdateEnabling disables the groups and permission boxes that the current choices do not use.
 * Each confirmation box is checked when it loses focus and again on OK, and pendingCheck_ lets a
 * queued check run at most once.
 */
#include "gtPDFEngineDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "SetupDlgControls.h"
#include "TextUtils.h"

namespace {
using enum TgtUserPermissionsType;

// The permission boxes in the order they are laid out.
constexpr std::pair<const char*, TgtUserPermissionsType> kPermissionBoxes[] = {
    {"Copy", AllowCopy},
    {"Modify", AllowModify},
    {"Print", AllowPrint},
    {"Form Fill", AllowFormFill},
    {"Annotation", AllowAnnotation},
    {"Accessibility", AllowAccessibility},
    {"Document Assembly", AllowDocAssembly},
    {"High Resolution Print", AllowHighResPrint},
};

// Each of the four password fields is made here, echoing a mask character instead of the typed
// text.
QLineEdit* NewPasswordBox() {
  auto* box = new QLineEdit;
  box->setEchoMode(QLineEdit::Password);
  box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // "*"
  return box;
}

// permissions_ has eight slots, one per row of kPermissionBoxes, so every permission value used
// here must lie in 0..7.
std::size_t Index(TgtUserPermissionsType p) { return static_cast<std::size_t>(p); }
}  // namespace

TgtPDFEngineDlg::TgtPDFEngineDlg(TgtCustomPDFEngine& engine, TAppDialogs& dialogs, QWidget* parent)
    : TgtPlainSheetDlg(engine, dialogs, parent), pdf_(engine) {
  setWindowTitle(QStringLiteral("PDF Setup"));
  // All three build steps run in the constructor, before any Load, which writes into the controls
  // they create.
  BuildPreferences();
  BuildAdvanced();
  BuildViewerPreferences();
}

void TgtPDFEngineDlg::BuildPreferences() {
  auto* group = new QGroupBox(QStringLiteral("Embed Used TrueType Fonts"));
  auto* layout = new QHBoxLayout(group);
  // Button i stands for TgtTTFontEmbedding value i; Load and FromControls both rely on this by
  // casting between the index and the enum.
  const char* captions[] = {"None", "Full", "Subset"};
  for (std::size_t i = 0; i < embedding_.size(); ++i) {
    embedding_[i] = new QRadioButton(QString::fromLatin1(captions[i]));
    layout->addWidget(embedding_[i]);
  }
  QVBoxLayout* page = SectionLayout(QStringLiteral("Preferences"));
  page->insertWidget(page->count() - 1, group);  // above the closing stretch
}

void TgtPDFEngineDlg::BuildAdvanced() {
  QVBoxLayout* page = AddSection(QStringLiteral("Advanced"));

  compress_ = new QCheckBox(QStringLiteral("Compress Document"));
  // The level combo sits in its own group so UpdateEnabling can disable it as one unit while
  // Compress Document is unchecked.
  compressionGroup_ = new QGroupBox;
  auto* compressionForm = new QFormLayout(compressionGroup_);
  compressionLevel_ = new QComboBox;
  using enum TgtCompressionLevel;
  AddEnumItems(compressionLevel_,
               {std::pair{"Fastest", clFastest}, {"Normal", clNormal}, {"Maximum", clMaxCompress}});
  compressionForm->addRow(QStringLiteral("Compression Level:"), compressionLevel_);
  page->addWidget(compress_);
  page->addWidget(compressionGroup_);

  auto* encodingForm = new QFormLayout;
  fontEncoding_ = new QComboBox;
  for (auto e : {TgtPDFFontEncoding::feWinAnsiEncoding, TgtPDFFontEncoding::feMacRomanEncoding,
                 TgtPDFFontEncoding::feMacExpertEncoding, TgtPDFFontEncoding::feStandardEncoding,
                 TgtPDFFontEncoding::fePDFDocEncoding})
    fontEncoding_->addItem(QString::fromLatin1(PDFFontEncodingName(e)), static_cast<int>(e));
  encodingForm->addRow(QStringLiteral("Font Encoding:"), fontEncoding_);
  page->addLayout(encodingForm);

  encrypt_ = new QCheckBox(QStringLiteral("Encrypt Document"));
  // As with compression, the passwords, level and permissions share one group that Encrypt
  // Document enables or disables.
  encryptionGroup_ = new QGroupBox;
  auto* encryptionLayout = new QVBoxLayout(encryptionGroup_);
  auto* passwords = new QFormLayout;
  ownerPassword_ = NewPasswordBox();
  confirmOwnerPassword_ = NewPasswordBox();
  userPassword_ = NewPasswordBox();
  confirmUserPassword_ = NewPasswordBox();
  level_ = new QComboBox;
  AddEnumItems(level_, {std::pair{"40 Bit", TgtEncryptionLevel::el40bit},
                        {"128 Bit", TgtEncryptionLevel::el128bit}});
  passwords->addRow(QStringLiteral("Owner Password:"), ownerPassword_);
  passwords->addRow(QStringLiteral("Confirm Owner Password:"), confirmOwnerPassword_);
  passwords->addRow(QStringLiteral("User Password:"), userPassword_);
  passwords->addRow(QStringLiteral("Confirm User Password:"), confirmUserPassword_);
  passwords->addRow(QStringLiteral("Level:"), level_);
  encryptionLayout->addLayout(passwords);
  auto* permissionGroup = new QGroupBox(QStringLiteral("User Permissions"));
  auto* grid = new QGridLayout(permissionGroup);
  // The boxes fill the grid column by column, four rows each. Accessibility is cell 5, so it lands
  // in row 1, column 1, and the eight boxes make two columns.
  int cell = 0;
  for (const auto& [caption, permission] : kPermissionBoxes) {
    auto* box = new QCheckBox(QString::fromLatin1(caption));
    permissions_[Index(permission)] = box;
    grid->addWidget(box, cell % 4, cell / 4);
    ++cell;
  }
  encryptionLayout->addWidget(permissionGroup);
  page->addWidget(encrypt_);
  page->addWidget(encryptionGroup_);
  page->addStretch(1);

  // Only the confirmation boxes are watched; eventFilter checks each one against its password when
  // focus leaves it.
  confirmOwnerPassword_->installEventFilter(this);
  confirmUserPassword_->installEventFilter(this);
  for (QCheckBox* box : {compress_, encrypt_})
    connect(box, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
  // Changing the level re-runs UpdateEnabling, because PermissionAvailable may allow different
  // permissions at each level.
  connect(level_, &QComboBox::currentIndexChanged, this, [this] { UpdateEnabling(); });
}

void TgtPDFEngineDlg::BuildViewerPreferences() {
  QVBoxLayout* page = AddSection(QStringLiteral("Viewer Preferences"));
  auto* form = new QFormLayout;
  pageLayout_ = new QComboBox;
  using enum TgtPageLayout;
  AddEnumItems(pageLayout_, {std::pair{"Single Page", plSinglePage},
                             {"One Column", plOneColumn},
                             {"Two Column Left", plTwoColumnLeft},
                             {"Two Column Right", plTwoColumnRight}});
  pageMode_ = new QComboBox;
  using enum TgtPageMode;
  AddEnumItems(pageMode_, {std::pair{"Use None", pmUseNone},
                           {"Use Outlines", pmUseOutlines},
                           {"Use Thumbs", pmUseThumbs},
                           {"Full Screen", pmFullScreen}});
  form->addRow(QStringLiteral("Page Layout:"), pageLayout_);
  form->addRow(QStringLiteral("Page Mode:"), pageMode_);
  page->addLayout(form);

  auto* hide = new QGroupBox(QStringLiteral("Hide UI Elements"));
  auto* hideLayout = new QVBoxLayout(hide);
  hideMenuBar_ = new QCheckBox(QStringLiteral("Menu Bar"));
  hideToolBar_ = new QCheckBox(QStringLiteral("Tool Bar"));
  hideWindowUI_ = new QCheckBox(QStringLiteral("Navigation Controls"));
  for (QCheckBox* box : {hideMenuBar_, hideToolBar_, hideWindowUI_}) hideLayout->addWidget(box);
  page->addWidget(hide);

  auto* presentation = new QGroupBox(QStringLiteral("Presentation Mode"));
  auto* presentationForm = new QFormLayout(presentation);
  transitionEffect_ = new QComboBox;
  using enum TgtTransitionEffect;
  AddEnumItems(transitionEffect_,
               {std::pair{"None", teNone},
                {"Split Horizontal Inward", teSplitHorizontalInward},
                {"Split Horizontal Outward", teSplitHorizontalOutward},
                {"Split Vertical Inward", teSplitVerticalInward},
                {"Split Vertical Outward", teSplitVerticalOutward},
                {"Blinds Horizontal", teBlindsHorizontal},
                {"Blinds Vertical", teBlindsVertical},
                {"Box Inward", teBoxInward},
                {"Box Outward", teBoxOutward},
                {"Wipe Left To Right", teWipeLeftToRight},
                {"Wipe Bottom To Top", teWipeBottomToTop},
                {"Wipe Right To Left", teWipeRightToLeft},
                {"Wipe Top To Bottom", teWipeTopToBottom},
                {"Dissolve", teDissolve},
                {"Glitter Left To Right", teGlitterLeftToRight},
                {"Glitter Top To Bottom", teGlitterTopToBottom},
                {"Glitter Top-Left To Bottom-Right", teGlitterTopLeftToBottomRight}});
  presentationForm->addRow(QStringLiteral("Page Transition Effect:"), transitionEffect_);
  // The label and unit are kept as members, unlike the other form labels, so UpdateEnabling can
  // disable them together with the duration box.
  durationLabel_ = new QLabel(QStringLiteral("Page Transition Duration:"));
  duration_ = new QLineEdit;
  durationLabel_->setBuddy(duration_);
  durationUnit_ = new QLabel(QStringLiteral("Secs"));
  auto* durationRow = new QHBoxLayout;
  durationRow->addWidget(duration_);
  durationRow->addWidget(durationUnit_);
  presentationForm->addRow(durationLabel_, durationRow);
  page->addWidget(presentation);
  page->addStretch(1);
  connect(transitionEffect_, &QComboBox::currentIndexChanged, this, [this] { UpdateEnabling(); });
}

void TgtPDFEngineDlg::UpdateEnabling() {
  compressionGroup_->setEnabled(compress_->isChecked());
  encryptionGroup_->setEnabled(encrypt_->isChecked());
  // The chosen encryption level decides, through the model's rule, which permission boxes are
  // enabled.
  const auto level = SelectedEnum(level_, TgtEncryptionLevel::el128bit);
  for (const auto& [caption, permission] : kPermissionBoxes)
    permissions_[Index(permission)]->setEnabled(
        TgtPDFEngineDlgModel::PermissionAvailable(level, permission));
  // A duration only matters when an effect is chosen, so None disables the label, the box and the
  // unit.
  const bool timed =
      SelectedEnum(transitionEffect_, TgtTransitionEffect::teNone) != TgtTransitionEffect::teNone;
  for (QWidget* w : std::initializer_list<QWidget*>{durationLabel_, duration_, durationUnit_})
    w->setEnabled(timed);
}

void TgtPDFEngineDlg::Load() {
  TgtPlainSheetDlg::Load();
  // loaded_ keeps the whole model so FromControls can start from it and carry through fields that
  // no control shows.
  loaded_ = TgtPDFEngineDlgModel::Load(pdf_);
  const TgtPDFEngineDlgModel& m = loaded_;
  // The model's embedding value indexes the radio buttons directly, so it must be 0, 1 or 2.
  embedding_[static_cast<std::size_t>(m.EmbedTrueTypeFonts)]->setChecked(true);
  compress_->setChecked(m.CompressDocument);
  SelectEnum(compressionLevel_, m.CompressionLevel);
  SelectEnum(fontEncoding_, m.FontEncoding);
  encrypt_->setChecked(m.EncryptDocument);
  ownerPassword_->setText(QString::fromStdString(m.OwnerPassword));
  confirmOwnerPassword_->setText(QString::fromStdString(m.ConfirmOwnerPassword));
  userPassword_->setText(QString::fromStdString(m.UserPassword));
  confirmUserPassword_->setText(QString::fromStdString(m.ConfirmUserPassword));
  SelectEnum(level_, m.Level);
  for (const auto& [caption, permission] : kPermissionBoxes)
    permissions_[Index(permission)]->setChecked(m.Permissions.Contains(permission));
  const TgtViewerPreferences& v = m.ViewerPreferences;
  SelectEnum(pageLayout_, v.PageLayout);
  SelectEnum(pageMode_, v.PageMode);
  hideMenuBar_->setChecked(v.HideMenuBar);
  hideToolBar_->setChecked(v.HideToolBar);
  hideWindowUI_->setChecked(v.HideWindowUI);
  SelectEnum(transitionEffect_, v.PresentationMode.TransitionEffect);
  // The duration is shown as plain text and parsed only in Store, so an invalid entry stays in the
  // box until OK.
  duration_->setText(QString::number(v.PresentationMode.Duration));
  // Run last, because toggled and currentIndexChanged fire only when a value changes; a reload
  // with unchanged values would otherwise leave the enabled states as they were.
  UpdateEnabling();
}

TgtPDFEngineDlgModel TgtPDFEngineDlg::FromControls() const {
  // Each combo falls back to the loaded value when nothing is selected, and fields without a
  // control keep what the engine held.
  TgtPDFEngineDlgModel m = loaded_;
  // If no radio button is checked, the loaded embedding stays.
  for (std::size_t i = 0; i < embedding_.size(); ++i)
    if (embedding_[i]->isChecked()) m.EmbedTrueTypeFonts = static_cast<TgtTTFontEmbedding>(i);
  m.CompressDocument = compress_->isChecked();
  m.CompressionLevel = SelectedEnum(compressionLevel_, m.CompressionLevel);
  m.FontEncoding = SelectedEnum(fontEncoding_, m.FontEncoding);
  m.EncryptDocument = encrypt_->isChecked();
  m.OwnerPassword = ownerPassword_->text().toStdString();
  m.ConfirmOwnerPassword = confirmOwnerPassword_->text().toStdString();
  m.UserPassword = userPassword_->text().toStdString();
  m.ConfirmUserPassword = confirmUserPassword_->text().toStdString();
  m.Level = SelectedEnum(level_, m.Level);
  // Built from an empty set. isChecked ignores whether a box is enabled, so a checked but disabled
  // permission is still included.
  TgtUserPermissions shown;
  for (const auto& [caption, permission] : kPermissionBoxes)
    if (permissions_[Index(permission)]->isChecked()) shown.Include(permission);
  m.Permissions = shown;
  TgtViewerPreferences& v = m.ViewerPreferences;
  v.PageLayout = SelectedEnum(pageLayout_, v.PageLayout);
  v.PageMode = SelectedEnum(pageMode_, v.PageMode);
  v.HideMenuBar = hideMenuBar_->isChecked();
  v.HideToolBar = hideToolBar_->isChecked();
  v.HideWindowUI = hideWindowUI_->isChecked();
  v.PresentationMode.TransitionEffect =
      SelectedEnum(transitionEffect_, v.PresentationMode.TransitionEffect);
  return m;
}

void TgtPDFEngineDlg::Store() {
  // Checked before anything is stored, so a refused OK leaves the engine untouched.
  const std::string durationText = duration_->text().trimmed().toStdString();
  // For example, " 5 " is trimmed to "5" and accepted, while "5s" throws "'5s' is not a valid
  // integer value" before FromControls runs.
  int duration = 0;
  if (!TryStrToInt(durationText, duration))
    throw std::invalid_argument("'" + durationText + "' is not a valid integer value");
  TgtPDFEngineDlgModel m = FromControls();
  // The duration is set here rather than in FromControls because only Store parses it.
  m.ViewerPreferences.PresentationMode.Duration = duration;
  m.Store(pdf_);
  TgtPlainSheetDlg::Store();
}

bool TgtPDFEngineDlg::CheckConfirmation(TPassword which) {
  // The check reads the boxes as they are now, through a fresh model, not the loaded one.
  const TgtPDFEngineDlgModel m = FromControls();
  const auto error =
      which == TPassword::Owner ? m.OwnerConfirmationError() : m.UserConfirmationError();
  // No error means the password and its confirmation agree by the model's rule.
  if (!error) return true;
  TMessageRequest request;
  request.Text = QString::fromStdString(*error);
  request.Caption = QStringLiteral("Error");
  request.Icon = TMsgIcon::Error;
  request.Buttons = TMsgButtons::Ok;
  Dialogs().MessageBox(request);
  // The Advanced page is shown and focus goes to the password itself, not to its confirmation, so
  // the user starts again from the first box.
  SelectSection(QStringLiteral("Advanced"));
  (which == TPassword::Owner ? ownerPassword_ : userPassword_)->setFocus();
  return false;
}

bool TgtPDFEngineDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut &&
      (watched == confirmOwnerPassword_ || watched == confirmUserPassword_)) {
    // The cast holds because a FocusOut event is delivered as a QFocusEvent.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Another window taking the keyboard (the message box itself, a menu) is not leaving the box.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      const TPassword which = watched == confirmOwnerPassword_ ? TPassword::Owner : TPassword::User;
      // Recording which check is pending lets a later focus-out, or accept(), replace this one.
      pendingCheck_ = which;
      // Checked once the focus change is complete: a message box opened in the middle of it
      // would leave the focus where the change had not yet put it.
      QMetaObject::invokeMethod(
          this,
          [this, which] {
            // The queued call does nothing if another check replaced it, if accept() cleared it,
            // or if the dialog was hidden in the meantime.
            if (pendingCheck_ != which || !isVisible()) return;
            // Cleared before the check, so this queued call runs it at most once.
            pendingCheck_ = TPassword::None;
            CheckConfirmation(which);
          },
          Qt::QueuedConnection);
    }
  }
  // The event is never consumed here, so the base filter and the box still receive it.
  return TgtPlainSheetDlg::eventFilter(watched, event);
}

void TgtPDFEngineDlg::accept() {
  // Clearing the pending check stops a queued focus-out check from showing a second message after
  // OK runs its own.
  pendingCheck_ = TPassword::None;
  // The owner check runs first. If it fails, the user check is skipped, so at most one message
  // appears per OK.
  if (!CheckConfirmation(TPassword::Owner) || !CheckConfirmation(TPassword::User)) return;
  TgtPlainSheetDlg::accept();
}
