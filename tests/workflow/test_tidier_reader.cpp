// TidyFiles with the real tidier (data/tidy, the system's tidy and data/tdy_config.txt) over the
// exporter's HTML: the result validates, declares UTF-8, and shows exactly the source text.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "FileUtils.h"
#include "Tidier.h"

namespace fs = std::filesystem;

namespace {

const std::string kInput = std::string(QUILLMARK_SOURCE_DIR) + "/tests/workflow/input/";

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes the entities tidy and the exporter write; an unknown one is kept as written.
std::string DecodeEntities(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t semi = text[i] == '&' ? text.find(';', i) : std::string_view::npos;
    if (semi == std::string_view::npos) {
      out += text[i++];
      continue;
    }
    static const std::pair<std::string_view, std::string_view> kNamed[] = {
        {"nbsp", "\xC2\xA0"}, {"amp", "&"},   {"lt", "<"},
        {"gt", ">"},          {"quot", "\""}, {"apos", "'"}};
    std::string name(text.substr(i + 1, semi - i - 1));
    auto named = std::find_if(std::begin(kNamed), std::end(kNamed),
                              [&](const auto& e) { return e.first == name; });
    if (named != std::end(kNamed))
      out += named->second;
    else if (name.size() > 2 && name[0] == '#' && (name[1] == 'x' || name[1] == 'X'))
      AppendUtf8(out, static_cast<std::uint32_t>(std::stoul(name.substr(2), nullptr, 16)));
    else if (name.size() > 1 && name[0] == '#')
      AppendUtf8(out, static_cast<std::uint32_t>(std::stoul(name.substr(1))));
    else
      out += text.substr(i, semi - i + 1);
    i = semi + 1;
  }
  return out;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The text a browser shows for exporter-shaped HTML: <br> ends a line, tags show nothing,
// entities are decoded. Raw whitespace is dropped only where a browser drops it: at the start
// of a line (after <br> or <body>) and before </body> or a stray <body>. Anywhere else it is
// kept, so a line break or indentation that tidy put inside a line shows as a difference.
std::string RenderedText(const std::string& html) {
  const std::string lower = Lower(html);
  std::size_t begin = lower.find("<body");
  std::size_t end = lower.rfind("</body");
  if (begin == std::string::npos || end == std::string::npos) return "(no body)";
  std::string out, prevTag = "body";
  for (std::size_t i = begin; i < end;) {
    if (html[i] == '<') {
      std::size_t close = html.find('>', i);
      std::string tag = Lower(html.substr(i + 1, close - i - 1));
      prevTag = tag.substr(0, tag.find_first_of(" /"));
      if (prevTag == "br") out += '\n';
      i = close + 1;
    } else if (IsSpace(html[i])) {
      std::size_t j = i;
      while (j < end && IsSpace(html[j])) ++j;
      bool collapsed =
          prevTag == "br" || prevTag == "body" || j == end || lower.compare(j, 5, "<body") == 0;
      if (!collapsed) out += html.substr(i, j - i);
      i = j;
    } else {
      std::size_t j = i;
      while (j < end && html[j] != '<' && !IsSpace(html[j])) ++j;
      out += DecodeEntities(std::string_view(html).substr(i, j - i));
      prevTag.clear();
      i = j;
    }
  }
  return out;
}

// The source as the exporter shows it: every blank a no-break space, no final line break.
std::string ShownSource(const std::string& source) {
  std::string out;
  for (char c : source) out += c == ' ' ? std::string("\xC2\xA0") : std::string(1, c);
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

TEST(TidyFilesWithTidy, TheFixtureShowsItsSource) {
  EXPECT_EQ(RenderedText(ReadFileBytes(kInput + "sample.html")),
            ShownSource(ReadFileBytes(kInput + "sample.java")));
  // The checker catches what it is there for.
  EXPECT_NE(RenderedText("<body>a\n  b</body>"), RenderedText("<body>ab</body>"));
}

TEST(TidyFilesWithTidy, TidiesEveryFileInOneRunKeepingTheText) {
  auto dir = fs::temp_directory_path() / ("quillmark_tidy_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string html = ReadFileBytes(kInput + "sample.html");
  const std::string files[] = {(dir / "one.html").string(),
                               (dir / "two with blanks.html").string()};
  for (const auto& f : files) WriteFileBytes(f, html);
  const std::string report = (dir / "err.txt").string();

  ASSERT_TRUE(TidyFiles({files[0], files[1]}, report));
  EXPECT_FALSE(fs::exists(report));
  const std::string shown = ShownSource(ReadFileBytes(kInput + "sample.java"));
  for (const auto& f : files) {
    const std::string tidied = ReadFileBytes(f);
    EXPECT_NE(tidied, html) << f;
    EXPECT_EQ(tidied.rfind("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">", 0),
              0u)
        << f;
    EXPECT_NE(tidied.find("<meta charset=\"utf-8\">"), std::string::npos) << f;
    EXPECT_EQ(RenderedText(tidied), shown) << f;
    // tidy finds nothing to warn about in its own result (exit code 0).
    int status = std::system(("tidy -e -q '" + f + "' >/dev/null 2>&1").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << f;
  }
  fs::remove_all(dir);
}

}  // namespace
