/*
 * Fills a one-row floating palette from a small table, giving each row an action and a flat button
 * bound to it. A click hides the palette and then starts the construction with that row's parallel
 * flag. Enabling follows whether such a construction may start, and captions and hints come from
 * the main window's actions through the lookup passed to the constructor.
 */
#include "edit/geometry/frmGeo.h"

#include "edit/geometry/GeoMerolegesTaszk.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Buttons.h"

namespace {
constexpr int32_t kButtonWidth = 96, kButtonHeight = 25;
}  // namespace

TfrmGeo::TfrmGeo(TComponent* AOwner, std::function<TAction*(const std::string&)> mainAction)
    : TFloatingTool(AOwner), mainAction_(std::move(mainAction)) {
  SetName("frmGeo");
  AutoHide = true;
  MouseBorder = 10;
  Actions = new TActionList(this);
  struct TRow {
    const char *Button, *Action;
    bool Parallel;
    TAction** ActionSlot;
    TSpeedButton** ButtonSlot;
  };
  const TRow rows[] = {{"btnMeroleges", "acMeroleges", false, &acMeroleges, &btnMeroleges},
                       {"btnParhuzamos", "acParhuzamos", true, &acParhuzamos, &btnParhuzamos}};
  int32_t left = 0;
  for (const TRow& row : rows) {
    auto* a = new TAction(this);
    a->SetName(row.Action);
    a->SetActionList(Actions);
    // Copied out of the row because the handler runs long after the local table is gone; capturing
    // the row by reference would dangle.
    const bool parallel = row.Parallel;
    a->OnExecute = [this, parallel](TObject*) {
      HidePalette();
      StartGeoMeroleges(parallel);
    };
    *row.ActionSlot = a;
    auto* b = new TSpeedButton(this);
    b->SetName(row.Button);
    b->SetParent(this);
    b->SetBounds(left, 0, kButtonWidth, kButtonHeight);
    b->SetFlat(true);
    b->SetShowHint(true);
    b->SetAction(a);
    left += kButtonWidth;
    *row.ButtonSlot = b;
  }
  SetClientWidth(left);
  SetClientHeight(kButtonHeight);
  SetVisible(false);
}

void TfrmGeo::UpdateActions() {
  const bool can = CanStartGeoMeroleges();
  acMeroleges->SetEnabled(can);
  acParhuzamos->SetEnabled(can);
}

// A main action that the lookup doesn't find leaves the palette's own caption and hint as they
// were.
void TfrmGeo::TakeHints() {
  if (!mainAction_) return;
  for (auto [own, main] : {std::pair{acMeroleges, "acGeoMeroleg"}, std::pair{acParhuzamos, "acGeoParh"}})
    if (TAction* m = mainAction_(main)) {
      own->SetHint(m->Hint());
      own->SetCaption(m->Caption());
    }
}
