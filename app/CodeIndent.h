// TCodeIndentDlg, "Code Formatting Options": one indent configuration shown as a property grid.
// The configuration file describes its own options (category, editor type, default value,
// description), so the dialog knows nothing about the formatter. Saving writes only the
// category captions and each option's "Value"; everything else stays as the file has it.
#pragma once

#include <QDialog>
#include <QStringList>
#include <string>
#include <vector>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDCMemoEdit;
class TMainForm;

// The editor a row shows its value in.
enum class TGridRowKind { Category, Boolean, Numeric, Text };

class TCodeIndentDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TCodeIndentDlg(TMainForm& form);

  // Fills the dialog from a configuration: a path, or a bare name looked up in data/config/java/
  // (the default configuration when neither exists). The name box is locked afterwards.
  void LoadConfiguration(const std::string& file);
  // For a new configuration: the name box enabled and empty.
  void UnlockName();
  bool NameLocked() const { return nameLocked_; }

  QLineEdit* Edit;  // the configuration's name
  QTreeWidget* cxVerticalGrid;
  TDCMemoEdit* DCMemo;  // code example, read-only
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  std::vector<std::string> SectionNames;  // option sections in load order; a row's tag indexes it
  bool Modified = false;

  // The rows, for callers that drive the grid: kind, tag (-1 for categories), the value as the
  // save writes it, and setting it through the row's editor as a user would.
  static TGridRowKind RowKind(const QTreeWidgetItem* row);
  static int RowTag(const QTreeWidgetItem* row);
  QString RowValue(QTreeWidgetItem* row) const;
  void SetRowValue(QTreeWidgetItem* row, const QString& value);
  // The option row of a section name, or null.
  QTreeWidgetItem* OptionRow(const std::string& sectionName) const;

  void OKBtnClick();
  void CancelBtnClick();
  void EditChange();
  void EditValueChanged();
  void cxVerticalGridItemChanged(QTreeWidgetItem* current);

  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTreeWidgetItem* AddOptionRow(QTreeWidgetItem* parent, const QString& caption,
                                const std::string& type, const std::string& value, int tag);
  void FocusNextRow(QTreeWidgetItem* row);
  // False when the name cannot be a configuration's (the user was told).
  bool Save();
  // Save, with an error that stops it shown to the user; false when nothing was saved.
  bool SaveReporting();

  TMainForm& form_;
  bool nameLocked_ = true;
};

// Writes the list of configuration names to data/config/java/config-files.txt, one a line.
void SaveConfigurationList(const QStringList& names);
// Whether `names` holds `name`, compared without regard to case.
bool ContainsConfiguration(const QStringList& names, const QString& name);
