// Known answers for MD5, RC4 and each step of the standard security handler, and exact bytes
// for its emitters. The handler's expected values were worked out separately from the PDF
// Reference's Algorithms 3.1 to 3.5 with Python's hashlib MD5 and a few lines of RC4 (itself
// checked against the RC4 vectors below); qpdf reads the same files back in pdf_reader_tests.
#include <gtest/gtest.h>

#include <string>

#include "gtPDFCrypt.h"

namespace {

// Reads the text two characters at a time as one hex byte; a trailing odd character is dropped by
// the i + 1 bound, and std::stoi throws on a pair that is not hex.
std::string Unhex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

using P = TgtUserPermissionsType;
// Short names for the two encryption levels; the handler cases below pass them in place of the
// full enumerator.
constexpr auto el40 = TgtEncryptionLevel::el40bit;
constexpr auto el128 = TgtEncryptionLevel::el128bit;

// The document every handler case below uses.
const std::string kFile = "test.pdf";
// Date and file name together make the file identifier, so kId below holds only while both stay
// exactly as written.
const std::string kDate = "D:20240102030405+01'00'";
// The expected hex identifier of kFile and kDate; the handler cases use its bytes, via Unhex, as
// the document ID.
const char* const kId = "05EA0D99C089F4B942CE1C2179C2616E";

}  // namespace

TEST(MD5, Rfc1321TestSuite) {
  struct Case {
    const char* input;
    const char* digest;
  };
  const Case cases[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"a", "0CC175B9C0F1B6A831C399E269772661"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "D174AB98D277D9F5A5611C2C9F419D9F"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57EDF4A22BE3C955AC49DA2E2107B67A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    // HexEncode gives upper-case digits, which is why the expected digests are written in upper
    // case.
    EXPECT_EQ(HexEncode(MD5Digest(c.input)), c.digest);
  }
}

TEST(MD5, PiecewiseUpdatesAndBlockEdges) {
  // Lengths around the 56-byte padding edge and the 64-byte block, fed in uneven pieces.
  for (std::size_t n : {55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 1000u}) {
    // Letters cycle a to z, so a message of any length differs from one of its prefixes repeated.
    std::string msg(n, 'q');
    for (std::size_t i = 0; i < n; ++i) msg[i] = static_cast<char>('a' + i % 26);
    TMD5 md5;
    // Pieces grow from 1 to 13 bytes and then start again at 1, so the block boundary falls inside
    // pieces at varying offsets; 55 bytes still leave room for the padding byte and eight-byte
    // length in one block, 56 do not.
    for (std::size_t at = 0, step = 1; at < n; at += step, step = step % 13 + 1)
      md5.Update(std::string_view(msg).substr(at, step));
    auto d = md5.Final();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.data()), 16), MD5Digest(msg)) << n;
  }
  TMD5 million;
  std::string chunk(1000, 'a');
  // A thousand updates of a thousand 'a' bytes: a million bytes, checked against its known digest.
  for (int i = 0; i < 1000; ++i) million.Update(chunk);
  auto d = million.Final();
  EXPECT_EQ(HexEncode(std::string(reinterpret_cast<const char*>(d.data()), 16)),
            "7707D6AE4E027C70EEA2A935C2296F21");
  // Final resets the object.
  d = million.Final();
  EXPECT_EQ(HexEncode(std::string(reinterpret_cast<const char*>(d.data()), 16)),
            "D41D8CD98F00B204E9800998ECF8427E");
}

TEST(RC4, PublishedVectors) {
  EXPECT_EQ(HexEncode(RC4Crypt("Key", "Plaintext")), "BBF316E8D940AF0AD3");
  EXPECT_EQ(HexEncode(RC4Crypt("Wiki", "pedia")), "1021BF0420");
  EXPECT_EQ(HexEncode(RC4Crypt("Secret", "Attack at dawn")), "459448701A190F4FA514250A38D4");
  // RFC 6229, 40-bit key 0102030405, key stream bytes 0 to 15.
  EXPECT_EQ(HexEncode(RC4Crypt(Unhex("0102030405"), std::string(16, '\0'))),
            "B2396305F03DC027CCC3524A0A1118A8");
}

TEST(RC4, StreamContinuesAcrossCalls) {
  // One TRC4 keeps its key stream position between Crypt calls, so the six and eight byte pieces
  // must give the same bytes as one fourteen byte call with the same key.
  TRC4 rc4("Secret");
  std::string a = "Attack", b = " at dawn";
  rc4.Crypt(a);
  rc4.Crypt(b);
  EXPECT_EQ(HexEncode(a + b), "459448701A190F4FA514250A38D4");
}

TEST(RC4, KeyLengthLimits) {
  EXPECT_THROW(TRC4(""), ERC4Error);
  EXPECT_THROW(TRC4(std::string(257, 'k')), ERC4Error);
  // Keys of 1 to 256 bytes are accepted; the empty key and 257 bytes throw.
  EXPECT_NO_THROW(TRC4(std::string(256, 'k')));
  EXPECT_NO_THROW(TRC4("k"));
  try {
    TRC4 bad("");
  } catch (const ERC4Error& e) {
    EXPECT_STREQ(e.what(), "RC4: Invalid key length");
  }
}

TEST(SecurityHandler, PaddingString) {
  EXPECT_EQ(HexEncode(PDFPasswordPadding()),
            "28BF4E5E4E758A4164004E56FFFA01082E2E00B6D0683E802F0CA9FE6453697A");
  EXPECT_EQ(PadPassword(""), PDFPasswordPadding());
  // A password shorter than 32 bytes is followed by the first 32 - n bytes of the padding, here 28
  // after the four bytes of "user".
  EXPECT_EQ(PadPassword("user"), "user" + std::string(PDFPasswordPadding().substr(0, 28)));
  std::string longer(40, 'x');
  // Longer passwords are cut to 32 bytes and a 32-byte password is used as it is.
  EXPECT_EQ(PadPassword(longer), std::string(32, 'x'));
  EXPECT_EQ(PadPassword(std::string(32, 'y')), std::string(32, 'y'));
}

TEST(SecurityHandler, KeyLengths) {
  EXPECT_EQ(KeyLengthBytes(el40), 5);
  EXPECT_EQ(KeyLengthBytes(el128), 16);
}

TEST(SecurityHandler, PermissionsValue) {
  auto only = [](std::initializer_list<P> ps) {
    TgtUserPermissions s;
    for (P p : ps) s.Include(p);
    return s;
  };
  const auto all = TgtUserPermissions::All();
  struct Case {
    const char* name;
    TgtEncryptionLevel level;
    TgtUserPermissions perms;
    std::int32_t p;
  };
  // The comments give the 32-bit pattern. For 40 bits no permission is 0xFFFFFFC0; print adds 4
  // (0xFFFFFFC4 = -60), modify 8, copy 0x10, annotation 0x20. For 128 bits none is 0xFFFFF0C0;
  // form fill adds 0x100, accessibility 0x200, assembly 0x400, and high-res print adds 0x800 only
  // together with print (0xFFFFF8C4 = -1852), otherwise nothing.
  const Case cases[] = {
      {"40 bit, all", el40, all, -4},
      {"128 bit, all", el128, all, -4},
      {"40 bit, print only", el40, only({P::AllowPrint}), -60},  // 0xFFFFFFC4
      {"40 bit, none", el40, TgtUserPermissions::None(), -64},   // 0xFFFFFFC0
      {"40 bit ignores the 128-bit permissions", el40,
       only({P::AllowFormFill, P::AllowAccessibility, P::AllowDocAssembly, P::AllowHighResPrint}),
       -64},
      {"40 bit, copy", el40, only({P::AllowCopy}), -48},                        // 0xFFFFFFD0
      {"40 bit, modify", el40, only({P::AllowModify}), -56},                    // 0xFFFFFFC8
      {"40 bit, annotation", el40, only({P::AllowAnnotation}), -32},            // 0xFFFFFFE0
      {"128 bit, none", el128, TgtUserPermissions::None(), -3904},              // 0xFFFFF0C0
      {"128 bit, form fill", el128, only({P::AllowFormFill}), -3648},           // 0xFFFFF1C0
      {"128 bit, accessibility", el128, only({P::AllowAccessibility}), -3392},  // 0xFFFFF2C0
      {"128 bit, assembly", el128, only({P::AllowDocAssembly}), -2880},         // 0xFFFFF4C0
      {"128 bit, high-res print without print", el128, only({P::AllowHighResPrint}), -3904},
      {"128 bit, all but print", el128, TgtUserPermissions::All().Exclude(P::AllowPrint),
       -2056},  // 0xFFFFF7F8
      {"128 bit, print and high-res print", el128, only({P::AllowPrint, P::AllowHighResPrint}),
       -1852},                                                       // 0xFFFFF8C4
      {"128 bit, print only", el128, only({P::AllowPrint}), -3900},  // 0xFFFFF0C4
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ComputePermissions(c.level, c.perms), c.p);
  }
}

TEST(SecurityHandler, PermissionSetBits) {
  TgtUserPermissions s;
  s.Include(P::AllowCopy).Include(P::AllowHighResPrint);
  // Bits() is the set's own mask of its members, not the P value of the document.
  EXPECT_EQ(s.Bits(), 0x81);
  EXPECT_TRUE(s.Contains(P::AllowCopy));
  EXPECT_FALSE(s.Contains(P::AllowPrint));
  // Default settings grant every permission.
  EXPECT_EQ(TgtPDFEncryptionSettings().UserPermissions, TgtUserPermissions::All());
}

TEST(SecurityHandler, FileIdentifier) {
  EXPECT_EQ(HexEncode(ComputeFileIdentifier(kFile, kDate)), kId);
  // The identifier is the MD5 of the file name followed by the date, with no separator.
  EXPECT_EQ(ComputeFileIdentifier(kFile, kDate), MD5Digest(kFile + kDate));
}

TEST(SecurityHandler, OwnerUserAndKeys) {
  struct Case {
    const char* name;
    const char* owner;
    const char* user;
    TgtEncryptionLevel level;
    std::int32_t p;
    const char* o;
    const char* key;
    const char* u;
    const char* objectKey3;  // object 3, generation 0
  };
  const Case cases[] = {
      {"40 bit", "owner", "user", el40, -60,
       "94E8094419662A774442FB072E3D9F19E9D130EC09A4D0061E78FE920F7AB62F", "F56AE05EBE",
       "5158BD463C2E0D26EEA366408F704C58AB6CFC9B6E7A715EB454A6D52C151D52", "AE3D7C26F297957A5C3C"},
      {"128 bit", "owner", "user", el128, -4,
       "0BA3835F88F90388E74E54584125CE142BE0DE24C6B0D37746E075B891756671",
       "E63BF7F2A7C44F46AF0EEFD8C8293D27",
       "2E298723DFA91942D9F7919A562333B400000000000000000000000000000000",
       "C45C91FCF42FC2EA3F0FEE03718FCEA8"},
      {"128 bit, no passwords", "", "", el128, -4,
       "36451BD39D753B7C1D10922C28E6665AA4F3353FB0348B536893E3B1DB5C579B",
       "07AA99F013777BCA26A2605FA2D6D81A",
       "2FFEEB4B2932DED4A24EC9AF8385266600000000000000000000000000000000",
       "9D1631C289B082889E1FB2517C2E4D26"},
      {"40 bit, no owner password", "", "user", el40, -4,
       "8EC99E00C3D184910A4064DF0F9516B041362B9BF1DC3F68D15BF71FB16DC5F3", "7F8ACEA2BC",
       "0BDBCE62CAF41BEAF7112B1AA9BA74AB72355006F984035DB15A0BCCC5E61F66", "DFAFD9CEAC2DC8C2285C"},
  };
  // Each case chains the steps: the owner entry feeds the document key, which feeds the user entry
  // and the object key, so a wrong value early makes every later check fail.
  const std::string id = Unhex(kId);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string o = ComputeOwnerEntry(c.owner, c.user, c.level);
    EXPECT_EQ(HexEncode(o), c.o);
    std::string key = ComputeDocumentKey(c.user, o, c.p, id, c.level);
    EXPECT_EQ(HexEncode(key), c.key);
    // At 40 bits all 32 bytes of the user entry vary; at 128 bits the expected entry is 16 bytes
    // followed by 16 zero bytes.
    EXPECT_EQ(HexEncode(ComputeUserEntry(key, id, c.level)), c.u);
    // The object key is the document key length plus 5, capped at 16: 10 bytes for 40 bits, 16 for
    // 128 bits.
    EXPECT_EQ(HexEncode(ComputeObjectKey(key, 3, 0)), c.objectKey3);
  }
  // An empty owner password is the user password.
  EXPECT_EQ(ComputeOwnerEntry("", "user", el128), ComputeOwnerEntry("user", "user", el128));
}

TEST(SecurityHandler, ObjectKeyUsesThreeObjectBytesAndTwoGenerationBytes) {
  std::string key = Unhex("0102030405");
  // Object 0x123456 is appended as its low three bytes low first (56 34 12) and generation 0x0708
  // as 08 07; the five-byte key plus five gives the 10 bytes kept.
  EXPECT_EQ(ComputeObjectKey(key, 0x123456, 0x0708),
            MD5Digest(key + Unhex("5634120807")).substr(0, 10));
  // Only three object bytes are used, so the high byte 0x7F makes no difference.
  EXPECT_EQ(ComputeObjectKey(key, 0x7F123456, 0), ComputeObjectKey(key, 0x123456, 0));
  // A 16-byte key plus five would be 21 bytes; the result stays at 16.
  EXPECT_EQ(ComputeObjectKey(std::string(16, 'k'), 9, 0).size(), 16u);
}

TEST(SecurityHandler, HandlerComputesTheDocument) {
  TgtPDFEncryptionSettings s;
  s.Enabled = true;
  s.Level = el40;
  s.OwnerPassword = "owner";
  s.UserPassword = "user";
  s.UserPermissions = TgtUserPermissions().Include(P::AllowPrint);
  TgtPDFEncryption h(kFile, s, kDate);
  EXPECT_EQ(h.KeyLength(), 5);
  EXPECT_EQ(h.Permissions(), -60);
  // PermissionBits is the mask of the chosen set, unlike Permissions, the signed P value.
  EXPECT_EQ(h.PermissionBits(), 0x04);
  EXPECT_EQ(HexEncode(h.FileIdentifier()), kId);
  EXPECT_EQ(HexEncode(h.OwnerEntry()),
            "94E8094419662A774442FB072E3D9F19E9D130EC09A4D0061E78FE920F7AB62F");
  EXPECT_EQ(HexEncode(h.DocumentKey()), "F56AE05EBE");
  EXPECT_EQ(HexEncode(h.UserEntry()),
            "5158BD463C2E0D26EEA366408F704C58AB6CFC9B6E7A715EB454A6D52C151D52");
  // The same text under object 3 encrypts differently at 128 bits further down, because the key
  // differs.
  EXPECT_EQ(HexEncode(h.EncryptString("Hello ", 3)), "615E1A33E84D");

  std::string dict;
  h.WriteEncryptDictionary(dict);
  // At 40 bits the dictionary has /V 1/R 2 and no /Length entry; the 128-bit form below adds
  // /Length 128.
  EXPECT_EQ(dict,
            "/V 1/R 2/P -60/Filter/Standard"
            "/O <94E8094419662A774442FB072E3D9F19E9D130EC09A4D0061E78FE920F7AB62F>"
            "/U <5158BD463C2E0D26EEA366408F704C58AB6CFC9B6E7A715EB454A6D52C151D52>\r\n");
  std::string trailer;
  h.WriteTrailerEntries(trailer, 9);
  // The identifier is written twice in /ID, and /Encrypt refers to the object number passed in,
  // generation 0.
  EXPECT_EQ(trailer, std::string("/ID [<") + kId + "><" + kId + ">]/Encrypt 9 0 R");
}

TEST(SecurityHandler, EncryptDictionary128) {
  std::string o(32, '\x01'), u(32, '\xAB');
  // The body is appended after what the string already holds, so the opening "<<" is kept in
  // front.
  std::string out = "<<\r\n";
  WriteEncryptDictionaryBody(out, el128, -4, o, u);
  EXPECT_EQ(out,
            "<<\r\n/V 2/R 3/P -4/Length 128/Filter/Standard"
            "/O <0101010101010101010101010101010101010101010101010101010101010101>"
            "/U <ABABABABABABABABABABABABABABABABABABABABABABABABABABABABABABABAB>\r\n");
  EXPECT_EQ(HexEncode(std::string("\x00\x0F\xF0\xAB", 4)), "000FF0AB");
}

TEST(SecurityHandler, StringsAndStreams) {
  TgtPDFEncryptionSettings s;
  s.Enabled = true;
  s.OwnerPassword = "owner";
  s.UserPassword = "user";
  TgtPDFEncryption h(kFile, s, kDate);
  // Level is not set here, so the default settings give a 16-byte key, the same key as the "128
  // bit" case.
  EXPECT_EQ(h.KeyLength(), 16);
  EXPECT_EQ(HexEncode(h.DocumentKey()), "E63BF7F2A7C44F46AF0EEFD8C8293D27");
  EXPECT_EQ(HexEncode(h.EncryptString("Hello ", 3)), "F6EC36D40F50");

  // A UTF-16 information string of n characters with its byte order mark: 2n + 2 bytes, trailing
  // blanks included.
  std::string utf16("\xFE\xFF\x00H\x00i\x00 \x00 ", 10);
  // The encrypted string keeps its length, trailing blanks included.
  EXPECT_EQ(h.EncryptString(utf16, 3).size(), 10u);

  // RC4 is its own inverse; different objects get different key streams.
  std::string stream = "q 1 0 0 1 0 0 cm\r\nQ\r\n";
  std::string copy = stream;
  h.EncryptStream(copy, 0, 7);
  EXPECT_NE(copy, stream);
  // A stream encrypted with object number 7 matches the string encryption under object 7 and
  // differs under object 8.
  EXPECT_EQ(copy, h.EncryptString(stream, 7));
  EXPECT_NE(copy, h.EncryptString(stream, 8));
  // Encrypting again with the same object number restores the original.
  h.EncryptStream(copy, 0, 7);
  EXPECT_EQ(copy, stream);
  std::string empty;
  // An empty stream stays empty.
  h.EncryptStream(empty, 0, 7);
  EXPECT_EQ(empty, "");
}

TEST(SecurityHandler, DisabledLeavesTextAlone) {
  TgtPDFEncryptionSettings s;  // Enabled is false by default
  TgtPDFEncryption h(kFile, s, kDate);
  // With encryption disabled the handler returns strings and streams unchanged.
  EXPECT_FALSE(h.Enabled());
  std::string text("\xFE\xFF\x00H", 4);
  EXPECT_EQ(h.EncryptString(text, 3), text);
  std::string stream = "BT ET";
  h.EncryptStream(stream, 0, 7);
  EXPECT_EQ(stream, "BT ET");
}
