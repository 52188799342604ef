// quillmark-cli's spreadsheet options: whether numbers in the code become number cells
// (--auto-format, --no-auto-format) for every spreadsheet format, and for Excel workbooks the
// pages per worksheet (--pages-per-sheet N) and printed grid lines (--grid-lines).
#pragma once

#include "ExportFormats.h"

// The Lotus and Quattro Pro entries' hook.
extern const TFormatCliHook kSheetCliHook;
// The Excel entry's hook.
extern const TFormatCliHook kXlsCliHook;
