/*
 * Shows how far a running check has come, as a bar and a percentage, in a small window that can be
 * dragged by any of its parts. VBOCheckProgress passes a fraction to the global form, and
 * SetFraction updates both displays and lets pending messages through.
 */
#include "design/rccolumn/ui/frVBOpro.h"

#include <cmath>
#include <cstdio>

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "platform/types/GraphicsTypes.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Panels.h"

// While this is null, VBOCheckProgress does nothing, so a computation can report progress without
// a window.
TfrmVBOpro* frmVBOpro = nullptr;

namespace {

constexpr int32_t kTextComputing = 4399;
constexpr int32_t kWidth = 300, kHeight = 84;

}  // namespace

TfrmVBOpro::TfrmVBOpro(TComponent* AOwner) : TfrmDefault(AOwner) {
  SetName("frmVBOpro");
  SetBorderStyle(TFormBorderStyle::bsDialog);
  SetClientWidth(kWidth);
  SetClientHeight(kHeight);
  Label1 = new TLabel(this);
  Label1->SetName("Label1");
  Label1->SetParent(this);
  Label1->SetBounds(12, 10, kWidth - 24, 16);
  Label2 = new TLabel(this);
  Label2->SetName("Label2");
  Label2->SetParent(this);
  Label2->SetBounds(12, 56, kWidth - 24, 16);
  Label2->Font().Color = clNavy;
  Label2->Font().Changed();
  ProgressBar1 = new TProgressBar(this);
  ProgressBar1->SetName("ProgressBar1");
  ProgressBar1->SetParent(this);
  ProgressBar1->SetBounds(12, 32, kWidth - 24, 18);
  ProgressBar1->SetMin(0);
  ProgressBar1->SetMax(100);
  // No caption bar: a press anywhere drags the window.
  for (TControl* c : {static_cast<TControl*>(this), static_cast<TControl*>(Label1),
                      static_cast<TControl*>(Label2), static_cast<TControl*>(ProgressBar1)}) {
    c->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState, int x, int y) {
      if (b == TMouseButton::mbLeft) DragStart(x, y);
    };
    c->OnMouseMove = [this](TObject*, TShiftState s, int x, int y) { DragMove(s, x, y); };
    c->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { dragging_ = false; };
  }
  OnCreate = [this](TObject*) {
    SetFormNumber(kFormNumber);
    Label1->SetCaption(ProgramText(kTextComputing));
    Label2->SetCaption("0%");
  };
}

void TfrmVBOpro::SetFraction(double fraction) {
  // Written as a negated comparison because NaN fails every comparison and so ends up here as 0,
  // before lround sees it.
  if (!(fraction >= 0)) fraction = 0;  // NaN too
  if (fraction > 1) fraction = 1;
  // Rounds to whole percent: 0.456 gives 46, shown alike by the bar and the label.
  const int position = int(std::lround(100.0 * fraction));
  ProgressBar1->SetPosition(position);
  char text[16];
  std::snprintf(text, sizeof text, "%d%%", position);
  Label2->SetCaption(text);
  // Lets the window repaint and be dragged during the computation. Other event handlers can
  // therefore run before this call returns.
  ProcessMessages();
}

void TfrmVBOpro::DragStart(int x, int y) {
  dragging_ = true;
  dragX_ = x;
  dragY_ = y;
}

// Moves the form by the distance from the press point: pressed at x 20 and now at 25, a left edge
// of 100 becomes 105. If the left button is no longer held, the drag ends even without a mouse-up
// event.
void TfrmVBOpro::DragMove(TShiftState shift, int x, int y) {
  if (!dragging_ || !(shift & ssLeft)) {
    dragging_ = false;
    return;
  }
  // The press point stays under the mouse.
  SetBounds(Left() + x - dragX_, Top() + y - dragY_, Width(), Height());
}

void VBOCheckProgress(double fraction) {
  if (frmVBOpro) frmVBOpro->SetFraction(fraction);
}
