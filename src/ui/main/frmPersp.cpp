/*
 * Connects a small floating window of controls to one view through a TPerspectiveEdits object,
 * which exists only while there are both a view and a model. User input goes from a control's
 * handler to edits_, and AfterAction then reads the state back into the controls and repaints the
 * view. Writing to the controls can raise their change events, so the refreshing_ flag marks such
 * writes and the handlers ignore them. Open and Follow choose the view, and both pass through
 * SetView, which rebuilds edits_ and the list of names.
 */
#include "ui/main/frmPersp.h"

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/Timer.h"
#include "ui/main/MessageBoxes.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/PerspEdits.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"
#include "ui/views/ViewData.h"

namespace {

enum : int32_t {
  kTextDistance = 857,
  kTextQuestionTitle = 472,
  kTextAddHint = 5502,
  kTextDeleteHint = 5503,
  kTextHHint = 5504,
  kTextVHint = 5505,
  kTextPHint = 5506,
  kTextReplaceQuestion = 5507,
  kTextDeleteQuestion = 5508,
  kTextAxoHint = 5509,
  kTextPerspHint = 1369,
  kTextFrontHint = 1372,
  kTextSideHint = 1374,
  kTextTopHint = 1376,
};

constexpr int32_t kRow = 24;
constexpr int32_t kPlacementNumber = 96;

// Drops the '&' shortcut marks of menu texts, which would show as characters in a hint: "&Front"
// gives "Front". A doubled "&&" is dropped as a whole.
std::string Plain(const std::string& s) {
  std::string r;
  for (char c : s)
    if (c != '&') r += c;
  return r;
}

}  // namespace

TfrmPerspective::TfrmPerspective(TComponent* AOwner) : TFloatingForm(AOwner) {
  SetName("frmPerspective");
  const auto text = [](int32_t id) { return ProgramText(id); };
  const int32_t x0 = Header->Width() + 4;
  int group = 0;
  auto button = [&](int32_t left, int32_t top, const std::string& caption, const std::string& hint) {
    auto* b = new TSpeedButton(this);
    b->SetParent(this);
    b->SetBounds(left, top, 40, 22);
    b->SetCaption(caption);
    b->SetHint(hint);
    b->SetShowHint(true);
    // Each button shows its own state down.
    b->SetGroupIndex(++group);
    b->AllowAllUp = true;
    return b;
  };
  auto spin = [&](int32_t left, const std::string& hint, int32_t which) {
    auto* e = new TSpinEdit(this);
    e->SetParent(this);
    e->SetBounds(left, 4, 56, 22);
    e->SetMinValue(-1);
    e->SetMaxValue(360);
    e->SetIncrement(5);
    e->SetMaxLength(5);
    e->SetHint(hint);
    e->SetShowHint(true);
    // While an angle is typed the '.' key stays in the edit instead of
    // deleting in the current task.
    e->OnEnter = [](TObject*) {
      if (TaskManager && TaskManager->CurrentTask)
        TaskManager->CurrentTask->Options = TaskManager->CurrentTask->GetOptions() & ~kTaskDotDeletes;
    };
    e->OnExit = [this, which](TObject*) {
      if (TaskManager && TaskManager->CurrentTask)
        TaskManager->CurrentTask->Options = TaskManager->CurrentTask->GetOptions() | kTaskDotDeletes;
      AngleEdited(which);
    };
    // Switching the timer off and on restarts its 2000 ms, so an angle is applied after a pause in
    // typing and not at each digit. pendingAngle_ tells the timer which edit to apply.
    e->OnChange = [this, which](TObject*) {
      if (refreshing_) return;
      pendingAngle_ = which;
      AngleTimer->SetEnabled(false);
      AngleTimer->SetEnabled(true);
    };
    e->OnKeyDown = [this, which](TObject*, WORD& key, TShiftState) {
      if (key == VK_RETURN) AngleEdited(which);
    };
    return e;
  };
  AngleTimer = new TTimer(this);
  AngleTimer->SetEnabled(false);
  AngleTimer->SetInterval(2000);
  AngleTimer->OnTimer = [this](TObject*) {
    AngleTimer->SetEnabled(false);
    // Leaving the edit or pressing Enter resets pendingAngle_ to -1, so an angle already applied
    // is not applied again here.
    if (pendingAngle_ >= 0) AngleEdited(pendingAngle_);
  };
  seH = spin(x0, text(kTextHHint), 0);
  seV = spin(x0 + 60, text(kTextVHint), 1);
  seP = spin(x0 + 120, text(kTextPHint), 2);
  Label1 = new TLabel(this);
  Label1->SetParent(this);
  Label1->SetBounds(x0, 4 + kRow + 3, 56, 16);
  Label1->SetCaption(text(kTextDistance));
  tbTav = new TTrackBar(this);
  tbTav->SetParent(this);
  tbTav->SetBounds(x0 + 60, 4 + kRow, 116, 22);
  tbTav->SetMin(0);
  tbTav->SetMax(kDistanceSteps);
  tbTav->SetHint(text(kTextDistance));
  tbTav->SetShowHint(true);
  // Moves made by RefreshControls are skipped; otherwise showing the view's distance would write
  // the rounded slider step back into the view.
  tbTav->OnChange = [this](TObject*) {
    if (refreshing_ || !edits_) return;
    edits_->ApplySliderPosition(tbTav->Position(), dmin_, dmax_);
  };
  tbTav->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState, int, int) { tbTavMouseDown(b); };
  tbTav->OnMouseUp = [this](TObject*, TMouseButton b, TShiftState, int, int) { tbTavMouseUp(b); };
  const int32_t y2 = 4 + 2 * kRow;
  btnPersp = button(x0, y2, "P", Plain(text(kTextPerspHint)));
  btnAxo = button(x0 + 44, y2, "A", Plain(text(kTextAxoHint)));
  btnPersp->OnClick = [this](TObject*) {
    if (edits_) edits_->SetProjection(proPersp);
    AfterAction();
  };
  btnAxo->OnClick = [this](TObject*) {
    if (edits_) edits_->SetProjection(proOrtho);
    AfterAction();
  };
  const int32_t y3 = 4 + 3 * kRow;
  btnXZY = button(x0, y3, "XZ", Plain(text(kTextFrontHint)));
  btnXYZ = button(x0 + 44, y3, "XY", Plain(text(kTextTopHint)));
  btnYZX = button(x0 + 88, y3, "YZ", Plain(text(kTextSideHint)));
  const std::pair<TSpeedButton*, TPerspDirection> directions[] = {
      {btnXZY, TPerspDirection::Front}, {btnXYZ, TPerspDirection::Top}, {btnYZX, TPerspDirection::Side}};
  // The pair's direction is copied into each handler, since the array is gone once the constructor
  // ends.
  for (const auto& [b, d] : directions)
    b->OnClick = [this, d = d](TObject*) {
      if (edits_) edits_->SetDirection(d);
      AfterAction();
    };
  const int32_t y4 = 4 + 4 * kRow;
  coPersp = new TComboBox(this);
  coPersp->SetParent(this);
  coPersp->SetBounds(x0, y4, 108, 22);
  coPersp->SetMaxLength(12);
  // An ItemIndex below 0 means that the text matches no chosen item, as when a new name is typed
  // for storing; nothing is recalled then.
  coPersp->OnChange = [this](TObject* s) {
    if (!refreshing_ && coPersp->ItemIndex() >= 0) coPerspClick(s);
  };
  btnAddPersp = button(x0 + 112, y4, "+", text(kTextAddHint));
  // Group 0 makes this a plain push button that springs back, unlike the state buttons that
  // button() makes.
  btnAddPersp->SetGroupIndex(0);
  btnAddPersp->SetWidth(30);
  btnAddPersp->OnClick = [this](TObject* s) { btnAddPerspClick(s); };
  btnDelPersp = button(x0 + 146, y4, "-", text(kTextDeleteHint));
  btnDelPersp->SetGroupIndex(0);
  btnDelPersp->SetWidth(30);
  btnDelPersp->OnClick = [this](TObject* s) { btnDelPerspClick(s); };
  OnBtnClose = [this](TObject* s) { SpeedButton3Click(s); };
  SetClientWidth(x0 + 180);
  SetClientHeight(y4 + kRow + 4);
}

// Defined here because the header only declares TPerspectiveEdits, and unique_ptr needs the full
// type to delete it.
TfrmPerspective::~TfrmPerspective() = default;

// The old view's navigation is ended before view_ changes, since a later mouse-up would reach the
// new view. edits_ is dropped first as well, because it was built on the old view and model.
// Either argument may be null; edits_ then stays empty and the handlers do nothing through it.
void TfrmPerspective::SetView(TViewData* view, TKorvDataBase* model) {
  if (navigating_ && view_) view_->EndNavigation();
  navigating_ = false;
  edits_.reset();
  view_ = view;
  model_ = model;
  if (view_ && model_) edits_ = std::make_unique<TPerspectiveEdits>(*view_, model_->Perspectives());
  RefreshControls();
  FillNames();
}

void TfrmPerspective::Open(TModellViewDesktop* desktop) {
  desktop_ = desktop;
  TViewPanel* view = desktop ? desktop->ActiveView() : nullptr;
  if (!view) return;
  if (Parent() != desktop) SetParent(desktop);
  view->FocusOnMouseEnter = true;
  const TProjector& p = *view->Projector();
  // The range must be set before SetView, whose refresh places the slider by it. The maximum is
  // never below the minimum: with a minimum distance of 8 and a ZFar of 5 both ends become 8.
  dmin_ = p.MinDistance();
  dmax_ = std::max(p.ZFar, dmin_);
  SetView(view, desktop->Database.get());
  // The window keeps its place between showings and program runs.
  if (FormNumber() != kPlacementNumber) SetFormNumber(kPlacementNumber);
  Show();
  if (TaskManager) TaskManager->EndTasksFrom(kLevelZoom);
  view->PressViewButton(5);
}

// While the window is hidden or has no desktop nothing is followed. A change of the active view
// goes through SetView, which refreshes the controls itself, so the method returns there; with no
// active view the model is passed as null too.
void TfrmPerspective::Follow() {
  if (!desktop_ || !Visible()) return;
  TViewPanel* active = desktop_->ActiveView();
  if (active != view_) {
    SetView(active, active ? desktop_->Database.get() : nullptr);
    if (active) active->FocusOnMouseEnter = true;
    return;
  }
  // Not while an angle is being typed.
  if (seH->Focused() || seV->Focused() || seP->Focused()) return;
  RefreshControls();
}

void TfrmPerspective::tbTavMouseDown(TMouseButton button) {
  if (button != TMouseButton::mbLeft || navigating_ || !view_) return;
  if (!ProgramSettings || !ProgramSettings->GetDragWireframe()) return;
  // Records that BeginNavigation was called, so the mouse-up ends just what was begun here, even
  // if the setting has changed in between.
  navigating_ = true;
  view_->BeginNavigation();
}

void TfrmPerspective::tbTavMouseUp(TMouseButton button) {
  if (button != TMouseButton::mbLeft || !navigating_) return;
  navigating_ = false;
  if (!view_) return;
  view_->EndNavigation();
  view_->InvalidateView();
}

void TfrmPerspective::CenterOnScreen() {
  if (!desktop_) {
    TFloatingForm::CenterOnScreen();
    return;
  }
  // The place is relative to the desktop, the window's parent after Open: a client width of 1000
  // and a window 200 wide give a left of 400.
  SetBounds((desktop_->ClientWidth() - Width()) / 2, 3, Width(), Height());
}

void TfrmPerspective::SetDistanceRange(double dmin, double dmax) {
  dmin_ = dmin;
  dmax_ = dmax;
  RefreshControls();
}

// Angles are numbered 0 for seH and 1 for seV; any other number gives seP.
TSpinEdit* TfrmPerspective::AngleEdit(int32_t which) const { return which == 0 ? seH : which == 1 ? seV : seP; }

// Copies the view's state into the controls under refreshing_, so that no handler takes it for
// user input. An edit with the focus keeps its text, as a refresh would otherwise overwrite a
// half-typed angle.
void TfrmPerspective::RefreshControls() {
  if (!edits_) return;
  refreshing_ = true;
  int32_t a[3];
  edits_->ShownAngles(a);
  for (int32_t k = 0; k < 3; ++k)
    if (!AngleEdit(k)->Focused()) AngleEdit(k)->SetText(std::to_string(a[k]));
  const bool distance = edits_->DistanceShown();
  Label1->SetVisible(distance);
  tbTav->SetVisible(distance);
  if (distance) tbTav->SetPosition(SliderPosition(view_->Projector()->Distance, dmin_, dmax_));
  btnPersp->SetDown(edits_->HasProjection(proPersp));
  btnAxo->SetDown(edits_->HasProjection(proOrtho));
  const TPerspDirection d = edits_->Direction();
  btnXZY->SetDown(d == TPerspDirection::Front);
  btnXYZ->SetDown(d == TPerspDirection::Top);
  btnYZX->SetDown(d == TPerspDirection::Side);
  refreshing_ = false;
}

void TfrmPerspective::FillNames() {
  refreshing_ = true;
  coPersp->Items()->Clear();
  if (edits_) {
    std::vector<std::string> names;
    edits_->SortedNames(names);
    for (const std::string& n : names) coPersp->Items()->Add(n);
    const int64_t match = edits_->Matching();
    // Matching counts from 1 here: 3 selects index 2, the third sorted name, and 0 gives -1, which
    // selects nothing.
    coPersp->SetItemIndex(int(match) - 1);
  }
  refreshing_ = false;
}

void TfrmPerspective::AfterAction() {
  RefreshControls();
  if (view_) view_->InvalidateView();
}

// Reached from leaving the edit, Enter and the timer. The timer is stopped only if it waits for
// this same edit; a change pending in another one stays due.
void TfrmPerspective::AngleEdited(int32_t which) {
  if (!edits_ || refreshing_) return;
  TSpinEdit* e = AngleEdit(which);
  if (which == pendingAngle_) {
    pendingAngle_ = -1;
    AngleTimer->SetEnabled(false);
  }
  int32_t shown = 0;
  std::string error;
  if (!edits_->ApplyAngleText(which, e->Text(), shown, error)) {
    int32_t a[3];
    edits_->ShownAngles(a);
    refreshing_ = true;
    e->SetText(std::to_string(a[which]));
    refreshing_ = false;
    shell::ShowError(error, 0);
    return;
  }
  refreshing_ = true;
  // Written directly, because RefreshControls passes over the edit that has the focus, and the
  // angle taken over may be written differently from the typed text.
  e->SetText(std::to_string(shown));
  refreshing_ = false;
  AfterAction();
}

// Store gets the question as a callback and so decides itself whether to ask. When it returns
// false, the list and the text stay as they were.
void TfrmPerspective::btnAddPerspClick(TObject*) {
  if (!edits_) return;
  const std::string name = coPersp->Caption();
  const std::string question = ProgramText(kTextQuestionTitle) + "|" + ProgramText(kTextReplaceQuestion);
  if (!edits_->Store(name, [&] { return shell::AskYesNo(question, 0); })) return;
  FillNames();
  // Set after FillNames, which rebuilds the list and its selection. The cut to 12 characters
  // agrees with the box's own maximum length.
  coPersp->SetCaption(name.substr(0, 12));
}

void TfrmPerspective::btnDelPerspClick(TObject*) {
  if (!edits_) return;
  const std::string question = ProgramText(kTextQuestionTitle) + "|" + ProgramText(kTextDeleteQuestion);
  // The name is still needed here, so the box is emptied only after a successful delete; FillNames
  // may then select another perspective that matches the view.
  if (!edits_->Delete(coPersp->Caption(), [&] { return shell::AskYesNo(question, 0); })) return;
  coPersp->SetCaption("");
  FillNames();
}

void TfrmPerspective::coPerspClick(TObject*) {
  if (!edits_ || coPersp->ItemIndex() < 0) return;
  if (!edits_->Recall(coPersp->Items()->Strings(coPersp->ItemIndex()))) return;
  AfterAction();
}

// Hiding the window also stops Follow. The desktop and view pointers are kept, while the mouse
// focus set in Open and the view's interaction are ended.
void TfrmPerspective::SpeedButton3Click(TObject*) {
  Hide();
  if (desktop_) desktop_->SetFocusOnMouseEnter(false);
  if (view_) view_->EndInteraction();
}
