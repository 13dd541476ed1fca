/*
 * Moves, rotates or mirrors the selected parts of section 1 in the cross-section editor, or places
 * several transformed copies of them. The tool gathers two or three points; on each repaint and
 * again at the last point, Compute rebuilds the copies from a selection saved when the tool was
 * built, and then Check tests them against the parts that stay and against one another. The cursor
 * draws these results without touching the section. Execute refuses a last point that would leave
 * a hole in no solid part; otherwise Place changes the section within one undo step. A drag is the
 * same move with its first point already given.
 */
#include "edit/sections/SzelvGeomTaszk.h"

#include <algorithm>
#include <cmath>

#include "edit/sections/OutlineOverlap.h"
#include "edit/sections/SzelvSelection.h"
#include "edit/sections/SzelvSzerkEditor.h"
#include "edit/sections/SzelvSzerkState.h"
#include "edit/sections/frmVBOmozgmas.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/TextProcs.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Form.h"
#include "ui/tasks/KoordObj.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/TaskObj.h"

namespace {

constexpr double kGeomPi = 3.14159265358979323846;
// The prompt of the modal selection the transform actions run first.
constexpr int32_t kTextSzelvSelectToTransform = 14951;

TSzelvSzerkEditor* GeomEditor() {
  TSzelvSzerkEditor* ed = SzelvSzerkEditor();
  return ed && ed->State ? ed : nullptr;
}

// The size of a pixel serves as the tolerance of the contour polylines, 0 when no editor or
// callback can give it. The tool asks for it once, when it is built.
double SzelvGeomTolerance() {
  TSzelvSzerkEditor* ed = GeomEditor();
  return ed && ed->State->PixelSize ? ed->State->PixelSize() : 0;
}

// The turn from the direction P0->P1 to P0->P2, in [0, 2pi).
double TurnAngle(const TVector3& p0, const TVector3& p1, const TVector3& p2) {
  // The difference of two atan2 values lies anywhere between -2pi and 2pi, hence the wrap. With P1
  // at 170 degrees and P2 at -170 the difference is -340, which becomes a turn of 20.
  double a = std::atan2(p2.z - p0.z, p2.y - p0.y) - std::atan2(p1.z - p0.z, p1.y - p0.y);
  a = std::fmod(a, 2 * kGeomPi);
  if (a < 0) a += 2 * kGeomPi;
  return a;
}

// The overlap test reports a part once per crossing and a hole once per edge that fails, so its
// lists hold repeats in no useful order. Common and the binary searches in Draw rely on the sorted
// result.
void SortUnique(std::vector<int32_t>& v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
}

// Both lists must be sorted already, as set_intersection requires.
std::vector<int32_t> Common(const std::vector<int32_t>& a, const std::vector<int32_t>& b) {
  std::vector<int32_t> out;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

// Fills the outlines of section 1 and their box together, so that the box always fits the
// polygons. A list without a section or segments gives no outlines and a zero box.
void SzelvGeomOutlines(TSzelvenyList& list, TAzonPoliListObj& outlines, TVector3& min, TVector3& max, double tolerance) {
  outlines.Clear();
  min = max = TVector3{};
  if (list.Count() < 1 || list.SegmentCount(1) == 0) return;
  list.ContourPolylines(1, outlines, true, tolerance);
  SzelvOutlineBox(outlines, min, max);
}

void StripStressPoints(TSzelvenyList& list) {
  TSzelvenyRec rec;
  if (!list.GetSection(1, rec) || rec.StressPointCount <= 1) return;
  rec.StressPointCount = 1;
  list.PutSection(1, rec);
}

}  // namespace

// --- the copies ---

TSzelvGeomCopies::TSzelvGeomCopies(TSzelvenyList& source, uint8_t kind, int32_t n, bool stressPoints,
                                   bool copyMode, double tolerance)
    : Kind(kind), N(std::max(1, n)), StressPoints(stressPoints), CopyMode(copyMode), Tolerance(tolerance) {
  // Selection is the untouched source from which every Compute starts, while fixed_ is what the
  // copies must not cross.
  Selection.CreatePlain();
  fixed_.CreatePlain();
  fixedOutlines_.Create();
  if (source.Count() >= 1) {
    float yc = 0, zc = 0;
    Selection.CopySelected(1, source, 1, false, yc, zc);
    // Slot 1 stays; of the rest only the selected points, and only when
    // they go with the parts.
    TSzelvenyRec rec;
    if (Selection.GetSection(1, rec)) {
      uint8_t kept = 1;
      // The points are packed in place: kept stays below s, so no slot is overwritten before it is
      // read. With slots 3 and 5 selected they land in slots 2 and 3 and the count becomes 3.
      // Their ascending order is what Place later relies on.
      for (int32_t s = 2; StressPoints && s <= std::min<int32_t>(rec.StressPointCount, kMaxStressPoints); ++s)
        if (source.IsStressPointSelected(s)) rec.StressPoints[kept++] = rec.StressPoints[s - 1];
      rec.StressPointCount = kept;
      Selection.PutSection(1, rec);
    }
    fixed_.AddFrom(source, 1);
    // When moving, the originals will be gone and must not count as obstacles; when copying, they
    // stay and do. Place deletes under the same condition, so the check sees what the placement
    // leaves.
    if (!CopyMode) fixed_.DeleteSelected(1, yc, false, zc);
  }
  SzelvGeomOutlines(fixed_, fixedOutlines_, fixedMin_, fixedMax_, Tolerance);
  for (int32_t k = 0; k < N; ++k) {
    Copies.push_back(std::make_unique<TSzelvenyList>());
    Copies.back()->CreatePlain();
    outlines_.push_back(std::make_unique<TAzonPoliListObj>());
    outlines_.back()->Create();
  }
  mins_.assign(size_t(N), TVector3{});
  maxs_.assign(size_t(N), TVector3{});
  // The selection against itself: its holes that no solid part of it holds.
  TAzonPoliListObj own;
  own.Create();
  TVector3 mn, mx;
  SzelvGeomOutlines(Selection, own, mn, mx, Tolerance);
  if (own.Count() > 0) {
    // Moving and fixed are the same list, so SkipSameIndex keeps each contour from being tested
    // against itself. Collect is needed too: without it the test would end at the first crossing
    // and leave the hole list incomplete.
    TOverlapQuery q;
    q.Moving = q.Fixed = &own;
    q.MovingMin = q.FixedMin = mn;
    q.MovingMax = q.FixedMax = mx;
    q.SkipSameIndex = true;
    q.Containment = true;
    q.Collect = true;
    std::vector<int32_t> crossing;
    TestOutlineOverlap(q, crossing, restHoles_);
    SortUnique(restHoles_);
  }
}

void TSzelvGeomCopies::Transform(TSzelvenyList& list, int32_t times, const std::vector<TVector3>& p) const {
  switch (Kind) {
    case kSzelvGeomMove:
      // The vertical shift comes before the horizontal one in this call. Copy number times is
      // shifted that many steps from the original: with a step of 10 the third copy lies 30 away.
      list.MoveGeometry(1, false, times * (p[1].z - p[0].z), times * (p[1].y - p[0].y));
      break;
    case kSzelvGeomRotate:
      // Angle is in radians and RotateSection takes degrees. A turn of 30 degrees puts three
      // copies at 30, 60 and 90.
      if (Turned) list.RotateSection(1, false, times * Angle * 180 / kGeomPi, p[0].y, p[0].z);
      break;
    default:
      list.MirrorSection(1, false, p[0].y, p[0].z, p[1].y, p[1].z);
      break;
  }
}

void TSzelvGeomCopies::Compute(const std::vector<TVector3>& p) {
  const size_t needed = Kind == kSzelvGeomRotate ? 3 : 2;
  // A rotation needs centre, reference and target, the others two points; a mirror axis through
  // two equal points has no direction. Empty makes Check and Draw pass over the copies.
  Empty = p.size() < needed || (Kind == kSzelvGeomMirror && p[0].y == p[1].y && p[0].z == p[1].z);
  Angle = 0;
  Turned = false;
  if (Empty) return;
  if (Kind == kSzelvGeomRotate) {
    Angle = TurnAngle(p[0], p[1], p[2]);
    // A turn close to zero from either side, such as 0 or almost 2pi, counts as none, and
    // Transform then leaves the copies unrotated.
    Turned = Angle >= kSzelvLeastRotation && Angle <= 2 * kGeomPi - kSzelvLeastRotation;
  }
  for (int32_t k = 1; k <= N; ++k) {
    TSzelvenyList& copy = *Copies[size_t(k - 1)];
    // Each copy starts afresh from Selection; transforming the previous result instead would add
    // up the shifts of all earlier mouse positions.
    copy.Clear();
    copy.AddFrom(Selection, 1);
    Transform(copy, k, p);
    SzelvGeomOutlines(copy, *outlines_[size_t(k - 1)], mins_[size_t(k - 1)], maxs_[size_t(k - 1)], Tolerance);
  }
}

// Needs the outlines of all copies from the same Compute, since every copy is tested against every
// other. A hole is an orphan only if the selection's own parts do not hold it, the fixed parts do
// not, and no other copy does.
void TSzelvGeomCopies::Check() {
  Checks.assign(size_t(N), TCopyCheck{});
  Blocked = false;
  if (Empty || !AutoCheck) return;
  for (int32_t k = 1; k <= N; ++k) {
    TCopyCheck& c = Checks[size_t(k - 1)];
    TOverlapQuery q;
    q.Moving = outlines_[size_t(k - 1)].get();
    q.MovingMin = mins_[size_t(k - 1)];
    q.MovingMax = maxs_[size_t(k - 1)];
    q.Containment = true;
    q.Collect = true;
    std::vector<int32_t> crossing, notInside;
    q.Fixed = &fixedOutlines_;
    q.FixedMin = fixedMin_;
    q.FixedMax = fixedMax_;
    // Anything but kOutlinesInside sets Wrong, even a copy without holes that lies far from the
    // fixed parts, because separate boxes give kOutlinesApart. Wrong is therefore only a first
    // gate: the crossing and orphan lists decide what is coloured, and the orphans alone decide
    // what is refused.
    c.Wrong = TestOutlineOverlap(q, crossing, notInside) != kOutlinesInside;
    c.CrossingParts = crossing;
    SortUnique(notInside);
    // The part numbers can be compared between the lists because the query carries no section list
    // and so returns the item numbers of outlines that all derive from Selection.
    std::vector<int32_t> orphans = Common(notInside, restHoles_);
    for (int32_t j = 1; j <= N; ++j) {
      if (j == k) continue;
      q.Fixed = outlines_[size_t(j - 1)].get();
      q.FixedMin = mins_[size_t(j - 1)];
      q.FixedMax = maxs_[size_t(j - 1)];
      // The test stands before the || so that it runs even when Wrong is already set; its two
      // lists are needed below, and each call clears them first.
      c.Wrong = TestOutlineOverlap(q, crossing, notInside) != kOutlinesInside || c.Wrong;
      c.CrossingParts.insert(c.CrossingParts.end(), crossing.begin(), crossing.end());
      SortUnique(notInside);
      // Each further copy can only shorten the list. If holes 2 and 5 lie outside the fixed parts
      // and another copy holds 5, only 2 remains.
      orphans = Common(orphans, notInside);
    }
    SortUnique(c.CrossingParts);
    if (!c.Wrong) continue;
    c.Orphans = orphans;
    // Every copy counts: a hole an earlier copy leaves in no solid part
    // would otherwise be placed and then removed without a word.
    Blocked = Blocked || !orphans.empty();
  }
}

// Gives the points from slot 2 on after a single step, whatever the number of copies, in the order
// the constructor packed them.
std::vector<TStressPoint> TSzelvGeomCopies::MovedStressPoints(const std::vector<TVector3>& p) const {
  std::vector<TStressPoint> out;
  TSzelvenyRec rec;
  if (!Selection.GetSection(1, rec) || p.size() < 2) return out;
  for (int32_t s = 2; s <= std::min<int32_t>(rec.StressPointCount, kMaxStressPoints); ++s) {
    const TStressPoint sp = rec.StressPoints[s - 1];
    double y = sp.y, z = sp.z;
    if (Kind == kSzelvGeomMove) {
      y += p[1].y - p[0].y;
      z += p[1].z - p[0].z;
    } else if (Kind == kSzelvGeomRotate) {
      if (Turned) {
        const double c = std::cos(Angle), si = std::sin(Angle), dy = y - p[0].y, dz = z - p[0].z;
        // A turn of 90 degrees about the origin takes (1, 0) to (0, 1), the same sense in which
        // TurnAngle measures.
        y = p[0].y + c * dy - si * dz;
        z = p[0].z + si * dy + c * dz;
      }
    } else {
      const double ay = p[1].y - p[0].y, az = p[1].z - p[0].z, l2 = ay * ay + az * az;
      if (l2 > 0) {
        // u places the foot of the perpendicular on the axis, and the image lies as far beyond the
        // foot as the point lies before it. For the axis (0, 0)-(2, 0) and the point (3, 4), u is
        // 1.5, the foot (3, 0) and the image (3, -4).
        const double u = ((y - p[0].y) * ay + (z - p[0].z) * az) / l2;
        const double fy = p[0].y + u * ay, fz = p[0].z + u * az;
        y = 2 * fy - y;
        z = 2 * fz - z;
      }
    }
    out.push_back(TStressPoint{float(y), float(z)});
  }
  return out;
}

// --- the cursor ---

TSzelvenyGeomCursor::TSzelvenyGeomCursor(TSzelvenyGeomTaszk* task, TCursorViewInfo* info)
    : TViewCursor(task, info), tool_(task) {}

void TSzelvenyGeomCursor::GetBoundsRect(TRect& r) {
  r = TRect{};
  if (!tool_ || !HasView()) return;
  tool_->UpdateCopies();
  // The copies, the arc and the mirror axis may reach anywhere on the panel.
  GetClientRect(r);
}

void TSzelvenyGeomCursor::Draw() {
  if (!PaintEnabled || !HasView() || !tool_ || !tool_->Copies) return;
  TCanvas* c = GetCanvas();
  TRect client;
  if (!c || !GetClientRect(client)) return;
  // Must come before anything is read from cp: this call refreshes the outlines, the checks and
  // the angle for the current mouse position.
  const std::vector<TVector3> p = tool_->UpdateCopies();
  const TSzelvGeomCopies& cp = *tool_->Copies;
  auto px = [&](const TVector3& w) {
    int32_t x = 0, y = 0;
    PointToPixel(w, x, y);
    return TPoint{x, y};
  };
  c->Pen.Mode = GetDrawMode();
  c->Pen.Width = 1;
  c->Pen.Style = TPenStyle::psSolid;
  auto marker = [&](const TPoint& m) {
    c->Pen.Color = 0x00FF0000;  // blue
    // LineTo leaves out its end pixel, so the strokes run to 5 to reach 4 pixels on both sides of
    // the centre.
    c->MoveTo(m.x - 4, m.y - 4);
    c->LineTo(m.x + 5, m.y + 5);
    c->MoveTo(m.x + 4, m.y - 4);
    c->LineTo(m.x - 5, m.y + 5);
  };
  const TPoint cur = px(p.back());
  if (tool_->Points.empty()) {
    marker(cur);
    c->Pen.Mode = TPenMode::pmCopy;
    return;
  }
  // The copies: each outline in the error colour when its part is wrong.
  if (!cp.Empty) {
    std::vector<TVector3> pts;
    for (int32_t k = 1; k <= cp.N; ++k) {
      const TAzonPoliListObj& o = cp.CopyOutlines(k);
      const TSzelvGeomCopies::TCopyCheck* chk = size_t(k) <= cp.Checks.size() ? &cp.Checks[size_t(k - 1)] : nullptr;
      for (int64_t i = 1; i <= o.Count(); ++i) {
        TAzonPoliRec e;
        o.GetEntry(i, e);
        const int32_t part = e.ItemNumber;
        // A part is coloured only if it crosses something itself or is an orphaned hole; the other
        // parts of a wrong copy keep the normal colour.
        const bool bad = chk && chk->Wrong &&
                         (std::binary_search(chk->CrossingParts.begin(), chk->CrossingParts.end(), part) ||
                          std::binary_search(chk->Orphans.begin(), chk->Orphans.end(), part));
        c->Pen.Color = bad ? kSzelvErrorColor : kSzelvRubberColor;
        o.GetPolygon(i, pts);
        std::vector<TPoint> line;
        for (const TVector3& v : pts) line.push_back(px(v));
        if (line.size() >= 2) c->Polyline(line);
      }
    }
    if (cp.StressPoints) {
      c->Pen.Color = kSzelvRubberColor;
      for (const TStressPoint& s : cp.MovedStressPoints(p)) {
        const TPoint m = px(TVector3{0, s.y, s.z});
        c->MoveTo(m.x - 3, m.y);
        c->LineTo(m.x + 4, m.y);
        c->MoveTo(m.x, m.y - 3);
        c->LineTo(m.x, m.y + 4);
      }
    }
  }
  const TPoint p0 = px(p[0]);
  marker(p0);
  c->Pen.Color = 0x00FF0000;
  switch (tool_->Kind) {
    case kSzelvGeomMove:
      c->MoveTo(p0.x, p0.y);
      c->LineTo(cur.x, cur.y);
      // With no distance between the points the arrow has no direction and l would be a zero
      // divisor.
      if (cur.x != p0.x || cur.y != p0.y) {
        const double dx = cur.x - p0.x, dy = cur.y - p0.y, l = std::hypot(dx, dy);
        const double ux = dx / l, uy = dy / l;
        for (int side : {-1, 1}) {
          c->MoveTo(cur.x, cur.y);
          // The barbs end 12 pixels back along the line and 3 to either side: for an arrow
          // pointing right, at (x - 12, y - 3) and (x - 12, y + 3).
          c->LineTo(int32_t(std::lround(cur.x - 12 * ux - side * 3 * uy)), int32_t(std::lround(cur.y - 12 * uy + side * 3 * ux)));
        }
      }
      break;
    case kSzelvGeomRotate: {
      // Until the reference point is set, p holds only the centre and the cursor, so the radius
      // follows the cursor.
      const TPoint p1 = px(p.size() >= 3 ? p[1] : p.back());
      c->MoveTo(p0.x, p0.y);
      c->LineTo(p1.x, p1.y);
      if (p.size() < 3) break;
      c->MoveTo(p0.x, p0.y);
      c->LineTo(cur.x, cur.y);
      // The arc of the rotation radius, swept the way the user turned.
      const double rpx = std::hypot(double(p1.x - p0.x), double(p1.y - p0.y));
      const double a = cp.Angle;
      // A jump between the first and last quarter means the mouse passed the reference direction,
      // so the arc changes sides. Going from 10 to 350 degrees with sweep_ positive turns it
      // negative, and the arc drawn is -10 degrees instead of 350.
      if (previousAngle_ < kGeomPi / 2 && a > 3 * kGeomPi / 2) sweep_ = -sweep_;
      if (previousAngle_ > 3 * kGeomPi / 2 && a < kGeomPi / 2) sweep_ = -sweep_;
      previousAngle_ = a;
      // Pixel rows grow downward while angles grow upward, hence the minus here and before the
      // sine below.
      const double start = std::atan2(-(p1.y - p0.y), double(p1.x - p0.x));
      // Without an effective turn the whole circle is drawn, showing the radius.
      const double sweep = !cp.Turned ? 2 * kGeomPi : (sweep_ > 0 ? a : a - 2 * kGeomPi);
      std::vector<TPoint> arc;
      const int steps = 48;
      for (int s = 0; s <= steps; ++s) {
        const double t = start + sweep * s / steps;
        arc.push_back(TPoint{int32_t(std::lround(p0.x + rpx * std::cos(t))), int32_t(std::lround(p0.y - rpx * std::sin(t)))});
      }
      c->Polyline(arc);
      break;
    }
    default: {
      if (cp.Empty) break;
      marker(cur);
      c->Pen.Color = 0x00FF0000;
      // The axis across the panel: through the top and bottom edges when it
      // is within 30 degrees of the vertical, else through the sides.
      const double dx = cur.x - p0.x, dy = cur.y - p0.y;
      if (std::abs(dx) <= std::abs(dy) * std::tan(30 * kGeomPi / 180)) {
        const double k = dx / dy;
        c->MoveTo(int32_t(std::lround(p0.x + (client.Top - p0.y) * k)), client.Top);
        c->LineTo(int32_t(std::lround(p0.x + (client.Bottom - p0.y) * k)), client.Bottom);
      } else {
        // Here dx cannot be zero, as it exceeds a multiple of |dy|. With dx 100 and dy 20, k is
        // 0.2, so a left edge 50 pixels from the first point is met 10 pixels higher.
        const double k = dy / dx;
        c->MoveTo(client.Left, int32_t(std::lround(p0.y + (client.Left - p0.x) * k)));
        c->LineTo(client.Right, int32_t(std::lround(p0.y + (client.Right - p0.x) * k)));
      }
      break;
    }
  }
  c->Pen.Mode = TPenMode::pmCopy;
}

// --- the tool ---

TSzelvenyGeomTaszk::TSzelvenyGeomTaszk(int32_t level, int32_t n, bool stressPoints, bool copyMode, uint8_t kind)
    : TSzelvenyTaszk(level), Kind(kind) {
  Options = uint8_t(Options | kTaskEscCancels | kTaskCancelFrees);
  TSzelvSzerkEditor* ed = GeomEditor();
  static const char* const kActions[] = {"acEltol", "acForgat", "acTukroz"};
  if (ed && ed->FindAction && kind <= kSzelvGeomMirror) WindowAction = ed->FindAction(kActions[kind]);
  if (ed) {
    TSzelvenyList& list = ed->State->Sections;
    // Stress points go along only if that was asked for and at least one is selected.
    const bool points = stressPoints && list.Count() >= 1 && list.SelectedStressPointCount(1) > 0;
    Copies = std::make_unique<TSzelvGeomCopies>(list, kind, n, points, copyMode, SzelvGeomTolerance());
    Copies->AutoCheck = SzelvAutoOverlap();
  }
  auto cursor = std::make_unique<TSzelvenyGeomCursor>(this, ViewInfo());
  cursor->Buffered = true;
  if (CoordWindow) cursor->Point = CoordWindow->CurrentPoint;
  SetAuxCursor(std::move(cursor));
}

TSzelvenyGeomTaszk::~TSzelvenyGeomTaszk() {
  // A tool that ends before its first point has not moved the relative origin and has nothing to
  // restore.
  if (originChanged_) saved_.Restore();
}

TSzelvenyGeomCursor* TSzelvenyGeomTaszk::CopiesCursor() const {
  return dynamic_cast<TSzelvenyGeomCursor*>(AuxCursor());
}

void TSzelvenyGeomTaszk::Start() {
  saved_.Take();
  TSzelvenyTaszk::Start();
}

void TSzelvenyGeomTaszk::Cancel() {
  // Only the view needs refreshing: until Place runs, the copies live in lists of their own and
  // the section is unchanged.
  if (TSzelvSzerkEditor* ed = GeomEditor()) ed->State->NotifyChange(SzerkChanges({kSzerkChangeView}));
  TSzelvenyTaszk::Cancel();
}

void TSzelvenyGeomTaszk::GetStatusText(std::string& text) {
  const size_t n = Points.size();
  int32_t id = 0;
  switch (Kind) {
    case kSzelvGeomMove: id = n == 0 ? kTextSzelvMoveStart : kTextSzelvMoveEnd; break;
    case kSzelvGeomRotate:
      id = n == 0 ? kTextSzelvRotateCentre : n == 1 ? kTextSzelvRotateReference : kTextSzelvRotateTarget;
      break;
    default: id = n == 0 ? kTextSzelvMirrorFirst : kTextSzelvMirrorSecond; break;
  }
  text = ProgramText(id);
}

void TSzelvenyGeomTaszk::CoordinatesEntered(TObject* coordinateWindow) {
  TSzelvenyTaszk::CoordinatesEntered(coordinateWindow);
  // A typed point takes the same path as any other, unless the base call has already ended the
  // task.
  if (!Ended()) Execute();
}

std::vector<TVector3> TSzelvenyGeomTaszk::UpdateCopies() {
  std::vector<TVector3> p = Points;
  // The current point completes a local copy only; Points grows in Execute alone once the tool is
  // running.
  if (p.size() < size_t(PointsNeeded())) p.push_back(SzelvCurrentPoint(*this));
  if (Copies && !Points.empty()) {
    Copies->Compute(p);
    Copies->Check();
  }
  return p;
}

void TSzelvenyGeomTaszk::Execute() {
  TSzelvenyTaszk::Execute();
  if (!Copies) return;
  if (NextPoint) {
    const TVector3 q = SzelvCurrentPoint(*this);
    Points.push_back(q);
    // Later coordinates are relative to the first point. The cursor is hidden while the origin
    // changes.
    if (Points.size() == 1) {
      THiddenCursor hidden(AuxCursor());
      SzelvSetRelativeOrigin(q);
      originChanged_ = true;
    }
  }
  if (Kind == kSzelvGeomRotate && Points.size() == 2) Radius = std::hypot(Points[1].y - Points[0].y, Points[1].z - Points[0].z);
  if (Points.size() < size_t(PointsNeeded())) {
    NotifyHint();
    return;
  }
  // The last preview may belong to another mouse position, so the decision is made on the final
  // points.
  Copies->Compute(Points);
  Copies->Check();
  if (Copies->Blocked) {
    ShowMessage(ProgramText(kTextSzelvCopiesLeaveHole));
    // Only the last point is dropped; the tool goes on and the user can choose another place.
    Points.pop_back();
    return;
  }
  Place();
  // Nothing may touch the tool's members after this call.
  Free();
}

void TSzelvenyGeomTaszk::Place() {
  TSzelvSzerkEditor* ed = GeomEditor();
  if (!ed) return;
  TSzelvSzerkState& st = *ed->State;
  TSzelvenyList& list = st.Sections;
  static const int32_t kSteps[] = {kTextSzelvMoveStep, kTextSzelvRotateStep, kTextSzelvMirrorStep};
  st.BeginUndoStep(ProgramText(kSteps[std::min<uint8_t>(Kind, 2)]));
  try {
    // The selected stress points in slot order, before anything moves.
    std::vector<int32_t> slots;
    TSzelvenyRec rec;
    if (Copies->StressPoints && list.GetSection(1, rec))
      for (int32_t s = 2; s <= std::min<int32_t>(rec.StressPointCount, kMaxStressPoints); ++s)
        if (list.IsStressPointSelected(s)) slots.push_back(s);
    // In copy mode the originals stay and the copies are merged beside them.
    if (!Copies->CopyMode) {
      float yc = 0, zc = 0;
      list.DeleteSelected(1, yc, false, zc);
    }
    // Each copy's parts become new parts of the section; a copy never
    // brings stress points along.
    for (const auto& copy : Copies->Copies) {
      StripStressPoints(*copy);
      list.MergeSection(1, *copy, 1, 0, 0, 0, false);
    }
    // The section record is read again because the deletion and the merges may have changed it;
    // writing back the earlier one would undo them.
    if (!slots.empty() && list.GetSection(1, rec)) {
      const std::vector<TStressPoint> moved = Copies->MovedStressPoints(Points);
      // Slots and moved points are paired by position, which holds as long as the stress point
      // selection is the one the tool was built with.
      for (size_t i = 0; i < slots.size() && i < moved.size(); ++i) rec.StressPoints[slots[i] - 1] = moved[i];
      list.RemoveDuplicateStressPoints(rec);
      list.PutSection(1, rec);
    }
    list.SelectAllSegments(false);
    list.SelectAllStressPoints(1, false);
    list.ClearGraphs();
    // Done before the commit, so that one undo brings back the removed holes together with the
    // placement.
    RemoveInvalidHoles(st);
  } catch (...) {
    // Half a placement never stays.
    st.CancelUndoStep();
    list.ClearGraphs();
    st.NotifyChange(SzerkContentChange());
    throw;
  }
  st.CommitUndoStep();
  st.NotifyChange(SzerkContentChange());
  if (ed->UpdateInfo) ed->UpdateInfo();
  RefreshContourHoleList(*ed);
  if (ed->UpdateActions) ed->UpdateActions();
}

// --- the drag ---

namespace szelv {

TDragTaszk::TDragTaszk(int32_t level, const TVector3& pressed)
    : TSzelvenyGeomTaszk(level, 1, true, false, kSzelvGeomMove) {
  // The pressed point serves as the start of the move. The origin is set here because Execute does
  // so only when it adds the first point itself.
  Points.push_back(pressed);
  saved_.Take();
  SzelvSetRelativeOrigin(pressed);
  originChanged_ = true;
}

void TDragTaszk::Execute() {
  // The release of the button that began the drag moves nothing.
  if (NextPoint) {
    NextPoint = false;
  } else {
    // With NextPoint off the base class adds no point, so the drop point is added here; as the
    // second point it completes the move.
    Points.push_back(SzelvCurrentPoint(*this));
  }
  TSzelvenyGeomTaszk::Execute();
}

}  // namespace szelv

// --- the factories ---

TTaskObj* StartSzelvGeomTool(uint8_t kind) {
  TSzelvSzerkEditor* ed = GeomEditor();
  if (!ed || !TaskManager || kind > kSzelvGeomMirror || !ed->State->HasSection()) return nullptr;
  TSzelvenyList& list = ed->State->Sections;
  if (list.SelectedSegmentCount(1) == 0) {
    if (!SelectInEditorModal(ProgramText(kTextSzelvSelectToTransform))) return nullptr;
    // The editor is fetched again because it may have changed or closed during the modal
    // selection, which may also have ended with nothing selected.
    if (!(ed = GeomEditor()) || ed->State->Sections.SelectedSegmentCount(1) == 0) return nullptr;
  }
  TfrmVBOmozgmas* dialog = NewForm<TfrmVBOmozgmas>(nullptr);
  struct TFree {
    TfrmVBOmozgmas* f;
    // Frees the dialog on every way out, after its settings have been read into the tool.
    ~TFree() { f->Free(); }
  } freeAfter{dialog};
  PrepareForSectionEditor(*dialog);
  static const TSzelvTransform kKinds[] = {TSzelvTransform::Move, TSzelvTransform::Rotate, TSzelvTransform::Mirror};
  if (!AskSectionTransform(*dialog, kKinds[kind])) return nullptr;
  auto t = std::make_unique<TSzelvenyGeomTaszk>(kSzelvToolLevel, dialog->Count, dialog->MoveStressPoints != 0,
                                                dialog->CopyMode != 0, kind);
  // The pointer is taken before ownership passes to the task manager and is returned only if the
  // task started.
  TTaskObj* started = t.get();
  return TaskManager->StartTask(std::move(t)) ? started : nullptr;
}

TTaskObj* StartSzelvDrag(const TVector3& pressed) {
  TSzelvSzerkEditor* ed = GeomEditor();
  // Unlike the tools started from StartSzelvGeomTool, a drag neither asks for a selection nor
  // shows the dialog: without selected segments it does not begin.
  if (!ed || !TaskManager || !ed->State->HasSection() || ed->State->Sections.SelectedSegmentCount(1) == 0)
    return nullptr;
  auto t = std::make_unique<szelv::TDragTaszk>(kSzelvToolLevel, pressed);
  TTaskObj* started = t.get();
  return TaskManager->StartTask(std::move(t)) ? started : nullptr;
}
