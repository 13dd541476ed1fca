#include "loads/data/LoadValues.h"

#include <cmath>

namespace {

constexpr TLoadKinds kNodeKinds = LoadKinds({1});
constexpr TLoadKinds kLineKinds = LoadKinds({3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 20, 21, 22, 23, 24});
constexpr TLoadKinds kSurfaceKinds = LoadKinds({15, 16, 17, 18, 19, 33, 34});
constexpr TLoadKinds kDomainKinds = LoadKinds({25, 26, 27, 28, 29, 31, 32});

bool SinglesEqual(const TTeherRec& a, const TTeherRec& b, int offset, int n) {
  for (int i = 0; i < n; ++i)
    if (LoadSingle(a, offset + 4 * i) != LoadSingle(b, offset + 4 * i)) return false;
  return true;
}

double Length3(const TTeherRec& r, int o0, int o1, int o2) {
  const double x = LoadSingle(r, o0), y = LoadSingle(r, o1), z = LoadSingle(r, o2);
  return std::sqrt(x * x + y * y + z * z);
}

// Length of the mean of the start vector at s and the end vector at s + 24.
double MeanLength3(const TTeherRec& r, int s) {
  double sum = 0;
  for (int c = 0; c < 3; ++c) {
    const double v = (double(LoadSingle(r, s + 4 * c)) + LoadSingle(r, s + 24 + 4 * c)) / 2;
    sum += v * v;
  }
  return std::sqrt(sum);
}

// Kind 17: component c, edge e (1..4), end k.
constexpr int EdgeValueOffset(int c, int e, int k) { return 9 + 32 * c + 8 * (e - 1) + 4 * k; }

void Scale(TTeherRec& r, int offset, int n, double factor) {
  for (int i = 0; i < n; ++i) SetLoadSingle(r, offset + 4 * i, float(LoadSingle(r, offset + 4 * i) * factor));
}

void SnapSingle(TTeherRec& r, int offset) {
  if (std::fabs(LoadSingle(r, offset)) < 1e-6) SetLoadSingle(r, offset, 0.0f);
}

}  // namespace

TLoadEntity LoadEntityOf(int kind) {
  if (HasKind(kNodeKinds, kind)) return TLoadEntity::Node;
  if (HasKind(kLineKinds, kind)) return TLoadEntity::Line;
  if (HasKind(kSurfaceKinds, kind)) return TLoadEntity::Surface;
  if (HasKind(kDomainKinds, kind)) return TLoadEntity::Domain;
  if (kind == 30) return TLoadEntity::Support;
  return TLoadEntity::None;
}

void SnapLoadPositions(TTeherRec& r) {
  switch (r.Kind) {
    case 3:
    case 20: SnapSingle(r, 33); break;
    case 4:
      SnapSingle(r, 58);
      SnapSingle(r, 62);
      break;
    default: break;
  }
}

bool LoadsEqual(const TTeherRec& a, const TTeherRec& b) {
  if (a.Case != b.Case || a.Entity != b.Entity || a.Kind != b.Kind) return false;
  switch (a.Kind) {
    case 1:
    case 30: return LoadBytesEqual(a, b, 9, 24) && LoadInt(a, 33) == LoadInt(b, 33);
    case 3:
    case 23:
      return LoadBytesEqual(a, b, 9, 24) && LoadSingle(a, 33) == LoadSingle(b, 33) &&
             LoadByte(a, 37) == LoadByte(b, 37) && LoadInt(a, 38) == LoadInt(b, 38);
    case 4:
    case 24:
      return LoadBytesEqual(a, b, 9, 48) && LoadByte(a, 57) == LoadByte(b, 57) && SinglesEqual(a, b, 58, 2) &&
             LoadByte(a, 66) == LoadByte(b, 66) && LoadByte(a, 67) == LoadByte(b, 67);
    case 5:
    case 18:
    case 22:
    case 28: return SinglesEqual(a, b, 9, 3) && LoadByte(a, 21) == LoadByte(b, 21);
    case 6:
    case 7:
    case 9:
    case 11:
    case 12:
    case 13:
    case 15:
    case 21:
    case 25: return SinglesEqual(a, b, 9, 1);
    case 8: return LoadBytesEqual(a, b, 9, 48);
    case 10: return SinglesEqual(a, b, 9, 2);
    case 16:
    case 26: return SinglesEqual(a, b, 9, 12) && LoadByte(a, 57) == LoadByte(b, 57) && LoadByte(a, 58) == LoadByte(b, 58);
    case 17:
      if (!SinglesEqual(a, b, 9, 24)) return false;
      for (int e = 1; e <= 4; ++e)
        if (LoadByte(a, 108 + e) != LoadByte(b, 108 + e) || LoadByte(a, 104 + e) != LoadByte(b, 104 + e) ||
            LoadByte(a, 112 + e) != LoadByte(b, 112 + e))
          return false;
      return true;
    case 20:
      return LoadBytesEqual(a, b, 9, 24) && LoadSingle(a, 33) == LoadSingle(b, 33) && LoadByte(a, 37) == LoadByte(b, 37);
    case 31:
    case 33:
      if (!SinglesEqual(a, b, 9, 6) || !SamePoint(LoadPoint(a, 33), LoadPoint(b, 33)) ||
          LoadByte(a, 61) != LoadByte(b, 61))
        return false;
      return LoadByte(a, 61) != 2 || LoadInt(a, 57) == LoadInt(b, 57);
    case 32:
    case 34:
      return SinglesEqual(a, b, 9, 8) && SamePoint(LoadPoint(a, 50), LoadPoint(b, 50)) &&
             SamePoint(LoadPoint(a, 74), LoadPoint(b, 74)) && LoadByte(a, 41) == LoadByte(b, 41);
    default: return true;
  }
}

bool LoadGreater(const TTeherRec& a, const TTeherRec& b) {
  if (a.Kind != b.Kind) return false;
  switch (a.Kind) {
    case 1:
    case 3:
    case 23:
    case 30:
      return Length3(a, 9, 13, 17) > Length3(b, 9, 13, 17) || Length3(a, 21, 25, 29) > Length3(b, 21, 25, 29);
    case 4:
    case 8:
    case 24: return MeanLength3(a, 9) > MeanLength3(b, 9) || MeanLength3(a, 21) > MeanLength3(b, 21);
    case 5:
    case 18:
    case 22:
    case 28:
      return std::fabs(double(LoadSingle(a, 13)) - LoadSingle(a, 17)) >
             std::fabs(double(LoadSingle(b, 13)) - LoadSingle(b, 17));
    case 6:
    case 7:
    case 9:
    case 11:
    case 12:
    case 13:
    case 15:
    case 21:
    case 25: return std::fabs(LoadSingle(a, 9)) > std::fabs(LoadSingle(b, 9));
    case 10:
      return std::fabs(double(LoadSingle(a, 13)) - LoadSingle(a, 9)) >
             std::fabs(double(LoadSingle(b, 13)) - LoadSingle(b, 9));
    case 16:
    case 26: {
      auto corners = [](const TTeherRec& r) {
        double s = 0;
        for (int i = 0; i < 4; ++i) s += Length3(r, 9 + 4 * i, 25 + 4 * i, 41 + 4 * i);
        return s;
      };
      return corners(a) > corners(b);
    }
    case 17: {
      // An edge's vector is the mean of its start and end values.
      auto edges = [](const TTeherRec& r) {
        double s = 0;
        for (int e = 1; e <= 4; ++e) {
          double sq = 0;
          for (int c = 0; c < 3; ++c) {
            const double v =
                (double(LoadSingle(r, EdgeValueOffset(c, e, 0))) + LoadSingle(r, EdgeValueOffset(c, e, 1))) / 2;
            sq += v * v;
          }
          s += std::sqrt(sq);
        }
        return s;
      };
      return edges(a) > edges(b);
    }
    default: return false;
  }
}

void ScaleLoad(const TTeherRec& source, TTeherRec& target, double factor) {
  target = source;
  switch (target.Kind) {
    case 1:
    case 3:
    case 23:
    case 30:
    case 31:
    case 33: Scale(target, 9, 6, factor); break;
    case 4:
    case 8:
    case 24:
    case 16:
    case 26: Scale(target, 9, 12, factor); break;
    case 17: Scale(target, 9, 24, factor); break;
    case 5:
    case 18:
    case 22:
    case 28: Scale(target, 9, 3, factor); break;
    case 10: Scale(target, 9, 2, factor); break;
    case 6:
    case 7:
    case 11:
    case 12: Scale(target, 9, 1, factor); break;
    case 32:
    case 34: Scale(target, 9, 8, factor); break;
    case 9:
    case 13:
    case 15:
    case 21:
    case 25: SetLoadSingle(target, 9, float(factor)); break;
    default: break;
  }
}
