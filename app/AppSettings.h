// The keys of data/Options.ini and data/HotKeys.ini. Each function opens the file, reads or
// writes one key and lets it go: no settings object outlives a call. A missing file, section or
// key, or a value that is not a number where a number is wanted, reads as the default given here.
#pragma once

#include <string>
#include <utility>
#include <vector>

// ---- Options.ini [General] ----
bool ReadStartMinimized();  // "Start Minimized", false
void WriteStartMinimized(bool value);
int ReadLastTab();  // "Last Tab", 0
void WriteLastTab(int pageIndex);
void WriteWindowsState(
    int state);  // "Windows State": 0 normal, 1 minimized, 2 maximized; never read
std::string ReadActivationHotKey();  // "Activation HotKey", "Ctrl+$"
void WriteActivationHotKey(const std::string& shortcut);
std::string ReadIndentHotKey();  // "Indent HotKey", "Ctrl+*"
void WriteIndentHotKey(const std::string& shortcut);
std::string ReadConvertHotKey();  // "Convert HotKey", "Alt+*"
void WriteConvertHotKey(const std::string& shortcut);
// "PDF Page Width" (750), "PDF Page Height" (800), "Show Setup Dialog" (false) and "Open After
// Export" (false) are read together by every page export: ReadDocumentExportOptions() of
// workflow/DocumentExport.h, shared with the command-line tool.
void WritePDFPageSize(const std::string& widthText, const std::string& heightText);
void WriteShowSetupDialog(bool value);
void WriteOpenAfterExport(bool value);
// "Default Export Format", 0. The Convert command reads it by its own rule:
// DefaultExportFormatForConvert() of workflow/ExportFormats.h, shared with the command-line tool.
int ReadDefaultExportFormat();
void WriteDefaultExportFormat(int index);
void WriteDefaultConfig(const std::string& name);  // "Default Config"; read by DefaultConfigName()

// ---- Options.ini [Layout] ----
std::string ReadLookAndFeel();  // "Look And Feel", "Office 2003"
void WriteLookAndFeel(const std::string& name);

// ---- HotKeys.ini [HotKeys] ----
// One key per command of the convert group (ConvertGroup() of Commands.h), in the group's order,
// whether or not the command's format has a writer.
//
// The stored shortcut texts ("Ctrl+P"; empty: keep the built-in one), one per command name;
// nothing when the file does not exist.
std::vector<std::pair<std::string, std::string>> ReadHotKeys();
// Writes every key, in order; a name missing from `shortcuts` is written empty.
void WriteHotKeys(const std::vector<std::pair<std::string, std::string>>& shortcuts);
