// libFuzzer target for the metafile processor: any bytes whose header reads as an enhanced
// metafile are processed onto an open engine's page. The processor may raise EEmfError (broken
// structure) or EBitmapError (a bitmap it cannot build); anything else, a crash or a leak is a
// finding. Nothing is written to disk: the document is never ended.
#include <cstddef>
#include <cstdint>

#include "Bitmap.h"
#include "EmfReader.h"
#include "HeadlessEngine.h"
#include "gtMetafileProcessor_p.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const TEmfBytes emf(data, size);
  try {
    ReadEmfHeader(emf);
  } catch (const EEmfError&) {
    return 0;
  }
  TOpenHeadlessEngine engine;
  // The last byte picks page mode, so both ways of placing text are reached.
  TgtMetafileProcessorImpl processor(engine, size == 0 || (data[size - 1] & 1) == 0);
  try {
    processor.Process(emf, 3.5, 7.25);
  } catch (const EEmfError&) {
  } catch (const EBitmapError&) {
  }
  return 0;
}
