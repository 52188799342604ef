// libFuzzer target for the EMF reader. Any input must either enumerate or raise EEmfError; every
// typed parser runs on every record and must stay inside it. Records that parse are written back
// and parsed again, which must give the same record.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "EmfReader.h"
#include "EmfWriter.h"

namespace {

// Written back, parsed and written again, a record gives the same bytes (compared as bytes, so
// NaN scale factors and transforms count as equal to themselves).
template <class TRecord, class TParse>
void Again(const TRecord& value, TParse parse) {
  TEmfBuffer bytes;
  EmitRecord(bytes, value);
  auto back = parse(RecordView(bytes));
  if (!back) std::abort();
  TEmfBuffer again;
  EmitRecord(again, *back);
  if (again != bytes) std::abort();
}

void ParseEverything(const TEmfRecord& r) {
  if (auto x = ParseHeader(r)) Again(*x, ParseHeader);
  if (auto x = ParseEof(r)) Again(*x, ParseEof);
  if (auto x = ParsePoly(r)) Again(*x, ParsePoly);
  if (auto x = ParsePolyPoly(r)) Again(*x, ParsePolyPoly);
  if (auto x = ParsePolyDraw(r)) Again(*x, ParsePolyDraw);
  if (auto x = ParseValue(r)) Again(*x, ParseValue);
  if (auto x = ParseEmpty(r)) Again(*x, ParseEmpty);
  if (auto x = ParsePoint(r)) Again(*x, ParsePoint);
  if (auto x = ParseScaleExt(r)) Again(*x, ParseScaleExt);
  if (auto x = ParseRect(r)) Again(*x, ParseRect);
  if (auto x = ParseRoundRect(r)) Again(*x, ParseRoundRect);
  if (auto x = ParseArc(r)) Again(*x, ParseArc);
  if (auto x = ParseExtSelectClipRgn(r)) Again(*x, ParseExtSelectClipRgn);
  if (auto x = ParseFillRgn(r)) Again(*x, ParseFillRgn);
  if (auto x = ParseXForm(r)) Again(*x, ParseXForm);
  if (auto x = ParseCreatePen(r)) Again(*x, ParseCreatePen);
  if (auto x = ParseExtCreatePen(r)) Again(*x, ParseExtCreatePen);
  if (auto x = ParseCreateBrushIndirect(r)) Again(*x, ParseCreateBrushIndirect);
  if (auto x = ParseCreateDibBrush(r)) Again(*x, ParseCreateDibBrush);
  if (auto x = ParseExtCreateFontIndirectW(r)) Again(*x, ParseExtCreateFontIndirectW);
  if (auto x = ParseCreatePalette(r)) Again(*x, ParseCreatePalette);
  if (auto x = ParseGdiComment(r)) Again(*x, ParseGdiComment);
  if (auto x = ParseExtTextOut(r)) Again(*x, ParseExtTextOut);
  ParseExtTextOutW(r);
  ParseExtTextOutA(r);
  if (auto x = ParseBitBlt(r)) Again(*x, ParseBitBlt);
  if (auto x = ParseMaskBlt(r)) Again(*x, ParseMaskBlt);
  if (auto x = ParseSetDiBitsToDevice(r)) Again(*x, ParseSetDiBitsToDevice);
  if (auto x = ParseStretchDiBits(r)) Again(*x, ParseStretchDiBits);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TEmfBytes emf(data, size);
  try {
    EnumerateEmf(emf, ParseEverything);
  } catch (const EEmfError&) {
  }
  // The parsers also see 4-aligned windows of the input as records, whatever enumeration made
  // of them (bounded, so large inputs stay fast).
  for (std::size_t at = 0; at + 8 <= size && at < 1024; at += 4)
    ParseEverything(RecordView(emf.subspan(at, std::min<std::size_t>(size - at, 1024))));
  return 0;
}
