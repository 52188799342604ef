// The metafile processor's shapes: lines, rectangles, ellipses and the other box shapes, poly
// shapes, regions filled, and the path markers that writers turn into paths.
#include <memory>

#include "gtCstDocEng.h"
#include "gtMetafileProcessor_p.h"

// ---- shape records ----

void TgtMetafileProcessorImpl::RectRecord(const TEmfRecord& rec) {
  // When ParseRect yields nothing, the record is dropped without touching any state.
  auto r = ParseRect(rec);
  if (!r) return;
  switch (rec.Type) {
    // TransformRect applies no offsets, and the new rectangle replaces any earlier ClipRect rather
    // than being intersected with it.
    case EMR_INTERSECTCLIPRECT:
      ClipActive = true;
      ClipRect = TransformRect(r->Rect);
      break;
    // The path-drawing records come here only for dispatch: their parsed rectangle is ignored, and
    // the path item takes the current pen, brush and fill mode.
    case EMR_FILLPATH: PathItem(TgtPathItem::opFill, true); break;
    case EMR_STROKEANDFILLPATH: PathItem(TgtPathItem::opStrokeAndFill, true); break;
    case EMR_STROKEPATH: PathItem(TgtPathItem::opStroke, true); break;
    default:  // EMR_RECTANGLE, EMR_ELLIPSE
      // Only rectangles and ellipses obey ShapeEnabled; the clip and path cases above take effect
      // regardless.
      if (!ShapeEnabled) break;
      AddShape(rec.Type == EMR_RECTANGLE ? stRectangle : stEllipse,
               {TransformOffset(r->Rect.Left, r->Rect.Top),
                TransformOffset(r->Rect.Right, r->Rect.Bottom)});
      break;
  }
}

void TgtMetafileProcessorImpl::BoxShapeRecord(const TEmfRecord& rec) {
  // The corner is a size, not a position, so it is only scaled, never offset: a 20 by 10 corner
  // with MapScaleX 0.5 and MapScaleY 2 becomes {10, 20}.
  if (rec.Type == EMR_ROUNDRECT) {
    auto r = ParseRoundRect(rec);
    if (!r) return;
    AddShape(stRoundRect, {TransformOffset(r->Box.Left, r->Box.Top),
                           TransformOffset(r->Box.Right, r->Box.Bottom),
                           {r->Corner.Cx * MapScaleX, r->Corner.Cy * MapScaleY}});
    return;
  }
  auto r = ParseArc(rec);
  if (!r) return;
  const std::uint8_t type = rec.Type == EMR_ARC ? stArc : rec.Type == EMR_CHORD ? stChord : stPie;
  // The four points are the box corners, then the start and end radial points, each offset like a
  // position.
  AddShape(type,
           {TransformOffset(r->Box.Left, r->Box.Top), TransformOffset(r->Box.Right, r->Box.Bottom),
            TransformOffset(r->Start.X, r->Start.Y), TransformOffset(r->End.X, r->End.Y)});
}

void TgtMetafileProcessorImpl::FillRegionRecord(const TEmfRecord& rec) {
  auto r = ParseFillRgn(rec);
  if (!r) return;
  // Bounds are device units already: offsets only.
  auto shape = MakeShape(stRectangle, {{r->Bounds.Left + XOffset, r->Bounds.Top + YOffset},
                                       {r->Bounds.Right + XOffset, r->Bounds.Bottom + YOffset}});
  // Only the shape's own pen is zeroed; the processor's Pen keeps its width for later shapes.
  shape->Pen.Width = 0;
  // BrushIndex is 1-based, so index 3 reads Objects[2]; an index of 0 or past the table keeps the
  // current brush that MakeShape set.
  if (r->BrushIndex >= 1 && r->BrushIndex <= Objects.size())
    *shape->Brush = Objects[r->BrushIndex - 1].Brush;
  Engine.CurrentItems().push_back(std::move(shape));
}

// ---- shape items ----

std::unique_ptr<TgtShapeItem> TgtMetafileProcessorImpl::MakeShape(std::uint8_t type,
                                                                  TgtPoints points) const {
  auto shape = std::make_unique<TgtShapeItem>();
  shape->ShapeType = type;
  // The size is read before the next line moves from points, after which its size can no longer be
  // relied on.
  shape->PointCount = static_cast<int>(points.size());
  shape->Points = std::move(points);
  shape->Pen = Pen;
  // A new brush is copy-constructed for each shape, so later changes to the processor's Brush do
  // not reach shapes already in the list.
  shape->Brush = std::make_unique<TBrush>(Brush);
  return shape;
}

void TgtMetafileProcessorImpl::AddShape(std::uint8_t type, TgtPoints points) {
  Engine.CurrentItems().push_back(MakeShape(type, std::move(points)));
}

void TgtMetafileProcessorImpl::Poly(const TEmrPoly& r) {
  TgtPoints pts;
  const auto transformAll = [&] {
    for (const TPointL& p : r.Points) pts.push_back(TransformOffset(p.X, p.Y));
  };
  switch (r.Type) {
    // Beziers are added whether or not ShapeEnabled is set; only polygons and polylines check it.
    case EMR_POLYBEZIER:
    case EMR_POLYBEZIER16:
      transformAll();
      AddShape(stPolyBezier, std::move(pts));
      break;
    // The current position goes first, so points (20,0), (30,0), (40,10) drawn from (10,10) give
    // four points; the current position then becomes (40,10), the last record point in logical
    // units.
    case EMR_POLYBEZIERTO:
    case EMR_POLYBEZIERTO16:
      pts.reserve(r.Points.size() + 1);
      pts.push_back(TransformOffset(CurrentX, CurrentY));
      transformAll();
      AddShape(stPolyBezier, std::move(pts));
      if (!r.Points.empty()) {
        CurrentX = r.Points.back().X;
        CurrentY = r.Points.back().Y;
      }
      TextAdvance = 0;
      break;
    case EMR_POLYGON:
    case EMR_POLYGON16:
      if (!ShapeEnabled) break;
      transformAll();
      AddShape(stPolygon, std::move(pts));
      break;
    default:
      // EMR_POLYLINE16 and EMR_POLYLINETO16, and by our choice their 32-bit forms too (LibreOffice
      // writes 32-bit polylines): the record's points only, the current position untouched.
      if (!ShapeEnabled) break;
      transformAll();
      AddShape(stPolyline, std::move(pts));
      break;
  }
}

void TgtMetafileProcessorImpl::PolyPoly(const TEmrPolyPoly& r) {
  TgtItemList& items = Engine.CurrentItems();
  if (r.Type == EMR_POLYPOLYGON || r.Type == EMR_POLYPOLYGON16) {
    auto item = std::make_unique<TgtPolyPolygonItem>();
    // Counts holds the total point count first, then each polygon's count: counts {3, 4} over 7
    // points give Counts {7, 3, 4} and PolygonCount 2.
    item->PolygonCount = static_cast<int>(r.Counts.size());
    item->Counts.reserve(r.Counts.size() + 1);
    item->Counts.push_back(static_cast<int>(r.Points.size()));
    for (std::uint32_t c : r.Counts) item->Counts.push_back(static_cast<int>(c));
    item->Points.reserve(r.Points.size());
    for (const TPointL& p : r.Points) item->Points.push_back(TransformOffset(p.X, p.Y));
    item->Pen = Pen;
    item->Brush = Brush;
    // Only POLYFILL_ALTERNATE sets Alternate; any other mode, including the initial 0, leaves it
    // false.
    item->Alternate = PolyFillMode == POLYFILL_ALTERNATE;
    items.push_back(std::move(item));
    return;
  }
  // Polylines. The parser guarantees the counts add up to the points.
  auto poly = std::make_unique<TgtPolyShapeItem>();
  std::size_t next = 0;
  for (std::uint32_t count : r.Counts) {
    TgtPoints pts;
    pts.reserve(count);
    // Both bounds are checked, so if the points run out early the remaining polylines come out
    // shorter or empty.
    for (std::uint32_t i = 0; i < count && next < r.Points.size(); ++i, ++next)
      pts.push_back(TransformOffset(r.Points[next].X, r.Points[next].Y));
    if (r.Type == EMR_POLYPOLYLINE16)
      poly->Shapes.push_back(MakeShape(stPolyline, std::move(pts)));
    else
      items.push_back(MakeShape(stPolyline, std::move(pts)));
  }
  // EMR_POLYPOLYLINE leaves its shapes in the list and closes them with an empty poly item.
  items.push_back(std::move(poly));
}

void TgtMetafileProcessorImpl::PolyDraw(const TEmrPolyDraw& r) {
  // EMR_POLYDRAW (32-bit points) is taken like EMR_POLYDRAW16, by our choice.
  if (r.Points.empty()) return;
  auto item = std::make_unique<TgtPolyDrawItem>();
  item->Count = static_cast<int>(r.Points.size());
  item->Types = r.Types;
  item->Points.reserve(r.Points.size());
  for (const TPointL& p : r.Points) item->Points.push_back(Transform(p.X, p.Y));  // no offsets
  item->Pen = Pen;
  item->Brush = Brush;
  Engine.CurrentItems().push_back(std::move(item));
}

// Without withObjects the item gets no pen, brush or fill mode from the processor; with it, the
// fill mode is copied only for operations that fill.
void TgtMetafileProcessorImpl::PathItem(std::uint8_t op, bool withObjects) {
  auto item = std::make_unique<TgtPathItem>();
  item->Operation = op;
  if (withObjects) {
    item->Pen = std::make_unique<TPen>(Pen);
    item->Brush = std::make_unique<TBrush>(Brush);
    if (op != TgtPathItem::opStroke) item->Alternate = PolyFillMode == POLYFILL_ALTERNATE;
  }
  Engine.CurrentItems().push_back(std::move(item));
}
