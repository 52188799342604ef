// An SVG engine set up for tests: pixels, a small custom page, no dialog, no viewer, pages into
// a string.
#pragma once

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "gtSVGEng.h"

namespace svg_test {

inline void Prepare(TgtSVGEngine& e, double width = 200, double height = 100) {
  e.SetMeasurementUnit(TgtUnitType::muPixels);
  e.Preferences.ShowSetupDialog = false;
  e.Preferences.OpenAfterCreate = false;
  e.Page().SetPaperSize(TgtPaperSize::Custom);
  e.Page().SetWidth(width);
  e.Page().SetHeight(height);
  e.Pen = TPen{};
  e.Brush.Style = TBrushStyle::bsClear;
  e.Font.Name = "Courier New";
  e.Font.SetSize(10);
  e.Font.Color = clBlack;
}

// What one page document draws, as the engine writes it; `body` is the part between the
// header and "</svg>".
struct Page {
  std::string file;
  std::string body;
};

template <typename Draw>
Page DrawPage(Draw draw) {
  TgtSVGEngine e;
  Prepare(e);
  std::ostringstream out;
  e.Preferences.OutputToUserStream = true;
  e.UserStream = &out;
  e.BeginDoc();
  draw(e);
  e.EndDoc();
  Page p{out.str(), {}};
  const auto start = p.file.find(" </desc>\r\n");
  const auto end = p.file.rfind("</svg>");
  if (start != std::string::npos && end != std::string::npos && end >= start + 10)
    p.body = p.file.substr(start + 10, end - start - 10);
  return p;
}

// The names of the files in a folder, sorted.
inline std::vector<std::string> FileNames(const TScratchFolder& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace svg_test
