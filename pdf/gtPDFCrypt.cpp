// MD5, RC4 and the PDF standard security handler (PDF Reference 1.4, section 3.5).
#include "gtPDFCrypt.h"

#include <algorithm>

#include "InternalError.h"
#include "NumberFormat.h"

namespace {

// Overwrites a buffer that held password-derived bytes before it is released. The volatile
// access keeps the compiler from dropping the stores as dead.
void Wipe(std::string& s) {
  volatile char* p = s.data();
  for (std::size_t i = 0; i < s.size(); ++i) p[i] = 0;
  s.clear();
}

// Callers pass c from kMD5Shift, 4 to 23, so neither shift reaches 32.
std::uint32_t Rotl(std::uint32_t x, int c) { return (x << c) | (x >> (32 - c)); }

// Little-endian: the bytes 01 02 03 04 give 0x04030201.
std::uint32_t LoadLE32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

// RFC 1321, section 3.4: T[i] is the integer part of 2^32 * |sin(i + 1)|.
constexpr std::uint32_t kMD5T[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};
// Per-round rotation amounts, four per round.
constexpr int kMD5Shift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// The 32 bytes that PadPassword appends after a password shorter than 32, and from which the user
// entry is built.
constexpr unsigned char kPadding[32] = {
    0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E, 0x56, 0xFF, 0xFA, 0x01, 0x08,
    0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68, 0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A,
};

// Any level other than el128bit takes the 40-bit path: revision 2 and 5-byte keys.
bool Is128(TgtEncryptionLevel level) { return level == TgtEncryptionLevel::el128bit; }

// For 128 bits, a digest is hashed 50 more times, each time over the previous digest.
void Rehash50(std::string& digest) {
  for (int i = 0; i < 50; ++i) digest = MD5Digest(digest);
}

// Revision 3's nineteen further RC4 passes, pass i under the key with every byte XOR i.
void NineteenPasses(std::string_view key, std::string& data) {
  // roundKey starts as a copy so it has the key's length; each pass rewrites only its bytes, e.g.
  // a key byte 0x10 becomes 0x13 at pass 3.
  std::string roundKey(key);
  for (int i = 1; i <= 19; ++i) {
    for (std::size_t k = 0; k < key.size(); ++k)
      roundKey[k] = static_cast<char>(static_cast<unsigned char>(key[k]) ^ i);
    // A fresh TRC4 for each pass: one object's keystream continues across Crypt calls, so reusing
    // it would not restart under the new key.
    TRC4(roundKey).Crypt(data);
  }
  Wipe(roundKey);
}

}  // namespace

// ---- MD5 -------------------------------------------------------------------------------------

TMD5::TMD5() : state_{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476} {}

// Compresses one 64-byte block into state_: sixteen little-endian words, 64 steps in four rounds
// of sixteen, then the result added to the previous state.
void TMD5::Block(const std::uint8_t* block) {
  std::uint32_t x[16];
  for (int i = 0; i < 16; ++i) x[i] = LoadLE32(block + 4 * i);
  std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  for (int i = 0; i < 64; ++i) {
    std::uint32_t f;
    int g;
    // Each round has its own mixing function and its own order of picking message words through g,
    // e.g. step 17, in round two, reads word (5*17+1)%16 = 6.
    switch (i / 16) {
      case 0:
        f = (b & c) | (~b & d);
        g = i;
        break;
      case 1:
        f = (b & d) | (c & ~d);
        g = (5 * i + 1) % 16;
        break;
      case 2:
        f = b ^ c ^ d;
        g = (3 * i + 5) % 16;
        break;
      default:
        f = c ^ (b | ~d);
        g = (7 * i) % 16;
        break;
    }
    std::uint32_t next = b + Rotl(a + f + kMD5T[i] + x[g], kMD5Shift[i / 16][i % 4]);
    // The four registers rotate one place per step, with the new value going into b.
    a = d;
    d = c;
    c = b;
    b = next;
  }
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
}

// Bytes are buffered until 64 are held; length_ counts every byte ever given, and its value before
// this call tells how many sit in the buffer.
void TMD5::Update(std::string_view bytes) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  std::size_t n = bytes.size();
  std::size_t used = static_cast<std::size_t>(length_ % 64);
  length_ += n;
  if (used != 0) {
    std::size_t take = std::min(n, 64 - used);
    std::copy_n(p, take, buffer_.begin() + static_cast<std::ptrdiff_t>(used));
    p += take;
    n -= take;
    // Still under 64 buffered bytes means nothing to compress yet. E.g. 60 held plus 10 given
    // takes 4, compresses that block, then buffers the other 6.
    if (used + take < 64) return;
    Block(buffer_.data());
  }
  for (; n >= 64; p += 64, n -= 64) Block(p);
  std::copy_n(p, n, buffer_.begin());
}

// Returns the digest and resets the object, so one TMD5 can hash again after Final.
std::array<std::uint8_t, 16> TMD5::Final() {
  // Padding of RFC 1321, section 3.1-3.2: 0x80, zeros up to 56 mod 64, the bit length LE.
  std::uint64_t bits = length_ * 8;
  std::size_t used = static_cast<std::size_t>(length_ % 64);
  // The pad brings the total to 56 mod 64, leaving room for the 8-byte length: 0 held gives 56 + 8
  // bytes, 55 held gives 1 + 8, and 60 held gives 60 + 8, so the data ends at 128.
  std::string pad(used < 56 ? 56 - used : 120 - used, '\0');
  pad[0] = static_cast<char>(0x80);
  for (int i = 0; i < 8; ++i) pad.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
  Update(pad);
  std::array<std::uint8_t, 16> digest{};
  // Each state word is written low byte first.
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k)
      digest[static_cast<std::size_t>(4 * i + k)] =
          static_cast<std::uint8_t>(state_[static_cast<std::size_t>(i)] >> (8 * k));
  *this = TMD5();
  return digest;
}

std::string MD5Digest(std::string_view bytes) {
  TMD5 md5;
  md5.Update(bytes);
  auto d = md5.Final();
  return std::string(reinterpret_cast<const char*>(d.data()), d.size());
}

// ---- RC4 -------------------------------------------------------------------------------------

TRC4::TRC4(std::string_view key) {
  // Only keys of 1 to 256 bytes are accepted; any other length throws ERC4Error before the table
  // is built.
  if (key.empty() || key.size() > 256) throw ERC4Error();
  for (int i = 0; i < 256; ++i) s_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  std::uint8_t j = 0;
  for (std::size_t i = 0; i < 256; ++i) {
    // The key repeats cyclically over the 256 steps, and the uint8 casts make j wrap mod 256.
    j = static_cast<std::uint8_t>(j + s_[i] + static_cast<std::uint8_t>(key[i % key.size()]));
    std::swap(s_[i], s_[j]);
  }
}

// Encrypts and decrypts alike, in place; i_ and j_ persist, so consecutive calls continue one
// keystream.
void TRC4::Crypt(std::string& data) {
  for (char& c : data) {
    i_ = static_cast<std::uint8_t>(i_ + 1);
    j_ = static_cast<std::uint8_t>(j_ + s_[i_]);
    std::swap(s_[i_], s_[j_]);
    std::uint8_t k = s_[static_cast<std::uint8_t>(s_[i_] + s_[j_])];
    c = static_cast<char>(static_cast<std::uint8_t>(c) ^ k);
  }
}

// Works on a copy, so the caller's bytes stay untouched, and a new TRC4 starts the keystream from
// its beginning.
std::string RC4Crypt(std::string_view key, std::string_view data) {
  std::string out(data);
  TRC4(key).Crypt(out);
  return out;
}

// ---- the standard security handler -----------------------------------------------------------

std::string_view PDFPasswordPadding() {
  return std::string_view(reinterpret_cast<const char*>(kPadding), sizeof kPadding);
}

// 5 bytes for 40 bits, 16 for 128.
int KeyLengthBytes(TgtEncryptionLevel level) { return Is128(level) ? 16 : 5; }

// Cuts to 32 bytes or fills up to 32 from the padding: a 5-byte password gets the first 27 padding
// bytes, and one of 40 bytes keeps its first 32 and gets none.
std::string PadPassword(std::string_view password) {
  std::string padded(password.substr(0, 32));
  padded.append(PDFPasswordPadding().substr(0, 32 - padded.size()));
  return padded;
}

// MD5 of the name followed by the date, so the same name and date always yield the same 16-byte
// identifier.
std::string ComputeFileIdentifier(std::string_view fileNameWithExtension,
                                  std::string_view documentDate) {
  TMD5 md5;
  md5.Update(fileNameWithExtension);
  md5.Update(documentDate);
  auto d = md5.Final();
  return std::string(reinterpret_cast<const char*>(d.data()), d.size());
}

// E.g. 40 bits with print and copy: 0xFFFFFFC0 + 0x4 + 0x10 = 0xFFFFFFD4, which is -44; 128 bits
// with print and high-resolution print: 0xFFFFF0C0 + 0x4 + 0x800 gives -1852.
std::int32_t ComputePermissions(TgtEncryptionLevel level, TgtUserPermissions permissions) {
  using P = TgtUserPermissionsType;
  // Bits 1-2 must be 0; bits 7-8 (and, with revision 2, 9-12) are reserved as 1; bits above 12
  // are 1 at both revisions.
  std::uint32_t p = Is128(level) ? 0xFFFFF0C0u : 0xFFFFFFC0u;
  if (permissions.Contains(P::AllowPrint)) p += 0x4;
  if (permissions.Contains(P::AllowModify)) p += 0x8;
  if (permissions.Contains(P::AllowCopy)) p += 0x10;
  if (permissions.Contains(P::AllowAnnotation)) p += 0x20;
  // The bits 0x100 to 0x800 are chosen only at 128 bits; at 40 bits they stay 1 from the base
  // value.
  if (Is128(level)) {
    if (permissions.Contains(P::AllowFormFill)) p += 0x100;
    if (permissions.Contains(P::AllowAccessibility)) p += 0x200;
    if (permissions.Contains(P::AllowDocAssembly)) p += 0x400;
    // High-resolution printing means nothing without printing.
    if (permissions.Contains(P::AllowHighResPrint) && permissions.Contains(P::AllowPrint))
      p += 0x800;
  }
  return static_cast<std::int32_t>(p);  // two's complement (C++20)
}

std::string ComputeOwnerEntry(std::string_view ownerPassword, std::string_view userPassword,
                              TgtEncryptionLevel level) {
  // With no owner password, the user password keys the owner entry.
  std::string padded = PadPassword(ownerPassword.empty() ? userPassword : ownerPassword);
  std::string digest = MD5Digest(padded);
  Wipe(padded);
  if (Is128(level)) Rehash50(digest);
  std::string key = digest.substr(0, static_cast<std::size_t>(KeyLengthBytes(level)));
  Wipe(digest);

  // Padding gives 32 bytes and RC4 keeps the length, so O is always 32 bytes, as
  // ComputeDocumentKey requires.
  std::string owner = PadPassword(userPassword);
  TRC4(key).Crypt(owner);
  if (Is128(level)) NineteenPasses(key, owner);
  Wipe(key);
  return owner;
}

// MD5 runs over the padded user password, O, the permissions as four little-endian bytes and the
// file identifier, in that order; a /P of -44 contributes D4 FF FF FF.
std::string ComputeDocumentKey(std::string_view userPassword, std::string_view ownerEntry,
                               std::int32_t permissions, std::string_view fileIdentifier,
                               TgtEncryptionLevel level) {
  if (ownerEntry.size() != 32) InternalError("ComputeDocumentKey: O must be 32 bytes");
  std::string padded = PadPassword(userPassword);
  auto p = static_cast<std::uint32_t>(permissions);
  char pBytes[4] = {static_cast<char>(p & 0xFF), static_cast<char>((p >> 8) & 0xFF),
                    static_cast<char>((p >> 16) & 0xFF), static_cast<char>((p >> 24) & 0xFF)};
  TMD5 md5;
  md5.Update(padded);
  md5.Update(ownerEntry);
  md5.Update(std::string_view(pBytes, 4));
  md5.Update(fileIdentifier);
  Wipe(padded);
  auto d = md5.Final();
  std::string digest(reinterpret_cast<const char*>(d.data()), d.size());
  // At 128 bits the digest is rehashed before being cut to the key length of 5 or 16 bytes.
  if (Is128(level)) Rehash50(digest);
  std::string key = digest.substr(0, static_cast<std::size_t>(KeyLengthBytes(level)));
  Wipe(digest);
  return key;
}

std::string ComputeUserEntry(std::string_view documentKey, std::string_view fileIdentifier,
                             TgtEncryptionLevel level) {
  // At 40 bits U is the padding encrypted under the document key: 32 bytes.
  if (!Is128(level)) return RC4Crypt(documentKey, PDFPasswordPadding());
  TMD5 md5;
  md5.Update(PDFPasswordPadding());
  md5.Update(fileIdentifier);
  auto d = md5.Final();
  std::string user(reinterpret_cast<const char*>(d.data()), d.size());
  TRC4(documentKey).Crypt(user);
  NineteenPasses(documentKey, user);
  // The 16 encrypted bytes plus 16 zero bytes, so U is 32 bytes at either level.
  user.append(16, '\0');
  return user;
}

// The object number's three low bytes and the generation's two low bytes, low byte first, follow
// the document key; e.g. object 0x012345 at generation 0 adds 45 23 01 00 00.
std::string ComputeObjectKey(std::string_view documentKey, int objectNumber, int generation) {
  auto obj = static_cast<std::uint32_t>(objectNumber);
  auto gen = static_cast<std::uint32_t>(generation);
  const char suffix[5] = {static_cast<char>(obj & 0xFF), static_cast<char>((obj >> 8) & 0xFF),
                          static_cast<char>((obj >> 16) & 0xFF), static_cast<char>(gen & 0xFF),
                          static_cast<char>((gen >> 8) & 0xFF)};
  TMD5 md5;
  md5.Update(documentKey);
  md5.Update(std::string_view(suffix, 5));
  auto d = md5.Final();
  // The key length is the document key's plus 5, capped at 16: 10 bytes at 40 bits, 16 at 128.
  std::size_t n = std::min<std::size_t>(documentKey.size() + 5, 16);
  return std::string(reinterpret_cast<const char*>(d.data()), n);
}

// ---- emitters --------------------------------------------------------------------------------

void AppendHex(std::string& out, std::string_view bytes) {
  // Uppercase, two digits per byte: 0x0A becomes "0A".
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (char ch : bytes) {
    auto c = static_cast<unsigned char>(ch);
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 0x0F]);
  }
}

std::string HexEncode(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  AppendHex(out, bytes);
  return out;
}

// 128 bits writes "/V 2/R 3" and /Length 128; 40 bits writes "/V 1/R 2" and no /Length.
void WriteEncryptDictionaryBody(std::string& out, TgtEncryptionLevel level,
                                std::int32_t permissions, std::string_view ownerEntry,
                                std::string_view userEntry) {
  out += Is128(level) ? "/V 2/R 3" : "/V 1/R 2";
  out += "/P ";
  AppendInteger(out, permissions);
  if (Is128(level)) out += "/Length 128";
  out += "/Filter/Standard/O <";
  AppendHex(out, ownerEntry);
  out += ">/U <";
  AppendHex(out, userEntry);
  out += ">\r\n";
}

void WriteTrailerEncryptEntries(std::string& out, std::string_view fileIdentifier,
                                int encryptObject) {
  // Both /ID entries carry the same identifier; an encryptObject of 7 ends as "/Encrypt 7 0 R".
  out += "/ID [<";
  AppendHex(out, fileIdentifier);
  out += "><";
  AppendHex(out, fileIdentifier);
  out += ">]/Encrypt ";
  AppendInteger(out, encryptObject);
  out += " 0 R";
}

// ---- the handler -----------------------------------------------------------------------------

TgtPDFEncryption::TgtPDFEncryption(std::string_view fileNameWithExtension,
                                   const TgtPDFEncryptionSettings& settings,
                                   std::string_view documentDate)
    : enabled_(settings.Enabled) {
  // Order matters: the document key needs O, the permissions and the identifier, and U needs the
  // document key.
  level_ = settings.Level;
  keyLength_ = KeyLengthBytes(level_);
  // permissionBits_ keeps the raw flags beside the computed /P value.
  permissionBits_ = settings.UserPermissions.Bits();
  permissions_ = ComputePermissions(level_, settings.UserPermissions);
  fileIdentifier_ = ComputeFileIdentifier(fileNameWithExtension, documentDate);
  ownerEntry_ = ComputeOwnerEntry(settings.OwnerPassword, settings.UserPassword, level_);
  documentKey_ =
      ComputeDocumentKey(settings.UserPassword, ownerEntry_, permissions_, fileIdentifier_, level_);
  userEntry_ = ComputeUserEntry(documentKey_, fileIdentifier_, level_);
}

// Disabled encryption or an empty stream leaves the bytes as they are; otherwise each object gets
// its own key from its number and generation.
void TgtPDFEncryption::EncryptStream(std::string& stream, int generation, int objectNumber) const {
  if (!enabled_ || stream.empty()) return;
  std::string key = ComputeObjectKey(documentKey_, objectNumber, generation);
  TRC4(key).Crypt(stream);
}

// Takes the object number before the generation, the reverse of EncryptStream's order.
std::string TgtPDFEncryption::EncryptString(std::string_view text, int objectNumber,
                                            int generation) const {
  std::string out(text);
  EncryptStream(out, generation, objectNumber);
  return out;
}

void TgtPDFEncryption::WriteEncryptDictionary(std::string& out) const {
  WriteEncryptDictionaryBody(out, level_, permissions_, ownerEntry_, userEntry_);
}

void TgtPDFEncryption::WriteTrailerEntries(std::string& out, int encryptObject) const {
  WriteTrailerEncryptEntries(out, fileIdentifier_, encryptObject);
}
