#include "ui/tasks/SzelvAzonosit.h"

#include <algorithm>
#include <cmath>

#include "foundation/geometry/AzonPoliList.h"
#include "foundation/geometry/LineGeom.h"
#include "foundation/gui/UiProcs.h"
#include "graphics/devices/DevStd.h"
#include "sections/SzelvenyList.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/TaskObj.h"

namespace {

// Scans look for a waiting mouse move at outlines 1, 201, 401, ...
constexpr int64_t kAbortInterval = 200;
// The vertex buffer's first size.
constexpr size_t kFirstBuffer = 100;

bool Finite(const TVector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

bool Near(const TVector3& a, const TVector3& b, double tol) { return PointDistance(a, b) <= tol; }

}  // namespace

// --- the view ---

bool TSzelvenyAzonView::HasView() {
  return Info && Info->IsValid() && (Outlines || BarCount || FindRebar);
}

void TSzelvenyAzonView::Axes(int32_t& horz, int32_t& vert, int32_t& depth) {
  horz = 2;
  vert = 3;
  depth = 1;
}

double TSzelvenyAzonView::ModelTol() {
  if (!Info) return 0;
  TCursorViewRec rec;
  Info->Fill(rec);
  return std::isfinite(rec.CursorStep) && rec.CursorStep >= 0 ? rec.CursorStep : 0;
}

double TSzelvenyAzonView::PickTolerance() {
  if (!Info) return 0;
  TCursorViewRec rec;
  Info->Fill(rec);
  TPaintDevice* device = rec.Device;
  if (!device) return 0;
  const int32_t old = device->SwitchViewport(2);
  const double length = device->PixelsToWorldX(rec.Aura);
  device->SelectViewport(old);
  return std::abs(length);
}

bool TSzelvenyAzonView::MouseMoveWaiting() { return MouseMovePending(); }

bool TSzelvenyAzonView::CursorInView() {
  TVector3 p;
  return CursorOf ? CursorOf(p) : (TaskManager && TaskManager->CurrentTask && TaskManager->CurrentTask->Cursor() &&
                                   TaskManager->CurrentTask->Cursor()->HasView());
}

TVector3 TSzelvenyAzonView::CursorPoint(bool) {
  TVector3 p{};
  if (CursorOf) {
    CursorOf(p);
    return p;
  }
  TTaskObj* task = TaskManager ? TaskManager->CurrentTask : nullptr;
  return task && task->Cursor() ? task->Cursor()->Point : p;
}

// --- the identification ---

TSzelvenyAzonositoObj::TSzelvenyAzonositoObj(std::unique_ptr<TSzelvenyAzonView> view)
    : TSzelvenyAzonositoObj(view.get()) {
  owned_ = std::move(view);
}

TSzelvenyAzonositoObj::TSzelvenyAzonositoObj(TSzelvenyAzonView* view) : TModellAzonositoObj(view), host_(view) {
  SurfacePick = 0;
  vertices_.reserve(kFirstBuffer);
}

bool TSzelvenyAzonositoObj::MakeHit(uint8_t kind, int64_t index, TAzonositasRec& hit, int32_t subIndex) {
  hit.Clear();
  hit.Kind = hit.FoundKind = kind;
  if (index < INT32_MIN || index > INT32_MAX) return false;
  hit.Index = int32_t(index);
  hit.SubIndex = subIndex;
  hit.Form = kHitPoint;
  switch (kind) {
    case kSzelvHitOrigin: {
      TVector3 p;
      if (host_->RelativeOrigin(p)) hit.Point = p;
      break;
    }
    case kSzelvHitVertex:
    case kSzelvHitMidpoint:
    case kSzelvHitEdge: {
      if (!host_->Outlines || index < 1 || index > host_->Outlines->Count()) return false;
      host_->Outlines->GetPolygon(index, vertices_);
      const int64_t n = int64_t(vertices_.size());
      if (subIndex < 1 || subIndex > n || (kind != kSzelvHitVertex && subIndex + 1 > n)) return false;
      if (kind == kSzelvHitVertex) {
        hit.Point = vertices_[size_t(subIndex - 1)];
        break;
      }
      hit.EndA = vertices_[size_t(subIndex - 1)];
      hit.EndB = vertices_[size_t(subIndex)];
      hit.ViewEndA = hit.EndA;
      hit.ViewEndB = hit.EndB;
      if (kind == kSzelvHitMidpoint) {
        hit.Point = {(hit.EndA.x + hit.EndB.x) / 2, (hit.EndA.y + hit.EndB.y) / 2, (hit.EndA.z + hit.EndB.z) / 2};
      } else {
        hit.Form = kHitSegment;
        hit.Point = FootOnLine(hit.EndA, hit.EndB);
      }
      break;
    }
    case kSzelvHitStressPoint: {
      TSzelvenyRec rec;
      if (!host_->Sections || !host_->Sections->GetSection(subIndex, rec)) return false;
      if (index < 1 || index > kMaxStressPoints) return false;
      const TStressPoint sp = rec.StressPoints[index - 1];
      hit.Point = {0, double(sp.y), double(sp.z)};
      break;
    }
    case kSzelvHitBar: {
      double x = 0, y = 0;
      if (!host_->BarPoint || !host_->BarPoint(index, x, y)) return false;
      hit.Point = {0, x, y};
      break;
    }
    default:
      break;
  }
  hit.ViewPoint = ProjectOf(hit.Point);
  return true;
}

bool TSzelvenyAzonositoObj::BeginPass() {
  State = kRequested;
  TAzonView& view = *ViewInfo;
  if (!view.HasView()) {
    State = kDone;
    return false;
  }
  viewKind_ = view.ViewKind();
  view.Axes(horz_, vert_, DepthCoord);
  modelTol_ = view.ModelTol();
  State = kSearching;
  Clear();
  PlaneUnderCursor = TPlaneUnderCursor{};
  view.Prepare();
  if (UseExplicitPoint) {
    Cursor = ExplicitPoint;
    Tolerance = ExplicitTolerance;
  } else {
    Cursor = view.CursorPoint(false);
    Tolerance = view.PickTolerance();
  }
  MinSegLength2 = Tolerance * Tolerance / 100;
  Best = BestH = BestV = Tolerance;
  CursorH = Cursor[horz_ - 1];
  CursorV = Cursor[vert_ - 1];
  return true;
}

void TSzelvenyAzonositoObj::Search() {
  if (!BeginPass()) return;
  ScanSection();
  Complete();
}

void TSzelvenyAzonositoObj::ScanSection() {
  // A cursor or radius that is not a number finds nothing.
  if (!Finite(Cursor) || !std::isfinite(Tolerance) || Tolerance < 0) return;
  ScanVertices();
  ScanEdges();
  ScanStressPoints();
  ScanOrigin();
  AddPerpendicularFoot();
  AddIntersections();
}

namespace {

// The outline's box, grown by the tolerance, holds the cursor.
bool BoxHolds(const TAzonPoliRec& e, double h, double v, double tol) {
  return h >= e.Min[1] - tol && h <= e.Max[1] + tol && v >= e.Min[2] - tol && v <= e.Max[2] + tol;
}

}  // namespace

void TSzelvenyAzonositoObj::ScanVertices() {
  const TAzonPoliListObj* outlines = host_->Outlines;
  if (!outlines || Count() > 0 || !Searching() || !Kinds.Has(kSzelvHitVertex)) return;
  TAzonPoliRec e;
  for (int64_t i = 1; i <= outlines->Count(); ++i) {
    if (i % kAbortInterval == 1 && CheckAbort()) return;
    if (!outlines->GetEntry(i, e) || !BoxHolds(e, CursorH, CursorV, Tolerance)) continue;
    outlines->GetPolygon(i, vertices_);
    const int32_t n = int32_t(vertices_.size());
    auto test = [&](int32_t k) {
      const TVector3& p = vertices_[size_t(k - 1)];
      PointTest2D(kSzelvHitVertex, i, k, p[horz_ - 1], p[vert_ - 1]);
    };
    if (n == 0) continue;
    if (e.CurveMark) {
      // An arc's inner vertices are no corners of the section.
      test(1);
      if (n > 1) test(n);
    } else {
      for (int32_t k = 1; k <= n; ++k) test(k);
    }
  }
  // A vertex shared by two outlines is one place.
  DropRepeatedHits([this](const TAzonositasRec& a, const TAzonositasRec& b) {
    return a.Kind == kSzelvHitVertex && b.Kind == kSzelvHitVertex && Near(a.Point, b.Point, modelTol_);
  });
}

void TSzelvenyAzonositoObj::ScanEdges() {
  const TAzonPoliListObj* outlines = host_->Outlines;
  const bool mid = Kinds.Has(kSzelvHitMidpoint), edge = Kinds.Has(kSzelvHitEdge);
  if (!outlines || Count() > 0 || !Searching() || !(mid || edge)) return;
  TAzonPoliRec e;
  for (int64_t i = 1; i <= outlines->Count(); ++i) {
    if (i % kAbortInterval == 1 && CheckAbort()) return;
    if (!outlines->GetEntry(i, e) || !BoxHolds(e, CursorH, CursorV, Tolerance)) continue;
    outlines->GetPolygon(i, vertices_);
    const int32_t n = int32_t(vertices_.size());
    for (int32_t b = 1; b + 1 <= n; ++b) {
      const TVector3 p = vertices_[size_t(b - 1)], q = vertices_[size_t(b)];
      bool hit = false;
      if (mid && e.CurveMark == 0)
        hit = PointTest2D(kSzelvHitMidpoint, i, b, (p[horz_ - 1] + q[horz_ - 1]) / 2, (p[vert_ - 1] + q[vert_ - 1]) / 2);
      if (!hit && edge) SegmentTest2D(kSzelvHitEdge, i, b, p, q);
    }
  }
  DropEdgeRepeats();
}

void TSzelvenyAzonositoObj::DropEdgeRepeats() {
  const double tol = modelTol_;
  DropRepeatedHits([tol](const TAzonositasRec& a, const TAzonositasRec& b) {
    if (a.Kind != b.Kind) return false;
    if (a.Kind == kSzelvHitMidpoint) return Near(a.Point, b.Point, tol);
    if (a.Kind != kSzelvHitEdge) return false;
    return (Near(a.EndA, b.EndA, tol) && Near(a.EndB, b.EndB, tol)) ||
           (Near(a.EndA, b.EndB, tol) && Near(a.EndB, b.EndA, tol));
  });
  // A midpoint found: the edges it lies on are not reported beside it.
  bool midpoint = false;
  TAzonositasRec h;
  for (int64_t i = 1; i <= Count();) {
    GetHit(i, h);
    if (h.Kind == kSzelvHitEdge && midpoint) {
      Delete(i);
      continue;
    }
    midpoint = midpoint || h.Kind == kSzelvHitMidpoint;
    ++i;
  }
}

void TSzelvenyAzonositoObj::ScanStressPoints() {
  TSzelvenyList* list = host_->Sections;
  if (!list || Count() > 0 || !Searching() || !Kinds.Has(kSzelvHitStressPoint)) return;
  TSzelvenyRec rec;
  if (!list->GetSection(1, rec)) return;
  // The record holds nine slots whatever a damaged count byte says.
  const int32_t n = std::min<int32_t>(rec.StressPointCount, kMaxStressPoints);
  for (int32_t k = 1; k <= n; ++k) {
    const TStressPoint p = rec.StressPoints[k - 1];
    PointTest2D(kSzelvHitStressPoint, k, 1, p.y, p.z);
  }
}

void TSzelvenyAzonositoObj::ScanOrigin() {
  if (Count() > 0 || !Searching() || !Kinds.Has(kSzelvHitOrigin)) return;
  TVector3 o;
  if (host_->RelativeOrigin(o)) PointTest2D(kSzelvHitOrigin, 0, 0, o[horz_ - 1], o[vert_ - 1]);
}

void TSzelvenyAzonositoObj::AddPerpendicularFoot() {
  if (!Searching() || !HasSnapPoint || !Kinds.Has(kSzelvHitFoot) || Count() == 0) return;
  // One edge decides; two or more leave the hits as they are.
  int64_t base = 0, edges = 0;
  TAzonositasRec h;
  for (int64_t i = 1; i <= Count(); ++i) {
    GetHit(i, h);
    if (h.Kind == kSzelvHitEdge) {
      ++edges;
      base = i;
    }
  }
  if (edges != 1) return;
  GetHit(base, h);
  TVector3 f;
  if (!ProjectPointOnLine(h.EndA, h.EndB, SnapPoint, f)) return;
  const double dh = f[horz_ - 1] - CursorH, dv = f[vert_ - 1] - CursorV;
  if (!(std::sqrt(dh * dh + dv * dv) <= Tolerance)) return;
  h.Kind = kSzelvHitFoot;
  h.Form = kHitPoint;
  h.Point = f;
  h.ViewPoint = ProjectOf(f);
  Clear();
  Append(&h);
}

void TSzelvenyAzonositoObj::AddIntersections() {
  if (!Searching() || !Kinds.Has(kSzelvHitCrossing) || Count() < 2) return;
  TAzonositasRec first;
  GetHit(1, first);
  if (first.Kind != kSzelvHitEdge) return;
  std::vector<TAzonositasRec> accepted{first};
  TVector3 at{};
  TAzonositasRec h;
  for (int64_t j = 2; j <= Count(); ++j) {
    GetHit(j, h);
    if (h.Kind != kSzelvHitEdge) continue;
    TVector3 x;
    if (!SegmentsIntersect3D(first.EndA, first.EndB, h.EndA, h.EndB, modelTol_, x)) continue;
    // Edges that only meet at an end give the vertex, not a crossing.
    const double tol = modelTol_;
    if (Near(x, first.EndA, tol) || Near(x, first.EndB, tol) || Near(x, h.EndA, tol) || Near(x, h.EndB, tol)) continue;
    const double dh = x[horz_ - 1] - CursorH, dv = x[vert_ - 1] - CursorV;
    if (!(std::sqrt(dh * dh + dv * dv) <= Tolerance)) continue;
    if (accepted.size() > 1 && !Near(x, at, tol)) continue;
    accepted.push_back(h);
    at = x;
  }
  if (accepted.size() < 2) return;
  Clear();
  const TVector3 view = ProjectOf(at);
  for (TAzonositasRec& a : accepted) {
    a.Kind = kSzelvHitCrossing;
    a.Form = kHitPoint;
    a.Point = at;
    a.ViewPoint = view;
    Append(&a);
  }
}

// --- the reinforced-concrete windows ---

void TVBOAzonositoObj::Search() {
  if (!BeginPass()) return;
  TSzelvenyAzonView* host = Host();
  const int64_t bars = host->BarCount ? host->BarCount() : 0;
  if (Searching() && Kinds.Has(kSzelvHitBar) && host->BarPoint && Finite(Cursor) && std::isfinite(Tolerance)) {
    for (int64_t i = 1; i <= bars; ++i) {
      if (i % kAbortInterval == 1 && CheckAbort()) break;
      double x = 0, y = 0;
      if (host->BarPoint(i, x, y)) PointTest2D(kSzelvHitBar, i, 0, float(x), float(y));
    }
  }
  if (Count() == 0 && Searching()) ScanSection();
  Complete();
}

void TGERVasAzonositoObj::Search() {
  State = kRequested;
  TAzonView& view = *ViewInfo;
  if (!view.HasView()) {
    State = kDone;
    return;
  }
  view.Axes(horz_, vert_, DepthCoord);
  State = kSearching;
  Clear();
  Cursor = UseExplicitPoint ? ExplicitPoint : view.CursorPoint(false);
  CursorH = Cursor[horz_ - 1];
  CursorV = Cursor[vert_ - 1];
  if (Kinds.Has(kSzelvHitRebar) && Host()->FindRebar && std::isfinite(CursorH) && std::isfinite(CursorV)) {
    const int32_t r = Host()->FindRebar(CursorH, CursorV);
    if (r >= 0) AddHit(kSzelvHitRebar, r, true, false, 0);
  }
  Complete();
}
