/*
 * Exercises TIniFile against real files in a temporary directory made for each test. Sections and
 * keys match without regard to case, blanks are trimmed, and the first match wins. Integers and
 * booleans parse with defaults, and every write goes to the file on disk at once while other lines
 * stay in place. The fixture creates the directory in SetUp and removes it in TearDown, and Make
 * and Contents write and read raw bytes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "IniFiles.h"

namespace fs = std::filesystem;

namespace {

class IniFileTest : public ::testing::Test {
 protected:
  // mkdtemp fills in the XXXXXX in place, so each test gets a fresh directory; TearDown deletes it
  // together with everything written into it.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "quillmark-ini-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  std::string Make(const std::string& contents) const {
    std::string path = PathOf("test.ini");
    // Binary mode writes the text byte for byte, so the CR LF and BOM cases reach the parser
    // exactly as written.
    std::ofstream(path, std::ios::binary) << contents;
    return path;
  }

  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  fs::path dir_;
};

TEST_F(IniFileTest, MatchesWithoutCaseAndFirstMatchWins) {
  // Where a section or key name repeats, only the first one is consulted.
  TIniFile ini(Make("[Sec]\nKey=one\nkey=two\n[SEC]\nKey=three\nOther=x\n"));
  EXPECT_EQ(ini.ReadString("sec", "KEY", "-"), "one");
  EXPECT_EQ(ini.ReadString("Sec", "Other", "-"), "-");  // lives in the second [SEC] only
  // Both spellings of the repeated key are listed, and they come from the first section only.
  EXPECT_EQ(ini.ReadSection("SEC"), (std::vector<std::string>{"Key", "key"}));
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Sec", "SEC"}));
}

TEST_F(IniFileTest, ValuesAreVerbatimBetweenTrimmedBlanks) {
  TIniFile ini(
      Make("[ Main ]\n; comment=not a key\n  Name  =  \"quoted\" 'x' ;y  \n"
           "Empty=\nEq=a=b\nnoequals\n=orphan\n"));
  struct Case {
    const char* ident;
    const char* expected;
  } cases[] = {
      {"Name", "\"quoted\" 'x' ;y"},
      {"Empty", ""},  // present but empty is not the default
      {"Eq", "a=b"},
      {"noequals", "(default)"},
      {"", "(default)"},
  };
  for (const auto& c : cases) EXPECT_EQ(ini.ReadString("main", c.ident, "(default)"), c.expected);
  EXPECT_EQ(ini.ReadSection("Main"), (std::vector<std::string>{"Name", "Empty", "Eq"}));
}

TEST_F(IniFileTest, ReadsCrLfAndBom) {
  // The UTF-8 byte order mark before the first section and the CR of each CR LF must both be
  // dropped.
  TIniFile ini(Make("\xEF\xBB\xBF[A]\r\nX=1\r\nY=two words\r\n"));
  EXPECT_EQ(ini.ReadString("A", "X", ""), "1");
  EXPECT_EQ(ini.ReadSectionValues("a"),
            (std::vector<std::pair<std::string, std::string>>{{"X", "1"}, {"Y", "two words"}}));
}

TEST_F(IniFileTest, IntegersAndBooleans) {
  TIniFile ini(
      Make("[N]\ndec=42\nneg=-7\ndollar=$FF\nhex=0x10\nall=$FFFFFFFF\nword=abc\n"
           "mixed=12abc\nempty=\nhuge=99999999999\nzero=0\ntwo=2\ntrue=True\n"));
  // Both $ and 0x mark hex, and $FFFFFFFF wraps to -1 as a 32-bit value. A number too big for that
  // range, trailing text or an empty value gives the default.
  struct Case {
    const char* ident;
    int expected;
  } cases[] = {
      {"dec", 42},   {"neg", -7},    {"dollar", 255}, {"hex", 16},   {"all", -1},
      {"word", -99}, {"mixed", -99}, {"empty", -99},  {"huge", -99}, {"missing", -99},
  };
  for (const auto& c : cases) EXPECT_EQ(ini.ReadInteger("n", c.ident, -99), c.expected) << c.ident;
  // ReadBool reads an integer: 0 is false and 2 is true.
  EXPECT_FALSE(ini.ReadBool("N", "zero", true));
  EXPECT_TRUE(ini.ReadBool("N", "two", false));
  EXPECT_FALSE(ini.ReadBool("N", "true", false));  // not a number: the default
  EXPECT_TRUE(ini.ReadBool("N", "missing", true));
}

TEST_F(IniFileTest, MissingFileIsEmptyAndReadingDoesNotCreateIt) {
  std::string path = PathOf("none.ini");
  TIniFile ini(path);
  EXPECT_EQ(ini.FileName(), path);
  EXPECT_EQ(ini.ReadString("A", "B", "d"), "d");
  EXPECT_TRUE(ini.ReadSections().empty());
  EXPECT_FALSE(ini.SectionExists("A"));
  // UpdateFile on an object that was only read must not create the missing file.
  ini.UpdateFile();
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(IniFileTest, WriteCreatesFileAndSections) {
  std::string path = PathOf("new.ini");
  TIniFile ini(path);
  ini.WriteString("Options", "Color", "clRed");
  ini.WriteInteger("Options", "Size", -5);
  ini.WriteBool("General", "Flag", true);
  ini.WriteBool("General", "Off", false);
  // Each write reaches the file at once. Sections appear in the order first written, lines end in
  // LF, and booleans are stored as 1 and 0.
  EXPECT_EQ(Contents(path), "[Options]\nColor=clRed\nSize=-5\n[General]\nFlag=1\nOff=0\n");
  EXPECT_EQ(TIniFile(path).ReadInteger("options", "size", 0), -5);
}

TEST_F(IniFileTest, WritesKeepEverythingElseInPlace) {
  std::string path =
      Make("; settings\r\n[First]\r\nKeep=1\r\nstray line\r\nNAME=old\r\n\r\n[Second]\r\nA=1\r\n");
  TIniFile ini(path);
  ini.WriteString("first", "name", "new");    // existing key: its spelling stays
  ini.WriteString("FIRST", "Added", "x");     // new key: after the last line of the section
  ini.WriteString("Third", "B", " padded ");  // new section at the end
  // The rewrite turns every CR LF into LF, but the comment, the stray line and the blank line all
  // stay where they were.
  EXPECT_EQ(Contents(path),
            "; settings\n[First]\nKeep=1\nstray line\nNAME=new\nAdded=x\n\n[Second]\nA=1\n"
            "[Third]\nB= padded \n");
  // The value was written with its blanks, but reading trims them.
  EXPECT_EQ(ini.ReadString("Third", "b", ""), "padded");
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"First", "Second", "Third"}));
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey) {
  std::string path = Make("[A]\nx=1\ny=2\n[B]\nz=3\n[a]\nx=4\n");
  TIniFile ini(path);
  ini.DeleteKey("A", "Y");
  ini.DeleteKey("A", "missing");
  ini.DeleteKey("missing", "x");
  // Deleting a missing key, or a key in a missing section, leaves the file unchanged.
  EXPECT_EQ(Contents(path), "[A]\nx=1\n[B]\nz=3\n[a]\nx=4\n");
  ini.EraseSection("b");
  EXPECT_EQ(Contents(path), "[A]\nx=1\n[a]\nx=4\n");
  ini.EraseSection("A");  // the first one only; the second comes into view
  EXPECT_EQ(ini.ReadString("A", "x", ""), "4");
  EXPECT_EQ(Contents(path), "[a]\nx=4\n");
}

TEST_F(IniFileTest, SectionAndValueExistence) {
  TIniFile ini(Make("[Empty]\n[Full]\nk=\n"));
  EXPECT_FALSE(ini.SectionExists("Empty"));  // no keys: reported absent, as on Windows
  EXPECT_TRUE(ini.SectionExists("full"));
  EXPECT_TRUE(ini.ValueExists("Full", "K"));
  EXPECT_FALSE(ini.ValueExists("Full", "j"));
  EXPECT_FALSE(ini.ValueExists("None", "k"));
}

// Each read goes back to the file, so this object sees the other object's writes, longer values
// included. A deleted file reads as empty.
TEST_F(IniFileTest, SeesChangesMadeThroughAnotherObject) {
  std::string path = PathOf("shared.ini");
  TIniFile reader(path), writer(path);
  EXPECT_EQ(reader.ReadString("S", "K", "none"), "none");
  writer.WriteString("S", "K", "first");
  EXPECT_EQ(reader.ReadString("S", "K", "none"), "first");
  writer.WriteString("S", "K", "second, longer");
  EXPECT_EQ(reader.ReadString("S", "K", "none"), "second, longer");
  fs::remove(path);
  EXPECT_EQ(reader.ReadString("S", "K", "none"), "none");
}

TEST_F(IniFileTest, UnwritableFileThrowsAndChangesNothing) {
  std::string path = PathOf("missing-folder/x.ini");
  TIniFile ini(path);
  try {
    ini.WriteString("A", "B", "C");
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    // The error message names the path that could not be written.
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
  // The failed write leaves nothing behind in memory either.
  EXPECT_EQ(ini.ReadString("A", "B", "unchanged"), "unchanged");
  // A value with a line break would become two lines on disk, so it is refused.
  EXPECT_THROW(ini.WriteString("A", "B", "two\nlines"), std::invalid_argument);
}

TEST_F(IniFileTest, LeavesNoTemporaryFilesBehind) {
  std::string path = PathOf("t.ini");
  TIniFile ini(path);
  for (int i = 0; i < 5; ++i) ini.WriteInteger("S", "K" + std::to_string(i), i);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_)) ++files;
  // After five writes, the directory holds only t.ini itself.
  EXPECT_EQ(files, 1);
}

}  // namespace
