// T-stub geometry of the column flange and the end plate, the alpha chart of
// the row next to a flange or stiffener, and the effective lengths of the
// bolt rows alone and in row groups for the two failure patterns.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "design/steel/jointcalc/JointCalc.h"

namespace {

constexpr double kTStubSqrt2 = 1.4142135623730950488;
constexpr double kTStubPi = 3.1415926;
constexpr double kTStubTwoPi = 6.2831852;

// Rows of the chart: lambda2 = 0.20 .. 0.90; columns: lambda1 = 0.0 .. 1.4.
constexpr int32_t kTStubChartRows = 15;
constexpr int32_t kTStubChartColumns = 15;
constexpr std::array<double, kTStubChartRows> kTStubChartLambda2 = {
    0.20, 0.25, 0.30, 0.35, 0.40, 0.45, 0.50, 0.55, 0.60, 0.65, 0.70, 0.75, 0.80, 0.85, 0.90};
constexpr double kTStubChart[kTStubChartRows][kTStubChartColumns] = {
    {8.00, 8.00, 8.00, 8.00, 8.00, 8.00, 8.00, 8.00, 8.00, 8.00, 8.00, 8.00, 8.00, 8.00, 8.00},
    {8.00, 8.00, 8.00, 8.00, 8.00, 7.90, 7.80, 7.80, 7.80, 7.80, 7.75, 7.75, 7.75, 7.75, 7.75},
    {8.00, 8.00, 8.00, 8.00, 7.45, 7.00, 6.95, 6.95, 6.95, 6.90, 6.90, 6.90, 6.90, 6.90, 6.90},
    {8.00, 8.00, 8.00, 7.50, 6.95, 6.60, 6.45, 6.28, 6.28, 6.28, 6.28, 6.28, 6.28, 6.28, 6.28},
    {8.00, 8.00, 8.00, 7.05, 6.60, 6.28, 6.16, 6.07, 6.00, 6.00, 6.00, 6.00, 6.00, 6.00, 6.00},
    {8.00, 8.00, 7.60, 6.70, 6.28, 6.06, 5.90, 5.75, 5.65, 5.65, 5.60, 5.60, 5.60, 5.60, 5.60},
    {8.00, 8.00, 7.15, 6.35, 6.07, 5.77, 5.55, 5.45, 5.40, 5.35, 5.33, 5.31, 5.30, 5.30, 5.30},
    {8.00, 8.00, 6.80, 6.15, 5.81, 5.50, 5.32, 5.23, 5.18, 5.14, 5.10, 5.07, 5.05, 5.00, 5.00},
    {8.00, 8.00, 6.40, 5.95, 5.50, 5.25, 5.09, 5.00, 4.94, 4.92, 4.90, 4.89, 4.88, 4.87, 4.85},
    {8.00, 7.60, 6.14, 5.55, 5.23, 5.00, 4.90, 4.83, 4.78, 4.75, 4.73, 4.71, 4.70, 4.68, 4.68},
    {8.00, 7.00, 5.90, 5.28, 4.98, 4.84, 4.75, 4.70, 4.66, 4.63, 4.63, 4.57, 4.56, 4.55, 4.55},
    {8.00, 6.50, 5.47, 4.95, 4.75, 4.68, 4.60, 4.55, 4.50, 4.48, 4.45, 4.45, 4.45, 4.45, 4.45},
    {8.00, 6.14, 5.08, 4.75, 4.61, 4.50, 4.45, 4.45, 4.45, 4.45, 4.45, 4.45, 4.45, 4.45, 4.45},
    {8.00, 5.60, 4.75, 4.50, 4.45, 4.45, 4.45, 4.45, 4.45, 4.45, 4.45, 4.45, 4.45, 4.45, 4.45},
    {8.00, 4.93, 4.50, 4.45, 4.45, 4.45, 4.45, 4.45, 4.45, 4.45, 4.45, 4.45, 4.45, 4.45, 4.45}};

double TStubMin3(double a, double b, double c) { return std::min(a, std::min(b, c)); }
double TStubMin4(double a, double b, double c, double d) { return std::min(std::min(a, b), std::min(c, d)); }

bool TStubStiffeningIs(const std::string& s, char a, char b) {
  return s.size() == 1 && (s[0] == a || s[0] == b);
}

// Entry k of a table, refused when outside it (a row count past the
// tables must stop the step, never write beside them).
template <typename T, size_t N>
double& TStubAt(std::array<T, N>& table, int32_t k) {
  if (k < 0 || size_t(k) >= N) throw std::out_of_range("joint table entry");
  return table[size_t(k)];
}

}  // namespace

void TJointCalc::ComputeTStubGeometry() {
  // Weld allowance: 0.8 sqrt2 times a throat.
  const double weldPlate = 0.8 * kTStubSqrt2 * awWeb;
  if (OtherSideKind == 2) {
    if (bTop2 >= bp) {
      ePlate2 = ePlate;
      eColumn = (bTop2 - bp + 2 * ePlate) / 2;
    } else {
      eColumn = ePlate;
      ePlate2 = (bp - bTop2 + 2 * ePlate) / 2;
    }
  } else {
    ePlate2 = ePlate;
    eColumn = ePlate;
  }
  mPlate = (bp - tWeb1 - 2 * weldPlate - 2 * ePlate2) / 2;
  mxPlate = RowPos[2] - weldPlate;
  wPlate = bp - 2 * ePlate2;
  wColumn = bTop2 - 2 * eColumn;
  exPlate = RowPos[1];
  m2Plate = RowPos[3] - weldPlate;
  if (SectionKind == 1) {
    const double weldColumn = 0.8 * kTStubSqrt2 * aw2;
    mColumn = (bTop2 - tWeb2 - 2 * weldColumn - 2 * eColumn) / 2;
    m2Column = RowPos[2] - weldColumn;
    m2ColumnB = RowPos[3] - weldColumn;
  } else {
    // A rolled column's aw2 is its root radius: 0.8 r, without sqrt2.
    mColumn = (bTop2 - tWeb2 - 2 * 0.8 * aw2 - 2 * eColumn) / 2;
    m2Column = RowPos[2] - weldPlate;
    m2ColumnB = TStubStiffeningIs(ColumnStiffening, 'a', 'b') ? RowPos[3] - weldPlate : RowPos[3];
  }
  for (const double v :
       {ePlate2, eColumn, mPlate, mColumn, wPlate, wColumn, mxPlate, exPlate, m2Plate, m2Column, m2ColumnB}) {
    if (!std::isfinite(v)) {
      ErrorCode = jeTStubGeometry;
      return;
    }
  }
}

void TJointCalc::AlphaFromChart(double lambda2, double& lambda1, double& result) {
  if (lambda1 > 1.4) lambda1 = 1.4;
  if (!std::isfinite(lambda1) || !std::isfinite(lambda2) || lambda1 < 0) {
    // No column of the chart: m or m + e was not positive.
    ErrorCode = jeAlphaChart;
    return;
  }
  if (lambda2 < 0.2) {
    result = 8.0;
    return;
  }
  if (lambda2 > 0.9) {
    result = 4.45;
    return;
  }
  // Columns k - 1 and k around lambda1; the last two when lambda1 is 1.4.
  int32_t k = 1;
  while (k < kTStubChartColumns - 1 && !(k / 10.0 > lambda1)) ++k;
  // Rows r - 1 and r around lambda2; the last two when lambda2 is 0.90.
  int32_t r = 1;
  while (r < kTStubChartRows - 1 && !(kTStubChartLambda2[size_t(r)] > lambda2)) ++r;
  const double x0 = (k - 1) / 10.0, x1 = k / 10.0;
  const double y0 = kTStubChartLambda2[size_t(r - 1)], y1 = kTStubChartLambda2[size_t(r)];
  const double a00 = kTStubChart[r - 1][k - 1], a01 = kTStubChart[r - 1][k];
  const double a10 = kTStubChart[r][k - 1], a11 = kTStubChart[r][k];
  const double tx = (lambda1 - x0) / (x1 - x0);
  const double ty = (lambda2 - y0) / (y1 - y0);
  // lambda2 first (down each column), then lambda1; and the other way.
  const double c0 = a00 + (a10 - a00) * ty, c1 = a01 + (a11 - a01) * ty;
  const double byRows = c0 + (c1 - c0) * tx;
  const double r0 = a00 + (a01 - a00) * tx, r1 = a10 + (a11 - a10) * tx;
  const double byColumns = r0 + (r1 - r0) * ty;
  result = std::max(byRows, byColumns);
}

void TJointCalc::EffectiveLengths(double alpha, double m, TJointLeffTable& leffMode2,
                                  TJointLeffTable& leffMode1, double e) {
  try {
    const auto p = [this](int32_t k) { return TStubAt(RowPos, k); };
    const double tf = tfTop1;
    const int32_t n = RowCount.at(size_t(Slot()));
    if (n < 1 || n > kJointMaxRows) throw std::out_of_range("joint row count");
    const bool ext = Extended();
    const bool stiffened = TStubStiffeningIs(ColumnStiffening, 'a', 'b');
    const double nonCircularEnd = 2 * m + 0.625 * e;  // the "2m + 0.625e" of the group ends
    auto& L1 = leffMode1;
    auto& L2 = leffMode2;
    const auto copyEntry = [&](int32_t to, int32_t from) {
      TStubAt(L1, to) = TStubAt(L1, from);
      TStubAt(L2, to) = TStubAt(L2, from);
    };

    if (!stiffened) {
      if (ext) {
        L2[9] = std::min(nonCircularEnd + 0.5 * (p(2) + p(3) + tf), p(0) + p(1) + 0.5 * (p(2) + tf + p(3)));
        L1[9] = std::min(kTStubPi * m + p(2) + p(3) + tf, 2 * (p(0) + p(1)) + p(2) + tf + p(3));
        L2[11] = 0.5 * (p(2) + p(3) + tf + p(4));
        L1[11] = 2 * L2[11];
      } else {
        L2[11] = std::min(nonCircularEnd + 0.5 * p(4), p(0) + tf + p(3) + 0.5 * p(4));
        L1[11] = std::min(kTStubPi * m + p(4), 2 * (p(0) + tf + p(3)) + p(4));
      }
    } else {
      L2[11] = 0.5 * p(4) + alpha * m - nonCircularEnd;
      L1[11] = kTStubPi * m + p(4);
    }

    // A row alone.
    const double alone = 4 * m + 1.25 * e;
    L2[20] = alone;
    L1[20] = std::min(kTStubTwoPi * m, alone);
    copyEntry(2, 20);

    // Inner rows.
    if (!((!ext && n == 2) || (ext && n == 3))) {
      const int32_t v = ext ? n - 3 : n - 2;
      for (int32_t i = 2; i <= 1 + v; ++i) {
        copyEntry(i, 20);
        TStubAt(L2, 20 + i) = (p(2 + i) + p(3 + i)) / 2;
        TStubAt(L1, 20 + i) = 2 * TStubAt(L2, 20 + i);
      }
    }

    // The last row as the end of a group.
    const int32_t w = ext ? n + 1 : n + 2;
    const bool allRows = n == RowCountTotal;
    if (TStubStiffeningIs(ColumnStiffening, 'a', 'c') && allRows && 2 * p(3) > p(w + 1)) {
      L2[33] = 0.5 * p(w) + alpha * m - nonCircularEnd;
    } else {
      L2[33] = 0.5 * p(w) + nonCircularEnd;
    }
    L1[33] = p(w) + kTStubPi * m;

    // The row next to the flange (alpha pattern).
    L2[10] = alpha * m;
    L1[10] = std::min(kTStubTwoPi * m, alpha * m);

    // The first row below the flange alone.
    if (stiffened) {
      copyEntry(1, 10);
    } else if (!ext) {
      L2[1] = std::min(alone, nonCircularEnd + p(0) + tf + p(3));
      L1[1] = TStubMin3(kTStubTwoPi * m, kTStubPi * m + 2 * (p(0) + tf + p(3)), L2[1]);
    } else {
      L2[0] = std::min(alone, nonCircularEnd + p(0) + p(1));
      L1[0] = TStubMin3(kTStubTwoPi * m, kTStubPi * m + 2 * (p(1) + p(0)), L2[0]);
      copyEntry(1, 2);
    }

    // Entry [3]: the last row alone.
    if (ColumnStiffening == "a" && allRows) {
      copyEntry(3, 1);
    } else if (ColumnStiffening == "c" && allRows) {
      copyEntry(3, 10);
    } else {
      copyEntry(3, 2);
    }

    // Stiffener marks.
    auto& marks = RowMark.at(size_t(Slot()));
    const int32_t L = ext ? 0 : 1;
    if (!ext) marks[0] = 0;
    const int32_t firstBelow = ext ? 2 : 1;
    const bool firstMarked = TStubAt(marks, firstBelow) == 10;
    for (int32_t i = ext ? 1 : 0; i <= n; ++i) {
      bool handled = false;
      if (firstMarked) {
        if (i == firstBelow && !stiffened) {
          L2[11] = 0.5 * (p(2) + tf + p(3)) + alpha * m - nonCircularEnd;
          L1[11] = kTStubPi * m + p(2) + tf + p(3);
          handled = true;
        }
        L2[2] = alpha * m;
        L1[2] = std::min(kTStubTwoPi * m, alpha * m);
        // The mode 1 length of a row alone never exceeds its mode 2 length.
        const size_t alongside = ext ? 3 : 1;
        L1[alongside] = std::min(L1[2], L2[alongside]);
      }
      if (TStubAt(marks, i) == 10 && !handled) {
        const int32_t j1 = i + L + 19;
        TStubAt(L2, j1) = 0.5 * p(L + i + 1) + alpha * m - nonCircularEnd;
        TStubAt(L1, j1) = p(L + i + 1) + kTStubPi * m;
        const int32_t j2 = i + L + 20;
        TStubAt(L2, j2) = 0.5 * p(i + L + 3) + alpha * m - nonCircularEnd;
        TStubAt(L1, j2) = p(i + L + 3) + kTStubPi * m;
        if (i == n - 1) copyEntry(33, j2);
      }
    }
  } catch (const std::exception&) {
    ErrorCode = jeEffectiveLengths;
  }
}

void TJointCalc::EndPlateEffectiveLengths() {
  EffectiveLengths(AlphaPlate, mPlate, LeffMode2, LeffMode1, ePlate2);
  if (ErrorCode != 0) return;
  if (!Extended()) return;
  if (ExtensionStiffener == 1) {
    LeffMode1[0] = LeffMode1[1];
    LeffMode2[0] = LeffMode2[1];
    return;
  }
  // The extension row: m and e of the extension, the plate's edge and width.
  const double mx = mxPlate, ex = exPlate;
  LeffMode2[0] = TStubMin4(4 * mx + 1.25 * ex, 2 * mx + ePlate2 + 0.625 * ex, 0.5 * bp,
                           0.5 * wPlate + 2 * mx + 0.625 * ex);
  LeffMode1[0] =
      TStubMin4(kTStubTwoPi * mx, kTStubPi * mx + wPlate, kTStubPi * mx + 2 * ePlate2, LeffMode2[0]);
  if (!std::isfinite(LeffMode1[0]) || !std::isfinite(LeffMode2[0])) ErrorCode = jeEndPlateLengths;
}
