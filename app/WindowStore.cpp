/*
 * Saves and restores the main window's geometry, its output pane and its toggle states as a key
 * file, and the toolbar layout as a version-tagged base64 blob. The two pairs of functions share
 * no state. When keys are missing, the property reader falls back to the caller's defaults, and
 * the layout reader returns nothing.
 */
#include "WindowStore.h"

#include <filesystem>
#include <system_error>

#include "IniFiles.h"

void WriteProperties(const std::string& fileName, const TStoredProperties& p) {
  std::error_code ec;
  // The error_code overload makes a missing file a non-error, and removing it first keeps keys
  // from an earlier file from carrying over into the new one.
  std::filesystem::remove(fileName, ec);
  TIniFile ini(fileName);
  ini.WriteString("JzOutput", "Align", p.OutputAlign);
  ini.WriteInteger("JzOutput", "Height", p.OutputHeight);
  ini.WriteInteger("JzOutput", "Width", p.OutputWidth);
  ini.WriteInteger("MainForm", "Left", p.Left);
  ini.WriteInteger("MainForm", "Top", p.Top);
  ini.WriteInteger("MainForm", "Width", p.Width);
  ini.WriteInteger("MainForm", "Height", p.Height);
  ini.WriteInteger("MainForm", "WindowState", p.WindowState);
  ini.WriteBool("MaximizeInputPanel2", "Down", p.MaximizeInputPanelDown);
  ini.WriteBool("SplitHorizontal", "Down", p.SplitHorizontalDown);
  ini.WriteBool("SplitVertical", "Down", p.SplitVerticalDown);
}

TStoredProperties ReadProperties(const std::string& fileName, const TStoredProperties& d) {
  const TIniFile ini(fileName);
  // Every field is overwritten below, so `d` alone decides missing keys. For example, with no
  // [MainForm] Width key, p.Width becomes d.Width, which is 774 for a default-constructed `d`.
  TStoredProperties p;
  p.OutputAlign = ini.ReadString("JzOutput", "Align", d.OutputAlign);
  p.OutputHeight = ini.ReadInteger("JzOutput", "Height", d.OutputHeight);
  p.OutputWidth = ini.ReadInteger("JzOutput", "Width", d.OutputWidth);
  p.Left = ini.ReadInteger("MainForm", "Left", d.Left);
  p.Top = ini.ReadInteger("MainForm", "Top", d.Top);
  p.Width = ini.ReadInteger("MainForm", "Width", d.Width);
  p.Height = ini.ReadInteger("MainForm", "Height", d.Height);
  p.WindowState = ini.ReadInteger("MainForm", "WindowState", d.WindowState);
  p.MaximizeInputPanelDown = ini.ReadBool("MaximizeInputPanel2", "Down", d.MaximizeInputPanelDown);
  p.SplitHorizontalDown = ini.ReadBool("SplitHorizontal", "Down", d.SplitHorizontalDown);
  p.SplitVerticalDown = ini.ReadBool("SplitVertical", "Down", d.SplitVerticalDown);
  return p;
}

void WriteLayout(const std::string& fileName, const QByteArray& state) {
  TIniFile ini(fileName);
  // The tag is written beside the state so ReadLayout can drop a blob saved under another version.
  ini.WriteInteger("Layout", "Version", kLayoutVersion);
  // Base64 turns the binary state into a single text value.
  ini.WriteString("Layout", "State", state.toBase64().toStdString());
}

std::optional<QByteArray> ReadLayout(const std::string& fileName) {
  const TIniFile ini(fileName);
  // A missing Version reads as 0, which never equals kLayoutVersion (1), so a file without a
  // layout yields nullopt.
  if (ini.ReadInteger("Layout", "Version", 0) != kLayoutVersion) return std::nullopt;
  const std::string text = ini.ReadString("Layout", "State", "");
  if (text.empty()) return std::nullopt;
  return QByteArray::fromBase64(QByteArray::fromStdString(text));
}
