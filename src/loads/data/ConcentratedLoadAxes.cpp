#include "loads/data/ConcentratedLoadAxes.h"

#include <array>
#include <cmath>

#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

constexpr double kSameDirectionCosine = 0.95;
constexpr int kForceOffset = 9, kMomentOffset = 21;

TLocalSystem GlobalAxes() { return {TVector3{1, 0, 0}, TVector3{0, 1, 0}, TVector3{0, 0, 1}}; }

int SignOf(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

}  // namespace

TLocalSystem ConcentratedLoadAxes(const TKorvDataBase& db, const TTeherRec& r) {
  const uint8_t mode = LoadByte(r, 61);
  if (mode == 1) {
    if (r.Kind == 33 && r.Entity >= 1 && r.Entity <= db.Surfaces().Count()) {
      TLocalSystem m;
      db.Surfaces().GetLocalSystem(r.Entity, m);
      return m;
    }
    if (r.Kind == 31 && r.Entity >= 1 && r.Entity <= db.Domains().Count()) {
      TMatrix3 m;
      db.Domains().GetLocalSystem(r.Entity, m);
      return FrameOfMatrix(m);
    }
  } else if (mode == 2) {
    // The first component acts along the reference's direction; the
    // others carry nothing in this system.
    TLocalSystem m = {ZeroVector, ZeroVector, ZeroVector};
    TReferenceRec ref;
    if (db.References().GetReference(LoadInt(r, 57), ref)) {
      if ((ref.Kind & 0x7F) == 0) VecFromTo(LoadPoint(r, 33), TVector3(ref.P1), m[0]);
      else m[0] = TVector3(ref.P2);
    }
    return m;
  }
  return GlobalAxes();
}

bool CompareConcentratedLoads(const TKorvDataBase& db, const TTeherRec& earlier, const TTeherRec& later,
                                   TTeherRec& out) {
  out = later;
  const TLocalSystem a = ConcentratedLoadAxes(db, earlier), b = ConcentratedLoadAxes(db, later);
  bool removed = false;
  for (const int offset : {kForceOffset, kMomentOffset})
    for (int j = 0; j < 3; ++j) {
      const float value = LoadSingle(later, offset + 4 * j);
      const double lb = VecLength(b[size_t(j)]);
      if (value == 0 || !(lb > 0)) continue;
      for (int i = 0; i < 3; ++i) {
        const float first = LoadSingle(earlier, offset + 4 * i);
        const double la = VecLength(a[size_t(i)]);
        if (first == 0 || !(la > 0)) continue;
        const double c = VecDot(a[size_t(i)], b[size_t(j)]) / (la * lb);
        if (std::fabs(c) > kSameDirectionCosine && SignOf(first) * SignOf(c) == SignOf(value)) {
          SetLoadSingle(out, offset + 4 * j, 0.0f);
          removed = true;
          break;
        }
      }
    }
  return removed;
}
