/*
 * Builds a hidden one-row tool window of seven flat buttons, each taking its command from the
 * lookup the caller passes in. One table gives every button its name, command and picture, and the
 * constructor stores each button in its own field. AnyButtonEnabled later reads those fields
 * through Buttons().
 */
#include "ui/main/frmNagyit.h"

#include "platform/gdi/PictureStore.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Buttons.h"

namespace {

constexpr int32_t kPaletteHelpContext = 111;
constexpr int32_t kButtonSize = 25;

struct TZoomButtonRow {
  const char* Name;
  const char* Action;
  const char* Glyph;
};
constexpr TZoomButtonRow kZoomButtons[] = {
    {"btnNagyit", "acNagyit_Sh", "ZOOM_IN"}, {"btnKicsinyit", "acKicsinyit_Sh", "ZOOM_OUT"},
    {"btnTeljes", "acTeljes_sh", "ZOOM_ALL"}, {"btnMozgat", "acMozgat_Sh", "PAN"},
    {"btnForgat", "acForgat_sh", "ROTATE"},   {"btnViewUndo", "acViewUndo_sh", "VIEW_UNDO"},
    {"btnViewRedo", "acViewRedo_sh", "VIEW_REDO"},
};

}  // namespace

TFrmNagyit::TFrmNagyit(TComponent* AOwner, const std::function<TAction*(const std::string&)>& action)
    : TFloatingTool(AOwner) {
  SetName("FrmNagyit");
  HelpContext = kPaletteHelpContext;
  Actions = new TActionList(this);
  acForm = new TAction(this);
  acForm->SetName("acForm");
  acForm->SetActionList(Actions);
  acForm->SetHelpContext(kPaletteHelpContext);
  // Same order as kZoomButtons: the loop pairs the two by index, so a row moved or added in one
  // must be changed in the other.
  TSpeedButton** fields[] = {&btnNagyit, &btnKicsinyit, &btnTeljes, &btnMozgat, &btnForgat, &btnViewUndo, &btnViewRedo};
  int32_t left = 0;
  for (size_t i = 0; i < std::size(kZoomButtons); ++i) {
    auto* b = new TSpeedButton(this);
    b->SetName(kZoomButtons[i].Name);
    b->SetParent(this);
    b->SetBounds(left, 0, kButtonSize, kButtonSize);
    b->SetFlat(true);
    b->SetShowHint(true);
    b->SetGlyphFile(PictureFolder() + kZoomButtons[i].Glyph + ".bmp");
    // An empty lookup or a null result leaves the button without a command.
    if (TAction* a = action ? action(kZoomButtons[i].Action) : nullptr) b->SetAction(a);
    left += kButtonSize;
    *fields[i] = b;
  }
  // After seven buttons left is 7 * 25 = 175, the width of the row.
  SetClientWidth(left);
  SetClientHeight(kButtonSize);
  SetVisible(false);
}

bool TFrmNagyit::AnyButtonEnabled() const {
  for (TSpeedButton* b : Buttons())
    if (b->Enabled()) return true;
  return false;
}
