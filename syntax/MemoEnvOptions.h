// The editors' global options: the shared font, the editor colour and the named text styles that
// schemes may draw their colours from. One instance per process; a change is announced to every
// syntax parser through MemoEnvOptionsChanged().
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Graphics.h"

struct TTextStyle {
  std::string Name;
  TColor Color = clWindow;   // background
  TFont Font;                // colour and style are what count
  bool UseMemoColor = true;  // the background is the editor colour instead of Color
};

class TMemoEnvOptions {
 public:
  TMemoEnvOptions();  // the defaults

  TFont Font;               // "Courier New", 10 points, black
  TColor Color = clWindow;  // the editor colour
  std::vector<TTextStyle> TextStyles;

  // First style with this name, compared without regard to case; nullptr when there is none.
  const TTextStyle* FindStyle(std::string_view name) const;
  TTextStyle* FindStyle(std::string_view name);

  void RestoreDefaults() { *this = TMemoEnvOptions(); }
};

// The process-wide options. Read and changed on the thread that owns the editors.
TMemoEnvOptions& MemoEnvOptions();

// Tells every parser that the global options changed (parsers that use them refresh their fonts).
void MemoEnvOptionsChanged();
