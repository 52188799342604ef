/*
 * Holds one process-wide handler in a function-local static. SetMessageHandler swaps it, and
 * ShowMessageBox skips an empty one.
 */
#include "MessageHook.h"

#include <utility>

namespace {
TMessageHandler& Handler() {
  static TMessageHandler handler;
  return handler;
}
}  // namespace

TMessageHandler SetMessageHandler(TMessageHandler handler) {
  return std::exchange(Handler(), std::move(handler));
}

void ShowMessageBox(TMsgDlgType type, const std::string& text) {
  if (auto& h = Handler()) h(type, text);
}
