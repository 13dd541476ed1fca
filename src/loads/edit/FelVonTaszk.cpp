/*
 * Runs the line-load tool between the views, its window and TFelVonLoads. Start surveys the
 * selection and picks the mode: with polygons selected the window edits their values through
 * ApplyModify, otherwise clicks build a polyline. A click goes from Execute through CursorPoint to
 * ClickAt, which adds a vertex, commits the polyline or starts again. Both ways of writing open an
 * undo step first and then end, discard or roll it back. The window can close before the tool and
 * the tool can end inside a window handler, so form_ is tested before use and the handlers share
 * the alive_ flag.
 */
#include "loads/edit/FelVonTaszk.h"

#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "loads/data/DomainLineSplit.h"
#include "loads/edit/frmFelVon.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/stores/DBErrorList.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Application.h"
#include "ui/tasks/KenyszerObj.h"
#include "ui/tasks/KoordObj.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

namespace {

// The text of a failed write, as the other load tools give it.
constexpr int32_t kTextApplyFailed = 13000;

// Every view and drawing part a change of the loads shows in.
const TViewChangeSet kLoadViews{0, 4, 5, 7, 8, 9, 10, 11, 12, 37, 38};

}  // namespace

TRegVonCursor::TRegVonCursor(TFelVonTaszk* task, TCursorViewInfo* viewInfo)
    : TGrafCspCursor(task, viewInfo), owner_(task) {}

void TRegVonCursor::Draw() {
  TFelVonLoads* loads = owner_ ? owner_->Loads() : nullptr;
  // With no vertex placed, or once Detach has cut the tool off, it draws as the plain node cursor.
  if (!loads || loads->Vertices().empty()) {
    TGrafCspCursor::Draw();
    return;
  }
  TTaskCursor::Draw();
  if (!PaintEnabled || !HasView()) return;
  TCanvas* c = GetCanvas();
  if (!c) return;
  std::vector<TPoint> pts;
  for (const TVector3& v : loads->Vertices()) {
    int32_t px = 0, py = 0;
    if (PointToPixel(v, px, py)) pts.push_back({px, py});
  }
  // The rubber segment starts at the last converted vertex, so there must be at least one.
  if (pts.empty()) return;
  SetRubberPen(*c, true);
  if (pts.size() > 1) c->Polyline(pts.data(), int(pts.size()));
  // The placed part is drawn in the accepted style; only the rubber segment depends on the check.
  // That check makes a dry run of the split at each drawing, which is what the cached boxes and
  // regions in TFelVonLoads serve.
  SetRubberPen(*c, HasMark && owner_->CursorValid(MarkPoint));
  c->MoveTo(pts.back().x, pts.back().y);
  c->LineTo(X, Y);
  ResetRubberPen(*c);
}

TFelVonTaszk::TFelVonTaszk(int32_t level) : TTeherTaszk(level) {
  // Start reads the selection to choose between editing and drawing, so it has to outlast the
  // tool's start.
  ClearSelectionOnStart = false;
  ExecuteTypedPoints = true;
  Options |= 2;
}

TFelVonTaszk::~TFelVonTaszk() {
  // The window's buttons may be running the call that ends the tool: their
  // handlers stay and find the tool gone.
  *alive_ = false;
  if (auto* c = dynamic_cast<TRegVonCursor*>(AuxCursor())) {
    c->HideIfShown();
    c->Detach();
  }
  if (ProgramConstraint) ProgramConstraint->Enabled = 0;
  if (form_) {
    // The window's callback is cut before it is hidden and released, because this code clears
    // form_ itself.
    form_->OnGone = nullptr;
    form_->Hide();
    if (modify_)
      if (TKorvDataBase* db = Database()) db->SelectAll(false);
    form_->Release();
    form_ = nullptr;
  }
  if (TModellViewDesktop* d = Desktop(); d && d == TModellViewDesktop::Current()) {
    d->SetPlacingFlag(0);
    d->InvalidateAllViews(kLoadViews);
  }
}

void TFelVonTaszk::Start() {
  TTeherTaszk::Start();
  TKorvDataBase* db = Database();
  TModellViewDesktop* d = Desktop();
  if (!db || !d) {
    Free();
    // Nothing below may run after Free, since the tool has been given up.
    return;
  }
  loads_ = std::make_unique<TFelVonLoads>(*db);
  form_ = new TfrmFelVon(Application ? Application->MainForm() : nullptr);
  // Over the views, where it was left last time or centred at their top.
  form_->SetParent(d);
  form_->SetFormNumber(TfrmFelVon::kFormNumber);
  // Each handler holds its own copy of the shared pointer, so the flag can still be read after the
  // tool is destroyed. It must be tested before any member is touched.
  form_->OnOK = [this, alive = alive_] {
    if (*alive) EndTool();
  };
  form_->OnCancel = [this, alive = alive_] {
    if (*alive) EndTool();
  };
  form_->OnApply = [this, alive = alive_] { return *alive && ApplyModify(); };
  form_->OnPickLoad = [this, alive = alive_] {
    if (*alive) PickLoad();
  };
  form_->OnGone = [this, alive = alive_] {
    if (*alive) form_ = nullptr;
  };
  const TFelVonSurvey survey = loads_->ScanSelection();
  // The mode is fixed here for the life of the tool; selecting other loads later does not change
  // it.
  modify_ = survey.Polygons > 0;
  if (modify_) {
    form_->InitModify(survey);
  } else {
    form_->InitDefine();
    SetAuxCursor(std::make_unique<TRegVonCursor>(this, ViewInfo()));
  }
  form_->Show();
  if (TViewPanel* v = d->ActiveView()) v->PlacingFlag = modify_ ? 0 : 1;
}

void TFelVonTaszk::Activate() {
  TTeherTaszk::Activate();
  SetPickKinds(ElementPickKinds());
  // Vertices may be held on the coordinate window's guides.
  if (ProgramConstraint) ProgramConstraint->Enabled = 1;
}

void TFelVonTaszk::EndTool() {
  // A handler may ask for the end more than once; a tool already ended is not freed again.
  if (!Ended()) Free();
}

// A typed point wins over the cursors. Next comes a marked point, the tool's own cursor before the
// main one, and last the plain position of whichever cursor exists. False means there is no cursor
// at all.
bool TFelVonTaszk::CursorPoint(TVector3& p) const {
  if (ExecutingTypedPoint && CoordWindow) {
    p = CoordWindow->CurrentPoint;
    return true;
  }
  for (TTaskCursor* c : {AuxCursor(), Cursor()})
    if (c && c->HasMark) {
      p = c->MarkPoint;
      return true;
    }
  TTaskCursor* c = AuxCursor() ? AuxCursor() : Cursor();
  if (!c) return false;
  p = c->Point;
  return true;
}

void TFelVonTaszk::Execute() {
  TTeherTaszk::Execute();
  TVector3 p;
  if (CursorPoint(p)) ClickAt(p);
}

void TFelVonTaszk::ClickAt(const TVector3& p) {
  if (modify_ || !loads_ || !form_) return;
  const double tol = Database() ? Database()->ModelTolerance() : 0.0;
  // This is a reference to the live list, so its size changes with AddVertex and Reset. Where the
  // old size matters it is copied first.
  const std::vector<TVector3>& v = loads_->Vertices();
  if (v.size() == 1 && PointDistance(v[0], p) <= tol) {
    // The lone first vertex clicked again: start afresh from it.
    Reset();
    AddVertex(p);
    return;
  }
  if (!form_->Polyline()) {
    const bool second = v.size() == 1;
    const size_t before = v.size();
    AddVertex(p);
    // In segment mode the second vertex completes the load. A refused one leaves the count at 1,
    // so nothing is stored and the first vertex waits for another click.
    if (second && loads_->Vertices().size() > before) CommitPolyline();
    return;
  }
  if (v.size() >= 2) {
    if (PointDistance(v.back(), p) <= tol) {
      CommitPolyline();
      return;
    }
    if (PointDistance(v.front(), p) <= tol) {
      const size_t before = v.size();
      AddVertex(v.front());
      if (loads_->Vertices().size() > before) CommitPolyline();
      return;
    }
  }
  AddVertex(p);
}

void TFelVonTaszk::AddVertex(const TVector3& p) {
  const bool first = loads_->Vertices().empty();
  std::string error;
  const int32_t answer = loads_->AddVertex(p, form_->Values(), CurrentLoadCase(), error);
  if (answer == TFelVonLoads::kRefused) {
    ShowError(error);
    return;
  }
  // A click outside the regions or with no usable point is passed over silently; only a refusal
  // gets an error box.
  if (answer != TFelVonLoads::kAccepted) return;
  // The window's inputs are locked while vertices stand, as each of them was checked with the
  // values then in the form. CommitPolyline unlocks them, and so does Cancel when it takes back
  // the last vertex.
  if (first) form_->LockInputs();
  // Typed coordinates of the next vertex may be given relative to this one.
  FixSnapPoint(p, false);
  RepaintCursor();
}

void TFelVonTaszk::DblClick(TTaskPanel* panel) {
  TTeherTaszk::DblClick(panel);
  // If one of the clicks has already committed the polyline, no vertices are left and the size
  // test prevents a second commit.
  if (!modify_ && form_ && form_->Polyline() && loads_ && loads_->Vertices().size() >= 2) CommitPolyline();
}

void TFelVonTaszk::CommitPolyline() {
  TModellViewDesktop* d = Desktop();
  if (!loads_ || !form_) return;
  if (d && loads_->Vertices().size() >= 2) {
    d->BeginUndoStep(ProgramText(kTextUndoStep), kLoadUndoMask);
    bool wrote = false;
    try {
      wrote = loads_->Commit(form_->Values(), CurrentLoadCase());
    } catch (const std::exception& e) {
      // The exception may come after some loads were written, so the step is rolled back rather
      // than discarded, and this happens before the message is shown.
      d->RollBackUndoStep();
      form_->UnlockInputs();
      ShowExceptionMessage(kTextApplyFailed, e.what());
      Reset();
      return;
    }
    if (wrote) {
      d->InvalidateAllViews(kLoadViews);
      d->EndUndoStep("");
    } else {
      d->DiscardUndoStep();
    }
  }
  // Reached after a stored polyline, after one that wrote nothing, and with fewer than two
  // vertices: each time the tool is ready for a new first vertex.
  form_->UnlockInputs();
  Reset();
}

// Returns true also when the values were already in place and nothing had to be written; false
// means a refusal, an exception or a missing part of the tool.
bool TFelVonTaszk::ApplyModify() {
  TModellViewDesktop* d = Desktop();
  TKorvDataBase* db = Database();
  if (!d || !db || !loads_ || !form_) return false;
  const TFelVonValues values = form_->Values();
  // A check pass first: nothing is written when a piece is refused.
  {
    TDBErrorList errors(db);
    d->BeginUndoStep(ProgramText(kTextUndoStep), kLoadUndoMask);
    bool wrote = false;
    try {
      wrote = loads_->ApplyToSelection(values, errors);
    } catch (const std::exception& e) {
      d->RollBackUndoStep();
      ShowExceptionMessage(kTextApplyFailed, e.what());
      return false;
    }
    if (errors.Count() > 0) {
      // Refusals are found before the first write, so there is nothing to roll back and the step
      // can just be dropped.
      d->DiscardUndoStep();
      ShowRefusals(errors);
      return false;
    }
    if (wrote) {
      d->InvalidateAllViews(kLoadViews);
      d->EndUndoStep("");
    } else {
      d->DiscardUndoStep();
    }
  }
  return true;
}

void TFelVonTaszk::ShowRefusals(TDBErrorList& errors) {
  const std::string title = ProgramText(TFelVonLoads::kTextRefusedTitle);
  // Without a list hook, several refusals fall through to the box below, which shows the first.
  if (errors.Count() > 1 && ModelDesktopShell.ShowErrorList) {
    ModelDesktopShell.ShowErrorList(ProgramText(kTextErrorsCaption), errors, 0, 1, title);
    return;
  }
  if (errors.Count() == 0) return;
  TErrorRec first;
  errors.GetError(1, first);
  ShowError(title + "|" + first.Text);
}

void TFelVonTaszk::PickLoad() {
  TKorvDataBase* db = Database();
  if (!form_ || !loads_ || !db) return;
  form_->Hide();
  TTeherRec picked{};
  bool found = false;
  while (!found) {
    // A pick ended by the window closing leaves the tool, maybe without its window.
    if (!PickObjectModal(TAzonKindSet::Of({26}), ProgramText(kTextPickLoad)) || !form_) return;
    // Giving up the pick leaves the loop with found still false, so the window returns with its
    // values unchanged. A load without a polygon only repeats the pick.
    if (PickCancelled || PickedIndex <= 0) break;
    found = loads_->PickedTemplate(PickedIndex, picked);
  }
  form_->Show();
  if (found) form_->TakeTemplate(picked);
  RepaintCursor();
}

bool TFelVonTaszk::CursorValid(const TVector3& p) {
  return loads_ && form_ && loads_->CursorValid(p, form_->Values(), CurrentLoadCase());
}

void TFelVonTaszk::RepaintCursor() {
  if (TTaskCursor* c = AuxCursor(); c && c->Shown) {
    // Hiding and showing makes the cursor draw again with the current vertices; one that is not
    // shown is left alone.
    c->HideIfShown();
    c->ShowIfHidden();
  }
}

// Expects loads_ to exist, which its callers test. The candidates become the domains shown in the
// active view, or all domains when there is no view.
void TFelVonTaszk::Reset() {
  std::vector<int32_t> shown;
  TKorvDataBase* db = Database();
  TModellViewDesktop* d = Desktop();
  TViewPanel* view = d ? d->ActiveView() : nullptr;
  if (db)
    for (int64_t i = 1; i <= db->Domains().Count(); ++i)
      if (!view || view->DomainShown(i)) shown.push_back(int32_t(i));
  if (TTaskCursor* c = AuxCursor()) c->HideIfShown();
  loads_->Reset(shown);
  if (TTaskCursor* c = AuxCursor()) c->ShowIfHidden();
}

void TFelVonTaszk::Cancel() {
  // Each Esc takes back one vertex. With three placed, the third press empties the polyline and
  // unlocks the inputs, and the fourth goes to the base class.
  if (!modify_ && loads_ && !loads_->Vertices().empty()) {
    loads_->RemoveLastVertex();
    if (loads_->Vertices().empty() && form_) form_->UnlockInputs();
    RepaintCursor();
    return;
  }
  TTeherTaszk::Cancel();
}

void TFelVonTaszk::GetStatusText(std::string& text) {
  const bool none = !loads_ || loads_->Vertices().empty();
  text = ProgramText(none ? kTextFirstVertex : form_ && form_->Polyline() ? kTextNextVertex : kTextNextSegment);
}

bool TFelVonTaszk::ActionEnabled(int32_t action, TForm* form, intptr_t a, intptr_t b) {
  if (action == 1) return true;
  return TTeherTaszk::ActionEnabled(action, form, a, b);
}
