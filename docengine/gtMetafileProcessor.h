// Turning a page's enhanced metafile into page items: text runs, shapes, images, clip and path
// markers, with a model of the device context the records change.
#pragma once

#include "EmfMetafile.h"

class TgtCustomDocumentEngine;

class TgtMetafileProcessor {
 public:
  // pageMode: the metafile is a whole page (text drawn at the current position is placed there).
  TgtMetafileProcessor(TgtCustomDocumentEngine& engine, bool pageMode);
  ~TgtMetafileProcessor();
  TgtMetafileProcessor(const TgtMetafileProcessor&) = delete;
  TgtMetafileProcessor& operator=(const TgtMetafileProcessor&) = delete;

  // Appends the items of every record to the engine's current page, every coordinate offset by
  // (xOffset, yOffset).
  void Process(const TMetafile& metafile, double xOffset, double yOffset);

 private:
  TgtCustomDocumentEngine& engine_;
  bool pageMode_;
};
