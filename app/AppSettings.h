// The keys of data/Options.ini and data/HotKeys.ini. Each function opens the file, reads or
// writes one key and lets it go: no settings object outlives a call. A missing file, section or
// key, or a value that is not a number where a number is wanted, reads as the default given here.
#pragma once

#include <array>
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
int ReadDefaultExportFormat();  // "Default Export Format", 0
void WriteDefaultExportFormat(int index);
void WriteDefaultConfig(const std::string& name);  // "Default Config"; read by DefaultConfigName()

// ---- Options.ini [Layout] ----
std::string ReadLookAndFeel();  // "Look And Feel", "Office 2003"
void WriteLookAndFeel(const std::string& name);

// The Convert command's choice: Options.ini exists with a [General] section, and its
// "Default Export Format"; 0 (HTML) in every other case.
int DefaultExportFormatForConvert();

// ---- HotKeys.ini [HotKeys] ----
// The component names of the ten Convert To commands, in the file's order.
inline constexpr std::array<const char*, 10> kConvertCommandNames = {
    "ConvertToHTML", "ConvertToPDF", "ConvertToRTF", "ConvertToLotus",      "ConvertToBitmap",
    "ConvertToPNG",  "ConvertToJPG", "ConvertToSVG", "ConvertToQuattroPro", "ConvertToExcel"};

// The stored shortcut texts ("Ctrl+P"; empty: keep the built-in one), one per command name;
// nothing when the file does not exist.
std::vector<std::pair<std::string, std::string>> ReadHotKeys();
// Writes all ten keys, in order; a name missing from `shortcuts` is written empty.
void WriteHotKeys(const std::vector<std::pair<std::string, std::string>>& shortcuts);
