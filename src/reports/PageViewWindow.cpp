/*
 * Shows one page picture across the full width of an OpenGL panel and lets the mouse drag it up
 * and down. SetPage takes the picture and its aspect, LayoutPage turns the panel's width and that
 * aspect into FPageRect, and painting shifts a copy of that rectangle by FScrollOffset plus
 * FDragDelta. During a drag only FDragDelta changes; releasing the button folds it into
 * FScrollOffset. LayoutPage has to run after a change of aspect or panel size and before the paint
 * that follows.
 */
#include "reports/PageViewWindow.h"

#include <cmath>

#include "foundation/settings/ShellHooks.h"
#include "platform/gdi/Canvas.h"
#include "reports/Composer.h"

namespace {

constexpr int32_t kPageViewWidth = 560;
constexpr int32_t kPageViewHeight = 720;
constexpr int32_t kPageViewTextCaption = 16060;

}  // namespace

TfrmPreview::TfrmPreview(TComponent* AOwner) : TfrmDefault(AOwner) {
  SetName("frmPreview");
  SetClientWidth(kPageViewWidth);
  SetClientHeight(kPageViewHeight);

  ToolBar1 = new TToolBar(this);
  ToolBar1->SetName("ToolBar1");
  ToolBar1->SetParent(this);
  ToolBar1->SetAlign(TAlign::alTop);
  ToolBar1->SetShowCaptions(true);
  ToolButton1 = new TToolButton(this);
  ToolButton1->SetName("ToolButton1");
  ToolButton1->SetParent(ToolBar1);
  ToolButton1->SetCaption("\u21BB");
  ToolButton1->OnClick = [this](TObject* s) { ToolButton1Click(s); };
  ToolBar1->ArrangeButtons();

  opDraw = new TOpenGlPanel(this);
  opDraw->SetName("opDraw");
  opDraw->SetParent(this);
  opDraw->SetAlign(TAlign::alClient);
  opDraw->SetColor(clWindow);
  opDraw->OnPaint = [this](TObject* s) { opDrawPaint(s); };
  opDraw->OnResize = [this](TObject* s) { opDrawResize(s); };
  opDraw->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    opDrawMouseDown(s, b, sh, x, y);
  };
  opDraw->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { opDrawMouseMove(s, sh, x, y); };
  opDraw->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    opDrawMouseUp(s, b, sh, x, y);
  };

  OnCreate = [this](TObject* s) { FormCreate(s); };
}

TfrmPreview::~TfrmPreview() = default;

void TfrmPreview::SetPage(const TMetafile* graphic) {
  FPageGraphic = graphic;
  // A picture without an extent has no aspect of its own.
  if (graphic && graphic->Width() > 0 && graphic->Height() > 0)
    FAspect = double(graphic->Height()) / double(graphic->Width());
  LayoutPage();
  if (opDraw) opDraw->Invalidate();
}

void TfrmPreview::LayoutPage() {
  if (!opDraw) return;
  // Read before FPageRect is overwritten, because the offset is rescaled by new height over old:
  // an offset of -100 on a page 792 high becomes -200 when the page grows to 1584.
  const int32_t previousHeight = FPageRect.Height();
  const TRect client = opDraw->ClientRect();
  FPageRect = client;
  // The height follows from the width alone, so the page may be taller than the panel: 560 wide at
  // the default aspect of 1.41421 gives 792.
  FPageRect.Bottom = FPageRect.Top + int32_t(std::lround(client.Width() * FAspect));
  const int32_t height = FPageRect.Height();
  // The page keeps its place relative to its size.
  if (previousHeight > 0 && FScrollOffset != 0) FScrollOffset = TComposer::MulDiv(FScrollOffset, height, previousHeight);
}

void TfrmPreview::FormCreate(TObject*) {
  SetCaption(ProgramText(kPageViewTextCaption));
  LayoutPage();
}

void TfrmPreview::opDrawPaint(TObject*) {
  TCanvas* c = opDraw->Canvas();
  if (!c) return;
  c->Brush.Color = clWindow;
  c->FillRect(opDraw->ClientRect());
  // A copy is shifted, so FPageRect stays the unscrolled layout that LayoutPage measures the next
  // time.
  TRect page = FPageRect;
  const int32_t dy = FScrollOffset + FDragDelta;
  page.Top += dy;
  page.Bottom += dy;
  if (FPageGraphic) c->StretchDraw(page, *FPageGraphic);
  // The outline along the top, right and bottom edges; the left edge is
  // the panel's own.
  c->Pen.Color = clGrayText;
  c->MoveTo(page.Left, page.Top);
  c->LineTo(page.Right - 1, page.Top);
  c->LineTo(page.Right - 1, page.Bottom - 1);
  c->LineTo(page.Left - 1, page.Bottom - 1);
}

void TfrmPreview::opDrawResize(TObject*) {
  LayoutPage();
  opDraw->Invalidate();
}

void TfrmPreview::opDrawMouseDown(TObject*, TMouseButton, TShiftState, int X, int Y) {
  FDragging = true;
  FDragStart = TPoint{X, Y};
  FDragDelta = 0;
  opDraw->SetCursor(crHandPoint);
}

// Moves without a pressed button end here. The distance is taken from the press point and not from
// the last move, so lost moves do no harm.
void TfrmPreview::opDrawMouseMove(TObject*, TShiftState, int, int Y) {
  if (!FDragging) return;
  FDragDelta = Y - FDragStart.y;
  opDraw->Repaint();
}

void TfrmPreview::opDrawMouseUp(TObject*, TMouseButton, TShiftState, int, int Y) {
  if (!FDragging) return;
  // The page lands where the button is released.
  FDragDelta = Y - FDragStart.y;
  // The drag is folded in and then zeroed before the repaint; otherwise painting would add it
  // twice. Pressed at 300 and released at 180, an offset of 0 becomes -120.
  FDragging = false;
  FScrollOffset += FDragDelta;
  FDragDelta = 0;
  opDraw->Repaint();
  opDraw->SetCursor(crDefault);
}

void TfrmPreview::ToolButton1Click(TObject*) { opDraw->Repaint(); }
