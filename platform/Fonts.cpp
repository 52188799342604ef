// Opening faces with FreeType, resolving fonts with fontconfig, and the caches in between.
//
// Threads: fontconfig calls and the caches go through one registry mutex. FreeType objects are
// not shared: every face has its own FT_Library and FT_Face, guarded by the face's own mutex, so
// two threads measuring different faces never wait for each other and no FreeType object is ever
// touched by two threads at once. What is read most (glyphs and advances of U+0000..U+00FF and
// all the table values) is computed when the face is opened and read without a lock.
#include "Fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>

#include "FileUtils.h"

// fontconfig 2.14 loses a small buffer while it parses its configuration files (a trivial C
// program calling FcConfigSubstitute shows it too), and libdbus one when Qt's xcb platform talks
// to the session bus under a real display. Every program that resolves a font links this file,
// so the leak checker is told here, once, to pass over leaks inside those two libraries.
#if defined(__SANITIZE_ADDRESS__)
#define QUILLMARK_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLMARK_LSAN 1
#endif
#endif
#ifdef QUILLMARK_LSAN
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
// Without this the checker lists the suppressions it used on standard error at exit, which
// every program that resolved a font would then print.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

struct TFontFace::Impl {
  std::mutex mu;  // guards library, face and the lookup cache
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  FT_CharMap unicodeMap = nullptr;
  FT_CharMap symbolMap = nullptr;
  std::unordered_map<char32_t, std::pair<unsigned, int>> cache;  // beyond U+00FF

  // Filled when the face opens, read without locking afterwards.
  std::array<unsigned, 256> latinGlyph{};
  std::array<int, 256> latinAdvance{};

  std::once_flag bytesOnce;
  std::string bytes;

  ~Impl() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }

  // Both with mu held.
  unsigned Lookup(char32_t ch) {
    unsigned gid = 0;
    if (unicodeMap) {
      FT_Set_Charmap(face, unicodeMap);
      gid = FT_Get_Char_Index(face, ch);
    }
    // A symbol font's (3,0) subtable maps its characters at U+F000 + code; GDI lets text ask for
    // them by the plain 8-bit code too.
    if (gid == 0 && symbolMap) {
      FT_Set_Charmap(face, symbolMap);
      gid = FT_Get_Char_Index(face, ch);
      if (gid == 0 && ch < 0x100) gid = FT_Get_Char_Index(face, 0xF000 + ch);
    }
    return gid;
  }
  int Advance(unsigned gid) {
    FT_Fixed adv = 0;
    if (FT_Get_Advance(face, gid, FT_LOAD_NO_SCALE, &adv) != 0) return 0;
    return static_cast<int>(adv);
  }
  std::pair<unsigned, int> GlyphAndAdvance(char32_t ch) {
    auto it = cache.find(ch);
    if (it != cache.end()) return it->second;
    unsigned gid = Lookup(ch);
    std::pair<unsigned, int> r{gid, Advance(gid)};
    // Text is mostly a few scripts; the cap only bounds memory for pathological input.
    if (cache.size() < 65536) cache.emplace(ch, r);
    return r;
  }
};

TFontFace::~TFontFace() = default;

unsigned TFontFace::GlyphIndex(char32_t ch) const {
  if (ch < 256) return impl_->latinGlyph[ch];
  std::lock_guard lock(impl_->mu);
  return impl_->GlyphAndAdvance(ch).first;
}

int TFontFace::AdvanceUnits(char32_t ch) const {
  if (ch < 256) return impl_->latinAdvance[ch];
  std::lock_guard lock(impl_->mu);
  return impl_->GlyphAndAdvance(ch).second;
}

const std::string& TFontFace::FileBytes() const {
  std::call_once(impl_->bytesOnce, [this] {
    // Sizes come from the file system, but a font file is still outside input: a collection of
    // CJK faces is tens of megabytes, so a quarter gigabyte is a generous cap.
    constexpr std::uintmax_t kMaxFontFile = 256u << 20;
    std::error_code ec;
    auto size = std::filesystem::file_size(path_, ec);
    if (!ec && size > kMaxFontFile) throw EFontError(path_ + ": font file too large");
    try {
      impl_->bytes = ReadFileBytes(path_);
    } catch (const EFileError& e) {
      throw EFontError(e.what());
    }
  });
  return impl_->bytes;
}

namespace {

std::string Str(const FcChar8* s) { return s ? reinterpret_cast<const char*>(s) : ""; }

int Units(long v) { return static_cast<int>(v); }

// The family class GDI puts in the high nibble of PitchAndFamily, from the PANOSE classification
// and, when that says nothing, the IBM family class.
std::uint8_t FamilyClass(const TT_OS2* os2, bool fixed) {
  if (fixed) return FF_MODERN;
  if (!os2) return FF_DONTCARE;
  const FT_Byte familyType = os2->panose[0];
  const FT_Byte serifStyle = os2->panose[1];
  const FT_Byte proportion = os2->panose[3];
  switch (familyType) {
    case 2:                                                       // Latin text
      if (proportion == 9) return FF_MODERN;                      // monospaced
      if (serifStyle >= 11 && serifStyle <= 13) return FF_SWISS;  // sans serif styles
      if (serifStyle >= 2 && serifStyle <= 10) return FF_ROMAN;
      break;
    case 3: return FF_SCRIPT;
    case 4:
    case 5: return FF_DECORATIVE;
    default: break;
  }
  switch ((os2->sFamilyClass >> 8) & 0xFF) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 7: return FF_ROMAN;
    case 8: return FF_SWISS;
    case 9:
    case 12: return FF_DECORATIVE;
    case 10: return FF_SCRIPT;
    default: return FF_DONTCARE;
  }
}

// Top of a glyph in font units, for faces whose OS/2 table has no cap or x height.
int GlyphTop(FT_Face face, unsigned gid) {
  if (gid == 0 || FT_Load_Glyph(face, gid, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) return 0;
  return static_cast<int>(face->glyph->metrics.horiBearingY);
}

// Reads every table value the metrics need, in font units. Tables a font lacks get the values
// of their nearest stand-ins (hhea for OS/2's vertical metrics, glyph outlines for heights).
void ReadUnits(FT_Face face, TFaceUnits& u, bool fixed, unsigned gidH, unsigned gidX,
               int advanceX) {
  const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
  auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version == 0xFFFF) os2 = nullptr;  // FreeType's mark for a missing table

  TOutlineMetrics& o = u.Outline;
  o.EmSquare = face->units_per_EM ? face->units_per_EM : 1000;
  o.MacAscent = hhea ? hhea->Ascender : Units(face->ascender);
  o.MacDescent = hhea ? hhea->Descender : Units(face->descender);
  o.MacLineGap = hhea ? hhea->Line_Gap : 0;
  u.MaxAdvance = hhea ? hhea->advance_Width_Max : Units(face->max_advance_width);
  if (head) {
    o.FontBox = {head->xMin, head->yMin, head->xMax, head->yMax};
    o.MinimumPPEM = head->Lowest_Rec_PPEM;
  } else {
    o.FontBox = {Units(face->bbox.xMin), Units(face->bbox.yMin), Units(face->bbox.xMax),
                 Units(face->bbox.yMax)};
  }
  if (post) {
    // italicAngle is 16.16 fixed-point degrees; GDI reports tenths of a degree.
    o.ItalicAngle = static_cast<int>(std::lround(static_cast<double>(post->italicAngle) / 6553.6));
    o.UnderscoreSize = post->underlineThickness;
    o.UnderscorePosition = post->underlinePosition;
  } else {
    o.UnderscoreSize = face->underline_thickness;
    o.UnderscorePosition = face->underline_position;
  }
  if (os2) {
    o.Ascent = os2->sTypoAscender;
    o.Descent = os2->sTypoDescender;
    o.LineGap = os2->sTypoLineGap;
    o.StrikeoutSize = os2->yStrikeoutSize;
    o.StrikeoutPosition = os2->yStrikeoutPosition;
    o.SubscriptSizeX = os2->ySubscriptXSize;
    o.SubscriptSizeY = os2->ySubscriptYSize;
    o.SubscriptOffsetX = os2->ySubscriptXOffset;
    o.SubscriptOffsetY = os2->ySubscriptYOffset;
    o.SuperscriptSizeX = os2->ySuperscriptXSize;
    o.SuperscriptSizeY = os2->ySuperscriptYSize;
    o.SuperscriptOffsetX = os2->ySuperscriptXOffset;
    o.SuperscriptOffsetY = os2->ySuperscriptYOffset;
    o.Selection = os2->fsSelection;
    o.EmbeddingType = os2->fsType;
    std::copy(std::begin(os2->panose), std::end(os2->panose), o.Panose.begin());
    if (os2->version >= 2) {
      o.CapHeight = os2->sCapHeight;
      o.XHeight = os2->sxHeight;
    }
    u.WinAscent = os2->usWinAscent;
    u.WinDescent = os2->usWinDescent;
    u.AvgCharWidth = os2->xAvgCharWidth;
    u.WeightClass = os2->usWeightClass;
    if (os2->version >= 1) {
      u.CodePageRange1 = static_cast<std::uint32_t>(os2->ulCodePageRange1);
      u.CodePageRange2 = static_cast<std::uint32_t>(os2->ulCodePageRange2);
    }
    u.FirstChar = os2->usFirstCharIndex;
    u.LastChar = os2->usLastCharIndex;
  } else {
    o.Ascent = o.MacAscent;
    o.Descent = o.MacDescent;
    o.LineGap = o.MacLineGap;
    o.StrikeoutSize = o.UnderscoreSize;
    u.WinAscent = o.MacAscent;
    u.WinDescent = -o.MacDescent;
    u.WeightClass = (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
  }
  if (o.CapHeight == 0) o.CapHeight = GlyphTop(face, gidH);
  if (o.XHeight == 0) o.XHeight = GlyphTop(face, gidX);
  if (!os2) o.StrikeoutPosition = o.XHeight / 2;
  if (u.AvgCharWidth <= 0) u.AvgCharWidth = advanceX;
  if (u.WinAscent + u.WinDescent <= 0) {  // a broken OS/2 table: fall back to the bounding box
    u.WinAscent = o.FontBox.Top;
    u.WinDescent = -o.FontBox.Bottom;
  }
  if (u.FirstChar == 0 && u.LastChar == 0) {
    FT_UInt gid = 0;
    FT_ULong c = FT_Get_First_Char(face, &gid);
    u.FirstChar = static_cast<char16_t>(std::min<FT_ULong>(c, 0xFFFF));
    FT_ULong last = c;
    while (gid != 0 && c <= 0xFFFF) {
      last = c;
      c = FT_Get_Next_Char(face, c, &gid);
    }
    u.LastChar = static_cast<char16_t>(std::min<FT_ULong>(last, 0xFFFF));
  }
  u.Family = FamilyClass(os2, fixed);
}

struct RequestKey {
  std::string name;
  std::uint8_t styleBits;
  TFontPitch pitch;
  bool operator<(const RequestKey& o) const {
    return std::tie(name, styleBits, pitch) < std::tie(o.name, o.styleBits, o.pitch);
  }
};

struct FcPatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, FcPatternDeleter>;
struct FcFontSetDeleter {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

}  // namespace

// Opens faces and keeps them; all of it under one mutex (fontconfig is asked through it too).
class TFontRegistry {
 public:
  static TFontRegistry& Get() {
    // Never destroyed: faces handed out may outlive static destruction in other threads.
    static auto* registry = new TFontRegistry;
    return *registry;
  }

  std::mutex mu;

  std::shared_ptr<const TFontFace> Face(const std::string& path, int index) {
    auto key = std::make_pair(path, index);
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second;
    auto face = Open(path, index);
    faces_.emplace(key, face);
    return face;
  }

  std::map<RequestKey, std::shared_ptr<const TFontFace>> requests;
  std::map<std::tuple<char32_t, std::string, std::uint8_t>, std::string> fallbacks;

 private:
  static std::shared_ptr<const TFontFace> Open(const std::string& path, int index) {
    std::shared_ptr<TFontFace> f(new TFontFace);
    f->impl_ = std::make_unique<TFontFace::Impl>();
    auto& im = *f->impl_;
    if (FT_Init_FreeType(&im.library) != 0)
      throw EFontError(path + ": FreeType could not be initialised");
    if (FT_New_Face(im.library, path.c_str(), index, &im.face) != 0)
      throw EFontError(path + ": cannot open face " + std::to_string(index));
    FT_Face face = im.face;
    if (!FT_IS_SCALABLE(face)) throw EFontError(path + ": not an outline font");
    for (int i = 0; i < face->num_charmaps; ++i) {
      FT_CharMap cm = face->charmaps[i];
      if (cm->encoding == FT_ENCODING_UNICODE && !im.unicodeMap) im.unicodeMap = cm;
      if (cm->platform_id == 3 && cm->encoding_id == 0) im.symbolMap = cm;
    }
    // Prefer the full-repertoire (3,10) subtable when there is one.
    for (int i = 0; i < face->num_charmaps; ++i) {
      FT_CharMap cm = face->charmaps[i];
      if (cm->platform_id == 3 && cm->encoding_id == 10) im.unicodeMap = cm;
    }

    f->path_ = path;
    f->index_ = index;
    f->family_ = face->family_name ? face->family_name : "";
    f->style_ = face->style_name ? face->style_name : "";
    FT_ULong glyfLength = 0;
    f->trueType_ =
        FT_IS_SFNT(face) && FT_Load_Sfnt_Table(face, TTAG_glyf, 0, nullptr, &glyfLength) == 0;
    f->symbolCmap_ = im.symbolMap != nullptr;
    f->fixedPitch_ = FT_IS_FIXED_WIDTH(face);

    for (char32_t c = 0; c < 256; ++c) {
      im.latinGlyph[c] = im.Lookup(c);
      im.latinAdvance[c] = im.Advance(im.latinGlyph[c]);
    }
    ReadUnits(face, f->units_, f->fixedPitch_, im.latinGlyph['H'], im.latinGlyph['x'],
              im.latinAdvance['x']);
    f->bold_ = (face->style_flags & FT_STYLE_FLAG_BOLD) || f->units_.WeightClass >= 600;
    f->italic_ = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    return f;
  }

  std::map<std::pair<std::string, int>, std::shared_ptr<const TFontFace>> faces_;
};

namespace {

PatternPtr RequestPattern(const TFont& font) {
  PatternPtr pat(FcPatternCreate());
  if (!font.Name.empty())
    FcPatternAddString(pat.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(font.Name.c_str()));
  // GDI falls back on the pitch only when the name is unknown; a second family does the same.
  if (font.Pitch == TFontPitch::fpFixed)
    FcPatternAddString(pat.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>("monospace"));
  FcPatternAddInteger(pat.get(), FC_WEIGHT,
                      font.Style.Contains(TFontStyle::fsBold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat.get(), FC_SLANT,
                      font.Style.Contains(TFontStyle::fsItalic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pat.get(), FC_SCALABLE, FcTrue);
  return pat;
}

bool FileAndIndex(FcPattern* p, std::string& path, int& index) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch) return false;
  path = Str(file);
  index = 0;
  FcPatternGetInteger(p, FC_INDEX, 0, &index);
  return true;
}

std::shared_ptr<const TFontFace> ResolveLocked(TFontRegistry& reg, const TFont& font) {
  std::uint8_t styleBits = font.Style.Bits() & 0x3;  // bold and italic choose the face
  RequestKey key{font.Name, styleBits, font.Pitch};
  auto it = reg.requests.find(key);
  if (it != reg.requests.end()) return it->second;

  PatternPtr pat = RequestPattern(font);
  FcConfigSubstitute(nullptr, pat.get(), FcMatchPattern);
  FcDefaultSubstitute(pat.get());
  FcResult result = FcResultNoMatch;
  PatternPtr match(FcFontMatch(nullptr, pat.get(), &result));
  std::string path;
  int index = 0;
  if (!match || !FileAndIndex(match.get(), path, index))
    throw EFontError("no installed font for \"" + font.Name + "\"");
  auto face = reg.Face(path, index);
  reg.requests.emplace(std::move(key), face);
  return face;
}

}  // namespace

std::shared_ptr<const TFontFace> ResolveFont(const TFont& font) {
  auto& reg = TFontRegistry::Get();
  std::lock_guard lock(reg.mu);
  return ResolveLocked(reg, font);
}

std::shared_ptr<const TFontFace> OpenFontFace(const std::string& path, int faceIndex) {
  auto& reg = TFontRegistry::Get();
  std::lock_guard lock(reg.mu);
  return reg.Face(path, faceIndex);
}

std::string FallbackFamilyFor(char32_t ch, const TFont& font) {
  auto& reg = TFontRegistry::Get();
  std::lock_guard lock(reg.mu);
  auto own = ResolveLocked(reg, font);
  if (own->HasGlyph(ch)) return own->FamilyName();

  std::tuple<char32_t, std::string, std::uint8_t> key{ch, font.Name, font.Style.Bits() & 0x3};
  auto it = reg.fallbacks.find(key);
  if (it != reg.fallbacks.end()) return it->second;

  PatternPtr pat = RequestPattern(font);
  FcCharSet* cs = FcCharSetCreate();
  FcCharSetAddChar(cs, ch);
  FcPatternAddCharSet(pat.get(), FC_CHARSET, cs);
  FcCharSetDestroy(cs);
  FcConfigSubstitute(nullptr, pat.get(), FcMatchPattern);
  FcDefaultSubstitute(pat.get());
  FcResult result = FcResultNoMatch;
  std::unique_ptr<FcFontSet, FcFontSetDeleter> set(
      FcFontSort(nullptr, pat.get(), FcTrue, nullptr, &result));

  std::string family;
  for (int i = 0; set && i < set->nfont && family.empty(); ++i) {
    FcCharSet* have = nullptr;
    if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &have) != FcResultMatch ||
        !FcCharSetHasChar(have, ch))
      continue;
    std::string path;
    int index = 0;
    if (!FileAndIndex(set->fonts[i], path, index)) continue;
    try {
      auto face = reg.Face(path, index);
      // fontconfig's coverage and the cmap we look glyphs up in could disagree; trust the cmap.
      if (face->HasGlyph(ch)) family = face->FamilyName();
    } catch (const EFontError&) {
      // An unreadable candidate is passed over; the next one may do.
    }
  }
  reg.fallbacks.emplace(std::move(key), family);
  return family;
}

std::vector<std::string> InstalledFontFamilies() {
  auto& reg = TFontRegistry::Get();
  std::lock_guard lock(reg.mu);
  PatternPtr pat(FcPatternCreate());
  FcPatternAddBool(pat.get(), FC_SCALABLE, FcTrue);
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
  std::unique_ptr<FcFontSet, FcFontSetDeleter> set(FcFontList(nullptr, pat.get(), os));
  FcObjectSetDestroy(os);
  std::vector<std::string> names;
  for (int i = 0; set && i < set->nfont; ++i) {
    // The first family value is the one the face's name table gives in English.
    FcChar8* name = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &name) == FcResultMatch)
      names.push_back(Str(name));
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

bool FamilyHasCharset(const std::string& family, TFontCharset charset) {
  TFont font;
  font.Name = family;
  auto face = ResolveFont(font);
  if (charset == SYMBOL_CHARSET) return face->HasSymbolCmap();
  if (charset == DEFAULT_CHARSET) return true;
  // Code page bits of OS/2 ulCodePageRange1 (0..31) and ulCodePageRange2 (32..63).
  struct Bit {
    TFontCharset charset;
    int bit;
  };
  static constexpr Bit kBits[] = {
      {ANSI_CHARSET, 0},     {EASTEUROPE_CHARSET, 1},   {RUSSIAN_CHARSET, 2},
      {GREEK_CHARSET, 3},    {TURKISH_CHARSET, 4},      {HEBREW_CHARSET, 5},
      {ARABIC_CHARSET, 6},   {BALTIC_CHARSET, 7},       {VIETNAMESE_CHARSET, 8},
      {THAI_CHARSET, 16},    {SHIFTJIS_CHARSET, 17},    {GB2312_CHARSET, 18},
      {HANGEUL_CHARSET, 19}, {CHINESEBIG5_CHARSET, 20}, {JOHAB_CHARSET, 21},
      {MAC_CHARSET, 29},     {OEM_CHARSET, 63},
  };
  const TFaceUnits& u = face->Units();
  if (u.CodePageRange1 == 0 && u.CodePageRange2 == 0)  // no code page list: judge by the cmap
    return charset == ANSI_CHARSET && face->HasGlyph(U'A') && face->HasGlyph(U'\u00E9');
  for (const Bit& b : kBits) {
    if (b.charset != charset) continue;
    std::uint32_t range = b.bit < 32 ? u.CodePageRange1 : u.CodePageRange2;
    return (range >> (b.bit % 32)) & 1u;
  }
  return false;
}
