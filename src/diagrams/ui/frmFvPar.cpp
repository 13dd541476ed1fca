/*
 * Builds the dialog's controls in code and ties four axes to a TFvParState that decides what is
 * enabled. Choices are handed in with TakeChoices or TakePick before a showing; FormShow turns
 * them into combo selections, labels and check marks, and FormActivate then tests for functions
 * with equal axes. Combo and check box events change State and end in UpdateControls, which copies
 * State back to the controls. On closing, DialogState tells OK, Cancel or a pick request, while
 * FvParChoices, outside the form, holds the last components and the function choice.
 */
#include "diagrams/ui/frmFvPar.h"

#include <array>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"
#include "results/texts/ResultComponents.h"
#include "ui/controls/StructCombo.h"

namespace {

constexpr int kFvParWidth = 560, kFvParGroupHeight = 128;
// Indexed by axis: the index halved is the function, an even index is an x axis. Index 2 is thus
// the x axis of the second function.
constexpr const char* kFvParAxisNames[4] = {"X1", "Y1", "X2", "Y2"};

// The form owns the control and frees it; the parent only places it. The parent is set before the
// bounds, which are relative to it.
template <class T>
T* FvParMake(TfrmFvPar* form, TWinControl* parent, const std::string& name, int x, int y, int w, int h) {
  auto* c = new T(form);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(x, y, w, h);
  return c;
}

void FvParFontStyle(TControl* c, bool bold, TColor color) {
  // Without this the control would go on following its parent's font and lose the style and color
  // set here.
  c->SetParentFont(false);
  c->Font().Style = bold ? fsBold : 0;
  c->Font().Color = color;
  c->Font().Changed();
}

}  // namespace

// Creates and wires the controls only; their texts come in FormCreate. The model is held by
// reference and must outlive the dialog, while the view is copied.
TfrmFvPar::TfrmFvPar(TComponent* AOwner, TKorvDataBase& db, const TFvParView& view)
    : TfrmPara(AOwner), db_(db), view_(view) {
  DrawBox1->SetVisible(false);
  SetClientWidth(kFvParWidth);
  gbFgv1 = FvParMake<TGroupBox>(this, this, "gbFgv1", 8, 4, kFvParWidth - 16, kFvParGroupHeight);
  gbFgv2 = FvParMake<TGroupBox>(this, this, "gbFgv2", 8, 8 + kFvParGroupHeight, kFvParWidth - 16, kFvParGroupHeight);
  cbFgv1 = FvParMake<TCheckBox>(this, gbFgv1, "cbFgv1", 10, 18, 18, 18);
  cbFgv2 = FvParMake<TCheckBox>(this, gbFgv2, "cbFgv2", 10, 18, 18, 18);
  lax1y1 = FvParMake<TLabel>(this, gbFgv1, "lax1y1", 32, 19, 400, 18);
  lax2y2 = FvParMake<TLabel>(this, gbFgv2, "lax2y2", 32, 19, 400, 18);
  // Axis 3, for example, goes into gbFgv2 at y = 46 + 40 = 86.
  for (int32_t k = 0; k < 4; ++k) {
    TGroupBox* g = k < 2 ? gbFgv1 : gbFgv2;
    const int y = 46 + (k % 2) * 40;
    const std::string axis = kFvParAxisNames[k];
    lbKomp[size_t(k)] = FvParMake<TLabel>(this, g, "lbKomp" + axis, 10, y + 3, 112, 18);
    scKomp[size_t(k)] = FvParMake<TStructCombo>(this, g, "scKomp" + axis, 124, y, 200, 22);
    scKomp[size_t(k)]->TreeHeight = 300;
    btCsp[size_t(k)] = FvParMake<TButton>(this, g, "btCsp" + axis, 332, y - 1, 80, 24);
    lbCsp[size_t(k)] = FvParMake<TLabel>(this, g, "lbCsp" + axis, 420, y - 4, 110, 16);
    // The Y2 label's name has a small "e", so a search by name must use that spelling.
    lbElem[size_t(k)] = FvParMake<TLabel>(this, g, k == 3 ? std::string("lbelemY2") : "lbElem" + axis, 420, y + 12,
                                          110, 16);
    // The axis is captured by value, so each handler keeps its own number after the loop ends.
    scKomp[size_t(k)]->OnCloseUp = [this, k](TObject*) { ComponentCloseUp(k); };
    btCsp[size_t(k)]->OnClick = [this, k](TObject*) { NodeButtonClick(k); };
  }
  cbFgv1->OnClick = [this](TObject*) { FunctionBoxClick(0); };
  cbFgv2->OnClick = [this](TObject*) { FunctionBoxClick(1); };
  lax1y1->OnClick = [this](TObject*) { cbFgv1->SetChecked(!cbFgv1->Checked()); };
  lax2y2->OnClick = [this](TObject*) { cbFgv2->SetChecked(!cbFgv2->Checked()); };
  SetClientHeight(2 * kFvParGroupHeight + 48);
  btnOK->SetBounds(kFvParWidth - 178, 2 * kFvParGroupHeight + 16, 82, 25);
  btnCancel->SetBounds(kFvParWidth - 90, 2 * kFvParGroupHeight + 16, 82, 25);
  // These assignments replace handlers set earlier, so each of the four methods calls the TfrmPara
  // one first.
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
}

void TfrmFvPar::FormCreate(TObject* Sender) {
  TfrmPara::FormCreate(Sender);
  SetCaption(ProgramText(kTextCaption));
  lax1y1->SetCaption(ProgramText(kTextFunction1));
  lax2y2->SetCaption(ProgramText(kTextFunction2));
  FvParFontStyle(lax1y1, true, clWindowText);
  FvParFontStyle(lax2y2, true, clWindowText);
  for (size_t k = 0; k < 4; ++k) {
    for (TLabel* l : {lbCsp[k], lbElem[k]}) {
      l->SetCaption("");
      FvParFontStyle(l, false, clNavy);
    }
    lbKomp[k]->SetCaption(std::string(kFvParAxisNames[k]) + " " + ProgramText(kTextAxisComponent));
    FvParFontStyle(lbKomp[k], false, clWindowText);
    btCsp[k]->SetCaption(ProgramText(kFvParTextNodeButton));
    FvParFontStyle(btCsp[k], false, clWindowText);
    FvParFontStyle(scKomp[k], false, clWindowText);
    State.Axes[k].Hit.Index = 0;
    State.Axes[k].Node = 0;
  }
  // Cancel is the state until a button says otherwise.
  DialogState = kStateCancel;
  State.Distinct = {true, true};
}

// A remembered component survives even if its pick no longer fits the model; then only the node,
// element text and hit are left at their defaults.
void TfrmFvPar::TakeChoices(TNonlinearCurves& curves) {
  curves.Follow(db_);
  std::array<TCurveAxisChoice, 4> saved{};
  for (size_t k = 0; k < 4; ++k) {
    if (!curves.HasSaved) continue;
    saved[k].Component = curves.Saved[k].Component;
    if (curves.SavedChoiceFits(db_, TCurveAxis(k))) saved[k] = curves.Saved[k];
  }
  TakeChoices(saved);
}

// Components go to FvParChoices rather than to State: FormShow reads them from there and moves
// them into the axes.
void TfrmFvPar::TakeChoices(const std::array<TCurveAxisChoice, 4>& saved) {
  for (size_t k = 0; k < 4; ++k) {
    TCurveAxisChoice& a = State.Axes[k];
    a.Hit = saved[k].Hit;
    a.Node = saved[k].Node;
    a.ElementText = saved[k].ElementText;
    FvParChoices.LastComponent[k] = saved[k].Component;
  }
}

// Only stores the pick. FormShow applies it, and only if DialogState is still kStatePick and the
// node is not 0.
void TfrmFvPar::TakePick(const TFunctionPickResult& pick, char slot) {
  Picked = pick;
  PickSlot = slot;
}

void TfrmFvPar::TakePick(const TCurveAxisChoice& pick, char slot) {
  TakePick(TFunctionPickResult{pick.Hit, pick.Node, pick.ElementText}, slot);
}

void TfrmFvPar::FillCombo(int32_t axis) {
  TStructCombo& combo = *scKomp[size_t(axis)];
  const std::vector<TResultComponentItem> items =
      FvParComponentItems(BuildResultComponents(db_, rlStatic, view_.AnalysisKind, view_.CaseId, view_.CaseKind),
                          axis % 2 == 0, ProgramText(kTextLoadFactor), ProgramText(kTextIncrement));
  // The selection is cleared before the list under it is replaced; the caller selects again by
  // component id.
  combo.SetObjectIndex(-1);
  TStringList list;
  for (const TResultComponentItem& item : items) list.AddObject(item.Text, StructItemId(item.Id));
  combo.SetItems(list);
}

// Node 0 means no pick, and then both labels are emptied, even if an element text is left.
void TfrmFvPar::ShowPickLabels(int32_t axis) {
  const TCurveAxisChoice& a = State.Axes[size_t(axis)];
  lbCsp[size_t(axis)]->SetCaption(a.Node > 0 ? Format(ProgramText(kTextNode), a.Node) : std::string());
  lbElem[size_t(axis)]->SetCaption(a.Node > 0 ? a.ElementText : std::string());
}

void TfrmFvPar::FormShow(TObject* Sender) {
  TfrmPara::FormShow(Sender);
  // Turns 'a' to 'd' into 0 to 3, so 'c' gives X2; another character gives -1 and leads to a plain
  // showing.
  const int32_t slot = PickSlot >= 'a' && PickSlot <= 'd' ? PickSlot - 'a' : -1;
  if (DialogState == kStatePick && Picked.Node != 0 && slot >= 0) {
    // After a pick the combos are not refilled; only the picked axis gets a new node, text and
    // hit.
    for (size_t k = 0; k < 4; ++k) State.Axes[k].Component = FvParChoices.LastComponent[k];
    ShownSlot = PickSlot;
    TCurveAxisChoice& a = State.Axes[size_t(slot)];
    a.Node = Picked.Node;
    a.ElementText = Picked.Text;
    a.Hit = Picked.Hit;
    ShowPickLabels(slot);
  } else {
    for (int32_t k = 0; k < 4; ++k) {
      FillCombo(k);
      TStructCombo& combo = *scKomp[size_t(k)];
      int32_t& last = FvParChoices.LastComponent[size_t(k)];
      // Zero means nothing remembered. The axis then starts with the view's component, or with the
      // load factor if it is an x axis that does not offer that component.
      int32_t chosen = last;
      // An x axis keeps only what it offers; the view's component may be
      // another.
      if (chosen == 0) chosen = k % 2 == 0 && !FvParOfferedOnX(view_.Component) ? kCurveLoadFactor : view_.Component;
      // Written back so that a later showing with a pick restores the same component.
      last = chosen;
      combo.SetObjectIndex(chosen);
      State.Axes[size_t(k)].Component = chosen;
      ShowPickLabels(k);
    }
    // Taken on a plain showing only, so a Cancel after a pick still goes back to the choice from
    // before it.
    SavedFunctionChoice = FvParChoices.FunctionChoice;
  }
  State.CheckFromChoice(FvParChoices.FunctionChoice);
  cbFgv1->SetChecked(State.Checked[0]);
  cbFgv2->SetChecked(State.Checked[1]);
  // Called directly to bring State and the enabled controls in line with the boxes just set.
  FunctionBoxClick(0);
  FunctionBoxClick(1);
  // Once per showing, as the modal dialog is activated by it.
  FormActivate(this);
}

void TfrmFvPar::FormActivate(TObject*) {
  if (ShownSlot == 0) {
    // Both axes of a function are tested: a function is told of once.
    std::array<bool, 2> told{};
    for (int32_t k = 0; k < 4; ++k) {
      const size_t f = size_t(TFvParState::FunctionOf(k));
      // If X1 reports equal axes, told[0] becomes true and Y1 is tested silently; the second
      // function can still report its own.
      told[f] = ComponentCloseUp(k, !told[f]) || told[f];
    }
    return;
  }
  const int32_t slot = ShownSlot - 'a';
  if (slot >= 0 && slot < 4 && State.Axes[size_t(slot)].Node > 0) ComponentCloseUp(slot);
}

void TfrmFvPar::FormCloseQuery(TObject* Sender, bool& CanClose) {
  TfrmPara::FormCloseQuery(Sender, CanClose);
  // Overrides whatever the base class decided: this dialog never refuses to close.
  CanClose = true;
}

void TfrmFvPar::FormClose(TObject* Sender, TCloseAction& Action) {
  TfrmPara::FormClose(Sender, Action);
  // However the dialog closes, its state tells what it was closed for: a
  // close that is neither OK nor a pick request cancels.
  if (ModalResult() == mrOk)
    btnOKClick(this);
  else if (ModalResult() != kPickResult)
    btnCancelClick(this);
}

bool TfrmFvPar::ComponentCloseUp(int32_t axis, bool tell) {
  const int32_t id = scKomp[size_t(axis)]->ObjectIndex();
  // With nothing selected, State and the controls stay untouched.
  if (id < 1) return false;
  const bool same = State.ComponentChosen(axis, id);
  if (same && tell) {
    const int32_t f = TFvParState::FunctionOf(axis);
    ShowError(ProgramText(kTextSameTitle) + "|" + ProgramText(f == 0 ? kTextSame1 : kTextSame2));
  }
  UpdateControls();
  return same;
}

// Slot and component are stored before the modal result ends the showing; kPickResult also keeps
// FormClose from treating the close as a Cancel.
void TfrmFvPar::NodeButtonClick(int32_t axis) {
  PickSlot = char('a' + axis);
  PickComponent = State.Axes[size_t(axis)].Component;
  DialogState = kStatePick;
  SetModalResult(kPickResult);
}

void TfrmFvPar::btnOKClick(TObject*) { DialogState = kStateOk; }

void TfrmFvPar::btnCancelClick(TObject*) {
  // Undoes changes to the function choice only; the components in FvParChoices stay as they are.
  FvParChoices.FunctionChoice = SavedFunctionChoice;
  DialogState = kStateCancel;
}

// Function 1 covers axes 2 and 3, function 0 axes 0 and 1.
void TfrmFvPar::FunctionBoxClick(int32_t function) {
  TCheckBox* box = function == 0 ? cbFgv1 : cbFgv2;
  const bool on = box->Checked();
  State.Checked[size_t(function)] = on;
  for (int32_t k = 2 * function; k < 2 * function + 2; ++k) {
    const size_t a = size_t(k);
    for (TControl* c : std::initializer_list<TControl*>{btCsp[a], lbKomp[a], lbCsp[a], lbElem[a], scKomp[a]})
      c->SetEnabled(on);
  }
  // Must follow the loop: State has the last word on the node buttons, which the loop has just
  // switched with the rest.
  UpdateControls();
}

void TfrmFvPar::UpdateControls() {
  State.UpdateControls();
  for (size_t k = 0; k < 4; ++k) {
    btCsp[k]->SetEnabled(State.NodeButtonEnabled[k]);
    btCsp[k]->SetCaption(ProgramText(State.NodeButtonText[k]));
    // Labels are only cleared here; ShowPickLabels fills them.
    if (!State.ShowsPick[k]) {
      lbCsp[k]->SetCaption("");
      lbElem[k]->SetCaption("");
    }
  }
  btnOK->SetEnabled(State.OkEnabled);
}
