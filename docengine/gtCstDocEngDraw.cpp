// The public drawing operations: each turns a call into one item of the current page or band.
#include <algorithm>
#include <cmath>
#include <optional>

#include "Bitmap.h"
#include "Fonts.h"
#include "TextUtils.h"
#include "gtCstDocEng.h"
#include "gtUtils.h"

double TgtCustomDocumentEngine::ToPixelsX(double v) const {
  return (factor_ != 1 ? v * factor_ : v * ScreenPPI() / InputXRes) + left_;
}

double TgtCustomDocumentEngine::ToPixelsY(double v) const {
  return (factor_ != 1 ? v * factor_ : v * ScreenPPI() / InputYRes) + top_;
}

bool TgtCustomDocumentEngine::InArea(double x, double y) const {
  return x >= left_ && x < right_ && y >= top_ && y < bottom_;
}

bool TgtCustomDocumentEngine::Allowed(std::uint16_t capability, std::uint8_t kind) const {
  return open_ && (capabilities_ & capability) && (ItemsToRender & kind);
}

std::unique_ptr<TgtTextItem> TgtCustomDocumentEngine::MakeTextItem(const std::u16string& text,
                                                                   double x, double y) {
  auto item = std::make_unique<TgtTextItem>();
  item->X = x;
  item->Y = y;
  item->Lines = {text};
  item->Angle = angle_;
  item->Font = Font;
  item->Brush = Brush;
  item->TextEffects = TextEffects;
  item->TextFlag = textFlag_;
  return item;
}

void TgtCustomDocumentEngine::TextOut(const std::u16string& text, double x, double y) {
  if (!Allowed(capText, irText)) return;
  // Only the anchor point is tested against the drawing area, so text that starts inside but runs
  // past the right or bottom edge is still kept whole.
  const double px = ToPixelsX(x), py = ToPixelsY(y);
  if (!InArea(px, py)) return;
  CurrentTextItems().push_back(MakeTextItem(text, px, py));
}

// Splits the text at style tags into runs, each becoming its own item laid left to right at a
// fixed y. For "A<b>B</b>C", "A" is placed at px, then px advances by its width; "B" is placed
// there in bold, and "C" follows in the plain font.
void TgtCustomDocumentEngine::TextOutFormatted(double x, double y, const std::u16string& text) {
  if (!Allowed(capText, irText)) return;
  double px = ToPixelsX(x);
  const double py = ToPixelsY(y);
  if (!InArea(px, py)) return;
  // The tags change the engine's own Font while runs are measured, so it is restored at the end to
  // keep tags from leaking into later calls.
  const TFont saved = Font;
  std::u16string run;
  auto flush = [&] {
    if (run.empty()) return;
    CurrentTextItems().push_back(MakeTextItem(run, px, py));
    // The run is measured before the tag's style change is applied, so the advance matches the
    // font the run was drawn in.
    px += MeasureText(run, Font).Width;
    run.clear();
  };
  std::size_t i = 0;
  while (i < text.size()) {
    // A tag is "<X>" or "</X>" with X one of B, I, U, S in either case.
    if (text[i] == u'<') {
      const bool closing = i + 1 < text.size() && text[i + 1] == u'/';
      const std::size_t letter = i + (closing ? 2 : 1);
      // Anything not matching a known tag, such as "<x>" or a trailing "<b", falls through and is
      // copied literally.
      if (letter + 1 < text.size() && text[letter + 1] == u'>') {
        std::optional<TFontStyle> style;
        switch (text[letter]) {
          case u'b':
          case u'B': style = TFontStyle::fsBold; break;
          case u'i':
          case u'I': style = TFontStyle::fsItalic; break;
          case u'u':
          case u'U': style = TFontStyle::fsUnderline; break;
          case u's':
          case u'S': style = TFontStyle::fsStrikeOut; break;
          default: break;
        }
        if (style) {
          flush();
          if (closing)
            Font.Style.Exclude(*style);
          else
            Font.Style.Include(*style);
          // Skips past the '>' so the tag itself never reaches a run.
          i = letter + 2;
          continue;
        }
      }
    }
    run += text[i++];
  }
  flush();
  Font = saved;
}

// Places each character as its own item, stepping along the text angle by the measured width of
// that character. With forward false, the characters are taken from the end of the string.
void TgtCustomDocumentEngine::TextOutRotatedChars(const std::u16string& text, bool forward,
                                                  double x, double y) {
  if (!Allowed(capText, irText)) return;
  double px = ToPixelsX(x), py = ToPixelsY(y);
  const double theta = angle_ * M_PI / 180;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::u16string ch(1, text[forward ? i : text.size() - 1 - i]);
    // A character outside the area is skipped, but the position still advances, so later
    // characters stay on the same line.
    if (InArea(px, py)) CurrentTextItems().push_back(MakeTextItem(ch, px, py));
    const double w = MeasureText(ch, Font).Width;
    // At angle_ 90, cos is 0 and sin is 1, so px stays fixed and py decreases by each width,
    // stacking the characters upwards.
    px += w * std::cos(theta);
    py -= w * std::sin(theta);  // counter-clockwise with y growing downwards
  }
}

void TgtCustomDocumentEngine::TextRect(const TgtRectD& rect, const std::u16string& text, double x,
                                       double y) {
  if (!Allowed(capText, irText)) return;
  const double px = ToPixelsX(x), py = ToPixelsY(y);
  if (!InArea(px, py)) return;
  auto item = MakeTextItem(text, px, py);
  item->HasClipRect = true;
  // The clip rectangle's corners are points, so they take the area offset just as the anchor does.
  item->ClipRect = {ToPixelsX(rect.Left), ToPixelsY(rect.Top), ToPixelsX(rect.Right),
                    ToPixelsY(rect.Bottom)};
  CurrentTextItems().push_back(std::move(item));
}

void TgtCustomDocumentEngine::TextBox(const TgtRectD& rect, const std::u16string& text,
                                      int horizontalAlignment, int verticalAlignment) {
  if (!Allowed(capText, irText)) return;
  const double l = ToPixelsX(rect.Left), t = ToPixelsY(rect.Top);
  if (!InArea(l, t)) return;
  auto item = std::make_unique<TgtTextBoxItem>();
  // Copies the text fields built by MakeTextItem into the base part of the box item. The box item
  // goes to CurrentItems rather than the text list.
  static_cast<TgtTextItem&>(*item) = *MakeTextItem(text, l, t);
  // The width and height are differences of two converted coordinates, so the area offset cancels
  // out.
  item->BoxWidth = ToPixelsX(rect.Right) - l;
  item->BoxHeight = ToPixelsY(rect.Bottom) - t;
  // Out-of-range alignments are pinned: for example, 5 becomes 3 and -1 becomes 0.
  item->HorizontalAlignment = static_cast<std::uint8_t>(std::clamp(horizontalAlignment, 0, 3));
  item->VerticalAlignment = static_cast<std::uint8_t>(std::clamp(verticalAlignment, 0, 2));
  item->Pen = Pen;
  item->Frame.Pen = Pen;
  CurrentItems().push_back(std::move(item));
}

// C++ % keeps the sign, so -450 gives -90 and 720 gives 0.
void TgtCustomDocumentEngine::SetTextAngle(int angle) { angle_ = angle % 360; }

void TgtCustomDocumentEngine::SetTextFlag(bool value) { textFlag_ = value; }

// Returns the new index in images_, or -1 when the document is closed or the bitmap has no area.
// Indices stay valid because this function only appends.
int TgtCustomDocumentEngine::AddImage(const TBitmap& graphic) {
  if (!open_) return -1;
  if (graphic.Width() <= 0 || graphic.Height() <= 0) {
    Fail(EUnsupportedGraphics());
    return -1;
  }
  // Every call appends a new entry, even for a bitmap added before.
  images_.push_back(std::make_shared<TBitmap>(graphic));
  return static_cast<int>(images_.size()) - 1;
}

void TgtCustomDocumentEngine::DrawImageIndex(const TgtRectD& rect, int index) {
  // An unknown index is ignored silently rather than raising an error.
  if (!Allowed(capImage, irImage) || index < 0 || index >= static_cast<int>(images_.size())) return;
  const double l = ToPixelsX(rect.Left), t = ToPixelsY(rect.Top);
  if (!InArea(l, t)) return;
  auto item = std::make_unique<TgtImageItem>();
  item->X = l;
  item->Y = t;
  item->Width = ToPixelsX(rect.Right) - l;
  item->Height = ToPixelsY(rect.Bottom) - t;
  item->ImageIndex = index;
  item->Pen = Pen;
  item->Brush = Brush;
  item->ImageSettings = ImageSettings;
  // Bounds repeats the pixel rectangle in left, top, right, bottom form.
  item->Bounds = {item->X, item->Y, item->X + item->Width, item->Y + item->Height};
  CurrentItems().push_back(std::move(item));
}

void TgtCustomDocumentEngine::DrawImageRect(const TgtRectD& rect, const TBitmap& graphic) {
  if (!Allowed(capImage, irImage)) return;
  // The image is added before DrawImageIndex tests the area, so an off-area draw still leaves it
  // in the list.
  const int index = AddImage(graphic);
  if (index >= 0) DrawImageIndex(rect, index);
}

void TgtCustomDocumentEngine::DrawImage(const TBitmap& graphic, double x, double y) {
  if (!Allowed(capImage, irImage)) return;
  // The natural size is in pixels at 96 per inch; back to the caller's unit for the rectangle.
  const double scale = ScreenPPI() / 96.0;
  // unit is the same multiplier ToPixelsX applies, so the width round-trips to the natural size.
  // With ScreenPPI 96, InputXRes 600 and factor 1, a 100-pixel bitmap spans 625 input units, which
  // convert back to 100 pixels.
  const double unit = factor_ != 1 ? factor_ : static_cast<double>(ScreenPPI()) / InputXRes;
  const double unitY = factor_ != 1 ? factor_ : static_cast<double>(ScreenPPI()) / InputYRes;
  DrawImageRect({x, y, x + graphic.Width() * scale / unit, y + graphic.Height() * scale / unitY},
                graphic);
}

// Converts every point but tests only the first against the area. Unfilled shapes keep a null
// Brush, and an empty point list is dropped.
void TgtCustomDocumentEngine::AddShape(std::uint8_t type, const TgtPoints& points, bool filled) {
  if (!Allowed(capShape, irShape) || points.empty()) return;
  auto item = std::make_unique<TgtShapeItem>();
  item->ShapeType = type;
  for (const auto& p : points) item->Points.push_back({ToPixelsX(p.X), ToPixelsY(p.Y)});
  if (!InArea(item->Points[0].X, item->Points[0].Y)) return;
  // PointCount mirrors Points.size(); RoundRect relies on it being 2 to append its corner size.
  item->PointCount = static_cast<int>(item->Points.size());
  item->Pen = Pen;
  if (filled) item->Brush = std::make_unique<TBrush>(Brush);
  CurrentItems().push_back(std::move(item));
}

void TgtCustomDocumentEngine::Line(double x1, double y1, double x2, double y2) {
  AddShape(stLine, {{x1, y1}, {x2, y2}}, false);
}

void TgtCustomDocumentEngine::Rectangle(bool filled, double x1, double y1, double x2, double y2) {
  AddShape(stRectangle, {{x1, y1}, {x2, y2}}, filled);
}

void TgtCustomDocumentEngine::RoundRect(bool filled, double x1, double y1, double x2, double y2,
                                        double x3, double y3) {
  // Returns before AddShape on a disallowed call, so the last item is never mistaken for the new
  // shape.
  if (!Allowed(capShape, irShape)) return;
  AddShape(stRoundRect, {{x1, y1}, {x2, y2}}, filled);
  // The corner size is a size, not a point: converted without the drawing-area offset.
  if (auto* shape = dynamic_cast<TgtShapeItem*>(
          CurrentItems().empty() ? nullptr : CurrentItems().back().get());
      shape && shape->ShapeType == stRoundRect && shape->PointCount == 2) {
    // With factor_ 2, a corner of 5 units becomes 10 pixels regardless of where the area starts.
    shape->Points.push_back({ToPixelsX(x3) - left_, ToPixelsY(y3) - top_});
    shape->PointCount = 3;
  }
}

void TgtCustomDocumentEngine::Ellipse(bool filled, double x1, double y1, double x2, double y2) {
  AddShape(stEllipse, {{x1, y1}, {x2, y2}}, filled);
}

void TgtCustomDocumentEngine::Polygon(const TgtPoints& points, int count, bool filled) {
  // A count larger than the list uses every point; zero or a negative count gives an empty list,
  // which AddShape ignores.
  AddShape(stPolygon,
           TgtPoints(points.begin(),
                     points.begin() + std::clamp<long>(count, 0, static_cast<long>(points.size()))),
           filled);
}

void TgtCustomDocumentEngine::Polyline(const TgtPoints& points, int count) {
  AddShape(stPolyline,
           TgtPoints(points.begin(),
                     points.begin() + std::clamp<long>(count, 0, static_cast<long>(points.size()))),
           false);
}

void TgtCustomDocumentEngine::Arc(double x1, double y1, double x2, double y2, double x3, double y3,
                                  double x4, double y4) {
  AddShape(stArc, {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}}, false);
}

void TgtCustomDocumentEngine::Pie(bool filled, double x1, double y1, double x2, double y2,
                                  double x3, double y3, double x4, double y4) {
  AddShape(stPie, {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}}, filled);
}

void TgtCustomDocumentEngine::Chord(bool filled, double x1, double y1, double x2, double y2,
                                    double x3, double y3, double x4, double y4) {
  AddShape(stChord, {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}}, filled);
}

void TgtCustomDocumentEngine::PolyBezier(const TgtPoints& points, int count) {
  AddShape(stPolyBezier,
           TgtPoints(points.begin(),
                     points.begin() + std::clamp<long>(count, 0, static_cast<long>(points.size()))),
           false);
}

void TgtCustomDocumentEngine::PlayMetafile(const TMetafile& metafile) {
  // Only the open state is checked here; no capability or item-kind test is applied before
  // conversion.
  if (open_) ConvertMetafile(metafile, 0, 0);
}

void TgtCustomDocumentEngine::PlayMetafileAt(const TMetafile& metafile, double x, double y) {
  // The offset passed excludes the area origin.
  if (open_) ConvertMetafile(metafile, ToPixelsX(x) - left_, ToPixelsY(y) - top_);
}
