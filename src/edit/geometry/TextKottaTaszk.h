// The label tool: a block of text lines placed in the view and joined by a
// leader to a point of the model. An annotation carries the text of the
// floating window; a result label the result text of the object under the
// cursor (as the result display's hint gives it) and the view's result
// component. The anchor is bound to its object as a level mark is. Each
// placement is one undo step named by the label's first line.
#pragma once

#include <cstdint>
#include <string>

#include "edit/geometry/GrafCspTaszk.h"
#include "edit/geometry/KottaTaszk.h"
#include "edit/geometry/SzintKottaTaszk.h"
#include "foundation/geometry/AzonositasRec.h"
#include "foundation/gui/DrawProcs.h"

class TTextKottaTaszk;

// Where the text block of w x h pixels goes for the cursor at (xc, yc) and
// the anchor at (xa, ya) on the screen. Attach: before the anchor (phase 0)
// 1, the block hanging from the cursor; then 0 beside the cursor at mid
// height, -1 above and 1 below it when the leader runs mostly across, 3
// centred under or over it, -2 left and 2 right of it when it runs mostly up
// or down (a quarter of the larger offset decides).
struct TLabelPlacement {
  int32_t Attach = 1;
  int32_t Left = 0, Top = 0;
};
TLabelPlacement PlaceLabelBlock(int32_t phase, int32_t xc, int32_t yc, int32_t xa, int32_t ya, int32_t w,
                                int32_t h);

// The preview: the text block in the label font, framed for a boxed label,
// and the leader from the anchor once it is given.
class TTextKottaCursor : public TGrafCspCursor {
 public:
  TTextKottaCursor(TTextKottaTaszk* task, TCursorViewInfo* viewInfo);
  void Draw() override;
  void GetBoundsRect(TRect& r) override;
  void Detach() { owner_ = nullptr; }

  TDimensionHost Host;
  // The block was drawn; Attach is then its placement code.
  bool Shown = false;
  int32_t Attach = 1;

 private:
  // The cursor (XC, YC), the anchor (XA, YA), the block measured in the
  // label font (which Layout sets on c) and its place.
  struct TPreview {
    int32_t Phase = 0, XC = 0, YC = 0, XA = 0, YA = 0;
    TTextBlockExtent Extent;
    int32_t Width = 0, Height = 0, LineHeight = 0;
    TLabelPlacement Place;
  };
  bool Layout(TCanvas& c, TPreview& l);
  TTextKottaTaszk* owner_;
};

class TTextKottaTaszk : public TKottaKindTaszk {
 public:
  static constexpr int32_t kTextStatus[3] = {5411, 5412, 5413};
  static constexpr int32_t kTextAnnotationStep = 112, kTextResultStep = 114, kTextDefault = 5269;
  // The option set of the result text.
  static constexpr int32_t kResultTextOptions = 31;

  TTextKottaTaszk(int32_t level, bool resultMode);
  ~TTextKottaTaszk() override;

  // State is the phase: 0 waiting for the anchor, 1 for the text's place.
  bool ResultMode = false;
  // The single hit whose result text the label takes (result mode).
  TAzonositasRec ResultHit{};
  bool HasResultHit = false;
  // The anchor: its object and point.
  TDimensionHost AnchorHost;

  void Start() override;
  void Activate() override;
  void Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) override;
  void GetStatusText(std::string& text) override;
  void IdentificationChanged() override;
  void CursorMoved(TTaskCursor* cursor, const TVector3& point) override;

  void HandleClick() override;
  void Reset() override;
  // Dimension lines are never picked for a mark or a label.
  int32_t PlaceState() const override { return -1; }

 private:
  bool Store(int32_t attach, float dx, float dy);
};
