/*
 * Reads the PDF options of convert and brings them to an engine in three steps. TakePdfOption is
 * called for each argument during the command-line scan; it stores each choice and, for passwords,
 * only where to find them. PreparePdfOptions runs once after the scan: it checks that the options
 * go together and reads the passwords. ApplyPdfOptions then copies the prepared values onto a
 * TgtPDFEngine. Settings that are not given leave the engine's own defaults, except font
 * embedding, which is always written.
 */
#include "PdfOptions.h"

#include <cstdlib>
#include <stdexcept>

#include "FileUtils.h"
#include "TextUtils.h"

const char kPdfOptionsHelp[] =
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
    "                        command line itself)\n";

namespace {

// Moves i onto the value, so the caller's loop goes on after it. Throws when the option is the
// last argument.
const std::string& Value(const std::vector<std::string>& args, std::size_t& i) {
  if (i + 1 >= args.size()) throw std::invalid_argument(args[i] + " needs a value");
  return args[++i];
}

// "all", "none" and an empty list are whole values. Anything else is a comma list, and each word
// is trimmed and matched: "Print, copy" becomes "print" and "copy" and allows those two. A word
// that matches no name, including the empty word after a trailing comma, throws.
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

// A source is "env:NAME", or is taken as "file:PATH" with its first five characters dropped:
// "file:/run/pw" reads /run/pw. Only the text up to the first CR or LF is kept, so an empty file
// gives an empty password.
std::string ReadPassword(const std::string& source, const char* which) {
  if (source.rfind("env:", 0) == 0) {
    const char* v = std::getenv(source.c_str() + 4);
    if (v == nullptr)
      throw std::runtime_error(std::string("the ") + which + " password variable " +
                               source.substr(4) + " is not set");
    return v;
  }
  // file:PATH: its first line, without the line end.
  std::string bytes = ReadFileBytes(source.substr(5));
  const auto end = bytes.find_first_of("\r\n");
  if (end != std::string::npos) bytes.resize(end);
  return bytes;
}

}  // namespace

bool TakePdfOption(const std::vector<std::string>& args, std::size_t& i, TPdfCliOptions& o) {
  const std::string& a = args[i];
  if (a == "--compression") {
    const std::string v = LowerCase(Value(args, i));
    // "none" sets NoCompression and leaves any earlier level stored. Any other value clears
    // NoCompression.
    o.NoCompression = v == "none";
    if (v == "fastest")
      o.Compression = TgtCompressionLevel::clFastest;
    else if (v == "normal")
      o.Compression = TgtCompressionLevel::clNormal;
    else if (v == "maximum")
      o.Compression = TgtCompressionLevel::clMaxCompress;
    else if (v != "none")
      throw std::invalid_argument("--compression takes none, fastest, normal or maximum");
  } else if (a == "--embed-fonts") {
    const std::string v = LowerCase(Value(args, i));
    if (v == "none")
      o.Embedding = TgtTTFontEmbedding::etfNone;
    else if (v == "full")
      o.Embedding = TgtTTFontEmbedding::etfFull;
    else if (v == "subset")
      o.Embedding = TgtTTFontEmbedding::etfSubset;
    else
      throw std::invalid_argument("--embed-fonts takes none, full or subset");
  } else if (a == "--encrypt") {
    const std::string& v = Value(args, i);
    if (v == "40")
      o.Encryption = TgtEncryptionLevel::el40bit;
    else if (v == "128")
      o.Encryption = TgtEncryptionLevel::el128bit;
    else
      throw std::invalid_argument("--encrypt takes 40 or 128");
  } else if (a == "--permissions") {
    o.Permissions = ParsePermissions(Value(args, i));
  } else if (a == "--owner-password-env" || a == "--user-password-env") {
    (a[2] == 'o' ? o.OwnerPasswordSource : o.UserPasswordSource) = "env:" + Value(args, i);
  } else if (a == "--owner-password-file" || a == "--user-password-file") {
    (a[2] == 'o' ? o.OwnerPasswordSource : o.UserPasswordSource) = "file:" + Value(args, i);
  } else {
    return false;
  }
  return true;
}

void PreparePdfOptions(TPdfCliOptions& o) {
  const bool passwords = !o.OwnerPasswordSource.empty() || !o.UserPasswordSource.empty();
  // Permissions counts as given even for "--permissions none", so that value also needs --encrypt.
  if (!o.Encryption && (passwords || o.Permissions))
    throw std::invalid_argument("passwords and permissions need --encrypt 40 or --encrypt 128");
  if (!o.OwnerPasswordSource.empty())
    o.OwnerPassword = ReadPassword(o.OwnerPasswordSource, "owner");
  if (!o.UserPasswordSource.empty()) o.UserPassword = ReadPassword(o.UserPasswordSource, "user");
}

void ApplyPdfOptions(const TPdfCliOptions& o, TgtPDFEngine& engine) {
  // When neither NoCompression nor a level was given, the engine's compression settings are left
  // as they are.
  if (o.NoCompression) engine.Compression.Enabled = false;
  if (o.Compression) {
    engine.Compression.Enabled = true;
    engine.Compression.Level = *o.Compression;
  }
  engine.PDFPreferences.EmbedTrueTypeFonts = o.Embedding;
  // Without --encrypt, every encryption setting of the engine stays unchanged.
  if (!o.Encryption) return;
  engine.Encryption.Enabled = true;
  engine.Encryption.Level = *o.Encryption;
  if (o.Permissions) engine.Encryption.UserPermissions = *o.Permissions;
  // A password with no source is still assigned, as an empty string.
  engine.Encryption.OwnerPassword = o.OwnerPassword;
  engine.Encryption.UserPassword = o.UserPassword;
}
