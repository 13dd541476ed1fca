/*
 * Builds a small borderless palette of two buttons that switch the shading of the active result
 * panel between wireframe and hidden-line. The panel is asked of the host each time it is needed,
 * so the palette holds no panel pointer of its own and works with none. ShowAt places and shows
 * the palette; a click goes through its action to SetShading, which changes the panel and then
 * reads the state back into the buttons. The panel's shading is thus the one source of what the
 * buttons show.
 */
#include "design/rccolumn/ui/frVBOAbrMod.h"

#include <string>

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "platform/gdi/PictureStore.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Buttons.h"

namespace {
enum : int32_t { kTextWireframe = 858, kTextHidden = 5478 };
constexpr int32_t kButtonWidth = 29, kButtonHeight = 28;
}  // namespace

TfrmVBOAbrMod::TfrmVBOAbrMod(TComponent* AOwner, TColumnShadingHost host)
    : TFloatingTool(AOwner), host_(std::move(host)) {
  SetName("frmVBOAbrMod");
  AutoHide = true;
  MouseBorder = 1;
  SetBorderStyle(TFormBorderStyle::bsNone);
  ActionList1 = new TActionList(this);
  btnDrotvaz = AddToolButton(ActionList1, "btnDrotvaz", "acDrotvaz", kWireframeImage,
                             StripMenuCaption(ProgramText(kTextWireframe)), "", 0, kButtonWidth, kButtonHeight,
                             [this] { acDrotvazExecute(); }, acDrotvaz);
  btnTakart = AddToolButton(ActionList1, "btnTakart", "acTakart", kHiddenImage,
                            StripMenuCaption(ProgramText(kTextHidden)), "", kButtonWidth, kButtonWidth,
                            kButtonHeight, [this] { acTakartExecute(); }, acTakart);
  btnDrotvaz->SetGlyphFile(PictureFolder() + "MODE_DROTVAZ.bmp");
  btnTakart->SetGlyphFile(PictureFolder() + "MODE_TAKART.bmp");
  // Both buttons must be able to stand up together: that is the state when there is no active
  // panel or when its shading is neither of the two.
  for (TSpeedButton* b : {btnDrotvaz, btnTakart}) b->AllowAllUp = true;
  // Kept with the palette's actions, without handlers.
  for (TAction** a : {&acTest, &acLatvany}) {
    *a = new TAction(this);
    (*a)->SetName(a == &acTest ? "acTest" : "acLatvany");
    (*a)->SetActionList(ActionList1);
  }
  SetClientWidth(2 * kButtonWidth);
  SetClientHeight(kButtonHeight);
  OnMouseDown = [this](TObject*, TMouseButton b, TShiftState, int, int) { PaletteMouseDown(b); };
  SetVisible(false);
}

void TfrmVBOAbrMod::ShowAt(TControl* rollButton) {
  SetRollButton(rollButton);
  if (TGlPanel* panel = host_.ActivePanel ? host_.ActivePanel() : nullptr) SetNextFocus(panel);
  if (rollButton) {
    // The corner is found in screen coordinates and turned into the parent's, because the button
    // and the palette may have different parents. Without a parent the screen point is used as it
    // is.
    const TPoint corner = rollButton->ClientToScreen(TPoint{rollButton->Width(), -3});
    const TPoint at = Parent() ? Parent()->ScreenToClient(corner) : corner;
    SetLeft(at.x);
    SetTop(at.y);
  }
  // Refreshed before it shows, since the panel or its shading may have changed while the palette
  // was hidden.
  UpdateActions();
  SetVisible(true);
}

void TfrmVBOAbrMod::UpdateActions() {
  const TGlPanel* panel = host_.ActivePanel ? host_.ActivePanel() : nullptr;
  const bool wire = panel && panel->Shading() == shWireFrame;
  const bool hidden = panel && panel->Shading() == shSolidEdges;
  acDrotvaz->SetChecked(wire);
  btnDrotvaz->SetDown(wire);
  acTakart->SetChecked(hidden);
  btnTakart->SetDown(hidden);
}

void TfrmVBOAbrMod::SetShading(TGLShading shading) {
  // Without a panel the refresh below still runs and puts a button just pressed back up.
  if (TGlPanel* panel = host_.ActivePanel ? host_.ActivePanel() : nullptr) panel->SetShading(shading);
  UpdateActions();
}

void TfrmVBOAbrMod::acDrotvazExecute() { SetShading(shWireFrame); }

void TfrmVBOAbrMod::acTakartExecute() { SetShading(shSolidEdges); }

void TfrmVBOAbrMod::PaletteMouseDown(TMouseButton button) {
  if (button != TMouseButton::mbLeft) return;
  // A palette that stays out gives the focus back to the panel it works on.
  if (!AutoHide)
    if (TGlPanel* panel = host_.ActivePanel ? host_.ActivePanel() : nullptr) SetNextFocus(panel);
  if (host_.Repaint) host_.Repaint();
}
