// TgtCustomPlainsheetEngine: the base of the page-layout engines (PDF, SVG). It keeps the
// document outline while a document is open; the PDF writer turns it into bookmarks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gtCstDocEng.h"

// One outline entry.
struct TgtTOCItem {
  std::u16string Title;
  int PageNo = 0;        // 1-based; 0 for a link entry
  int ParentIndex = -1;  // index of the parent entry, -1 at the top level
  double X = 0, Y = 0;   // page pixels (X is never set)
  std::string URL;       // empty for entries that point into the document
};

class TgtCustomPlainsheetEngine : public TgtCustomDocumentEngine {
 public:
  void BeginDoc() override;
  void EndDoc() override;

  // Append an entry and return its index; -1 (nothing added) when no document is open, the
  // parent index is below -1 or not an existing entry, or (for page entries) the page does not
  // exist.
  int AddTOCEntry(const std::u16string& title, int parentIndex, int pageNo, double y);
  int AddTOCLinkEntry(const std::u16string& title, int parentIndex, const std::string& url);

  // The outline; empty when no document is open.
  const std::vector<TgtTOCItem>& TOCEntries() const { return toc_; }

 private:
  bool ParentOk(int parentIndex) const;
  std::vector<TgtTOCItem> toc_;
};
