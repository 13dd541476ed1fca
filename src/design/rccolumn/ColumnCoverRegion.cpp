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
    TPolygonList one;
    AddRing(one, arcOuters[k], true);
    if (one.Count() == 0) continue;
    std::unique_ptr<TPolygonList> inner = one.TeljesBevagas(nullptr, nullptr, -cover, r.Event(), nullptr);
    if (!r.CheckCancel() && inner) Unite(region, *inner);
  }
  if (!r.Cancelled && !plainOuters.empty()) {
    r.Finished = int32_t(arcOuters.size());
    r.Position(kCoverStepSize * r.Finished);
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
  if (!r.Cancelled && !holes.empty() && region->Count() > 0) {
    r.Finished = steps - 1;
    r.Position(kCoverStepSize * r.Finished);
    // A frame around the holes, wide enough that its own offset stays clear
    // of them; the holes cut from it, the whole shrunk by the cover, which
    // grows the holes; the frame's outline dropped, the grown holes taken
    // from the region.
    double lo[2] = {holes[0][0].x, holes[0][0].y}, hi[2] = {lo[0], lo[1]};
    for (const auto& ring : holes)
      for (const TVector2& p : ring) {
        lo[0] = std::min(lo[0], p.x);
        lo[1] = std::min(lo[1], p.y);
        hi[0] = std::max(hi[0], p.x);
        hi[1] = std::max(hi[1], p.y);
      }
    const double w = hi[0] - lo[0] + 4 * cover, h = hi[1] - lo[1] + 4 * cover;
    auto frame = std::make_unique<TPolygonList>();
    AddRing(*frame,
            {{lo[0] - w, lo[1] - h}, {hi[0] + w, lo[1] - h}, {hi[0] + w, hi[1] + h}, {lo[0] - w, hi[1] + h},
             {lo[0] - w, lo[1] - h}},
            true);
    for (const auto& ring : holes) {
      TPolygonList hole;
      AddRing(hole, ring, true);
      if (hole.Count() > 0) frame = frame->Difference(hole);
    }
    std::unique_ptr<TPolygonList> shrunk = frame->TeljesBevagas(nullptr, nullptr, -cover, r.Event(), nullptr);
    if (!r.CheckCancel() && shrunk) {
      TPolygonList grown;
      for (int32_t i = 0; i < shrunk->Count(); ++i) {
        TPolygon* p = shrunk->GetPolygon(i);
        if (p->Get_Terulet() >= 0) continue;
        std::unique_ptr<TPolygon> turned = p->InvertPolygon();
        grown.AddCopy(*turned);
      }
      if (grown.Count() > 0) region = region->Difference(grown);
    }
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
