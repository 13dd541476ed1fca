// The bar area of the bar data module, until that module is in the library:
// a weak entry that its own definition replaces.
#include <cmath>
#include <cstdint>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/QxbetExport.h"

QXBET_EXPORT __attribute__((weak)) double QXBET_Bepaal_Staaf_Oppervlak(BetonDllTable*, double diameter,
                                                                        int32_t) {
  return M_PI * diameter * diameter / 4.0;
}
