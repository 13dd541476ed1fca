#include "platform/vcl/InputState.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// The toolkit's own X connection: requests on it are answered in order and
// leave its event queue alone.
xcb_connection_t* ToolkitConnection() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app || QGuiApplication::platformName() != "xcb") return nullptr;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

uint32_t KeySymOf(WORD vk) {
  switch (vk) {
    case VK_CANCEL: return 0xFF69;
    case VK_ESCAPE: return 0xFF1B;
    case VK_RETURN: return 0xFF0D;
    case VK_SPACE: return 0x0020;
    case VK_ADD: return 0xFFAB;
    case VK_SUBTRACT: return 0xFFAD;
    default: break;
  }
  if (vk >= '0' && vk <= '9') return vk;
  if (vk >= 'A' && vk <= 'Z') return vk - 'A' + 'a';
  return 0;
}

template <class T>
using TReply = std::unique_ptr<T, decltype(&std::free)>;

}  // namespace

bool AnyKeyHeld(std::span<const WORD> keys) {
  xcb_connection_t* c = ToolkitConnection();
  if (!c || keys.empty()) return false;
  const xcb_setup_t* setup = xcb_get_setup(c);
  const int count = setup->max_keycode - setup->min_keycode + 1;
  const auto mapCookie = xcb_get_keyboard_mapping(c, setup->min_keycode, uint8_t(count));
  const auto downCookie = xcb_query_keymap(c);
  TReply<xcb_get_keyboard_mapping_reply_t> map(xcb_get_keyboard_mapping_reply(c, mapCookie, nullptr), &std::free);
  TReply<xcb_query_keymap_reply_t> down(xcb_query_keymap_reply(c, downCookie, nullptr), &std::free);
  if (!map || !down) return false;
  // A held key code counts when any column of its map gives one of the keys' symbols.
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
  const int per = map->keysyms_per_keycode;
  const int total = xcb_get_keyboard_mapping_keysyms_length(map.get());
  for (int k = 0; k < count; ++k) {
    const int code = setup->min_keycode + k;
    if (!(down->keys[code / 8] & (1u << (code % 8)))) continue;
    for (int j = 0; j < per && k * per + j < total; ++j)
      for (WORD vk : keys)
        if (const uint32_t sym = KeySymOf(vk); sym && syms[k * per + j] == sym) return true;
  }
  return false;
}

uint32_t MouseButtonsHeld(int32_t& screenX, int32_t& screenY) {
  screenX = screenY = 0;
  xcb_connection_t* c = ToolkitConnection();
  if (!c) return 0;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (!screen) return 0;
  TReply<xcb_query_pointer_reply_t> p(xcb_query_pointer_reply(c, xcb_query_pointer(c, screen->root), nullptr),
                                      &std::free);
  if (!p) return 0;
  screenX = p->root_x;
  screenY = p->root_y;
  uint32_t held = 0;
  if (p->mask & XCB_KEY_BUT_MASK_BUTTON_1) held |= MK_LBUTTON;
  if (p->mask & XCB_KEY_BUT_MASK_BUTTON_2) held |= MK_MBUTTON;
  if (p->mask & XCB_KEY_BUT_MASK_BUTTON_3) held |= MK_RBUTTON;
  return held;
}
