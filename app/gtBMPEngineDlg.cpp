/*
 * Titles the graphics dialog and binds it to the BMP engine's monochrome and pixel-format fields.
 */
#include "gtBMPEngineDlg.h"

TgtBMPEngineDlg::TgtBMPEngineDlg(TgtBMPEngine& engine, TAppDialogs& dialogs, QWidget* parent)
    : TgtGraphicsDlg(engine, &engine.Monochrome, &engine.PixelFormat, dialogs, parent) {
  setWindowTitle(QStringLiteral("BMP Setup"));
}
