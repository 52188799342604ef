// Turning a page's enhanced metafile into page items: text runs, shapes, images, clip and path
// markers, with a model of the device context the records change.
#pragma once

#include <memory>

#include "EmfMetafile.h"

class TgtCustomDocumentEngine;
class TgtMetafileProcessorImpl;  // gtMetafileProcessor_p.h

class TgtMetafileProcessor {
 public:
  // pageMode: the metafile is a whole page (text drawn at the current position is placed there).
  TgtMetafileProcessor(TgtCustomDocumentEngine& engine, bool pageMode);
  ~TgtMetafileProcessor();
  TgtMetafileProcessor(const TgtMetafileProcessor&) = delete;
  TgtMetafileProcessor& operator=(const TgtMetafileProcessor&) = delete;

  // Appends the items of every record to the engine's current page (a document must be open),
  // every coordinate offset by (xOffset, yOffset). A metafile whose structure is broken raises
  // EEmfError; a record whose bitmap cannot be built raises EBitmapError. Records that do not
  // hold together are ignored.
  void Process(const TMetafile& metafile, double xOffset, double yOffset);

 private:
  std::unique_ptr<TgtMetafileProcessorImpl> impl_;
};
