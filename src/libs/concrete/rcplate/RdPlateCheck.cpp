// Given reinforcement: the bar list of the faces' layers, and its check of
// the moment capacities and the crack-check moments in both directions.
#include <cmath>

#include "libs/concrete/rcplate/RdPlateCalls.h"
#include "libs/concrete/rcplate/RdPlateSteps.h"

namespace rcplate {

namespace {

constexpr double kCheckFar = 999999.0;
constexpr int32_t kCheckBothRules = 3;  // the crack rule's check and its admissible moment

// The admissible moment of the crack rule for face t under the moment M.
int32_t CheckCrackMoment(PlatePoint& p, int t, int32_t type, double M, int32_t* status, double* moment) {
  RDPlateHandle& w = *p.work;
  const RDPlateFace& f = p.in.faces[t];
  double o[7] = {};
  *moment = 0.0;
  // A type other than 0 or 1 calls no rule and counts as success with a zero moment; the caller
  // sorts that case out itself.
  int32_t ok = 1;
  if (type == 0) {
    ok = CallInt<&QXBET_Scheur_Volledig>(w.table, kIntCrackFull, w.section, int32_t{f.coverClass[0]},
                                         +f.nominalCover, CrackCoverOf(p, t), p.in.N2, M, 1, 0, kCheckFar, kCheckFar,
                                         0.0, kCheckBothRules, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6],
                                         status);
    *moment = o[6];
  } else if (type == 1) {
    ok = CallInt<&QXBET_Scheur_Onvolledig>(w.table, kIntCrackPartial, w.section, int32_t{f.coverClass[0]},
                                           +f.nominalCover, CrackCoverOf(p, t), p.in.N2, M, 1, 0, kCheckFar,
                                           kCheckFar, 0.0, kCheckBothRules, &o[0], &o[1], &o[2], &o[3], &o[4],
                                           status);
    *moment = o[4];
  }
  return ok;
}

}  // namespace

// Turns each layer into at most two entries of the bar list: one at x = 0 and one for the rest of
// the bars. Two faces of five layers with two entries each give 20, exactly kRdPlateMaxBars, so
// raising the layer limit means raising that one too. Answers the number of entries, 0 when no
// layer has a spacing.
int32_t GivenBars(PlatePoint& p) {
  RDPlateHandle& w = *p.work;
  const double b = p.in.b, h = p.in.h;
  int32_t count = 0;
  for (int face = 0; face < 2; ++face) {
    const RDPlateFace& f = p.in.faces[face];
    double sum = 0.0;
    // Adds up the bars per 1000 mm of all layers on the face: spacings of 100 and 200 give 10 + 5
    // = 15 bars, a combined spacing of 66.7.
    for (int32_t i = 0; i < f.layerCount; ++i)
      if (f.layers[i].spacing > kTiny) sum += 1000.0 / f.layers[i].spacing;
    const double combined = sum > kTiny ? 1000.0 / sum : 0.0;
    for (int32_t i = 0; i < f.layerCount; ++i) {
      const RDPlateLayer l = f.layers[i];
      const double offset = l.distance + l.diameter / 2;
      const double n = l.spacing > kTiny ? b / l.spacing : 0.0;
      auto add = [&](double x, double bars) {
        LangsStaaf& bar = w.bars[count++];
        bar = LangsStaaf{};
        bar.x = x;
        bar.y = face == 0 ? -offset : -h + offset;
        bar.diameter = l.diameter;
        bar.barType = l.kind == 1 ? 2 : 1;
        bar.layer = face + 1;
        bar.steel = w.steel;
        bar.count1 = bar.count2 = bars;
      };
      // Counts may be fractions: b = 1000 at spacing 150 is 6.67 bars, entered as 1 and 5.67. A
      // spacing wider than the strip gives a single entry below 1.
      if (n > 0) add(0.0, std::fmin(n, 1.0));
      if (n - 1 > 0) add(combined, n - 1);
    }
  }
  return count;
}

int32_t CheckReinforcement(PlatePoint& p) {
  RDPlateHandle& w = *p.work;
  const RDPlateInput& in = p.in;
  const int32_t count = GivenBars(p);
  if (count == 0) return kCheckWithoutBars;
  SetBars(w.table, w.section, count, w.bars);
  // The quantities found in MakeSection were taken before these bars were set, so they are
  // determined again.
  if (!Quantities(w.table, w.section)) return kCheckNoQuantities;

  double Mu = 0.0;
  if (!CallInt<&QXBET_Bepaal_Opneembaar_Moment>(w.table, kIntCapacity, w.section, in.N1, in.M1, 0, 0, 0, 0, 1, 0,
                                                kCheckFar, kCheckFar, 0.0, 0, &Mu, &p.status))
    return kCheckNoCapacity;
  // A governing minimum is no failure here; left in place, it would also stop the crack check
  // below, which needs a status of 0.
  if (p.status == kStatusMinimumGoverns) p.status = 0;
  p.out->status = static_cast<int16_t>(p.status);
  if (Mu > 0)
    p.out->capacityPositive = Mu;
  else
    p.out->capacityNegative = Mu;
  double other = 0.0;
  int32_t otherStatus = 0;
  // A unit moment against the sign of Mu asks for the other direction. Its return value and status
  // are dropped, so it cannot change the outcome of the call.
  CallInt<&QXBET_Bepaal_Opneembaar_Moment>(w.table, kIntCapacity, w.section, in.N1, Mu > 0 ? -1.0 : 1.0, 0, 0, 0, 0,
                                           1, 0, kCheckFar, kCheckFar, 0.0, 0, &other, &otherStatus);
  if (Mu > 0)
    p.out->capacityNegative = other;
  else
    p.out->capacityPositive = other;

  const int t = in.M2 > 0 ? 0 : 1;
  // Written as a negated comparison so that a NaN moment ends here as well. With a height of 200,
  // M2 must exceed 100 in size.
  if (!(std::fabs(in.M2) > w.section->height / 2) || p.status != 0 || in.faces[t].crackControl != 1) return kDone;
  int32_t type = -1;
  if (!CallInt<&QXBET_Bepaal_Scheurtype>(w.table, kIntCrackType, w.section, in.N2, in.M2, &type))
    return kCheckNoCrackType;
  double moment = 0.0;
  if (!CheckCrackMoment(p, t, type, in.M2, &p.status, &moment)) return kCheckNoCrackWidth;
  // Without a crack rule for the type, the crack moments stay zero and the status of the capacity
  // check stands.
  if (type != 0 && type != 1) return kDone;
  p.out->status = static_cast<int16_t>(p.status);
  if (moment > 0)
    p.out->crackMomentPositive = moment;
  else
    p.out->crackMomentNegative = moment;
  // The other direction, on the opposite face, by the full crack pattern.
  const int o = moment > 0 ? 1 : 0;
  // The status of the opposite face is kept apart, so the reported one belongs to the face that M2
  // puts in tension.
  int32_t ignored = 0;
  double opposite = 0.0;
  CheckCrackMoment(p, o, 0, moment > 0 ? -1.0 : 1.0, &ignored, &opposite);
  if (moment > 0)
    p.out->crackMomentNegative = opposite;
  else
    p.out->crackMomentPositive = opposite;
  return kDone;
}

}  // namespace rcplate
