// Driving any engine setup dialog as a whole: every value the dialogs edit, written out as one
// text so two engines can be compared, a user who changes every control a dialog has, and a
// conversion that shows the dialog.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <sstream>
#include <string>

#include "AppFixture.h"
#include "DCMemoEdit.h"
#include "gtBMPEng.h"
#include "gtCstXLSEng.h"
#include "gtDocumentDlg.h"
#include "gtJPEGEng.h"
#include "gtPNGEng.h"
#include "gtPNGEngineDlg.h"

// Every engine value a setup dialog edits, one field after the other.
inline std::string DialogSettings(TgtCustomDocumentEngine& e) {
  std::ostringstream out;
  const auto text = [](const std::u16string& s) {
    return QString::fromStdU16String(s).toStdString();
  };
  const TgtPreferences& p = e.Preferences;
  out << p.OpenAfterCreate << p.EmailAfterCreate << p.ProcessAfterEachPage << p.ActiveHyperLinks
      << " pages=" << e.PagesToRender << " items=" << int(e.ItemsToRender)
      << " image=" << int(e.ImageSettings.OutputImageFormat) << ',' << e.ImageSettings.JPEGQuality
      << ',' << int(e.ImageSettings.ImagePixelFormat) << ',' << e.ImageSettings.SourceDPI
      << " info=" << text(e.DocInfo.Author) << ',' << text(e.DocInfo.Creator) << ','
      << text(e.DocInfo.Keywords) << ',' << text(e.DocInfo.Subject) << ',' << text(e.DocInfo.Title)
      << " background=" << e.BackgroundColor << ',' << (e.BackgroundImage != nullptr) << ','
      << int(e.BackgroundImageDisplayType);
  if (auto* g = dynamic_cast<TgtCustomGraphicsEngine*>(&e))
    out << " scale=" << g->ScaleX << ',' << g->ScaleY;
  if (auto* b = dynamic_cast<TgtBMPEngine*>(&e))
    out << " bmp=" << b->Monochrome << ',' << int(b->PixelFormat);
  if (auto* j = dynamic_cast<TgtJPEGEngine*>(&e))
    out << " jpeg=" << j->Monochrome << ',' << int(j->PixelFormat) << ',' << j->Quality << ','
        << j->ProgressiveEncoding;
  if (auto* png = dynamic_cast<TgtPNGEngine*>(&e)) {
    const auto& d = png->PixelDimensions;
    const auto& t = png->Transparency;
    out << " png=" << int(png->ColorType) << ',' << d.Enabled << ',' << d.XPixelsPerUnit << ','
        << d.YPixelsPerUnit << ',' << int(d.UnitSpecifier) << ',' << t.Enabled << ','
        << t.TransColor << ',' << int(t.Alpha());
  }
  if (auto* s = dynamic_cast<TgtCustomSpreadSheetEngine*>(&e)) {
    const auto& f = s->Formatting;
    out << " sheet=" << s->SheetPreferences().AutoFormatCells << ',' << f.ColumnSpacing << ','
        << f.RowSpacing << ',' << f.ScaleX << ',' << f.ScaleY;
  }
  if (auto* x = dynamic_cast<TgtCustomExcelEngine*>(&e)) {
    const auto& xp = x->ExcelPreferences();
    out << " excel=" << xp.PagesPerWorksheet << ',' << xp.PageMargins << ',' << xp.PrintGridLines;
  }
  return out.str();
}

// A user who changes every control: each check box and checkable group turned over, the
// unselected radio buttons chosen, each list on its last entry, each edit field "3", each
// number box one above its least value, and the colours black.
inline void ChangeEveryControl(QDialog& dialog) {
  for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) box->setChecked(!box->isChecked());
  for (QGroupBox* group : dialog.findChildren<QGroupBox*>())
    if (group->isCheckable()) group->setChecked(!group->isChecked());
  for (QRadioButton* radio : dialog.findChildren<QRadioButton*>())
    if (!radio->isChecked()) radio->setChecked(true);
  for (QComboBox* list : dialog.findChildren<QComboBox*>())
    list->setCurrentIndex(list->count() - 1);
  for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
    if (!qobject_cast<QSpinBox*>(edit->parent())) edit->setText("3");
  for (QSpinBox* box : dialog.findChildren<QSpinBox*>()) box->setValue(box->minimum() + 1);
  if (auto* document = qobject_cast<TgtDocumentDlg*>(&dialog))
    document->SetBackgroundColor(clBlack);
  if (auto* png = qobject_cast<TgtPNGEngineDlg*>(&dialog)) png->SetTransparencyColor(clBlack);
}

// Runs a Convert To command on kJavaSource in a new window with "Show Setup Dialog" on,
// answering the save dialog with `name` (in the program folder) and handing the setup dialog to
// `answer` before closing it with OK or Cancel. Returns the window, which keeps the engines.
inline std::unique_ptr<TMainForm> ConvertWithSetupDialog(TScratchApp& app, const char* command,
                                                         const std::string& name,
                                                         std::function<void(QDialog&)> answer,
                                                         bool ok) {
  app.Ini("data/Options.ini").WriteBool("General", "Show Setup Dialog", true);
  auto w = app.NewWindow();
  w->DCMemo->setPlainText(kJavaSource);
  app.Dialogs.FileAnswers = {app.QPath(name)};
  AnswerNextDialog(std::move(answer), ok);
  Run(*w, command);
  return w;
}
