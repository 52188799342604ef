// The export walk and the HTML exporter.
#include "dcexport.h"

#include <array>
#include <string>
#include <vector>

#include "dcMemo.h"

namespace {

// The font and background one span of exported text is drawn with.
struct RunLook {
  TFont font;
  TColor back = clWindow;
  bool operator==(const RunLook& o) const {
    // Colours compare as the screen shows them: a system colour equals its RGB value.
    return ColorToRGB(back) == ColorToRGB(o.back) &&
           ColorToRGB(font.Color) == ColorToRGB(o.font.Color) && font.Name == o.font.Name &&
           font.Height() == o.font.Height() && font.Style == o.font.Style &&
           font.Charset == o.font.Charset;
  }
};

// What the editor draws each style index with, looked up once per export. Styles drawn alike
// share one look number, so a run extends while the look number stays the same.
class StyleLooks {
 public:
  // parserActive_ is true only when the memo has a parser and ColorSyntax is on. An id of -1 marks
  // a style whose look has not been resolved yet.
  explicit StyleLooks(TDCMemo& memo)
      : memo_(memo), parserActive_(memo.Parser() && memo.ColorSyntax) {
    ids_.fill(-1);
  }

  // Resolves each style once, then reuses the first stored look equal to it. For example, if style
  // 3 is resolved first as a new look with id 2, and style 7 later resolves to an equal look,
  // style 7 also gets id 2 and nothing is added to looks_.
  int Id(std::uint8_t style) {
    int& id = ids_[style];
    if (id < 0) {
      RunLook look = Resolve(style);
      id = static_cast<int>(looks_.size());
      for (std::size_t i = 0; i < looks_.size(); ++i)
        if (looks_[i] == look) id = static_cast<int>(i);
      if (id == static_cast<int>(looks_.size())) looks_.push_back(std::move(look));
    }
    return id;
  }
  const RunLook& Look(int id) const { return looks_[static_cast<std::size_t>(id)]; }

 private:
  // With no active parser, style 0 uses the editor's font and colour. A parser, when present,
  // supplies the font and background for every other case. With no parser, any non-zero style gets
  // the editor font in blue underline.
  RunLook Resolve(std::uint8_t style) {
    RunLook look;
    if (style == 0 && !parserActive_) {
      // Without a parser only URLs are highlighted; everything else is the editor's own look.
      look.font = memo_.EditorFont();
      look.back = memo_.EditorColor();
    } else if (auto* p = memo_.Parser()) {
      look.font = p->GetStyleFont(style);
      p->GetStyleBackColor(style, look.back);
    } else {
      look.font = memo_.EditorFont();
      look.font.Color = clBlue;
      look.font.Style = {TFontStyle::fsUnderline};
      look.back = memo_.EditorColor();
    }
    return look;
  }

  TDCMemo& memo_;
  bool parserActive_;
  std::array<int, 256> ids_;
  std::vector<RunLook> looks_;
};

// Line numbers, right-aligned to the width of the last one and followed by a blank.
class LineNumbers {
 public:
  LineNumbers(bool on, int count) : on_(on), width_(std::to_string(count).size()) {}
  bool On() const { return on_; }
  void Write(TDCExporter& ex, int index) const {
    if (!on_) return;
    std::string number = std::to_string(index + 1);
    // The padding cannot go negative, because index + 1 is at most the count the width came from.
    number.insert(0, width_ - number.size(), ' ');
    ex.BeginLineNumber();
    ex.Write(ex.ConvertText(number + " "));
    ex.EndLineNumber();
  }

 private:
  bool on_;
  std::size_t width_;
};

// Splits each line into runs of characters whose styles share one look id. Each run is wrapped in
// begin calls, and the end calls are made in reverse order so the tags nest.
void ExportHighlighted(TDCMemo& memo, TDCExporter& ex, bool raw, const TFont& editorFont,
                       TColor editorBack) {
  StyleLooks looks(memo);
  const int count = memo.LineCount();
  const LineNumbers numbers(memo.ExportLineNumbers, count);
  int previousId = -1;
  std::string displayed;
  std::string displayedStyles;
  for (int i = 0; i < count; ++i) {
    const std::string* text;
    const std::string* styles;
    // Raw mode uses the stored text and styles. Otherwise DisplayedLine fills both, and the
    // buffers are reused for every line. The style string is read one byte per character of text.
    if (raw) {
      text = &memo.Line(i);
      styles = &memo.LineStyles(i);
    } else {
      displayed = memo.DisplayedLine(i, &displayedStyles);
      text = &displayed;
      styles = &displayedStyles;
    }
    // The break is written before every line except the first, so the output has no trailing
    // break.
    if (i > 0) ex.LineBreak();
    numbers.Write(ex, i);
    // An empty line gets only its break and optional number.
    if (text->empty()) continue;

    std::size_t start = 0;
    bool firstRun = true;
    while (start < text->size()) {
      const auto style = static_cast<std::uint8_t>((*styles)[start]);
      const int id = looks.Id(style);
      std::size_t end = start + 1;
      // The run stops at the first character whose look differs. For example, styles 1,1,2,2 where
      // styles 1 and 2 look alike form one run of four characters.
      while (end < text->size()) {
        const auto next = static_cast<std::uint8_t>((*styles)[end]);
        if (next != style && looks.Id(next) != id) break;
        ++end;
      }
      const RunLook& look = looks.Look(id);
      const TFont& f = look.font;
      const RunLook* previous = previousId >= 0 ? &looks.Look(previousId) : nullptr;
      // Face, size and colour are written on a line's first run, when they change from the
      // previous run (previousId carries across lines), or when they differ from the editor font.
      // Bold and similar styles are written per run, because the outer tags carry none while
      // highlighting.
      const bool face =
          firstRun || (previous && previous->font.Name != f.Name) || f.Name != editorFont.Name;
      const bool size = firstRun || (previous && previous->font.Size() != f.Size()) ||
                        f.Size() != editorFont.Size();
      const bool color =
          firstRun || (previous && previous->font.Color != f.Color) || f.Color != editorFont.Color;
      // A background is written only when it differs on screen from the editor background.
      const bool back = ColorToRGB(look.back) != ColorToRGB(editorBack);
      const bool bold = f.Style.Contains(TFontStyle::fsBold);
      const bool italic = f.Style.Contains(TFontStyle::fsItalic);
      const bool underline = f.Style.Contains(TFontStyle::fsUnderline);
      const bool strike = f.Style.Contains(TFontStyle::fsStrikeOut);

      if (face) ex.BeginFont(f.Name, f.Charset);
      if (size) ex.BeginFontSize(f.Size());
      if (bold) ex.BeginBold();
      if (italic) ex.BeginItalic();
      if (underline) ex.BeginUnderline();
      if (strike) ex.BeginStrikeOut();
      if (color) ex.BeginColor(f.Color);
      if (back) ex.BeginBackColor(look.back);

      ex.Write(ex.ConvertText(std::string_view(*text).substr(start, end - start)));

      // Following empty lines are checked against the stored text even in displayed mode.
      // Advancing i here makes the outer loop skip those lines.
      if (end == text->size() && !numbers.On()) {
        // Empty lines that follow are written inside this run's tags (numbered lines each
        // begin with their number instead).
        while (i + 1 < count && memo.Line(i + 1).empty()) {
          ex.LineBreak();
          ++i;
        }
      }

      if (back) ex.EndBackColor();
      if (color) ex.EndColor();
      if (strike) ex.EndStrikeOut();
      if (underline) ex.EndUnderline();
      if (italic) ex.EndItalic();
      if (bold) ex.EndBold();
      if (size) ex.EndFontSize();
      if (face) ex.EndFont();

      // Kept across lines, so a line's first run is compared with the last run of the line before
      // it.
      previousId = id;
      firstRun = false;
      start = end;
    }
  }
}

// Writes the displayed text with only the editor-level formatting from ExportText around it.
void ExportPlain(TDCMemo& memo, TDCExporter& ex) {
  std::string displayed;
  const LineNumbers numbers(memo.ExportLineNumbers, memo.LineCount());
  for (int i = 0; i < memo.LineCount(); ++i) {
    if (i > 0) ex.LineBreak();
    numbers.Write(ex, i);
    displayed = memo.DisplayedLine(i, nullptr);
    ex.Write(ex.ConvertText(displayed));
  }
}

}  // namespace

// Opens the document, body and editor-level font, size, styles and colour, exports the content,
// then closes everything in reverse order. The title is DocumentName, or Name when DocumentName is
// empty. While highlighting, editor styles are left out so each run decides its own.
void ExportText(TDCMemo& memo, TDCExporter& ex) {
  const bool raw = ex.WantsRawText();
  ex.BeginDocument(!memo.DocumentName.empty() ? memo.DocumentName : memo.Name);
  const TColor editorBack = memo.EditorColor();
  ex.BeginBody(editorBack);

  const bool highlighting = memo.HighlightingActive();
  const TFont editorFont = memo.EditorFont();
  const TFontStyles styles = highlighting ? TFontStyles{} : editorFont.Style;
  ex.BeginFont(editorFont.Name, editorFont.Charset);
  ex.BeginFontSize(editorFont.Size());
  if (styles.Contains(TFontStyle::fsBold)) ex.BeginBold();
  if (styles.Contains(TFontStyle::fsItalic)) ex.BeginItalic();
  if (styles.Contains(TFontStyle::fsUnderline)) ex.BeginUnderline();
  if (styles.Contains(TFontStyle::fsStrikeOut)) ex.BeginStrikeOut();
  ex.BeginColor(editorFont.Color);

  auto close = [&] {
    ex.EndColor();
    if (styles.Contains(TFontStyle::fsStrikeOut)) ex.EndStrikeOut();
    if (styles.Contains(TFontStyle::fsUnderline)) ex.EndUnderline();
    if (styles.Contains(TFontStyle::fsItalic)) ex.EndItalic();
    if (styles.Contains(TFontStyle::fsBold)) ex.EndBold();
    ex.EndFontSize();
    ex.EndFont();
    ex.EndBody();
    ex.EndDocument();
  };
  // On an exception the open tags are still closed before rethrowing, so the output stays
  // balanced.
  try {
    if (highlighting)
      ExportHighlighted(memo, ex, raw, editorFont, editorBack);
    else
      ExportPlain(memo, ex);
  } catch (...) {
    close();
    throw;
  }
  close();
}

// ---- HTML ----

namespace {
constexpr std::string_view kCrLf = "\r\n";
}

void TDCHTMLExporter::Write(std::string_view text) { stream_.append(text); }

// Spaces become &nbsp; so that runs of spaces keep their width in the browser. For example, "a <b"
// becomes "a&nbsp;&lt;b". The reserve allows for half again the input length.
std::string TDCHTMLExporter::ConvertText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (char c : text) {
    switch (c) {
      case ' ': out += "&nbsp;"; break;
      case '"': out += "&quot;"; break;
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c; break;
    }
  }
  return out;
}

void TDCHTMLExporter::OpenTag(std::string_view name) {
  stream_ += '<';
  stream_.append(name);
  stream_ += '>';
}

void TDCHTMLExporter::CloseTag(std::string_view name) {
  stream_ += "</";
  stream_.append(name);
  stream_ += '>';
}

void TDCHTMLExporter::AttributeTag(std::string_view name, std::string_view attribute,
                                   std::string_view value) {
  // A line break is put before an attribute tag whose name differs from the last attribute tag.
  // LastTag changes only here, not in OpenTag. An empty value writes the bare tag, such as
  // "<font>".
  if (!LastTag.empty() && LastTag != name) stream_.append(kCrLf);
  stream_ += '<';
  stream_.append(name);
  if (!value.empty()) {
    stream_ += ' ';
    stream_.append(attribute);
    stream_ += "=\"";
    stream_.append(value);
    stream_ += '"';
  }
  stream_ += '>';
  LastTag = name;
}

// Maps points to the HTML sizes 1 to 7. For example, 10 gives 2 and 12 gives 3. Anything below 1
// or above 35 gives 7.
int TDCHTMLExporter::HtmlFontSize(int points) {
  if (points >= 1 && points <= 8) return 1;
  if (points >= 9 && points <= 11) return 2;
  if (points >= 12 && points <= 13) return 3;
  if (points >= 14 && points <= 17) return 4;
  if (points >= 18 && points <= 23) return 5;
  if (points >= 24 && points <= 35) return 6;
  return 7;
}

void TDCHTMLExporter::LineBreak() {
  OpenTag("BR");
  stream_.append(kCrLf);
}

// The charset is not written to HTML.
void TDCHTMLExporter::BeginFont(const std::string& name, int) {
  AttributeTag("font", "face", name);
}
void TDCHTMLExporter::EndFont() { CloseTag("font"); }
void TDCHTMLExporter::BeginFontSize(int points) {
  AttributeTag("font", "SIZE", std::to_string(HtmlFontSize(points)));
}
void TDCHTMLExporter::EndFontSize() { CloseTag("font"); }
void TDCHTMLExporter::BeginItalic() { OpenTag("I"); }
void TDCHTMLExporter::EndItalic() { CloseTag("I"); }
void TDCHTMLExporter::BeginBold() { OpenTag("B"); }
void TDCHTMLExporter::EndBold() { CloseTag("B"); }
void TDCHTMLExporter::BeginUnderline() { OpenTag("U"); }
void TDCHTMLExporter::EndUnderline() { CloseTag("U"); }
void TDCHTMLExporter::BeginStrikeOut() { OpenTag("S"); }
void TDCHTMLExporter::EndStrikeOut() { CloseTag("S"); }
void TDCHTMLExporter::BeginColor(TColor color) {
  AttributeTag("font", "color", ColorToHtml(color));
}
void TDCHTMLExporter::EndColor() { CloseTag("font"); }
// The line number is styled so that it cannot be selected, which leaves it out of text copied from
// the page.
void TDCHTMLExporter::BeginLineNumber() {
  stream_ += "<span style=\"color:" + ColorToHtml(kLineNumberColor) +
             ";user-select:none;-webkit-user-select:none\">";
}
void TDCHTMLExporter::EndLineNumber() { CloseTag("span"); }
// The first BeginBody after BeginDocument opens the document body with this background. Any later
// call writes a separate Body tag.
void TDCHTMLExporter::BeginBody(TColor background) {
  if (documentBody_ == TBodyState::bsPending) {
    OpenDocumentBody(background, true);
    return;
  }
  AttributeTag("Body", "BGCOLOR", ColorToHtml(background));
}
// The document's body is closed by EndDocument, after the font it opened.
void TDCHTMLExporter::EndBody() {
  // In the bsOpen state the document body stays open here; any other Body tag is closed.
  if (documentBody_ != TBodyState::bsOpen) CloseTag("Body");
}

// Also opens a default font, which EndDocument later closes with EndFont before closing the body.
void TDCHTMLExporter::OpenDocumentBody(TColor background, bool withColor) {
  if (withColor)
    AttributeTag("Body", "BGCOLOR", ColorToHtml(background));
  else
    OpenTag("Body");
  BeginFont("Times New Roman", DEFAULT_CHARSET);
  documentBody_ = TBodyState::bsOpen;
}
// Background colour is not written by the HTML exporter.
void TDCHTMLExporter::BeginBackColor(TColor) {}
void TDCHTMLExporter::EndBackColor() {}

// The body is left pending, so the next BeginBody or EndDocument opens it.
void TDCHTMLExporter::BeginDocument(const std::string& title) {
  OpenTag("Html");
  OpenTag("Head");
  CloseTag("Head");
  OpenTag("Title");
  // The title is a file name: markup characters in it are escaped so they cannot become tags.
  for (char c : title) {
    switch (c) {
      case '&': stream_ += "&amp;"; break;
      case '<': stream_ += "&lt;"; break;
      case '>': stream_ += "&gt;"; break;
      default: stream_ += c; break;
    }
  }
  CloseTag("Title");
  documentBody_ = TBodyState::bsPending;
}

void TDCHTMLExporter::EndDocument() {
  // If no BeginBody came, a plain body is opened here so the document still has one. It is then
  // closed at once, together with its font.
  if (documentBody_ == TBodyState::bsPending) OpenDocumentBody(clWhite, false);
  EndFont();
  CloseTag("Body");
  CloseTag("Html");
  // Reset so that a later BeginBody writes its own Body tag until BeginDocument runs again.
  documentBody_ = TBodyState::bsNone;
}
