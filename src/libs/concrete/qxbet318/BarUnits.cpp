/*
 * Finds prestressing units by diameter in a fixed table, and computes areas and second moments of
 * area from plain formulas. Both table lookups scan the same rows with the same tolerance and
 * ignore their table argument.
 */
#include "libs/concrete/qxbet318/BarUnits.h"

#include <cmath>

namespace {

struct PrestressUnit {
  int32_t unitClass, unitType;
  double diameter, area;
};

// Each diameter occurs once. The lookup by diameter alone returns the first match, so a second row
// of equal diameter would never be reached there.
constexpr PrestressUnit kPrestressUnits[] = {
    {14, 4, 8.0, 50.27},  {14, 4, 7.0, 38.48},  {14, 4, 6.0, 28.27},  {15, 4, 5.0, 19.63},
    {15, 4, 4.0, 12.57},  {16, 5, 15.7, 150.0}, {16, 5, 15.2, 139.0}, {16, 5, 12.9, 100.0},
    {16, 5, 12.5, 93.0},  {16, 5, 9.3, 52.0},   {16, 5, 6.9, 29.0},   {16, 6, 7.5, 29.0},
};
constexpr double kUnitDiameterTolerance = 0.00001;
constexpr double kUnitPi = 3.141592653589793;

}  // namespace

int32_t QXBET_Bepaal_Staaf_Gegevens(BetonDllTable*, double diameter, int32_t* unitClass, int32_t* unitType,
                                    double* area) {
  if (unitClass) *unitClass = 0;
  if (unitType) *unitType = 0;
  if (area) *area = 0.0;
  for (const PrestressUnit& u : kPrestressUnits)
    if (std::fabs(u.diameter - diameter) < kUnitDiameterTolerance) {
      if (unitClass) *unitClass = u.unitClass;
      if (unitType) *unitType = u.unitType;
      if (area) *area = u.area;
      return 1;
    }
  return 0;
}

double QXBET_Bepaal_Staaf_Oppervlak(BetonDllTable*, double diameter, int32_t barType) {
  if (!std::isfinite(diameter) || diameter < 0.0) return 0.0;  // no bar
  // Type 4 is computed too, although the table lists it: diameter 8 gives 50.265 here, not 50.27.
  if (barType != 5 && barType != 6) return kUnitPi * diameter * diameter / 4.0;
  for (const PrestressUnit& u : kPrestressUnits)
    if (u.unitType == barType && std::fabs(u.diameter - diameter) < kUnitDiameterTolerance) return u.area;
  return 0.0;
}

int32_t BETON_IsGeribd(double steelStrength) { return steelStrength >= 250.0 ? 1 : 0; }

// The factor is pi / 4, so a diameter of 12 gives 113.1.
double BETON_WapOpp(double diameter) { return diameter * diameter * 0.785398163397448; }

double BETON_Opp(int32_t shape, double b, double h) {
  return shape == 1 ? b * h : b * b * 0.785398163397448;
}

// Second moment of area about the axis parallel to b; a circle ignores h.
double BETON_Trgh(int32_t shape, double b, double h) {
  return shape == 1 ? b * h * h * h / 12.0 : kUnitPi * b * b * b * b / 64.0;
}
