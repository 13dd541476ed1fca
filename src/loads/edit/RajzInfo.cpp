/*
 * Links a view's canvas to the load symbol builders. FillFromCursor stores how world points reach
 * pixels, the drawing functions have shapes computed through that mapping, and PaintSymbolShapes
 * puts them on the canvas. The mapping has to be filled before drawing, since the builders return
 * no shapes without a Project function.
 */
#include "loads/edit/RajzInfo.h"

#include <cmath>
#include <cstdlib>

#include "loads/data/DBTeherEsetObj.h"
#include "model/core/KorvDataBase.h"
#include "platform/gdi/Canvas.h"
#include "ui/views/TaskCursor.h"

namespace {

// The line-load family of the load cases' drawing scales.
constexpr int32_t kLineLoadFamily = 3;

}  // namespace

void TRajzInfo::FillFromCursor(const TTaskCursor& cursor, const TCursorViewRec& rec) {
  Canvas = cursor.GetCanvas();
  Device = rec.Device;
  // The record counts axes from 1: HorzAxis 1 and DepthAxis 3 become indices 0 and 2.
  const int32_t h = rec.HorzAxis - 1, d = rec.DepthAxis - 1;
  // Resetting before the range test means that a bad axis leaves an empty mapping, not the one of
  // an earlier view.
  Symbols = TSymbolView{};
  if (h < 0 || h > 2 || d < 0 || d > 2) return;
  Symbols.DepthIndex = d;
  // The stored function keeps this pointer, so the cursor must outlive every use of Symbols.
  const TTaskCursor* c = &cursor;
  Symbols.Project = [c, d](const TVector3& world, TVector3& screen) {
    int32_t px = 0, py = 0;
    if (!c->PointToPixel(world, px, py)) return false;
    // x and y are pixels, but the third value stays a world coordinate along the depth axis.
    screen = {double(px), double(py), world[d]};
    return true;
  };
  TVector3 unit = ZeroVector;
  unit[h] = 1;
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // The scale is measured, not read: if the origin lands at x = 400 and the unit point at 450, it
  // is 50 pixels per unit. If either point fails to project, the default remains.
  if (cursor.PointToPixel(ZeroVector, x0, y0) && cursor.PointToPixel(unit, x1, y1))
    Symbols.PixelsPerUnit = std::abs(x1 - x0);
}

double TRajzInfo::LineOrdinatePixels(double value) const {
  if (!Database || !std::isfinite(value)) return 0;
  return Database->LoadCases().DrawnLength(kLineLoadFamily, LoadCase, value) * SymbolScale;
}

void TRegioKoncRajzInfo::Create() {
  SetColors(ViewDrawColor(kForceColor), ViewDrawColor(kMomentColor));
  Fill = true;
}

void TRegioKoncRajzInfo::SetColors(TColor force, TColor moment) {
  ForcePen.Color = force;
  MomentPen.Color = moment;
  ForceBrush.Color = force;
  MomentBrush.Color = moment;
  ForceBrush.Style = MomentBrush.Style = TBrushStyle::bsSolid;
}

void PaintSymbolShapes(TRegioKoncRajzInfo& context, const std::vector<TSymbolShape>& shapes) {
  if (!context.Canvas) return;
  TCanvas& c = *context.Canvas;
  const TPenMode mode = c.Pen.Mode;
  // The overload falls back on this style for shapes that are not dotted, and on this width for
  // shapes that give none.
  c.Pen.Style = context.ForcePen.Style;
  c.Pen.Width = context.ForcePen.Width;
  PaintSymbolShapes(c, shapes, uint32_t(context.ForcePen.Color), uint32_t(context.MomentPen.Color));
  c.Pen.Mode = mode;
}

void DrawConcentratedLoad(const TTeherRec& r, TRegioKoncRajzInfo& context) {
  if (!context.Database) return;
  DrawConcentratedLoadSymbol(r, context, LoadPoint(r, 33), ConcentratedLoadAxisPoints(*context.Database, r));
}

void DrawConcentratedLoadSymbol(const TTeherRec& r, TRegioKoncRajzInfo& context, const TVector3& position,
                                const std::array<TVector3, 3>& axisPoints) {
  PaintSymbolShapes(context, ConcentratedLoadSymbol(r, position, axisPoints, context.Symbols, context.Fill));
}

void DrawLineLoadPiece(const TTeherRec& r, TRegioKoncRajzInfo& context) {
  if (!context.Database) return;
  PaintSymbolShapes(context, LineLoadPieceSymbol(*context.Database, r, context.Symbols,
                                                 [&context](double v) { return context.LineOrdinatePixels(v); },
                                                 context.Fill));
}

void DrawEmptyLinePiece(const TTeherRec& r, TRegioKoncRajzInfo& context) {
  PaintSymbolShapes(context, EmptyLinePieceSymbol(r, context.Symbols));
}
