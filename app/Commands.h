// The main window's command table: component name, caption with its accelerator, built-in
// shortcut, status-bar hint and look. Where each command is placed is up to the window.
#pragma once

#include <span>
#include <string>

struct TCommandDef {
  const char* Name;      // the component name settings files and code refer to
  const char* Caption;   // with its accelerator ampersand
  const char* Shortcut;  // portable shortcut text ("Ctrl+Shift+O"); "" for none
  const char* Hint;      // nullptr: the caption without its ampersand
  bool Bold = false;     // caption drawn in bold type
  bool Toggle = false;   // a button that stays down
};

std::span<const TCommandDef> CommandTable();

// The convert group: the ten Convert To commands, in the group's order. A command's position is
// also its value of "Default Export Format" and its place in HotKeys.ini. Which of them work
// follows the format registry (workflow/ExportFormats.h): the others stay disabled.
std::span<const char* const> ConvertGroup();

// The hint a command shows in the status bar.
std::string CommandHint(const TCommandDef& command);
