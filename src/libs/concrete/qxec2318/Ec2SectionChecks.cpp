/*
 * Three checks of a one-rectangle section record and its bars. Each clears the caller's block and
 * sets the status to bad input first, so an early return of 0 leaves zeros and 1098 behind. The
 * rectangle then comes from SectionViewOf and the tension bars from FaceBarsOf, with the sign of M
 * picking the face. A return of 1 means the status holds the verdict.
 */
#include "libs/concrete/qxec2318/Ec2SectionChecks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "libs/concrete/qxec2318/Ec2Bending.h"
#include "libs/concrete/qxec2318/Ec2Cracking.h"
#include "libs/concrete/qxec2318/Ec2SectionView.h"
#include "libs/concrete/qxec2318/Ec2Status.h"

using namespace ec2;

namespace {

// Block sizes in doubles. They must match what the caller allocates, since Ec2ClearBlock zeroes
// the full count, including fields that no check fills.
constexpr size_t kEc2CapacityBlock = 7;
constexpr size_t kEc2CrackMinimumBlock = 6;
constexpr size_t kEc2CrackWidthBlock = 9;

void Ec2ClearBlock(void* block, size_t count) {
  if (block) std::memset(block, 0, count * sizeof(double));
}

// The caller's block need not be aligned for doubles.
void Ec2Put(void* block, size_t index, double value) {
  std::memcpy(static_cast<unsigned char*>(block) + index * sizeof(double), &value, sizeof value);
}

}  // namespace

int32_t EC2_P11_4_3_1_2(BetonDllTable* /*table*/, DrsnRecord* drsn, double N, double M, void* block,
                        int32_t* status) {
  Ec2ClearBlock(block, kEc2CapacityBlock);
  SetStatus(status, kStatusBadInput);
  SectionView v;
  ConcreteClass c;
  if (!block || !Finite(N) || !Finite(M) || !SectionViewOf(drsn, &v) || !ConcreteClassOf(v.concrete->fck, &c))
    return 0;
  // Positive M puts tension at the top, so d runs from the bottom edge up to the bar centroid;
  // otherwise, M = 0 included, it runs from the top edge down.
  const bool top = M > 0.0;
  const FaceBars bars = FaceBarsOf(drsn, v, top);
  const double d = top ? bars.y - v.yMin : v.yMax - bars.y;
  if (!(bars.area > 0.0) || !Positive(d)) {
    SetStatus(status, kStatusNoSolution);
    return 1;
  }
  RectangleSection s{};
  s.concrete = c;
  s.fcd = v.concrete->fcd;
  s.fyd = bars.fyd;
  s.Es = bars.Es;
  s.b = v.b, s.h = v.h, s.d = d, s.d2 = 0.0;
  double MRd = 0.0, x = 0.0, sigma = 0.0;
  // Bars beyond the far edge would give d > h, so they end as no solution before the capacity is
  // computed.
  if (d > v.h || !RectangleCapacity(s, bars.area, N, &MRd, &x, &sigma)) {
    SetStatus(status, kStatusNoSolution);
    return 1;
  }
  Ec2Put(block, 0, MRd);
  Ec2Put(block, 1, x);
  Ec2Put(block, 2, bars.area);
  Ec2Put(block, 3, d);
  Ec2Put(block, 4, sigma);
  // MRd is a magnitude, hence the absolute value of M. The block is filled either way, so an
  // exceeded check still reports its numbers.
  SetStatus(status, std::fabs(M) > MRd ? kStatusExceeded : kStatusOk);
  return 1;
}

int32_t EC2_P11_4_4_2_2(BetonDllTable* /*table*/, DrsnRecord* drsn, double N, double M, void* block,
                        int32_t* status) {
  Ec2ClearBlock(block, kEc2CrackMinimumBlock);
  SetStatus(status, kStatusBadInput);
  SectionView v;
  if (!block || !Finite(N) || !Finite(M) || !SectionViewOf(drsn, &v)) return 0;
  const FaceBars bars = FaceBarsOf(drsn, v, M > 0.0);
  // The fallback also keeps the division below from meeting the zero fyk of an empty face.
  const double fyk = bars.area > 0.0 ? bars.fyk : 500.0;  // B500 when the face has no bars
  // Linear between the two depths and continuous at both: h = 550 gives 1 − 0.35·250/500 = 0.825.
  const double k = v.h <= 300.0 ? 1.0 : v.h >= 800.0 ? 0.65 : 1.0 - 0.35 * (v.h - 300.0) / 500.0;
  const double kc = 0.4;
  const double Act = 0.5 * v.b * v.h;
  const double minimum = kc * k * v.concrete->fctm * Act / fyk;
  Ec2Put(block, 0, minimum);
  Ec2Put(block, 1, bars.area);
  Ec2Put(block, 2, kc);
  Ec2Put(block, 3, k);
  Ec2Put(block, 4, Act);
  // The tolerance absorbs rounding when the area equals the minimum. The second condition fails a
  // face without bars whatever the minimum is.
  SetStatus(status, bars.area + 1e-9 >= minimum && bars.area > 0.0 ? kStatusOk : kStatusNotSatisfied);
  return 1;
}

int32_t EC2_P11_4_4_2_3_h2(BetonDllTable* /*table*/, DrsnRecord* drsn, double N, double M, int32_t u,
                           void* block, int32_t* status) {
  Ec2ClearBlock(block, kEc2CrackWidthBlock);
  SetStatus(status, kStatusBadInput);
  SectionView v;
  if (!block || !Finite(N) || !Finite(M) || !SectionViewOf(drsn, &v)) return 0;
  const FaceBars bars = FaceBarsOf(drsn, v, M > 0.0);
  if (N != 0.0 || !(bars.area > 0.0)) {
    SetStatus(status, kStatusNoSolution);
    return 1;
  }
  CrackInput in{};
  in.b = v.b;
  in.h = v.h;
  in.d = M > 0.0 ? bars.y - v.yMin : v.yMax - bars.y;
  in.As = bars.area;
  // FaceBars carries only area and centroid, so the largest diameter of the face is searched here,
  // with the same mid-height split.
  double diameter = 0.0;
  for (int32_t i = 0; i < drsn->barCount; ++i)
    if ((drsn->bars[i].y > 0.5 * (v.yMin + v.yMax)) == (M > 0.0)) diameter = std::max(diameter, drsn->bars[i].diameter);
  in.diameter = diameter;
  // Clear cover from the edge to the bar surface: h = 500, d = 450 and diameter 20 give 50 − 10 =
  // 40.
  in.cover = (v.h - in.d) - 0.5 * diameter;
  in.spacing = 0.0;
  in.fctEff = v.concrete->fctm;
  in.Ecm = v.concrete->Ecm;
  in.Es = bars.Es;
  in.kt = u == 0 ? 0.6 : 0.4;
  CrackWidth r;
  // The order matters: CrackedRectangle fills in.x and in.sigmaS, which CrackWidthOf then receives
  // through in. If either fails, the block is still zero and the status still bad input.
  if (!CrackedRectangle(in.b, in.d, in.As, in.Es / in.Ecm, M, &in.x, &in.sigmaS) || !CrackWidthOf(in, &r)) return 0;
  Ec2Put(block, 2, r.wk);
  Ec2Put(block, 4, in.sigmaS);
  Ec2Put(block, 5, r.srMax);
  Ec2Put(block, 6, r.strain);
  Ec2Put(block, 7, in.x);
  Ec2Put(block, 8, r.rhoEff);
  SetStatus(status, kStatusOk);
  return 1;
}
