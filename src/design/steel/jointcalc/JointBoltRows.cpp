// Bolt rows in tension: the equivalent T-stub's three failure modes for rows
// alone and row groups of one side (column flange or end plate), the
// governing side per row, the moment of the row forces, and the shear of the
// bolts with the tension interaction.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "design/steel/jointcalc/JointCalc.h"

namespace {

constexpr double kBoltSixTenthsPi = 1.88495556;
constexpr double kBoltDegreesPerRadian = 57.29577951;

bool BoltStiffeningIs(const std::string& s, char a, char b) {
  return s.size() == 1 && (s[0] == a || s[0] == b);
}

template <typename T, size_t N>
T& BoltAt(std::array<T, N>& table, int32_t k) {
  if (k < 0 || size_t(k) >= N) throw std::out_of_range("joint table entry");
  return table[size_t(k)];
}

// The tension resistance of one bolt: punching of the plate or tension of
// the bolt, the smaller.
double BoltTensionPerBolt(double dmean, double fut, double fubolt, double as, double gammaM2) {
  return std::min(kBoltSixTenthsPi * dmean * fut / gammaM2, 0.9 * fubolt * as / gammaM2);
}

}  // namespace

void TJointCalc::TStubResistance(double& nb, double mpl1, char side, int32_t row, double& result, double as,
                                 double fubolt, double fu, double t, double dmean, double e, double m,
                                 double mpl2) {
  try {
    // The extension row of an unstiffened extension works with the
    // extension's m and e (the caller's stay as they were).
    if (row == 0 && ExtensionStiffener == 2 && (side == kPlateSide || JointLayout != "a")) {
      m = mxPlate;
      e = exPlate;
    }
    // A T-stub without a positive m or e, or without a partial factor, has
    // no resistance to give: the step fails rather than return a negative
    // or unbounded one.
    if (!(m > 0) || !(e > 0) || !(GammaM2 > 0)) throw std::domain_error("T-stub without m, e or gamma");
    const double n = std::min(e, 1.25 * m);
    const double bt = BoltTensionPerBolt(dmean, t * fu, fubolt, as, GammaM2);
    const double mode1 = 4 * mpl1 / m;
    const double mode2 = (2 * mpl2 + n * nb * bt) / (m + n);
    const double mode3 = nb * bt;
    double value = mode2;
    int32_t mode = 2;
    if (mode1 < mode2) {
      value = mode1;
      mode = 1;
    }
    if (mode3 < value) {
      value = mode3;
      mode = 3;
    }
    if (!std::isfinite(value)) throw std::domain_error("T-stub resistance not finite");
    BoltAt(side == kPlateSide ? ModePlate : ModeColumn, row) = mode;
    result = value;
    nb = mode;
  } catch (const std::exception&) {
    ErrorCode = jeTStubResistance;
  }
}

void TJointCalc::BoltRowResistances(double m, double e, double dmean, double t, double fy, double fu,
                                    char side, TJointLeffTable& leffMode1, TJointLeffTable& leffMode2) {
  try {
    if (!(GammaM0 > 0)) throw std::domain_error("no gamma M0");
    const int32_t n = RowCount.at(size_t(Slot()));
    if (n < 1 || n > kJointMaxRows) throw std::out_of_range("joint row count");
    const bool ext = Extended();
    const bool cd = BoltStiffeningIs(ColumnStiffening, 'c', 'd');
    TJointGroupTable& res = side == kPlateSide ? ResPlate : ResColumn;
    const double plate = 0.25 * t * t * fy / GammaM0;
    const double backing = 0.25 * tBacking * tBacking * fyBacking / GammaM0;
    // Plastic moments of a T-stub with lengths l1 (mode 1) and l2 (mode 2).
    const auto store = [&](int32_t entry, double l1, double l2) {
      BoltAt(Mpl1, entry) = l1 * plate + l1 * backing / 2;
      BoltAt(Mpl2, entry) = l2 * plate;
    };
    const auto evaluate = [&](int32_t entry, double bolts) {
      double nb = bolts;
      TStubResistance(nb, BoltAt(Mpl1, entry), side, entry, BoltAt(res, entry), As, fub, fu, t, dmean, e, m,
                      BoltAt(Mpl2, entry));
      if (ErrorCode == jeTStubResistance) throw std::domain_error("T-stub");
    };
    // The sum of two or more lengths, the mode 1 sum capped by the mode 2 sum.
    double s1 = 0, s2 = 0;
    const auto add = [&](int32_t entry) {
      s1 += BoltAt(leffMode1, entry);
      s2 += BoltAt(leffMode2, entry);
      s1 = std::min(s1, s2);
    };

    for (int32_t k = 0; k <= 3; ++k) store(k, leffMode1[size_t(k)], leffMode2[size_t(k)]);
    // Entry 0 is the extension row: a flush plate has none (its m and e
    // would be the missing extension's), and its entry stays 0.
    for (int32_t k = ext ? 0 : 1; k <= 3; ++k) evaluate(k, 2);

    const bool fewRows = n <= 3 && !(!ext && n == 3) && !(ext && n == 3 && cd);
    if (fewRows) {
      if (n == 1 || (ext && n == 2 && ColumnStiffening == "b")) return;
      int32_t group = 0;
      s1 = s2 = 0;
      if (ext && cd) {
        add(9);
        add(11);
        group = 12;
      } else {
        add(11);
        add(33);
        group = ext ? 23 : 12;
      }
      store(group, s1, s2);
      evaluate(group, 4);
      return;
    }

    const int32_t v = ext ? n - 3 : n - 2;
    for (int32_t i = (ext && cd) ? 1 : 2; i <= n - 1; ++i) {
      s1 = s2 = 0;
      if (i == 1) {
        add(9);
        add(11);
      } else if (i == 2) {
        add(11);
      } else {
        add(19 + i);
      }
      for (int32_t k = i; k <= v + 1; ++k) {
        add(20 + k);
        const int32_t group = ext ? 10 * i + k + 1 : 10 * (i - 1) + k;
        store(group, s1, s2);
        if (k == v + 1) {
          add(33);
          store(group + 1, s1, s2);
        }
      }
      if (i == n - 1) {
        s1 = s2 = 0;
        add((ext && n == 3 && cd) ? 11 : v + 21);
        add(33);
        store(10 * i + n, s1, s2);
      }
    }
    const int32_t firstGroupRow =
        ((!ext && ColumnStiffening == "d") || (ext && ColumnStiffening == "c")) ? 1 : 2;
    for (int32_t first = firstGroupRow; first <= n - 1; ++first) {
      for (int32_t last = first + 1; last <= n; ++last) evaluate(10 * first + last, 2.0 * (last - first + 1));
    }
  } catch (const std::exception&) {
    ErrorCode = jeBoltRowResistances;
  }
}

void TJointCalc::SelectRowResistances() {
  try {
    const int32_t n = RowCount.at(size_t(Slot()));
    if (n < 1 || n > kJointMaxRows) throw std::out_of_range("joint row count");
    const bool ext = Extended();
    const bool allRows = n == RowCountTotal;
    const auto take = [this](int32_t to, int32_t from) {
      BoltAt(ResColumn, to) = BoltAt(ResColumn, from);
      BoltAt(ResPlate, to) = BoltAt(ResPlate, from);
      BoltAt(ModeColumn, to) = BoltAt(ModeColumn, from);
      BoltAt(ModePlate, to) = BoltAt(ModePlate, from);
    };
    const auto govern = [this](int32_t i) {
      BoltAt(RowRes, i) = std::min(BoltAt(ResColumn, i), BoltAt(ResPlate, i));
    };
    if (n > 1) take(n, allRows ? 3 : 2);
    govern(n);
    const auto& marks = RowMark.at(size_t(Slot()));
    const int32_t last = allRows ? n - 1 : n;
    for (int32_t i = ext ? 3 : 2; i <= last; ++i) {
      take(i, (marks.at(size_t(i)) == 10 || marks.at(size_t(i - 1)) == 10) ? 1 : 2);
      govern(i);
    }
    if (ext) {
      take(2, 1);
      govern(2);
      take(1, 0);
    }
    govern(1);
  } catch (const std::exception&) {
    ErrorCode = jeSelectRowResistances;
  }
}

void TJointCalc::SelectGroupLengths(TJointLeffTable& leffMode1, TJointLeffTable& leffMode2) {
  try {
    const int32_t n = RowCount.at(size_t(Slot()));
    if (n < 1 || n > kJointMaxRows) throw std::out_of_range("joint row count");
    const bool ext = Extended();
    const auto marked = [this](int32_t i) { return BoltAt(RowGovernMark, i) == 10; };
    const auto take = [&](int32_t to, int32_t from) {
      BoltAt(leffMode1, to) = BoltAt(leffMode1, from);
      BoltAt(leffMode2, to) = BoltAt(leffMode2, from);
    };
    if (ext) {
      leffMode2[1] = leffMode2[0];
      leffMode1[1] =
          (BoltStiffeningIs(ColumnStiffening, 'c', 'd') && !marked(1)) ? leffMode1[9] : leffMode1[0];
      if (n > 2) take(2, marked(2) ? 10 : 11);
    } else if (n > 1 && !marked(1)) {
      take(1, 11);
    }
    for (int32_t i = ext ? 3 : 2; i <= n; ++i) {
      if (marked(i)) {
        take(i, 10);
      } else {
        take(i, i == n ? 33 : (ext ? 19 + i : 20 + i));
      }
    }
  } catch (const std::exception&) {
    ErrorCode = jeSelectGroupLengths;
  }
}

void TJointCalc::CountBoltRow(int32_t& counter) {
  if (BoltRowCount + 1 > RowCountTotal) {
    RowFlag = "n";
    return;
  }
  ++counter;
  if (counter == 1) {
    RowFlag = "n";
  } else {
    ++BoltRowCount;
    RowFlag = "y";
  }
}

void TJointCalc::BoltGroupShear() {
  const size_t slot = size_t(Slot());
  const int32_t n = std::clamp(RowCount[slot], 1, kJointMaxRows);
  auto& force = RowForce[slot];
  // Shear and bearing of one bolt.
  const double alphaV = (BoltGrade == "4.6" || BoltGrade == "5.6" || BoltGrade == "8.8") ? 0.6 : 0.5;
  const double fv = alphaV * fub * As / GammaM2;
  const double ft = std::min(fuFlange2 * tfTop2, fuPlate * tp);
  double alphaB = ePlate2 / (3 * dBolt);
  if (RowPos[3] > 0) {
    const double byPitch = RowPos[3] / (3 * dBolt) - 0.25;
    if (byPitch > 0 && byPitch < alphaB) alphaB = byPitch;
  }
  alphaB = std::min({alphaB, fub / fuPlate, fub / fuFlange2, 1.0});
  const double fb = 2.5 * alphaB * ft * dBolt / GammaM2;
  const double f = std::min(fv, fb);
  const double bt = BoltTensionPerBolt(dm, ft, fub, As, GammaM2);
  // The share of a row's shear capacity that its tension leaves.
  const auto tensionUse = [bt](double rowForce) {
    if (!(bt > 0)) return rowForce > 0 ? 1.0 : 0.0;
    return std::min(rowForce / 2 / 1.4 / bt, 1.0);
  };
  double capacity = 2 * f * (RowCountTotal - n);
  double lastShare = 0;
  for (int32_t i = 1; i <= n; ++i) {
    lastShare = 2 * f * (1 - tensionUse(force[size_t(i)]));
    capacity += lastShare;
  }
  const double radians = BeamAngle / kBoltDegreesPerRadian;
  const double q = std::fabs(std::cos(radians) * EndForce[1].V + std::sin(radians) * EndForce[1].N) * 1000;
  RowDropFlag = 0;
  if (q > capacity) {
    const double rest = q - (capacity - lastShare);
    if (f > 0 && rest <= 2 * f) {
      SavedRowForce[slot] = force[size_t(n)];
      const double kept = 2 * 1.4 * bt * (1 - rest / 2 / f);
      force[size_t(n)] = kept;
      capacity = capacity - lastShare + 2 * f * (1 - tensionUse(kept));
    } else {
      RowDropFlag = 1;
    }
  }
  BoltShearCapacity = capacity;
  RowCount[slot] = std::max(1, RowCount[slot] - RowDropFlag);
}

void TJointCalc::SumRowMoments() {
  const size_t slot = size_t(Slot());
  const int32_t n = std::clamp(RowCount[slot], 0, kJointRowTable - 1);
  double sum = 0;
  for (int32_t i = 1; i <= n; ++i) sum += RowForce[slot][size_t(i)] * LeverArm[size_t(i)];
  MomentSum[slot] = sum;
}
