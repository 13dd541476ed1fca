/*
 * Places a read DXF drawing with two picks. The start shifts the drawing so that its base point
 * lies at the origin, gives its layers temporary names and ids, and adds it to the background as a
 * preview to snap to. The first pick sets the reference point and the second its new place, while
 * the cursor draws the moved polylines in between. Finishing removes the preview, restores the
 * drawing's layers and records the total shift for a later reread.
 */
#include "exchange/import/DXFPlacingTask.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "exchange/export/LayerSuffix.h"
#include "exchange/import/DXFImport.h"
#include "exchange/import/DXFModelImport.h"
#include "foundation/background/GeomList.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "platform/gdi/Canvas.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/ViewChangeSet.h"
#include "ui/views/Views.h"

namespace {

constexpr int32_t kTextDXFFirstPick = 2636, kTextDXFSecondPick = 2637;
const std::string kDXFTempLayer = "TempLayer";
// Temporary layers have ids below this.
constexpr int32_t kDXFLowestFixedLayerId = -2;

}  // namespace

TDXFCursor::TDXFCursor(TTaskObj* task, TCursorViewInfo* viewInfo) : TViewCursor(task, viewInfo) { Buffered = true; }

void TDXFCursor::Draw() {
  TTaskCursor::Draw();
  if (!PaintEnabled || !Reader) return;
  if (TCanvas* c = GetCanvas()) DrawOn(*c);
}

void TDXFCursor::DrawOn(TCanvas& c) {
  c.Pen.Mode = GetDrawMode();
  c.Pen.Width = 1;
  c.Pen.Style = TPenStyle::psSolid;
  const TVector3 at = At();
  if (Step == 0) {
    c.Pen.Color = ViewDrawColor(kMarkerEntry);
    int32_t x, y;
    if (PointToPixel(at, x, y)) {
      // The arms are drawn to x + 5 and y + 5 because GDI's LineTo leaves out its last pixel, so
      // the cross reaches four pixels each way.
      c.MoveTo(x - 4, y);
      c.LineTo(x + 5, y);
      c.MoveTo(x, y - 4);
      c.LineTo(x, y + 5);
    }
  } else if (Polylines) {
    // The drawing's polylines as the drawing has them, moved by the
    // cursor's way from the first pick; a vertex without a pixel breaks its
    // polyline there. A background drawing shows in the background layers'
    // colour, a drawing going into the model as the tools' shapes.
    c.Pen.Color = ViewDrawColor(IntoModel ? kShapeEntry : kBackgroundLayerColorEntry);
    const TVector3 d{at.x - FirstPick.x, at.y - FirstPick.y, at.z - FirstPick.z};
    std::vector<TVector3> vertices;
    std::vector<TPoint> run;
    // Draws the vertices gathered so far and empties the run. A lone vertex would give no visible
    // polyline, so it becomes a square outline from x - 1 to x + 1.
    auto flush = [&c, &run] {
      if (run.size() == 1) {
        const TPoint p = run[0];
        const TPoint square[5] = {{p.x - 1, p.y - 1}, {p.x + 1, p.y - 1}, {p.x + 1, p.y + 1}, {p.x - 1, p.y + 1},
                                  {p.x - 1, p.y - 1}};
        c.Polyline(square, 5);
      } else if (run.size() > 1) {
        c.Polyline(run);
      }
      run.clear();
    };
    for (int64_t i = 1; i <= Polylines->Count(); ++i) {
      Polylines->GetPolygon(i, vertices);
      for (const TVector3& v : vertices) {
        int32_t x, y;
        if (PointToPixel({v.x + d.x, v.y + d.y, v.z + d.z}, x, y)) run.push_back({x, y});
        else flush();
      }
      flush();
    }
  }
  c.Pen.Mode = TPenMode::pmCopy;
}

void TDXFCursor::GetBoundsRect(TRect& r) {
  TTaskCursor::GetBoundsRect(r);
  if (!HasView()) return;
  const TVector3 at = At();
  int32_t l = INT_MAX, t = INT_MAX, rt = INT_MIN, b = INT_MIN;
  if (Step == 0) {
    int32_t x, y;
    if (!PointToPixel(at, x, y)) return;
    l = x - 6;
    t = y - 6;
    rt = x + 6;
    b = y + 6;
  } else {
    const TVector3 d{at.x - FirstPick.x, at.y - FirstPick.y, at.z - FirstPick.z};
    for (int k = 0; k < 8; ++k) {
      // The bits of k choose the corner: k = 5 takes the largest x, the smallest y and the largest
      // z.
      const TVector3 p{d.x + ((k & 1) ? BoxMax.x : BoxMin.x), d.y + ((k & 2) ? BoxMax.y : BoxMin.y),
                       d.z + ((k & 4) ? BoxMax.z : BoxMin.z)};
      int32_t x, y;
      if (!PointToPixel(p, x, y)) continue;
      l = std::min(l, x - 2);
      t = std::min(t, y - 2);
      rt = std::max(rt, x + 2);
      b = std::max(b, y + 2);
    }
    // Holds only when no corner had a pixel and l is still INT_MAX.
    if (l > rt) return;
  }
  r.Left = std::min(r.Left, l);
  r.Top = std::min(r.Top, t);
  r.Right = std::max(r.Right, rt + 1);
  r.Bottom = std::max(r.Bottom, b + 1);
}

// The reader is borrowed and must outlive the task, as Finish, which the destructor also runs,
// still writes to it.
TDXFElhelyezoTaszk::TDXFElhelyezoTaszk(TDXFImportObj* reader, double maxDeviation, bool intoModel, bool overwrite,
                                       double tolerance)
    : TGeomTaszk(kLevelPlacing),
      reader_(reader),
      maxDeviation_(maxDeviation),
      intoModel_(intoModel),
      overwrite_(overwrite),
      tolerance_(tolerance) {}

TDXFElhelyezoTaszk::~TDXFElhelyezoTaszk() { Finish(); }

// The flag makes a second call, or one after a start without database or reader, do nothing.
void TDXFElhelyezoTaszk::Finish() {
  if (!started_) return;
  started_ = false;
  // The preview's temporary layers go with their items.
  if (TKorvDataBase* db = Database()) {
    TGeomList& bg = db->Background();
    bg.BeginLayerDelete();
    for (int32_t i = 1; i <= int32_t(bg.Layers().Count()); ++i) {
      TLayerRec r;
      if (bg.Layers().GetLayer(i, r) && r.Id < kDXFLowestFixedLayerId) bg.MarkLayerDeleted(i);
    }
    bg.ApplyLayerDeletes();
    if (TModellViewDesktop* desktop = Desktop()) desktop->InvalidateAllViews(TViewChangeSet{6});
  }
  // The drawing's own layers back, and the whole move since reading kept
  // for reading the file again.
  TLayerListFile& layers = reader_->Geometry().Layers();
  for (size_t k = 0; k < savedLayers_.size(); ++k) layers.Put(int64_t(k) + 1, &savedLayers_[k]);
  // Start moved the drawing by -Base and Execute by Displacement: a base of (10, 0, 4) and a
  // displacement of (3, 0, 0) give an offset of (-7, 0, -4).
  const TVector3 offset{Displacement.x - Base.x, Displacement.y - Base.y, Displacement.z - Base.z};
  reader_->Geometry().ImportRecord().Offset = offset;
}

void TDXFElhelyezoTaszk::InitCursor() {
  TGeomTaszk::InitCursor();
  SetAuxCursor(std::make_unique<TDXFCursor>(this, ViewInfo()));
  SetUpCursor();
}

// The cursor holds copies of the task's state and a borrowed pointer to the polylines, so this has
// to run again after each change of step, box or polylines.
void TDXFElhelyezoTaszk::SetUpCursor() {
  auto* c = dynamic_cast<TDXFCursor*>(AuxCursor());
  if (!c) return;
  c->Reader = reader_;
  c->IntoModel = intoModel_;
  c->BoxMin = BoxMin;
  c->BoxMax = BoxMax;
  c->Step = step_;
  c->FirstPick = FirstPick;
  c->Polylines = polylines_.get();
}

void TDXFElhelyezoTaszk::Start() {
  TGeomTaszk::Start();
  TKorvDataBase* db = Database();
  if (!db || !reader_) {
    Cancel();
    return;
  }
  started_ = true;
  // Temporary layers, numbered above those already there.
  TGeomList& bg = db->Background();
  // With a highest suffix of 4, b is 5 and the drawing's first layer becomes TempLayer6; with 0 or
  // less, b is 1 and the names start at TempLayer2.
  const int32_t h = HighestLayerSuffix(bg.Layers(), kDXFTempLayer);
  const int32_t b = h <= 0 ? 1 : h + 1;
  TLayerListFile& layers = reader_->Geometry().Layers();
  for (int32_t k = 1; k <= int32_t(layers.Count()); ++k) {
    TLayerRec r;
    layers.GetLayer(k, r);
    savedLayers_.push_back(r);
    // Ids run from -4 downwards, one for each layer, which lets Finish pick them out.
    r.Id = -3 - k;
    r.Name.Set(kDXFTempLayer + std::to_string(k + b));
    layers.Put(k, &r);
  }
  // The base point: the point the view looks at first.
  const TViewPanel* view = ActiveView();
  const uint8_t kind = view ? view->GetViewKind() : uint8_t(kViewPersp);
  Base = DXFBasePoint(reader_->Points(), kind, BoxMin, BoxMax);
  reader_->TranslateBack(Base);
  BoxMin = {BoxMin.x - Base.x, BoxMin.y - Base.y, BoxMin.z - Base.z};
  BoxMax = {BoxMax.x - Base.x, BoxMax.y - Base.y, BoxMax.z - Base.z};
  // What the cursor draws: the drawing's visible layers as the background
  // drawing shows them.
  polylines_ = reader_->Geometry().BuildPolylineList(kLayerArcDivisor, 0, 0);
  // The preview: a background drawing on the temporary layers to snap to;
  // a drawing of the same file stays until the final import.
  ImportDXF(*db, *reader_, false, false, tolerance_);
  SetUpCursor();
  if (TModellViewDesktop* desktop = Desktop()) desktop->InvalidateAllViews(TViewChangeSet{6});
}

void TDXFElhelyezoTaszk::GetStatusText(std::string& text) {
  text = ProgramText(step_ == 0 ? kTextDXFFirstPick : kTextDXFSecondPick);
}

// The first pick only stores its point and moves on to step 1; the second moves the reader and
// stops the task, so a further call returns at once. Picks at (1, 0, 0) and (4, 0, 2) give a
// displacement of (3, 0, 2).
void TDXFElhelyezoTaszk::Execute() {
  TVector3 p;
  if (!Running || !CursorPoint(p)) return;
  Result = true;
  if (step_ == 0) {
    FirstPick = p;
    step_ = 1;
    SetUpCursor();
    return;
  }
  SecondPick = p;
  Displacement = {SecondPick.x - FirstPick.x, SecondPick.y - FirstPick.y, SecondPick.z - FirstPick.z};
  reader_->Translate(Displacement);
  Running = false;
}

// Only the flags change here; taking the preview away is left to Finish.
void TDXFElhelyezoTaszk::Cancel() {
  Result = false;
  Running = false;
}
