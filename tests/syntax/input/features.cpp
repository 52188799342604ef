/*
 * Sample C++ text that the export reference test highlights and compares with stored HTML and RTF
 * output. It gathers raw strings spanning lines, prefixed literals, digit separators and operator
 * words. Any edit here, comments included, changes that output.
 */
#include <vector>
#pragma once
namespace app {
template <typename T> concept Small = sizeof(T) <= 8;
class Widget final : public Base {
 public:
  explicit Widget(int id) noexcept : id_{id} {}
  ~Widget() override = default;
  auto size() const -> std::size_t { return items_.size(); }
 private:
  int id_ = 0x2A;
  std::vector<int> items_{1'024, 42u, 7ull};
};
}  // namespace app
auto raw = R"(C:\path\no "escapes" here)";
auto multi = R"(
second line)";
auto glued = R"(first line
second line)";
auto wide = L"wide", utf8 = u8"text", u16 = u"x", u32 = U"y";
char8_t c8 = u8'a'; char16_t c16 = u'b'; char32_t c32 = U'c';
co_await task; co_return 1.0e10; static_assert(true && not false);
bool b = a and b or not c; int v = static_cast<int>(3.14f);
/* block
   comment */ int after_comment = -1;
