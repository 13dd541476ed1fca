#include "libs/concrete/qxec2318/Ec2Detailing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "libs/concrete/qxec2318/Ec2Materials.h"
#include "libs/concrete/qxec2318/Ec2Status.h"

using namespace ec2;

namespace {

constexpr int32_t kEc2LastResultKind = 672000000;
constexpr double kEc2MaxSteelRatio = 0.04;

}  // namespace

int32_t EC2_5_4_2_1_1_h2(BetonDllTable* /*table*/, int32_t type, double b, double h, double* AsMax) {
  if (!AsMax) return 0;
  *AsMax = 0.0;
  if ((type != concrete::kMemberBeam && type != concrete::kMemberSlab) || !Positive(b) || !Positive(h)) return 0;
  *AsMax = kEc2MaxSteelRatio * b * h;
  return 1;
}

void EC2_5_4_1_2_1_h3(BetonDllTable* /*table*/, double Ac, double* AsMax, double* AsMaxLap) {
  Zero(AsMax);
  Zero(AsMaxLap);
  if (!AsMax || !AsMaxLap || !Positive(Ac)) return;
  *AsMax = kEc2MaxSteelRatio * Ac;
  *AsMaxLap = 2.0 * kEc2MaxSteelRatio * Ac;
}

int32_t EC2_5_4_1_2_1_h4(BetonDllTable* /*table*/) { return 4; }

double EC2_5_4_1_2_1_h1(BetonDllTable* /*table*/) { return 8.0; }

double EC2_5_4_1_2_2_h1(BetonDllTable* /*table*/, double diameter, int32_t /*count*/) {
  if (!NonNegative(diameter)) return 0.0;
  return std::max(6.0, 0.25 * diameter);
}

double EC2_5_4_1_1_h1(BetonDllTable* /*table*/, int32_t /*kind*/) { return 0.0; }

double EC2_P11_5_4_3_1(BetonDllTable* /*table*/) { return 0.0; }

void EC2_5_2_2_1_aanhechting_boven(BetonDllTable* /*table*/, double h, double y, double angle, int32_t* poor) {
  if (!poor || !Positive(h) || !Finite(y) || !Finite(angle)) return;
  bool good = true;
  if (std::fabs(angle) < 45.0 && h > 250.0) good = h > 600.0 ? h - y >= 300.0 : y <= 250.0;
  *poor = good ? 0 : 1;
}

int32_t EC2_5_4_2_1_3_h1(BetonDllTable* /*table*/, int32_t /*ignored1*/, double h, double c, double /*ignored2*/,
                         double b, int32_t side, double x, double xs, double span, double /*ignored3*/,
                         double theta, double* out) {
  if (!out) return 0;
  *out = x;
  if (!Positive(h) || !NonNegative(c) || !(c < h) || !NonNegative(b) || !Finite(x) || !Finite(xs) ||
      !NonNegative(span) || !Finite(theta))
    return 0;
  const double cot = theta == 0.0 ? 1.0 : 1.0 / std::tan(theta * M_PI / 180.0);
  if (!Finite(cot)) return 0;
  const double shift = 0.9 * (h - c) * cot / 2.0;
  if (side == 0) *out = std::max(x - shift, xs + 0.5 * b);
  if (side == 1) *out = std::min(x + shift, xs + span - 0.5 * b);
  return 1;
}

int32_t EC2_P11_5_4_1_2_1_h2(BetonDllTable* /*table*/, DrsnRecord* drsn, double N, double /*M*/, int32_t* status) {
  SetStatus(status, kStatusBadInput);
  if (!Finite(N) || !drsn || !drsn->parts || drsn->partCount < 1) return 0;
  double Ac = 0.0;
  for (int32_t i = 0; i < drsn->partCount; ++i) {
    const DrsnOppervlak& p = drsn->parts[i];
    if (p.material && p.material->kind == concrete::kMaterialEc2Concrete) Ac += (p.xMax - p.xMin) * (p.yMax - p.yMin);
  }
  if (!Positive(Ac)) return 0;
  double area = 0.0, fyd = 0.0;
  for (int32_t i = 0; drsn->bars && i < drsn->barCount; ++i) {
    const LangsStaaf& bar = drsn->bars[i];
    if (!bar.steel || bar.steel->kind != concrete::kMaterialEc2Steel || !bar.steel->data) continue;
    area += bar.count2 * 0.25 * M_PI * bar.diameter * bar.diameter;
    fyd = static_cast<const Ec2BetonStaalGegevens*>(bar.steel->data)->fyd;
  }
  const double minimum = std::max(fyd > 0.0 ? 0.10 * std::fabs(N) / fyd : 0.0, 0.002 * Ac);
  SetStatus(status, area + 1e-9 >= minimum && area > 0.0 ? kStatusOk : kStatusNotSatisfied);
  return 1;
}

void EC2_P11_Delete_Result(BetonDllTable* /*table*/, DrsnRecord* drsn) {
  if (!drsn || drsn->resultKind < 1 || drsn->resultKind > kEc2LastResultKind) return;
  std::free(drsn->result);
  drsn->result = nullptr;
  drsn->resultKind = 0;
}

int32_t EC2_max_hoh(BetonDllTable* /*table*/, int32_t type, double /*width*/, double h, double /*diameter*/,
                    int32_t flag, double* smax) {
  if (!smax) return 0;
  *smax = 0.0;
  if (!Positive(h) || type < concrete::kMemberBeam || type > concrete::kMemberWall) return 0;
  if (type == concrete::kMemberSlab) *smax = flag == 0 ? std::min(3.0 * h, 400.0) : std::min(3.5 * h, 450.0);
  if (type == concrete::kMemberWall) *smax = flag == 0 ? std::min(3.0 * h, 400.0) : 400.0;
  return 1;
}

double EC2_5_4_7_3_h3(BetonDllTable* /*table*/, double /*diameter*/) { return 0.0; }

int32_t EC2_5_2_1_1_h3(BetonDllTable* /*table*/, int32_t type, double diameter, double dg, double* clear) {
  if (!clear) return 0;
  *clear = 0.0;
  if (type < concrete::kMemberBeam || type > concrete::kMemberWall || !NonNegative(diameter) || !NonNegative(dg))
    return 0;
  *clear = std::max({diameter, dg + 5.0, 20.0});
  return 1;
}

int32_t EC2_5_4_2_2_a(BetonDllTable* /*table*/, double h, double c, double /*width*/, double alpha,
                      int32_t /*count*/, double /*unused*/, double* along, double* across) {
  Zero(along);
  Zero(across);
  if (!along || !across || !Positive(h) || !NonNegative(c) || !(c < h) || !Finite(alpha) || alpha < 0.0 ||
      alpha > 90.0 || (alpha > 0.0 && alpha < 45.0))
    return 0;
  const double d = h - c;
  const double cot = alpha == 0.0 || alpha == 90.0 ? 0.0 : 1.0 / std::tan(alpha * M_PI / 180.0);
  *along = 0.75 * d * (1.0 + cot);
  *across = std::min(0.75 * d, 600.0);
  return 1;
}

int32_t EC2_4_1_3_3(BetonDllTable* /*table*/, int32_t /*type*/, int32_t exposure, int32_t structural,
                    int32_t /*flag1*/, int32_t /*flag2*/, double diameter, double deltaDev, double aggregate,
                    double* cover) {
  // cmin,dur of reinforcing steel by exposure group (X0, XC1, XC2/XC3, XC4,
  // XD1/XS1, XD2/XS2, XD3/XS3) and structural class S1 to S6.
  static constexpr double kDurability[7][6] = {{10, 10, 10, 10, 15, 20}, {10, 10, 10, 15, 20, 25},
                                               {10, 15, 20, 25, 30, 35}, {15, 20, 25, 30, 35, 40},
                                               {20, 25, 30, 35, 40, 45}, {25, 30, 35, 40, 45, 50},
                                               {30, 35, 40, 45, 50, 55}};
  static constexpr int kGroupOfExposure[11] = {0, 1, 2, 2, 3, 4, 5, 6, 4, 5, 6};
  if (!cover) return 0;
  *cover = 0.0;
  const int32_t s = structural == 0 ? 4 : structural;
  if (exposure < 0 || exposure > 10 || s < 1 || s > 6 || !NonNegative(diameter) || !NonNegative(deltaDev) ||
      !NonNegative(aggregate))
    return 0;
  const double bond = diameter + (aggregate > 32.0 ? 5.0 : 0.0);
  const double cmin = std::max({bond, kDurability[kGroupOfExposure[exposure]][s - 1], 10.0});
  *cover = cmin + (deltaDev > 0.0 ? deltaDev : 10.0);
  return 1;
}
