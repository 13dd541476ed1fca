// Keeping the two layers of surface loads consistent: element loads that
// repeat their domain's load are marked, and the edge loads of a mesh that
// is about to go are kept as line loads of its domain.
#include <cstring>
#include <vector>

#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/LocalFrame.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

// The domain-derived flag of an element kind, and the domain kind it repeats.
int DerivedFlagOffset(int kind) { return kind == 15 ? 13 : kind == 16 ? 59 : kind == 18 ? 22 : 0; }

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

void TDBTeherObj::MarkDomainDerivedLoads() {
  if (!db_->PendingChanges.Has(ckLoadData)) return;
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
    uint8_t derived = 0;
    if (r.Entity >= 1 && r.Entity <= surfaces.Count() && domains > 0 && r.Case >= 1 && r.Case <= cases) {
      const int32_t domain = surfaces.Surface(r.Entity).Domain;
      if (domain >= 1 && domain <= domains)
        for (int64_t j : byDomain[size_t((r.Case - 1) * domains + domain)])
          if (GetLoad(j, d) && RepeatsDomainLoad(r, d)) {
            derived = 1;
            break;
          }
    }
    if (LoadByte(r, flag) == derived) continue;
    SetLoadByte(r, flag, derived);
    Put(i, &r);
  }
}

void TDBTeherObj::EdgeLoadsToDomainLines(const std::vector<bool>& domainFlags) {
  const TDBFeluletObj& surfaces = db_->Surfaces();
  TDBRegioObj& domains = db_->Domains();
  const TDBCspObj& nodes = db_->Nodes();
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
      const int32_t a = s.Corners[e - 1], b = s.Corners[e % 3];
      if (a < 1 || a > nodes.Count() || b < 1 || b > nodes.Count()) continue;
      const TVector3 P = nodes.Coord(a), Q = nodes.Coord(b);
      const uint8_t letter = LoadByte(r, 104 + e), projected = LoadByte(r, 112 + e);
      TTeherRec line{};
      line.Case = r.Case;
      line.Entity = s.Domain;
      line.Kind = 32;
      double v[3];
      for (int c = 0; c < 3; ++c) v[c] = LoadSingle(r, 9 + 32 * c + 8 * (e - 1));
      if (letter == 'L') {
        // Element axes to global, then into the new line's own axes.
        TVector3 g = ZeroVector;
        for (int c = 0; c < 3; ++c) VecScaleAdd(element[size_t(c)], g, g, v[c]);
        TVector3 plane;
        VecAdd(P, normal, plane);
        TMatrix3 frame;
        FrameFromPoints(P, Q, plane, frame);
        const TLocalFrame own = FrameOfMatrix(frame);
        for (int c = 0; c < 3; ++c) v[c] = VecDot(own[size_t(c)], g);
        SetLoadByte(line, 41, 1);
      } else {
        SetLoadByte(line, 41, projected ? 2 : 0);
      }
      for (int c = 0; c < 3; ++c) {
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
      const int64_t p = polygons_.Add(&head);
      SetLoadInt(line, 42, int32_t(p));
      std::memcpy(head.Load, &line, sizeof line);
      polygons_.PutItem(p, &head);
      const TVector3 vertices[2] = {P, Q};
      polygons_.AddSubItems(p, 2, vertices);
      if (first) {
        Put(i, &line);
        first = false;
      } else {
        AddLoad(line);
      }
    }
  }
  Raise({ckLoadExtremes, ckLoadData, ckModified});
}
