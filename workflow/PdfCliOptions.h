// quillmark-cli's PDF options (compression, font embedding, encryption, passwords) and how they
// reach the PDF engine. Passwords never come from the command line itself, which other users
// can read: each is read from an environment variable or a file named on the command line, and
// never printed.
#pragma once

#include "ExportFormats.h"

// The PDF entry's hook.
extern const TFormatCliHook kPdfCliHook;
