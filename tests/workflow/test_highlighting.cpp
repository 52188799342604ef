// Which bundled scheme a source file gets, and what a --scheme option names.
#include <gtest/gtest.h>

#include <filesystem>

#include "AppFolder.h"
#include "Highlighting.h"

namespace fs = std::filesystem;

TEST(SchemeForSource, ExtensionPicksTheBundledScheme) {
  const struct {
    const char* source;
    const char* scheme;
  } cases[] = {
      {"main.c", "c"},
      {"include/stdio.h", "c"},
      {"a.cc", "cpp"},
      {"a.cpp", "cpp"},
      {"a.cxx", "cpp"},
      {"a.hpp", "cpp"},
      {"a.hh", "cpp"},
      {"a.hxx", "cpp"},
      {"Program.cs", "csharp"},
      {"app.js", "javascript"},
      {"app.mjs", "javascript"},
      {"app.cjs", "javascript"},
      {"setup.py", "python"},
      {"pom.xml", "xml"},
      {"schema.xsd", "xml"},
      {"style.xsl", "xml"},
      {"logo.svg", "xml"},
      {"init.sql", "sql"},
      {"index.html", "html"},
      {"index.htm", "html"},
      {"Main.java", "java"},
      // Case does not matter; only the last extension of the file name counts.
      {"MAIN.C", "c"},
      {"Query.SQL", "sql"},
      {"Page.HTM", "html"},
      {"archive.py.java", "java"},
      {"notes.java.py", "python"},
      // Everything else is Java, as the desktop program has always treated it.
      {"README", "java"},
      {"notes.txt", "java"},
      {"src.d/Makefile", "java"},
      {"folder.py/Main", "java"},
      {".py", "java"},
      {"", "java"},
  };
  // Only the part after the last dot of the file name counts, in any case. Dots in folder names
  // are ignored, and a name that is only ".py" is treated as having no extension, which gives
  // java.
  for (const auto& c : cases) EXPECT_EQ(SchemeNameForSource(c.source), c.scheme) << c.source;
  // The file is the scheme name plus ".sch" joined straight onto DataFolder, with no separator
  // added between them.
  EXPECT_EQ(SchemeFileForSource("x/y.py"), DataFolder() + "python.sch");
}

// Each name the extension table can give must have its .sch file in the source tree's data folder.
TEST(SchemeForSource, EveryNamedSchemeShipsInData) {
  for (const char* name :
       {"c", "cpp", "csharp", "javascript", "python", "xml", "sql", "html", "java"})
    EXPECT_TRUE(fs::exists(fs::path(QUILLMARK_SOURCE_DIR) / "data" / (std::string(name) + ".sch")))
        << name;
}

// A bare name such as "python" or "my-lang" becomes a file in the data folder, whether or not that
// file exists. A ".sch" ending in any case, or any path, is used exactly as given without being
// resolved.
TEST(SchemeArgument, BareNameIsBundledElseAPath) {
  const std::string data = DataFolder();
  const struct {
    const char* argument;
    std::string file;
  } cases[] = {
      {"python", data + "python.sch"},
      {"cpp", data + "cpp.sch"},
      {"my-lang", data + "my-lang.sch"},
      {"python.sch", "python.sch"},
      {"Custom.SCH", "Custom.SCH"},
      {"./python", "./python"},
      {"/etc/schemes/c.sch", "/etc/schemes/c.sch"},
      {"../python", "../python"},
  };
  for (const auto& c : cases) EXPECT_EQ(SchemeFileForArgument(c.argument), c.file) << c.argument;
}
