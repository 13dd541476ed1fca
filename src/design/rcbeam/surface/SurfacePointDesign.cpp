#include "design/rcbeam/surface/SurfacePointDesign.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "loads/data/DBSzabvanyObj.h"

namespace {

// The code's point record shares the layout of the reinforcement point.
TSurfaceDesignPoint& SurfPtAsCodePoint(TVasalasPontRec& p) { return reinterpret_cast<TSurfaceDesignPoint&>(p); }
const TSurfaceDesignPoint& SurfPtAsCodePoint(const TVasalasPontRec& p) {
  return reinterpret_cast<const TSurfaceDesignPoint&>(p);
}
static_assert(sizeof(TSurfaceDesignPoint) == sizeof(TVasalasPontRec));

void SurfPtWork(TSurfaceDesignData& data, double md1, double nd1, double mxy1, double nxy1, double md2, double nd2,
                double mxy2, double nxy2) {
  const double w[8] = {md1, nd1, mxy1, nxy1, md2, nd2, mxy2, nxy2};
  for (int32_t k = 0; k < 8; ++k) data.Values[k] = float(w[k]);
}

// Entry 1 (main) or 2 (opposite face) of a result into slot s; a code that
// keeps further values per slot writes them into the record's extra fields.
void SurfPtTake(const TDBSzabvanyObj& code, const TSurfaceDesignResult& r, int32_t entry, int32_t slot,
                TVasalasPontRec& p) {
  code.TakeDesignValue(r, entry, slot, p.Value);
}

void SurfPtDistribute(const TDBSzabvanyObj& code, TVasalasPontRec& p, int32_t from, int32_t to) {
  code.ApplyMinimumRatio(p.Value, from, to);
}

int32_t SurfPtMembrane(TDBSzabvanyObj& code, TSurfaceDesignData& data, const TSurfacePointForces& f1,
                       const TSurfacePointForces& f2, TVasalasPontRec& p, int32_t (&e)[kVasalasSlots]) {
  int32_t result = 0;
  double dx, dy, dx2, dy2;
  code.DesignMomentPair(dx, dy, f1.nx, f1.ny, f1.nxy);
  code.DesignMomentPair(dx2, dy2, f2.nx, f2.ny, f2.nxy);
  for (int32_t dir = 1; dir <= 2; ++dir) {
    const bool x = dir == 1;
    SurfPtWork(data, 0, x ? dx : dy, 0, f1.nxy, 0, x ? dx2 : dy2, 0, f2.nxy);
    TSurfaceDesignResult r{};
    const int32_t s = code.DesignSurfaceInPlane(data, r, e[dir - 1], dir);
    SurfPtTake(code, r, 1, dir, p);
    if (s == 1) {
      result = dir;
      p.Status[dir - 1] = p.Status[dir + 1] = uint8_t(dir);
    } else if (s == 2) {
      result = dir + 2;
      p.Status[dir - 1] = p.Status[dir + 1] = uint8_t(dir + 2);
    }
  }
  for (int32_t dir = 0; dir < 2; ++dir) p.Value[dir + 2] = p.Value[dir] = p.Value[dir] / 2;
  return result;
}

// Bottom slot b (1 or 2) and top slot b + 2 of one direction, split by face.
int32_t SurfPtPlateDirection(TDBSzabvanyObj& code, TSurfaceDesignData& data, int32_t b, double bottom,
                             double bottom2, double top, double top2, double mxy1, double mxy2, TVasalasPontRec& p,
                             int32_t (&e)[kVasalasSlots]) {
  int32_t result = 0;
  const int32_t t = b + 2;
  const uint8_t compression = uint8_t(b), failed = uint8_t(b + 2);
  if (bottom > 0) {
    SurfPtWork(data, bottom, 0, mxy1, 0, bottom2, 0, mxy2, 0);
    TSurfaceDesignResult r{};
    const int32_t s = code.DesignSurfaceBending(data, r, e[b - 1], b);
    SurfPtTake(code, r, 1, b, p);
    if (s == 1) {
      SurfPtTake(code, r, 2, t, p);
      p.Status[t - 1] = compression;
      result = compression;
    } else if (s == 2) {
      p.Status[b - 1] = p.Status[t - 1] = failed;
      result = failed;
    }
  }
  if (top > 0) {
    SurfPtWork(data, top, 0, mxy1, 0, top2, 0, mxy2, 0);
    TSurfaceDesignResult r{};
    const int32_t s = code.DesignSurfaceBending(data, r, e[t - 1], t);
    SurfPtTake(code, r, 1, t, p);
    if (s == 0) {
      SurfPtDistribute(code, p, t, b);
    } else if (s == 1) {
      SurfPtTake(code, r, 2, b, p);
      p.Status[b - 1] = compression;
      result = compression;
    } else if (s == 2) {
      p.Status[t - 1] = p.Status[b - 1] = failed;
      result = failed;
    }
  } else {
    SurfPtDistribute(code, p, b, t);
  }
  return result;
}

// The Dutch path: one signed design moment per direction; entry 1 belongs
// to the bottom slot, entry 2 to the top slot.
int32_t SurfPtPlateSigned(TDBSzabvanyObj& code, TSurfaceDesignData& data, const TSurfacePointForces& f1,
                          const TSurfacePointForces& f2, TVasalasPontRec& p, int32_t (&e)[kVasalasSlots]) {
  int32_t result = 0;
  double mx, my, mx2, my2;
  code.DesignForcePair(mx, my, f1.mx, f1.my, f1.mxy);
  code.DesignForcePair(mx2, my2, f2.mx, f2.my, f2.mxy);
  for (int32_t dir = 1; dir <= 2; ++dir) {
    const double m = dir == 1 ? mx : my, m2 = dir == 1 ? mx2 : my2;
    const int32_t bottom = dir, top = dir + 2;
    const int32_t main = m >= 0 ? top : bottom, opposite = main == top ? bottom : top;
    SurfPtWork(data, m, 0, f1.mxy, 0, m2, 0, f2.mxy, 0);
    TSurfaceDesignResult r{};
    const int32_t s = code.DesignSurfaceBending(data, r, e[main - 1], dir);
    SurfPtTake(code, r, main == bottom ? 1 : 2, main, p);
    if (s == 1) {
      SurfPtTake(code, r, opposite == bottom ? 1 : 2, opposite, p);
      p.Status[opposite - 1] = uint8_t(dir);
      result = dir;
    } else if (s == 2) {
      p.Status[main - 1] = p.Status[opposite - 1] = uint8_t(dir + 2);
      result = dir + 2;
    }
    SurfPtDistribute(code, p, main, opposite);
  }
  return result;
}

int32_t SurfPtShellDesign(TDBSzabvanyObj& code, TSurfaceDesignData& data, TSurfaceDesignResult& r, int32_t& error,
                          int32_t slot, double m, double d, const TSurfacePointForces& f1, double m2, double d2,
                          const TSurfacePointForces& f2) {
  const double values[] = {m, d, f1.mxy, f1.nxy, m2, d2, f2.mxy, f2.nxy};
  SurfPtWork(data, m, d, f1.mxy, f1.nxy, m2, d2, f2.mxy, f2.nxy);
  return code.DesignSurfaceBendingAndForce(data, r, error, values, slot);
}

int32_t SurfPtShellDirection(TDBSzabvanyObj& code, TSurfaceDesignData& data, int32_t b, double bottom,
                             double bottom2, double top, double top2, double d, double d2,
                             const TSurfacePointForces& f1, const TSurfacePointForces& f2, TVasalasPontRec& p,
                             int32_t (&e)[kVasalasSlots]) {
  int32_t result = 0;
  const int32_t t = b + 2;
  const uint8_t compression = uint8_t(b), failed = uint8_t(b + 2);
  if (bottom > 0 || d != 0) {
    TSurfaceDesignResult r{};
    const int32_t s = SurfPtShellDesign(code, data, r, e[b - 1], b, bottom, d, f1, bottom2, d2, f2);
    SurfPtTake(code, r, 1, b, p);
    if (s == 1) {
      SurfPtTake(code, r, 2, t, p);
      p.Status[t - 1] = compression;
      result = compression;
    } else if (s == 2) {
      p.Status[b - 1] = p.Status[t - 1] = failed;
      result = failed;
    } else if (s == 3) {
      SurfPtTake(code, r, 2, t, p);
      p.Status[b - 1] = p.Status[t - 1] = compression;
      result = compression;
    } else if (s == 4) {
      SurfPtTake(code, r, 2, t, p);
    }
  }
  if (top > 0) {
    TSurfaceDesignResult r{};
    const int32_t s = SurfPtShellDesign(code, data, r, e[t - 1], t, top, d, f1, top2, d2, f2);
    if (s == 2) {
      p.Status[t - 1] = p.Status[b - 1] = failed;
      result = failed;
    } else {
      // The top values only grow.
      TVasalasPontRec got{};
      SurfPtTake(code, r, 1, t, got);
      SurfPtTake(code, r, 2, b, got);
      const bool topGrew = got.Value[t - 1] > p.Value[t - 1];
      if (topGrew) p.Value[t - 1] = got.Value[t - 1];
      const bool bottomGrew = s != 0 && got.Value[b - 1] > p.Value[b - 1];
      if (bottomGrew) p.Value[b - 1] = got.Value[b - 1];
      if (s == 1 && bottomGrew) {
        p.Status[b - 1] = compression;
        result = compression;
      } else if (s == 3) {
        if (topGrew) p.Status[t - 1] = compression;
        if (bottomGrew) p.Status[b - 1] = compression;
        if (topGrew || bottomGrew) result = compression;
      } else if (s == 0) {
        SurfPtDistribute(code, p, t, b);
      }
    }
  } else {
    SurfPtDistribute(code, p, b, t);
  }
  return result;
}

// A value the code gave that is not a finite number cannot stand in a
// record: its direction is marked as not designed, with zero areas.
int32_t SurfPtRefuseNonFinite(TVasalasPontRec& p, int32_t result) {
  for (int32_t dir = 1; dir <= 2; ++dir) {
    const int32_t b = dir, t = dir + 2;
    bool bad = false;
    for (int32_t s : {b, t})
      bad = bad || !std::isfinite(p.Value[s - 1]) || !std::isfinite(p.Extra1[s - 1]) ||
            !std::isfinite(p.Extra2[s - 1]);
    if (!bad) continue;
    for (int32_t s : {b, t}) {
      p.Value[s - 1] = p.Extra1[s - 1] = p.Extra2[s - 1] = 0;
      p.Status[s - 1] = uint8_t(dir + 2);
    }
    result = dir + 2;
  }
  return result;
}

}  // namespace

int32_t DesignSurfacePoint(TDBSzabvanyObj& code, int32_t kind, TSurfaceDesignData& data, const TSurfacePointForces& f1,
                           const TSurfacePointForces& f2, TVasalasPontRec& p, int32_t (&errors)[kVasalasSlots]) {
  p = TVasalasPontRec{};
  std::fill(std::begin(errors), std::end(errors), 0);
  int32_t result = 0;
  if (kind == sdkPlaneStress || kind == sdkPlaneStrain) {
    result = SurfPtMembrane(code, data, f1, f2, p, errors);
  } else if (kind == sdkPlate) {
    if (code.UsesSurfaceFormulas()) {
      // A negative moment stretches the bottom face: the first two design
      // moments (|mxy| - m) belong to the bottom slots, the last two
      // (m + |mxy|) to the top ones, as the signed path has it.
      double tx, ty, bx, by, tx2, ty2, bx2, by2;
      code.DesignMomentQuad(tx, ty, f1.mx, f1.my, f1.mxy, bx, by);
      code.DesignMomentQuad(tx2, ty2, f2.mx, f2.my, f2.mxy, bx2, by2);
      const int32_t rx = SurfPtPlateDirection(code, data, 1, tx, tx2, bx, bx2, f1.mxy, f2.mxy, p, errors);
      const int32_t ry = SurfPtPlateDirection(code, data, 2, ty, ty2, by, by2, f1.mxy, f2.mxy, p, errors);
      result = ry != 0 ? ry : rx;
    } else {
      result = SurfPtPlateSigned(code, data, f1, f2, p, errors);
    }
  } else if (kind == sdkShell && code.UsesSurfaceFormulas()) {
    double dx, dy, dx2, dy2, tx, ty, bx, by, tx2, ty2, bx2, by2;
    code.DesignMomentPair(dx, dy, f1.nx, f1.ny, f1.nxy);
    code.DesignMomentPair(dx2, dy2, f2.nx, f2.ny, f2.nxy);
    code.DesignMomentQuad(tx, ty, f1.mx, f1.my, f1.mxy, bx, by);
    code.DesignMomentQuad(tx2, ty2, f2.mx, f2.my, f2.mxy, bx2, by2);
    const int32_t rx = SurfPtShellDirection(code, data, 1, tx, tx2, bx, bx2, dx, dx2, f1, f2, p, errors);
    const int32_t ry = SurfPtShellDirection(code, data, 2, ty, ty2, by, by2, dy, dy2, f1, f2, p, errors);
    result = ry != 0 ? ry : rx;
  }
  return SurfPtRefuseNonFinite(p, result);
}

int32_t SurfacePointErrorId(const TVasalasPontRec& p, const int32_t (&errors)[kVasalasSlots], int32_t slot) {
  const uint8_t status = p.Status[slot - 1];
  if (status == 0) return 0;
  return errors[slot - 1] != 0 ? errors[slot - 1] : 1150 + status;
}

bool SurfaceSlotGoverns(const TDBSzabvanyObj& code, const TVasalasPontRec& stored, const TVasalasPontRec& candidate,
                        int32_t slot) {
  return code.IsGoverningValue(SurfPtAsCodePoint(stored), SurfPtAsCodePoint(candidate), slot);
}

void CopySurfaceSlot(const TDBSzabvanyObj& code, const TVasalasPontRec& source, TVasalasPontRec& target,
                     int32_t slot) {
  code.CopyPointValue(SurfPtAsCodePoint(source), SurfPtAsCodePoint(target), slot);
  target.Extra1[slot - 1] = source.Extra1[slot - 1];
  target.Extra2[slot - 1] = source.Extra2[slot - 1];
}
