// The shipped indent configurations: the list names them all, "standard" first, and every file
// describes every option completely, the same options in the same order. The runs through the
// formatter are in test_indent_configurations_reader.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FileUtils.h"
#include "IniFiles.h"
#include "TextUtils.h"

namespace fs = std::filesystem;

namespace {

// The folder holding config-files.txt, every configuration's .ini file and code_example.txt, found
// under the source tree given by QUILLMARK_SOURCE_DIR.
const fs::path kFolder = fs::path(QUILLMARK_SOURCE_DIR) / "data/config/java";

// Each line of config-files.txt is kept whole as a name: a blank line gives an empty name, and a
// trailing '\r' stays in the name, so either fails the file-set check below.
std::vector<std::string> ListedNames() {
  std::istringstream in(ReadFileBytes((kFolder / "config-files.txt").string()));
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);) names.push_back(line);
  return names;
}

// Keeps ReadSections' order, because the tests compare these lists as vectors; only the section
// SameText matches to "Categories" is left out.
std::vector<std::string> OptionSections(const TIniFile& ini) {
  std::vector<std::string> names;
  for (const auto& s : ini.ReadSections())
    if (!SameText(s, "Categories")) names.push_back(s);
  return names;
}

// The empty check comes first, so "" is rejected whatever TryStrToInt would make of it; value only
// receives the parse.
bool IsInteger(const std::string& text) {
  int value = 0;
  return !text.empty() && TryStrToInt(text, value);
}

// The list must start with standard, hold no name twice and name exactly the .ini files in the
// folder, and those must include the -tabs and the -spaces variant of each of the nine styles,
// eighteen files.
TEST(IndentConfigurations, TheListNamesEveryFileOnceWithStandardFirst) {
  const std::vector<std::string> names = ListedNames();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "standard");
  // A repeat shrinks the set: {"standard", "java-tabs", "standard"} gives a set of 2 against 3
  // names.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  std::set<std::string> files;
  // Only .ini files count, by stem: java-tabs.ini gives "java-tabs", and config-files.txt and
  // code_example.txt are skipped.
  for (const auto& entry : fs::directory_iterator(kFolder))
    if (entry.path().extension() == ".ini") files.insert(entry.path().stem().string());
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), files);
  for (const char* style :
       {"java", "allman", "kr", "stroustrup", "whitesmith", "gnu", "linux", "google", "1tbs"})
    for (const char* indent : {"-tabs", "-spaces"})
      EXPECT_TRUE(files.count(std::string(style) + indent)) << style << indent;
}

// standard.ini's option sections are the reference. Every listed file must have exactly these, in
// the same order, plus a Categories section, and each option needs exactly five keys with values
// that fit its editor type.
TEST(IndentConfigurations, EveryOptionIsDescribedCompletely) {
  const std::vector<std::string> reference =
      OptionSections(TIniFile((kFolder / "standard.ini").string()));
  ASSERT_FALSE(reference.empty());
  for (const auto& name : ListedNames()) {
    SCOPED_TRACE(name);
    const TIniFile ini((kFolder / (name + ".ini")).string());
    const auto categories = ini.ReadSectionValues("Categories");
    ASSERT_FALSE(categories.empty());
    // Categories are indexed by position: with 3 entries, keys "0", "1" and "2" must all hold
    // text, so numbering 0, 1, 3 fails at "2", which reads as "".
    for (std::size_t i = 0; i < categories.size(); ++i)
      EXPECT_FALSE(ini.ReadString("Categories", std::to_string(i), "").empty()) << i;

    const std::vector<std::string> options = OptionSections(ini);
    EXPECT_EQ(options, reference);  // each file a complete description, in one order
    for (const auto& option : options) {
      SCOPED_TRACE(option);
      std::map<std::string, std::string> keys;
      // The map keeps one value per key, so a repeated key fails the count of five, and so does
      // any extra key.
      for (const auto& [key, value] : ini.ReadSectionValues(option)) keys[key] = value;
      EXPECT_EQ(keys.size(), 5u);
      for (const char* key : {"Category", "Editor Type", "Value", "Default Value", "Description"})
        EXPECT_TRUE(keys.count(key)) << key;
      int category = -1;
      EXPECT_TRUE(TryStrToInt(keys["Category"], category));
      // The category must index Categories: with 3 entries, 0 to 2 pass, while 3 or a negative
      // number fails.
      EXPECT_TRUE(category >= 0 && static_cast<std::size_t>(category) < categories.size());
      EXPECT_FALSE(keys["Description"].empty());
      const std::string& type = keys["Editor Type"];
      // The current Value and the Default Value must both fit the option's editor type.
      for (const std::string& value : {keys["Value"], keys["Default Value"]}) {
        if (type == "boolean") {
          EXPECT_TRUE(value == "0" || value == "1") << value;
        } else if (type == "numeric") {
          // The editor saves a spin row as a number: an empty one would come back as 0.
          EXPECT_TRUE(IsInteger(value)) << value;
        } else {
          // Any type other than boolean or numeric must be text, so an unknown or misspelled
          // editor type fails here.
          EXPECT_EQ(type, "text");
        }
      }
    }
  }
}

// code_example.txt is read as an ini file. Its sections must match standard's option sections in
// order, and each needs a non-empty "Code Example".
TEST(IndentConfigurations, EveryOptionHasACodeExample) {
  const TIniFile examples((kFolder / "code_example.txt").string());
  const std::vector<std::string> options =
      OptionSections(TIniFile((kFolder / "standard.ini").string()));
  EXPECT_EQ(examples.ReadSections(), options);
  for (const auto& option : options)
    EXPECT_FALSE(examples.ReadString(option, "Code Example", "").empty()) << option;
}

}  // namespace
