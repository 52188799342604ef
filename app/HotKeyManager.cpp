/*
 * Turns hot-key texts into X11 key grabs on the root window and matches key presses against them.
 * TextToHotKey splits a text into modifier bits and a keysym through KeySymFor. Grab looks the
 * keysym up in the current layout to find a keycode, then grabs it once with each combination of
 * Caps Lock and Num Lock. The grabs_ map keeps each grab under the identifier AddHotKey hands out.
 * The manager installs itself as a native event filter, so nativeEventFilter sees the XCB events
 * and reports a matching press through OnHotKeyPressed. Every X11 call goes through Connection(),
 * which is null off X11, so those paths then do nothing or fail.
 */
#include "HotKeyManager.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>
#include <array>
#include <cstdlib>
#include <memory>

namespace {

// Null when there is no QGuiApplication or its platform is not X11; each caller checks for that.
xcb_connection_t* Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

// The root of the first screen the server lists, or XCB_NONE if the setup lists none.
xcb_window_t RootWindow(xcb_connection_t* connection) {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  return screen ? screen->root : XCB_NONE;
}

// Caps Lock and Num Lock do not change a hot key: each grab is made with and without them.
constexpr std::uint16_t kLock = XCB_MOD_MASK_LOCK;
constexpr std::uint16_t kNumLock = XCB_MOD_MASK_2;
// Four masks, so every grab and every ungrab is four requests: bare, with Lock, with Mod2, and
// with both.
constexpr std::array<std::uint16_t, 4> kIgnored = {0, kLock, kNumLock, kLock | kNumLock};

struct TNamedKey {
  const char* Name;
  std::uint32_t KeySym;
};
// Keys without a character of their own, by the names shortcuts are written with.
constexpr TNamedKey kNamedKeys[] = {
    {"Space", 0x0020},  {"Tab", 0xff09},    {"Enter", 0xff0d},     {"Return", 0xff0d},
    {"Esc", 0xff1b},    {"Escape", 0xff1b}, {"Backspace", 0xff08}, {"Ins", 0xff63},
    {"Insert", 0xff63}, {"Del", 0xffff},    {"Delete", 0xffff},    {"Home", 0xff50},
    {"End", 0xff57},    {"PgUp", 0xff55},   {"PgDown", 0xff56},    {"PgDn", 0xff56},
    {"Left", 0xff51},   {"Up", 0xff52},     {"Right", 0xff53},     {"Down", 0xff54},
    {"Pause", 0xff13},  {"Print", 0xff61},
};

// First match wins. A table name, in any case, is tried first, then F1..F24 as 0xffbe plus n-1 (F5
// gives 0xffc2), then a single character of code point 0x20 or more. Anything else gives 0, which
// callers take as failure.
std::uint32_t KeySymFor(const QString& name) {
  for (const TNamedKey& key : kNamedKeys)
    if (name.compare(QLatin1String(key.Name), Qt::CaseInsensitive) == 0) return key.KeySym;
  if (name.size() >= 2 && (name[0] == u'F' || name[0] == u'f')) {
    bool ok = false;
    // A lone "F" skips this test and becomes the letter f; "F25" or "Fx" fail here and then fail
    // the single-character test below.
    const int n = name.mid(1).toInt(&ok);
    if (ok && n >= 1 && n <= 24) return 0xffbe + static_cast<std::uint32_t>(n - 1);
  }
  const QList<uint> codes = name.toUcs4();
  if (codes.size() != 1 || codes[0] < 0x20) return 0;
  // Letters are grabbed by their lower-case keysym, as the layout lists them unshifted.
  const char32_t cp = QChar::toLower(codes[0]);
  // Code points up to 0xff are their own keysyms ("a" gives 0x61); others are offset, so U+20AC
  // gives 0x010020AC.
  if (cp <= 0xff) return cp;
  return 0x01000000 + cp;
}

}  // namespace

THotKeyManager::THotKeyManager() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->installNativeEventFilter(this);
}

THotKeyManager::~THotKeyManager() {
  for (const auto& [id, grab] : grabs_) Ungrab(grab);
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

// Each pass takes the text before the first "+" as a modifier and drops it; an unknown modifier
// fails the whole text. For "Ctrl++", the "+" at 4 gives Ctrl and leaves "+", whose "+" at index 0
// ends the loop, so "+" is the key. hotKey is written only on success.
bool THotKeyManager::TextToHotKey(const QString& text, THotKey& hotKey) {
  QString rest = text.trimmed();
  THotKey key;
  // The last part is the key, which may itself be "+".
  while (true) {
    const qsizetype plus = rest.indexOf(u'+');
    // -1 means no "+" is left and 0 means the rest starts with the key "+". A "+" at the end also
    // stops the loop, so "Ctrl+" becomes the key name "Ctrl+" and fails.
    if (plus <= 0 || plus == rest.size() - 1) break;
    const QString part = rest.left(plus).trimmed();
    if (part.compare(QStringLiteral("Ctrl"), Qt::CaseInsensitive) == 0)
      key.Modifiers |= kCtrl;
    else if (part.compare(QStringLiteral("Shift"), Qt::CaseInsensitive) == 0)
      key.Modifiers |= kShift;
    else if (part.compare(QStringLiteral("Alt"), Qt::CaseInsensitive) == 0)
      key.Modifiers |= kAlt;
    else if (part.compare(QStringLiteral("Win"), Qt::CaseInsensitive) == 0 ||
             part.compare(QStringLiteral("Meta"), Qt::CaseInsensitive) == 0)
      key.Modifiers |= kWin;
    else
      return false;
    rest = rest.mid(plus + 1);
  }
  key.KeySym = KeySymFor(rest.trimmed().isEmpty() ? rest : rest.trimmed());
  if (key.KeySym == 0) return false;
  hotKey = key;
  return true;
}

bool THotKeyManager::Available() { return Connection() != nullptr; }

// Only the first keycode the layout gives for the keysym is grabbed. Each of the four grab
// requests is checked with a round trip. If any is refused, the whole set is ungrabbed again,
// including the ones that succeeded, so no partial grab stays.
bool THotKeyManager::Grab(const THotKey& hotKey, TGrab& grab) {
  xcb_connection_t* connection = Connection();
  if (!connection) return false;
  std::unique_ptr<xcb_key_symbols_t, void (*)(xcb_key_symbols_t*)> symbols(
      xcb_key_symbols_alloc(connection), xcb_key_symbols_free);
  if (!symbols) return false;
  std::unique_ptr<xcb_keycode_t, void (*)(void*)> codes(
      xcb_key_symbols_get_keycode(symbols.get(), hotKey.KeySym), std::free);
  // A keysym missing from the layout gives no list or one starting with XCB_NO_SYMBOL, so the hot
  // key fails.
  if (!codes || codes.get()[0] == XCB_NO_SYMBOL) return false;
  grab.KeyCode = codes.get()[0];
  grab.Modifiers = hotKey.Modifiers;
  // A character the layout types with Shift ("$" on the "4" key) needs Shift held.
  if (xcb_key_symbols_get_keysym(symbols.get(), grab.KeyCode, 0) != hotKey.KeySym &&
      xcb_key_symbols_get_keysym(symbols.get(), grab.KeyCode, 1) == hotKey.KeySym)
    grab.Modifiers |= kShift;
  const xcb_window_t root = RootWindow(connection);
  bool refused = false;
  for (std::uint16_t ignored : kIgnored) {
    // Owner events on and both modes asynchronous, so neither pointer nor keyboard is frozen while
    // the key is held.
    const xcb_void_cookie_t cookie =
        xcb_grab_key_checked(connection, 1, root, grab.Modifiers | ignored, grab.KeyCode,
                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
      std::free(error);
      refused = true;
    }
  }
  if (refused) Ungrab(grab);
  return !refused;
}

// Releases all four combinations whether or not each was grabbed. The flush sends the queued
// unchecked requests, since no reply is awaited here.
void THotKeyManager::Ungrab(const TGrab& grab) {
  xcb_connection_t* connection = Connection();
  if (!connection) return;
  const xcb_window_t root = RootWindow(connection);
  for (std::uint16_t ignored : kIgnored)
    xcb_ungrab_key(connection, grab.KeyCode, root, grab.Modifiers | ignored);
  xcb_flush(connection);
}

std::uint16_t THotKeyManager::AddHotKey(const QString& text) {
  THotKey key;
  TGrab grab;
  // An identifier is taken only after both steps succeed, so a failure consumes none.
  if (!TextToHotKey(text, key) || !Grab(key, grab)) return 0;
  // Identifiers start at 1, which keeps 0 free to mean failure.
  const std::uint16_t id = nextId_++;
  grabs_[id] = grab;
  return id;
}

// On success the same identifier is kept, so a caller can store the return value in place of the
// old one.
std::uint16_t THotKeyManager::ChangeHotKey(std::uint16_t id, const QString& text) {
  if (!grabs_.contains(id)) return 0;
  RemoveHotKey(id);
  THotKey key;
  TGrab grab;
  if (!TextToHotKey(text, key) || !Grab(key, grab)) return 0;
  grabs_[id] = grab;
  return id;
}

void THotKeyManager::RemoveHotKey(std::uint16_t id) {
  const auto it = grabs_.find(id);
  if (it == grabs_.end()) return;
  Ungrab(it->second);
  grabs_.erase(it);
}

bool THotKeyManager::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  // Only XCB events are looked at, and none at all while nothing is registered.
  if (eventType != "xcb_generic_event_t" || grabs_.empty()) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The high bit marks events sent by another client; masking it lets such presses match too.
  if ((event->response_type & 0x7f) != XCB_KEY_PRESS) return false;
  const auto* press = static_cast<const xcb_key_press_event_t*>(message);
  // Only the four named modifier bits count, so Caps Lock, Num Lock or held mouse buttons do not
  // stop a match, mirroring the grabs made with kIgnored.
  const std::uint16_t modifiers = press->state & (kCtrl | kShift | kAlt | kWin);
  // The first grab with the same keycode and modifiers wins, and returning true keeps that press
  // from Qt.
  for (const auto& [id, grab] : grabs_)
    if (grab.KeyCode == press->detail && grab.Modifiers == modifiers) {
      if (OnHotKeyPressed) OnHotKeyPressed(id);
      return true;
    }
  return false;
}
