// Encrypted files written with the handler, read back by qpdf: it must find the revision, the
// key length and the permissions we meant, open the file with the user and the owner password,
// refuse a wrong one, and decrypt (and inflate) what we encrypted. Skipped when qpdf is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RunCommand.h"
#include "gtFilters.h"
#include "gtPDFCrypt.h"

namespace {

using P = TgtUserPermissionsType;
namespace fs = std::filesystem;

using test_run::RunCommand;
using test_run::RunResult;

bool HaveQpdf() { return RunCommand("qpdf --version").exitCode == 0; }

const char* const kContent = "BT /F0 24 Tf 72 700 Td (Quillmark) Tj ET\r\n";
const char* const kTitle = "Quillmark test";

// A one-page document: catalog 1, page tree 2, page 3, content stream 4 (Flate, encrypted),
// information dictionary 5 (an encrypted title), encryption dictionary 6.
std::string BuildEncryptedPdf(const TgtPDFEncryption& crypt) {
  std::string pdf = "%PDF-1.4\r\n%\xE2\xE3\xCF\xD3\r\n";
  std::string offsets[7];
  auto object = [&](int n, const std::string& body) {
    char buf[16];
    // Offsets are zero-padded to ten digits because each xref entry must be exactly 20 bytes: ten
    // digits, " 00000 n" and CRLF.
    std::snprintf(buf, sizeof buf, "%010zu", pdf.size());
    offsets[n] = buf;
    pdf += std::to_string(n) + " 0 obj\r\n" + body + "\r\nendobj\r\n";
  };
  object(1, "<<\r\n/Type/Catalog/Pages 2 0 R\r\n>>");
  object(2, "<<\r\n/Type/Pages/Kids [3 0 R]/Count 1\r\n>>");
  object(3,
         "<<\r\n/Type/Page/Parent 2 0 R/MediaBox [0 0 612.0000 792.0000]/Resources <<>>"
         "/Contents 4 0 R\r\n>>");
  std::string data;
  CompressStream(kContent, data, TgtCompressionLevel::clMaxCompress, true);
  // Encryption runs on the already deflated bytes, so a reader decrypts first and then inflates.
  // The numbers passed must match the object the data lands in (4 0 obj), because PDF object keys
  // are derived from the object and generation numbers.
  crypt.EncryptStream(data, 0, 4);
  object(4, "<<\r\n/Length " + std::to_string(data.size()) +
                "/Filter /FlateDecode\r\n>>\r\nstream\r\n" + data + "\r\nendstream");
  // The title is encrypted with object number 5, the number of the information dictionary it sits
  // in. A different number would decrypt to garbage in qpdf.
  object(5, "<<\r\n/Title <" + HexEncode(crypt.EncryptString(kTitle, 5)) + ">\r\n>>");
  std::string dict;
  crypt.WriteEncryptDictionary(dict);
  object(6, "<<\r\n" + dict + ">>");

  std::size_t xref = pdf.size();
  // The subsection "0 7" covers objects 0 to 6. Object 0 is the free-list head that every xref
  // table starts with.
  pdf += "xref\r\n0 7\r\n0000000000 65535 f\r\n";
  for (int n = 1; n <= 6; ++n) pdf += offsets[n] + " 00000 n\r\n";
  std::string trailer = "/Root 1 0 R/Info 5 0 R/Size 7";
  // The handler adds its own entries to the trailer, given the encryption dictionary's number 6,
  // after the fixed /Root, /Info and /Size entries.
  crypt.WriteTrailerEntries(trailer, 6);
  pdf += "trailer\r\n<<\r\n" + trailer + "\r\n>>\r\nstartxref\r\n" + std::to_string(xref) +
         "\r\n%%EOF";
  return pdf;
}

class QpdfReads : public ::testing::Test {
 protected:
  void SetUp() override {
    // When the test is skipped here, dir_ stays empty, which is why TearDown checks it before
    // removing anything.
    if (!HaveQpdf()) GTEST_SKIP() << "qpdf is not installed";
    // The process id and test name keep concurrent runs and separate tests from sharing or
    // deleting each other's directory.
    dir_ = fs::temp_directory_path() /
           ("quillmark_pdf_crypt_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The error_code overload keeps a failed removal from throwing during teardown.
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }

  std::string Write(const TgtPDFEncryption& crypt) {
    std::string path = (dir_ / "doc.pdf").string();
    // Binary mode keeps the CRLF bytes unchanged, so the offsets written into the xref stay
    // correct.
    std::ofstream(path, std::ios::binary) << BuildEncryptedPdf(crypt);
    return path;
  }
  static RunResult Qpdf(const std::string& args, const std::string& password,
                        const std::string& path) {
    // Password and path are single-quoted for the shell. An empty password becomes "--password=",
    // which qpdf takes as the empty password.
    return RunCommand("qpdf '--password=" + password + "' " + args + " '" + path + "'");
  }
  // Opens the file with a password and checks structure, decryption and the decoded content.
  static void ExpectOpens(const std::string& path, const std::string& password) {
    SCOPED_TRACE("password '" + password + "'");
    RunResult check = Qpdf("--check", password, path);
    EXPECT_EQ(check.exitCode, 0) << check.output;
    // --filtered-stream-data makes qpdf decrypt and then undo the Flate filter, so the output must
    // equal kContent byte for byte.
    RunResult content = Qpdf("--show-object=4 --filtered-stream-data", password, path);
    EXPECT_EQ(content.exitCode, 0) << content.output;
    EXPECT_EQ(content.output, kContent);
    RunResult info = Qpdf("--show-object=5", password, path);
    // qpdf prints the decrypted title as a literal string. The find only succeeds if the string
    // was decrypted with the right key.
    EXPECT_NE(info.output.find(std::string("/Title (") + kTitle + ")"), std::string::npos)
        << info.output;
  }

  fs::path dir_;
};

TgtPDFEncryptionSettings Settings(TgtEncryptionLevel level, std::string owner, std::string user,
                                  TgtUserPermissions perms) {
  TgtPDFEncryptionSettings s;
  s.Enabled = true;
  s.Level = level;
  s.OwnerPassword = std::move(owner);
  s.UserPassword = std::move(user);
  s.UserPermissions = perms;
  return s;
}

const char* const kDate = "D:20240102030405+01'00'";

}  // namespace

// Each row pairs a level, passwords and permissions with the revision line, /P line and permission
// lines qpdf should print, plus passwords that must be refused.
TEST_F(QpdfReads, RevisionKeyAndPermissions) {
  const struct {
    const char* name;
    TgtEncryptionLevel level;
    const char *owner, *user;
    TgtUserPermissions permissions;
    const char *revision, *p;
    std::vector<std::string> permissionLines;
    std::vector<std::string> wrongPasswords;
  } rows[] = {
      {"40 bits, print only",
       TgtEncryptionLevel::el40bit,
       "own40",
       "use40",
       TgtUserPermissions().Include(P::AllowPrint),
       "R = 2",
       "P = -60",
       {"print low resolution: allowed", "extract for any purpose: not allowed",
        "modify anything: not allowed", "modify annotations: not allowed"},
       {"wrong", ""}},
      {"128 bits, everything allowed",
       TgtEncryptionLevel::el128bit,
       "owner128",
       "user128",
       TgtUserPermissions::All(),
       "R = 3",
       "P = -4",
       {"extract for accessibility: allowed", "extract for any purpose: allowed",
        "print low resolution: allowed", "print high resolution: allowed",
        "modify document assembly: allowed", "modify forms: allowed", "modify annotations: allowed",
        "modify other: allowed"},
       {"user12"}},
      {"128 bits, high-resolution print without print, no assembly",
       TgtEncryptionLevel::el128bit,
       "o",
       "u",
       TgtUserPermissions::All().Exclude(P::AllowPrint).Exclude(P::AllowDocAssembly),
       "R = 3",
       "P = -3080",  // 0xFFFFF3F8
       {"print low resolution: not allowed", "print high resolution: not allowed",
        "modify document assembly: not allowed", "modify forms: allowed",
        "extract for accessibility: allowed", "extract for any purpose: allowed",
        "modify other: allowed", "modify annotations: allowed"},
       {"x"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const TgtPDFEncryption crypt("doc.pdf",
                                 Settings(row.level, row.owner, row.user, row.permissions), kDate);
    const std::string path = Write(crypt);
    // Opened with the user password, so the report must name it as the user password.
    const RunResult r = Qpdf("--show-encryption --show-encryption-key", row.user, path);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find(row.revision), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(row.p), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Supplied password is user password"), std::string::npos) << r.output;
    std::string key = HexEncode(crypt.DocumentKey());
    // The handler's hex key is lowered so it can be matched as qpdf prints it.
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Two hex digits per byte: 10 digits is 5 bytes (40 bits), and 32 digits is 16 bytes (128
    // bits).
    EXPECT_EQ(key.size(), row.level == TgtEncryptionLevel::el40bit ? 10u : 32u);
    // The trailing newline makes the match cover the whole key, not just a prefix of a longer one.
    EXPECT_NE(r.output.find("Encryption key = " + key + "\n"), std::string::npos) << r.output;
    for (const auto& line : row.permissionLines)
      EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;

    const RunResult owner = Qpdf("--show-encryption", row.owner, path);
    EXPECT_NE(owner.output.find("Supplied password is owner password"), std::string::npos)
        << owner.output;
    ExpectOpens(path, row.user);
    ExpectOpens(path, row.owner);
    // In the 40-bit row the empty string is refused too, because its user password is not empty.
    for (const auto& wrong : row.wrongPasswords)
      EXPECT_NE(Qpdf("--check", wrong, path).exitCode, 0) << wrong;
  }
}

TEST_F(QpdfReads, EmptyPasswordsOpenWithoutOne) {
  // With both passwords empty, the file must open with no password yet still be encrypted at
  // revision 3.
  TgtPDFEncryption crypt(
      "open.pdf", Settings(TgtEncryptionLevel::el128bit, "", "", TgtUserPermissions::All()), kDate);
  std::string path = Write(crypt);
  ExpectOpens(path, "");
  RunResult r = Qpdf("--show-encryption", "", path);
  EXPECT_NE(r.output.find("R = 3"), std::string::npos) << r.output;
}

TEST_F(QpdfReads, EmptyOwnerPasswordMeansTheUserPassword) {
  // An empty owner password falls back to the user password. That is why "secret" is reported as
  // the owner password below.
  TgtPDFEncryption crypt(
      "r2b.pdf", Settings(TgtEncryptionLevel::el40bit, "", "secret", TgtUserPermissions::All()),
      kDate);
  std::string path = Write(crypt);
  RunResult r = Qpdf("--show-encryption", "secret", path);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // -4 is the /P value the 128-bit row with all permissions also expects.
  EXPECT_NE(r.output.find("P = -4"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Supplied password is owner password"), std::string::npos) << r.output;
  ExpectOpens(path, "secret");
  // The user password is "secret", so opening without one must fail.
  EXPECT_NE(Qpdf("--check", "", path).exitCode, 0);
}
