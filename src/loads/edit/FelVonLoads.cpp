/*
 * Collects the vertices of a polyline while it is drawn, turns it into line loads, and edits the
 * values of loads already stored. AddVertex relies on CheckVertex, which narrows the candidate
 * lists to the planes under the point, then validates a first point by itself or a later segment
 * by a dry run of SplitDomainLineLoad. Commit hands the vertices and the same lists to that
 * splitter for real. The boxes and regions built for these checks are reused until the database's
 * change serial moves. For editing, ScanSelection reads the polygon templates and ApplyToSelection
 * rewrites the pieces and those templates together.
 */
#include "loads/edit/FelVonLoads.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "foundation/geometry/LineGeom.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DomainLineSplit.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/stores/DBErrorList.h"
#include "model/stores/KvTyp01.h"
#include "model/surfaces/DBFeluletObj.h"

using namespace line_piece;

// Items 1 and 2 swap to codes 2 and 1, and every other item becomes 0. Item -1 would thus be
// stored as code 0, which is why ApplyToSelection turns a negative item away before converting it.
uint8_t DirectionCodeOfItem(int32_t item) { return item == 1 ? 2 : item == 2 ? 1 : 0; }
int32_t DirectionItemOfCode(uint8_t code) { return code == 1 ? 2 : code == 2 ? 1 : 0; }

namespace {

// A polygon's template.
TTeherRec PolygonTemplate(TKorvDataBase& db, int32_t p) {
  TPoliListRec head{};
  db.Loads().Polygons().GetItem(p, &head);
  TTeherRec r;
  // The template lies as raw bytes in the polygon's head record. It is copied into a typed record
  // because head ends with this call.
  std::memcpy(&r, head.Load, sizeof(r));
  return r;
}

// The state goes from -2 to 0 and from there at most to -1. Values 5, 5, 7 give state 0 with
// common 5, stay so at the second 5, and end at -1 with the 7. Common still holds 5 then, so it
// means something only while the state is 0.
void Merge(int32_t& state, float& common, float value) {
  if (state == -2) {
    state = 0;
    common = value;
  } else if (state == 0 && common != value) {
    state = -1;
  }
}

}  // namespace

TFelVonLoads::~TFelVonLoads() = default;

TFelVonLoads::TFelVonLoads(TKorvDataBase& db) : db_(db), tol_(db.ModelTolerance()) {
  TDBFeluletObj& surfaces = db_.Surfaces();
  for (int64_t s = 1; s <= surfaces.Count(); ++s) {
    const TSurfaceRec& r = surfaces.Surface(s);
    // An element is left out when its own Domain field names a domain or when FindCoveringDomain
    // finds one around it; there the domain is the candidate.
    if (r.Kind == ekPlain || r.Domain != 0 || db_.Domains().FindCoveringDomain(s) != 0) continue;
    eligible_.push_back(int32_t(s));
  }
  for (int64_t d = 1; d <= db_.Domains().Count(); ++d) domains_.push_back(int32_t(d));
  surfaces_ = eligible_;
}

void TFelVonLoads::Reset(const std::vector<int32_t>& shownDomains) {
  vertices_.clear();
  domains_ = shownDomains;
  surfaces_ = eligible_;
}

TTeherRec TFelVonLoads::Template(const TFelVonValues& v, int32_t loadCase) const {
  TTeherRec r{};
  r.Case = loadCase;
  // Each value takes 8 bytes, a start float followed by an end float. For c = 3 they land at
  // kValues + 24 and kValues + 28, the two places ScanSelection reads as moments.
  for (int c = 0; c < 4; ++c) {
    SetLoadSingle(r, kValues + 8 * c, v.Start[c]);
    SetLoadSingle(r, kValues + 8 * c + 4, v.End[c]);
  }
  SetLoadByte(r, kDirection, DirectionCodeOfItem(v.DirectionItem));
  return r;
}

TTeherRec TFelVonLoads::BuildRecord(const TFelVonValues& v, int32_t loadCase, bool domain, int32_t region,
                                    const TVector3& a, const TVector3& b) const {
  TTeherRec r = Template(v, loadCase);
  r.Entity = region;
  r.Kind = domain ? kDomainLinePiece : kSurfaceLinePiece;
  SetLoadPoint(r, kStart, a);
  SetLoadPoint(r, kEnd, b);
  return r;
}

bool TFelVonLoads::SurfaceNear(int32_t s, const TVector3& a, const TVector3& b) {
  // The boxes are taken on first use and again whenever the change serial differs. The flag is
  // needed besides the serial, because a model whose serial is still 0 would otherwise look as if
  // its boxes had been taken.
  if (!boxesTaken_ || boxesSerial_ != db_.ChangeSerial()) {
    const TDBFeluletObj& surfaces = db_.Surfaces();
    boxes_.assign(size_t(surfaces.Count() + 1), TBox{});
    for (int32_t e : eligible_) {
      if (e < 1 || e > surfaces.Count()) continue;
      TBox& box = boxes_[size_t(e)];
      const int n = TDBFeluletObj::CornersOf(surfaces.Surface(e));
      for (int c = 1; c <= n; ++c) {
        TVector3 q;
        surfaces.GetCornerPoint(e, c, q);
        for (int k = 0; k < 3; ++k) {
          // The first corner sets the box and the later ones widen it, so whatever the default box
          // held does not count.
          box.Min[k] = c == 1 ? q[k] : std::min(box.Min[k], q[k]);
          box.Max[k] = c == 1 ? q[k] : std::max(box.Max[k], q[k]);
        }
      }
    }
    boxesSerial_ = db_.ChangeSerial();
    boxesTaken_ = true;
  }
  // An element that was not eligible at the start has no box: it is tried as it is.
  if (s < 1 || size_t(s) >= boxes_.size()) return true;
  const TBox& box = boxes_[size_t(s)];
  const double margin = 2 * tol_ + GeomCoarseTolerance;
  // Boxes apart on one axis cannot meet. With an element from x = 0 to 4 and a segment from x = 5
  // to 6, the smaller end 5 lies beyond 4 plus a small margin, so the answer is false. A true
  // answer says only that the boxes meet; the exact test is left to the caller.
  for (int k = 0; k < 3; ++k)
    if (std::max(a[k], b[k]) < box.Min[k] - margin || std::min(a[k], b[k]) > box.Max[k] + margin) return false;
  return true;
}

// Searches the current candidates only, so after the first vertex has narrowed them, regions in
// other planes are not found even when they hold p.
void TFelVonLoads::RegionsAt(const TVector3& p, std::vector<int32_t>& domains, std::vector<int32_t>& surfaces) {
  domains.clear();
  surfaces.clear();
  std::vector<int32_t> edges;
  for (int32_t d : domains_)
    if (db_.Domains().ContainsPoint(p, d, true, nullptr)) domains.push_back(d);
  for (int32_t s : surfaces_) {
    // The box test with p as both ends spares most of the exact tests below. A point on an edge
    // counts as on the element, hence the second lookup when ContainsPoint says no.
    if (!SurfaceNear(s, p, p)) continue;
    edges.clear();
    if (db_.Surfaces().ContainsPoint(s, p) || db_.Surfaces().FindEdgesAtPoint(p, s, edges)) surfaces.push_back(s);
  }
}

int32_t TFelVonLoads::CheckVertex(const TVector3& p, const TFelVonValues& v, int32_t loadCase, std::string& error) {
  error.clear();
  // A point with a NaN or infinite coordinate is dropped before the candidate lists are touched.
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return kNothing;
  std::vector<int32_t> inDomains, inSurfaces;
  RegionsAt(p, inDomains, inSurfaces);
  // The planes of what lies under the point.
  std::vector<std::pair<TVector3, TVector3>> planes;
  for (int32_t d : inDomains) {
    TVector3 n, q;
    db_.Domains().GetNormal(d, n);
    db_.Domains().GetFirstPoint(d, q);
    planes.emplace_back(n, q);
  }
  for (int32_t s : inSurfaces) {
    TVector3 n, q;
    db_.Surfaces().GetNormal(s, n);
    db_.Surfaces().GetCornerPoint(s, 1, q);
    planes.emplace_back(n, q);
  }
  // This return comes before the narrowing, so a click beside all regions leaves the candidates as
  // they were.
  if (planes.empty()) return kOutside;
  // Only regions coplanar with one of them stay candidates.
  auto coplanar = [&](const TVector3& n, const TVector3& q) {
    // Parallel normals are not enough: slabs at z = 0 and z = 3 share the normal (0, 0, 1) but not
    // the plane. The region's own point must also lie in one of the planes found.
    for (const auto& [pn, pq] : planes)
      if (AreVectorsParallel(n, pn) && IsPointInPlane(pn, pq, q)) return true;
    return false;
  };
  std::erase_if(domains_, [&](int32_t d) {
    TVector3 n, q;
    db_.Domains().GetNormal(d, n);
    db_.Domains().GetFirstPoint(d, q);
    return !coplanar(n, q);
  });
  std::erase_if(surfaces_, [&](int32_t s) {
    TVector3 n, q;
    db_.Surfaces().GetNormal(s, n);
    db_.Surfaces().GetCornerPoint(s, 1, q);
    return !coplanar(n, q);
  });
  if (domains_.empty() && surfaces_.empty()) return kOutside;
  // From the second vertex on, the segment from the last vertex is what gets checked. The lists
  // must be narrowed by now, since TrySegment splits over them.
  if (!vertices_.empty()) {
    if (TrySegment(vertices_.back(), p, v, loadCase, &error)) return kAccepted;
    error = ProgramText(kTextRefusedTitle) + "|" + error;
    return kRefused;
  }
  return CheckFirstPoint(p, v, loadCase, error) ? kAccepted : kRefused;
}

bool TFelVonLoads::TrySegment(const TVector3& from, const TVector3& to, const TFelVonValues& v, int32_t loadCase,
                              std::string* error) {
  TDBErrorList errors(&db_);
  // The regions built for one dry run serve the next mouse moves until the model changes.
  if (!regions_ || regionsSerial_ != db_.ChangeSerial()) {
    regions_ = std::make_unique<TLineSplitRegionCache>();
    regionsSerial_ = db_.ChangeSerial();
  }
  // Only elements near the segment can take a piece of it; the order of the candidates is kept.
  std::vector<int32_t> near;
  for (int32_t s : surfaces_)
    if (SurfaceNear(s, from, to)) near.push_back(s);
  // Runs the same split as Commit, but with the writing flag off and the cached regions passed in.
  // Its errors go to the local list, from which only the first is handed back.
  const bool ok = SplitDomainLineLoad(db_, {from, to}, domains_, near, Template(v, loadCase), &errors, false, false,
                                      nullptr, regions_.get());
  if (!ok && error) {
    TErrorRec first;
    errors.GetError(1, first);
    *error = first.Text;
  }
  return ok;
}

// A first vertex has no segment yet, so a record of zero length from p to p is validated on each
// region under it, domains first. One acceptance is enough; if all refuse, the text of the last
// refusal is given.
bool TFelVonLoads::CheckFirstPoint(const TVector3& p, const TFelVonValues& v, int32_t loadCase, std::string& error) {
  std::vector<int32_t> inDomains, inSurfaces;
  RegionsAt(p, inDomains, inSurfaces);
  std::string last;
  auto check = [&](bool domain, int32_t region) {
    std::string message;
    if (db_.Loads().ValidateSurfaceLoad(BuildRecord(v, loadCase, domain, region, p, p), message)) return true;
    last = message;
    return false;
  };
  for (int32_t d : inDomains)
    if (check(true, d)) return true;
  for (int32_t s : inSurfaces)
    if (check(false, s)) return true;
  error = ProgramText(kTextRefusedTitle) + "|" + last;
  return false;
}

// Unlike CheckVertex, this looks under p without narrowing the candidates, so moving the cursor
// over other planes does not change what the polyline may lie on.
bool TFelVonLoads::CursorValid(const TVector3& p, const TFelVonValues& v, int32_t loadCase) {
  if (vertices_.empty()) return false;
  std::vector<int32_t> inDomains, inSurfaces;
  RegionsAt(p, inDomains, inSurfaces);
  if (inDomains.empty() && inSurfaces.empty()) return false;
  return TrySegment(vertices_.back(), p, v, loadCase, nullptr);
}

int32_t TFelVonLoads::AddVertex(const TVector3& p, const TFelVonValues& v, int32_t loadCase, std::string& error) {
  const int32_t answer = CheckVertex(p, v, loadCase, error);
  if (answer == kAccepted) vertices_.push_back(p);
  return answer;
}

void TFelVonLoads::RemoveLastVertex() {
  if (!vertices_.empty()) vertices_.pop_back();
}

bool TFelVonLoads::Commit(const TFelVonValues& v, int32_t loadCase) {
  if (vertices_.size() < 2) return false;
  return SplitDomainLineLoad(db_, vertices_, domains_, surfaces_, Template(v, loadCase), nullptr, true, false);
}

bool TFelVonLoads::PickedTemplate(int64_t load, TTeherRec& polygonTemplate) const {
  TTeherRec r{};
  if (!db_.Loads().GetLoad(load, r) || !HasKind(kPolygonKinds, r.Kind)) return false;
  const int32_t p = LoadInt(r, kPolygon);
  if (p < 1 || p > db_.Loads().Polygons().Count()) return false;
  polygonTemplate = PolygonTemplate(db_, p);
  return true;
}

TFelVonSurvey TFelVonLoads::ScanSelection() const {
  TFelVonSurvey s;
  TDBTeherObj& loads = db_.Loads();
  TPoliListObj& polygons = loads.Polygons();
  // The value lists take in every polygon, selected or not, and contain 0 even in a model without
  // polygons. A set keeps them sorted and free of duplicates.
  std::set<float> forces{0.0f}, moments{0.0f};
  for (int64_t p = 1; p <= polygons.Count(); ++p) {
    const TTeherRec t = PolygonTemplate(db_, int32_t(p));
    for (int c = 0; c < 3; ++c) {
      forces.insert(LoadSingle(t, kValues + 8 * c));
      forces.insert(LoadSingle(t, kValues + 8 * c + 4));
    }
    moments.insert(LoadSingle(t, kValues + 24));
    moments.insert(LoadSingle(t, kValues + 28));
  }
  s.Forces.assign(forces.begin(), forces.end());
  s.Moments.assign(moments.begin(), moments.end());
  std::set<int32_t> seen;
  TTeherRec r;
  for (int64_t i = 1; i <= loads.Count(); ++i) {
    if (!loads.IsSelected(i) || !loads.GetLoad(i, r) || !HasKind(kPolygonKinds, r.Kind)) continue;
    const int32_t p = LoadInt(r, kPolygon);
    // A polygon split into several pieces is merged once, however many of its pieces are selected.
    if (p < 1 || p > polygons.Count() || !seen.insert(p).second) continue;
    const TTeherRec t = PolygonTemplate(db_, p);
    // Merge works on floats, so the direction byte passes through one and back; a float holds 0 to
    // 255 exactly.
    float direction = float(LoadByte(t, kDirection)), common = float(s.Direction);
    Merge(s.DirectionState, common, direction);
    s.Direction = uint8_t(common);
    for (int c = 0; c < 4; ++c) {
      Merge(s.StartState[c], s.Start[c], LoadSingle(t, kValues + 8 * c));
      Merge(s.EndState[c], s.End[c], LoadSingle(t, kValues + 8 * c + 4));
    }
  }
  s.Polygons = int32_t(seen.size());
  return s;
}

// Works in two passes: the selected pieces are changed and validated as copies, and the model is
// written only when none was refused. False can mean a refusal or simply that nothing was written;
// the error list tells them apart where a piece was refused.
bool TFelVonLoads::ApplyToSelection(const TFelVonValues& v, TDBErrorList& errors) {
  TDBTeherObj& loads = db_.Loads();
  TPoliListObj& polygons = loads.Polygons();
  std::vector<std::pair<int64_t, TTeherRec>> changed;
  std::set<int32_t> touched;
  bool failed = false;
  TTeherRec r;
  for (int64_t i = 1; i <= loads.Count(); ++i) {
    if (!loads.IsSelected(i) || !loads.GetLoad(i, r)) continue;
    if (r.Kind != kDomainLinePiece && r.Kind != kSurfaceLinePiece) continue;
    const int32_t p = LoadInt(r, kPolygon);
    if (p < 1 || p > polygons.Count()) continue;
    const TTeherRec t = PolygonTemplate(db_, p);
    const double t0 = LoadSingle(r, kStartPos), t1 = LoadSingle(r, kEndPos);
    for (int c = 0; c < 4; ++c) {
      if (!v.StartTick[c] && !v.EndTick[c]) continue;
      // An end without a tick takes its value from the polygon's template, not from the piece,
      // whose own values are those at its own two ends.
      const float s = v.StartTick[c] ? v.Start[c] : LoadSingle(t, kValues + 8 * c);
      const float e = v.EndTick[c] ? v.End[c] : LoadSingle(t, kValues + 8 * c + 4);
      // The piece gets its share of the line between the polygon's end values. With s = 2, e = 10
      // and positions 0.25 and 0.75 it gets 4 and 8.
      SetLoadSingle(r, kValues + 8 * c, float(s + (e - s) * t0));
      SetLoadSingle(r, kValues + 8 * c + 4, float(s + (e - s) * t1));
    }
    if (v.DirectionTick) {
      if (v.DirectionItem < 0) return false;
      SetLoadByte(r, kDirection, DirectionCodeOfItem(v.DirectionItem));
    }
    touched.insert(p);
    std::string message;
    if (!loads.ValidateSurfaceLoad(r, message)) {
      failed = true;
      if (!errors.ContainsText(message)) errors.AddText(kLineSplitError, message);
      continue;
    }
    changed.emplace_back(i, r);
  }
  if (failed) return false;
  bool wrote = false;
  // SetLoad stands before the || so that it runs for each piece; the other way round, the first
  // success would skip the rest.
  for (const auto& [i, rec] : changed) wrote = loads.SetLoad(i, rec) || wrote;
  // The templates follow the pieces, each polygon once, so that a later scan or pick shows the new
  // values.
  for (int32_t p : touched) {
    TPoliListRec head{};
    polygons.GetItem(p, &head);
    TTeherRec t;
    std::memcpy(&t, head.Load, sizeof(t));
    for (int c = 0; c < 4; ++c) {
      if (v.StartTick[c]) SetLoadSingle(t, kValues + 8 * c, v.Start[c]);
      if (v.EndTick[c]) SetLoadSingle(t, kValues + 8 * c + 4, v.End[c]);
    }
    if (v.DirectionTick) SetLoadByte(t, kDirection, DirectionCodeOfItem(v.DirectionItem));
    // An unchanged template is not put back and does not count as written, which lets the caller
    // drop an empty undo step.
    if (std::memcmp(head.Load, &t, sizeof(t)) != 0) {
      std::memcpy(head.Load, &t, sizeof(t));
      polygons.PutItem(p, &head);
      wrote = true;
    }
  }
  return wrote;
}
