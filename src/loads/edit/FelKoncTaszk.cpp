/*
 * Places concentrated loads at clicked or typed points, or rewrites the selected ones, using the
 * values of a floating form. Start surveys the selection and fixes the mode for the tool's life:
 * placing goes through Execute and PlaceAt, changing through the form's OnApply. The cursor
 * previews a load by the same target search and record builder that placing uses. The form can
 * disappear by itself, and OnGone then clears form_, so methods test that pointer before use and
 * again after a modal pick.
 */
#include "loads/edit/FelKoncTaszk.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/settings/ShellHooks.h"
#include "loads/data/DBTeherObj.h"
#include "loads/edit/RajzInfo.h"
#include "loads/edit/frmFelKonc.h"
#include "platform/gdi/Canvas.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/stores/DBErrorList.h"
#include "platform/vcl/Form.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/KenyszerObj.h"
#include "ui/tasks/KoordObj.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

namespace {

constexpr int32_t kTextTitle = 1427, kTextErrorCaption = 5455, kTextAxesDiffer = 5469, kTextAxesHint = 5470,
                  kTextReplaceTitle = 5473, kTextReplace = 5474, kTextReplaceAsk = 5475, kTextPickLoad = 5464,
                  kTextPickReference = 5465;
constexpr int32_t kErrorCode = 10000;
// The table groups of a placed load's undo step and of a change of the selection.
constexpr uint16_t kPlaceUndoMask = 8, kChangeUndoMask = 16;
constexpr uint8_t kNodeLoad = 1;

}  // namespace

// --- the cursor ---

TRegKoncCursor::TRegKoncCursor(TFelKoncTaszk* tool, TCursorViewInfo* viewInfo)
    : TTaskCursor(tool, viewInfo), tool_(tool) {}

void TRegKoncCursor::Draw() {
  TTaskCursor::Draw();
  if (!PaintEnabled || !HasView() || !tool_ || !tool_->Form()) return;
  TCanvas* c = GetCanvas();
  TKorvDataBase* db = tool_->Database();
  TModellAzonositoObj* id = tool_->Identifier();
  TCursorViewRec rec;
  // Without a hit under the cursor there is no point to draw at, so only the base cursor appears.
  if (!c || !db || !id || !id->HasHits() || !FillView(rec)) return;
  TAzonositasRec hit;
  id->GetHit(1, hit);
  TConcTargetSearch search(*db, {}, {});
  TConcTarget target;
  const TConcTargetResult found = tool_->FindTarget(hit, target, search);
  TTeherRec r = tool_->Form()->GetLoad();
  // The accepted preview is the record a click would build, with the target's region and kind, so
  // it is drawn as that region's load.
  if (found == ctFound) {
    r = BuildConcentratedLoad(r, tool_->CurrentLoadCase(), target);
  } else {
    r.Entity = -1;  // drawn in global axes
    SetLoadPoint(r, kConcPosition, hit.Point);
  }
  TRegioKoncRajzInfo context;
  context.Database = db;
  context.FillFromCursor(*this, rec);
  // Drawing needs a projection from model to view; without one the load is left out.
  if (!context.Symbols.Project) return;
  const bool accepted = found == ctFound;
  if (accepted) {
    context.Create();
  } else {
    // Force and moment share the refused colour and the pen is dotted, so a refused point can be
    // told from an accepted one before clicking.
    context.SetColors(ViewDrawColor(kRefusedColor), ViewDrawColor(kRefusedColor));
    context.ForcePen.Style = TPenStyle::psDot;
  }
  c->Pen.Mode = GetDrawMode();
  DrawConcentratedLoad(r, context);
  // The canvas outlives this call, so mode and style are set back; later drawing would otherwise
  // inherit the cursor's mode and perhaps its dots.
  c->Pen.Mode = TPenMode::pmCopy;
  c->Pen.Style = TPenStyle::psSolid;
}

TFelKoncTaszk::TFelKoncTaszk(int32_t level) : TTeherTaszk(level) {
  ExecuteTypedPoints = true;
  Options |= kTaskEscCancels;
}

TFelKoncTaszk::~TFelKoncTaszk() {
  // The cursor holds a plain pointer to this tool, so it is hidden and detached before the tool's
  // members go. When loads are being modified no such cursor was made, and the cast gives null.
  if (auto* c = dynamic_cast<TRegKoncCursor*>(Cursor())) {
    c->HideIfShown();
    c->Detach();
  }
  if (form_) {
    // The handlers capture this. They are cleared before Hide and Release so that closing the form
    // can't call back into a tool being destroyed.
    form_->OnOK = form_->OnCancel = nullptr;
    form_->OnApply = nullptr;
    form_->OnPickLoad = form_->OnPickReference = nullptr;
    form_->OnGone = nullptr;
    form_->Hide();
    form_->Release();
    form_ = nullptr;
  }
  // The views are touched only if the tool's desktop is still the current one.
  if (TModellViewDesktop* d = Desktop(); d && d == TModellViewDesktop::Current()) {
    d->SetPlacingFlag(0);
    d->InvalidateAllViews({0});
  }
}

void TFelKoncTaszk::Start() {
  TTeherTaszk::Start();
  TModellViewDesktop* d = Desktop();
  TKorvDataBase* db = Database();
  if (!d || !db) {
    Free();
    return;
  }
  const TConcSurvey survey = SurveyConcentratedLoads(*db);
  // The mode is decided once, from the survey at the start; a later change of selection doesn't
  // switch it. Count leaves out loads on regions of types outside 1 to 4, so a selection of only
  // those starts placing.
  modify_ = survey.Count > 0;
  form_ = NewForm<TfrmFelKonc>(d, *db);
  form_->SetParent(d);
  form_->Survey = survey;
  form_->Mode = modify_ ? TfrmFelKonc::kModify : TfrmFelKonc::kDefine;
  form_->OnOK = [this] { Free(); };
  form_->OnCancel = [this] { Free(); };
  form_->OnApply = [this] { return ApplyToSelection(); };
  form_->OnPickLoad = [this] { PickLoad(); };
  form_->OnPickReference = [this] { PickReference(); };
  // The form may go before the tool does. Clearing the pointer makes the later checks, and the
  // destructor, leave it alone.
  form_->OnGone = [this] { form_ = nullptr; };
  form_->Show();
  if (TViewPanel* v = d->ActiveView()) v->PlacingFlag = modify_ ? 0 : 1;
  // Only placing needs the load cursor; in modify mode clicks place nothing, as Execute returns
  // early.
  if (!modify_) SetCursor(std::make_unique<TRegKoncCursor>(this, ViewInfo()));
  d->InvalidateAllViews({0});
}

void TFelKoncTaszk::Activate() {
  TTeherTaszk::Activate();
  TAzonKindSet kinds = TAzonKindSet::Of({0, 1, 2, 3, 4, 39, 40});
  for (int k = 7; k <= 30; ++k) kinds.Include(k);
  SetPickKinds(kinds);
  // Points may be held on the coordinate window's guides.
  if (ProgramConstraint) ProgramConstraint->Enabled = 1;
}

// Does nothing, not even the base's work, so being suspended doesn't itself hide the form;
// PickLoad and PickReference hide it themselves before their modal picks.
void TFelKoncTaszk::Suspend(TTaskObj*) {}

void TFelKoncTaszk::GetStatusText(std::string& text) {
  text = ProgramText(modify_ ? kTextModifyStatus : kTextDefineStatus);
}

TConcTargetResult TFelKoncTaszk::FindTarget(const TAzonositasRec& hit, TConcTarget& target,
                                            TConcTargetSearch& search) {
  // Shared by the cursor and PlaceAt so that both judge a point by the form's current values and
  // load case. Without a form a zeroed record is used.
  return search.Find(hit, form_ ? form_->GetLoad() : TTeherRec{}, CurrentLoadCase(), target);
}

void TFelKoncTaszk::Execute() {
  TTeherTaszk::Execute();
  // In modify mode the form alone drives the tool, so clicks and typed points are ignored.
  if (modify_ || !form_) return;
  TAzonositasRec hit = EmptyHit();
  // Kind 255 matches none of the node, line or region kinds that the search treats specially, so
  // domains and then surface elements are found purely by whether they contain the point.
  if (ExecutingTypedPoint && CoordWindow) {
    // A typed point: whatever region contains it.
    hit.Kind = 255;
    hit.Point = CoordWindow->CurrentPoint;
  } else {
    TModellAzonositoObj* id = Identifier();
    if (!id || !id->HasHits()) return;
    id->GetHit(1, hit);
  }
  PlaceAt(hit);
}

void TFelKoncTaszk::ShowRejections(const std::vector<std::string>& errors) {
  // An empty list is a normal case: a change with no direction chosen fails without texts, and
  // nothing is shown.
  if (errors.empty()) return;
  const std::string title = ProgramText(kTextTitle);
  TKorvDataBase* db = Database();
  // A single text fits a message box. Several go to the error list; without a database or the list
  // hook, only the first is shown.
  if (errors.size() == 1 || !db || !ModelDesktopShell.ShowErrorList) {
    ShowError(title + "|" + errors.front());
    return;
  }
  TDBErrorList list(db);
  for (const std::string& e : errors) list.AddText(kErrorCode, e);
  ModelDesktopShell.ShowErrorList(ProgramText(kTextErrorCaption), list, 0, 1, title);
}

bool TFelKoncTaszk::PlaceAt(const TAzonositasRec& hit) {
  TModellViewDesktop* d = Desktop();
  TKorvDataBase* db = Database();
  if (!d || !db || !form_) return false;
  TViewPanel* v = d->ActiveView();
  // The filters limit the search by position to regions shown in the active view. With no active
  // view every region counts as shown.
  TConcTargetSearch search(
      *db, [v](int64_t i) { return !v || v->IsDomainShown(i); }, [v](int64_t i) { return !v || v->IsSurfaceShown(i); });
  TConcTarget target;
  const TConcTargetResult r = FindTarget(hit, target, search);
  if (r == ctRejected) ShowRejections(search.Errors);
  if (r == ctAmbiguousAxes)
    ShowError(ProgramText(kTextTitle) + "|" + ProgramText(kTextAxesDiffer) + "\n\r" + ProgramText(kTextAxesHint));
  // Only ctFound goes on. A click where no region was met ends here without a message.
  if (r != ctFound) return false;
  const int32_t loadCase = CurrentLoadCase();
  const TTeherRec added = BuildConcentratedLoad(form_->GetLoad(), loadCase, target);
  // The case's loads as the table holds them now: undo, redo or another
  // case since the last click leave no stale numbers.
  const int64_t repeated = FindRepeatedLoad(*db, ConcentratedLoadsOfCase(*db, loadCase), added);
  if (repeated != 0) {
    // Only the load that asked can be replaced; no load is added either way.
    if (AskYesNo(ProgramText(kTextReplaceTitle) + "|" + ProgramText(kTextReplace) + "\n\r" +
                     ProgramText(kTextReplaceAsk),
                 0)) {
      // The undo step is saved before the table changes, so undoing brings back the replaced load;
      // answering no leaves no step behind.
      SaveUndoStep(ProgramText(kTextUndo), kPlaceUndoMask);
      db->Loads().SetLoad(repeated, added);
      d->InvalidateAllViews({0});
    }
    return false;
  }
  SaveUndoStep(ProgramText(kTextUndo), kPlaceUndoMask);
  // AddLoad returns the new load's number, which lets just that load be drawn instead of
  // refreshing every view.
  const int64_t load = db->Loads().AddLoad(added);
  d->SetCursorPoint(target.Point);
  d->DrawLoad(int32_t(load), false, 0);
  return true;
}

bool TFelKoncTaszk::ApplyToSelection() {
  TModellViewDesktop* d = Desktop();
  TKorvDataBase* db = Database();
  if (!d || !db || !form_) return false;
  std::vector<std::pair<int64_t, TTeherRec>> changed;
  std::vector<std::string> errors;
  // All records are checked before the undo step is saved, so a refused change leaves neither a
  // step nor a partly changed selection.
  if (!PrepareConcentratedChange(*db, form_->GetChange(), changed, errors)) {
    ShowRejections(errors);
    return false;
  }
  SaveUndoStep(ProgramText(kTextUndo), kChangeUndoMask);
  for (const auto& [i, r] : changed) db->Loads().SetLoad(i, r);
  d->InvalidateAllViews({0});
  return true;
}

void TFelKoncTaszk::PickLoad() {
  if (!form_) return;
  form_->Hide();
  TKorvDataBase* db = Database();
  TTeherRec picked{};
  bool found = false;
  while (db && !found) {
    // Repeats until a usable load is picked. If the pick fails or the form has gone meanwhile, it
    // returns at once, since there may be nothing left to show; the failure is tested first,
    // before form_ is read.
    if (!PickObjectModal(TAzonKindSet::Of({26}), ProgramText(kTextPickLoad)) || !form_) return;
    // Cancelling leaves the loop with found still false, so the form comes back with its values
    // unchanged.
    if (PickCancelled || PickedIndex <= 0) break;
    // Nodal loads are accepted as a source of values besides the two concentrated kinds; another
    // load kind makes the loop ask again.
    found = db->Loads().GetLoad(PickedIndex, picked) &&
            (picked.Kind == kNodeLoad || IsConcentratedSurfaceLoad(picked.Kind));
  }
  form_->Show();
  if (found) form_->TakeLoad(picked);
}

void TFelKoncTaszk::PickReference() {
  if (!form_) return;
  form_->Hide();
  TKorvDataBase* db = Database();
  int32_t reference = 0;
  while (db) {
    if (!PickObjectModal(TAzonKindSet::Of({25}), ProgramText(kTextPickReference)) || !form_) return;
    // Leaving without a picked index keeps reference at 0, so the form returns with its former
    // choice.
    if (PickedIndex <= 0) break;
    TReferenceRec rec{};
    // The top bit of Kind is masked off before comparing, so a point or vector reference is
    // accepted whether or not that bit is set. Other reference kinds lead to another pick.
    if (db->References().GetReference(PickedIndex, rec) && ((rec.Kind & 0x7F) == rkPoint || (rec.Kind & 0x7F) == rkVector)) {
      reference = PickedIndex;
      break;
    }
  }
  form_->Show();
  if (reference != 0) form_->SelectReference(reference);
}
