// An engine that writes down every hook call, for tests of what pages produce.
#pragma once

#include <string>
#include <vector>

#include "HeadlessEngine.h"
#include "gtCstDocEng.h"

// Each hook appends one short string to Calls instead of writing output, so a test can compare the
// whole call sequence with an expected list. Only RenderTextBox also runs the base behaviour.
class TRecordingEngine : public TgtCustomDocumentEngine {
 public:
  TRecordingEngine() {
    // Output names get the "rec" extension, as OutputName shows in the engine tests.
    FileExtension = "rec";
    // Called here so every recording engine starts headless. An engine not derived from this one
    // must call it itself, as the shape-bitmap test does.
    MakeHeadless(*this);
  }

  // Hook calls in the order they happened. Nothing clears it, so it spans every document the
  // engine has opened.
  std::vector<std::string> Calls;
  using TgtCustomDocumentEngine::RenderItem;

 protected:
  void DoBeginPage() override { Calls.push_back("BeginPage " + std::to_string(CurrentPage())); }
  void DoEndPage() override { Calls.push_back("EndPage"); }
  void DoBeginDoc() override { Calls.push_back("BeginDoc"); }
  void DoEndDoc() override { Calls.push_back("EndDoc"); }
  void RenderText(TgtTextItem& item) override {
    // Records only the first line, narrowed unit by unit from UTF-16 to char, so it matches
    // exactly only for ASCII text. A text with no lines records "Text " with a trailing blank.
    Calls.push_back("Text " + std::string(item.Lines.empty() ? ""
                                                             : std::string(item.Lines[0].begin(),
                                                                           item.Lines[0].end())));
  }
  void RenderTextBox(TgtTextBoxItem& item) override {
    Calls.push_back("TextBox");
    // The base draws the box's frame lines and then its text through RenderLine and RenderText, so
    // those calls follow "TextBox" in the record.
    TgtCustomDocumentEngine::RenderTextBox(item);
  }
  void RenderImage(TgtImageItem&) override { Calls.push_back("Image"); }
  void RenderImageStream(TgtImageStream&) override { Calls.push_back("ImageStream"); }
  void RenderClip(TgtClipItem& c) override { Calls.push_back(c.ResetClip ? "Clip reset" : "Clip"); }
  void RenderPath(TgtPathItem& p) override {
    // The operation is recorded as its number, so the stroke operation shows as "Path 6".
    Calls.push_back("Path " + std::to_string(p.Operation));
  }
  void RenderPolyPolygon(TgtPolyPolygonItem&) override { Calls.push_back("PolyPolygon"); }
  void RenderEndOfMetafile(TgtEOFItem&) override { Calls.push_back("EOF"); }
  void RenderPolyDraw(TgtPolyDrawItem&) override { Calls.push_back("PolyDraw"); }
  void RenderCustomItem(TgtDocumentItem&) override { Calls.push_back("Custom"); }
  void RenderLine(const TPen&, double x1, double y1, double x2, double y2) override {
    // Coordinates are truncated to int, so 0.9 records as 0.
    Calls.push_back("Line " + std::to_string(int(x1)) + "," + std::to_string(int(y1)) + "," +
                    std::to_string(int(x2)) + "," + std::to_string(int(y2)));
  }
  void RenderRectangle(const TPen&, const TBrush*, double, double, double, double) override {
    Calls.push_back("Rectangle");
  }
  void RenderEllipse(const TPen&, const TBrush*, double, double, double, double) override {
    Calls.push_back("Ellipse");
  }
  void RenderPolygon(const TgtPoints&, int, const TBrush*, const TPen&, bool isPolygon) override {
    Calls.push_back(isPolygon ? "Polygon" : "Polyline");
  }
  void RenderPolyShape(TgtPolyShapeItem&, bool isPolygon) override {
    Calls.push_back(isPolygon ? "PolyShape polygon" : "PolyShape polyline");
  }
  void RenderPie(const TPen&, const TBrush*, double, double, double, double, double, double, double,
                 double) override {
    Calls.push_back("Pie");
  }
  void RenderPolyBezier(const TgtPoints&, int, const TPen&) override {
    Calls.push_back("PolyBezier");
  }
};
