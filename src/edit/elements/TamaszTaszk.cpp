/*
 * Drives a support tool from the selection to one undo step. Start drops the supports the tool
 * cannot handle, RunCycle lets the derived tool prepare the selection and fill the dialog,
 * RunDialog shows it until a choice ends it, and ApplyInStep has the derived tool write.
 * DialogValues and Working are set on OK, before the zero check and Apply read them; Changed,
 * WrittenCount and StepText are cleared before Apply fills them. The task can end during a modal
 * pick or dialog, so IsLive is asked before members are used again.
 */
#include "edit/elements/TamaszTaszk.h"

#include <algorithm>
#include <exception>

#include "edit/elements/ElementStep.h"
#include "edit/elements/frmSupport.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/CheckedFormat.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "results/texts/TextHelpers.h"
#include "ui/controls/LabelMertek.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/Views.h"

namespace {

constexpr int32_t kTextZeroTitle = 1709, kTextDefineStep = 33, kTextModifyStep = 34, kTextError = 470;
constexpr int32_t kTextGlobalStiffness = 2131, kTextLocalStiffness = 2137, kTextGlobalLimit = 2143,
                  kTextLocalLimit = 2149;
constexpr int32_t kSupportSymbols = 13;
constexpr double kProposedStiffness = 1e10;
const TViewChangeSet kSupportViewParts{0, 4, 5, 7, 8, 9, 10, 11, 12, 37, 38};
// Supports enter the analysis, so the set names results along with the supports themselves.
const TDBChangeSet kSupportChanges{ckSupports,         ckModified,           ckAllResults,
                                   ckLinearResults,    ckCombinationResults, ckCriticalList,
                                   ckVibrationResults, ckNonlinearResults,   ckMaterialResults};

// The six texts of a group are numbered consecutively: component 4 of the group starting at 2131
// is text 2134. A component outside 1..6 gives an empty name.
std::string AxisName(int32_t first, int32_t c) {
  if (c < 1 || c > 6) return {};
  return ExpandLetterEscapes(ProgramText(first + c - 1), true);
}

}  // namespace

TTamaszTaszk::TTamaszTaszk(int32_t level) : TElemTaszk(level) {
  // The tools work on the selection they find.
  ClearSelectionOnStart = false;
  // 0 means nothing picked; RunDialog leaves the pick loop on it without calling TakePicked.
  PickedIndex = 0;
  TKorvDataBase* db = Model();
  if (!db) return;
  TModellViewDesktop* d = Desktop();
  // Without an active view everything counts as shown. Entry 0 of both vectors stays false, since
  // the numbers start at 1.
  const TViewPanel* v = d ? d->ActiveView() : nullptr;
  // Indexed by the 1-based surface and domain numbers.
  VisibleSurfaces.assign(size_t(db->Surfaces().Count() + 1), false);
  for (int64_t s = 1; s <= db->Surfaces().Count(); ++s) VisibleSurfaces[size_t(s)] = !v || v->IsSurfaceShown(s);
  VisibleDomains.assign(size_t(db->Domains().Count() + 1), false);
  for (int64_t r = 1; r <= db->Domains().Count(); ++r) VisibleDomains[size_t(r)] = !v || v->IsDomainShown(r);
}

// NothingToDo starts true and turns false only once PrepareSelection succeeds. A tool that ends
// before that leaves the selection as it is; after that even a cancelled dialog clears it.
TTamaszTaszk::~TTamaszTaszk() {
  if (NothingToDo) return;
  if (TModellViewDesktop* d = Desktop()) {
    d->Database->SelectAll(false);
    d->InvalidateAllViews({0});
  }
}

void TTamaszTaszk::Cancel() {
  TKorvTaszk::Cancel();
  Free();
}

// The foreign supports must go before RunCycle, so that PrepareSelection sees only what the tool
// handles. RunCycle can free the tool, so nothing may follow it here.
void TTamaszTaszk::Start() {
  TElemTaszk::Start();
  UnselectOtherSupports();
  RunCycle();
}

TKorvDataBase* TTamaszTaszk::Model() const {
  TModellViewDesktop* d = Desktop();
  return d ? d->Database.get() : nullptr;
}

void TTamaszTaszk::UnselectOtherSupports() {
  TKorvDataBase* db = Model();
  if (!db) return;
  TDBTamaszObj& supports = db->Supports();
  // A record that names something outside its tables (a damaged file) is
  // left alone as a kind of no tool.
  for (int64_t i = 1; i <= supports.Count(); ++i)
    if (supports.HasFlag(i, kFlagsSelected) &&
        (!IsSupportKind(HandledKinds, supports.Support(i).Kind) || !SupportTargetUsable(*db, supports.Support(i))))
      supports.SetFlag(i, kFlagsSelected, false);
}

// Selected lines of kind lkPlain stay selected only when a shown surface element or domain borders
// them; lines of other kinds are not touched.
void TTamaszTaszk::UnselectPlainLines() {
  TKorvDataBase* db = Model();
  if (!db) return;
  TDBVonalObj& lines = db->Lines();
  for (int64_t i = 1; i <= lines.Count(); ++i)
    if (lines.HasFlag(i, kFlagsSelected) && lines.GetKind(i) == lkPlain && !IsEdge(int32_t(i)))
      lines.SetFlag(i, kFlagsSelected, false);
}

bool TTamaszTaszk::IsEdge(int32_t line) const {
  int32_t surfaces[2], domains[2];
  return BorderingAreas(line, surfaces, domains) > 0;
}

// The arrays hold two entries but the count goes on: a line with three shown surface elements
// fills both places of surfaces and returns 3. Without a model, or for a line number out of range,
// everything is 0.
int32_t TTamaszTaszk::BorderingAreas(int32_t line, int32_t (&surfaces)[2], int32_t (&domains)[2]) const {
  surfaces[0] = surfaces[1] = domains[0] = domains[1] = 0;
  TKorvDataBase* db = Model();
  if (!db || line < 1 || line > db->Lines().Count()) return 0;
  auto shown = [](const std::vector<bool>& v, int64_t i) { return i >= 1 && size_t(i) < v.size() && v[size_t(i)]; };
  int32_t found = 0, ns = 0, nd = 0;
  // Surface elements only: a plain surface carries no support.
  TChainFile& onSurfaces = db->Lines().GetSurfaceChain();
  int32_t s = 0;
  onSurfaces.First(line);
  while (onSurfaces.NextPayload(&s) > 0) {
    // The order of the tests matters: shown rejects numbers below 1 and past the vector, and the
    // count test rejects rows no longer in the table, before Surface(s) reads the row.
    if (!shown(VisibleSurfaces, s) || s > db->Surfaces().Count() || db->Surfaces().Surface(s).Kind == ekPlain) continue;
    ++found;
    if (ns < 2) surfaces[ns++] = s;
  }
  TChainFile& onDomains = db->Lines().GetDomainChain();
  TLineDomainRef ref{};
  onDomains.First(line);
  while (onDomains.NextPayload(&ref) > 0) {
    const int32_t d = ref.Domain;
    // A domain already stored is passed over, so a line listed twice for one domain counts it
    // once.
    if (!shown(VisibleDomains, d) || d > db->Domains().Count() || d == domains[0] || d == domains[1]) continue;
    ++found;
    if (nd < 2) domains[nd++] = d;
  }
  return found;
}

void TTamaszTaszk::ComponentName(int32_t c, bool global, std::string& text) {
  text = AxisName(global ? kTextGlobalStiffness : kTextLocalStiffness, c);
}

void TTamaszTaszk::LimitName(int32_t c, bool global, std::string& text) {
  text = AxisName(global ? kTextGlobalLimit : kTextLocalLimit, c);
}

// Bit 1 is the reference and bits 2 to 7 are components 1 to 6. Define mode takes everything, 253
// being 255 without bit 1. In modify mode only ticks count: components 1 and 3 give 4 + 16 = 20.
uint8_t TTamaszTaszk::PickFlags(const TfrmSupport& dialog) const {
  const bool reference = dialog.btnRefx && dialog.btnRefx->Enabled();
  if (dialog.State.Mode == 0) return reference ? 255 : 253;
  uint8_t flags = 0;
  if (reference && dialog.ReferenceTicked()) flags |= 2;
  for (int32_t c = 1; c <= 6; ++c)
    if (dialog.IsComponentTicked(c)) flags |= uint8_t(1u << (c + 1));
  return flags;
}

std::string TTamaszTaszk::DescribeValues(const TSupportWork& w, const TSupportRec* stored, bool global, uint8_t page,
                                         int32_t components) {
  std::string text, name;
  auto add = [&text](const std::string& item) { text += (text.empty() ? "" : "; ") + item; };
  auto format = [page](int32_t c, bool limit, double x) {
    const TMertekObj* q = SupportQuantity(page, c, limit);
    return q ? q->FormatValue(x, true) : std::to_string(x);
  };
  for (int32_t c = 1; c <= std::min(components, 6); ++c) {
    const size_t k = size_t(c - 1);
    const double oldStiffness = stored ? Val(stored->Stiffness[k]) : 0, oldLimit = stored ? Val(stored->Limit[k]) : 0;
    const int32_t oldBehaviour = stored ? StoredBehaviour(*stored, int32_t(k)) : 0;
    // A negative working value means not given. Without a stored record even a stiffness of 0 is
    // listed, while behaviours and limits of 0 are left out.
    const bool stiffnessChanged = w.Stiffness[k] >= 0 && (!stored || w.Stiffness[k] != oldStiffness);
    const bool behaviourChanged =
        w.Behaviour[k] >= 0 && (stored ? w.Behaviour[k] != oldBehaviour : w.Behaviour[k] != 0);
    if (stiffnessChanged || behaviourChanged) {
      ComponentName(c, global, name);
      // When only the behaviour changed, the item still needs a number, so the stored stiffness is
      // printed.
      std::string item = name + "=" + format(c, false, w.Stiffness[k] >= 0 ? w.Stiffness[k] : oldStiffness);
      if (behaviourChanged) {
        std::string behaviour;
        GetBehaviourText(w.Behaviour[k], behaviour);
        item += " (" + behaviour + ")";
      }
      add(item);
    }
    if (w.Limit[k] >= 0 && (stored ? w.Limit[k] != oldLimit : w.Limit[k] > 0)) {
      LimitName(c, global, name);
      add(name + "=" + format(c, true, w.Limit[k]));
    }
  }
  return text;
}

// True makes RunDialog show the dialog again. In define mode the stiffness fields are first set
// back to the proposed value; in modify mode the user's entries stay. The leading :: reaches the
// free function, as the bare name would find this member.
bool TTamaszTaszk::CheckZeroStiffness(TfrmSupport& dialog, std::string& message) {
  TKorvDataBase* db = Model();
  if (!db || !::CheckZeroStiffness(*db, DialogValues, message)) return false;
  if (DialogValues.Mode == 0)
    for (int32_t c = 1; c <= dialog.State.ComponentCount; ++c)
      if (TLabelMertek* field = dialog.StiffnessField(c)) field->SetItemIndex(field->IndexOfValue(kProposedStiffness));
  return true;
}

void TTamaszTaszk::AfterChange(TKorvDataBase&) {}

bool TTamaszTaszk::PickReference(TfrmSupport&) { return true; }

// With StepText "a=5", three written supports give "3x (a=5)" and a single one gives "(a=5)".
std::string TTamaszTaszk::StepSummary() const {
  if (WrittenCount > 1 && !StepText.empty()) return Format("%dx (%s)", WrittenCount, StepText);
  return Format("(%s)", StepText);
}

void TTamaszTaszk::RunCycle() {
  TKorvDataBase* db = Model();
  if (!db || !ModelHasParts()) return Free();
  const bool usable = PrepareSelection();
  // PrepareSelection may have run a modal selection in which the tool ended; touching members or
  // calling Free again would then be wrong.
  if (!IsLive()) return;
  NothingToDo = !usable;
  if (NothingToDo) return Free();
  bool live = true;
  try {
    TfrmSupport* dialog = NewForm<TfrmSupport>(nullptr);
    // Frees the dialog on a normal return and on an exception alike, before the tool itself is
    // freed below.
    TScopeExit freeDialog{[dialog] { dialog->Free(); }};
    dialog->Model = db;
    if (FillDialog(*dialog)) live = RunDialog(*dialog);
  } catch (...) {
    if (IsLive()) Free();
    throw;
  }
  // A false from RunDialog says the tool has already ended, so Free must not run a second time.
  if (live) Free();
}

bool TTamaszTaszk::RunDialog(TfrmSupport& dialog) {
  for (;;) {
    // Reset before each show, so the choice of the previous round cannot be taken for a new one.
    dialog.State.Choice = scCancel;
    // A close that no button made (the title bar) is a Cancel.
    uint8_t choice = dialog.ShowModal() == mrOk ? dialog.State.Choice : uint8_t(scCancel);
    if (!IsLive()) return false;
    switch (choice) {
      case scOk: {
        // Both records must be filled before the zero check, which reads DialogValues, and before
        // Apply.
        DialogValues = dialog.Values();
        Working = WorkFromDialog(DialogValues);
        std::string message;
        if (CheckZeroStiffness(dialog, message)) {
          ShowError(ProgramText(kTextZeroTitle) + "|" + message);
          // Replaces scOk, so the test at the end of the loop does not return and the user can
          // correct the values.
          choice = scShowAgain;
          break;
        }
        ApplyInStep(dialog);
        break;
      }
      case scPickValues:
        // A refused pick starts the next pick at once, without showing the dialog in between. A
        // false from PickObjectModal leaves through the path for an ended tool.
        for (;;) {
          if (!PickObjectModal(PickKinds(), ProgramText(PickPrompt()))) return false;
          if (PickedIndex <= 0 || TakePicked(dialog)) break;
        }
        break;
      case scPickReference:
        if (!PickReference(dialog) || !IsLive()) return false;
        break;
      default:
        break;
    }
    dialog.State.ShownBefore = true;
    // Codes up to scCancel end the dialog and anything above it shows the dialog again, so the
    // numeric order of the choices matters. An OK whose apply failed also ends here, after its
    // error message.
    if (choice <= scCancel) return true;
  }
}

void TTamaszTaszk::ApplyInStep(TfrmSupport& dialog) {
  TKorvDataBase* db = Model();
  if (!db) return;
  Changed = false;
  WrittenCount = 0;
  StepText.clear();
  const std::string name = ProgramText(DialogValues.Mode == 0 ? kTextDefineStep : kTextModifyStep).substr(0, 255);
  TElementStep step(db->UndoManager(), name, kElementUndoMask, [this] {
    if (Manager) Manager->CloseUndoOwner();
  });
  try {
    // An exception from Apply ends in an error message, and the return skips the change notice and
    // the commit.
    RunAllOrNothing(step, [&] { Apply(dialog); });
  } catch (const std::exception& e) {
    Changed = false;
    ShowError(ProgramText(kTextError) + "|" + e.what());
    return;
  }
  // Nothing was written, so no undo entry is kept and no results are reported as changed.
  if (!Changed) return step.Drop();
  TModellViewDesktop* d = Desktop();
  // Turns the support symbols on in the active view, so what was just written can be seen.
  if (d)
    if (TViewPanel* v = d->ActiveView()) v->SetSwitch(kSupportSymbols, 1);
  db->Changed(kSupportChanges);
  if (d) d->InvalidateAllViews(kSupportViewParts);
  // Runs before Commit, while the undo step is still open.
  AfterChange(*db);
  step.Commit("", StepSummary());
}
