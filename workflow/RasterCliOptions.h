// quillmark-cli's options for page pictures (BMP, PNG, JPEG) and how they reach the engines:
// scale, pixel format, monochrome, JPEG quality and progressive encoding, PNG colour type and
// transparent colour, and the pages to write. Each format lists only the options its engine has.
#pragma once

#include "ExportFormats.h"

extern const TFormatCliHook kBmpCliHook;
extern const TFormatCliHook kPngCliHook;
extern const TFormatCliHook kJpegCliHook;
