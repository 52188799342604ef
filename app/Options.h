// TOptionsDlg, "Options" (F8): the general settings of Options.ini, the shortcuts of the ten
// Convert To commands, the look and feel, and the indent configurations (add, edit, copy,
// delete, choose the default). Configuration changes are written at once and stay when the
// dialog is cancelled, as do shortcuts given with "A&ssign"; everything else is written by OK.
#pragma once

#include <QDialog>
#include <QKeySequence>
#include <QStringList>
#include <string>

class QCheckBox;
class QComboBox;
class QKeySequenceEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TMainForm;
class TMyListBox;

class TOptionsDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TOptionsDlg(TMainForm& form);

  QTabWidget* PageControl;
  // "Ge&neral"
  QCheckBox* cbMinimized;
  QComboBox* Combo_UI;
  QListWidget* ListBox;  // the indent configurations; the default drawn in red and bold
  QPushButton *AddBtn, *EditBtn, *CopyBtn, *SetAsDefBtn, *DeleteBtn;
  // "Ad&vanced"
  QKeySequenceEdit* HotKey3;  // activation
  QKeySequenceEdit* HotKey2;  // convert clipboard
  QKeySequenceEdit* HotKey1;  // indent clipboard
  QSpinBox* Edit_Width;       // with its up-down, 0..10000
  QSpinBox* Edit_Height;
  QCheckBox* cbSetupDialog;
  QCheckBox* cbOpenAfterExport;
  // "&Conversion"
  TMyListBox* ListBox1;  // the ten Convert To commands, in the convert group's order
  QKeySequenceEdit* HotKey4;
  QPushButton* AssignHKBtn;
  QComboBox* cbDefaultExportFormat;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  // The look and feel chosen ("Office 2003"), applied by the main window after OK.
  QString LookAndFeel() const;
  QStringList Configurations() const;
  // Adds a configuration name unless the list holds it (in any case), and saves the list file.
  void AddConfiguration(const QString& name);

  void FormCreate();
  void OKBtnClick();
  void ListBoxDblClick();  // also "&Edit"
  void AddBtnClick();
  void CopyBtnClick();
  void DeleteBtnClick();
  void SetAsDefBtnClick();
  void ListBox1Change();
  void AssignHKBtnClick();

 private:
  QString SelectedConfiguration() const;  // empty when none is selected
  // Runs a handler; an error that escapes it is shown and ends that handler only.
  void Guarded(void (TOptionsDlg::*handler)());

  TMainForm& form_;
};

// The shortcut text settings files hold ("Ctrl+S"; "" for none): the first key only.
std::string ShortcutText(const QKeySequence& keys);
