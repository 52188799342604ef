/*
 * Reads and writes single settings, each function tied to one INI key and its default. Every
 * helper builds a fresh TIniFile on the file's path for each call, so nothing is kept between
 * calls. Most keys live in the "General" section of OptionsIniFile(). The look and feel sits under
 * "Layout", and the per-command shortcuts come from HotKeysIniFile(), keyed by the names
 * ConvertGroup() yields.
 */
#include "AppSettings.h"

#include <filesystem>
#include <system_error>

#include "Commands.h"
#include "IniFiles.h"
#include "public_unit.h"

namespace {
constexpr const char* kGeneral = "General";

// The error_code overload keeps a filesystem failure from throwing; such a failure reads as a
// missing file.
bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}
bool ReadBool(const char* key, bool def) {
  return TIniFile(OptionsIniFile()).ReadBool(kGeneral, key, def);
}
int ReadInt(const char* key, int def) {
  return TIniFile(OptionsIniFile()).ReadInteger(kGeneral, key, def);
}
std::string ReadText(const char* key, const char* def) {
  return TIniFile(OptionsIniFile()).ReadString(kGeneral, key, def);
}
void WriteBool(const char* key, bool v) { TIniFile(OptionsIniFile()).WriteBool(kGeneral, key, v); }
void WriteInt(const char* key, int v) { TIniFile(OptionsIniFile()).WriteInteger(kGeneral, key, v); }
void WriteText(const char* key, const std::string& v) {
  TIniFile(OptionsIniFile()).WriteString(kGeneral, key, v);
}
}  // namespace

bool ReadStartMinimized() { return ReadBool("Start Minimized", false); }
void WriteStartMinimized(bool value) { WriteBool("Start Minimized", value); }
int ReadLastTab() { return ReadInt("Last Tab", 0); }
void WriteLastTab(int pageIndex) { WriteInt("Last Tab", pageIndex); }
void WriteWindowsState(int state) { WriteInt("Windows State", state); }
std::string ReadActivationHotKey() { return ReadText("Activation HotKey", "Ctrl+$"); }
void WriteActivationHotKey(const std::string& shortcut) {
  WriteText("Activation HotKey", shortcut);
}
std::string ReadIndentHotKey() { return ReadText("Indent HotKey", "Ctrl+*"); }
void WriteIndentHotKey(const std::string& shortcut) { WriteText("Indent HotKey", shortcut); }
std::string ReadConvertHotKey() { return ReadText("Convert HotKey", "Alt+*"); }
void WriteConvertHotKey(const std::string& shortcut) { WriteText("Convert HotKey", shortcut); }
// Both sizes are stored as the text given, without parsing.
void WritePDFPageSize(const std::string& widthText, const std::string& heightText) {
  WriteText("PDF Page Width", widthText);
  WriteText("PDF Page Height", heightText);
}
void WriteShowSetupDialog(bool value) { WriteBool("Show Setup Dialog", value); }
int ReadDefaultExportFormat() { return ReadInt("Default Export Format", 0); }
void WriteDefaultExportFormat(int index) { WriteInt("Default Export Format", index); }
void WriteOpenAfterExport(bool value) { WriteBool("Open After Export", value); }
void WriteDefaultConfig(const std::string& name) { WriteText("Default Config", name); }

std::string ReadLookAndFeel() {
  return TIniFile(OptionsIniFile()).ReadString("Layout", "Look And Feel", "Office 2003");
}
void WriteLookAndFeel(const std::string& name) {
  TIniFile(OptionsIniFile()).WriteString("Layout", "Look And Feel", name);
}

std::vector<std::pair<std::string, std::string>> ReadHotKeys() {
  std::vector<std::pair<std::string, std::string>> result;
  // Without the hot-key file the result is empty rather than a list of empty shortcuts, so a
  // caller can tell a file never written from one holding only built-ins.
  if (!Exists(HotKeysIniFile())) return result;
  TIniFile hotKeys(HotKeysIniFile());
  // One pair per group name, in group order; a missing key reads as empty.
  for (const char* name : ConvertGroup())
    result.emplace_back(name, hotKeys.ReadString("HotKeys", name, ""));
  return result;
}

void WriteHotKeys(const std::vector<std::pair<std::string, std::string>>& shortcuts) {
  TIniFile hotKeys(HotKeysIniFile());
  // Walks the group, not `shortcuts`, so names outside the group are never written. When a name
  // appears twice, the later pair wins, because the inner loop does not stop at a match.
  for (const char* name : ConvertGroup()) {
    std::string value;
    for (const auto& [n, v] : shortcuts)
      if (n == name) value = v;
    hotKeys.WriteString("HotKeys", name, value);
  }
}
