/*
 * Turns a metafile into a bitmap by running a BMP engine over one page the size of the metafile,
 * capturing the BMP file in memory and loading it as a picture.
 */
#include "gtSpdMetafilePicture.h"

#include <sstream>
#include <string>

#include "gtBMPEng.h"

TBitmap DrawMetafilePicture(const TMetafile& metafile) {
  // A metafile with no content or with a non-positive side returns an empty bitmap.
  if (metafile.Empty() || metafile.Width() <= 0 || metafile.Height() <= 0) return TBitmap();
  TgtBMPEngine engine;
  engine.Preferences.ShowSetupDialog = false;
  engine.Preferences.OpenAfterCreate = false;
  // No setup dialog and no opening of the result: the BMP file goes into the string stream only.
  engine.Preferences.OutputToUserStream = true;
  std::ostringstream file;
  engine.UserStream = &file;
  engine.SetMeasurementUnit(TgtUnitType::muPixels);
  TgtPageSettings& page = engine.Page();
  page.SetPaperSize(TgtPaperSize::Custom);
  page.SetWidth(metafile.Width());
  page.SetHeight(metafile.Height());
  // With zero margins and a page of the metafile's pixel size, playing it at 0,0 fills the whole
  // picture.
  page.SetLeftMargin(0);
  page.SetTopMargin(0);
  page.SetRightMargin(0);
  page.SetBottomMargin(0);
  engine.BeginDoc();
  engine.PlayMetafileAt(metafile, 0, 0);
  engine.EndDoc();
  const std::string bytes = file.str();
  TBitmap picture;
  picture.LoadFromBytes({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  return picture;
}
