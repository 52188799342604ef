// The document's fonts: found or created for text items while pages are rendered, written with
// their descriptors, character maps and font programs at the end of the document.
#include <algorithm>
#include <future>

#include "Fonts.h"
#include "TextUtils.h"
#include "gtCstPDFEng.h"
#include "gtPDFFont.h"

const std::string& TgtCustomPDFEngine::CorrectFamilyCase(const std::string& name) {
  // Consecutive items nearly always share their font.
  if (familiesRead_ && name == lastFamilyAsked_) return *lastFamilyFound_;
  if (!familiesRead_) {
    installedFamilies_ = InstalledFontFamilies();
    familiesRead_ = true;
  }
  lastFamilyAsked_ = name;
  lastFamilyFound_ = &lastFamilyAsked_;
  for (const auto& family : installedFamilies_)
    if (SameText(family, name)) lastFamilyFound_ = &family;
  return *lastFamilyFound_;
}

const TgtCustomPDFEngine::TMeasuringFace& TgtCustomPDFEngine::MeasuringFace(const TFont& font) {
  TFont key = font;
  key.Color = clBlack;
  if (lastMeasuringFace_ < measuringFaces_.size() &&
      measuringFaces_[lastMeasuringFace_].Font == key)
    return measuringFaces_[lastMeasuringFace_];
  for (std::size_t i = 0; i < measuringFaces_.size(); ++i)
    if (measuringFaces_[i].Font == key) return measuringFaces_[lastMeasuringFace_ = i];
  lastMeasuringFace_ = measuringFaces_.size();
  auto face = ResolveFont(key);
  const int height = TextMetrics(*face, key).Height;
  measuringFaces_.push_back({key, std::move(face), height});
  return measuringFaces_.back();
}

int TgtCustomPDFEngine::MeasureWidth(const TMeasuringFace& face, std::u16string_view text) const {
  // An empty text counts one pixel wide, as the engines' text measurement has it.
  return text.empty() ? 1 : TextWidth(*face.Face, face.Font, text);
}

std::size_t TgtCustomPDFEngine::FontIndexFor(const TFont& font, bool composite) {
  if (lastFontIndex_ < fonts_.size() && fonts_[lastFontIndex_]->Matches(font, composite))
    return lastFontIndex_;
  for (std::size_t i = 0; i < fonts_.size(); ++i)
    if (fonts_[i]->Matches(font, composite)) return lastFontIndex_ = i;
  const auto mode = PDFPreferences.EmbedTrueTypeFonts;
  // Composite text names glyphs by their number in the font's own file, which only that file
  // can draw: composite fonts are always embedded, as a subset unless the whole font is asked for.
  const bool subset =
      mode == TgtTTFontEmbedding::etfSubset ||
      (composite && mode == TgtTTFontEmbedding::etfNone && !ExcludedFromEmbedding(font.Name));
  fonts_.push_back(std::make_unique<TgtPDFFont>(font, true, subset, NewObjectNumber(), composite));
  const TgtPDFFont& made = *fonts_.back();
  compressedCMaps_.resize(fonts_.size());
  // A renumbered subset's map covers only the glyphs used, known when the document ends.
  if (!made.IsSimple() && made.Info.Kind == TgtPDFFontKind::fkTrueType && Compression.Enabled &&
      !Renumbers(made)) {
    compressedCMaps_.back() = std::async(
        std::launch::async,
        [glyphIds = made.GlyphIds(), codePoints = made.CodePoints(), compression = Compression] {
          std::string data;
          CompressStream(PDFToUnicodeCMap(glyphIds, codePoints), data, compression.Level,
                         compression.Enabled);
          return data;
        });
  }
  return lastFontIndex_ = fonts_.size() - 1;
}

bool TgtCustomPDFEngine::ExcludedFromEmbedding(const std::string& name) const {
  return std::any_of(fontEmbedExcludeList_.begin(), fontEmbedExcludeList_.end(),
                     [&](const std::string& excluded) { return SameText(excluded, name); });
}

bool TgtCustomPDFEngine::Renumbers(const TgtPDFFont& font) const {
  return !font.IsSimple() && font.Subset && EmbedsFontProgram(font);
}

bool TgtCustomPDFEngine::EmbedsFontProgram(const TgtPDFFont& font) const {
  if (font.Info.Kind != TgtPDFFontKind::fkTrueType || ExcludedFromEmbedding(font.Font().Name))
    return false;
  return !font.IsSimple() || PDFPreferences.EmbedTrueTypeFonts != TgtTTFontEmbedding::etfNone;
}

void TgtCustomPDFEngine::WriteFonts() {
  const std::string encoding = PDFFontEncodingName(FontEncoding);
  const bool subsetting = PDFPreferences.EmbedTrueTypeFonts == TgtTTFontEmbedding::etfSubset;
  // Font programs (subset, then compressed) are made side by side while the dictionaries are
  // written; each font's task touches only that font.
  struct TProgram {
    std::size_t Size = 0;
    std::string Data;         // compressed as the document's streams are
    std::string CIDToGIDMap;  // a renumbered subset's map, compressed likewise; else empty
  };
  std::vector<std::future<TProgram>> programs(fonts_.size());
  for (std::size_t i = 0; i < fonts_.size(); ++i) {
    if (!EmbedsFontProgram(*fonts_[i])) continue;
    programs[i] = std::async(std::launch::async, [font = fonts_[i].get(), compression = Compression,
                                                  renumber = Renumbers(*fonts_[i])] {
      TgtPDFFont::TRenumberedSubset renumbered;
      if (renumber) renumbered = font->RenumberedSubsetData();
      const std::string program = !renumbered.Program.empty() ? std::move(renumbered.Program)
                                  : font->Subset              ? font->SubsetFontData()
                                                              : font->FullFontData();
      TProgram p{program.size(), {}, {}};
      CompressStream(program, p.Data, compression.Level, compression.Enabled);
      if (!renumbered.CIDToGIDMap.empty())
        CompressStream(renumbered.CIDToGIDMap, p.CIDToGIDMap, compression.Level,
                       compression.Enabled);
      return p;
    });
  }
  for (std::size_t i = 0; i < fonts_.size(); ++i) {
    TgtPDFFont& font = *fonts_[i];
    const int index = static_cast<int>(i);
    const int number = font.Info.ObjectNumber;
    const bool embeds = EmbedsFontProgram(font);
    int fontFile = 0;
    if (font.IsSimple()) {
      const int descriptor = NewObjectNumber();
      if (font.Info.Kind != TgtPDFFontKind::fkTrueType) {
        WriteObject(font.Type1FontBody(index, descriptor, encoding), number, true);
        WriteObject(font.Type1DescriptorBody(), descriptor, true);
      } else {
        const bool prefixed = subsetting && embeds;
        WriteObject(font.TrueTypeFontBody(index, descriptor, encoding, prefixed), number, true);
        if (embeds) fontFile = NewObjectNumber();
        WriteObject(font.TrueTypeDescriptorBody(prefixed, fontFile), descriptor, true);
      }
    } else if (font.Info.Kind != TgtPDFFontKind::fkTrueType) {
      WriteObject(font.NonSingleByteType1Body(index, encoding), number, true);
    } else {
      // Each composite font gets a CMap of its own: glyph numbers differ from face to face.
      const int toUnicode = NewObjectNumber();
      const int descendant = NewObjectNumber();
      const int descriptor = NewObjectNumber();
      // A renumbered subset needs its program made before its CIDFont names the map: a font
      // that cannot be subset that way keeps the identity mapping and the whole width list.
      TProgram program;
      if (Renumbers(font)) program = programs[i].get();
      if (embeds) fontFile = NewObjectNumber();
      const int cidToGidMap = program.CIDToGIDMap.empty() ? 0 : NewObjectNumber();
      WriteObject(font.Type0FontBody(index, toUnicode, descendant), number, true);
      WriteObject(font.CIDFontBody(descriptor, HexEncode(EncryptString("Adobe", descendant)),
                                   HexEncode(EncryptString("Identity", descendant)), cidToGidMap),
                  descendant, true);
      WriteObject(font.CIDDescriptorBody(fontFile), descriptor, true);
      if (compressedCMaps_[i].valid()) {
        std::string cmap = compressedCMaps_[i].get();
        WriteStreamObject(toUnicode, {}, "", true, &cmap);
      } else {
        WriteStreamObject(toUnicode, Renumbers(font) ? font.UsedCMapText() : font.CMapText(), "",
                          true);
      }
      if (Renumbers(font)) {
        WriteStreamObject(fontFile, {}, "/Length1 " + std::to_string(program.Size), false,
                          &program.Data);
        if (cidToGidMap != 0) WriteStreamObject(cidToGidMap, {}, "", false, &program.CIDToGIDMap);
        continue;
      }
    }
    if (fontFile == 0) continue;
    TProgram program = programs[i].get();
    // /Length1 (the program's own size) is required for an embedded TrueType program, compressed
    // or not.
    WriteStreamObject(fontFile, {}, "/Length1 " + std::to_string(program.Size), false,
                      &program.Data);
  }
}
