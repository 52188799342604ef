/*
 * Writes the frame of a PDF file and the locale-free primitives it formats with: objects 1 to 5
 * (catalog, page tree, information dictionary, procedure set, resources) keep fixed numbers, and
 * every other object takes a number from NewObjectNumber. Output passes through WriteRaw, which
 * adds each byte to outputSize_, and WriteObject stores the object's offset from that count, so
 * WriteXRefAndTrailer builds its table from the stored pairs. DoBeginDoc opens the output and
 * writes the header. DoBeginPage writes the catalog once and gives out the page's three object
 * numbers. DoEndPage starts a compression task and leaves the page pending, and the next write of
 * any kind writes that page first. DoEndDoc writes the remaining objects, the table and the
 * trailer, then ReleaseState resets everything for the next document.
 */
#include "gtCstPDFEng.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <future>
#include <stdexcept>

#include "Bitmap.h"
#include "gtPDFFont.h"

// ---- primitives -----------------------------------------------------------------------------

const char* PDFFontEncodingName(TgtPDFFontEncoding encoding) {
  switch (encoding) {
    case TgtPDFFontEncoding::feWinAnsiEncoding: return "WinAnsiEncoding";
    case TgtPDFFontEncoding::feMacRomanEncoding: return "MacRomanEncoding";
    case TgtPDFFontEncoding::feMacExpertEncoding: return "MacExpertEncoding";
    case TgtPDFFontEncoding::feStandardEncoding: return "StandardEncoding";
    case TgtPDFFontEncoding::fePDFDocEncoding: return "PDFDocEncoding";
  }
  // Reached only for a value outside the five enumerators.
  return "WinAnsiEncoding";
}

std::string FormatPDFColor(TColor color) {
  // The low byte becomes the first operand and the third byte the last; each is scaled to 0..1, so
  // 255 gives "1.0000".
  const auto rgb = static_cast<std::uint32_t>(ColorToRGB(color));
  return FormatPDFNumber((rgb & 0xFF) / 255.0) + " " +
         FormatPDFNumber(((rgb >> 8) & 0xFF) / 255.0) + " " +
         FormatPDFNumber(((rgb >> 16) & 0xFF) / 255.0);
}

std::string ObjectRef(int n) { return std::to_string(n) + " 0 R"; }

void AppendEscapedPDFChar(std::string& out, char c, std::size_t& column) {
  switch (c) {
    // Backspace and form feed return here without advancing the column.
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\t': {
      // Pads with spaces up to the next multiple of eight: at column 3, five spaces go in and the
      // column becomes 8.
      const std::size_t next = (column / 8 + 1) * 8;
      out.append(next - column, ' ');
      column = next;
      return;
    }
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '(':
    case ')':
    case '\\':
      out += '\\';
      out += c;
      break;
    default: out += c; break;
  }
  ++column;
}

std::string EscapePDFString(std::string_view text) {
  std::string out;
  // The eight spare bytes leave room for a few escapes before the string has to grow.
  out.reserve(text.size() + 8);
  std::size_t column = 0;
  for (char c : text) AppendEscapedPDFChar(out, c, column);
  return out;
}

std::string UTF16BEWithMark(std::u16string_view text) {
  std::string out = "\xFE\xFF";
  // Each UTF-16 unit is written as it stands, high byte first, so surrogate pairs pass through as
  // two units.
  for (char16_t u : text) {
    out += static_cast<char>(u >> 8);
    out += static_cast<char>(u & 0xFF);
  }
  return out;
}

TgtPDFClockReading SystemPDFClock() {
  // Reloads the zone settings from the environment before localtime_r reads them.
  tzset();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  TgtPDFClockReading t;
  t.Year = local.tm_year + 1900;
  t.Month = local.tm_mon + 1;
  t.Day = local.tm_mday;
  t.Hour = local.tm_hour;
  t.Minute = local.tm_min;
  t.Second = local.tm_sec;
  // The offset in force at this moment, daylight saving included (`timezone` would give only the
  // standard offset). tm_gmtoff is seconds east of UTC; the bias is minutes west.
  t.BiasMinutes = static_cast<int>(-local.tm_gmtoff / 60);
  return t;
}

namespace {

// At least `digits` digits, a leading "-" for negative values (printf's "%.2d").
std::string PadInt(long value, int digits) {
  std::string s = std::to_string(value < 0 ? -value : value);
  if (static_cast<int>(s.size()) < digits)
    s.insert(0, static_cast<std::size_t>(digits) - s.size(), '0');
  // The sign goes on after padding, so `digits` counts digits only: -5 at two digits gives "-05".
  return value < 0 ? "-" + s : s;
}

}  // namespace

std::string TimeZoneSuffix(int biasMinutes) {
  // The sign belongs to the whole offset: half an hour west of UTC is "-00'30'".
  const int east = -biasMinutes;
  // Hours and minutes come from the magnitude so both carry one sign: a bias of -330 gives east
  // 330, which is 5 h 30 min and "+05'30'".
  const int magnitude = east < 0 ? -east : east;
  return (east < 0 ? "-" : "+") + PadInt(magnitude / 60, 2) + "'" + PadInt(magnitude % 60, 2) + "'";
}

std::string FormatDocumentDate(const TgtPDFClockReading& t) {
  return "D:" + PadInt(t.Year, 4) + PadInt(t.Month, 2) + PadInt(t.Day, 2) + PadInt(t.Hour, 2) +
         PadInt(t.Minute, 2) + PadInt(t.Second, 2) + TimeZoneSuffix(t.BiasMinutes);
}

std::string_view PDFHeader() {
  static constexpr char kHeader[] = "%PDF-1.4\r\n%\xE2\xE3\xCF\xD3\r\n";
  // sizeof includes the terminating NUL, which is not written.
  return {kHeader, sizeof kHeader - 1};
}

std::string XRefLine(std::uint64_t offset) {
  std::string s = std::to_string(offset);
  // Offsets shorter than ten digits are zero-padded on the left, so 1234 gives "0000001234".
  if (s.size() < 10) s.insert(0, 10 - s.size(), '0');
  return s + " 00000 n\r\n";
}

// ---- engine ---------------------------------------------------------------------------------

// A page's objects are written once its content stream is compressed. That happens on another
// thread while the next page is rendered; whatever is written next (the next page's link
// annotations or objects, or the end of the document) first writes this page, so the file keeps
// its order.
struct TgtCustomPDFEngine::TPendingPage {
  int PageObject = 0, ContentObject = 0, LengthObject = 0;
  std::string Dictionary, StreamHeader;
  std::future<std::string> Data;  // compressed and encrypted content
  std::string Objects;
  std::vector<std::pair<std::uint64_t, int>> ObjectOffsets;
};

TgtCustomPDFEngine::TgtCustomPDFEngine() {
  FileExtension = "pdf";
  FileDescription = "Adobe PDF Files";
  capabilities_ =
      capText | capImage | capShape | capNaturalImageSize | capReserved | capNoReplayAtInputRes;
  // Only BMP, JPEG and the two CCITT formats are accepted; for any other format the message is
  // filled and the format is refused.
  ImageSettings.IsSupported = [](TgtOutputImageFormat f, std::string& message) {
    if (f == TgtOutputImageFormat::ifBMP || f == TgtOutputImageFormat::ifJPEG ||
        f == TgtOutputImageFormat::ifCCITT3 || f == TgtOutputImageFormat::ifCCITT4)
      return true;
    message = "The PDF Engine does not support image format";
    return false;
  };
}

TgtCustomPDFEngine::~TgtCustomPDFEngine() {
  // The tasks own copies of what they read, but their futures are members: joined here, before
  // any member goes, teardown does not hang on the order the members are declared in.
  JoinBackgroundWork();
}

void TgtCustomPDFEngine::WriteRaw(std::string_view bytes) {
  FlushPendingPage();
  if (out_ == nullptr) throw std::logic_error("PDF engine: no output stream is open");
  // outputSize_ counts from the first byte this engine wrote, not from the stream's own position,
  // so cross-reference offsets are relative to that first byte.
  out_->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!*out_) throw std::runtime_error("PDF engine: writing the output failed");
  outputSize_ += bytes.size();
}

void TgtCustomPDFEngine::WriteObject(const std::string& body, int number, bool closeObject) {
  // The pending page has to be written before the offset is read; otherwise this object would be
  // recorded at a position its bytes do not occupy.
  FlushPendingPage();
  objectOffsets_.emplace_back(outputSize_, number);
  std::string text = std::to_string(number) + " 0 obj\r\n";
  // A body holding CR LF is taken as dictionary entries and wrapped in "<<" ">>"; a body without
  // one, such as a length number or the procedure set array, is written bare.
  if (body.find("\r\n") != std::string::npos)
    text += "<<\r\n" + body + ">>";
  else
    text += body;
  text += "\r\n";
  // With closeObject false the object stays open, so the caller can append "stream" and its data
  // before "endobj".
  if (closeObject) text += "endobj\r\n";
  WriteRaw(text);
}

std::string TgtCustomPDFEngine::TextString(std::u16string_view text, int objectNumber) {
  // The FE FF mark is encrypted along with the text, and the result is hex-encoded so that the
  // cipher bytes need no escaping.
  return HexEncode(EncryptString(UTF16BEWithMark(text), objectNumber));
}

void TgtCustomPDFEngine::EncryptStream(std::string& stream, int generation, int objectNumber) {
  // Before the first page there is no encryptor, so this does nothing.
  if (encryptor_ && encryptor_->Enabled())
    encryptor_->EncryptStream(stream, generation, objectNumber);
}

std::string TgtCustomPDFEngine::EncryptString(std::string_view text, int objectNumber,
                                              int generation) {
  if (encryptor_ && encryptor_->Enabled())
    return encryptor_->EncryptString(text, objectNumber, generation);
  return std::string(text);
}

std::string TgtCustomPDFEngine::EncodeCCITT(const TBitmap&, bool) { return {}; }

// Pixels to points at 72 per inch: an 816 px page at 96 PPI is 612 points.
double TgtCustomPDFEngine::PagePointsWidth() const { return Page().WidthPx() * 72.0 / ScreenPPI(); }
double TgtCustomPDFEngine::PagePointsHeight() const {
  return Page().HeightPx() * 72.0 / ScreenPPI();
}

// ---- document -------------------------------------------------------------------------------

void TgtCustomPDFEngine::JoinBackgroundWork() {
  // Drops a pending page without writing it, after its task has finished.
  pendingPage_.reset();  // a future from std::async waits for its task when it goes
  compressedCMaps_.clear();
}

void TgtCustomPDFEngine::ReleaseState() {
  JoinBackgroundWork();
  // Numbers 1 to 5 are the fixed objects, so the first number given out is 6.
  nextObjectNumber_ = 5;
  objectOffsets_.clear();
  if (file_.is_open()) file_.close();
  out_ = nullptr;
  outputSize_ = 0;
  pageInfos_.clear();
  pageContent_.clear();
  pageObjects_.clear();
  pageObjectOffsets_.clear();
  contentObject_ = contentLengthObject_ = 0;
  annotationRefs_.clear();
  outlinesObject_ = encryptObject_ = 0;
  catalogWritten_ = firstPageBegun_ = false;
  encryptor_.reset();
  fonts_.clear();
  patterns_.clear();
  imageVariants_.clear();
  imageObjects_.clear();
  imageStreams_ = 0;
  backgroundImageObject_ = 0;
  backgroundX_ = backgroundY_ = backgroundW_ = backgroundH_ = 0;
  installedFamilies_.clear();
  familiesRead_ = false;
  measuringFaces_.clear();
  lastMeasuringFace_ = lastFontIndex_ = 0;
  lastFamilyAsked_.clear();
  lastColorText_.clear();
  lastFamilyFound_ = nullptr;
}

void TgtCustomPDFEngine::DoBeginDoc() {
  ReleaseState();
  // The user stream is used only when the preference is set and a stream is given; otherwise a
  // file is created.
  if (Preferences.OutputToUserStream && UserStream != nullptr) {
    out_ = UserStream;
  } else {
    const std::string name = CreateOutputFile(OutputName());
    file_.open(name, std::ios::binary | std::ios::trunc);
    if (!file_) throw EFileCreateError(name, "cannot be opened for writing");
    out_ = &file_;
  }
  // The date is read once per document and used for the encryption handler and both dates of the
  // information dictionary.
  documentDate_ = FormatDocumentDate(Clock ? Clock() : SystemPDFClock());
  WriteRaw(PDFHeader());
}

std::string TgtCustomPDFEngine::BuildCatalog() {
  std::string s = "/Type/Catalog/Pages 2 0 R";
  if (!TOCEntries().empty()) {
    // Outlines get an object number only when there are entries; WriteOutlines checks this number
    // before it writes anything.
    outlinesObject_ = NewObjectNumber();
    s += "/Outlines " + ObjectRef(outlinesObject_);
  }
  const auto& v = ViewerPreferences;
  s += "/PageMode";
  switch (v.PageMode) {
    case TgtPageMode::pmUseOutlines: s += "/UseOutlines"; break;
    case TgtPageMode::pmUseThumbs: s += "/UseThumbs"; break;
    case TgtPageMode::pmFullScreen: s += "/FullScreen"; break;
    case TgtPageMode::pmUseNone: s += "/UseNone"; break;
  }
  s += "/PageLayout";
  switch (v.PageLayout) {
    case TgtPageLayout::plSinglePage: s += "/SinglePage"; break;
    case TgtPageLayout::plOneColumn: s += "/OneColumn"; break;
    case TgtPageLayout::plTwoColumnLeft: s += "/TwoColumnLeft"; break;
    case TgtPageLayout::plTwoColumnRight: s += "/TwoColumnRight"; break;
  }
  s += "/ViewerPreferences <<";
  if (v.CenterWindow) s += "/CenterWindow true";
  if (v.FitWindow) s += "/FitWindow true";
  if (v.HideWindowUI) s += "/HideWindowUI true";
  if (v.HideMenuBar) s += "/HideMenubar true";
  if (v.HideToolBar) s += "/HideToolbar true";
  // NonFullScreenPageMode is written only in full-screen mode and is ignored otherwise.
  if (v.PageMode == TgtPageMode::pmFullScreen) {
    s += "/NonFullScreenPageMode";
    switch (v.NonFullScreenPageMode) {
      case TgtNonFullScreenPageMode::nfspmUseOutlines: s += "/UseOutlines"; break;
      case TgtNonFullScreenPageMode::nfspmUseThumbs: s += "/UseThumbs"; break;
      case TgtNonFullScreenPageMode::nfspmUseNone: s += "/UseNone"; break;
    }
  }
  s += " >>";
  return s;
}

void TgtCustomPDFEngine::WriteCatalog() {
  // The appended CR LF makes WriteObject treat the catalog as a dictionary and wrap it.
  WriteObject(BuildCatalog() + "\r\n", 1, true);
  catalogWritten_ = true;
}

void TgtCustomPDFEngine::DoBeginPage() {
  if (!firstPageBegun_) {
    firstPageBegun_ = true;
    // The handler is built once, on the first page, from the file name and the document date, and
    // is shared with every page task after that.
    encryptor_ =
        std::make_shared<TgtPDFEncryption>(FileName() + FileExtension, Encryption, documentDate_);
  }
  // The catalog is the first object after the header.
  if (!catalogWritten_) WriteCatalog();
  pageObjects_.clear();
  pageObjectOffsets_.clear();
  pageContent_.clear();
  drawing_ = TDrawingState{};
  const double ppi = ScreenPPI();
  // Opens the page's outer "q" and scales input pixels to screen pixels: at 96 PPI and an input of
  // 300 DPI the factor is 0.3200. DoEndPage closes it with "Q".
  pageContent_ += "q " + FormatPDFNumber(ppi / InputXRes) + " 0 0 " +
                  FormatPDFNumber(ppi / InputYRes) + " 0 0 cm\r\n";
  TgtPageInfo info{NewObjectNumber(), PagePointsWidth(), PagePointsHeight()};
  const auto index = static_cast<std::size_t>(CurrentPage() - 1);
  // Pages that are skipped leave entries with ObjectNumber 0, which the page tree and outline
  // destinations pass over.
  if (pageInfos_.size() <= index) pageInfos_.resize(index + 1);
  pageInfos_[index] = info;
  // The page, content and length objects take consecutive numbers, given out before anything on
  // the page can ask for more.
  contentObject_ = NewObjectNumber();
  annotationRefs_.clear();
  contentLengthObject_ = NewObjectNumber();
  pageContent_ += PageBackground();
}

std::string TgtCustomPDFEngine::BuildPageDictionary() {
  std::string s = "/Type/Page/Parent 2 0 R/MediaBox [0 0 " + FormatPDFNumber(PagePointsWidth()) +
                  " " + FormatPDFNumber(PagePointsHeight()) + "]/Resources 5 0 R/Contents " +
                  ObjectRef(contentObject_);
  if (Preferences.ActiveHyperLinks) {
    // Link writers append references separated by spaces; the ends are trimmed, and /Annots is
    // omitted when nothing remains.
    const auto first = annotationRefs_.find_first_not_of(' ');
    if (first != std::string::npos) {
      const auto last = annotationRefs_.find_last_not_of(' ');
      s += "/Annots [" + annotationRefs_.substr(first, last - first + 1) + "]";
    }
  }
  const auto& pm = ViewerPreferences.PresentationMode;
  const std::string d = std::to_string(pm.Duration);
  static const char* const kStyles[] = {"/R",
                                        "/Split/Dm/H/M/I",
                                        "/Split/Dm/H/M/O",
                                        "/Split/Dm/V/M/I",
                                        "/Split/Dm/V/M/O",
                                        "/Blinds/Dm/H",
                                        "/Blinds/Dm/V",
                                        "/Box/M/I",
                                        "/Box/M/O",
                                        "/Wipe/Di 0",
                                        "/Wipe/Di 90",
                                        "/Wipe/Di 180",
                                        "/Wipe/Di 270",
                                        "/Dissolve",
                                        "/Glitter/Di 0",
                                        "/Glitter/Di 270",
                                        "/Glitter/Di 315"};
  // kStyles follows the order of TgtTransitionEffect entry by entry, so the enum's value is used
  // as the index; any value from 17 up falls back to "/R".
  const auto effect = static_cast<std::size_t>(pm.TransitionEffect);
  // The Duration value is written both as the page's display time and as the transition's length.
  s += "/Dur " + d + "/Trans <</Type/Trans/D " + d + "/S" + (effect < 17 ? kStyles[effect] : "/R") +
       " >>";
  return s;
}

void TgtCustomPDFEngine::DoEndPage() {
  // Only one page is pending at a time; the page before this one is written first.
  FlushPendingPage();
  auto page = std::make_unique<TPendingPage>();
  page->PageObject = pageInfos_[static_cast<std::size_t>(CurrentPage() - 1)].ObjectNumber;
  page->ContentObject = contentObject_;
  page->LengthObject = contentLengthObject_;
  page->Dictionary = BuildPageDictionary() + "\r\n";
  page->StreamHeader = "/Length " + ObjectRef(contentLengthObject_);
  if (Compression.Enabled) page->StreamHeader += "/Filter /FlateDecode";
  page->StreamHeader += "\r\n";
  // The clip levels are closed before the final "Q" so that it matches the "q" from DoBeginPage.
  CloseClipLevels();
  drawing_ = TDrawingState{};
  pageContent_ += "\r\nQ\r\n";
  const auto reserve = pageContent_.size();
  // The task takes the content by move, a copy of the compression settings and its own reference
  // to the encryptor, so it reads nothing of the engine while the next page renders.
  page->Data =
      std::async(std::launch::async, [content = std::move(pageContent_), object = contentObject_,
                                      compression = Compression, encryptor = encryptor_] {
        std::string data;
        CompressStream(content, data, compression.Level, compression.Enabled);
        if (encryptor && encryptor->Enabled()) encryptor->EncryptStream(data, 0, object);
        return data;
      });
  pageContent_ = std::string();
  // The next page is expected to be about the same size, so its buffer is reserved up front.
  pageContent_.reserve(reserve);
  page->Objects = std::move(pageObjects_);
  page->ObjectOffsets = std::move(pageObjectOffsets_);
  // A moved-from string is left in a valid but unspecified state; clearing it makes sure the next
  // page starts empty.
  pageObjects_.clear();
  pageObjectOffsets_.clear();
  pendingPage_ = std::move(page);
}

void TgtCustomPDFEngine::FlushPendingPage() {
  if (!pendingPage_) return;
  // The page is taken out first because WriteObject and WriteRaw call this method again, which
  // then returns at once instead of writing the page twice.
  const std::unique_ptr<TPendingPage> page = std::move(pendingPage_);
  WriteObject(page->Dictionary, page->PageObject, true);
  WriteObject(page->StreamHeader, page->ContentObject, false);
  // get() blocks until the compression task has finished.
  const std::string data = page->Data.get();
  WriteRaw("stream\r\n");
  WriteRaw(data);
  WriteRaw("\r\nendstream\r\nendobj\r\n");
  // The length is known only now, so it goes into its own object after the stream.
  WriteObject(std::to_string(data.size()), page->LengthObject, true);
  for (const auto& [offset, number] : page->ObjectOffsets)
    objectOffsets_.emplace_back(outputSize_ + offset, number);
  if (!page->Objects.empty()) WriteRaw(page->Objects);
}

// ---- outlines -------------------------------------------------------------------------------

int TgtCustomPDFEngine::WriteOutlineItem(int index, int parent, int previous, int& siblings,
                                         int& last) {
  const auto& toc = TOCEntries();
  const auto& entry = toc[static_cast<std::size_t>(index)];
  // The number is taken before any recursion so that the next sibling can name this item as /Prev.
  const int n = NewObjectNumber();
  last = n;
  std::string s = "/Title <" + TextString(entry.Title, n) + ">";
  const auto a = entry.URL.find_first_not_of(' ');
  const bool pageExists = entry.PageNo >= 1 &&
                          entry.PageNo <= static_cast<int>(pageInfos_.size()) &&
                          pageInfos_[static_cast<std::size_t>(entry.PageNo - 1)].ObjectNumber != 0;
  // A URL that is not blank wins over a page destination; an entry with neither gets no action.
  if (a != std::string::npos) {
    const auto b = entry.URL.find_last_not_of(' ');
    s +=
        "/A <</S /URI /URI<" + HexEncode(EncryptString(entry.URL.substr(a, b - a + 1), n)) + "> >>";
  } else if (pageExists) {
    const auto& info = pageInfos_[static_cast<std::size_t>(entry.PageNo - 1)];
    const double scale = 72.0 / ScreenPPI();
    // Item pixels to points, scaled by the input resolution: X 300 at 96 PPI with an input of 96
    // DPI gives 225 points.
    const double x = entry.X * scale * InputXRes / ScreenPPI();
    const double yScaled = entry.Y * scale * InputYRes / ScreenPPI();
    // PDF's y axis points up, so the offset is taken from the page's height; a page without a
    // height keeps the offset as it is.
    const double y = info.Height != 0 ? info.Height * InputYRes / ScreenPPI() - yScaled : yScaled;
    s += "/Dest [" + ObjectRef(info.ObjectNumber) + " /XYZ " + FormatPDFNumber(x) + " " +
         FormatPDFNumber(y) + " null]";
  }
  if (parent > 0) s += "/Parent " + ObjectRef(parent);
  if (previous > 0) s += "/Prev " + ObjectRef(previous);
  // The next sibling is the first later entry with the same parent. It is written before this item
  // so that its number is known; every call down the chain adds one to `siblings` and sets `last`,
  // leaving the count and the last sibling of the chain.
  for (std::size_t j = static_cast<std::size_t>(index) + 1; j < toc.size(); ++j) {
    if (toc[j].ParentIndex == entry.ParentIndex) {
      ++siblings;
      const int next = WriteOutlineItem(static_cast<int>(j), parent, n, siblings, last);
      s += "/Next " + ObjectRef(next);
      break;
    }
  }
  for (std::size_t j = static_cast<std::size_t>(index) + 1; j < toc.size(); ++j) {
    // Only the first child is handed on here; the rest are reached through that child's sibling
    // chain, with the count starting at 1.
    if (toc[j].ParentIndex == index) {
      int children = 1, childLast = 0;
      const int first = WriteOutlineItem(static_cast<int>(j), n, 0, children, childLast);
      s += "/First " + ObjectRef(first) + "/Last " + ObjectRef(childLast) +
           (entry.ParentIndex == -1 ? "/Count " : "/Count -") + std::to_string(children);
      break;
    }
  }
  WriteObject(s + "\r\n", n, true);
  return n;
}

void TgtCustomPDFEngine::WriteOutlines() {
  const auto& toc = TOCEntries();
  if (toc.empty() || outlinesObject_ == 0) return;
  // Only the first top-level entry is passed in; the other top-level entries are reached through
  // its /Next chain.
  for (std::size_t i = 0; i < toc.size(); ++i) {
    if (toc[i].ParentIndex != -1) continue;
    int count = 1, last = 0;
    const int first = WriteOutlineItem(static_cast<int>(i), outlinesObject_, 0, count, last);
    WriteObject("/First " + ObjectRef(first) + "/Last " + ObjectRef(last) + "/Count " +
                    std::to_string(count) + "\r\n",
                outlinesObject_, true);
    return;
  }
}

// ---- end of document ------------------------------------------------------------------------

void TgtCustomPDFEngine::WriteEncryptDictionary() {
  if (!Encryption.Enabled || !encryptor_) return;
  encryptObject_ = NewObjectNumber();
  std::string body;
  encryptor_->WriteEncryptDictionary(body);
  WriteObject(body, encryptObject_, true);
}

void TgtCustomPDFEngine::WriteInfoDictionary() {
  // The dates are encrypted for object 3, the object they end up in.
  const std::string date = HexEncode(EncryptString(documentDate_, 3));
  std::string s = "/CreationDate <" + date + ">/ModDate <" + date + ">/Producer <" +
                  TextString(u"Brackwell Pagewright V2.11", 3) + ">";
  auto add = [&](const char* key, const std::u16string& value) {
    // Values that are empty or made only of spaces, tabs and line ends are left out.
    if (value.find_first_not_of(u" \t\r\n") == std::u16string::npos) return;
    s += std::string(key) + " <" + TextString(value, 3) + ">";
  };
  add("/Author", DocInfo.Author);
  add("/Keywords", DocInfo.Keywords);
  add("/Creator", DocInfo.Creator);
  add("/Title", DocInfo.Title);
  add("/Subject", DocInfo.Subject);
  WriteObject(s + "\r\n", 3, true);
}

std::string TgtCustomPDFEngine::BuildTrailer() {
  // /Size counts object 0 as well, so it is one more than the highest number.
  std::string s = "/Root 1 0 R/Info 3 0 R/Size " + std::to_string(nextObjectNumber_ + 1);
  if (Encryption.Enabled && encryptor_ && encryptObject_ != 0)
    encryptor_->WriteTrailerEntries(s, encryptObject_);
  return s;
}

void TgtCustomPDFEngine::WriteXRefAndTrailer() {
  // startxref points at the "xref" keyword, which is written at the current size.
  const std::uint64_t start = outputSize_;
  std::vector<std::int64_t> offsets(static_cast<std::size_t>(nextObjectNumber_) + 1, -1);
  for (const auto& [offset, number] : objectOffsets_)
    if (number >= 1 && number <= nextObjectNumber_ && offsets[static_cast<std::size_t>(number)] < 0)
      offsets[static_cast<std::size_t>(number)] = static_cast<std::int64_t>(offset);
  std::string x =
      "xref\r\n0 " + std::to_string(nextObjectNumber_ + 1) + "\r\n0000000000 65535 f\r\n";
  // Every number from 1 up to the last one given out must have been written; a number that was
  // given out but never written stops the document with an exception instead of producing a broken
  // table.
  for (int n = 1; n <= nextObjectNumber_; ++n) {
    const auto o = offsets[static_cast<std::size_t>(n)];
    if (o < 0)
      throw std::logic_error("PDF engine: object " + std::to_string(n) +
                             " was allocated but never written");
    x += XRefLine(static_cast<std::uint64_t>(o));
  }
  x += "trailer\r\n<<\r\n" + BuildTrailer() + "\r\n>>\r\nstartxref\r\n" + std::to_string(start) +
       "\r\n%%EOF";
  WriteRaw(x);
}

void TgtCustomPDFEngine::DoEndDoc() {
  FlushPendingPage();
  // With no page rendered (PagesToRender excluding all) the catalog is still needed.
  if (!catalogWritten_) WriteCatalog();
  WriteOutlines();
  std::string kids;
  int count = 0;
  for (const auto& info : pageInfos_) {
    if (info.ObjectNumber == 0) continue;
    if (count++ > 0) kids += ' ';
    kids += ObjectRef(info.ObjectNumber);
  }
  // The page tree lists only rendered pages, in page order, and counts them.
  WriteObject("/Type/Pages/Count " + std::to_string(count) + "/Kids [" + kids + "]\r\n", 2, true);
  WriteObject(BuildResources(), 5, true);
  std::string procSet = "[/PDF";
  if (ItemsToRender & irText) procSet += " /Text";
  // /ImageC is listed only when images are among the items rendered.
  if (ItemsToRender & irImage) procSet += " /ImageC";
  WriteObject(procSet + "]", 4, true);
  WritePatterns();
  WriteFonts();
  WriteEncryptDictionary();
  WriteInfoDictionary();
  WriteXRefAndTrailer();
  out_->flush();
  // Closes the file and resets the numbering and all tables, so the engine can begin another
  // document.
  ReleaseState();
}
