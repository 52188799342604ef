#include "gtSVGEngineDlg.h"

#include <QComboBox>

#include "SetupDlgControls.h"

TgtSVGEngineDlg::TgtSVGEngineDlg(TgtSVGEngine& engine, TAppDialogs& dialogs, QWidget* parent)
    : TgtPlainSheetDlg(engine, dialogs, parent) {
  setWindowTitle(QStringLiteral("SVG Setup"));
  // Offering a format the engine refuses would only lead to its refusal message on OK.
  using enum TgtOutputImageFormat;
  RemoveEnumItems(OutputImageFormatList(), {ifBMP, ifGIF, ifMetafile, ifCCITT3, ifCCITT4});
}
