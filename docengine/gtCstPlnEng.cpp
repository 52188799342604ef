/*
 * Keeps the document outline as a flat list in which each entry names its parent by index; the
 * list is emptied when a document begins and again after it ends. Entries are accepted only while
 * a document is open, and a parent must already exist, so parents always come before their
 * children.
 */
#include "gtCstPlnEng.h"

void TgtCustomPlainsheetEngine::BeginDoc() {
  // Clearing before the base BeginDoc drops any outline left over from an earlier document.
  toc_.clear();
  TgtCustomDocumentEngine::BeginDoc();
}

void TgtCustomPlainsheetEngine::EndDoc() {
  // The writer's DoEndDoc inside the base EndDoc still sees the outline.
  TgtCustomDocumentEngine::EndDoc();
  toc_.clear();
}

bool TgtCustomPlainsheetEngine::ParentOk(int parentIndex) const {
  return parentIndex >= -1 && parentIndex < static_cast<int>(toc_.size());
}

int TgtCustomPlainsheetEngine::AddTOCEntry(const std::u16string& title, int parentIndex, int pageNo,
                                           double y) {
  // Page entries must point at a page already in the document, from 1 to PageCount.
  if (!DocumentOpen() || !ParentOk(parentIndex) || pageNo < 1 || pageNo > PageCount()) return -1;
  toc_.push_back(TgtTOCItem{title, pageNo, parentIndex, 0, y, {}});
  return static_cast<int>(toc_.size()) - 1;
}

int TgtCustomPlainsheetEngine::AddTOCLinkEntry(const std::u16string& title, int parentIndex,
                                               const std::string& url) {
  if (!DocumentOpen() || !ParentOk(parentIndex)) return -1;
  toc_.push_back(TgtTOCItem{title, 0, parentIndex, 0, 0, url});
  return static_cast<int>(toc_.size()) - 1;
}
