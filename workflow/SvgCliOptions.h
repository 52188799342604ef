// quillmark-cli's SVG options: which pages are written (--pages 1,3,5-12).
#pragma once

#include "ExportFormats.h"

// The SVG entry's hook.
extern const TFormatCliHook kSvgCliHook;
