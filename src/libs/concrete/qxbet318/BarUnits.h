// Areas of bars, prestressing units and plain outlines.
#pragma once

#include <cstdint>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/QxbetExport.h"

// Class, unit type and area of the prestressing unit of this diameter: 1, or
// 0 when the table holds none.
QXBET_EXPORT int32_t QXBET_Bepaal_Staaf_Gegevens(BetonDllTable* table, double diameter, int32_t* unitClass,
                                                 int32_t* unitType, double* area);
// Area of a bar of a section: round for every type but the units 5 and 6.
QXBET_EXPORT double QXBET_Bepaal_Staaf_Oppervlak(BetonDllTable* table, double diameter, int32_t barType);
QXBET_EXPORT int32_t BETON_IsGeribd(double steelStrength);
QXBET_EXPORT double BETON_WapOpp(double diameter);
// Shape 1 a rectangle b x h, any other a circle of diameter b.
QXBET_EXPORT double BETON_Opp(int32_t shape, double b, double h);
QXBET_EXPORT double BETON_Trgh(int32_t shape, double b, double h);
