#include "model/properties/SupportStiffness.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"

namespace {

constexpr double kShortest = 0.001;

bool ReadMaterial(const TKorvDataBase& model, int32_t material, TSupportStiffnessInput& in) {
  if (material <= 0 || material > model.Materials().Count()) return false;
  TMaterialRec m{};
  model.Materials().GetMaterial(material, m);
  in.E = m.Ex;
  in.Nu = m.Poisson;
  return true;
}

// 0 both ends fixed, 1 a hinge at end 2, 2 at end 1, 3 at both.
int HingeCode(uint8_t end1, uint8_t end2) { return 2 * (end1 != 0) + (end2 != 0); }

// Translational and rotational stiffness of one bending plane.
void Bending(int code, double e, double iTranslation, double iRotation, double l, double& translation,
             double& rotation) {
  const double l3 = l * l * l;
  switch (code) {
    case 0: translation = 12 * e * iTranslation / l3, rotation = 4 * e * iRotation / l; return;
    case 1: translation = 3 * e * iTranslation / l3, rotation = 3 * e * iRotation / l; return;
    case 2: translation = 3 * e * iTranslation / l3, rotation = 0; return;
    default: translation = 0, rotation = 0; return;
  }
}

}  // namespace

void SupportStiffness(const TSupportStiffnessInput& in, TSupportStiffness& result) {
  double* r = result.R;
  std::memset(r, 0, sizeof result.R);
  const double e = in.E, l = in.L;
  if (in.Column) {
    r[0] = e * in.A / l;
    r[3] = e * in.It / (2 * (1 + in.Nu) * l);
    Bending(HingeCode(in.Hinge1End1, in.Hinge1End2), e, in.I2, in.I1, l, r[1], r[4]);
    Bending(HingeCode(in.Hinge2End1, in.Hinge2End2), e, in.I1, in.I2, l, r[2], r[5]);
    if (in.TurnAxes) {
      const TSupportStiffness m = result;
      const int order[6] = {1, 2, 0, 4, 5, 3};
      for (int i = 0; i < 6; ++i) r[i] = m.R[order[i]];
    }
    return;
  }
  // A strip of the wall of unit length.
  const double t = in.T, l3 = l * l * l;
  r[0] = 12 * e * (t / 12) / l3;
  r[2] = e * t / l;
  Bending(HingeCode(in.Hinge1End1, in.Hinge1End2), e, t * t * t / 12, t * t * t / 12, l, r[1], r[3]);
  r[4] = 1.0;
  r[5] = 1.0;
}

void WallSupportStiffness(const TKorvDataBase& model, int32_t material, uint8_t turnAxes, uint8_t hinge1,
                          double thickness, double height, uint8_t hinge2, TSupportStiffness& result) {
  std::memset(result.R, 0, sizeof result.R);
  TSupportStiffnessInput in{};
  if (!ReadMaterial(model, material, in)) return;
  in.Column = 0;
  in.TurnAxes = turnAxes;
  in.T = std::max(thickness, kShortest);
  // A wall without height would divide by zero.
  in.L = std::max(height, kShortest);
  in.Hinge1End1 = hinge1;
  in.Hinge1End2 = hinge2;
  SupportStiffness(in, result);
}

void ColumnSupportStiffness(const TKorvDataBase& model, int32_t material, int32_t section, uint8_t turnAxes,
                            double length, uint8_t hinge1End1, uint8_t hinge1End2, uint8_t hinge2End1,
                            uint8_t hinge2End2, TSupportStiffness& result) {
  std::memset(result.R, 0, sizeof result.R);
  TSupportStiffnessInput in{};
  TSzelvenyRec s{};
  if (section <= 0 || !model.Sections().GetSection(section, s) || !ReadMaterial(model, material, in)) return;
  in.Column = 1;
  in.TurnAxes = turnAxes;
  in.A = s.A;
  in.It = s.It;
  in.I1 = s.Iy;
  in.I2 = s.Iz;
  in.L = std::max(length, kShortest);
  in.Hinge1End1 = hinge1End1;
  in.Hinge1End2 = hinge1End2;
  in.Hinge2End1 = hinge2End1;
  in.Hinge2End2 = hinge2End2;
  SupportStiffness(in, result);
}

bool FiniteSupportStiffness(const TSupportStiffnessInput& in, TSupportStiffness& result) {
  result = {};
  const double inputs[] = {in.E, in.Nu, in.A, in.It, in.I1, in.I2, in.L, in.T};
  for (double x : inputs)
    if (!std::isfinite(x)) return false;
  SupportStiffness(in, result);
  for (double r : result.R)
    if (!std::isfinite(r)) {
      result = {};
      return false;
    }
  return true;
}
