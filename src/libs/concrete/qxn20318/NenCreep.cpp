/*
 * Computes creep and shrinkage of concrete by multiplying factors read from small constant tables.
 * The table functions share one lookup, which either holds a row's value as a step or interpolates
 * towards the next row. The two combined functions screen their numbers first, multiply the
 * factors and limit the product with a table of maxima. Lightweight concrete gets extra
 * multipliers, before the limit for creep but after it for shrinkage. The BetonDllTable pointer is
 * only handed on, and no state is kept between calls.
 */
#include "libs/concrete/qxn20318/NenCreep.h"

#include <cmath>

#include "libs/concrete/qxn20318/NenMaterials.h"

namespace concrete {

namespace {

constexpr double kGradeTolerance = 2.220446e-16;

// One row of a table: its key and up to four columns.
struct CreepRow {
  double key;
  double v[4];
};

// The row interval [key(i), key(i+1)) holding x: its value (step tables) or
// the straight line to the next row (interpolated tables); 0 outside.
template <size_t N>
double CreepLookup(const CreepRow (&rows)[N], double x, int column, bool step) {
  for (size_t i = 0; i + 1 < N; ++i) {
    // The last row only closes the final interval, so x equal to the last key already gives 0. A
    // NaN fails these comparisons in each interval and ends at 0 too.
    if (!(x >= rows[i].key && x < rows[i + 1].key)) continue;
    if (step) return rows[i].v[column];
    // In table 5, t0 = 2 lies halfway between keys 1 and 3, so f = 0.5 and column 0 gives 1.8 +
    // 0.5 · (1.6 - 1.8) = 1.7.
    const double f = (x - rows[i].key) / (rows[i + 1].key - rows[i].key);
    return rows[i].v[column] + f * (rows[i + 1].v[column] - rows[i].v[column]);
  }
  return 0.0;
}

// Read as steps: 59.9 gives 2.6 and 60 gives 1.9. The row at 101 lets a humidity of exactly 100
// still find 1.0.
constexpr CreepRow kTable4[] = {{0, {2.6}}, {60, {1.9}}, {85, {1.4}}, {100, {1.0}}, {101, {0}}};
constexpr CreepRow kTable5[] = {{0, {1.8, 1.7}},  {1, {1.8, 1.7}},  {3, {1.6, 1.4}},   {7, {1.4, 1.1}},
                                {14, {1.2, 0.9}}, {28, {1.0, 0.7}}, {90, {0.8, 0.5}}, {365, {0.5, 0.3}},
                                {100000, {0.5, 0.3}}};
// Equal values in the first two rows and in the last two make the interpolation flat there, so
// grade 10 gives 1.4 and grade 80 gives 0.7.
constexpr CreepRow kTable6[] = {{0, {1.4}},  {15, {1.4}}, {25, {1.2}}, {35, {1.0}},     {45, {0.9}},
                                {55, {0.8}}, {65, {0.7}}, {100000, {0.7}}};
constexpr CreepRow kTable7[] = {{0, {1.2}},   {50, {1.2}}, {100, {1.0}},    {200, {0.85}},
                                {300, {0.75}}, {500, {0.7}}, {100000, {0.7}}};
constexpr CreepRow kTable8[] = {{0, {4.2, 3.1, 2.3, 1.7}},  {15, {4.2, 3.1, 2.3, 1.7}},    {25, {3.6, 2.7, 2.0, 1.4}},
                                {35, {3.2, 2.4, 1.8, 1.2}}, {45, {2.8, 2.1, 1.5, 1.1}},    {55, {2.4, 1.8, 1.3, 0.9}},
                                {65, {2.2, 1.6, 1.2, 0.8}}, {100000, {2.2, 1.6, 1.2, 0.8}}};
constexpr CreepRow kTable9[] = {{0, {0.4}}, {60, {0.25}}, {85, {0.1}}, {100, {0.0}}, {101, {0}}};
constexpr CreepRow kTable10[] = {{0, {1.2}},   {50, {1.2}},   {100, {1.05}}, {200, {0.8}},
                                 {300, {0.65}}, {400, {0.55}}, {500, {0.5}},  {100000, {0.5}}};
constexpr CreepRow kTable11[] = {
    {0, {0.54, 0.34, 0.14, 0.0}},  {15, {0.54, 0.34, 0.14, 0.0}}, {25, {0.47, 0.29, 0.12, 0.0}},
    {35, {0.41, 0.26, 0.10, 0.0}}, {45, {0.36, 0.23, 0.09, 0.0}}, {55, {0.31, 0.20, 0.08, 0.0}},
    {65, {0.27, 0.18, 0.07, 0.0}}, {100000, {0.27, 0.18, 0.07, 0.0}}};

// The column of tables 8 and 11 for a relative humidity; -1 for none.
int HumidityColumn(double rh) {
  // Written as a negation so that NaN is turned away together with negative values. There is no
  // upper bound here: 100 and above share column 3.
  if (!(rh >= 0.0)) return -1;
  if (rh < 60) return 0;
  if (rh < 85) return 1;
  if (rh < 100) return 2;
  return 3;
}

bool FiniteNonNegative(double value) { return std::isfinite(value) && value >= 0.0; }

// The time factor t / (t + 0.04·√hm³); 0 when both are 0.
double CreepTimeFactor(double t, double hm) {
  // With hm = 100 the root is 1000 and the second term 40, so t = 40 gives a factor of 0.5. A
  // thicker member needs more time for the same factor.
  const double denominator = t + 0.04 * std::sqrt(hm * hm * hm);
  return denominator > 0.0 ? t / denominator : 0.0;
}

bool IsGrade(double grade, double value) { return std::fabs(grade - value) <= kGradeTolerance; }

}  // namespace

}  // namespace concrete

using namespace concrete;

double NEN6720_6_1_5_T_4(BetonDllTable*, double rh) { return CreepLookup(kTable4, rh, 0, true); }

double NEN6720_6_1_5_T_5(BetonDllTable*, double t0, int32_t cement) {
  // Cement 1 and 2 select columns 0 and 1; the check keeps cement - 1 inside the row.
  if (cement != 1 && cement != 2) return 0.0;
  return CreepLookup(kTable5, t0, cement - 1, false);
}

double NEN6720_6_1_5_T_6(BetonDllTable*, double grade) { return CreepLookup(kTable6, grade, 0, false); }

double NEN6720_6_1_5_T_7(BetonDllTable*, double hm) { return CreepLookup(kTable7, hm, 0, false); }

double NEN6720_6_1_5_T_8(BetonDllTable*, double grade, double rh) {
  const int column = HumidityColumn(rh);
  return column < 0 ? 0.0 : CreepLookup(kTable8, grade, column, false);
}

double NEN6720_6_1_5_hm(BetonDllTable*, double area, double perimeter) {
  // The perimeter must be above zero because it is the divisor. A 300 by 300 section gives 2 ·
  // 90000 / 1200 = 150.
  if (!FiniteNonNegative(area) || !std::isfinite(perimeter) || !(perimeter > 0.0)) return 0.0;
  return 2.0 * area / perimeter;
}

double NEN6720_6_1_5(BetonDllTable* table, double grade, int32_t aggregate, double hm, double rh, double t0,
                     int32_t cement, double t) {
  if (!FiniteNonNegative(grade) || !FiniteNonNegative(hm) || !FiniteNonNegative(rh) || !FiniteNonNegative(t0) ||
      !FiniteNonNegative(t))
    return 0.0;
  // For grade 35, hm 200, rh 60, t0 28 and cement 1 the table factors are 0.85, 1.0, 1.0 and 1.9,
  // so phi approaches 1.615 for large t. One factor outside its table makes the whole product 0.
  double phi = CreepTimeFactor(t, hm) * NEN6720_6_1_5_T_7(table, hm) * NEN6720_6_1_5_T_6(table, grade) *
               NEN6720_6_1_5_T_5(table, t0, cement) * NEN6720_6_1_5_T_4(table, rh);
  if (aggregate != 0) {
    double density = 0.0;
    if (!NEN6720_5_1_1_T_1(table, aggregate, nullptr, 0, &density, nullptr)) return 0.0;
    // Density 1600 gives (2/3)^1.5, about 0.544; at grade 15 the multiplier becomes 1.3 · 0.544,
    // about 0.708.
    const double lightness = std::pow(density / 2400.0, 1.5);
    if (grade >= 25.0 || IsGrade(grade, 25.0))
      phi *= lightness;
    else if (IsGrade(grade, 15.0))
      phi *= 1.3 * lightness;
  }
  // The limit comes after the lightweight multiplier, so it binds the adjusted value. For grade 35
  // and rh 60 it is 2.4.
  return std::fmin(phi, NEN6720_6_1_5_T_8(table, grade, rh));
}

double NEN6720_6_1_6_T_9(BetonDllTable*, double rh) { return CreepLookup(kTable9, rh, 0, true); }

double NEN6720_6_1_6_T_10(BetonDllTable*, double hm) { return CreepLookup(kTable10, hm, 0, false); }

double NEN6720_6_1_6_T_11(BetonDllTable*, double grade, double rh) {
  const int column = HumidityColumn(rh);
  return column < 0 ? 0.0 : CreepLookup(kTable11, grade, column, false);
}

double NEN6720_6_1_6(BetonDllTable* table, double grade, int32_t lightweight, double hm, double rh, double t,
                     double reinforcement) {
  if (!FiniteNonNegative(grade) || !FiniteNonNegative(hm) || !FiniteNonNegative(rh) || !FiniteNonNegative(t) ||
      !FiniteNonNegative(reinforcement))
    return 0.0;
  // Lightweight concrete uses hm itself in the denominator: t = 100 and hm = 100 give 0.5, where
  // the other formula gives 100 / 140, about 0.71.
  double kt = 0.0;
  if (lightweight)
    kt = t + hm > 0.0 ? t / (t + hm) : 0.0;
  else
    kt = CreepTimeFactor(t, hm);
  double shrinkage = kt / (1.0 + 0.2 * reinforcement) * NEN6720_6_1_6_T_10(table, hm) *
                     NEN6720_6_1_5_T_6(table, grade) * NEN6720_6_1_6_T_9(table, rh);
  // The maximum is applied before the lightweight increase, so a lightweight result may end above
  // the table 11 value.
  shrinkage = std::fmin(shrinkage, NEN6720_6_1_6_T_11(table, grade, rh));
  if (lightweight) {
    if (grade >= 25.0 || IsGrade(grade, 25.0))
      shrinkage *= 1.2;
    else if (IsGrade(grade, 15.0))
      shrinkage *= 1.5;
  }
  return shrinkage;
}
