// What the window asks of the user and of the desktop: message boxes, open and save dialogs, and
// opening a file or address with the desktop's default program. The window talks only to this
// interface; TQtAppDialogs shows real dialogs, tests answer from a script.
#pragma once

#include <QString>
#include <functional>

class QPrinter;

enum class TMsgIcon { Information, Question, Warning, Error };
enum class TMsgButtons { Ok, YesNo, YesNoCancel };
enum class TMsgResult { Ok, Yes, No, Cancel };

struct TMessageRequest {
  QString Text;  // line breaks as CR LF
  QString Caption;
  TMsgIcon Icon = TMsgIcon::Information;
  TMsgButtons Buttons = TMsgButtons::Ok;
  TMsgResult DefaultButton = TMsgResult::Ok;  // Ok, or Yes for the Yes/No kinds unless set
};

// Filters are written the Windows way, "Description (*.a;*.b)|*.a;*.b|All Files (*.*)|*.*".
class TAppDialogs {
 public:
  virtual ~TAppDialogs() = default;

  virtual TMsgResult MessageBox(const TMessageRequest& request) = 0;
  // True and `fileName` set when a name was chosen; with multiSelect the names come one a line.
  // Cancelled: false, `fileName` unchanged.
  virtual bool OpenDlg(const QString& initialFolder, const QString& filter, QString& fileName,
                       bool multiSelect) = 0;
  virtual bool SaveDlg(const QString& initialFolder, const QString& filter, QString& fileName) = 0;
  // A file path or an address ("https://...", "mailto:..."), handed to xdg-open.
  virtual void ShellOpen(const QString& target) = 0;

  // Printing. Page setup and the print dialog change the printer's settings when accepted
  // (true). The preview is modal; `paint` draws the pages on the printer it is given, as often
  // as the preview needs them.
  virtual bool PageSetupDlg(QPrinter& printer) = 0;
  virtual void PrintPreviewDlg(QPrinter& printer, bool maximized,
                               const std::function<void(QPrinter&)>& paint) = 0;
  virtual bool PrintDlg(QPrinter& printer) = 0;
};

// The filter of open and save dialogs given none.
extern const char* const kJavaFilesFilter;

// "Desc (*.a;*.b)|*.a;*.b|..." as Qt name filters: "Desc (*.a *.b)" per pair.
QStringList QtNameFilters(const QString& windowsFilter);

class QWidget;

class TQtAppDialogs : public TAppDialogs {
 public:
  explicit TQtAppDialogs(QWidget* parent) : parent_(parent) {}
  TMsgResult MessageBox(const TMessageRequest& request) override;
  bool OpenDlg(const QString& initialFolder, const QString& filter, QString& fileName,
               bool multiSelect) override;
  bool SaveDlg(const QString& initialFolder, const QString& filter, QString& fileName) override;
  void ShellOpen(const QString& target) override;
  bool PageSetupDlg(QPrinter& printer) override;
  void PrintPreviewDlg(QPrinter& printer, bool maximized,
                       const std::function<void(QPrinter&)>& paint) override;
  bool PrintDlg(QPrinter& printer) override;

 private:
  QWidget* parent_;
};
