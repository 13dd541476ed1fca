// What the user holds down at this moment, asked of the display without
// taking anything from the program's input: a long drawing looks at it to
// stop early, and the key or click still reaches its window afterwards. A
// display that cannot tell (the offscreen one) reports nothing held.
#pragma once

#include <cstdint>
#include <span>

#include "platform/vcl/Messages.h"

// True when one of the virtual keys is held down. Known keys: VK_CANCEL,
// VK_ESCAPE, VK_RETURN, VK_SPACE, VK_ADD, VK_SUBTRACT, '0' to '9' and 'A' to
// 'Z'; any other key is never reported.
bool AnyKeyHeld(std::span<const WORD> keys);

// The mouse buttons held down (MK_LBUTTON, MK_RBUTTON, MK_MBUTTON) and the
// pointer's screen point; 0 without a display that tells.
uint32_t MouseButtonsHeld(int32_t& screenX, int32_t& screenY);
