/*
 * Converts a typed coordinate to the internal unit and looks up the display units of load
 * coordinates and line moments. The result is zeroed first and filled only at the end, so a
 * refused text leaves 0 in it.
 */
#include "tables/model/SurfacePointLoadCells.h"

#include <cmath>
#include <string>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/FloatText.h"
#include "tables/model/KorvGrid.h"

namespace {
constexpr int32_t kSurfaceLoadCoordQuantity = 2, kSurfaceLoadLineMomentQuantity = 21;  // "COORD", "LOADLINEMOMENT"
constexpr int32_t kSurfaceLoadNumberTitle = 2411, kSurfaceLoadNotANumber = 2412;
}  // namespace

const TMertekObj* SurfaceLoadCoordUnit() { return GetQuantityObject(kSurfaceLoadCoordQuantity); }
const TMertekObj* SurfaceLineMomentUnit() { return GetQuantityObject(kSurfaceLoadLineMomentQuantity); }

bool ParseSurfaceLoadCoordinate(const std::string& text, bool report, double& value) {
  value = 0;
  double d = 0;
  if (report) {
    if (TKorvGrid::ParseFloat(text, d, gfCell) == gfRefused) return false;
  } else if (!TryStrToFloat(text, d)) {
    return false;
  }
  if (const TMertekObj* unit = SurfaceLoadCoordUnit()) d = unit->DisplayToBase(d);
  // Tested after the conversion, because the scaling itself can turn a finite number into an
  // infinity.
  if (!std::isfinite(d)) {
    if (report) ShowError(ProgramText(kSurfaceLoadNumberTitle) + "|" + ProgramText(kSurfaceLoadNotANumber));
    return false;
  }
  value = d;
  return true;
}
