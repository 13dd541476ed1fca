/*
 * Offers the selection shapes as a strip of flat buttons and passes the chosen one to the
 * selection palette. The constructor registers the strip with the palette, which later opens it
 * through SetVisible. That override runs FormShow before the strip appears and FormHide after it
 * goes. A click sets the shape, hides the strip and hands control back to the current task.
 */
#include "ui/tasks/frmJelTip.h"

#include "foundation/settings/ShellHooks.h"
#include "platform/gdi/PictureStore.h"
#include "platform/vcl/Buttons.h"
#include "ui/tasks/KijeloloState.h"
#include "ui/tasks/frmKijelolo.h"
#include "ui/views/TaskObj.h"

namespace {

constexpr int32_t kPolygonTag = 12;
constexpr int32_t kShapeGroup = 1;

struct TShapeButtonRow {
  const char* Name;
  int32_t Tag;
  const char* Glyph;
  int32_t ShortHint, LongHint;  // 0: none
};
constexpr TShapeButtonRow kRows[] = {
    {"btnTegla", 0, "SHAPE_BOX", 516, 1990},     {"btnFerdeTegla", 1, "SHAPE_SKEWBOX", 517, 1991},
    {"btnPoligon", kPolygonTag, "SHAPE_POLYGON", 0, 0}, {"btnKorcikk", 2, "SHAPE_SECTOR", 518, 1992},
    {"btnGyuru", 3, "SHAPE_RING", 519, 1993},
};

// Tag 12 is translated to the polygon's shape number; other tags are shape numbers already, so tag
// 3 gives shape 3.
uint8_t ShapeOfTag(intptr_t tag) { return tag == kPolygonTag ? TKijeloloState::kPolygon : uint8_t(tag); }

}  // namespace

TfrmJelTip::TfrmJelTip(TComponent* AOwner, TfrmKijelolo* palette) : TFloatingTool(AOwner), palette_(palette) {
  SetName("frmJelTip");
  HelpContext = kSelectionPaletteHelp;
  // Must keep the order of kRows, because row i is stored through fields[i].
  TSpeedButton** fields[] = {&btnTegla, &btnFerdeTegla, &btnPoligon, &btnKorcikk, &btnGyuru};
  int32_t left = 0;
  for (size_t i = 0; i < std::size(kRows); ++i) {
    auto* b = new TSpeedButton(this);
    b->SetName(kRows[i].Name);
    b->SetParent(this);
    b->SetBounds(left, 0, 30, 28);
    b->SetFlat(true);
    b->Tag = kRows[i].Tag;
    b->SetGroupIndex(kShapeGroup);
    b->SetGlyphFile(PictureFolder() + kRows[i].Glyph + ".bmp");
    if (kRows[i].ShortHint) {
      b->SetHint(ProgramText(kRows[i].ShortHint) + "|" + ProgramText(kRows[i].LongHint));
      b->SetShowHint(true);
    }
    b->OnClick = [this, b](TObject*) { GombClick(b); };
    *fields[i] = b;
    left += 30;
  }
  SetClientWidth(left);
  SetClientHeight(28);
  HideOnClick = true;
  SetVisible(false);
  if (palette_) palette_->ShapePalette = this;
}

void TfrmJelTip::GombClick(TSpeedButton* button) {
  if (palette_) palette_->SetShape(ShapeOfTag(button->Tag));
  HidePalette();
  if (TaskManager) TaskManager->ActivateCurrent();
}

void TfrmJelTip::FormShow() {
  if (!palette_) return;
  for (TSpeedButton* b : Buttons()) b->SetDown(ShapeOfTag(b->Tag) == palette_->GetShape());
  // Both lie in the main window: directly below the shape button.
  SetBounds(palette_->Left() + palette_->btnTipus->Left(), palette_->Top() + palette_->Height(), Width(), Height());
}

void TfrmJelTip::FormHide() {
  if (TaskManager) TaskManager->ActivateCurrent();
}

// The hooks run on a real change alone: showing a visible strip again neither moves it nor updates
// its buttons. FormShow comes first so that the strip appears in place with the right button down.
void TfrmJelTip::SetVisible(bool v) {
  const bool was = Visible();
  if (v && !was) FormShow();
  TFloatingTool::SetVisible(v);
  if (!v && was) FormHide();
}
