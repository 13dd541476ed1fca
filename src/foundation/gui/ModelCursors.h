// The snap and pick cursors of the model views. Each is a small text picture
// in the "cursors" folder beside the program, "<NAME>.cursor": a first line
// "hotspot <x> <y>", then up to 32 rows of up to 32 characters ('#' black,
// '.' white, anything else transparent; short rows and a short picture are
// filled with transparent). A missing or malformed file leaves its cursor
// empty, and the views show the default cursor in its place.
#pragma once

#include "platform/vcl/Control.h"
#include "platform/vcl/Cursors.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Screen cursor numbers of the move and the two rotate cursors.
constexpr int32_t crMoveCursor = 3;
constexpr int32_t crRotateCursor1 = 1;
constexpr int32_t crRotateCursor2 = 2;

constexpr int32_t kCursorPictureSize = 32;

// The names of the cursors, in load order; "IV" and "TARTOMANY" are loaded
// into two handles each.
const std::vector<std::string_view>& ModelCursorNames();

// Reads a cursor picture file; false when it is missing or malformed.
bool ReadCursorPicture(const std::string& fileName, TCursorPicture& picture);

// Loads every cursor from folder (the program's "cursors" folder when empty)
// and registers the move and rotate cursors with the screen.
void LoadCursors(const std::string& folder = std::string());
void DestroyCursors();

// The handle of a cursor by name; copy 2 for the second handle of "IV" and
// "TARTOMANY". nullptr when unknown or not loaded.
HCURSOR ModelCursor(std::string_view name, int32_t copy = 1);

// The screen cursor number of a cursor by name (its first handle), which a
// control's pointer takes; crDefault for an unknown name. Loading registers
// every cursor under its number.
constexpr int32_t kModelCursorNumbers = 200;
TCursor ModelCursorNumber(std::string_view name);
