// PDF encryption with the standard security handler of PDF 1.4 (revision 2 with 40-bit keys,
// revision 3 with 128-bit keys, RC4 under keys derived with MD5), and the MD5 and RC4 primitives
// it is built on, both written here (RFC 1321; RC4 as published).
//
// Byte strings are std::string holding raw bytes. The algorithm numbers in the comments are
// those of the PDF Reference, version 1.4, section 3.5.
//
// Passwords are inputs only: the handler derives O, U and the document key from them in its
// constructor and keeps neither the passwords nor their padded forms.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// ---- MD5 (RFC 1321) -------------------------------------------------------------------------

class TMD5 {
 public:
  TMD5();
  void Update(std::string_view bytes);
  // The 16-byte digest. The object is reset afterwards and can digest a new message.
  std::array<std::uint8_t, 16> Final();

 private:
  void Block(const std::uint8_t* block);
  std::array<std::uint32_t, 4> state_;
  std::uint64_t length_ = 0;  // bytes digested so far
  std::array<std::uint8_t, 64> buffer_{};
};

// The MD5 digest of bytes as a 16-byte string.
std::string MD5Digest(std::string_view bytes);

// ---- RC4 ------------------------------------------------------------------------------------

class ERC4Error : public std::runtime_error {
 public:
  ERC4Error() : std::runtime_error("RC4: Invalid key length") {}
};

class TRC4 {
 public:
  // Key schedule over the key bytes repeated; throws ERC4Error for a key of 0 or more than 256
  // bytes.
  explicit TRC4(std::string_view key);
  // XORs the next bytes of the key stream into data, in place.
  void Crypt(std::string& data);

 private:
  std::array<std::uint8_t, 256> s_{};
  std::uint8_t i_ = 0, j_ = 0;
};

// RC4 of data under key (a fresh key schedule).
std::string RC4Crypt(std::string_view key, std::string_view data);

// ---- settings -------------------------------------------------------------------------------

enum class TgtEncryptionLevel { el40bit, el128bit };

// Members of the permission set; bit i of the set's byte is member i.
enum class TgtUserPermissionsType : std::uint8_t {
  AllowCopy,
  AllowModify,
  AllowPrint,
  AllowAnnotation,
  AllowFormFill,
  AllowAccessibility,
  AllowDocAssembly,
  AllowHighResPrint
};

// A set of TgtUserPermissionsType, stored as a byte.
class TgtUserPermissions {
 public:
  constexpr TgtUserPermissions() = default;
  constexpr explicit TgtUserPermissions(std::uint8_t bits) : bits_(bits) {}
  static constexpr TgtUserPermissions All() { return TgtUserPermissions(0xFF); }
  static constexpr TgtUserPermissions None() { return TgtUserPermissions(0); }

  constexpr bool Contains(TgtUserPermissionsType p) const { return (bits_ & Bit(p)) != 0; }
  constexpr TgtUserPermissions& Include(TgtUserPermissionsType p) {
    bits_ |= Bit(p);
    return *this;
  }
  constexpr TgtUserPermissions& Exclude(TgtUserPermissionsType p) {
    bits_ &= static_cast<std::uint8_t>(~Bit(p));
    return *this;
  }
  constexpr std::uint8_t Bits() const { return bits_; }
  constexpr bool operator==(const TgtUserPermissions&) const = default;

 private:
  static constexpr std::uint8_t Bit(TgtUserPermissionsType p) {
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(p));
  }
  std::uint8_t bits_ = 0;
};

// The PDF engine's Encryption property. Passwords are bytes as the user typed them.
struct TgtPDFEncryptionSettings {
  bool Enabled = false;
  TgtEncryptionLevel Level = TgtEncryptionLevel::el128bit;
  std::string OwnerPassword;
  std::string UserPassword;
  TgtUserPermissions UserPermissions = TgtUserPermissions::All();
};

// ---- the standard security handler, step by step ---------------------------------------------

// The 32-byte padding string of Algorithm 3.2, step 1.
std::string_view PDFPasswordPadding();

// Key length n in bytes: 5 for 40 bits, 16 for 128 bits.
int KeyLengthBytes(TgtEncryptionLevel level);

// The first 32 bytes of the password, filled up from the start of the padding string.
std::string PadPassword(std::string_view password);

// The file identifier: MD5 of the file name (with its extension) followed by the document date.
std::string ComputeFileIdentifier(std::string_view fileNameWithExtension,
                                  std::string_view documentDate);

// The permissions value P (a signed 32-bit number, as written into the file).
std::int32_t ComputePermissions(TgtEncryptionLevel level, TgtUserPermissions permissions);

// O (Algorithm 3.3), 32 bytes. An empty owner password takes the user password's place.
std::string ComputeOwnerEntry(std::string_view ownerPassword, std::string_view userPassword,
                              TgtEncryptionLevel level);

// The document key (Algorithm 3.2), n bytes.
std::string ComputeDocumentKey(std::string_view userPassword, std::string_view ownerEntry,
                               std::int32_t permissions, std::string_view fileIdentifier,
                               TgtEncryptionLevel level);

// U (Algorithm 3.4 for 40 bits, 3.5 for 128 bits), 32 bytes; for 128 bits bytes 16..31 are zero.
std::string ComputeUserEntry(std::string_view documentKey, std::string_view fileIdentifier,
                             TgtEncryptionLevel level);

// The key for one object's strings and streams (Algorithm 3.1): min(n + 5, 16) bytes.
std::string ComputeObjectKey(std::string_view documentKey, int objectNumber, int generation);

// ---- emitters -------------------------------------------------------------------------------

// Two upper-case hexadecimal digits per byte.
std::string HexEncode(std::string_view bytes);
void AppendHex(std::string& out, std::string_view bytes);

// The encryption dictionary's body, without "<<" and ">>": "/V 1/R 2" or "/V 2/R 3", "/P ",
// "/Length 128" (128 bits only), "/Filter/Standard", "/O <..>", "/U <..>" and CR LF.
void WriteEncryptDictionaryBody(std::string& out, TgtEncryptionLevel level,
                                std::int32_t permissions, std::string_view ownerEntry,
                                std::string_view userEntry);

// The trailer's encryption entries: "/ID [<h><h>]/Encrypt n 0 R", h the identifier in hex.
void WriteTrailerEncryptEntries(std::string& out, std::string_view fileIdentifier,
                                int encryptObject);

// ---- the handler ----------------------------------------------------------------------------

// What the handler computed for one document.
class TgtBasePDFCrypt {
 public:
  virtual ~TgtBasePDFCrypt() = default;

  TgtEncryptionLevel Level() const { return level_; }
  int KeyLength() const { return keyLength_; }  // n, in bytes
  std::uint8_t PermissionBits() const { return permissionBits_; }
  std::int32_t Permissions() const { return permissions_; }              // P
  const std::string& FileIdentifier() const { return fileIdentifier_; }  // 16 bytes
  const std::string& OwnerEntry() const { return ownerEntry_; }          // O, 32 bytes
  const std::string& UserEntry() const { return userEntry_; }            // U, 32 bytes

 protected:
  TgtEncryptionLevel level_ = TgtEncryptionLevel::el128bit;
  int keyLength_ = 16;
  std::uint8_t permissionBits_ = 0;
  std::int32_t permissions_ = 0;
  std::string documentKey_;
  std::string fileIdentifier_;
  std::string ownerEntry_;
  std::string userEntry_;
};

// One per document. When the settings have encryption disabled, the identifier, O and U are
// still computed, but strings and streams pass through unchanged.
class TgtPDFEncryption : public TgtBasePDFCrypt {
 public:
  // fileNameWithExtension: FileName + FileExtension, no dot added; documentDate: the document's
  // "D:..." date string.
  TgtPDFEncryption(std::string_view fileNameWithExtension, const TgtPDFEncryptionSettings& settings,
                   std::string_view documentDate);

  bool Enabled() const { return enabled_; }

  // The document key (n bytes); exposed for tests and readers' cross-checks.
  const std::string& DocumentKey() const { return documentKey_; }

  // Encrypts a stream's bytes in place under the key of the object holding it.
  void EncryptStream(std::string& stream, int generation, int objectNumber) const;
  // The text's bytes encrypted under the object's key, as many bytes as the text has.
  std::string EncryptString(std::string_view text, int objectNumber, int generation = 0) const;

  // The encryption dictionary body and the trailer entries for this document.
  void WriteEncryptDictionary(std::string& out) const;
  void WriteTrailerEntries(std::string& out, int encryptObject) const;

 private:
  bool enabled_ = false;
};
