// The RTF exporter and the piece list it collects its output in.
#include <cstdio>

#include "TextUtils.h"
#include "dcexport.h"
#include "dcexport_p.h"

namespace {
constexpr std::string_view kCrLf = "\r\n";
}

// Font 0 is always this entry, so the first font that is looked up gets number 1; a requested name
// matches it only if it carries the same "\fnil " prefix.
TRTFWriterList::TRTFWriterList(bool keepPieces) : keepPieces_(keepPieces) {
  fonts_.emplace_back("\\fnil Times New Roman", 1);
}

// A linear search without regard to case. A repeated name gets back its first number and keeps its
// first charset. For example, after FontNumber("Courier New", 0) returns 1, FontNumber("courier
// new", 238) also returns 1.
int TRTFWriterList::FontNumber(const std::string& name, int charset) {
  for (std::size_t i = 0; i < fonts_.size(); ++i)
    if (SameText(fonts_[i].first, name)) return static_cast<int>(i);
  fonts_.emplace_back(name, charset);
  return static_cast<int>(fonts_.size() - 1);
}

// The number is the entry's index in the colour table, which is what \cf and \highlight refer to.
int TRTFWriterList::ColorNumber(TColor color) {
  const TColor value = ColorToRGB(color);
  for (std::size_t i = 0; i < colorValues_.size(); ++i)
    if (colorValues_[i] == value) return static_cast<int>(i);
  const auto rgb = static_cast<std::uint32_t>(value);
  // The low byte is red. For example, 0x0000FF gives "red255\green0\blue0".
  const std::string text = "red" + std::to_string(rgb & 0xFF) + "\\green" +
                           std::to_string((rgb >> 8) & 0xFF) + "\\blue" +
                           std::to_string((rgb >> 16) & 0xFF);
  // This text search can match only a value whose low three bytes equal an existing entry's. The
  // two vectors are pushed together, so their indices stay in step.
  for (std::size_t i = 0; i < colors_.size(); ++i)
    if (colors_[i] == text) return static_cast<int>(i);
  colors_.push_back(text);
  colorValues_.push_back(value);
  return static_cast<int>(colors_.size() - 1);
}

// "rtf1\ansi" is 9 characters, hence the size test. headers_ records the offset just past the
// piece, where the tables go.
void TRTFWriterList::Piece(std::string_view text) {
  // Any piece holding the header gets the tables after it; most pieces have no 'r' at all.
  if (text.size() >= 9 && text.find('r') != std::string_view::npos &&
      text.find("rtf1\\ansi") != std::string_view::npos)
    headers_.push_back(buffer_.size() + text.size());
  buffer_.append(text);
  if (keepPieces_) ends_.push_back(buffer_.size());
}

// For example, a pending font numbered 1 gives "{\f1 ". These groups get no CRLF, and in RTF a
// bare CRLF is ignored in any case.
void TRTFWriterList::OpenGroup(std::string_view word) {
  std::string piece = "{\\";
  if (word == "f") {
    piece += 'f';
    piece += std::to_string(FontNumber(PendingName, PendingCharset));
    piece += ' ';
    Piece(piece);
  } else if (word == "cf" || word == "highlight") {
    piece.append(word);
    piece += std::to_string(ColorNumber(PendingColor));
    piece += ' ';
    Piece(piece);
  } else {
    if (word.empty()) {
      piece = "{";
    } else {
      piece.append(word);
      piece += ' ';
    }
    Piece(piece);
    Piece(kCrLf);
  }
}

// LineBreak pairs OpenGroup("line") with this, so every break is a group of its own: "{\line ",
// CRLF, "}".
void TRTFWriterList::CloseGroup(std::string_view word) {
  if (word.empty()) {
    Piece("}");
  } else {
    std::string piece = "\\";
    piece.append(word);
    piece += '}';
    Piece(piece);
  }
}

// Skipping empty text keeps ends_ free of zero-length pieces.
void TRTFWriterList::Add(std::string_view text) {
  if (!text.empty()) Piece(text);
}

std::vector<std::string> TRTFWriterList::Pieces() const {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (std::size_t end : ends_) {
    pieces.push_back(buffer_.substr(start, end - start));
    start = end;
  }
  return pieces;
}

std::string TRTFWriterList::Tables() const {
  std::string tables = "{\\fonttbl";
  tables += kCrLf;
  for (std::size_t n = 0; n < fonts_.size(); ++n) {
    tables += "{\\f" + std::to_string(n) + "\\fcharset" + std::to_string(fonts_[n].second) + " " +
              fonts_[n].first + ";}";
    tables += kCrLf;
  }
  tables += "}";
  tables += kCrLf;
  if (!colors_.empty()) {
    tables += "{\\colortbl";
    tables += kCrLf;
    for (const auto& c : colors_) {
      tables += "\\" + c + ";";
      tables += kCrLf;
    }
    tables += "}";
    tables += kCrLf;
  }
  return tables;
}

// The reserve allows one copy of the tables per recorded header.
void TRTFWriterList::WriteTo(std::string& out) const {
  const std::string tables = Tables();
  out.reserve(out.size() + buffer_.size() + tables.size() * headers_.size());
  std::size_t written = 0;
  for (std::size_t end : headers_) {
    out.append(buffer_, written, end - written);
    out += tables;
    written = end;
  }
  out.append(buffer_, written, std::string::npos);
}

// Only the piece bookkeeping is cleared. fonts_ and colors_ stay, so a later export keeps the same
// numbers.
void TRTFWriterList::MoveTo(std::string& out) {
  if (!out.empty()) {
    WriteTo(out);
  } else {
    const std::string tables = Tables();
    // Inserted from the last header back, so the earlier offsets still hold.
    for (auto h = headers_.rbegin(); h != headers_.rend(); ++h) buffer_.insert(*h, tables);
    out = std::move(buffer_);
  }
  buffer_.clear();
  ends_.clear();
  headers_.clear();
}

TDCRTFExporter::TDCRTFExporter(std::string& stream)
    : TDCExporter(stream), writer_(std::make_unique<TRTFWriterList>()) {}

TDCRTFExporter::~TDCRTFExporter() = default;

// Only byte 0xFF is rewritten, as "\'FF". Text without it is passed on without a copy.
void TDCRTFExporter::Write(std::string_view text) {
  if (text.find('\xFF') == std::string_view::npos) {
    writer_->Add(text);
    return;
  }
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (static_cast<unsigned char>(c) == 255)
      out += "\\'FF";
    else
      out += c;
  }
  writer_->Add(out);
}

// ASCII stretches are copied whole. A tab becomes "\tab ", and a backslash or brace gets a
// backslash before it.
std::string TDCRTFExporter::ConvertText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 128 && c != '\t' && c != '\\' && c != '{' && c != '}') {
      std::size_t j = i + 1;
      while (j < text.size()) {
        const auto d = static_cast<unsigned char>(text[j]);
        if (d >= 128 || d == '\t' || d == '\\' || d == '{' || d == '}') break;
        ++j;
      }
      out.append(text, i, j - i);
      i = j;
      continue;
    }
    if (c < 128) {
      if (c == '\t')
        out += "\\tab ";
      else if (c == '\\' || c == '{' || c == '}')
        (out += '\\') += static_cast<char>(c);
      else
        out += static_cast<char>(c);
      ++i;
      continue;
    }
    // A run of non-ASCII text: each UTF-16 unit as a signed \uN escape with '?' as the fallback.
    std::size_t j = i;
    while (j < text.size() && static_cast<unsigned char>(text[j]) >= 128) ++j;
    for (char16_t unit : Utf8ToUtf16(text.substr(i, j - i))) {
      out += "\\u";
      out += std::to_string(static_cast<std::int16_t>(unit));
      out += '?';
    }
    i = j;
  }
  return out;
}

void TDCRTFExporter::LineBreak() {
  writer_->OpenGroup("line");
  writer_->CloseGroup();
}

// OpenGroup("f") reads PendingName and PendingCharset, so they must be set first.
void TDCRTFExporter::BeginFont(const std::string& name, int charset) {
  writer_->PendingName = name;
  writer_->PendingCharset = charset;
  writer_->OpenGroup("f");
}
void TDCRTFExporter::EndFont() { writer_->CloseGroup(); }
// \fs is in half-points, so 10 points gives "fs20".
void TDCRTFExporter::BeginFontSize(int points) {
  writer_->OpenGroup("fs" + std::to_string(points * 2));
}
void TDCRTFExporter::EndFontSize() { writer_->CloseGroup(); }
void TDCRTFExporter::BeginItalic() { writer_->OpenGroup("i"); }
void TDCRTFExporter::EndItalic() { writer_->CloseGroup(); }
void TDCRTFExporter::BeginBold() { writer_->OpenGroup("b"); }
void TDCRTFExporter::EndBold() { writer_->CloseGroup(); }
void TDCRTFExporter::BeginUnderline() { writer_->OpenGroup("ul"); }
void TDCRTFExporter::EndUnderline() { writer_->CloseGroup(); }
void TDCRTFExporter::BeginStrikeOut() { writer_->OpenGroup("strike"); }
void TDCRTFExporter::EndStrikeOut() { writer_->CloseGroup(); }
// As with fonts, the pending colour must be set before OpenGroup reads it.
void TDCRTFExporter::BeginColor(TColor color) {
  writer_->PendingColor = color;
  writer_->OpenGroup("cf");
}
void TDCRTFExporter::EndColor() { writer_->CloseGroup(); }
// The body background is not written to RTF.
void TDCRTFExporter::BeginBody(TColor) {}
void TDCRTFExporter::EndBody() {}
void TDCRTFExporter::BeginBackColor(TColor color) {
  writer_->PendingColor = color;
  writer_->OpenGroup("highlight");
}
void TDCRTFExporter::EndBackColor() { writer_->CloseGroup(); }

// The first piece, "{\rtf1\ansi " followed by CRLF, is the header that the tables follow. The
// title is not used. For example, ParagraphSpaceBefore = 120 gives "{\plain\sb120 ".
void TDCRTFExporter::BeginDocument(const std::string&) {
  writer_->OpenGroup("rtf1\\ansi");
  std::string plain = "plain";
  if (ParagraphSpaceBefore > 0) plain += "\\sb" + std::to_string(ParagraphSpaceBefore);
  if (ParagraphSpaceAfter > 0) plain += "\\sa" + std::to_string(ParagraphSpaceAfter);
  writer_->OpenGroup(plain);
}

// The two closes match the two groups opened in BeginDocument. MoveTo then hands the whole output
// to stream_, and the writer's buffer is empty afterwards.
void TDCRTFExporter::EndDocument() {
  writer_->CloseGroup();
  writer_->CloseGroup();
  writer_->MoveTo(stream_);
}
