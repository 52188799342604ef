// The RTF exporter and the piece list it collects its output in.
#include <cstdio>

#include "TextUtils.h"
#include "dcexport.h"
#include "dcexport_p.h"

namespace {
constexpr std::string_view kCrLf = "\r\n";
}

TRTFWriterList::TRTFWriterList() { fonts_.emplace_back("\\fnil Times New Roman", 1); }

int TRTFWriterList::FontNumber(const std::string& name, int charset) {
  for (std::size_t i = 0; i < fonts_.size(); ++i)
    if (SameText(fonts_[i].first, name)) return static_cast<int>(i);
  fonts_.emplace_back(name, charset);
  return static_cast<int>(fonts_.size() - 1);
}

int TRTFWriterList::ColorNumber(TColor color) {
  const auto rgb = static_cast<std::uint32_t>(ColorToRGB(color));
  const std::string text = "red" + std::to_string(rgb & 0xFF) + "\\green" +
                           std::to_string((rgb >> 8) & 0xFF) + "\\blue" +
                           std::to_string((rgb >> 16) & 0xFF);
  for (std::size_t i = 0; i < colors_.size(); ++i)
    if (colors_[i] == text) return static_cast<int>(i);
  colors_.push_back(text);
  return static_cast<int>(colors_.size() - 1);
}

void TRTFWriterList::OpenGroup(std::string_view word) {
  if (word == "f") {
    pieces_.push_back("{\\f" + std::to_string(FontNumber(PendingName, PendingCharset)) + " ");
  } else if (word == "cf" || word == "highlight") {
    pieces_.push_back("{\\" + std::string(word) + std::to_string(ColorNumber(PendingColor)) + " ");
  } else {
    pieces_.push_back(word.empty() ? std::string("{") : "{\\" + std::string(word) + " ");
    pieces_.emplace_back(kCrLf);
  }
}

void TRTFWriterList::CloseGroup(std::string_view word) {
  pieces_.push_back(word.empty() ? std::string("}") : "\\" + std::string(word) + "}");
}

void TRTFWriterList::Add(std::string text) {
  if (!text.empty()) pieces_.push_back(std::move(text));
}

void TRTFWriterList::WriteTo(std::string& out) const {
  std::size_t total = 0;
  for (const auto& p : pieces_) total += p.size();
  out.reserve(out.size() + total + 256);
  for (const auto& piece : pieces_) {
    out += piece;
    if (piece.find("rtf1\\ansi") == std::string::npos) continue;
    out += "{\\fonttbl";
    out += kCrLf;
    for (std::size_t n = 0; n < fonts_.size(); ++n) {
      out += "{\\f" + std::to_string(n) + "\\fcharset" + std::to_string(fonts_[n].second) + " " +
             fonts_[n].first + ";}";
      out += kCrLf;
    }
    out += "}";
    out += kCrLf;
    if (!colors_.empty()) {
      out += "{\\colortbl";
      out += kCrLf;
      for (const auto& c : colors_) {
        out += "\\" + c + ";";
        out += kCrLf;
      }
      out += "}";
      out += kCrLf;
    }
  }
}

TDCRTFExporter::TDCRTFExporter(std::string& stream)
    : TDCExporter(stream), writer_(std::make_unique<TRTFWriterList>()) {}

TDCRTFExporter::~TDCRTFExporter() = default;

void TDCRTFExporter::Write(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (static_cast<unsigned char>(c) == 255)
      out += "\\'FF";
    else
      out += c;
  }
  writer_->Add(std::move(out));
}

std::string TDCRTFExporter::ConvertText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 128) {
      if (c == '\t') out += "\\tab ";
      else if (c == '\\' || c == '{' || c == '}') (out += '\\') += static_cast<char>(c);
      else out += static_cast<char>(c);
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

void TDCRTFExporter::BeginFont(const std::string& name, int charset) {
  writer_->PendingName = name;
  writer_->PendingCharset = charset;
  writer_->OpenGroup("f");
}
void TDCRTFExporter::EndFont() { writer_->CloseGroup(); }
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
void TDCRTFExporter::BeginColor(TColor color) {
  writer_->PendingColor = color;
  writer_->OpenGroup("cf");
}
void TDCRTFExporter::EndColor() { writer_->CloseGroup(); }
void TDCRTFExporter::BeginBody(TColor) {}
void TDCRTFExporter::EndBody() {}
void TDCRTFExporter::BeginBackColor(TColor color) {
  writer_->PendingColor = color;
  writer_->OpenGroup("highlight");
}
void TDCRTFExporter::EndBackColor() { writer_->CloseGroup(); }

void TDCRTFExporter::BeginDocument(const std::string&) {
  writer_->OpenGroup("rtf1\\ansi");
  std::string plain = "plain";
  if (ParagraphSpaceBefore > 0) plain += "\\sb" + std::to_string(ParagraphSpaceBefore);
  if (ParagraphSpaceAfter > 0) plain += "\\sa" + std::to_string(ParagraphSpaceAfter);
  writer_->OpenGroup(plain);
}

void TDCRTFExporter::EndDocument() {
  writer_->CloseGroup();
  writer_->CloseGroup();
  writer_->WriteTo(stream_);
}
