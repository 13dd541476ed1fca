/*
 * Builds the two-button palette from one table and starts the chosen interface tool. A palette
 * press goes through Choose: GombClick presses the button, hands its picture and caption to the
 * main window's button and hides the palette, then StartInterfaceTool makes the task. A click on
 * the main window's button takes another path, from its current picture through ActionName to the
 * main action that run_ starts. The picture number is the shared key, so the table, each button's
 * Tag and the main button's picture must agree.
 */
#include "edit/elements/frmInterfacePalette.h"

#include <memory>
#include <utility>

#include "edit/elements/InterfaceTaszk.h"
#include "foundation/settings/ShellHooks.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "ui/views/TaskObj.h"

namespace {

// The buttons carry their names: the tool bars show captions, not pictures.
constexpr int32_t kButtonWidth = 100, kButtonHeight = 25;
constexpr int32_t kTextHintShort = 1502, kTextHintLong = 1503;

// One row for each tool. The order of the rows must match the action and button arrays in the
// constructor, which are filled by the same index.
struct TInterfacePaletteRow {
  const char* Button;
  const char* Action;  // the palette's own
  const char* MainAction;
  int32_t Image;
  int32_t Caption;
};
constexpr TInterfacePaletteRow kRows[] = {
    {"btnPoint", "acPoint", "acInterfaceP", kInterfacePointImage, 1807},
    {"btnLine", "acLine", "acInterfaceL", kInterfaceLineImage, 1808},
};

// A hint holds two texts: the part before the bar is the short one shown at the pointer, the part
// after it the long one.
std::string PaletteHint() { return ProgramText(kTextHintShort) + "|" + ProgramText(kTextHintLong); }

}  // namespace

bool StartInterfaceTool(int32_t image, TControl* button) {
  // Asked before a task is built, so a refused start leaves nothing to undo.
  if (!TaskManager || !TaskManager->CanStart(kLevelTool)) return false;
  std::unique_ptr<TInterfaceTaszk> task;
  if (image == kInterfacePointImage) task = std::make_unique<TInterfaceTaszk_NN>(kLevelTool);
  else if (image == kInterfaceLineImage) task = std::make_unique<TInterfaceTaszk_LL>(kLevelTool);
  else return false;
  // The button that started the tool stays down while it runs.
  task->ToolButton = button;
  // The manager owns the task from here on.
  return TaskManager->StartTask(std::move(task));
}

const char* TfrmInterface::ActionName(int32_t image) {
  for (const TInterfacePaletteRow& row : kRows)
    if (row.Image == image) return row.MainAction;
  return nullptr;
}

TfrmInterface::TfrmInterface(TComponent* AOwner, TToolButton* button, TRunAction run)
    : TFloatingTool(AOwner), InterfaceButton(button), run_(std::move(run)) {
  SetName("frmInterface");
  Actions = new TActionList(this);
  TAction** actions[] = {&acPoint, &acLine};
  TSpeedButton** buttons[] = {&btnPoint, &btnLine};
  int32_t left = 0;
  for (size_t i = 0; i < std::size(kRows); ++i) {
    const TInterfacePaletteRow& row = kRows[i];
    // A local copy, captured by value, so that each click handler keeps the picture of its own
    // row.
    const int32_t image = row.Image;
    *buttons[i] = AddToolButton(Actions, row.Button, row.Action, image, PaletteHint(), ProgramText(row.Caption), left,
                                kButtonWidth, kButtonHeight, [this, image] { Choose(image); }, *actions[i]);
    left += kButtonWidth;
  }
  // After the loop left is the total width: 0, 100, then 200 for the two buttons.
  SetClientWidth(left);
  SetClientHeight(kButtonHeight);
  if (InterfaceButton) {
    // One click handler for good: it runs the tool the button shows at the
    // time, so that a hand-over never replaces the handler that is running.
    InterfaceButton->OnClick = [this](TObject*) {
      const char* action = ActionName(InterfaceButton->ImageIndex());
      if (run_ && action) run_(action);
    };
    InterfaceButton->SetHint(PaletteHint());
  }
  // The button's picture names the tool chosen last; a picture of neither
  // (a damaged setting) gives the node-to-node tool.
  TSpeedButton* pressed = ButtonOfImage(InterfaceButton ? InterfaceButton->ImageIndex() : kInterfacePointImage);
  if (!pressed) pressed = btnPoint;
  pressed->SetDown(true);
  HandOver(pressed);
  SetVisible(false);
}

TSpeedButton* TfrmInterface::ButtonOfImage(int32_t image) const {
  for (TSpeedButton* b : Buttons())
    if (b && b->Tag == image) return b;
  return nullptr;
}

void TfrmInterface::UpdateActions(bool canStart, bool hasLines) {
  acPoint->SetEnabled(canStart && hasLines);
  acLine->SetEnabled(canStart && hasLines);
}

void TfrmInterface::acPointExecute() { Choose(kInterfacePointImage); }
void TfrmInterface::acLineExecute() { Choose(kInterfaceLineImage); }

// The hand-over comes first, so the main window's button already shows this tool when the task
// gets it as its ToolButton.
void TfrmInterface::Choose(int32_t image) {
  GombClick(ButtonOfImage(image));
  StartInterfaceTool(image, InterfaceButton);
}

void TfrmInterface::GombClick(TSpeedButton* button) {
  if (!button) return;
  for (TSpeedButton* b : Buttons()) b->SetDown(false);
  button->SetDown(true);
  HandOver(button);
  HidePalette();
}

void TfrmInterface::HandOver(TSpeedButton* button) {
  if (!button || !InterfaceButton) return;
  InterfaceButton->SetImageIndex(int32_t(button->Tag));
  InterfaceButton->SetCaption(button->Caption());
}
