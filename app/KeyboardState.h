// The lock keys' states for the status bar. Qt does not report them; on X11 they are the
// keyboard's indicator lights. Elsewhere (Wayland, offscreen) they are unknown.
#pragma once

struct TLockKeys {
  bool Known = false;
  bool Caps = false;
  bool Num = false;
  bool Scroll = false;
};

TLockKeys QueryLockKeys();
