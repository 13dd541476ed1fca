#include "design/rcbeam/ui/GerEllPanel.h"

#include "design/rcbeam/ui/frGerEll.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "ui/tasks/KoordObj.h"
#include "ui/views/TaskObj.h"

namespace {

// Pixels kept between the coordinate window and the edges around it.
constexpr int32_t kGerKoordInset = 4;
// The display flag of the panel's own axes symbol.
constexpr uint8_t kGerDisplayAxesSymbol = 0x40;

}  // namespace

// ---- the panel ----

TGerEllTaskPanel::TGerEllTaskPanel(TComponent* AOwner, TTaskDesktop* desktop, TfrmGerEll* window)
    : TKorvTaskPanel(AOwner, desktop, 0, 0, 0, 1, 1), Window(window) {
  SetName("GerEllTaskPanel");
}

void TGerEllTaskPanel::InitControls() {
  TKorvTaskPanel::InitControls();
  SetDisplayFlags(uint8_t(DisplayFlags & ~kGerDisplayAxesSymbol));
}

void TGerEllTaskPanel::PressViewButton(uint8_t kind) {
  // A second zoom while one runs is refused and no button changes.
  if (TaskManager && !TaskManager->CanStart(kLevelZoom)) return;
  TKorvTaskPanel::PressViewButton(kind);
  if (!Window) return;
  if (Window->Koord) Window->Koord->Koord().Constraint.Disable();
  if (TSpeedButton* b = Window->ViewButton(kind)) b->SetDown(true);
}

void TGerEllTaskPanel::ReleaseViewButton(uint8_t kind, bool commit) {
  TKorvTaskPanel::ReleaseViewButton(kind, commit);
  if (!Window) return;
  if (TSpeedButton* b = Window->ViewButton(kind)) b->SetDown(false);
  if (Window->Koord) Window->Koord->Koord().Constraint.Enable();
}

void TGerEllTaskPanel::GetModelExtent(double& xMin, double& yMin, double& xMax, double& yMax) {
  double w[4] = {0, -1, 1, 1};
  if (Window) Window->GetPageWindow(0, w);
  xMin = w[0];
  yMin = w[1];
  xMax = w[2];
  yMax = w[3];
}

void TGerEllTaskPanel::PaintGDI() {
  if (Window) Window->PaintPanel();
}

// ---- the coordinate window ----

TGerEllKoord::TGerEllKoord(TComponent* AOwner, TfrmGerEll* window) : TfrmKoord(AOwner), Window(window) {
  SetName("GerEllKoord");
}

void TGerEllKoord::InitFields() {
  InitSectionPlaneFields();
  UpdateSectionPlaneCaptions();
}

void TGerEllKoord::PlaceDefault() {
  if (!Parent() || !Window || !Window->Panel) return;
  TControl* panel = Window->Panel;
  int32_t left = panel->Left(), top = panel->Top();
  for (TWinControl* p = panel->Parent(); p && p != Parent(); p = p->Parent()) {
    left += p->Left();
    top += p->Top();
  }
  SetBounds(left + panel->Width() - kGerKoordInset - Width(), top + panel->Height() - kGerKoordInset - Height(), Width(),
            Height());
}

void TGerEllKoord::GetAllowedRect(TRect& r) {
  if (!Parent()) {
    r = TRect{};
    return;
  }
  r = Parent()->ClientRect();
  r.Left += kGerKoordInset;
  r.Top += kGerKoordInset;
  r.Right -= kGerKoordInset;
  r.Bottom -= kGerKoordInset;
}

void TGerEllKoord::OriginMark(bool draw) {
  (void)draw;
  // The origin marker is drawn with the panel's picture.
  if (Window) Window->InvalidateParts(GerParts({kGerPartContent, kGerPartScreen}));
}

void TGerEllKoord::FocusActiveView() {
  if (Window && Window->Panel && Window->Panel->CanFocus()) Window->Panel->SetFocus();
}

// ---- the picture generator ----

TGerMetafileGenerator::TGerMetafileGenerator(TfrmGerEll* window) : Window(window) { UseViewport1 = false; }

void TGerMetafileGenerator::DrawPanel(int32_t, TPaintDevice& device) {
  if (Window) Window->DrawOn(device, kGerAllParts);
}

void TGerMetafileGenerator::GetPageSize(int32_t& width, int32_t& height) {
  width = PictureWidth;
  height = PictureHeight;
  if ((width <= 0 || height <= 0) && Window && Window->Panel) {
    width = Window->Panel->Width();
    height = Window->Panel->Height();
  }
}

void TGerMetafileGenerator::GetPanelWindow(int32_t, double& xMin, double& xMax, double& yMin, double& yMax) {
  double w[4] = {0, -1, 1, 1};
  if (Window) Window->GetPageWindow(0, w);
  xMin = w[0];
  yMin = w[1];
  xMax = w[2];
  yMax = w[3];
}

double TGerMetafileGenerator::ScaleX() { return Window ? Window->DrawingScaleX() : 1.0; }
