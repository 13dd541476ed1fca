// The cross-section of a function diagram's bar, drawn centred in its
// viewport with its stress points, and the table of its material and
// section properties.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "diagrams/ListDrawing.h"
#include "graphics/devices/DevStd.h"
#include "graphics/drawing/StdDrawing.h"

class TKorvDataBase;
class TSzelvenyList;

// Colour of the section's outline in the drawing colour table.
constexpr int32_t kXSectionColorOutline = 11;

class TXSectionDrawing : public TStdDrawing {
 public:
  TXSectionDrawing(TPaintDevice* device, TControl* owner);

  int32_t Viewport = 1;
  TSzelvenyList* Sections = nullptr;  // not owned; nothing drawn without it
  int32_t Section = 0;                // index in Sections, 0 none
  bool ShowPoints = true;
  bool NumberPoints = true;

  void PrepareDraw() override {}
  void Draw() override;
};

// The rows of a bar's properties table: material and its modulus, the
// section's name, areas and moments of inertia; the warping constant in
// place of the shear areas when asked for. Values in their display units.
std::vector<std::string> XSectionListRows(const TKorvDataBase& db, int32_t material, int32_t section,
                                          bool showWarping);

class TXSectionListDrawing : public TListDrawing {
 public:
  TXSectionListDrawing(TPaintDevice* device, TControl* owner, const TKorvDataBase& db, int32_t material,
                       int32_t section, bool showWarping);

  int32_t Material = 0, Section = 0;
  bool ShowWarping = false;
};
