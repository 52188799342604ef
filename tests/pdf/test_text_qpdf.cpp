// A page with every kind of text operator the engine writes (backgrounds solid and hatched,
// clips, render modes, rise, rotation, underline and strike-out, composite text, links), read
// back by qpdf and pdftotext, compressed and not, encrypted and not.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "PdfTestUtil.h"
#include "RunCommand.h"

using namespace pdf_test;
using test_run::RunCommand;
namespace fs = std::filesystem;

namespace {

// Each line drawn with its own look: the item is changed just before it is written.
class LookEngine : public TgtPDFEngine {
 public:
  // One callback per TextOut call, used in order; any text item past the end of the list is
  // written unchanged.
  std::vector<std::function<void(TgtTextItem&)>> Looks;

 protected:
  void RenderText(TgtTextItem& item) override {
    // next_ counts rendered items, so the k-th TextOut gets Looks[k]; this relies on each TextOut
    // producing one RenderText call.
    if (next_ < Looks.size()) Looks[next_++](item);
    TgtPDFEngine::RenderText(item);
  }

 private:
  std::size_t next_ = 0;
};

struct Line {
  std::u16string text;
  std::function<void(TgtTextItem&)> look;
};

// The static list is built once and walked both when drawing and when checking, so both loops see
// the lines in the same order.
const std::vector<Line>& Lines() {
  static const std::vector<Line> lines = {
      {u"plain (parens) and \\ backslash", [](TgtTextItem&) {}},
      {u"solid background",
       [](TgtTextItem& i) {
         i.Brush = {RGB(255, 255, 0), TBrushStyle::bsSolid, {}};
       }},
      {u"hatched background",
       [](TgtTextItem& i) {
         i.Brush = {RGB(0, 0, 255), TBrushStyle::bsDiagCross, {}};
       }},
      {u"clipped text",
       [](TgtTextItem& i) {
         i.HasClipRect = true;
         // The fourth line is drawn at x 50, y 170, inside this rectangle, so the clipped text
         // must still appear in pdftotext's output.
         i.ClipRect = {0, 0, 400, 1000};
       }},
      {u"outlined",
       [](TgtTextItem& i) { i.TextEffects.TextRenderMode = TgtTextRenderMode::trmStroke; }},
      {u"raised", [](TgtTextItem& i) { i.TextEffects.TextRise = TgtTextRise::trSuperscript; }},
      {u"underlined and struck",
       [](TgtTextItem& i) {
         i.Font.Style = {TFontStyle::fsUnderline, TFontStyle::fsStrikeOut};
       }},
      {u"Greek \u03b1\u03b2\u03b3 and Cyrillic \u0416", [](TgtTextItem&) {}},
      {u"see www.example.org or mail me@example.org", [](TgtTextItem&) {}},
      {u"turned", [](TgtTextItem& i) { i.Angle = 30; }},
  };
  return lines;
}

// The parameter is (compressed, encrypted).
class PdfTextReaders : public ::testing::TestWithParam<std::pair<bool, bool>> {};

}  // namespace

TEST_P(PdfTextReaders, EveryOperatorReadsBack) {
  if (RunCommand("qpdf --version").exitCode != 0 || RunCommand("pdftotext -v").exitCode != 0)
    GTEST_SKIP() << "qpdf and pdftotext are needed";
  const auto [compressed, encrypted] = GetParam();
  // The directory name carries the process id and both flags as 0 or 1, so the three
  // instantiations never share a file.
  const fs::path dir =
      fs::temp_directory_path() / ("quillmark_text_" + std::to_string(::getpid()) + "_" +
                                   std::to_string(compressed) + std::to_string(encrypted));
  fs::create_directories(dir);
  LookEngine e;
  Prepare(e);
  e.Compression.Enabled = compressed;
  e.Encryption.Enabled = encrypted;
  e.Encryption.UserPassword = "reader";
  e.SetFileName((dir / "looks").string());
  TFont font;
  font.Name = "Courier New";
  font.SetSize(12);
  e.Font = font;
  e.Brush.Style = TBrushStyle::bsClear;
  e.BeginDoc();
  // Lines start 50 pixels down and step by 40, so the ten lines run from y 50 to y 410 on one
  // page.
  int y = 50;
  for (const auto& line : Lines()) {
    e.Looks.push_back(line.look);
    e.TextOut(line.text, 50, y);
    y += 40;
  }
  e.EndDoc();
  const std::string file = (dir / "looks.pdf").string();
  // The trailing space lets the option be joined straight onto "--check".
  const std::string password = encrypted ? "--password=reader " : "";
  const auto check = RunCommand("qpdf " + password + "--check '" + file + "'");
  EXPECT_EQ(check.exitCode, 0) << check.output;
  EXPECT_EQ(check.output.find("WARNING"), std::string::npos) << check.output;
  const auto text =
      RunCommand("pdftotext " + std::string(encrypted ? "-upw reader " : "") + "'" + file + "' -");
  EXPECT_EQ(text.exitCode, 0) << text.output;
  // Any "Syntax" message in the captured output fails the run, even when pdftotext exits with 0.
  EXPECT_EQ(text.output.find("Syntax"), std::string::npos) << text.output;
  for (const auto& line : Lines()) {
    std::string utf8;
    // Encodes each UTF-16 unit as UTF-8: one byte below 0x80, two below 0x800, three otherwise.
    // For example, U+03B1 becomes 0xCE 0xB1 and U+0416 becomes 0xD0 0x96, the bytes written out in
    // the faces test below. The lines hold no surrogate pairs.
    for (char16_t c : line.text) {
      if (c < 0x80) {
        utf8 += static_cast<char>(c);
      } else if (c < 0x800) {
        utf8 += static_cast<char>(0xC0 | (c >> 6));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
      } else {
        utf8 += static_cast<char>(0xE0 | (c >> 12));
        utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    if (line.text == u"turned") continue;  // a turned word may be split by the reader
    EXPECT_NE(text.output.find(utf8), std::string::npos) << utf8 << "\n" << text.output;
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// Three of the four combinations run: plain, compressed, and compressed with encryption.
INSTANTIATE_TEST_SUITE_P(CompressedEncrypted, PdfTextReaders,
                         ::testing::Values(std::pair{false, false}, std::pair{true, false},
                                           std::pair{true, true}));

// Faces of every kind (TrueType, OpenType/CFF, a face from a .ttc collection) at every
// compression level: the file is valid and its text reads back, also a line whose Greek and
// Cyrillic take the composite path (which a CFF face hands to a TrueType one).
TEST(PdfFacesAndLevels, EveryFaceAtEveryLevelReadsBack) {
  if (RunCommand("qpdf --version").exitCode != 0 || RunCommand("pdftotext -v").exitCode != 0)
    GTEST_SKIP() << "qpdf and pdftotext are needed";
  const fs::path dir =
      fs::temp_directory_path() / ("quillmark_faces_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const char* faces[] = {"Courier New", "Nimbus Roman", "Nimbus Mono PS",
                         "WenQuanYi Micro Hei Mono"};
  // The first entry turns compression off, so its level is not used; it still appears in the
  // failure label.
  const struct {
    bool enabled;
    TgtCompressionLevel level;
  } levels[] = {{false, TgtCompressionLevel::clNormal},
                {true, TgtCompressionLevel::clFastest},
                {true, TgtCompressionLevel::clNormal},
                {true, TgtCompressionLevel::clMaxCompress}};
  for (const char* face : faces) {
    for (const auto& level : levels) {
      // This label goes into each failure message, for example "Courier New level 1" with " off"
      // added when compression is disabled.
      const std::string what = std::string(face) + " level " +
                               std::to_string(static_cast<int>(level.level)) +
                               (level.enabled ? "" : " off");
      TgtPDFEngine e;
      Prepare(e);
      e.Compression.Enabled = level.enabled;
      e.Compression.Level = level.level;
      // Each face and level writes the same file name, so each iteration overwrites the file
      // before it is checked.
      e.SetFileName((dir / "face").string());
      TFont font;
      font.Name = face;
      font.SetSize(11);
      e.Font = font;
      e.BeginDoc();
      e.TextOut(u"public static void main(String[] args) { }", 50, 50);
      // Only the second line is bold; the style is cleared again so the Greek and Cyrillic line is
      // drawn in the regular face.
      e.Font.Style = {TFontStyle::fsBold};
      e.TextOut(u"return (a < b) ? a : b; // bold", 50, 90);
      e.Font.Style = {};
      e.TextOut(u"double \u03b1\u03b2 = 1; // \u0416", 50, 130);
      e.EndDoc();
      const std::string file = (dir / "face.pdf").string();
      const auto check = RunCommand("qpdf --check '" + file + "'");
      EXPECT_EQ(check.exitCode, 0) << what << "\n" << check.output;
      const auto text = RunCommand("pdftotext '" + file + "' -");
      EXPECT_EQ(text.exitCode, 0) << what;
      EXPECT_EQ(text.output.find("Syntax"), std::string::npos) << what << "\n" << text.output;
      EXPECT_NE(text.output.find("public static void main(String[] args) { }"), std::string::npos)
          << what << "\n"
          << text.output;
      EXPECT_NE(text.output.find("return (a < b) ? a : b; // bold"), std::string::npos)
          << what << "\n"
          << text.output;
      // The UTF-8 bytes of the Greek letters and the Cyrillic letter in the third line, as
      // pdftotext prints them.
      EXPECT_NE(text.output.find("double \xCE\xB1\xCE\xB2 = 1; // \xD0\x96"), std::string::npos)
          << what << "\n"
          << text.output;
    }
  }
  std::error_code ec;
  // One directory serves all sixteen face and level runs, and it is removed once at the end.
  fs::remove_all(dir, ec);
}
