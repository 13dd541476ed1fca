#include "model/properties/DBTamaszObj.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/geometry/EngineeringProcs.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedFile.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/PendingOwners.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/stores/DBErrorList.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

constexpr int32_t kTextCheckingSupports = 160;
constexpr int32_t kTextSupportsDeletedTitle = 2775;
constexpr int32_t kTextSupportsDeleted = 2776;
constexpr int32_t kTextSupportsDeletedCount = 2777;
constexpr int32_t kErrorBadSupports = 1005;
constexpr TDBChangeSet kSupportsChanged = TDBChangeSet{ckSupports, ckNodeSupports, ckLineSupports} | kModelChanged;

// A support's surface or domain pair: the second moves into an empty first
// slot. Copied byte-wise, as the packed record's fields are unaligned.
void MoveSecondToEmptyFirst(void* pair) {
  int32_t v[2];
  std::memcpy(v, pair, sizeof v);
  if (v[0] != 0) return;
  v[0] = v[1];
  v[1] = 0;
  std::memcpy(pair, v, sizeof v);
}

int32_t Mapped(const TSwapLong& map, int32_t v) { return v >= 1 && v <= map.Count() ? map.GetValue(v) : 0; }

TVector3 Plus(const TVector3& a, const TVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
TVector3 Minus(const TVector3& a, const TVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// a + b made unit; a alone when the sum vanishes.
TVector3 SumOrFirst(const TVector3& a, const TVector3& b) {
  TVector3 s = Plus(a, b);
  return VecNormalize(s) ? s : a;
}

TVector3 Row(const TMatrix3& m, int k) { return {m[size_t(3 * k)], m[size_t(3 * k + 1)], m[size_t(3 * k + 2)]}; }

}  // namespace

void TDBTamaszObj::MemoryMoved() {
  records_ = inMemory_ ? reinterpret_cast<TSupportRec*>(pages_) : nullptr;
  TSwapFile::MemoryMoved();
}

void TDBTamaszObj::Create(TKorvDataBase* database) {
  database_ = database;
  TSwapFile::Create(int32_t(sizeof(TSupportRec)));
  flags_.Create();
  classNumbers_.Create();
  archLinks_.Create();
  loadChain_.CreateDefault();
  map_.Create();
}

void TDBTamaszObj::Clear() {
  TSwapFile::Clear();
  flags_.Clear();
  archLinks_.Clear();
  classNumbers_.Clear();
  loadChain_.Clear();
  nodalCount_ = lineCount_ = 0;
  database_->Changed({ckNodeSupports, ckLineSupports});
}

void TDBTamaszObj::FixSizes() {
  const int64_t n = std::min(Count(), flags_.Count());
  if (Count() > n) TruncateAt(n + 1);
  if (flags_.Count() > n) flags_.TruncateAt(n + 1);
  if (archLinks_.Count() > n) archLinks_.TruncateAt(n + 1);
  if (archLinks_.Count() != n) {
    archLinks_.Clear();
    for (int64_t i = 1; i <= n; ++i) archLinks_.Add(0);
  }
}

void TDBTamaszObj::LoadFromFile(TPackedFile& file) {
  LoadFromPacked(file, kSupportBlock);
  flags_.LoadFromPacked(file, kSupportFlagBlock);
  archLinks_.LoadFromPacked(file, kSupportArchBlock);
  FixSizes();
  classNumbers_.Clear();
  loadChain_.Clear();
  database_->Changed({ckSupports, ckNodeSupports, ckLineSupports});
}

void TDBTamaszObj::SaveToFile(TPackedFile& file) {
  FixSizes();
  SaveToPacked(file, kSupportBlock);
  flags_.SaveToPacked(file, kSupportFlagBlock);
  archLinks_.SaveToPacked(file, kSupportArchBlock);
}

// --- Records ---

void TDBTamaszObj::GetSupport(int64_t i, TSupportRec& r) const {
  if (!Get(i, &r)) r = TSupportRec{};
}

bool TDBTamaszObj::PutSupport(int64_t i, const TSupportRec& r) {
  TSupportRec old{};
  const bool stored = i >= 1 && i <= Count();
  if (stored) Get(i, &old);
  if (stored && std::memcmp(&old, &r, sizeof r) == 0) return false;
  // The node and line indexes hold a support under its node or line.
  if (!stored || old.Kind != r.Kind || old.Node != r.Node || old.Ref != r.Ref)
    database_->Changed({ckNodeSupports, ckLineSupports});
  Put(i, &r);
  while (flags_.Count() < Count()) flags_.Add(DefaultNewRecordFlags);
  while (archLinks_.Count() < Count()) archLinks_.Add(0);
  database_->Changed(TDBChangeSet{ckSupports} | kModelChanged);
  return true;
}

void TDBTamaszObj::PutSupportRaw(int64_t i, const TSupportRec& r) {
  Put(i, &r);
  database_->Changed(kModelChanged);
}

int64_t TDBTamaszObj::AddSupport(const TSupportRec& r) {
  if (loadChain_.Count() == Count() && Count() > 0) loadChain_.ZeroRange(Count() + 1, 1);
  Append(&r);
  flags_.Add(DefaultNewRecordFlags);
  archLinks_.Add(0);
  classNumbers_.Add(0);
  database_->Changed(kSupportsChanged);
  return Count();
}

// --- Flags and lists ---

std::unique_ptr<TSwapLong> TDBTamaszObj::GetSelectedList() const {
  return flags_.SelectedList(Count());
}

void TDBTamaszObj::SelectList(const TSwapLong& list, bool clearFirst) {
  if (clearFirst) SelectAll(false);
  flags_.SelectListed(list, Count());
}

void TDBTamaszObj::SelectSupportedNodes() {
  TDBCspObj& nodes = database_->Nodes();
  for (int64_t i = 1; i <= Count(); ++i) {
    const TSupportRec& r = Support(i);
    if (!flags_.HasFlag(i, kFlagsSelected) || IsSupportKind(kLineSupportKinds, r.Kind)) continue;
    if (r.Node >= 1 && r.Node <= nodes.Count()) nodes.SetFlag(r.Node, kFlagsSelected, true);
  }
}

void TDBTamaszObj::SelectSupportedLines() {
  TDBVonalObj& lines = database_->Lines();
  for (int64_t i = 1; i <= Count(); ++i) {
    const TSupportRec& r = Support(i);
    if (!flags_.HasFlag(i, kFlagsSelected) || !IsSupportKind(kLineSupportKinds, r.Kind)) continue;
    if (r.Ref >= 1 && r.Ref <= lines.Count()) lines.SetFlag(r.Ref, kFlagsSelected, true);
  }
}

int64_t TDBTamaszObj::CountSelectedOfKinds(uint16_t kinds) const {
  int64_t n = 0;
  for (int64_t i = 1; i <= Count(); ++i) n += flags_.HasFlag(i, kFlagsSelected) && IsSupportKind(kinds, Support(i).Kind);
  return n;
}

int64_t TDBTamaszObj::IndexOfKinds(uint16_t kinds, int64_t n) const {
  for (int64_t i = 1; i <= Count(); ++i)
    if (IsSupportKind(kinds, Support(i).Kind) && --n == 0) return i;
  return 0;
}

int64_t TDBTamaszObj::FindNodeSupport(int32_t node) const {
  for (int64_t i = 1; i <= Count(); ++i)
    if (Support(i).Kind == skGlobal && Support(i).Node == node) return i;
  return 0;
}

int64_t TDBTamaszObj::FindReferenceSupport(int32_t node, int32_t reference) const {
  for (int64_t i = 1; i <= Count(); ++i) {
    const TSupportRec& r = Support(i);
    if (r.Kind == skByReference && r.Node == node && r.Ref == reference) return i;
  }
  return 0;
}

int64_t TDBTamaszObj::FindLineSupport(int32_t line) const {
  TDBVonalObj& lines = database_->Lines();
  if (line >= 1 && line <= lines.Count()) {
    // The index lists a line's supports in ascending order: its first is
    // the scan's.
    TChainFile& chain = lines.GetLineSupportChain();
    const TChainFile::WalkState walk = chain.GetWalk();
    int32_t first = 0;
    chain.First(line);
    if (chain.NextPayload(&first) == 0) first = 0;
    chain.SetWalk(walk);
    return first;
  }
  for (int64_t i = 1; i <= Count(); ++i)
    if (IsSupportKind(kLineSupportKinds, Support(i).Kind) && Support(i).Ref == line) return i;
  return 0;
}

void TDBTamaszObj::NumberSupports() {
  nodalCount_ = lineCount_ = 0;
  classNumbers_.Clear();
  for (int64_t i = 1; i <= Count(); ++i) {
    const uint8_t kind = Support(i).Kind;
    int32_t number = 0;
    if (IsSupportKind(kNodalSupportKinds, kind)) number = ++nodalCount_;
    else if (IsSupportKind(kLineSupportKinds, kind)) number = ++lineCount_;
    classNumbers_.Add(number);
  }
}

namespace {

bool Directions(const TDBTamaszObj& t, uint16_t kinds, bool (&flags)[8]) {
  std::fill(std::begin(flags), std::end(flags), false);
  for (int64_t i = 1; i <= t.Count(); ++i) {
    const TSupportRec& r = t.Support(i);
    if (!IsSupportKind(kinds, r.Kind)) continue;
    for (int k = 0; k < 6; ++k) flags[k] |= r.Stiffness[k] > 0;
  }
  flags[6] = flags[0] + flags[1] + flags[2] > 1;
  flags[7] = flags[3] + flags[4] + flags[5] > 1;
  return std::any_of(std::begin(flags), std::end(flags), [](bool f) { return f; });
}

}  // namespace

bool TDBTamaszObj::NodalDirections(bool (&flags)[8]) const { return Directions(*this, kNodalSupportKinds, flags); }
bool TDBTamaszObj::LineDirections(bool (&flags)[8]) const {
  Directions(*this, kLineSupportKinds, flags);
  // Elastic beds of beams and ribs restrain along the lines as well.
  if (!flags[0] || !flags[1] || !flags[2]) {
    bool beds[8];
    database_->Lines().UsedBedDirections(beds);
    for (int k = 0; k < 8; ++k) flags[k] |= beds[k];
  }
  return std::any_of(std::begin(flags), std::end(flags), [](bool f) { return f; });
}

bool TDBTamaszObj::BedDirections(bool (&flags)[8]) const {
  std::fill(std::begin(flags), std::end(flags), false);
  bool components[3];
  const bool any = database_->Surfaces().GetFoundationComponents(components);
  std::copy(std::begin(components), std::end(components), flags);
  return any;
}

// --- Geometry ---

TVector3 TDBTamaszObj::NodePoint(int32_t n) const {
  TVector3 p;
  database_->Nodes().GetCoord(n, p);
  return p;
}

TVector3 TDBTamaszObj::DomainNormal(int32_t d) const {
  TVector3 n{};
  if (d >= 1 && d <= database_->Domains().Count()) database_->Domains().GetNormal(d, n);
  return n;
}

TVector3 TDBTamaszObj::SurfaceNormal(int32_t s) const {
  TVector3 n{};
  if (s >= 1 && s <= database_->Surfaces().Count()) database_->Surfaces().GetNormal(s, n);
  return n;
}

bool TDBTamaszObj::IsDomainEdge(int32_t domain, int32_t line) const {
  const TDBRegioObj& domains = database_->Domains();
  if (domain < 1 || domain > domains.Count()) return false;
  TRegioPoliDataA edges;
  for (int64_t c = 0; c <= domains.HoleCount(domain); ++c) {
    domains.GetOutline(domain, c, edges);
    for (const TRegioPoliData& e : edges)
      if (e.Line == line) return true;
  }
  return false;
}

int32_t TDBTamaszObj::GetEdgeCase(int64_t i) const {
  const TSupportRec& r = Support(i);
  if (!IsSupportKind(kEdgeSupportKinds, r.Kind)) return 8;
  if (r.Domain[0] == 0) return r.Surface[0] == 0 ? 8 : r.Surface[1] == 0 ? 4 : 5;
  if (r.Domain[1] != 0) return 3;
  const TDBFeluletObj& surfaces = database_->Surfaces();
  auto domainOf = [&](int32_t s) { return s >= 1 && s <= surfaces.Count() ? surfaces.Surface(s).Domain : 0; };
  if (r.Surface[0] != 0 && domainOf(r.Surface[0]) != r.Domain[0]) return 6;
  if (r.Surface[1] != 0 && domainOf(r.Surface[1]) != r.Domain[0]) return 7;
  const TDBRegioObj& domains = database_->Domains();
  if (r.Domain[0] >= 1 && r.Domain[0] <= domains.Count()) {
    TRegioPoliDataA edges;
    for (int64_t c = 0; c <= domains.HoleCount(r.Domain[0]); ++c) {
      domains.GetOutline(r.Domain[0], c, edges);
      for (const TRegioPoliData& e : edges)
        if (e.Line == r.Ref && (e.Direction == 1 || e.Direction == 2)) return e.Direction == 1 ? 0 : 1;
    }
  }
  return 2;
}

void TDBTamaszObj::OrderedEnds(const TSupportRec& r, int32_t& first, int32_t& second) const {
  const TDBVonalObj& lines = database_->Lines();
  if (r.Ref < 1 || r.Ref > lines.Count()) return;
  const TLineNodeRec& l = lines.Line(r.Ref);
  first = l.N1;
  second = l.N2;
  const TVector3 a = NodePoint(first), b = NodePoint(second);
  const double d[3] = {std::fabs(b.x - a.x), std::fabs(b.y - a.y), std::fabs(b.z - a.z)};
  int axis = 0;
  for (int k = 1; k < 3; ++k)
    if (d[k] > d[axis]) axis = k;
  if (b[axis] < a[axis]) std::swap(first, second);
}

void TDBTamaszObj::GetEdgeEnds(int64_t i, int32_t& first, int32_t& second) const {
  const TSupportRec& r = Support(i);
  if (!IsSupportKind(kEdgeSupportKinds, r.Kind)) return;
  const TDBVonalObj& lines = database_->Lines();
  if (r.Ref < 1 || r.Ref > lines.Count()) return;
  const TLineNodeRec& l = lines.Line(r.Ref);
  switch (GetEdgeCase(i)) {
    case 0:
      first = l.N1;
      second = l.N2;
      return;
    case 1:
      first = l.N2;
      second = l.N1;
      return;
    case 4: {
      const TDBFeluletObj& surfaces = database_->Surfaces();
      if (r.Surface[0] >= 1 && r.Surface[0] <= surfaces.Count()) {
        const TSurfaceRec& s = surfaces.Surface(r.Surface[0]);
        const int n = TDBFeluletObj::CornersOf(s);
        for (int p = 0; p < n; ++p)
          if (s.Edges[p] == r.Ref) {
            first = s.Corners[p];
            second = s.Corners[(p + 1) % n];
            return;
          }
      }
      break;
    }
    default:
      break;
  }
  OrderedEnds(r, first, second);
}

void TDBTamaszObj::GetEdgeSystem(int64_t i, TMatrix3& m) const {
  m.fill(0);
  const TSupportRec& r = Support(i);
  if (!IsSupportKind(kEdgeSupportKinds, r.Kind)) return;
  int32_t a = 0, b = 0;
  GetEdgeEnds(i, a, b);
  const TVector3 pa = NodePoint(a), pb = NodePoint(b);
  TVector3 n{};
  const int32_t edgeCase = GetEdgeCase(i);
  switch (edgeCase) {
    case 0:
    case 1:
    case 2: n = DomainNormal(r.Domain[0]); break;
    case 3: n = SumOrFirst(DomainNormal(r.Domain[0]), DomainNormal(r.Domain[1])); break;
    case 4: n = SurfaceNormal(r.Surface[0]); break;
    case 5: n = SumOrFirst(SurfaceNormal(r.Surface[0]), SurfaceNormal(r.Surface[1])); break;
    case 6: n = SumOrFirst(DomainNormal(r.Domain[0]), SurfaceNormal(r.Surface[0])); break;
    case 7: n = SumOrFirst(DomainNormal(r.Domain[0]), SurfaceNormal(r.Surface[1])); break;
    default: break;
  }
  // Without a normal the third point is the model's origin.
  FrameFromPoints(pa, pb, edgeCase == 8 ? TVector3{} : Plus(pa, n), m);
}

void TDBTamaszObj::GetDirectionVector(int64_t i, int32_t d, TVector3& v) const {
  v = TVector3{};
  if (i < 1 || i > Count() || d < 1 || d > 6) return;
  const TSupportRec& r = Support(i);
  const int axis = (d - 1) % 3;
  switch (r.Kind) {
    case skGlobal:
    case skLineGlobal:
      UnitVectorOf(axis + 1, v);
      return;
    case skByLine: {
      TLocalFrame f;
      if (r.Ref < 1 || r.Ref > database_->Lines().Count()) return;
      database_->Lines().GetLocalSystem(r.Ref, f);
      v = f[size_t(axis)];
      return;
    }
    case skEdgeNodal:
    case skLineEdge: {
      int32_t a = 0, b = 0;
      const int32_t edgeCase = GetEdgeCase(i);
      TVector3 n;
      if (edgeCase == 0 || edgeCase == 1 || edgeCase == 4) {
        GetEdgeEnds(i, a, b);
        n = edgeCase == 4 ? SurfaceNormal(r.Surface[0]) : DomainNormal(r.Domain[0]);
      } else {
        OrderedEnds(r, a, b);
        TVector3 first, second;
        if (r.Surface[0] != 0 && r.Surface[1] != 0) {
          first = SurfaceNormal(r.Surface[0]);
          second = SurfaceNormal(r.Surface[1]);
        } else {
          first = DomainNormal(r.Domain[0]);
          second = r.Domain[0] != 0 && r.Domain[1] != 0 ? DomainNormal(r.Domain[1]) : SurfaceNormal(r.Surface[0]);
        }
        n = Plus(first, second);
        if (!VecNormalize(n)) n = r.Surface[0] != 0 ? SurfaceNormal(r.Surface[0]) : DomainNormal(r.Domain[0]);
      }
      const TVector3 pa = NodePoint(a), pb = NodePoint(b);
      TMatrix3 f1, f2;
      FrameFromPoints(pa, pb, Plus(pa, n), f1);
      FrameFromPoints(pa, pb, Plus(pa, Row(f1, 2)), f2);
      v = Row(f2, axis);
      return;
    }
    case skByReference: {
      const TVector3 p = NodePoint(r.Node);
      TReferenceRec ref{};
      database_->References().GetReference(r.Ref, ref);
      TVector3 u{};
      switch (ref.Kind & 0x7F) {
        case rkPoint: u = Minus(ref.P1, p); break;
        case rkVector:
        case rkAxis: u = ref.P2; break;
        default: break;
      }
      if (axis == 0) {
        v = u;
      } else {
        const TVector3 q = Minus(DefaultRefPoint(p, Plus(p, u)), p);
        if (axis == 2) v = q;
        else VecCross(u, q, v);
      }
      VecNormalize(v);
      return;
    }
    default:
      return;
  }
}

bool TDBTamaszObj::CheckReference(int32_t s, int32_t r) const {
  if (r < 1) return true;
  TReferenceRec ref{};
  database_->References().GetReference(r, ref);
  auto test = [&](int32_t node) {
    switch (ref.Kind & 0x7F) {
      case rkPoint: return PointDistance(ref.P1, NodePoint(node)) > GeomSmallTolerance;
      case rkVector: {
        TVector3 u = ref.P2;
        return VecNormalize(u);
      }
      default: return false;
    }
  };
  if (s > 0) return test(s);
  TDBCspObj& nodes = database_->Nodes();
  std::vector<uint8_t> supported;
  if (s == -1) {
    supported.assign(size_t(nodes.Count() + 1), 0);
    for (int64_t i = 1; i <= Count(); ++i) {
      const int32_t n = Support(i).Node;
      if (IsSupportKind(kNodalSupportKinds, Support(i).Kind) && n >= 1 && n <= nodes.Count()) supported[size_t(n)] = 1;
    }
  }
  for (int32_t n = 1; n <= nodes.Count(); ++n) {
    if (!nodes.HasFlag(n, kFlagsSelected) || (s == -1 && !supported[size_t(n)])) continue;
    if (!test(n)) return false;
  }
  return true;
}

void TDBTamaszObj::SplitLineStiffness(int64_t i, double (&ends)[12], double (&middle)[12]) const {
  const TSupportRec& r = Support(i);
  int32_t a = 0, b = 0;
  GetEdgeEnds(i, a, b);
  const double length = PointDistance(NodePoint(a), NodePoint(b));
  for (int k = 0; k < 6; ++k) {
    ends[k] = length / 6 * r.Stiffness[k];
    ends[k + 6] = length / 6 * r.Limit[k];
    middle[k] = 4 * length / 6 * r.Stiffness[k];
    middle[k + 6] = 4 * length / 6 * r.Limit[k];
  }
}

void TDBTamaszObj::LineValuesFromNodal(int64_t i, const float (&ends)[12], float (&perLength)[12]) const {
  int32_t a = 0, b = 0;
  GetEdgeEnds(i, a, b);
  const double share = PointDistance(NodePoint(a), NodePoint(b)) / 6;
  for (int k = 0; k < 12; ++k) perLength[k] = share > 0 ? float(ends[k] / share) : 0.0f;
}

// --- Keeping consistent ---

void TDBTamaszObj::ValidateAll() {
  TKorvDataBase& db = *database_;
  db.ProgressBegin(kTextCheckingSupports, 0);
  try {
    flags_.SelectAll(false);
    TDBRegioObj& domains = db.Domains();
    for (int64_t i = 1; i <= Count(); ++i) {
      TSupportRec r = Support(i);
      if (r.Kind == skByReference) {
        if (!CheckReference(r.Node, r.Ref)) flags_.SetFlags(i, kFlagsSelected);
        continue;
      }
      if (!IsSupportKind(kEdgeSupportKinds, r.Kind)) continue;
      // The packed record's fields are unaligned: each is copied and put back.
      for (int side = 0; side < 2; ++side) {
        int32_t d = r.Domain[side];
        if (d <= 0) continue;
        if (d <= domains.Count() && IsDomainEdge(d, r.Ref)) {
          // On to the inner domains that share the edge. Domains with one
          // outline relate to each other: each is visited once.
          std::vector<int32_t> visited{d}, related;
          for (bool moved = true; moved;) {
            moved = false;
            domains.GetRelatedDomains(d, 1, related);
            for (int32_t k : related)
              if (std::find(visited.begin(), visited.end(), k) == visited.end() && IsDomainEdge(k, r.Ref)) {
                d = k;
                visited.push_back(k);
                moved = true;
                break;
              }
          }
        } else if (d > domains.Count() || !domains.ContainsLine(r.Ref, d, {})) {
          d = 0;
          for (int32_t k = 1; k <= domains.Count(); ++k)
            if (domains.ContainsLine(r.Ref, k, {})) {
              d = k;
              break;
            }
        }
        r.Domain[side] = d;
      }
      if (r.Domain[0] == 0 && r.Domain[1] != 0) {
        r.Domain[0] = r.Domain[1];
        r.Domain[1] = 0;
      }
      if (std::memcmp(&r, &Support(i), sizeof r) != 0) Put(i, &r);
      if (r.Domain[0] == 0 && r.Surface[0] == 0) flags_.SetFlags(i, kFlagsSelected);
    }
    const int64_t bad = flags_.SelectedCount();
    if (bad > 0) {
      DeleteSupports(0);
      char count[32];
      std::snprintf(count, sizeof count, "%lld", static_cast<long long>(bad));
      std::string body = ProgramText(kTextSupportsDeleted) + " " + ProgramText(kTextSupportsDeletedCount);
      const size_t at = body.find("%d");
      if (at != std::string::npos) body.replace(at, 2, count);
      else body += count;
      ShowWarning(ProgramText(kTextSupportsDeletedTitle) + "|" + body, 0);
    }
  } catch (...) {
    db.ProgressEnd();
    throw;
  }
  db.ProgressEnd();
}

void TDBTamaszObj::CheckIndices() {
  TKorvDataBase& db = *database_;
  flags_.SaveSelection();
  flags_.SelectAll(false);
  const int64_t nodes = db.Nodes().Count(), lines = db.Lines().Count(), surfaces = db.Surfaces().Count(),
                domains = db.Domains().Count(), references = db.References().Count();
  auto in = [](int64_t v, int64_t n) { return v >= 1 && v <= n; };
  int32_t bad = 0;
  for (int64_t i = 1; i <= Count(); ++i) {
    TSupportRec r = Support(i);
    bool ok = true;
    switch (r.Kind) {
      case skGlobal: ok = in(r.Node, nodes); break;
      case skByLine: ok = in(r.Node, nodes) && in(r.Ref, lines); break;
      case skByReference: ok = in(r.Node, nodes) && in(r.Ref, references); break;
      case skEdgeNodal:
      case skLineGlobal:
      case skLineEdge: {
        ok = (r.Kind != skEdgeNodal || in(r.Node, nodes)) && in(r.Ref, lines);
        if (!ok) break;
        // By index: the packed record's fields are unaligned.
        for (int side = 0; side < 2; ++side) {
          const int32_t s = r.Surface[side];
          if (s == 0) continue;
          bool edge = false;
          if (in(s, surfaces)) {
            const TSurfaceRec& e = db.Surfaces().Surface(s);
            for (int k = 0; k < TDBFeluletObj::CornersOf(e); ++k) edge |= e.Edges[k] == r.Ref;
          }
          if (!edge) r.Surface[side] = 0;
        }
        for (int side = 0; side < 2; ++side)
          if (!in(r.Domain[side], domains)) r.Domain[side] = 0;
        MoveSecondToEmptyFirst(r.Surface);
        MoveSecondToEmptyFirst(r.Domain);
        Put(i, &r);
        ok = r.Surface[0] != 0 || r.Domain[0] != 0;
        break;
      }
      default: ok = false; break;  // a kind no version writes: nothing can place it
    }
    if (!ok) {
      flags_.SetFlags(i, kFlagsSelected);
      ++bad;
    }
  }
  if (bad > 0) {
    DeleteSupports(0);
    db.Errors().Add(kErrorBadSupports, bad, {}, {}, std::string(), 0);
  }
  flags_.RestoreSelection();
}

void TDBTamaszObj::DeleteSupports(int64_t d) {
  TKorvDataBase& db = *database_;
  TSwapLong& map = map_;
  map.Clear();
  int32_t kept = 0;
  for (int64_t i = 1; i <= Count(); ++i) {
    const bool go = d > 0 ? i == d : flags_.HasFlag(i, kFlagsSelected);
    map.Add(go ? 0 : ++kept);
  }
  if (kept < Count()) {
    owners::ReportRenumber(db, owners::kReportSupports, map);
    auto gone = [&map](int64_t i, void*, void*) { return map.GetValue(i) == 0; };
    DeleteWhere(nullptr, gone);
    flags_.DeleteWhere(nullptr, gone);
    if (archLinks_.Count() == map.Count()) archLinks_.DeleteWhere(nullptr, gone);
    if (classNumbers_.Count() == map.Count()) classNumbers_.DeleteWhere(nullptr, gone);
    else classNumbers_.Clear();
    loadChain_.Clear();
    db.Loads().SupportsRenumbered(map);
  }
  map.Clear();
  db.Changed(kSupportsChanged);
}

void TDBTamaszObj::AssignEdgeSurfaces() {
  TKorvDataBase& db = *database_;
  const TDBFeluletObj& surfaces = db.Surfaces();
  // The surfaces at each line that an edge support names, in table order.
  std::vector<std::vector<int32_t>> at(size_t(db.Lines().Count() + 1));
  std::vector<uint8_t> wanted(at.size(), 0);
  for (int64_t i = 1; i <= Count(); ++i) {
    const TSupportRec& r = Support(i);
    if (IsSupportKind(kEdgeSupportKinds, r.Kind) && r.Ref >= 1 && size_t(r.Ref) < at.size()) wanted[size_t(r.Ref)] = 1;
  }
  for (int32_t s = 1; s <= surfaces.Count(); ++s) {
    const TSurfaceRec& e = surfaces.Surface(s);
    for (int k = 0; k < TDBFeluletObj::CornersOf(e); ++k)
      if (e.Edges[k] >= 1 && size_t(e.Edges[k]) < at.size() && wanted[size_t(e.Edges[k])])
        at[size_t(e.Edges[k])].push_back(s);
  }
  for (int64_t i = 1; i <= Count(); ++i) {
    TSupportRec r = Support(i);
    if (!IsSupportKind(kEdgeSupportKinds, r.Kind) || (r.Domain[0] == 0 && r.Domain[1] == 0)) continue;
    if (r.Ref < 1 || size_t(r.Ref) >= at.size()) continue;
    bool first1 = true, first2 = true;
    for (int32_t s : at[size_t(r.Ref)]) {
      const int32_t dom = surfaces.Surface(s).Domain;
      if (dom != 0 && dom == r.Domain[0]) {
        r.Surface[first1 ? 0 : 1] = s;
        first1 = false;
      } else if (dom != 0 && dom == r.Domain[1]) {
        r.Surface[first2 ? 1 : 0] = s;
        first2 = false;
      }
    }
    MoveSecondToEmptyFirst(r.Surface);
    Put(i, &r);
  }
  db.Changed({ckModified});
}

// --- Renumbering ---

bool TDBTamaszObj::NodesRenumbered(const TSwapLong& map) {
  flags_.SelectAll(false);
  bool any = false;
  for (int64_t i = 1; i <= Count(); ++i) {
    TSupportRec& r = records_[i - 1];
    if (!IsSupportKind(kNodalSupportKinds, r.Kind)) continue;
    r.Node = Mapped(map, r.Node);
    if (r.Node == 0) {
      flags_.SetFlags(i, kFlagsSelected);
      any = true;
    }
  }
  return any;
}

bool TDBTamaszObj::LinesRenumbered(const TSwapLong& map) {
  flags_.SelectAll(false);
  bool any = false;
  for (int64_t i = 1; i <= Count(); ++i) {
    TSupportRec& r = records_[i - 1];
    if (r.Kind != skByLine && !IsSupportKind(kEdgeSupportKinds, r.Kind)) continue;
    r.Ref = Mapped(map, r.Ref);
    if (r.Ref == 0) {
      flags_.SetFlags(i, kFlagsSelected);
      any = true;
    }
  }
  return any;
}

bool TDBTamaszObj::LineElementsCleared(const TSwapLong& map) {
  flags_.SelectAll(false);
  bool any = false;
  for (int64_t i = 1; i <= Count(); ++i) {
    TSupportRec& r = records_[i - 1];
    if (r.Kind != skByLine) continue;
    r.Ref = Mapped(map, r.Ref);
    if (r.Ref == 0) {
      flags_.SetFlags(i, kFlagsSelected);
      any = true;
    }
  }
  return any;
}

bool TDBTamaszObj::SurfacesRenumbered(const TSwapLong& map) {
  flags_.SelectAll(false);
  bool any = false;
  for (int64_t i = 1; i <= Count(); ++i) {
    TSupportRec& r = records_[i - 1];
    if (!IsSupportKind(kEdgeSupportKinds, r.Kind)) continue;
    r.Surface[0] = Mapped(map, r.Surface[0]);
    r.Surface[1] = Mapped(map, r.Surface[1]);
    if (r.Surface[1] > 0) MoveSecondToEmptyFirst(r.Surface);
    if (r.Surface[0] == 0 && r.Domain[0] == 0) {
      flags_.SetFlags(i, kFlagsSelected);
      any = true;
    }
  }
  if (any) database_->Changed(kModelChanged);
  return any;
}

bool TDBTamaszObj::DomainsRenumbered(const TSwapLong& map) {
  flags_.SelectAll(false);
  bool any = false;
  for (int64_t i = 1; i <= Count(); ++i) {
    TSupportRec& r = records_[i - 1];
    if (!IsSupportKind(kEdgeSupportKinds, r.Kind)) continue;
    r.Domain[0] = Mapped(map, r.Domain[0]);
    r.Domain[1] = Mapped(map, r.Domain[1]);
    if (r.Domain[1] > 0) MoveSecondToEmptyFirst(r.Domain);
    if (r.Domain[0] == 0 && r.Surface[0] == 0) {
      flags_.SetFlags(i, kFlagsSelected);
      any = true;
    }
  }
  return any;
}

bool TDBTamaszObj::ReferencesRenumbered(const TSwapLong& map) {
  flags_.SelectAll(false);
  bool any = false;
  for (int64_t i = 1; i <= Count(); ++i) {
    TSupportRec& r = records_[i - 1];
    if (r.Kind != skByReference) continue;
    r.Ref = Mapped(map, r.Ref);
    if (r.Ref == 0) {
      flags_.SetFlags(i, kFlagsSelected);
      any = true;
    }
  }
  return any;
}

void TDBTamaszObj::MarkReferences(TSwapBool& used) const {
  for (int64_t i = 1; i <= Count(); ++i) {
    const TSupportRec& r = Support(i);
    if (r.Kind == skByReference && r.Ref >= 1 && r.Ref <= used.Count()) used.SetValue(r.Ref, true);
  }
}

TChainFile& TDBTamaszObj::CreateWorkChain() {
  workChain_ = std::make_unique<TChainFile>();
  workChain_->CreateDefault();
  if (Count() > 0) workChain_->ZeroRange(1, Count());
  return *workChain_;
}

// --- Support displacement loads ---

TChainFile& TDBTamaszObj::GetDisplacementLoadChain() {
  if (loadChain_.Count() == Count()) return loadChain_;
  loadChain_.Clear();
  if (Count() > 0) loadChain_.ZeroRange(1, Count());
  database_->Loads().AppendDisplacementLoads(loadChain_);
  return loadChain_;
}

int64_t TDBTamaszObj::RemoveDisplacementLoads(int64_t d, int32_t loadCase) {
  TSwapLong& map = map_;
  map.Clear();
  for (int64_t i = 1; i <= Count(); ++i) {
    const bool go = d > 0 ? i == d : flags_.HasFlag(i, kFlagsSelected);
    map.Add(go ? 0 : int32_t(i));
  }
  const int64_t removed = database_->Loads().RemoveDisplacementLoads(map, loadCase);
  map.Clear();
  return removed;
}
