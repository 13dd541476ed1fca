/*
 * Builds a small floating palette whose buttons each start the ruler tool with one kind. The
 * constructor makes an action and a flat button for each table row; a press hides the palette,
 * then StartKind hands a new task to the task manager. Showing the palette runs FormShow, which
 * words the hints after the active view's axes and has UpdateActions enable what can start. Both
 * take the view kind from ActiveViewKind, so a missing desktop or view counts as a perspective
 * view.
 */
#include "edit/geometry/frmVonalzo.h"

#include <memory>
#include <string>

#include "edit/geometry/VonalzoTaszk.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Buttons.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

constexpr int32_t kButtonWidth = 100, kButtonHeight = 25;

struct TRulerPaletteRow {
  const char* Button;
  const char* Action;
  uint8_t Kind;
  int32_t Caption;
};
// In the order of the tool bar.
constexpr TRulerPaletteRow kRulerPaletteRows[] = {
    {"tbV", "acV", TVonalzoTaszk::kVertical, 13822},
    {"tbH", "acH", TVonalzoTaszk::kHorizontal, 13821},
    {"tbHV", "acHV", TVonalzoTaszk::kBoth, 13823},
    {"tbSl", "acSl", TVonalzoTaszk::kSlope, 13824},
    {"ToolButton1", "acSlHV", TVonalzoTaszk::kSlopeSquare, 13825},
};

}  // namespace

TfrmVonalzo::TfrmVonalzo(TComponent* AOwner, TModellViewDesktop* desktop, TControl* rulerButton)
    : TFloatingTool(AOwner), Desktop(desktop), RulerButton(rulerButton) {
  SetName("frmVonalzo");
  HelpContext = kHelpContext;
  AutoHide = true;
  MouseBorder = 2;
  Actions = new TActionList(this);
  TAction** actions[] = {&acV, &acH, &acHV, &acSl, &acSlHV};
  TSpeedButton** buttons[] = {&tbV, &tbH, &tbHV, &tbSl, &ToolButton1};
  int32_t left = 0;
  // Rows, actions and buttons are matched by index, so both pointer arrays must keep the table's
  // order: i = 1 fills acH and tbH and puts the button at left 100.
  for (size_t i = 0; i < std::size(kRulerPaletteRows); ++i) {
    const TRulerPaletteRow& row = kRulerPaletteRows[i];
    auto* a = new TAction(this);
    a->SetName(row.Action);
    a->SetActionList(Actions);
    a->SetCaption(ProgramText(row.Caption));
    const uint8_t kind = row.Kind;
    a->OnExecute = [this, kind](TObject*) {
      HidePalette();
      StartKind(kind);
    };
    *actions[i] = a;
    auto* b = new TSpeedButton(this);
    b->SetName(row.Button);
    b->SetParent(this);
    b->SetBounds(left, 0, kButtonWidth, kButtonHeight);
    b->SetFlat(true);
    b->SetShowHint(true);
    b->SetAction(a);
    b->SetCaption(ProgramText(row.Caption));
    left += kButtonWidth;
    *buttons[i] = b;
  }
  SetClientWidth(left);
  SetClientHeight(kButtonHeight);
  OnShow = [this](TObject*) { FormShow(); };
  SetVisible(false);
}

uint8_t TfrmVonalzo::ActiveViewKind() const {
  const TViewPanel* v = Desktop ? Desktop->ActiveView() : nullptr;
  return v ? v->GetViewKind() : kViewPersp;
}

void TfrmVonalzo::FormShow() {
  static const char* const kPlanes[4] = {"XZ", "XY", "YZ", "  "};
  // The view gets the keyboard back when the palette hides.
  if (TViewPanel* v = Desktop ? Desktop->ActiveView() : nullptr) PrevFocus = v->Handle();
  const uint8_t kind = ActiveViewKind();
  // Kinds from 3 up share the two blanks, so both letters can be read for whatever kind comes.
  // Kind 0 gives "XZ": X for the horizontal hint, Z for the vertical one.
  const std::string plane = kPlanes[kind <= 3 ? kind : 3];
  const std::string first(1, plane[0]), second(1, plane[1]);
  acSl->SetHint(ProgramText(kTextSlopeHint));
  // In other views these four hints keep their former text; UpdateActions disables their actions
  // by the same test.
  if (kind < kViewPersp) {
    acH->SetHint(Format(ProgramText(kTextAxisHint), first));
    acV->SetHint(Format(ProgramText(kTextAxisHint), second));
    acHV->SetHint(Format(ProgramText(kTextBothHint), first, second));
    acSlHV->SetHint(ProgramText(kTextSlopeSquareHint));
  }
  UpdateActions();
}

void TfrmVonalzo::UpdateActions() {
  const bool canStart = TaskManager && TaskManager->CanStart(kLevelTool);
  const bool axisView = ActiveViewKind() < kViewPersp;
  for (TAction* a : {acH, acV, acHV, acSlHV}) a->SetEnabled(canStart && axisView);
  acSl->SetEnabled(canStart);
}

bool TfrmVonalzo::StartKind(uint8_t kind) {
  // Asked again here because StartKind is public and the state may have changed since
  // UpdateActions last ran.
  if (!TaskManager || !TaskManager->CanStart(kLevelTool)) return false;
  auto task = std::make_unique<TVonalzoTaszk>(kLevelTool, kind);
  task->ToolButton = RulerButton;
  return TaskManager->StartTask(std::move(task));
}
