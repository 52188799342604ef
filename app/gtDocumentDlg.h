// TgtDocumentDlg: the setup dialog every document engine shows before a document begins, when its
// preferences ask for one. A list of sections on the left, one page per section on the right.
// The controls are filled from the engine each time the dialog is shown and written back on OK;
// Cancel leaves the engine as it was.
//
// Format dialogs derive from it, add their own sections and controls, and extend Load and Store.
// Messages and the image file dialog go through the program's TAppDialogs, so tests can answer.
#pragma once

#include <QDialog>
#include <memory>

#include "AppDialogs.h"
#include "gtCstDocEng.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QVBoxLayout;

class TgtDocumentDlg : public QDialog {
  Q_OBJECT

 public:
  // The engine and the dialogs interface must outlive the dialog.
  TgtDocumentDlg(TgtCustomDocumentEngine& engine, TAppDialogs& dialogs, QWidget* parent = nullptr);
  ~TgtDocumentDlg() override;

  TgtCustomDocumentEngine& Engine() const { return engine_; }

  // The section names in list order, and switching to one by name (false: no such section).
  QStringList Sections() const;
  bool SelectSection(const QString& name);
  QString CurrentSection() const;

  // The background picture and colour as the dialog currently holds them (not yet stored).
  TColor BackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(TColor color);
  const std::shared_ptr<const TBitmap>& BackgroundImage() const { return backgroundImage_; }
  void SetBackgroundImage(std::shared_ptr<const TBitmap> image);

  // "Select Image": asks for a BMP file and loads it; a file that is not a readable bitmap is
  // reported and the picture stays as it was.
  void SelectImage();

  // OK: stores, then closes. A value that cannot be taken (the subclass throws) is reported
  // and the dialog stays open with nothing stored.
  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

  // Controls from the engine, and back. Subclasses call the base first in Load and last in
  // Store, so their own checks run before anything reaches the engine.
  virtual void Load();
  virtual void Store();

  // A new section with an empty page; returns the page's layout for the subclass to fill.
  QVBoxLayout* AddSection(const QString& name);
  // The layout of an existing section's page (Preferences, Content, Background, ...).
  QVBoxLayout* SectionLayout(const QString& name) const;
  // Takes a section out of the list for a format that has no use for it. Its controls stay,
  // hidden, so Load and Store still carry the engine's values through unchanged.
  void RemoveSection(const QString& name);

  TAppDialogs& Dialogs() const { return dialogs_; }
  void ShowError(const QString& text) const;

  // Controls a format dialog narrows down or turns off for what its engine cannot do.
  QComboBox* OutputImageFormatList() const { return outputImageFormat_; }
  QCheckBox* RenderImageBox() const { return renderImage_; }
  QWidget* ImageSettingsGroup() const { return imageSettings_; }
  QGroupBox* DocumentInformationGroup() const { return docInfo_; }
  QLabel* DisplayTypeLabel() const { return displayTypeLabel_; }
  QComboBox* DisplayTypeList() const { return displayType_; }
  // Turns off the background picture's controls (the picture, its buttons and preview, and its
  // display type), for a format that has a background colour but no picture.
  void DisableBackgroundImage();

 private:
  void BuildPreferences();
  void BuildContent();
  void BuildBackground();
  void UpdateEnabling();
  void ShowPreview();

  TgtCustomDocumentEngine& engine_;
  TAppDialogs& dialogs_;
  QListWidget* sections_;
  QStackedWidget* pages_;

  QCheckBox* openAfterCreate_;
  QCheckBox* emailAfterCreate_;
  QCheckBox* processAfterEachPage_;
  QRadioButton* allPages_;
  QRadioButton* somePages_;
  QLineEdit* pagesEdit_;

  QCheckBox* renderText_;
  QCheckBox* renderShape_;
  QCheckBox* renderImage_;
  QWidget* imageSettings_;
  QComboBox* outputImageFormat_;
  QLineEdit* jpegQuality_;
  QComboBox* imagePixelFormat_;
  QSpinBox* sourceDPI_;
  QLineEdit* author_;
  QLineEdit* creator_;
  QLineEdit* keywords_;
  QGroupBox* docInfo_;
  QLineEdit* subject_;
  QLineEdit* title_;

  QPushButton* backgroundColorButton_;
  QLabel* preview_;
  QList<QWidget*> backgroundImageControls_;
  QLabel* displayTypeLabel_;
  QComboBox* displayType_;
  TColor backgroundColor_ = clWhite;
  std::shared_ptr<const TBitmap> backgroundImage_;
};
