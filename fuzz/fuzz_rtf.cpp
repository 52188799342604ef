// libFuzzer target for the rich-text control: any bytes load (as RTF or as plain text), and the
// page loop draws them into metafile canvases until the text is done, at most 50 pages. Nothing
// may crash, and the pages must enumerate as well-formed metafiles.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "EmfReader.h"
#include "EmfWriter.h"
#include "RichEdit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TRichEdit edit;
  edit.LoadFromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  const int length = edit.TextLength();
  if (length < 1) std::abort();
  // A narrow rectangle makes the layout wrap and break words as well.
  const TRectL rect = size % 2 == 0 ? TRectL{375, 375, 11250, 12000} : TRectL{0, 0, 1440, 2880};
  int next = 0;
  for (int page = 0; page < 50; ++page) {
    TEmfWriter canvas(816, 1056);
    const int from = next;
    next = edit.FormatRange(canvas, rect, from, -1);
    const TEmfBuffer emf = canvas.Finish();
    EnumerateEmf(emf, [](const TEmfRecord&) {});
    if (next == -1) break;
    // Every page moves on, and never past the final paragraph mark.
    if (next > length - 1 || (next <= from && from < length - 1)) std::abort();
    if (next >= length - 1) break;
  }
  edit.ReleaseFormatting();
  return 0;
}
