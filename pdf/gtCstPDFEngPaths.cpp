// Metafile paths, clip regions and the end of a page metafile as page content.
//
// Paths are collected as text between a begin-path and the operation that paints them or makes
// them the clip; the shapes drawn in between add their geometry instead of painting
// (gtCstPDFEngShapes.cpp). Every clip opens a "q" level of its own and counts it, so a reset, a
// copied clip path and the end of the metafile close exactly the levels the clips opened, and
// the page's end closes what is still open: a page's "q" and "Q" always balance.
#include <algorithm>

#include "gtCstPDFEng.h"
#include "gtCstPDFEngShapes_p.h"

using namespace pdf_shapes;

namespace {

// Region modes of the metafile's clip records.
constexpr int kRgnAnd = 1;
constexpr int kRgnCopy = 5;

// Point types of a poly-draw record.
constexpr std::uint8_t kPtCloseFigure = 0x01;
constexpr std::uint8_t kPtLineTo = 0x02;
constexpr std::uint8_t kPtBezierTo = 0x04;
constexpr std::uint8_t kPtMoveTo = 0x06;

// Nested "q" levels the clips may open: readers limit the nesting (28 levels in the PDF 1.4
// reference's implementation limits), and the page, its shapes and its text use a few more.
constexpr int kMaxClipLevels = 24;

std::string Closing(int levels) {
  std::string s;
  for (int i = 0; i < levels; ++i) s += " Q";
  return s;
}

}  // namespace

void TgtCustomPDFEngine::CloseClipLevels() {
  pageContent_ += Closing(drawing_.ClipLevels);
  drawing_.ClipLevels = 0;
  drawing_.ClipActive = false;
}

// ---- paths ------------------------------------------------------------------------------------

void TgtCustomPDFEngine::RenderPolyDraw(TgtPolyDrawItem& item) {
  if (!Collecting()) return;
  const std::size_t n = std::min(
      {static_cast<std::size_t>(std::max(0, item.Count)), item.Points.size(), item.Types.size()});
  const auto drawable = [&](std::size_t i) {
    return Drawable(item.Points[i].X) && Drawable(item.Points[i].Y);
  };
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t type = item.Types[i] & ~kPtCloseFigure;
    const auto& p = item.Points[i];
    bool closes = (item.Types[i] & kPtCloseFigure) != 0;
    if (type == kPtMoveTo && drawable(i)) {
      drawing_.PathText += UserPoint(p.X, p.Y) + " m \r\n";
      drawing_.PathLast = p;
      if (drawing_.FirstPointPending) drawing_.PathStart = p;
      drawing_.FirstPointPending = false;
    } else if (type == kPtLineTo && drawable(i)) {
      drawing_.PathText += UserPoint(p.X, p.Y) + " l \r\n";
      drawing_.PathLast = p;
    } else if (type == kPtBezierTo && i + 2 < n &&
               (item.Types[i + 1] & ~kPtCloseFigure) == kPtBezierTo &&
               (item.Types[i + 2] & ~kPtCloseFigure) == kPtBezierTo && drawable(i) &&
               drawable(i + 1) && drawable(i + 2)) {
      for (std::size_t j = i; j < i + 3; ++j)
        drawing_.PathText += UserPoint(item.Points[j].X, item.Points[j].Y) + " ";
      drawing_.PathText += "c ";
      drawing_.PathLast = item.Points[i + 2];
      closes = closes || (item.Types[i + 2] & kPtCloseFigure) != 0;
      i += 2;
    }
    if (closes) drawing_.FigureClosed = true;
  }
}

namespace {

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

void TgtCustomPDFEngine::RenderPath(TgtPathItem& item) {
  auto& d = drawing_;
  switch (item.Operation) {
    case TgtPathItem::opBegin:
      d.PathMode = TPathMode::pmCollecting;
      d.FirstPointPending = true;
      d.FigureClosed = false;
      d.PathText.clear();
      return;
    case TgtPathItem::opEnd:
      if (Collecting()) d.PathMode = TPathMode::pmEnded;
      return;
    case TgtPathItem::opCloseFigure:
      if (Collecting()) d.FigureClosed = true;
      return;
    case TgtPathItem::opAbort: pageContent_ += " n \r\n"; break;
    case TgtPathItem::opFill:
    case TgtPathItem::opStrokeAndFill:
    case TgtPathItem::opStroke: {
      if (d.PathText.empty()) break;  // nothing was collected: nothing to paint
      const TPen* pen = item.Pen.get();
      const TBrush* brush = item.Brush.get();
      const bool penClear = !pen || pen->Style == TPenStyle::psClear;
      const bool brushClear = !Fills(brush);
      if (pen && !PenDrawable(*pen)) break;
      std::string setup;
      if (penClear)
        setup = brushClear ? "" : BrushFill(*brush);
      else if (brushClear)
        setup = StrokeSetup(*pen);
      else
        setup = StrokeSetup(*pen) + BrushFill(*brush);
      const char* op = "n";  // a paint with neither a visible pen nor a brush ends the path
      const bool closed = d.FigureClosed, alt = item.Alternate;
      if (item.Operation == TgtPathItem::opFill) {
        if (!brushClear) op = alt ? "h f*" : "h f";
      } else if (item.Operation == TgtPathItem::opStroke) {
        if (!penClear) op = closed ? "s" : "S";
      } else if (penClear && !brushClear) {
        op = closed ? (alt ? "f*" : "f") : (alt ? "f*" : "F");
      } else if (brushClear && !penClear) {
        op = closed ? "s" : "S";
      } else if (!penClear) {
        op = closed ? (alt ? "b*" : "b") : (alt ? "B*" : "B");
      }
      WriteShape(TrimRight(setup) + "\r\n" + d.PathText + op);
      break;
    }
    case TgtPathItem::opSelectClip: {
      if (d.PathText.empty()) break;
      if (item.ClipMode != kRgnAnd && item.ClipMode != kRgnCopy) break;
      if (d.FigureClosed) d.PathText += UserPoint(d.PathStart.X, d.PathStart.Y) + " l ";
      if (item.ClipMode == kRgnCopy) {
        // The path replaces every clip: the levels the clips opened end, one new level begins.
        pageContent_ += "\r\n" + Closing(d.ClipLevels) + " q \r\n" + d.PathText + "W* n \r\n";
        d.ClipLevels = 1;
      } else {
        if (d.ClipLevels >= kMaxClipLevels) break;
        pageContent_ += "\r\n q \r\n" + d.PathText + "W* n \r\n";
        ++d.ClipLevels;
      }
      d.PathClipActive = true;
      d.ClipActive = true;
      break;
    }
    default: return;
  }
  d.PathMode = TPathMode::pmOff;
  d.PathText.clear();
  d.FigureClosed = false;
  d.FirstPointPending = true;
}

// ---- clip regions -----------------------------------------------------------------------------

void TgtCustomPDFEngine::RenderClip(TgtClipItem& item) {
  auto& d = drawing_;
  if (item.ResetClip) {
    if (!d.ClipActive) return;
    pageContent_ += Closing(d.ClipLevels) + " \r\n";
    d.ClipLevels = 0;
    d.ClipActive = false;
    return;
  }
  const std::size_t n =
      std::min(static_cast<std::size_t>(std::max(0, item.Count)), item.Rects.size());
  std::string path;
  for (std::size_t i = 0; i < n; ++i) {
    const TRect& r = item.Rects[i];
    if (!Drawable(r.Left) || !Drawable(r.Top) || !Drawable(r.Right) || !Drawable(r.Bottom)) return;
    path += UserPoint(r.Left, r.Top) + " m \r\n" + UserPoint(r.Right, r.Top) + " l \r\n" +
            UserPoint(r.Right, r.Bottom) + " l \r\n" + UserPoint(r.Left, r.Bottom) + " l \r\n" +
            UserPoint(r.Left, r.Top) + " l \r\n";
  }
  if (path.empty()) return;
  const bool known = item.CombineMode == kRgnAnd || item.CombineMode == kRgnCopy;
  const bool opens = d.ClipActive ? item.CombineMode == kRgnAnd && n >= 2 : known;
  if (opens && d.ClipLevels < kMaxClipLevels) {
    pageContent_ += " q " + path + " W* n \r\n";
    ++d.ClipLevels;
    d.ClipActive = true;
  } else if (!known) {
    pageContent_ += " ";
  }
}

void TgtCustomPDFEngine::RenderEndOfMetafile(TgtEOFItem& item) {
  if (!item.FromMetafile) return;
  // The metafile's clips end with it. Every clip path opened a level of its own, so none has to
  // be opened again to balance the page.
  if (drawing_.ClipActive) {
    pageContent_ += Closing(drawing_.ClipLevels) + " ";
    drawing_.ClipLevels = 0;
    drawing_.ClipActive = false;
  }
}
