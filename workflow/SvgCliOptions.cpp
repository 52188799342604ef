#include "SvgCliOptions.h"

#include <stdexcept>

namespace {

constexpr TCliOption kOptions[] = {{"--pages", true}};

const char kHelp[] =
    "SVG options (with --to svg):\n"
    "  --pages LIST          the pages to write, such as 1,3,5-12 (default all); page N of\n"
    "                        Foo.java is written as FooN.svg\n";

bool Digits(std::string_view s) {
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// A list the engine reads as the user meant it: the engine ignores entries it cannot read, which
// on a command line would quietly write other pages than asked for.
bool ValidPageList(std::string_view list) {
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    const std::string_view entry = list.substr(start, comma - start);
    const std::size_t dash = entry.find('-');
    if (dash == std::string_view::npos
            ? !Digits(entry)
            : !Digits(entry.substr(0, dash)) || !Digits(entry.substr(dash + 1)))
      return false;
    if (comma == list.size()) return true;
    start = comma + 1;
  }
}

class TSvgCliOptions : public TFormatCliOptions {
 public:
  void Set(const std::string& name, const std::string& value) override {
    if (name != "--pages") return;
    if (!ValidPageList(value))
      throw std::invalid_argument("--pages takes page numbers and ranges such as 1,3,5-12, not '" +
                                  value + "'");
    pages_ = value;
  }
  void Apply(TgtCustomDocumentEngine& engine) const override { engine.PagesToRender = pages_; }

 private:
  std::string pages_;  // empty: every page
};

std::unique_ptr<TFormatCliOptions> CreateSvgCliOptions() {
  return std::make_unique<TSvgCliOptions>();
}

}  // namespace

const TFormatCliHook kSvgCliHook = {kOptions, kHelp, &CreateSvgCliOptions};
