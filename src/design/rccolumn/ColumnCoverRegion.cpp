#include "design/rccolumn/ColumnCoverRegion.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

#include "design/rccolumn/VBOWindowData.h"
#include "foundation/geometry/Polygon.h"
#include "foundation/geometry/PolygonList.h"

namespace {

constexpr int32_t kCoverChordsOfArcs = 60;
constexpr int32_t kCoverStepSize = 1000;

// A closed ring of points as a polygon of the list, counter-clockwise when
// it bounds material (asMaterial), clockwise otherwise.
void AddRing(TPolygonList& list, const std::vector<TVector2>& ring, bool asMaterial) {
  TPolygon poly;
  for (size_t k = 0; k + 1 < ring.size(); ++k) {
    const TPoint2d a{ring[k].x, ring[k].y}, b{ring[k + 1].x, ring[k + 1].y};
    if (SamePoint2D(a, b)) continue;
    poly.Add(a, b, true, false, -1, nullptr, false);
  }
  if (poly.Count() < 3) return;
  std::unique_ptr<TPolygon> joined = poly.SzakaszEgyesites(false);
  TPolygon& p = joined ? *joined : poly;
  if ((p.Get_Terulet() > 0) != asMaterial) {
    std::unique_ptr<TPolygon> turned = p.InvertPolygon();
    list.AddCopy(*turned);
  } else {
    list.AddCopy(p);
  }
}

// Twice the signed area of a closed ring (> 0: counter-clockwise).
double RingArea2(const std::vector<TVector2>& ring) {
  double a = 0;
  for (size_t k = 0; k + 1 < ring.size(); ++k) a += ring[k].x * ring[k + 1].y - ring[k + 1].x * ring[k].y;
  return a;
}

// Whether the segments a-b and c-d cross or touch (orientation tests).
bool SegmentsTouch(const TVector2& a, const TVector2& b, const TVector2& c, const TVector2& d) {
  auto orient = [](const TVector2& p, const TVector2& q, const TVector2& r) {
    return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
  };
  const double d1 = orient(a, b, c), d2 = orient(a, b, d), d3 = orient(c, d, a), d4 = orient(c, d, b);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  auto within = [](const TVector2& p, const TVector2& q, const TVector2& r) {
    return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
           r.y <= std::max(p.y, q.y);
  };
  return (d1 == 0 && within(a, b, c)) || (d2 == 0 && within(a, b, d)) || (d3 == 0 && within(c, d, a)) ||
         (d4 == 0 && within(c, d, b));
}

// The closed ring (counter-clockwise) with every edge moved by shift along
// its left normal (> 0: inwards) and the corners mitred. Inwards this is the
// offset region exactly at convex corners and a little less at reflex ones;
// outwards (a hole grown) a little more at its corners. False when an edge
// would vanish or turn round, or the result would cross itself: the
// polygon library's offset takes over then.
bool MitredRing(const std::vector<TVector2>& ring, double shift, std::vector<TVector2>& out) {
  out.clear();
  const size_t n = ring.size() < 2 ? 0 : ring.size() - 1;
  if (n < 3) return false;
  std::vector<TVector2> dir(n), nor(n);
  for (size_t i = 0; i < n; ++i) {
    const double dy = ring[i + 1].x - ring[i].x, dz = ring[i + 1].y - ring[i].y, l = std::hypot(dy, dz);
    if (!(l > 1e-9)) return false;
    dir[i] = TVector2{dy / l, dz / l};
    nor[i] = TVector2{-dz / l, dy / l};
  }
  out.resize(n + 1);
  for (size_t i = 0; i < n; ++i) {
    const size_t h = (i + n - 1) % n;
    const TVector2 p{ring[i].x + nor[h].x * shift, ring[i].y + nor[h].y * shift};
    const TVector2 q{ring[i].x + nor[i].x * shift, ring[i].y + nor[i].y * shift};
    const double cross = dir[h].x * dir[i].y - dir[h].y * dir[i].x;
    if (std::fabs(cross) < 1e-12) {
      if (dir[h].x * dir[i].x + dir[h].y * dir[i].y < 0) return false;  // the run turns straight back
      out[i] = q;
      continue;
    }
    // p + t dir[h] = q + u dir[i]
    const double t = ((q.x - p.x) * dir[i].y - (q.y - p.y) * dir[i].x) / cross;
    out[i] = TVector2{p.x + t * dir[h].x, p.y + t * dir[h].y};
  }
  out[n] = out[0];
  for (size_t i = 0; i < n; ++i) {
    const double dy = out[i + 1].x - out[i].x, dz = out[i + 1].y - out[i].y;
    if (!(dy * dir[i].x + dz * dir[i].y > 1e-12)) return false;
  }
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // neighbours across the seam
      if (SegmentsTouch(out[i], out[i + 1], out[j], out[j + 1])) return false;
    }
  return true;
}

// The ring counter-clockwise.
std::vector<TVector2> Ccw(std::vector<TVector2> ring) {
  if (RingArea2(ring) < 0) std::reverse(ring.begin(), ring.end());
  return ring;
}

// The region of one closed ring moved by value (< 0 shrinks, > 0 grows):
// mitred directly when that is sound, else by the polygon library.
std::unique_ptr<TPolygonList> OffsetRing(const std::vector<TVector2>& ring, double value,
                                         const TOffsetProgressEvent& progress) {
  auto result = std::make_unique<TPolygonList>();
  const std::vector<TVector2> ccw = Ccw(ring);
  std::vector<TVector2> moved;
  if (MitredRing(ccw, -value, moved) && RingArea2(moved) > 0) {
    AddRing(*result, moved, true);
    return result;
  }
  TPolygonList one;
  AddRing(one, ccw, true);
  if (one.Count() == 0) return result;
  std::unique_ptr<TPolygonList> r = one.TeljesBevagas(nullptr, nullptr, value, progress, nullptr);
  return r ? std::move(r) : std::move(result);
}

// region := region united with add.
void Unite(std::unique_ptr<TPolygonList>& region, const TPolygonList& add) {
  if (add.Count() == 0) return;
  if (region->Count() == 0) {
    region->Assign(add);
    return;
  }
  std::unique_ptr<TPolygonList> both, either;
  region->AndOr(&add, both, either);
  region = std::move(either);
}

// Progress and cancel of one build; Finish on every path.
class TCoverRun {
 public:
  TCoverRun(TCoverRegionProgress* p, int32_t steps) : p_(p) {
    if (p_) p_->Start(kCoverStepSize * steps);
  }
  ~TCoverRun() {
    if (p_) p_->Finish();
  }
  TCoverRun(const TCoverRun&) = delete;
  TCoverRun& operator=(const TCoverRun&) = delete;

  int32_t Finished = 0;
  bool Cancelled = false;

  void Position(int32_t pos) {
    if (p_) p_->SetPosition(pos);
  }
  bool CheckCancel() {
    if (p_ && !Cancelled && p_->CancelRequested()) Cancelled = true;
    return Cancelled;
  }
  // The offset's progress: the bar moves within the present step and the
  // cancel request stops the offset.
  TOffsetProgressEvent Event() {
    return [this](bool& stop, int32_t, double fraction) {
      Position(kCoverStepSize * Finished + int32_t(std::lround(kCoverStepSize * std::clamp(fraction, 0.0, 1.0))));
      if (CheckCancel()) stop = true;
    };
  }

 private:
  TCoverRegionProgress* p_;
};

}  // namespace

std::vector<TVector2> CoverRegionChords(const std::vector<TVector3>& run, bool arcs) {
  std::vector<TVector2> ring;
  const int64_t n = int64_t(run.size());
  if (n < 2) return ring;
  const double step = arcs ? std::max(1.0, double(n) / kCoverChordsOfArcs) : 1.0;
  const int64_t last = n - 1;
  ring.push_back(TVector2{run[0].y, run[0].z});
  for (double t = 0; std::llround(t) < last; t += step) {
    const int64_t to = std::min(last, int64_t(std::llround(t + step)));
    ring.push_back(TVector2{run[size_t(to)].y, run[size_t(to)].z});
  }
  return ring;
}

bool BuildCoverRegion(const TAzonPoliListObj& pick, double cover, TCoverRegionProgress* progress,
                      std::vector<std::vector<TVector2>>& out) {
  out.clear();
  std::vector<std::vector<TVector2>> holes, arcOuters, plainOuters;
  std::vector<TVector3> run;
  for (int64_t i = 1; i <= pick.Count(); ++i) {
    TAzonPoliRec e;
    if (!pick.GetEntry(i, e)) continue;
    pick.GetPolygon(i, run);
    const bool arcs = e.CurveMark != 0;
    std::vector<TVector2> ring = CoverRegionChords(run, arcs);
    if (ring.size() < 4) continue;
    if (e.Kind == 1) holes.push_back(std::move(ring));
    else if (arcs) arcOuters.push_back(std::move(ring));
    else plainOuters.push_back(std::move(ring));
  }
  const int32_t steps = int32_t(arcOuters.size()) + (plainOuters.empty() ? 0 : 1) + (holes.empty() ? 0 : 1);
  if (steps == 0) return true;
  TCoverRun r(progress, steps);
  auto region = std::make_unique<TPolygonList>();

  for (size_t k = 0; k < arcOuters.size() && !r.Cancelled; ++k) {
    r.Finished = int32_t(k);
    r.Position(kCoverStepSize * r.Finished);
    std::unique_ptr<TPolygonList> inner = OffsetRing(arcOuters[k], -cover, r.Event());
    if (!r.CheckCancel() && inner) Unite(region, *inner);
  }
  if (!r.Cancelled && !plainOuters.empty()) {
    r.Finished = int32_t(arcOuters.size());
    r.Position(kCoverStepSize * r.Finished);
    if (plainOuters.size() == 1) {
      std::unique_ptr<TPolygonList> inner = OffsetRing(plainOuters[0], -cover, r.Event());
      if (!r.CheckCancel() && inner) Unite(region, *inner);
    } else {
      auto all = std::make_unique<TPolygonList>();
      for (const auto& ring : plainOuters) {
        TPolygonList one;
        AddRing(one, ring, true);
        Unite(all, one);
      }
      if (all->Count() > 0) {
        std::unique_ptr<TPolygonList> inner = all->TeljesBevagas(nullptr, nullptr, -cover, r.Event(), nullptr);
        if (!r.CheckCancel() && inner) Unite(region, *inner);
      }
    }
  }
  if (!r.Cancelled && !holes.empty() && region->Count() > 0) {
    r.Finished = steps - 1;
    r.Position(kCoverStepSize * r.Finished);
    // Every hole grown by the cover; overlapping ones united; all of them
    // taken from the region at once.
    auto grown = std::make_unique<TPolygonList>();
    for (size_t h = 0; h < holes.size() && !r.Cancelled; ++h) {
      std::unique_ptr<TPolygonList> g = OffsetRing(holes[h], cover, r.Event());
      r.Position(kCoverStepSize * r.Finished + int32_t(kCoverStepSize * (h + 1) / holes.size()));
      if (r.CheckCancel() || !g || g->Count() == 0) continue;
      bool meets = false;
      for (int32_t i = 0; i < grown->Count() && !meets; ++i) {
        TPolygon* a = grown->GetPolygon(i);
        meets = !(a->MaxX() < g->MinX() || g->MaxX() < a->MinX() || a->MaxY() < g->MinY() || g->MaxY() < a->MinY());
      }
      if (meets) Unite(grown, *g);
      else grown->AddFromPolygonList(*g);
    }
    if (!r.Cancelled && grown->Count() > 0) region = region->Difference(*grown);
  }
  r.Position(kCoverStepSize * steps);
  if (r.Cancelled) return false;
  for (int32_t i = 0; i < region->Count(); ++i) {
    TPolygon* p = region->GetPolygon(i);
    std::vector<TVector2> ring;
    for (int32_t j = 0; j < p->Count(); ++j) {
      TPoint2d a, b;
      p->GetLine(j, a, b);
      ring.push_back(TVector2{a.x, a.y});
    }
    if (ring.empty()) continue;
    ring.push_back(ring.front());
    out.push_back(std::move(ring));
  }
  return true;
}

TCoverRegionOutcome CalcCoverRegion(TVBOWindowData& data, double cover, TCoverRegionProgress* progress,
                                    std::string* failure) {
  if (cover == data.CoverRegionCover || data.PickPolygons.Count() == 0) return TCoverRegionOutcome::Unchanged;
  if (!std::isfinite(cover) || cover < 0) {
    // No region for an impossible cover; the next sound one builds it.
    data.CoverRegion.clear();
    data.CoverRegionCover = -1;
    if (failure) failure->clear();
    return TCoverRegionOutcome::Failed;
  }
  data.CoverRegion.clear();
  data.CoverRegionCover = cover;
  std::vector<std::vector<TVector2>> region;
  bool done = false;
  try {
    done = BuildCoverRegion(data.PickPolygons, cover, progress, region);
  } catch (const std::exception& e) {
    if (failure) *failure = e.what();
    data.CoverRegionCover = -1;
    return TCoverRegionOutcome::Failed;
  } catch (...) {
    if (failure) failure->clear();
    data.CoverRegionCover = -1;
    return TCoverRegionOutcome::Failed;
  }
  if (!done) {
    data.CoverRegionCover = -1;
    return TCoverRegionOutcome::Cancelled;
  }
  data.CoverRegion = std::move(region);
  return TCoverRegionOutcome::Built;
}
