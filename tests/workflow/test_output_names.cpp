/*
 * Checks BatchOutputName and MatchesSourcePatterns against tables of paths and their expected
 * results.
 */
#include <gtest/gtest.h>

#include "OutputNames.h"

// The extension is swapped in the file name only and regardless of its case: a folder named
// dir.java is left as it is, Util.java.java changes only its first .java, and a name with no dot,
// or only a leading one as in .hidden, gets the extension appended.
TEST(OutputNames, BatchNameReplacesTheFirstOccurrenceOfTheExtension) {
  const struct {
    const char* source;
    const char* extension;
    const char* expected;
  } cases[] = {
      {"/src/Foo.java", ".html", "/src/Foo.html"},
      {"/src/A.JAVA", ".pdf", "/src/A.pdf"},
      {"/src/Util.java.java", ".html", "/src/Util.html.java"},
      {"/src/dir.java/Util.java", ".rtf", "/src/dir.java/Util.rtf"},
      {"Rel.j", ".xls", "Rel.xls"},
      {"/src/Makefile", ".pdf", "/src/Makefile.pdf"},
      {"/src/.hidden", ".pdf", "/src/.hidden.pdf"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BatchOutputName(c.source, c.extension), c.expected) << c.source;
}

// With no pattern argument the default set applies: .java, .j and .x.struts endings match, but
// .struts alone does not. The two-argument form takes a ';'-separated list with blanks around its
// entries, and an empty list matches nothing.
TEST(OutputNames, SourcePatternsMatchTheFileNameIgnoringCase) {
  const struct {
    const char* path;
    bool matches;
  } cases[] = {
      {"/src/Foo.java", true},   {"/src/FOO.JAVA", true},       {"Bar.j", true},
      {"/a/web.x.struts", true}, {"/a/web.struts", false},      {"/src/Foo.java.bak", false},
      {"/src/Foo.jav", false},   {"/x.java/readme.txt", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchesSourcePatterns(c.path), c.matches) << c.path;
  EXPECT_TRUE(MatchesSourcePatterns("/a/b.txt", " *.txt ; *.md"));
  EXPECT_FALSE(MatchesSourcePatterns("/a/b.txt", ""));
}
