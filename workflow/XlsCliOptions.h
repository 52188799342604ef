// quillmark-cli's options for Excel workbooks and how they reach the engine: pages per worksheet,
// printed grid lines, and whether numbers in cell text become number cells.
#pragma once

#include "ExportFormats.h"

extern const TFormatCliHook kXlsCliHook;
