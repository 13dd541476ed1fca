#include "model/stores/DBMetszoSikObj.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <numbers>
#include <span>
#include <utility>

#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

constexpr size_t kNameChars = 18;

TVector3 Sub(const TVector3& a, const TVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
TVector3 Add(const TVector3& a, const TVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
TVector3 Mul(double s, const TVector3& a) { return {s * a.x, s * a.y, s * a.z}; }

std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// One cut element while the chains of a plane are built.
struct TWork {
  TSectionPointRec rec;
  int32_t prev = 0, next = 0;
  bool along = false;
  bool unwritten = true;
};

// A cut point of a working record: a corner node (t = 0) or the line of
// its side.
struct TCutPoint {
  bool corner;
  int32_t id;
  bool operator==(const TCutPoint&) const = default;
};

class TChainBuilder;

// The cut elements at each node or line, in element order: offsets into
// one array, so that the index costs two passes and no allocation per key.
struct TCutIndex {
  std::vector<int32_t> start, items;
  void Build(const TChainBuilder& b, int32_t count, int64_t keys, bool nodes);
  // The cut elements at key; empty outside the index.
  std::pair<const int32_t*, const int32_t*> At(int32_t key) const {
    if (key < 1 || size_t(key) + 1 >= start.size()) return {nullptr, nullptr};
    return {items.data() + start[size_t(key)], items.data() + start[size_t(key) + 1]};
  }
};

// The chains of one plane. Neighbours are found only through the node and
// line indexes of the cut elements; the extension of a chain is a loop, one
// step per element, in the order the links are made.
class TChainBuilder {
 public:
  TChainBuilder(const TKorvDataBase& db, const TSectionPlaneRec& plane)
      : surfaces_(db.Surfaces()), nodes_(db.Nodes()), lineCount_(db.Lines().Count()), point_(plane.Point),
        normal_(plane.Normal),
        tol_(db.ModelTolerance()),
        turnLimit_(std::cos(double(db.ModelSettings.ContourAngle) * std::numbers::pi / 180.0)) {}

  void Build(std::vector<TSectionChainRec>& chains, TMetszesDataA& points) {
    const int64_t n = surfaces_.Count();
    work_.assign(1, TWork{});
    TSectionPointRec r{};
    for (int64_t e = 1; e <= n; ++e) {
      if (!CutSurface(int32_t(e), r)) continue;
      TWork w;
      w.rec = r;
      w.along = AlongSide(r);
      work_.push_back(w);
    }
    const int32_t count = int32_t(work_.size()) - 1;
    nodeCuts_.Build(*this, count, nodes_.Count(), true);
    lineCuts_.Build(*this, count, lineCount_, false);
    for (int32_t j = 1; j <= count; ++j)
      if (work_[size_t(j)].next == 0 || work_[size_t(j)].prev == 0) LinkNeighbours(j);
    for (int32_t k = 1; k <= count; ++k)
      if (work_[size_t(k)].prev == 0) Write(k, chains, points);
    // A ring of cut elements (a plane through a closed tube) has no head: it
    // is opened at its lowest record.
    for (int32_t k = 1; k <= count; ++k) {
      if (!work_[size_t(k)].unwritten) continue;
      work_[size_t(work_[size_t(k)].prev)].next = 0;
      work_[size_t(k)].prev = 0;
      Write(k, chains, points);
    }
  }

 private:
  const TSurfaceRec& Surface(int32_t w) const { return surfaces_.Surface(work_[size_t(w)].rec.Surface); }
  TVector3 Corner(const TSurfaceRec& s, int32_t k) const { return nodes_.Coord(s.Corners[k - 1]); }

  bool CutSurface(int32_t e, TSectionPointRec& r) const {
    const TSurfaceRec& s = surfaces_.Surface(e);
    if (s.Kind == ekPlain) return false;
    const int n = TDBFeluletObj::CornersOf(s);
    double d[5] = {};
    int sign[5] = {};
    int negative = 0, positive = 0, zero = 0;
    for (int k = 1; k <= n; ++k) {
      const double v = VecDot(Sub(Corner(s, k), point_), normal_);
      sign[k] = v >= tol_ ? 1 : (v <= -tol_ ? -1 : 0);
      d[k] = std::fabs(v);
      negative += sign[k] < 0, positive += sign[k] > 0, zero += sign[k] == 0;
    }
    if (!((negative > 0 && positive > 0) || (zero >= 2 && negative + positive >= 1))) return false;
    r = TSectionPointRec{e, 0, 0, 0, 0, 0};
    int found = 0, inPlane = 0;
    for (int k = 1; k <= n && found < 2; ++k) {
      const int j = k % n + 1;
      const bool lies = sign[k] == 0 && sign[j] == 0;
      if (lies && ++inPlane == 2) r.InPlaneSide = k;
      if (!((sign[j] != sign[k] && sign[j] != 0) || (lies && inPlane == 1))) continue;
      const double t = sign[k] != 0 ? d[k] / (d[j] + d[k]) : 0;
      (found == 0 ? r.K1 : r.K2) = k;
      (found == 0 ? r.T1 : r.T2) = t;
      ++found;
    }
    return found == 2;
  }

  bool AlongSide(const TSectionPointRec& r) const {
    if (r.T1 != 0 || r.T2 != 0) return false;
    const int n = TDBFeluletObj::CornersOf(surfaces_.Surface(r.Surface));
    const int d = std::abs(r.K1 - r.K2);
    if (n == 3) return true;
    if (d == 1 || d == 3) return true;
    return r.InPlaneSide != 0 && d == 2 && r.InPlaneSide != r.K1 && r.InPlaneSide != r.K2;
  }

  // Cut point 1 or 2 of record w, and its position.
  TCutPoint Point(int32_t w, int which) const {
    const TSectionPointRec& r = work_[size_t(w)].rec;
    const TSurfaceRec& s = Surface(w);
    const int32_t k = which == 1 ? r.K1 : r.K2;
    const double t = which == 1 ? r.T1 : r.T2;
    return t == 0 ? TCutPoint{true, s.Corners[k - 1]} : TCutPoint{false, s.Edges[k - 1]};
  }
  int32_t Side(int32_t w, int which) const {
    const TSectionPointRec& r = work_[size_t(w)].rec;
    return Surface(w).Edges[(which == 1 ? r.K1 : r.K2) - 1];
  }
  TVector3 Position(int32_t w, int which) const {
    const TSectionPointRec& r = work_[size_t(w)].rec;
    const TSurfaceRec& s = Surface(w);
    const int n = TDBFeluletObj::CornersOf(s);
    const int32_t k = which == 1 ? r.K1 : r.K2;
    const double t = which == 1 ? r.T1 : r.T2;
    return Add(Mul(1 - t, Corner(s, k)), Mul(t, Corner(s, k % n + 1)));
  }

  // The points of a and b that coincide: corners by node, or, in line mode,
  // the side lines whatever the position.
  bool SharedEnd(int32_t a, int32_t b, bool nodeMode, int& endA, int& endB) const {
    for (int i = 1; i <= 2; ++i)
      for (int j = 1; j <= 2; ++j) {
        bool same;
        if (nodeMode) {
          const TCutPoint p = Point(a, i), q = Point(b, j);
          same = p.corner && q.corner && p.id == q.id;
        } else {
          same = Side(a, i) == Side(b, j);
        }
        if (same) {
          endA = i, endB = j;
          return true;
        }
      }
    return false;
  }

  // From the given end towards the other; zero for coinciding points.
  TVector3 Direction(int32_t w, int from) const {
    TVector3 v = Sub(Position(w, 3 - from), Position(w, from));
    if (!VecNormalize(v)) return TVector3{0, 0, 0};
    return v;
  }

  // 1 when b continues a straight on.
  double TurnCosine(int32_t a, int32_t b, bool nodeMode) const {
    int endA = 0, endB = 0;
    if (a == 0 || b == 0 || !SharedEnd(a, b, nodeMode, endA, endB)) return 0;
    return -VecDot(Direction(a, endA), Direction(b, endB));
  }

  bool SameSideOrShared(int32_t a, int32_t b) const {
    const TSurfaceRec& e = Surface(a);
    const TSurfaceRec& f = Surface(b);
    for (int i = 0; i < TDBFeluletObj::CornersOf(e); ++i)
      for (int j = 0; j < TDBFeluletObj::CornersOf(f); ++j)
        if (e.Edges[i] != 0 && e.Edges[i] == f.Edges[j]) return true;
    TVector3 ce, cf;
    surfaces_.GetCentre(work_[size_t(a)].rec.Surface, ce);
    surfaces_.GetCentre(work_[size_t(b)].rec.Surface, cf);
    auto side = [&](const TVector3& c) {
      const double v = VecDot(Sub(c, point_), normal_);
      return std::fabs(v) <= GeomSmallTolerance ? 0.0 : v;
    };
    return side(ce) * side(cf) > 0;
  }

  // A point of a matches one of q: corners by node, side points (t > 0) by
  // line.
  bool Matches(int32_t a, int i, int32_t q, int j) const { return Point(a, i) == Point(q, j); }

  // Which cut point of q touches a.
  int TouchingEnd(int32_t q, int32_t a) const {
    if (Matches(a, 1, q, 1)) return 1;
    if (Matches(a, 1, q, 2)) return 2;
    return Matches(a, 2, q, 1) ? 1 : 2;
  }

  // Links a and q when the ends are free; true when linked.
  bool LinkOnly(int32_t a, bool forward, int32_t q) {
    TWork& wa = work_[size_t(a)];
    TWork& wq = work_[size_t(q)];
    if (forward ? (wa.next != 0 || wq.prev != 0) : (wa.prev != 0 || wq.next != 0)) return false;
    if (forward) wa.next = q, wq.prev = a;
    else wa.prev = q, wq.next = a;
    return true;
  }

  // Links a and q, then extends the chain from q's far end as long as the
  // next element links on.
  void Link(int32_t r, int32_t a, bool forward, int32_t q) {
    if (!LinkOnly(a, forward, q)) return;
    for (int32_t from = a, at = q; at != 0;) {
      const TCutPoint far = Point(at, 3 - TouchingEnd(at, from));
      const int32_t next = far.corner ? ExtendThroughNode(far.id, r, at, forward)
                                      : ExtendThroughLine(far.id, r, at, forward);
      from = at, at = next;
    }
  }

  bool Rejected(int32_t r, int32_t q, int32_t l, bool nodeMode) const {
    const TWork& w = work_[size_t(l)];
    return w.rec.Surface == work_[size_t(q)].rec.Surface || w.prev != 0 || l == r || w.next == q ||
           TurnCosine(q, l, nodeMode) < turnLimit_;
  }

  // The record linked to q through line L, 0 when none.
  int32_t ExtendThroughLine(int32_t line, int32_t r, int32_t q, bool forward) {
    const auto [first, last] = lineCuts_.At(line);
    if (last - first < 2) return 0;
    for (const int32_t l : std::span(first, last)) {
      if (Rejected(r, q, l, false)) continue;
      return LinkOnly(q, forward, l) ? l : 0;
    }
    return 0;
  }

  int32_t ExtendThroughNode(int32_t node, int32_t r, int32_t q, bool forward) {
    const auto [first, last] = nodeCuts_.At(node);
    if (last - first < 2) return 0;
    const bool along = work_[size_t(q)].along;
    int32_t remembered = 0;
    if (along)
      for (const int32_t l : std::span(first, last)) {
        if (Rejected(r, q, l, true) || !work_[size_t(l)].along || !SameSideOrShared(l, q)) continue;
        if (LinkOnly(q, forward, l)) return l;
        remembered = l;
        break;
      }
    // A link in the first pass took q's end: the second could only fail.
    for (const int32_t l : std::span(first, last)) {
      if (l == remembered || Rejected(r, q, l, true) || (along && !SameSideOrShared(l, q))) continue;
      return LinkOnly(q, forward, l) ? l : 0;
    }
    return 0;
  }

  // The first accepted neighbour is linked after j, the second before it.
  void Accept(int32_t j, int32_t l, int& accepted) {
    ++accepted;
    if (accepted == 1) Link(j, j, true, l);
    else if (accepted == 2) Link(j, j, false, l);
  }

  void LinkNeighbours(int32_t j) {
    int accepted = 0;
    for (int which = 1; which <= 2; ++which) {
      const TCutPoint p = Point(j, which);
      auto rejected = [&](int32_t l, bool nodeMode) {
        return work_[size_t(l)].rec.Surface == work_[size_t(j)].rec.Surface ||
               TurnCosine(j, l, nodeMode) < turnLimit_ || work_[size_t(l)].next == j;
      };
      if (!p.corner) {
        const auto [first, last] = lineCuts_.At(p.id);
        if (last - first < 2) continue;
        for (const int32_t l : std::span(first, last)) {
          if (accepted >= 3) break;
          if (!rejected(l, false)) Accept(j, l, accepted);
        }
        continue;
      }
      const auto [first, last] = nodeCuts_.At(p.id);
      if (last - first < 2) continue;
      const bool along = work_[size_t(j)].along;
      int32_t remembered = 0;
      if (along)
        for (const int32_t l : std::span(first, last)) {
          if (accepted >= 3) break;
          if (rejected(l, true) || !SameSideOrShared(l, j)) continue;
          remembered = l;
          Accept(j, l, accepted);
          break;
        }
      for (const int32_t l : std::span(first, last)) {
        if (accepted >= 3) break;
        if (l == remembered || rejected(l, true) || (along && !SameSideOrShared(l, j))) continue;
        Accept(j, l, accepted);
      }
    }
  }

  void Swap(int32_t w) {
    TSectionPointRec& r = work_[size_t(w)].rec;
    std::swap(r.K1, r.K2);
    std::swap(r.T1, r.T2);
  }
  // So that a's second point becomes b's first.
  void OrientNext(int32_t a, int32_t b) {
    if (a == 0 || b == 0) return;
    if (Matches(a, 1, b, 1) || Matches(a, 2, b, 2)) Swap(b);
  }
  void OrientHead(int32_t a, int32_t b) {
    if (a == 0 || b == 0) return;
    if (!Matches(a, 2, b, 1)) Swap(a);
  }

  void Write(int32_t head, std::vector<TSectionChainRec>& chains, TMetszesDataA& points) {
    TSectionChainRec chain{int32_t(points.size()) + 1, 0};
    for (int32_t e = head; e != 0 && work_[size_t(e)].unwritten;) {
      const int32_t next = work_[size_t(e)].next;
      if (e == head) {
        OrientNext(e, next);
        OrientHead(e, next);
      }
      points.push_back(work_[size_t(e)].rec);
      ++chain.Count;
      work_[size_t(e)].unwritten = false;
      OrientNext(e, next);
      e = next;
    }
    chains.push_back(chain);
  }

  friend struct TCutIndex;
  const TDBFeluletObj& surfaces_;
  const TDBCspObj& nodes_;
  int64_t lineCount_;
  TVector3 point_, normal_;
  double tol_, turnLimit_;
  std::vector<TWork> work_;
  TCutIndex nodeCuts_, lineCuts_;
};

void TCutIndex::Build(const TChainBuilder& b, int32_t count, int64_t keys, bool nodes) {
  start.assign(size_t(keys) + 2, 0);
  auto each = [&](auto&& visit) {
    for (int32_t j = 1; j <= count; ++j) {
      const TSurfaceRec& s = b.Surface(j);
      for (int k = 0; k < TDBFeluletObj::CornersOf(s); ++k) {
        const int32_t key = nodes ? s.Corners[k] : s.Edges[k];
        if (key >= 1 && key <= keys) visit(key, j);
      }
    }
  };
  each([&](int32_t key, int32_t) { ++start[size_t(key) + 1]; });
  for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
  items.assign(size_t(start.back()), 0);
  std::vector<int32_t> next(start.begin(), start.end() - 1);
  each([&](int32_t key, int32_t j) { items[size_t(next[size_t(key)]++)] = j; });
}

}  // namespace

void TDBMetszoSikObj::Create(TKorvDataBase* database) {
  database_ = database;
  planes_.Create();
  surfaceIndex_.Create(12, 16);
}

void TDBMetszoSikObj::Clear() {
  planes_.Clear();
  chains_.clear();
  points_.clear();
  surfaceIndex_.Clear();
}

std::string TDBMetszoSikObj::PlaneName(const TSectionPlaneRec& r) {
  return std::string(reinterpret_cast<const char*>(r.Name + 1), std::min<size_t>(r.Name[0], kNameChars));
}

void TDBMetszoSikObj::SetName(TSectionPlaneRec& r, const std::string& name) {
  const size_t n = std::min(name.size(), kNameChars);
  std::memset(r.Name, 0, sizeof(r.Name));
  r.Name[0] = uint8_t(n);
  std::memcpy(r.Name + 1, name.data(), n);
}

int64_t TDBMetszoSikObj::IndexOfName(const std::string& name) const {
  const std::string wanted = Upper(name);
  TSectionPlaneRec r;
  for (int64_t p = 1; p <= Count(); ++p)
    if (GetPlane(p, r) && Upper(PlaneName(r)) == wanted) return p;
  return 0;
}

int64_t TDBMetszoSikObj::AddPlane(const TSectionPlaneRec& r) {
  TKorvDataBase& db = *database_;
  if (const int64_t same = IndexOfName(PlaneName(r)); same > 0) DeletePlane(same);
  // Every saved view shows the new plane.
  TSwapFile& shown = db.ViewStore(TKorvDataBase::vsSectionPlanesShown);
  const int64_t planes = Count(), views = db.ViewStore(TKorvDataBase::vsViewStates).Count();
  if (views > 0 && shown.Count() == planes * views) {
    std::vector<uint8_t> rows(size_t(planes * views));
    if (!rows.empty()) shown.GetRange(1, int64_t(rows.size()), rows.data());
    std::vector<uint8_t> grown;
    grown.reserve(size_t((planes + 1) * views));
    for (int64_t v = 0; v < views; ++v) {
      grown.insert(grown.end(), rows.begin() + v * planes, rows.begin() + (v + 1) * planes);
      grown.push_back(1);
    }
    shown.Clear();
    shown.PutRange(1, int64_t(grown.size()), grown.data());
  }
  TSectionPlaneRec added = r;
  added.FirstChain = added.ChainCount = 0;
  const int64_t p = planes_.Append(&added);
  if (db.OnSectionPlaneAdded) db.OnSectionPlaneAdded(int32_t(p));
  db.Changed({ckNodeTopology, ckModified});
  return p;
}

void TDBMetszoSikObj::DeletePlane(int64_t p) {
  const int64_t planes = Count();
  if (planes == 0 || p < 1 || p > planes) return;
  TKorvDataBase& db = *database_;
  TSwapFile& shown = db.ViewStore(TKorvDataBase::vsSectionPlanesShown);
  const int64_t rows = shown.Count() / planes;
  // From the last row down, so that earlier positions stay put.
  for (int64_t v = rows - 1; v >= 0; --v) shown.Delete(v * planes + p);
  planes_.Delete(p);
  ClearAllChains();
  if (db.OnSectionPlaneDeleted) db.OnSectionPlaneDeleted(int32_t(p));
  db.Changed({ckNodeTopology, ckModified});
}

void TDBMetszoSikObj::SetPlaneName(int64_t p, const std::string& name) {
  TSectionPlaneRec r;
  if (!GetPlane(p, r)) return;
  SetName(r, name);
  PutPlane(p, r);
  database_->Changed({ckModified});
}

void TDBMetszoSikObj::SetPlaneShown(int64_t p, bool shown) {
  TSectionPlaneRec r;
  if (!GetPlane(p, r)) return;
  r.Shown = shown ? 1 : 0;
  PutPlane(p, r);
}

void TDBMetszoSikObj::GetPlaneFrame(int64_t p, TLocalFrame& frame) const {
  frame = {};
  TSectionPlaneRec r;
  if (!GetPlane(p, r)) return;
  int b = 0;
  for (int i = 1; i < 3; ++i)
    if (std::fabs(r.Normal[i]) < std::fabs(r.Normal[b])) b = i;
  TVector3 e{0, 0, 0};
  e[b] = 1;
  TVector3 u;
  VecCross(e, r.Normal, u);
  if (!VecNormalize(u)) return;
  TMatrix3 m;
  FrameFromPointsXY(r.Point, Add(r.Point, u), Add(r.Point, r.Normal), m);
  frame = FrameOfMatrix(m);
}

bool TDBMetszoSikObj::GetChainEntry(int64_t entry, TSectionChainRec& r) const {
  r = {};
  if (entry < 1 || entry > ChainEntryCount()) return false;
  r = chains_[size_t(entry - 1)];
  return true;
}

void TDBMetszoSikObj::GetChainPoints(int64_t p, int64_t k, TMetszesDataA& points) const {
  points.clear();
  TSectionPlaneRec r;
  if (!GetPlane(p, r) || k < 1 || k > r.ChainCount) return;
  TSectionChainRec c;
  if (!GetChainEntry(r.FirstChain + k - 1, c)) return;
  for (int32_t i = 0; i < c.Count; ++i) {
    TSectionPointRec q;
    if (GetChainPoint(c.First + i, q)) points.push_back(q);
  }
}

bool TDBMetszoSikObj::GetChainPoint(int64_t i, TSectionPointRec& r) const {
  r = {};
  if (i < 1 || i > int64_t(points_.size())) return false;
  r = points_[size_t(i - 1)];
  return true;
}

int32_t TDBMetszoSikObj::SideOfCut(int64_t i) const {
  TSectionPointRec r;
  if (!GetChainPoint(i, r) || r.T1 >= 0.00001 || r.T2 >= 0.00001) return 0;
  const TDBFeluletObj& surfaces = database_->Surfaces();
  if (r.Surface < 1 || r.Surface > surfaces.Count()) return 0;
  const TSurfaceRec& s = surfaces.Surface(r.Surface);
  const int n = TDBFeluletObj::CornersOf(s);
  const int d = std::abs(r.K1 - r.K2);
  if (d != 1 && d != n - 1 && !(d == 2 && r.InPlaneSide != 0 && r.InPlaneSide != r.K1 && r.InPlaneSide != r.K2))
    return 0;
  const int32_t side = (std::min(r.K1, r.K2) == 1 && std::max(r.K1, r.K2) == n) ? n : std::min(r.K1, r.K2);
  if (r.InPlaneSide == 0) return side;
  const TDBCspObj& nodes = database_->Nodes();
  const TVector3 p = nodes.Coord(s.Corners[side - 1]), q = nodes.Coord(s.Corners[r.InPlaneSide - 1]),
                 o = nodes.Coord(s.Corners[std::max(r.K1, r.K2) - 1]);
  return PointDistance(p, q) < PointDistance(q, o) ? r.InPlaneSide : side;
}

void TDBMetszoSikObj::ClearAllChains() {
  chains_.clear();
  points_.clear();
  TSectionPlaneRec r;
  for (int64_t p = 1; p <= Count(); ++p) {
    GetPlane(p, r);
    if (r.FirstChain == 0 && r.ChainCount == 0) continue;
    r.FirstChain = r.ChainCount = 0;
    PutPlane(p, r);
  }
}

void TDBMetszoSikObj::BuildChains(int64_t p, std::vector<TSectionChainRec>& chains, TMetszesDataA& points) const {
  chains.clear();
  points.clear();
  TSectionPlaneRec r;
  if (!GetPlane(p, r)) return;
  TChainBuilder(*database_, r).Build(chains, points);
}

void TDBMetszoSikObj::RebuildChains() {
  ClearAllChains();
  std::vector<TSectionChainRec> chains;
  TMetszesDataA points;
  TSectionPlaneRec r;
  for (int64_t p = 1; p <= Count(); ++p) {
    BuildChains(p, chains, points);
    const int32_t before = int32_t(points_.size());
    GetPlane(p, r);
    r.FirstChain = chains.empty() ? 0 : int32_t(chains_.size()) + 1;
    r.ChainCount = int32_t(chains.size());
    PutPlane(p, r);
    for (TSectionChainRec c : chains) {
      c.First += before;
      chains_.push_back(c);
    }
    points_.insert(points_.end(), points.begin(), points.end());
  }
  // Per surface element the cuts through it.
  const int64_t surfaces = database_->Surfaces().Count();
  surfaceIndex_.Clear();
  if (surfaces > 0) surfaceIndex_.ZeroRange(1, surfaces);
  for (int64_t p = 1; p <= Count(); ++p) {
    GetPlane(p, r);
    for (int32_t k = 0; k < r.ChainCount; ++k) {
      const TSectionChainRec& c = chains_[size_t(r.FirstChain - 1 + k)];
      for (int32_t i = 0; i < c.Count; ++i) {
        const TSectionPointRec& q = points_[size_t(c.First - 1 + i)];
        const TSectionSurfaceRef ref{int32_t(p), c.First + i, (i == 0 ? 1 : 0) | (i == c.Count - 1 ? 2 : 0)};
        if (q.Surface >= 1 && q.Surface <= surfaces) surfaceIndex_.Append(q.Surface, &ref);
      }
    }
  }
  database_->PendingChanges.Exclude(ckNodeTopology);
}

void TDBMetszoSikObj::LoadFromPacked(TPackedFile& file) {
  Clear();
  planes_.LoadFromPacked(file, kSectionPlaneBlock);
  ClearAllChains();
  database_->Changed({ckNodeTopology});
}

void TDBMetszoSikObj::SaveToPacked(TPackedFile& file) {
  // The chain fields are derived: the file holds them as 0, as reading
  // leaves them, so that a model read and saved again writes the same bytes.
  std::vector<TSectionPlaneRec> records(static_cast<size_t>(Count()));
  for (int64_t p = 1; p <= Count(); ++p) {
    GetPlane(p, records[size_t(p - 1)]);
    records[size_t(p - 1)].FirstChain = records[size_t(p - 1)].ChainCount = 0;
  }
  TSwapTyped<TSectionPlaneRec> saved;
  saved.Create();
  if (!records.empty()) saved.PutRange(1, int64_t(records.size()), records.data());
  saved.SaveToPacked(file, kSectionPlaneBlock);
}
