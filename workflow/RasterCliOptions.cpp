/*
 * Parses the picture formats' command-line options and hands them to the BMP, JPEG and PNG
 * engines. Each format's table lists the options it accepts, with true for each one that takes a
 * value, and its help text describes the same options. All three hooks share one factory, so a
 * single TRasterCliOptions class holds every option. Set checks and stores each value as it is
 * given, and Apply then copies what was stored onto the engine it receives, using dynamic_cast so
 * each engine gets only the settings it has.
 */
#include "RasterCliOptions.h"

#include <charconv>
#include <optional>
#include <stdexcept>

#include "CliValues.h"
#include "TextUtils.h"
#include "gtBMPEng.h"
#include "gtJPEGEng.h"
#include "gtPNGEng.h"

namespace {

constexpr TCliOption kBmpOptions[] = {
    {"--scale", true}, {"--pixel-format", true}, {"--monochrome", false}, {"--pages", true}};
constexpr TCliOption kJpegOptions[] = {{"--scale", true},        {"--pixel-format", true},
                                       {"--monochrome", false},  {"--quality", true},
                                       {"--progressive", false}, {"--pages", true}};
constexpr TCliOption kPngOptions[] = {
    {"--scale", true}, {"--color-type", true}, {"--transparent-color", true}, {"--pages", true}};

// Help lines shared by the three texts; adjacent string literals join at compile time, so each
// help text is one constant string.
#define QM_SCALE_HELP \
  "  --scale S[,SY]        picture size over page size, across and down (default 1)\n"
#define QM_PAGES_HELP "  --pages LIST          pages to write, such as 1,3,5-12 (default all)\n"
#define QM_FORMAT_HELP                                                              \
  "  --pixel-format BITS   1, 4, 8, 15, 16, 24 or 32 bits per pixel (default 24)\n" \
  "  --monochrome          black and white pages\n"

const char kBmpHelp[] =
    "BMP options (with --to bmp; one file per page):\n" QM_SCALE_HELP QM_FORMAT_HELP QM_PAGES_HELP;
const char kJpegHelp[] =
    "JPEG options (with --to jpeg; one file per page):\n" QM_SCALE_HELP QM_FORMAT_HELP
    "  --quality Q           1 to 100 (default 100)\n"
    "  --progressive         progressive instead of baseline encoding\n" QM_PAGES_HELP;
const char kPngHelp[] =
    "PNG options (with --to png; one file per page):\n" QM_SCALE_HELP
    "  --color-type TYPE     grayscale, rgb, rgba or grayscale-alpha (default rgb)\n"
    "  --transparent-color #RRGGBB\n"
    "                        pixels of this colour are transparent (rgb, "
    "grayscale)\n" QM_PAGES_HELP;

// Reads one scale factor with std::from_chars, which uses a dot whatever the locale. The whole
// text must be the number: "1.5" gives 1.5, while "1.5x", "" and "0" throw, and !(v > 0) also
// rejects NaN.
double ParseScale(const std::string& text) {
  double v = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);  // never the locale's comma
  if (ec != std::errc() || ptr != end || !(v > 0) || v > 16)
    throw std::invalid_argument("--scale takes numbers above 0 and up to 16, not '" + text + "'");
  return v;
}

// Reads the whole text as a decimal int with no range check of its own; a leading '+' or a value
// beyond int's range makes from_chars fail, and so throws.
int ParseInt(const std::string& text, const char* option) {
  int v = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end)
    throw std::invalid_argument(std::string(option) + " takes a whole number, not '" + text + "'");
  return v;
}

class TRasterCliOptions : public TFormatCliOptions {
 public:
  void Set(const std::string& name, const std::string& value) override {
    // One number sets both axes, and two numbers split at the first comma set across and down: "2"
    // gives 2 and 2, "2,0.5" gives 2 and 0.5, and "1,2,3" throws because "2,3" is not wholly a
    // number.
    if (name == "--scale") {
      const auto comma = value.find(',');
      scaleX_ = ParseScale(value.substr(0, comma));
      scaleY_ = comma == std::string::npos ? *scaleX_ : ParseScale(value.substr(comma + 1));
    } else if (name == "--pixel-format") {
      const struct {
        int bits;
        TPixelFormat format;
      } formats[] = {{1, pf1bit},   {4, pf4bit},   {8, pf8bit},  {15, pf15bit},
                     {16, pf16bit}, {24, pf24bit}, {32, pf32bit}};
      // The bit count must equal an entry of the table; a count such as 12 matches none of them.
      const int bits = ParseInt(value, "--pixel-format");
      for (const auto& f : formats)
        if (f.bits == bits) pixelFormat_ = f.format;
      if (!pixelFormat_)
        throw std::invalid_argument("--pixel-format takes 1, 4, 8, 15, 16, 24 or 32");
    } else if (name == "--monochrome") {
      monochrome_ = true;
    } else if (name == "--quality") {
      const int q = ParseInt(value, "--quality");
      if (q < 1 || q > 100) throw std::invalid_argument("--quality takes 1 to 100");
      quality_ = q;
    } else if (name == "--progressive") {
      progressive_ = true;
    } else if (name == "--color-type") {
      const struct {
        const char* word;
        TgtPNGColorType type;
      } types[] = {{"grayscale", TgtPNGColorType::ctGrayscale},
                   {"rgb", TgtPNGColorType::ctRGB},
                   {"rgba", TgtPNGColorType::ctRGBA},
                   {"grayscale-alpha", TgtPNGColorType::ctGrayAlpha}};
      // The word is compared after LowerCase against the four names the help lists.
      const std::string w = LowerCase(value);
      for (const auto& t : types)
        if (w == t.word) colorType_ = t.type;
      if (!colorType_)
        throw std::invalid_argument("--color-type takes grayscale, rgb, rgba or grayscale-alpha");
    } else if (name == "--transparent-color") {
      transparentColor_ = ParseCliColor(value, name);
    } else if (name == "--pages") {
      // Only the characters are checked here: "1,3,5-12" passes and "1;3" throws, but the shape of
      // each entry is not checked.
      if (value.empty() || value.find_first_not_of("0123456789,-") != std::string::npos)
        throw std::invalid_argument("--pages takes page numbers and ranges such as 1,3,5-12");
      pages_ = value;
    }
  }

  // Optional settings reach the engine only when they were given, so otherwise it keeps its own
  // values. monochrome_ and progressive_ are written every time, so false also overwrites the
  // engine's setting. Scale goes only to graphics engines, and pages go to every engine.
  void Apply(TgtCustomDocumentEngine& engine) const override {
    if (auto* gfx = dynamic_cast<TgtCustomGraphicsEngine*>(&engine)) {
      if (scaleX_) gfx->ScaleX = *scaleX_;
      if (scaleY_) gfx->ScaleY = *scaleY_;
    }
    if (pages_) engine.PagesToRender = *pages_;
    if (auto* bmp = dynamic_cast<TgtBMPEngine*>(&engine)) {
      if (pixelFormat_) bmp->PixelFormat = *pixelFormat_;
      bmp->Monochrome = monochrome_;
    }
    if (auto* jpeg = dynamic_cast<TgtJPEGEngine*>(&engine)) {
      if (pixelFormat_) jpeg->PixelFormat = *pixelFormat_;
      jpeg->Monochrome = monochrome_;
      if (quality_) jpeg->Quality = *quality_;
      jpeg->ProgressiveEncoding = progressive_;
    }
    if (auto* png = dynamic_cast<TgtPNGEngine*>(&engine)) {
      if (colorType_) png->ColorType = *colorType_;
      // Transparency is switched on only together with a colour; without --transparent-color the
      // engine's transparency settings stay as they are.
      if (transparentColor_) {
        png->Transparency.Enabled = true;
        png->Transparency.TransColor = *transparentColor_;
      }
    }
  }

 private:
  std::optional<double> scaleX_, scaleY_;
  std::optional<TPixelFormat> pixelFormat_;
  bool monochrome_ = false;
  std::optional<int> quality_;
  bool progressive_ = false;
  std::optional<TgtPNGColorType> colorType_;
  std::optional<TColor> transparentColor_;
  std::optional<std::string> pages_;
};

// Each call returns a fresh object with nothing set.
std::unique_ptr<TFormatCliOptions> CreateOptions() { return std::make_unique<TRasterCliOptions>(); }

}  // namespace

// Each hook joins a format's option table and help text with the shared factory.
const TFormatCliHook kBmpCliHook{kBmpOptions, kBmpHelp, &CreateOptions};
const TFormatCliHook kJpegCliHook{kJpegOptions, kJpegHelp, &CreateOptions};
const TFormatCliHook kPngCliHook{kPngOptions, kPngHelp, &CreateOptions};
