// System-wide hot keys on X11: a hot key given as text ("Ctrl+$", "Alt+*", "Win+F5": the
// modifiers Ctrl, Shift, Alt and Win (or Meta) joined with "+", then a key named by the character
// it types on the current keyboard layout, or F1..F24, Space, Esc and the like) is grabbed on the
// root window, and its presses reach OnHotKeyPressed wherever the focus is. Where no X11
// display exists (Wayland without X11, offscreen) nothing can be registered: the identifier is 0.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>

// A hot key before it meets a keyboard: X11 modifier bits and a keysym.
struct THotKey {
  std::uint16_t Modifiers = 0;  // THotKeyManager::kCtrl | kShift | kAlt | kWin
  std::uint32_t KeySym = 0;
  bool operator==(const THotKey&) const = default;
};

class THotKeyManager : public QAbstractNativeEventFilter {
 public:
  // The X11 modifier masks the texts name.
  static constexpr std::uint16_t kShift = 1 << 0;  // ShiftMask
  static constexpr std::uint16_t kCtrl = 1 << 2;   // ControlMask
  static constexpr std::uint16_t kAlt = 1 << 3;    // Mod1Mask
  static constexpr std::uint16_t kWin = 1 << 6;    // Mod4Mask

  THotKeyManager();
  ~THotKeyManager() override;
  THotKeyManager(const THotKeyManager&) = delete;
  THotKeyManager& operator=(const THotKeyManager&) = delete;

  // The text as a hot key; false when a part names no modifier or key.
  static bool TextToHotKey(const QString& text, THotKey& hotKey);
  // Whether hot keys can be registered at all (an X11 display).
  static bool Available();

  // Registers the hot key and returns its identifier; 0 when the text cannot be converted, the
  // layout has no key for it, or the display refuses the grab (another program holds it).
  std::uint16_t AddHotKey(const QString& text);
  // Replaces the hot key registered under an identifier: returns the identifier, or 0 when
  // nothing was registered under it (then nothing is registered) or the new key fails (then
  // the old one is released too).
  std::uint16_t ChangeHotKey(std::uint16_t id, const QString& text);
  void RemoveHotKey(std::uint16_t id);

  std::function<void(std::uint16_t id)> OnHotKeyPressed;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  struct TGrab {
    std::uint8_t KeyCode = 0;
    std::uint16_t Modifiers = 0;
  };
  bool Grab(const THotKey& hotKey, TGrab& grab);
  void Ungrab(const TGrab& grab);

  std::map<std::uint16_t, TGrab> grabs_;
  std::uint16_t nextId_ = 1;
};
