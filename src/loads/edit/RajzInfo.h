// The drawing context that the tools placing loads on domains share when
// they draw straight onto a view's canvas (cursor feedback, previews of a
// move or a mirror): the canvas, the view and its device, the model, and
// how world points reach the canvas's pixels. The domain-load context adds
// the pens and brushes of forces and moments.
#pragma once

#include <array>
#include <cstdint>

#include "loads/data/LoadRecords.h"
#include "loads/edit/RegioKoncSymbols.h"
#include "platform/types/GraphicsTypes.h"

class TCanvas;
class TKorvDataBase;
class TPaintDevice;
class TTaskCursor;
class TViewData;
struct TCursorViewRec;

class TRajzInfo {
 public:
  TRajzInfo() = default;
  virtual ~TRajzInfo() = default;
  TRajzInfo(const TRajzInfo&) = delete;
  TRajzInfo& operator=(const TRajzInfo&) = delete;

  // Filled by the owner after construction.
  TCanvas* Canvas = nullptr;
  TPaintDevice* Device = nullptr;
  TViewData* View = nullptr;
  const TKorvDataBase* Database = nullptr;
  // World points to the canvas's pixels and the view's depth.
  TSymbolView Symbols;
  // The load case whose drawing scales size line-load ordinates, and the
  // view's symbol scale.
  int32_t LoadCase = 1;
  double SymbolScale = 1;

  // The mapping of a task cursor's view (rec filled by the cursor).
  void FillFromCursor(const TTaskCursor& cursor, const TCursorViewRec& rec);
  // The screen length of a line-load ordinate of the value in the load case, in pixels.
  double LineOrdinatePixels(double value) const;
};

class TRegioKoncRajzInfo : public TRajzInfo {
 public:
  // Drawing colour table entries of the force and the moment pens.
  static constexpr int32_t kForceColor = 38, kMomentColor = 39;

  // The pens and brushes in the placing colours, arrowheads filled.
  void Create();
  // The same objects in colours of the caller's choice.
  void SetColors(TColor force, TColor moment);

  TPen ForcePen, MomentPen;
  TBrush ForceBrush, MomentBrush;
  bool Fill = false;
};

// A kind 31 or 33 record drawn along the axes of its direction mode.
void DrawConcentratedLoad(const TTeherRec& r, TRegioKoncRajzInfo& context);
// Its six components at position along the axis points (a mapped preview).
void DrawConcentratedLoadSymbol(const TTeherRec& r, TRegioKoncRajzInfo& context, const TVector3& position,
                                const std::array<TVector3, 3>& axisPoints);
// One line-load piece of kind 32 or 34.
void DrawLineLoadPiece(const TTeherRec& r, TRegioKoncRajzInfo& context);
// One piece of kind 35, over no region.
void DrawEmptyLinePiece(const TTeherRec& r, TRegioKoncRajzInfo& context);
// Paints shapes in the context's pens and brushes.
void PaintSymbolShapes(TRegioKoncRajzInfo& context, const std::vector<TSymbolShape>& shapes);
