/*
 * Turns the PDF format's command-line options into settings for a PDF engine; kPdfCliHook
 * publishes the option list, the help text and the factory. The calls go in order: Set once per
 * option, then Prepare once, then Apply for each new engine. Set only records values. Prepare
 * checks how the options combine, reads the passwords and loads the background picture. Apply
 * casts the engine to the PDF engine and copies in what was given.
 */
#include "PdfCliOptions.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>

#include "Bitmap.h"
#include "CliValues.h"
#include "FileUtils.h"
#include "TextUtils.h"
#include "gtCstPDFEng.h"

namespace {

// The span borrows the storage of s, so it is valid only while s lives. At its use below, s is a
// temporary that lasts to the end of the full expression.
std::span<const std::uint8_t> AsBytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Set's last branch treats any name it does not test for as a password option, so every other name
// here needs its own branch in Set.
constexpr TCliOption kOptions[] = {
    {"--compression", true},         {"--embed-fonts", true},        {"--encrypt", true},
    {"--permissions", true},         {"--owner-password-env", true}, {"--user-password-env", true},
    {"--owner-password-file", true}, {"--user-password-file", true}, {"--background-color", true},
    {"--background-image", true},    {"--background-display", true},
};

const char kHelp[] =
    "PDF options (with --to pdf):\n"
    "  --compression LEVEL   none, fastest, normal or maximum (default maximum)\n"
    "  --embed-fonts MODE    none, full or subset (default none)\n"
    "  --encrypt BITS        40 or 128: encrypt with the standard security handler\n"
    "  --permissions LIST    what readers may do without the owner password: a comma list\n"
    "                        of print, modify, copy, annotate, fill-forms, accessibility,\n"
    "                        assemble, print-high, or all or none (default all)\n"
    "  --owner-password-env NAME, --owner-password-file FILE\n"
    "  --user-password-env NAME,  --user-password-file FILE\n"
    "                        read a password from an environment variable or from the\n"
    "                        first line of a file (passwords are never taken from the\n"
    "                        command line itself)\n"
    "  --background-color #RRGGBB\n"
    "                        the pages' background colour (default white)\n"
    "  --background-image FILE\n"
    "                        a BMP picture on every page\n"
    "  --background-display WHERE\n"
    "                        tile, center (default), top-left, top-center, top-right,\n"
    "                        center-left, center-right, bottom-left, bottom-center or\n"
    "                        bottom-right\n";

// A word of the command line and the value it stands for.
template <class T>
struct TChoice {
  const char* Word;
  T Value;
};

// Lowercases the word and returns the first choice whose Word equals it, so "Subset" picks
// etfSubset; words in the tables must be lower case to be reachable. No match throws
// std::invalid_argument with the given message.
template <class T, std::size_t N>
T Choose(const std::string& word, const TChoice<T> (&choices)[N], const char* message) {
  const std::string w = LowerCase(word);
  for (const auto& c : choices)
    if (w == c.Word) return c.Value;
  throw std::invalid_argument(message);
}

// "all" gives every right, and "none" or a blank value gives none. Otherwise each comma-separated
// word is trimmed and added: "Print, copy" gives AllowPrint and AllowCopy. An empty item, as in
// "print,", and "all" inside a list both throw as unknown permissions.
TgtUserPermissions ParsePermissions(const std::string& list) {
  using enum TgtUserPermissionsType;
  struct Name {
    const char* text;
    TgtUserPermissionsType permission;
  };
  static constexpr Name kNames[] = {{"print", AllowPrint},
                                    {"modify", AllowModify},
                                    {"copy", AllowCopy},
                                    {"annotate", AllowAnnotation},
                                    {"fill-forms", AllowFormFill},
                                    {"accessibility", AllowAccessibility},
                                    {"assemble", AllowDocAssembly},
                                    {"print-high", AllowHighResPrint}};
  const std::string l = LowerCase(Trim(list));
  if (l == "all") return TgtUserPermissions::All();
  TgtUserPermissions p = TgtUserPermissions::None();
  if (l == "none" || l.empty()) return p;
  std::size_t start = 0;
  // The loop ends through the break after the item that has no comma after it.
  while (start <= l.size()) {
    const auto comma = l.find(',', start);
    const std::string word =
        Trim(l.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    bool known = false;
    for (const auto& n : kNames)
      if (word == n.text) {
        p.Include(n.permission);
        known = true;
      }
    if (!known) throw std::invalid_argument("unknown permission '" + word + "' for --permissions");
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return p;
}

// The source carries the prefix that Set gave it; anything not starting with "env:" is taken as
// "file:" and those five characters are dropped. A variable that is set but empty gives an empty
// password.
std::string ReadPassword(const std::string& source, const char* which) {
  if (source.rfind("env:", 0) == 0) {
    const char* v = std::getenv(source.c_str() + 4);
    if (v == nullptr)
      throw std::runtime_error(std::string("the ") + which + " password variable " +
                               source.substr(4) + " is not set");
    return v;
  }
  // file:PATH: its first line, without the line end.
  std::string bytes = ReadFileBytes(source.substr(5), kMaxSettingsBytes);
  // Only the first line counts: "secret\r\nmore" gives "secret", and an empty file gives "".
  const auto end = bytes.find_first_of("\r\n");
  if (end != std::string::npos) bytes.resize(end);
  return bytes;
}

class TPdfCliOptions : public TFormatCliOptions {
 public:
  void Set(const std::string& name, const std::string& value) override {
    static constexpr TChoice<std::optional<TgtCompressionLevel>> kCompression[] = {
        {"none", std::nullopt},
        {"fastest", TgtCompressionLevel::clFastest},
        {"normal", TgtCompressionLevel::clNormal},
        {"maximum", TgtCompressionLevel::clMaxCompress}};
    static constexpr TChoice<TgtTTFontEmbedding> kEmbedding[] = {
        {"none", TgtTTFontEmbedding::etfNone},
        {"full", TgtTTFontEmbedding::etfFull},
        {"subset", TgtTTFontEmbedding::etfSubset}};
    static constexpr TChoice<TgtEncryptionLevel> kEncryption[] = {
        {"40", TgtEncryptionLevel::el40bit}, {"128", TgtEncryptionLevel::el128bit}};
    if (name == "--compression") {
      compression_ =
          Choose(value, kCompression, "--compression takes none, fastest, normal or maximum");
      // Each --compression sets both fields, so "none" followed by "normal" ends with compression
      // on at the normal level.
      noCompression_ = !compression_;
    } else if (name == "--embed-fonts") {
      embedding_ = Choose(value, kEmbedding, "--embed-fonts takes none, full or subset");
    } else if (name == "--encrypt") {
      encryption_ = Choose(value, kEncryption, "--encrypt takes 40 or 128");
    } else if (name == "--permissions") {
      permissions_ = ParsePermissions(value);
    } else if (name == "--background-color") {
      backgroundColor_ = ParseCliColor(value, name);
    } else if (name == "--background-image") {
      // Only the path is kept here; Prepare reads the file.
      backgroundImageFile_ = value;
    } else if (name == "--background-display") {
      using enum TgtBackgroundDisplayType;
      static constexpr TChoice<TgtBackgroundDisplayType> kDisplay[] = {
          {"tile", dtTile},
          {"top-left", dtTopLeft},
          {"top-center", dtTopCenter},
          {"top-right", dtTopRight},
          {"center-left", dtCenterLeft},
          {"center", dtCenter},
          {"center-right", dtCenterRight},
          {"bottom-left", dtBottomLeft},
          {"bottom-center", dtBottomCenter},
          {"bottom-right", dtBottomRight}};
      backgroundDisplay_ = Choose(value, kDisplay,
                                  "--background-display takes tile, center, top-left, top-center, "
                                  "top-right, center-left, center-right, bottom-left, "
                                  "bottom-center or bottom-right");
    } else {
      // --{owner,user}-password-{env,file}
      const bool owner = name.starts_with("--owner");
      // "--user-password-file pw.txt" stores "file:pw.txt" as the user source. A later option for
      // the same password replaces the earlier one, whether env or file.
      const bool env = name.ends_with("-env");
      (owner ? ownerPasswordSource_ : userPasswordSource_) = (env ? "env:" : "file:") + value;
    }
  }

  void Prepare() override {
    const bool passwords = !ownerPasswordSource_.empty() || !userPasswordSource_.empty();
    // Any --permissions counts, even "all". This check runs before any password is read, so an
    // invalid combination fails without touching files or variables.
    if (!encryption_ && (passwords || permissions_))
      throw std::invalid_argument("passwords and permissions need --encrypt 40 or --encrypt 128");
    if (!ownerPasswordSource_.empty()) ownerPassword_ = ReadPassword(ownerPasswordSource_, "owner");
    if (!userPasswordSource_.empty()) userPassword_ = ReadPassword(userPasswordSource_, "user");
    if (backgroundDisplay_ && backgroundImageFile_.empty())
      throw std::invalid_argument("--background-display needs --background-image");
    if (!backgroundImageFile_.empty()) {
      auto picture = std::make_shared<TBitmap>();
      // Read errors (EFileError) pass through unchanged; any other failure while decoding is
      // rethrown with the file name.
      try {
        picture->LoadFromBytes(AsBytes(ReadFileBytes(backgroundImageFile_)));
      } catch (const EFileError&) {
        throw;
      } catch (const std::exception& e) {
        throw std::runtime_error(backgroundImageFile_ + ": not a BMP picture this program reads (" +
                                 e.what() + ")");
      }
      if (picture->Empty())
        throw std::runtime_error(backgroundImageFile_ + ": the picture is empty");
      backgroundImage_ = std::move(picture);
    }
    // Restrictions without an owner password are void: any reader opens the file with every
    // right.
    if (permissions_ && *permissions_ != TgtUserPermissions::All() && ownerPassword_.empty())
      throw std::invalid_argument(
          "--permissions needs a non-empty owner password (--owner-password-env or "
          "--owner-password-file); without one every reader gets all rights");
  }

  void Apply(TgtCustomDocumentEngine& target) const override {
    // A reference dynamic_cast throws std::bad_cast when the engine is not a PDF engine.
    auto& engine = dynamic_cast<TgtCustomPDFEngine&>(target);
    // With neither field set, the engine's compression settings are left as they are.
    if (noCompression_) engine.Compression.Enabled = false;
    if (compression_) {
      engine.Compression.Enabled = true;
      engine.Compression.Level = *compression_;
    }
    // Always assigned, so without --embed-fonts the engine gets etfNone in place of its own
    // default.
    engine.PDFPreferences.EmbedTrueTypeFonts = embedding_;
    if (backgroundColor_) engine.BackgroundColor = *backgroundColor_;
    if (backgroundImage_) engine.BackgroundImage = backgroundImage_;
    if (backgroundDisplay_) engine.BackgroundImageDisplayType = *backgroundDisplay_;
    // Without --encrypt the encryption settings are left untouched; Prepare has already rejected
    // passwords or permissions given without it.
    if (!encryption_) return;
    engine.Encryption.Enabled = true;
    engine.Encryption.Level = *encryption_;
    if (permissions_) engine.Encryption.UserPermissions = *permissions_;
    // Both passwords are assigned even when empty.
    engine.Encryption.OwnerPassword = ownerPassword_;
    engine.Encryption.UserPassword = userPassword_;
  }

 private:
  // Unset with noCompression_ false: the engine's default.
  std::optional<TgtCompressionLevel> compression_;
  bool noCompression_ = false;
  TgtTTFontEmbedding embedding_ = TgtTTFontEmbedding::etfNone;
  std::optional<TgtEncryptionLevel> encryption_;
  std::optional<TgtUserPermissions> permissions_;
  // Where the passwords come from: "env:NAME" or "file:PATH"; the passwords once read.
  std::string ownerPasswordSource_, userPasswordSource_;
  std::string ownerPassword_, userPassword_;
  std::optional<TColor> backgroundColor_;
  std::string backgroundImageFile_;
  // Prepare loads the picture once, and Apply assigns this pointer to every engine it is given.
  std::shared_ptr<const TBitmap> backgroundImage_;  // loaded by Prepare
  std::optional<TgtBackgroundDisplayType> backgroundDisplay_;
};

// Each call gives a fresh set of options with nothing set, for one run.
std::unique_ptr<TFormatCliOptions> CreatePdfCliOptions() {
  return std::make_unique<TPdfCliOptions>();
}

}  // namespace

// The span over kOptions takes its length from the array, so adding an entry there needs no change
// here.
const TFormatCliHook kPdfCliHook = {kOptions, kHelp, &CreatePdfCliOptions};
