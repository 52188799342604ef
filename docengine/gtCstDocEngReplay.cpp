// Re-playing a page metafile at the screen's resolution when the caller's coordinates are in
// another one: the copy draws every record through a scaling world transform, the way playing a
// metafile into a smaller rectangle of another metafile records it.
#include <algorithm>
#include <cmath>

#include "EmfReader.h"
#include "EmfWriter.h"
#include "gtCstDocEng.h"

namespace {

TXForm Multiply(const TXForm& a, const TXForm& b) {  // a then b
  TXForm r;
  r.M11 = a.M11 * b.M11 + a.M12 * b.M21;
  r.M12 = a.M11 * b.M12 + a.M12 * b.M22;
  r.M21 = a.M21 * b.M11 + a.M22 * b.M21;
  r.M22 = a.M21 * b.M12 + a.M22 * b.M22;
  r.Dx = a.Dx * b.M11 + a.Dy * b.M21 + b.Dx;
  r.Dy = a.Dx * b.M12 + a.Dy * b.M22 + b.Dy;
  return r;
}

constexpr std::uint32_t kMwtIdentity = 1;

}  // namespace

TMetafile ReplayMetafileScaled(const TMetafile& source, int widthPx, int heightPx, double sx,
                               double sy) {
  TEmfWriter canvas(std::max(1, widthPx), std::max(1, heightPx));
  canvas.ReserveHandles(ReadEmfHeader(source.Bytes()).Handles);
  TXForm scale;
  scale.M11 = static_cast<float>(sx);
  scale.M22 = static_cast<float>(sy);
  canvas.Write(TEmrXForm{EMR_SETWORLDTRANSFORM, scale, 0});
  EnumerateEmf(source.Bytes(), [&](const TEmfRecord& record) {
    if (record.Type == EMR_HEADER || record.Type == EMR_EOF) return;
    // A transform the page sets is applied inside the scaling, not instead of it.
    if (auto x = ParseXForm(record)) {
      if (record.Type == EMR_SETWORLDTRANSFORM) {
        canvas.Write(TEmrXForm{EMR_SETWORLDTRANSFORM, Multiply(x->XForm, scale), 0});
        return;
      }
      if (x->Mode == kMwtIdentity) {
        canvas.Write(TEmrXForm{EMR_SETWORLDTRANSFORM, scale, 0});
        return;
      }
    }
    canvas.AppendRaw(record.Data);
  });
  TMetafile copy;
  copy.SetBytes(canvas.Finish());
  return copy;
}
