/*
 * Draws the live preview of a transformation and works out the screen rectangles it covers. Until
 * the tool has its base point the node tool's cursor is drawn; after that Draw asks ModelPoint for
 * a target and calls the subclass's DrawCopies and DrawMarks, or draws just the rubber line if
 * there is none. Previewed model points pass through the tool's TransformPointN and then
 * PointToPixel, and a point without a pixel is left out. The bounds methods repeat that path, so a
 * change in what is drawn has to be made there too.
 */
#include "edit/geometry/GrafTrafCursor.h"

#include <algorithm>
#include <cmath>

#include "edit/geometry/GrafTrafTaszk.h"
#include "foundation/background/GeomClass.h"
#include "foundation/background/GeomList.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/ProgramStartup.h"
#include "graphics/drawing/MappedLoad.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "platform/gdi/Canvas.h"

namespace {

// Beyond this many segments in one preview the copies show as their boxes:
// a preview that draws for seconds on every mouse move freezes the view.
constexpr size_t kPreviewSegmentBudget = 200000;

}  // namespace

TGrafTrafCursor::TGrafTrafCursor(TGrafTrafTaszk* tool, TCursorViewInfo* viewInfo)
    : TGrafCspCursor(tool, viewInfo), tool_(tool), backgroundOutline_(std::make_unique<TAzonPoliListObj>()) {
  Buffered = true;
  backgroundOutline_->Create();
  // The marks' texts in the program's drawing font, in the mark colour.
  if (TCanvas* c = GetCanvas()) {
    const TFontSetting& f = ProgramFonts[feScreen];
    c->Font.Charset = f.charset;
    c->Font.Name = f.name;
    // A stored pitch above 2 is outside the range cast here and becomes the default pitch.
    c->Font.Pitch = f.pitch <= 2 ? TFontPitch(f.pitch) : TFontPitch::fpDefault;
    c->Font.Style = f.style & 0x0F;
    c->Font.SetHeight(f.height);
    c->Font.Color = ViewDrawColor(kMarkEntry);
  }
}

// A mark wins over the free mouse point. In perspective a pixel stands for a whole line of model
// points, so without a mark there is no target and Draw falls back to the rubber line.
bool TGrafTrafCursor::ModelPoint(TVector3& p) const {
  if (!HasView()) return false;
  if (HasMark) {
    p = MarkPoint;
    return true;
  }
  TCursorViewRec rec;
  if (!FillView(rec) || rec.ViewKind == kViewPersp) return false;
  p = Point;
  return true;
}

void TGrafTrafCursor::Draw() {
  if (!HasView()) return;
  if (!tool_ || tool_->ClickCount == 0) {
    TGrafCspCursor::Draw();
    return;
  }
  TTaskCursor::Draw();
  if (!PaintEnabled) return;
  TCanvas* c = GetCanvas();
  if (!c) return;
  c->Pen.Mode = GetDrawMode();
  c->Pen.Width = 1;
  TVector3 p;
  if (ModelPoint(p)) {
    c->Pen.Color = ViewDrawColor(kPreviewEntry);
    c->Pen.Style = TPenStyle::psSolid;
    DrawCopies(*c);
    c->Brush.Color = ViewDrawColor(kBrushEntry);
    c->Pen.Color = ViewDrawColor(kMarkEntry);
    DrawMarks(*c, true);
    c->Pen.Style = TPenStyle::psSolid;
  } else {
    DrawRubberLine(*c);
  }
  // Copy mode is put back so that later drawing on this canvas is not combined with the preview's
  // mode.
  c->Pen.Mode = TPenMode::pmCopy;
}

void TGrafTrafCursor::GetBoundsRect(TRect& r) {
  r = TRect{};
  if (!HasView()) return;
  // Right and bottom lie one past the last pixel: at X = 100 the columns 98 to 102 are covered,
  // five in all.
  r = TRect{X - 2, Y - 2, X + 3, Y + 3};
  Clip(r, 0);
}

void TGrafTrafCursor::DrawRubberLine(TCanvas& c) {
  c.Brush.Color = ViewDrawColor(kBrushEntry);
  c.Pen.Color = ViewDrawColor(kRubberEntry);
  c.Pen.Style = TPenStyle::psDot;
  c.Pen.Width = 1;
  int32_t bx, by;
  if (PointToPixel(BasePoint, bx, by)) {
    c.MoveTo(bx, by);
    c.LineTo(X, Y);
  }
  c.Pen.Style = TPenStyle::psSolid;
}

void TGrafTrafCursor::DrawArrow(TCanvas& c) {
  int32_t bx, by;
  if (!PointToPixel(BasePoint, bx, by)) return;
  c.Pen.Width = 1;
  c.MoveTo(bx, by);
  c.LineTo(X, Y);
  const double dx = X - bx, dy = Y - by, len = std::hypot(dx, dy);
  // With the mouse on the base point there is no direction, and the division below would be by
  // zero.
  if (!(len > 0)) return;
  const double ux = dx / len, uy = dy / len;
  for (int side : {-1, 1}) {
    // Each stroke of the head ends 12 pixels back along the shaft and 3 to one side: an arrow from
    // (0, 0) to (100, 0) gets ends at (88, -3) and (88, 3).
    const double px = X - 12 * ux + side * 3 * -uy, py = Y - 12 * uy + side * 3 * ux;
    c.MoveTo(X, Y);
    c.LineTo(int32_t(std::lround(px)), int32_t(std::lround(py)));
  }
}

void TGrafTrafCursor::DrawLoads(TCanvas& c, int32_t n) {
  if (!tool_ || tool_->GatheredLoads.empty()) return;
  const TColor pen = ViewDrawColor(kLoadEntry);
  const TPointMapping map = [this, n](const TVector3& p) {
    TVector3 q;
    tool_->TransformPointN(p, n, q);
    return q;
  };
  const TPixelOfPoint toPixel = [this](const TVector3& p, int32_t& x, int32_t& y) { return PointToPixel(p, x, y); };
  const TColor keep = c.Pen.Color;
  TKorvDataBase* db = tool_->Database();
  for (const TTeherRec& r : tool_->GatheredLoads) {
    // A concentrated load shows its forces and moments along its own axes.
    TLoadAxes axes{};
    const bool own = db && PointLoadAxes(*db, r, axes);
    DrawMappedLoad(c, r, pen, pen, map, toPixel, own ? &axes : nullptr);
  }
  c.Pen.Color = keep;
}

void TGrafTrafCursor::DrawMovePreview(TCanvas& c) {
  if (!tool_) return;
  TGrafTrafTaszk& t = *tool_;
  int32_t x, y, x2, y2;
  for (int32_t i = 1; i <= t.GatheredNodeCount; ++i) {
    // Nodes gathered as line ends are skipped; a lone node has no line to show it and gets a
    // square of 3 by 3 pixels. Local numbers start at 1.
    if (t.CopiedWithLine[size_t(i)]) continue;
    TVector3 q;
    t.TransformPointN(t.LocalCoords[size_t(i)], 1, q);
    if (PointToPixel(q, x, y)) c.Rectangle(x - 1, y - 1, x + 2, y + 2);
  }
  TKorvDataBase* db = t.Database();
  if (db) {
    const TDBCspObj& nodes = db->Nodes();
    for (size_t i = 0; i < t.AttachedLines.size() && i < t.AttachedEnds.size(); ++i) {
      const int32_t l = t.AttachedLines[i];
      if (l < 1 || l > db->Lines().Count()) continue;
      const TLineNodeRec e = db->Lines().Line(l);
      TVector3 a = nodes.Coord(e.N1), b = nodes.Coord(e.N2);
      const char code = t.AttachedEnds[i];
      // The code names the ends that move: 1 the first, 2 the second, 3 both. With code 1 and a
      // shift of (0, 2, 0), a line from (0, 0, 0) to (5, 0, 0) is drawn from (0, 2, 0) to (5, 0,
      // 0). The temporary copy keeps input and result apart.
      if (code == '1' || code == '3') t.TransformPointN(TVector3(a), 1, a);
      if (code == '2' || code == '3') t.TransformPointN(TVector3(b), 1, b);
      if (PointToPixel(a, x, y) && PointToPixel(b, x2, y2)) {
        c.MoveTo(x, y);
        c.LineTo(x2, y2);
      }
    }
  }
  DrawLoads(c, 1);
  if (t.UseBackground) DrawBackgroundCopies(c, 1, 1);
}

void TGrafTrafCursor::LoadBackgroundOutline() {
  // Clearing comes first, so that no old outline stays when there is no database.
  backgroundOutline_->Clear();
  TKorvDataBase* db = tool_ ? tool_->Database() : nullptr;
  if (!db) return;
  TGeomList& background = db->Background();
  // An arc shows as sixteen chords: enough for a preview that follows the mouse.
  constexpr int32_t kArcChords = 16;
  for (TGeomClass* kind : {static_cast<TGeomClass*>(&background.Points()), static_cast<TGeomClass*>(&background.Lines()),
                           static_cast<TGeomClass*>(&background.Arcs()), static_cast<TGeomClass*>(&background.Regions())})
    for (int64_t i = 1; i <= kind->Count(); ++i)
      if (kind->HasFlag(i, kFlagsMarked)) kind->AppendPolyline(*backgroundOutline_, i, 0, kArcChords, 0);
}

void TGrafTrafCursor::DrawBackgroundCopies(TCanvas& c, int32_t first, int32_t last) {
  if (!tool_ || !tool_->UseBackground || backgroundOutline_->Count() == 0) return;
  const TColor keep = c.Pen.Color;
  c.Pen.Color = ViewDrawColor(kBackgroundLayerColorEntry);
  std::vector<TVector3> points;
  std::vector<TPoint> pixels;
  for (int32_t n = first; n <= last; ++n)
    for (int64_t i = 1; i <= backgroundOutline_->Count(); ++i) {
      backgroundOutline_->GetPolygon(i, points);
      pixels.clear();
      for (const TVector3& p : points) {
        TVector3 q;
        tool_->TransformPointN(p, n, q);
        int32_t x, y;
        if (PointToPixel(q, x, y)) pixels.push_back({x, y});
      }
      // The test on points keeps a longer polygon with just one projected vertex from showing as a
      // point. Otherwise the vertices that have pixels are joined in order, and fewer than two
      // draw nothing.
      if (points.size() == 1 && pixels.size() == 1) {
        const TPoint& p = pixels.front();
        c.MoveTo(p.x - 1, p.y - 1);
        c.LineTo(p.x + 1, p.y - 1);
        c.LineTo(p.x + 1, p.y + 1);
        c.LineTo(p.x - 1, p.y + 1);
        c.LineTo(p.x - 1, p.y - 1);
      } else if (pixels.size() >= 2) {
        c.Polyline(pixels.data(), int32_t(pixels.size()));
      }
    }
  c.Pen.Color = keep;
}

// An empty rectangle must not take part: joining {0, 0, 0, 0} with {50, 50, 60, 60} gives the
// second alone, not a box reaching to the origin.
void TGrafTrafCursor::Unite(TRect& r, const TRect& s) {
  if (s.Right <= s.Left || s.Bottom <= s.Top) return;
  if (r.Right <= r.Left || r.Bottom <= r.Top) {
    r = s;
    return;
  }
  r.Left = std::min(r.Left, s.Left);
  r.Top = std::min(r.Top, s.Top);
  r.Right = std::max(r.Right, s.Right);
  r.Bottom = std::max(r.Bottom, s.Bottom);
}

// An inverted rectangle is emptied first, then the rest is widened and cut to the client area. One
// of zero size is still widened: {10, 10, 10, 10} with widen 2 becomes {8, 8, 12, 12} before the
// cut. What lies wholly outside ends as all zeros.
void TGrafTrafCursor::Clip(TRect& r, int32_t widen) const {
  if (r.Right < r.Left || r.Bottom < r.Top) {
    r = TRect{};
    return;
  }
  r.Left -= widen;
  r.Top -= widen;
  r.Right += widen;
  r.Bottom += widen;
  TRect client;
  if (!GetClientRect(client)) {
    r = TRect{};
    return;
  }
  r.Left = std::max(r.Left, client.Left);
  r.Top = std::max(r.Top, client.Top);
  r.Right = std::min(r.Right, client.Right);
  r.Bottom = std::min(r.Bottom, client.Bottom);
  if (r.Right <= r.Left || r.Bottom <= r.Top) r = TRect{};
}

namespace {

// Right and bottom are kept one past the last pixel, so a single point (10, 20) gives {10, 20, 11,
// 21}, which Unite and Clip do not take for empty.
struct TPixelBox {
  bool Empty = true;
  TRect R{};
  void Add(int32_t x, int32_t y) {
    if (Empty) {
      R = TRect{x, y, x + 1, y + 1};
      Empty = false;
      return;
    }
    R.Left = std::min(R.Left, x);
    R.Top = std::min(R.Top, y);
    R.Right = std::max(R.Right, x + 1);
    R.Bottom = std::max(R.Bottom, y + 1);
  }
};

}  // namespace

// Eight mapped corners stand in for all gathered nodes: a map that keeps lines straight keeps the
// selection inside their hull. The attached lines are added one by one because their fixed ends
// may lie far outside the box.
void TGrafTrafCursor::PreviewBounds(TRect& r) {
  r = TRect{};
  if (!tool_ || !HasView()) return;
  TGrafTrafTaszk& t = *tool_;
  TPixelBox box;
  int32_t x, y;
  for (int k = 0; k < 8; ++k) {
    TVector3 q;
    t.TransformPointN(t.PreviewCorners[size_t(k)], 1, q);
    if (PointToPixel(q, x, y)) box.Add(x, y);
  }
  if (TKorvDataBase* db = t.Database())
    for (size_t i = 0; i < t.AttachedLines.size() && i < t.AttachedEnds.size(); ++i) {
      const int32_t l = t.AttachedLines[i];
      if (l < 1 || l > db->Lines().Count()) continue;
      const TLineNodeRec e = db->Lines().Line(l);
      TVector3 a = db->Nodes().Coord(e.N1), b = db->Nodes().Coord(e.N2);
      const char code = t.AttachedEnds[i];
      if (code == '1' || code == '3') t.TransformPointN(TVector3(a), 1, a);
      if (code == '2' || code == '3') t.TransformPointN(TVector3(b), 1, b);
      if (PointToPixel(a, x, y)) box.Add(x, y);
      if (PointToPixel(b, x, y)) box.Add(x, y);
    }
  if (box.Empty) return;
  r = box.R;
  Clip(r, 2);
}

void TGrafTrafCursor::CopiesBounds(TRect& r) {
  r = TRect{};
  if (!tool_ || !HasView()) return;
  TGrafTrafTaszk& t = *tool_;
  TPixelBox box;
  int32_t x, y;
  const int32_t copies = std::clamp(t.CopyCount, 0, kMaxTransformCopies);
  for (int k = 0; k < 8; ++k) {
    const TVector3& corner = t.PreviewCorners[size_t(k)];
    // The source's own corners count only when nodes are to be connected, since the connecting
    // lines start there.
    if (!t.NodesToConnect.empty() && PointToPixel(corner, x, y)) box.Add(x, y);
    for (int32_t n = 1; n <= copies; ++n) {
      TVector3 q;
      t.TransformPointN(corner, n, q);
      if (PointToPixel(q, x, y)) box.Add(x, y);
    }
  }
  if (box.Empty) return;
  r = box.R;
  Clip(r, 2);
}

void TGrafTrafCursor::RubberLineBounds(TRect& r) {
  r = TRect{X - 1, Y - 1, X + 2, Y + 2};
  int32_t bx, by;
  // If the base point has no pixel, the rectangle covers only the surroundings of the mouse.
  if (PointToPixel(BasePoint, bx, by)) Unite(r, TRect{bx - 1, by - 1, bx + 2, by + 2});
  Clip(r, 5);
}

bool PreviewWithinBudget(const TGrafTrafTaszk& t) {
  // A copy costs its lines, nodes and loads plus one. With 9999 lines, 10000 nodes and no loads
  // that is 20000, so ten copies just fit the budget and eleven do not. The factors are size_t so
  // that the product is not formed in 32 bits.
  const size_t perCopy = size_t(t.GatheredLineCount) + size_t(t.GatheredNodeCount) + t.GatheredLoads.size() + 1;
  return size_t(std::clamp(t.CopyCount, 0, kMaxTransformCopies)) * perCopy <= kPreviewSegmentBudget;
}
