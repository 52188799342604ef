// A page metafile drawn into a picture of its own size, as a worksheet shows a page that is placed
// as one picture instead of being converted into cells.
#pragma once

#include "Bitmap.h"
#include "EmfMetafile.h"

// The metafile played onto a white 24-bit picture of its width and height (pixels), with the
// page-picture engine's drawing, so the picture looks like that page's BMP file. An empty
// metafile, or one without a size, gives an empty bitmap.
TBitmap DrawMetafilePicture(const TMetafile& metafile);
