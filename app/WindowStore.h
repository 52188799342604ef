// data/Properties.ini and data/Layout.ini, in a layout of our own.
//
// Properties.ini, one section per component and one key per property:
//   [JzOutput]  Align=alRight|alBottom  Height=N  Width=N
//   [MainForm]  Left=N  Top=N  Width=N  Height=N  WindowState=0|1|2 (normal, minimized, maximized)
//   [MaximizeInputPanel2] Down=0|1   [SplitHorizontal] Down=0|1   [SplitVertical] Down=0|1
// Layout.ini, the toolbars' docking, order and visibility as Qt saves a main window's state:
//   [Layout]  Version=1  State=<base64>
#pragma once

#include <QByteArray>
#include <optional>
#include <string>

struct TStoredProperties {
  std::string OutputAlign = "alRight";
  int OutputHeight = 0;
  int OutputWidth = 0;
  int Left = 0, Top = 0, Width = 774, Height = 581;
  int WindowState = 0;
  bool MaximizeInputPanelDown = false;
  bool SplitHorizontalDown = false;
  bool SplitVerticalDown = true;
};

// Re-creates the file with exactly these properties.
void WriteProperties(const std::string& fileName, const TStoredProperties& properties);
// Missing keys keep the values of `defaults`.
TStoredProperties ReadProperties(const std::string& fileName, const TStoredProperties& defaults);

// The saved toolbar layout tag; Qt refuses a state saved under another version.
inline constexpr int kLayoutVersion = 1;
void WriteLayout(const std::string& fileName, const QByteArray& state);
// Nothing when the file holds no layout.
std::optional<QByteArray> ReadLayout(const std::string& fileName);
