// Exporting highlighted text: the exporter interface, the walk over an editor's lines and styles
// that drives it, and the HTML and RTF exporters.
//
// Exporters append to a byte string; the callers write it out whole (TDCMemo::SaveToHtmlFile).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Graphics.h"

class TDCMemo;

class TDCExporter {
 public:
  explicit TDCExporter(std::string& stream) : stream_(stream) {}
  virtual ~TDCExporter() = default;

  int ParagraphSpaceBefore = 0;  // used by the RTF exporter only
  int ParagraphSpaceAfter = 0;

  virtual void Write(std::string_view text) = 0;
  virtual std::string ConvertText(std::string_view text) = 0;
  virtual void LineBreak() = 0;
  virtual void BeginFont(const std::string& name, int charset) = 0;
  virtual void EndFont() = 0;
  virtual void BeginFontSize(int points) = 0;
  virtual void EndFontSize() = 0;
  virtual void BeginItalic() = 0;
  virtual void EndItalic() = 0;
  virtual void BeginBold() = 0;
  virtual void EndBold() = 0;
  virtual void BeginUnderline() = 0;
  virtual void EndUnderline() = 0;
  virtual void BeginStrikeOut() = 0;
  virtual void EndStrikeOut() = 0;
  virtual void BeginColor(TColor color) = 0;
  virtual void EndColor() = 0;
  virtual void BeginBody(TColor background) = 0;
  virtual void EndBody() = 0;
  virtual void BeginBackColor(TColor color) = 0;
  virtual void EndBackColor() = 0;
  virtual void BeginDocument(const std::string& title) = 0;
  virtual void EndDocument() = 0;
  // True: lines arrive with their tab characters; false: with tabs expanded to blanks.
  virtual bool WantsRawText() = 0;
  // Around a line's number (TDCMemo::ExportLineNumbers): the gutter's grey by default.
  virtual void BeginLineNumber() { BeginColor(kLineNumberColor); }
  virtual void EndLineNumber() { EndColor(); }

  static constexpr TColor kLineNumberColor = clGray;

 protected:
  std::string& stream_;
};

// Walks the editor's whole text and calls the exporter for every change of font, colour or
// style and for every piece of text. When an error interrupts the walk, the document-level
// closing calls and EndDocument still run before the error is passed on.
void ExportText(TDCMemo& memo, TDCExporter& exporter);

// HTML with font tags, as the desktop program's HTML conversion writes it before tidying.
class TDCHTMLExporter : public TDCExporter {
 public:
  using TDCExporter::TDCExporter;

  std::string LastTag;  // name of the last tag written through AttributeTag

  void Write(std::string_view text) override;
  std::string ConvertText(std::string_view text) override;
  void LineBreak() override;
  void BeginFont(const std::string& name, int charset) override;
  void EndFont() override;
  void BeginFontSize(int points) override;
  void EndFontSize() override;
  void BeginItalic() override;
  void EndItalic() override;
  void BeginBold() override;
  void EndBold() override;
  void BeginUnderline() override;
  void EndUnderline() override;
  void BeginStrikeOut() override;
  void EndStrikeOut() override;
  void BeginColor(TColor color) override;
  void EndColor() override;
  void BeginBody(TColor background) override;
  void EndBody() override;
  void BeginBackColor(TColor color) override;
  void EndBackColor() override;
  void BeginDocument(const std::string& title) override;
  void EndDocument() override;
  bool WantsRawText() override { return false; }
  // A span that readers leave out when the code is selected and copied.
  void BeginLineNumber() override;
  void EndLineNumber() override;

  // The HTML "SIZE" (1..7) of a size in points.
  static int HtmlFontSize(int points);

 private:
  void OpenTag(std::string_view name);
  void CloseTag(std::string_view name);
  void AttributeTag(std::string_view name, std::string_view attribute, std::string_view value);
  void OpenDocumentBody(TColor background, bool withColor);

  // The document's own body tag waits for the background colour, so the page has one body and
  // tidy keeps the colour (a second body tag would be discarded with its attribute).
  enum class TBodyState { bsNone, bsPending, bsOpen } documentBody_ = TBodyState::bsNone;
};

class TRTFWriterList;

// RTF collected as pieces and written at EndDocument, with the font and colour tables inserted
// after the header. Characters above 127 become \uN? escapes (N signed 16-bit, characters beyond
// U+FFFF as a surrogate pair), so no character of UTF-8 text is lost.
class TDCRTFExporter : public TDCExporter {
 public:
  explicit TDCRTFExporter(std::string& stream);
  ~TDCRTFExporter() override;

  void Write(std::string_view text) override;
  std::string ConvertText(std::string_view text) override;
  void LineBreak() override;
  void BeginFont(const std::string& name, int charset) override;
  void EndFont() override;
  void BeginFontSize(int points) override;
  void EndFontSize() override;
  void BeginItalic() override;
  void EndItalic() override;
  void BeginBold() override;
  void EndBold() override;
  void BeginUnderline() override;
  void EndUnderline() override;
  void BeginStrikeOut() override;
  void EndStrikeOut() override;
  void BeginColor(TColor color) override;
  void EndColor() override;
  void BeginBody(TColor background) override;
  void EndBody() override;
  void BeginBackColor(TColor color) override;
  void EndBackColor() override;
  void BeginDocument(const std::string& title) override;
  void EndDocument() override;
  bool WantsRawText() override { return true; }

  TRTFWriterList& Writer() { return *writer_; }

 private:
  std::unique_ptr<TRTFWriterList> writer_;
};
