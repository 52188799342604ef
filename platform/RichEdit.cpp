// The rich-text control: loading, position counting and FormatRange, which draws one page of
// laid-out lines into a metafile canvas.

#include "RichEdit.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

#include "EmfWriter.h"
#include "FileUtils.h"
#include "RichEdit_p.h"
#include "TextUtils.h"

namespace {

// GDI values the drawing records carry.
constexpr std::uint32_t TA_TOP_LEFT = 0;  // TA_TOP | TA_LEFT | TA_NOUPDATECP
constexpr std::uint32_t BK_TRANSPARENT = 1;
constexpr std::uint32_t BK_OPAQUE = 2;
constexpr std::int32_t FW_NORMAL = 400;
constexpr std::int32_t FW_BOLD = 700;

std::int32_t TwipsToPixels(std::int32_t twips, int ppi) {
  const std::int64_t v = std::int64_t{twips} * ppi;
  // Rounded half away from zero.
  const std::int64_t r = v >= 0 ? (v + 720) / 1440 : -((-v + 720) / 1440);
  return static_cast<std::int32_t>(r);
}

std::int32_t ClampToInt32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

struct TRichEdit::Impl {
  richedit::TContent Content;
  // Formatting (fonts and advances) computed at Ppi; dropped by ReleaseFormatting.
  std::optional<richedit::TFormatting> Formatting;
  bool FormattingFailed = false;
  // The lines last laid out (about a page of them), LinesWidth pixels wide, for at most
  // LinesHeight pixels and no further than LinesLimit.
  std::vector<richedit::TLine> Lines;
  int LinesWidth = -1;
  int LinesLimit = -1;
  std::int64_t LinesHeight = -1;

  void Load(std::string_view bytes) {
    Content =
        richedit::LooksLikeRtf(bytes) ? richedit::ReadRtf(bytes) : richedit::ReadPlainText(bytes);
    // The text grew while it was read; a long document is kept at its size.
    Content.Text.shrink_to_fit();
    Content.Runs.shrink_to_fit();
    Release();
  }

  void Release() {
    Formatting.reset();
    FormattingFailed = false;
    Lines.clear();
    LinesWidth = LinesLimit = -1;
    LinesHeight = -1;
  }

  richedit::TFormatting* Formatted(int ppi) {
    if (Formatting && Formatting->Ppi != ppi) Release();
    if (!Formatting && !FormattingFailed) {
      try {
        Formatting = richedit::Format(Content, ppi);
      } catch (const EFontError&) {
        FormattingFailed = true;  // no face at all: nothing can be drawn
      }
    }
    return Formatting ? &*Formatting : nullptr;
  }

  // The lines of a page from cpMin, and the first line that would not fit: the last layout's
  // when it began at cpMin for the same rectangle (a page formatted again), else laid out anew.
  // Laying out a page at a time keeps the lines (and the measured window) as small as a page.
  const std::vector<richedit::TLine>& LinesFrom(richedit::TFormatting& f, int cpMin, int limit,
                                                int width, std::int64_t height) {
    const bool reuse = width == LinesWidth && limit == LinesLimit && height == LinesHeight &&
                       !Lines.empty() && Lines.front().Start == cpMin;
    if (!reuse) {
      Lines = richedit::LayoutLines(Content, f, cpMin, limit, width, height);
      LinesWidth = width;
      LinesLimit = limit;
      LinesHeight = height;
    }
    return Lines;
  }
};

TRichEdit::TRichEdit() : impl_(std::make_unique<Impl>()) { impl_->Load({}); }
TRichEdit::~TRichEdit() = default;

void TRichEdit::LoadFromFile(const std::string& fileName) { impl_->Load(ReadFileBytes(fileName)); }

void TRichEdit::LoadFromStream(std::istream& stream) {
  std::ostringstream bytes;
  bytes << stream.rdbuf();
  impl_->Load(bytes.str());
}

void TRichEdit::LoadFromBytes(std::string_view bytes) { impl_->Load(bytes); }

void TRichEdit::Clear() { impl_->Load({}); }

int TRichEdit::TextLength() const {
  // The text keeps every character, line break and paragraph end; the final paragraph mark is
  // the one more.
  return static_cast<int>(std::min<std::size_t>(impl_->Content.Text.size(), INT_MAX - 1)) + 1;
}

void TRichEdit::ReleaseFormatting() { impl_->Release(); }

int TRichEdit::FormatRange(TEmfWriter& canvas, const TRectL& rectTwips, int cpMin, int cpMax) {
  const int ppi = ScreenPPI();
  const TRectL rect{TwipsToPixels(rectTwips.Left, ppi), TwipsToPixels(rectTwips.Top, ppi),
                    TwipsToPixels(rectTwips.Right, ppi), TwipsToPixels(rectTwips.Bottom, ppi)};
  const int width = ClampToInt32(std::int64_t{rect.Right} - rect.Left);
  const std::int64_t height = std::int64_t{rect.Bottom} - rect.Top;
  const int textEnd = static_cast<int>(impl_->Content.Text.size());
  if (width <= 0 || height <= 0) return -1;
  if (cpMin < 0 || cpMin > textEnd) return -1;
  const int limit = cpMax < 0 || cpMax > textEnd ? textEnd : cpMax;
  if (limit < cpMin) return -1;
  if (cpMin == limit) return cpMin;  // nothing left but the final paragraph mark

  richedit::TFormatting* f = impl_->Formatted(ppi);
  if (f == nullptr) return -1;
  const std::vector<richedit::TLine>& lines = impl_->LinesFrom(*f, cpMin, limit, width, height);
  auto line = lines.cbegin();
  const auto end = lines.cend();
  const std::u16string& text = impl_->Content.Text;

  canvas.SaveDC();
  canvas.SetTextAlign(TA_TOP_LEFT);
  canvas.SetBkMode(BK_TRANSPARENT);
  std::map<int, std::uint32_t> fontObjects;  // style -> object index, deleted after the page
  int selectedStyle = -1;
  std::optional<std::uint32_t> textColor;
  std::optional<std::uint32_t> background;  // nullopt: transparent
  bool opaque = false;

  int next = cpMin;
  std::int64_t y = rect.Top;
  bool drewLine = false;
  for (; line != end; ++line) {
    // A line taller than the whole rectangle still goes on a page of its own, so the page loop
    // always moves on.
    if (y + line->Height > rect.Bottom && drewLine) break;
    for (const richedit::TPiece& piece : line->Pieces) {
      const richedit::TStyle& style = f->Styles[static_cast<std::size_t>(piece.Style)];
      const richedit::TCharFormat& format =
          impl_->Content.Formats[static_cast<std::size_t>(style.Format)];
      if (piece.Style != selectedStyle) {
        auto [it, added] = fontObjects.try_emplace(piece.Style, 0);
        if (added) {
          TLogFontW lf;
          lf.Height = style.Font.Height();
          lf.Weight = format.Bold ? FW_BOLD : FW_NORMAL;
          lf.Italic = format.Italic ? 1 : 0;
          lf.Underline = format.Underline ? 1 : 0;
          lf.StrikeOut = format.StrikeOut ? 1 : 0;
          // A fallback face is asked for by its family alone, in whatever character set it has.
          lf.CharSet = style.FaceName == format.FontName ? format.Charset : DEFAULT_CHARSET;
          lf.PitchAndFamily = format.PitchAndFamily;
          lf.FaceName = Utf8ToUtf16(style.FaceName).substr(0, 31);  // LOGFONT holds 32 with the NUL
          it->second = canvas.CreateFontIndirect(lf);
        }
        canvas.SelectObject(it->second);
        selectedStyle = piece.Style;
      }
      if (textColor != format.Color) {
        canvas.SetTextColor(format.Color);
        textColor = format.Color;
      }
      if (format.HasBackground) {
        if (!opaque) {
          canvas.SetBkMode(BK_OPAQUE);
          opaque = true;
        }
        if (background != format.Background) {
          canvas.SetBkColor(format.Background);
          background = format.Background;
        }
      } else if (opaque) {
        canvas.SetBkMode(BK_TRANSPARENT);
        opaque = false;
      }
      const std::u16string_view chars(text.data() + piece.Start,
                                      static_cast<std::size_t>(piece.Length));
      const auto first = f->Advance.begin() + (piece.Start - f->WindowStart);
      std::vector<std::int32_t> dx(first, first + piece.Length);
      const std::int64_t baselineOffset = line->Ascent - style.Ascent;
      canvas.ExtTextOutW(ClampToInt32(rect.Left + piece.X), ClampToInt32(y + baselineOffset), 0,
                         TRectL{}, chars, dx);
    }
    y += line->Height;
    next = line->End;
    drewLine = true;
  }
  canvas.RestoreDC(-1);
  for (const auto& [style, index] : fontObjects) canvas.DeleteObject(index);
  return next;
}
