// "&Editor Options": the global editor options (font, editor background, text styles) edited on
// a copy; the caller takes Options() on OK and announces the change to every parser.
#pragma once

#include <QDialog>

#include "MemoEnvOptions.h"

class QFontComboBox;
class QSpinBox;
class QListWidget;
class QCheckBox;
class QPushButton;
class QTabWidget;

class TEditorOptionsDlg : public QDialog {
  Q_OBJECT

 public:
  TEditorOptionsDlg(QWidget* parent, const TMemoEnvOptions& options);

  const TMemoEnvOptions& Options() const { return options_; }
  QTabWidget* Pages() const { return pages_; }

  // The style shown on the styles page, and its controls (tests drive them).
  void SelectStyle(int index);
  QFontComboBox* FontName() const { return fontName_; }
  QSpinBox* FontSize() const { return fontSize_; }
  QCheckBox* StyleBold() const { return bold_; }
  QCheckBox* StyleItalic() const { return italic_; }
  QCheckBox* StyleUnderline() const { return underline_; }
  QCheckBox* StyleUsesEditorColor() const { return useEditorColor_; }
  void SetStyleColor(TColor color);
  void SetStyleBackground(TColor color);
  void SetEditorColor(TColor color);

 private:
  void ShowStyle();
  void TakeStyle();
  TTextStyle* CurrentStyle();

  TMemoEnvOptions options_;
  QTabWidget* pages_;
  QFontComboBox* fontName_;
  QSpinBox* fontSize_;
  QPushButton* editorColor_;
  QListWidget* styles_;
  QPushButton* styleColor_;
  QPushButton* styleBackground_;
  QCheckBox* bold_;
  QCheckBox* italic_;
  QCheckBox* underline_;
  QCheckBox* useEditorColor_;
  bool showing_ = false;
};
