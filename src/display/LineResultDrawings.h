// The result drawings of line elements by the view's display mode: 2 bar
// forces, 3 bar stresses, 11 steel utilisation, 13 spring forces, 14 gap
// forces; null for any other mode.
#pragma once

#include <cstdint>
#include <memory>

class TStdDrawing;
class TPaintDevice;
class TControl;

std::unique_ptr<TStdDrawing> MakeLineResultDrawing(uint8_t displayMode, TPaintDevice* device, TControl* owner);
