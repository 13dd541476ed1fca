// Keeping the two layers of surface loads consistent: element loads that
// repeat their domain's load are marked, and the edge loads of a mesh that
// is about to go are kept as line loads of its domain.
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/LocalFrame.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

// The domain-derived flag of an element kind, and the domain kind it repeats.
int DerivedFlagOffset(int kind) { return kind == 15 ? 13 : kind == 16 ? 59 : kind == 18 ? 22 : 0; }

// Case and domain are not compared here, because the caller passes only domain loads already
// matched on both. Kind 15 matches on the kind alone; 16 and 18 also compare their load bytes. The
// derived flag, at 59 or 22, lies outside the compared bytes, so an earlier marking cannot
// influence the result.
bool RepeatsDomainLoad(const TTeherRec& element, const TTeherRec& domain) {
  switch (element.Kind) {
    case 15: return domain.Kind == 25;
    case 16:
      return domain.Kind == 26 && LoadBytesEqual(element, domain, 9, 48) &&
             LoadByte(element, 57) == LoadByte(domain, 57) && LoadByte(element, 58) == LoadByte(domain, 58);
    case 18: return domain.Kind == 28 && LoadBytesEqual(element, domain, 9, 12) && LoadByte(element, 21) == LoadByte(domain, 21);
    default: return false;
  }
}

}  // namespace

// Works in two passes: domain loads are first sorted into buckets by case and domain, then each
// element load of kind 15, 16 or 18 is compared with its own bucket only. The flag is cleared as
// well as set, so a load that no longer repeats its domain loses the mark.
void TDBTeherObj::MarkDomainDerivedLoads() {
  if (!db_->PendingChanges.Has(ckLoadData)) return;
  // Clearing in a destructor puts it after the last Put of the loop below, whichever way the
  // method ends.
  struct TClear {
    TKorvDataBase* db;
    ~TClear() { db->ClearChanges({ckLoadData}); }
  } clear{db_};
  const int64_t domains = db_->Domains().Count();
  const int64_t cases = db_->LoadCases().Count();
  const TDBFeluletObj& surfaces = db_->Surfaces();
  // Domain loads by (case, domain).
  std::vector<std::vector<int64_t>> byDomain(size_t(domains > 0 ? cases * domains + 1 : 0));
  TTeherRec r;
  for (int64_t i = 1; i <= Count() && domains > 0; ++i) {
    if (!GetLoad(i, r) || !HasKind(kDomainLoadKinds, r.Kind)) continue;
    // These ranges keep the bucket index inside the vector. With 5 domains, case 2 and domain 3
    // give (2 - 1) * 5 + 3 = 8; slot 0 stays empty since both numbers start at 1.
    if (r.Case < 1 || r.Case > cases || r.Entity < 1 || r.Entity > domains) continue;
    byDomain[size_t((r.Case - 1) * domains + r.Entity)].push_back(i);
  }
  TTeherRec d;
  for (int64_t i = 1; i <= Count(); ++i) {
    uint8_t* rec = GetRecordPtr(i);
    if (!rec) continue;
    std::memcpy(&r, rec, sizeof r);
    const int flag = DerivedFlagOffset(r.Kind);
    if (flag == 0) continue;
    // An element load whose surface, case or domain is out of range keeps this 0, so a flag left
    // on it is removed.
    uint8_t derived = 0;
    // The test on domains matters because byDomain has no slots at all when there are none.
    if (r.Entity >= 1 && r.Entity <= surfaces.Count() && domains > 0 && r.Case >= 1 && r.Case <= cases) {
      const int32_t domain = surfaces.Surface(r.Entity).Domain;
      if (domain >= 1 && domain <= domains)
        for (int64_t j : byDomain[size_t((r.Case - 1) * domains + domain)])
          if (GetLoad(j, d) && RepeatsDomainLoad(r, d)) {
            derived = 1;
            break;
          }
    }
    // Records whose flag is already right are not written back.
    if (LoadByte(r, flag) == derived) continue;
    SetLoadByte(r, flag, derived);
    Put(i, &r);
  }
}

// Each kind 17 load on an element of a flagged domain becomes one kind 32 line load per loaded
// edge. domainFlags is indexed by domain number from 1, and a domain beyond its end counts as not
// flagged. A load with no usable edge keeps its record unchanged.
void TDBTeherObj::EdgeLoadsToDomainLines(const std::vector<bool>& domainFlags) {
  const TDBFeluletObj& surfaces = db_->Surfaces();
  TDBRegioObj& domains = db_->Domains();
  const TDBCspObj& nodes = db_->Nodes();
  // The count is fixed before the loop because AddLoad appends records while it runs; the new
  // lines need no visit.
  const int64_t n = Count();
  TTeherRec r;
  for (int64_t i = 1; i <= n; ++i) {
    if (!GetLoad(i, r) || r.Kind != 17 || r.Entity < 1 || r.Entity > surfaces.Count()) continue;
    const TSurfaceRec& s = surfaces.Surface(r.Entity);
    if (s.Domain < 1 || s.Domain > domains.Count() || size_t(s.Domain) >= domainFlags.size() || !domainFlags[size_t(s.Domain)])
      continue;
    TDomainRec domain;
    domains.GetDomain(s.Domain, domain);
    const TVector3 normal{domain.Normal[0], domain.Normal[1], domain.Normal[2]};
    TLocalSystem element;
    surfaces.GetLocalSystem(r.Entity, element);
    bool first = true;
    for (int e = 1; e <= 3; ++e) {
      if (LoadByte(r, 108 + e) == 0) continue;
      // The modulo closes the triangle: edge 3 runs from Corners[2] back to Corners[0].
      const int32_t a = s.Corners[e - 1], b = s.Corners[e % 3];
      if (a < 1 || a > nodes.Count() || b < 1 || b > nodes.Count()) continue;
      const TVector3 P = nodes.Coord(a), Q = nodes.Coord(b);
      const uint8_t letter = LoadByte(r, 104 + e), projected = LoadByte(r, 112 + e);
      TTeherRec line{};
      line.Case = r.Case;
      line.Entity = s.Domain;
      line.Kind = 32;
      double v[3];
      // Components lie 32 bytes apart and edges 8 bytes apart within one, so the second component
      // of edge 2 is read at 9 + 32 + 8 = 49.
      for (int c = 0; c < 3; ++c) v[c] = LoadSingle(r, 9 + 32 * c + 8 * (e - 1));
      if (letter == 'L') {
        // Element axes to global, then into the new line's own axes.
        TVector3 g = ZeroVector;
        for (int c = 0; c < 3; ++c) VecScaleAdd(element[size_t(c)], g, g, v[c]);
        TVector3 plane;
        // The third point is P moved along the domain normal. It lies off the edge, so together
        // with P and Q it fixes the frame's orientation.
        VecAdd(P, normal, plane);
        TMatrix3 frame;
        FrameFromPoints(P, Q, plane, frame);
        const TLocalFrame own = FrameOfMatrix(frame);
        for (int c = 0; c < 3; ++c) v[c] = VecDot(own[size_t(c)], g);
        // Mode 1 says the values are in the line's own axes, and SurfaceLoadErrorOf reads the same
        // byte to choose its rules. Without an 'L' the values are copied unturned, with mode 2 if
        // projected and 0 if not.
        SetLoadByte(line, 41, 1);
      } else {
        SetLoadByte(line, 41, projected ? 2 : 0);
      }
      for (int c = 0; c < 3; ++c) {
        // Both members of each pair get the same value, so the load is constant along the edge.
        // The moment pair at 33 and 37 stays zero from the initialisation of line.
        SetLoadSingle(line, 9 + 8 * c, float(v[c]));
        SetLoadSingle(line, 13 + 8 * c, float(v[c]));
      }
      SetLoadInt(line, 46, 1);
      SetLoadPoint(line, 50, P);
      SetLoadPoint(line, 74, Q);
      SetLoadSingle(line, 98, 0);
      SetLoadSingle(line, 102, 1);
      TPoliListRec head{};
      head.Normal = normal;
      // The polygon is added before it is complete because the line must hold its number at 42.
      // Only then is the line copied into the polygon's header and the header stored again.
      const int64_t p = polygons_.Add(&head);
      SetLoadInt(line, 42, int32_t(p));
      std::memcpy(head.Load, &line, sizeof line);
      polygons_.PutItem(p, &head);
      const TVector3 vertices[2] = {P, Q};
      polygons_.AddSubItems(p, 2, vertices);
      if (first) {
        // The first line takes over the element load's record and later ones are appended.
        // Overwriting record i is harmless to the remaining edges, since they are read from the
        // copy r.
        Put(i, &line);
        first = false;
      } else {
        AddLoad(line);
      }
    }
  }
  Raise({ckLoadExtremes, ckLoadData, ckModified});
}

namespace {

TVector3 Vector3Of(const TTeherRec& r, int offset) {
  return {LoadSingle(r, offset), LoadSingle(r, offset + 4), LoadSingle(r, offset + 8)};
}

TVector3 AxisOf(int c) { return c == 0 ? XUnitVector : c == 1 ? YUnitVector : ZUnitVector; }

constexpr double kAlong = 1e-6;  // sine below which two directions are parallel

bool Zero(const TVector3& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

// The cross product over both lengths is the sine of the angle, so opposite directions count as
// along too: (0, 0, -5) against (0, 0, 1) gives 0 and true. A zero vector gives false.
bool AlongNormal(const TVector3& v, const TVector3& n) {
  const double l = VecLength(v), m = VecLength(n);
  if (l == 0 || m == 0) return false;
  TVector3 c;
  VecCross(v, n, c);
  return VecLength(c) / (l * m) <= kAlong;
}

// True for even a slight component along n: (1, 0, 0.001) against (0, 0, 1) gives about 0.001,
// well above the limit. It is therefore not the opposite of AlongNormal.
bool HasNormalPart(const TVector3& v, const TVector3& n) {
  const double l = VecLength(v), m = VecLength(n);
  return l > 0 && m > 0 && std::fabs(VecDot(v, n)) / (l * m) > kAlong;
}

double NormalCosine(const TVector3& v, const TVector3& n) {
  const double l = VecLength(v), m = VecLength(n);
  return l > 0 && m > 0 ? std::fabs(VecDot(v, n)) / (l * m) : 0;
}

// The closing rule: nothing given, or values of both groups.
int32_t Groups(const TTeherRec& r, std::initializer_list<int> allowed, std::initializer_list<int> excluded) {
  bool any = false, bad = false;
  for (int o : allowed) any |= LoadSingle(r, o) != 0;
  for (int o : excluded) bad |= LoadSingle(r, o) != 0;
  if (!any && !bad) return 5456;
  if (any && bad) return 5463;
  // Values in the excluded group alone are reported as if nothing had been given; 5463 needs both
  // groups.
  if (!any) return 5456;
  return 0;
}

}  // namespace

int32_t TDBTeherObj::SurfaceLoadError(const TTeherRec& r) const { return SurfaceLoadErrorOf(r, nullptr); }

// Returns 0 for an acceptable load and for kinds other than 31 to 34, otherwise a text number,
// negative where ValidateSurfaceLoad must put a heading before it. elementNormal serves element
// loads only; domain loads use the normal of their domain.
int32_t TDBTeherObj::SurfaceLoadErrorOf(const TTeherRec& r, const TVector3* elementNormal) const {
  const bool point = r.Kind == 31 || r.Kind == 33, line = r.Kind == 32 || r.Kind == 34;
  if (!point && !line) return 0;
  uint8_t type = 0;
  TVector3 n = ZeroVector;
  bool haveNormal = true;
  if (r.Kind == 31 || r.Kind == 32) {
    TDBRegioObj& domains = db_->Domains();
    // A missing domain or element is an error for a point load, while a line load passes.
    if (r.Entity < 1 || r.Entity > domains.Count()) return point ? -5466 : 0;
    TDomainRec d;
    domains.GetDomain(r.Entity, d);
    type = d.Props.Kind;
    n = {d.Normal[0], d.Normal[1], d.Normal[2]};
  } else {
    const TDBFeluletObj& s = db_->Surfaces();
    if (r.Entity < 1 || r.Entity > s.Count()) return point ? -5466 : 0;
    type = s.Surface(r.Entity).Kind;
    if (elementNormal) n = *elementNormal;
    else haveNormal = false;
  }
  // An element's normal is worked out only for a rule that needs it.
  auto normal = [&]() -> const TVector3& {
    if (!haveNormal) {
      db_->Surfaces().GetNormal(r.Entity, n);
      haveNormal = true;
    }
    return n;
  };
  const bool membrane = type == 1 || type == 2, plate = type == 3, shell = type == 4;
  if (point) {
    if (type == 0) return -5466;
    const uint8_t mode = LoadByte(r, 61);
    const TVector3 F = Vector3Of(r, 9), M = Vector3Of(r, 21);
    TVector3 d = ZeroVector;
    // Plates are left out because mode 2 is refused for them below whatever the reference is.
    if (mode == 2 && (membrane || shell)) {
      const int32_t ref = LoadInt(r, 57);
      if (ref == 0) return 5458;
      TReferenceRec rec;
      if (!db_->References().GetReference(ref, rec)) return 5459;
      // A reference of kind 0 gives a direction from the load point towards P1, so the two must be
      // at least the model tolerance apart. Other kinds supply P2 as the direction itself.
      if (rec.Kind == 0) {
        if (PointDistance(rec.P1, LoadPoint(r, 33)) < db_->ModelTolerance()) return 5459;
        VecFromTo(LoadPoint(r, 33), rec.P1, d);
      } else {
        d = rec.P2;
      }
    }
    if (membrane) {
      if (mode == 0) {
        // Only a force wholly along the normal is refused; an oblique one passes although part of
        // it acts out of plane.
        if (!Zero(F) && AlongNormal(F, normal())) return 5457;
        return Groups(r, {9, 13, 17}, {21, 25, 29});
      }
      if (mode == 1) return Groups(r, {9, 13}, {17, 21, 25, 29});
      if (AlongNormal(d, normal())) return 5457;
      return Groups(r, {9}, {13, 17, 21, 25, 29});
    }
    if (plate) {
      if (mode == 2) return 5461;
      if (mode == 1) return Groups(r, {17, 21, 25}, {9, 13, 29});
      // The force needs some part along the normal and the moment must not lie wholly along it, so
      // oblique vectors pass both tests.
      if (!Zero(F) && !HasNormalPart(F, normal())) return 5460;
      if (!Zero(M) && AlongNormal(M, normal())) return 5462;
      return Zero(F) && Zero(M) ? 5456 : 0;
    }
    if (shell) {
      if (mode == 2) {
        if (LoadSingle(r, 21) != 0 && NormalCosine(d, normal()) >= 0.01) return -5467;
        return Groups(r, {9, 21}, {13, 17, 25, 29});
      }
      // In mode 1 the components are local, so the normal is simply Z. The 0.01 limit lets the
      // moment vector tilt about 0.57 degrees out of the surface.
      const TVector3 axis = mode == 1 ? ZUnitVector : normal();
      if (!Zero(M) && NormalCosine(M, axis) >= 0.01) return -5467;
      return Zero(F) && Zero(M) ? 5456 : 0;
    }
    return Groups(r, {9, 13, 17, 21, 25, 29}, {});
  }
  // Line loads: pairs X (9, 13), Y (17, 21), Z (25, 29), moment (33, 37).
  auto pair = [&](int c) { return LoadSingle(r, 9 + 8 * c) != 0 || LoadSingle(r, 13 + 8 * c) != 0; };
  const uint8_t mode = LoadByte(r, 41);
  if (membrane) {
    if (mode == 1) {
      if (pair(2)) return 5457;
    } else {
      // Each loaded global axis is tested by itself, not the resultant. With normal (0, 0, 1) a Z
      // value gives 5457, while X and Y pass.
      for (int c = 0; c < 3; ++c)
        if (pair(c) && AlongNormal(AxisOf(c), normal())) return 5457;
    }
    if (pair(3)) return 5468;
    return pair(0) || pair(1) || pair(2) ? 0 : 5456;
  }
  if (plate) {
    if (mode == 1) {
      if (pair(0) || pair(1)) return 5460;
      return pair(2) || pair(3) ? 0 : 5456;
    }
    bool acting = pair(3);
    for (int c = 0; c < 3; ++c) {
      if (!pair(c)) continue;
      // Stricter than for point loads: every loaded axis needs a normal part, so on a horizontal
      // plate an X value fails even beside a valid Z value.
      if (!HasNormalPart(AxisOf(c), normal())) return 5460;
      acting = true;
    }
    return acting ? 0 : 5456;
  }
  // Line loads on shells are accepted even when all values are zero.
  if (shell) return 0;
  return pair(0) || pair(1) || pair(2) || pair(3) ? 0 : 5456;
}

bool TDBTeherObj::ValidateSurfaceLoad(const TTeherRec& r, std::string& message) const {
  const int32_t e = SurfaceLoadError(r);
  if (e == 0) {
    message.clear();
    return true;
  }
  // A code of -5466 yields text 1427, a bar, then text 5466; a positive code yields its own text
  // alone.
  message = e < 0 ? ProgramText(1427) + "|" + ProgramText(-e) : ProgramText(e);
  return false;
}

bool TDBTeherObj::IsValidSurfaceLoad(const TTeherRec& r) const { return SurfaceLoadError(r) == 0; }

// For callers that already have the element's normal, which saves the lookup in the surfaces.
bool TDBTeherObj::IsValidSurfaceLoad(const TTeherRec& r, const TVector3& elementNormal) const {
  return SurfaceLoadErrorOf(r, &elementNormal) == 0;
}
