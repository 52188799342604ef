/*
 * Asks the X server for its keyboard control state and reads the Caps, Num and Scroll Lock bits
 * from the indicator mask. Without an X11 connection or a reply, Known stays false.
 */
#include "KeyboardState.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>

TLockKeys QueryLockKeys() {
  TLockKeys keys;
  const auto* x11 =
      qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return keys;
  xcb_get_keyboard_control_reply_t* reply =
      xcb_get_keyboard_control_reply(connection, xcb_get_keyboard_control(connection), nullptr);
  if (!reply) return keys;
  // The core protocol numbers the lights from 1: Caps Lock, Num Lock, Scroll Lock.
  keys.Known = true;
  keys.Caps = reply->led_mask & 1u;
  keys.Num = reply->led_mask & 2u;
  keys.Scroll = reply->led_mask & 4u;
  // XCB replies are malloc'ed, so this one is released with std::free.
  std::free(reply);
  return keys;
}
