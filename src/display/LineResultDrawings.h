// The result drawings of line elements by drawing kind: 2 bar forces, 3 bar
// stresses, 11 steel utilisation, 13 spring forces, 14 gap forces.
#pragma once

#include <cstdint>
#include <memory>

class TStdDrawing;
class TPaintDevice;
class TViewPanel;

// The drawing of a kind on a device for a view; null for any other kind.
std::unique_ptr<TStdDrawing> MakeLineResultDrawing(uint8_t kind, TPaintDevice* device, TViewPanel* view);
// Registers the five kinds with the result drawings.
void InstallLineResultDrawings();
