/*
 * Supplies the support cycle with its line part: supports on lines and elastic beds under bars.
 * FillDialog surveys the selection into Survey and Lists and copies them into the dialog's state;
 * Apply later takes the kind to modify from Survey, so FillDialog must have run first. Type 1 is
 * the bed with three components, the other types have six, and most loops branch on that.
 * TakePicked brings the values of a picked bar or support into the dialog, while Apply writes the
 * dialog's values and builds the step text.
 */
#include "edit/elements/VTamaszTaszk.h"

#include <vector>

#include "edit/elements/SupportToolTexts.h"
#include "edit/elements/frmSupport.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/CheckedFormat.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "results/texts/TextHelpers.h"
#include "ui/tasks/TaskHooks.h"

using namespace supporttext;

namespace {

constexpr int32_t kTextSelect = 1734, kTextPickValues = 1733, kTextCaption = 1735, kTextTypeRefused = 1716;
constexpr int32_t kTextRigidAll = 1745, kTextRigidAllMore = 1746, kTextRigidWithSupports = 1747;
constexpr int32_t kTextRigidOne = 1748, kTextRigidSome = 1749, kTextOneRigid = 1743, kTextSomeRigid = 1744;
constexpr int32_t kTextNoMode[] = {1739, 1740, 1741, 1742};
constexpr double kProposed = 1e5, kProposedBed = 1e4;

// Values read one by one: the record is packed.
std::vector<double> Part(const TSupportRec& r, bool limits, int32_t first, int32_t count) {
  // Here first counts from 0, unlike the 1-based components of the dialog: first 3 with count 3
  // gives the three rotations.
  std::vector<double> out;
  for (int32_t c = first; c < first + count; ++c) out.push_back(limits ? Val(r.Limit[c]) : Val(r.Stiffness[c]));
  return out;
}

// A negative value has no place in the list and gives -1, which is no item.
int32_t ItemWithin(const std::vector<double>& list, double value, double tolerance) {
  return value >= 0 ? IndexInValueList(list, value, tolerance) : -1;
}

}  // namespace

TVTamaszTaszk::TVTamaszTaszk(int32_t level) : TTamaszTaszk(level) { HandledKinds = kLineSupportKinds; }

// RunCycle has checked the model before it calls this, and the steps below rely on the same check
// when they dereference Model().
bool TVTamaszTaszk::ModelHasParts() { return Model()->Lines().Count() > 0; }

// The selection is normalised first, and only when no line is left does the user get a modal
// selection. What is selected there needs the same normalising, but IsLive comes first because the
// tool may have ended meanwhile.
bool TVTamaszTaszk::PrepareSelection() {
  TKorvDataBase& db = *Model();
  NormaliseLineSelection(db, Filters());
  if (db.Lines().SelectedCount() > 0) return true;
  SelectObjectsModal(kTextSelect, ObjectKinds({2, 4, 5, 6, 14, 15, 16, 18, 25}));
  if (!IsLive()) return false;
  NormaliseLineSelection(db, Filters());
  return db.Lines().SelectedCount() > 0;
}

bool TVTamaszTaszk::FillDialog(TfrmSupport& dialog) {
  TKorvDataBase& db = *Model();
  TSupportDialogState& st = dialog.State;
  dialog.Model = &db;
  Lists = LineSupportValueLists(db);
  Survey = SurveyLineSupports(db, Filters());
  // Lines of rigid bodies carry no support.
  switch (Survey.RigidMessage) {
    case 1:
      ShowError(ProgramText(kNoModeTitle) + "|" + ProgramText(kTextRigidAll) + " " + ProgramText(kTextRigidAllMore));
      return false;
    case 2:
      ShowWarning(ProgramText(kWarningTitle) + "|" + ProgramText(kTextRigidWithSupports) + " " +
                      ProgramText(kTextSomeRigid),
                  0);
      break;
    case 3:
      ShowWarning(ProgramText(kWarningTitle) + "|" +
                      Format(ProgramText(Survey.CountedLineCount == 1 ? kTextRigidOne : kTextRigidSome) + " " +
                                 ProgramText(Survey.RigidLineCount == 1 ? kTextOneRigid : kTextSomeRigid),
                             Survey.CountedLineCount, Survey.RigidLineCount),
                  0);
      break;
    default: break;
  }
  dialog.SetPage(spLine);
  st.BedStiffnessList = Lists.BedStiffness;
  st.BedLimitList = Lists.BedLimit;
  st.LineStiffnessList = Lists.Stiffness;
  st.LineRotationList = Lists.Rotation;
  st.LineLimitList = Lists.Force;
  st.LineMomentLimitList = Lists.Moment;
  // Components 1 to 3 share the translation lists and 4 to 6 the rotation lists, so indexes 0..2
  // and 3..5 are split at 3.
  for (size_t c = 0; c < 6; ++c) {
    st.StiffnessLists[c] = c < 3 ? Lists.Stiffness : Lists.Rotation;
    st.LimitLists[c] = c < 3 ? Lists.Force : Lists.Moment;
  }
  st.DefineType = Survey.DefineType;
  // The state has room for a fourth type, which this tool never allows.
  st.AllowedTypes = {Survey.AllowedTypes[0], Survey.AllowedTypes[1], Survey.AllowedTypes[2], false};
  st.PresentTypes = {};
  // A negative CommonType means the selection has no common type; without the test it would be
  // used as an index.
  if (Survey.CommonType >= 0) st.PresentTypes[size_t(Survey.CommonType)] = true;
  st.CommonType = Survey.CommonType;
  // Supports and beds are added up, so one support alone or one bed alone counts as single.
  st.SingleSupport = Survey.Supports + Survey.BedCount == 1;
  st.Mode = uint8_t(Survey.Mode);
  dialog.SetModeEnabled(Survey.DefineEnabled, Survey.ModifyEnabled);
  // Mode 2 means that neither define nor modify is possible; the false returned here makes
  // RunCycle end the tool without showing the dialog.
  if (Survey.Mode == 2) {
    ShowError(ProgramText(kNoModeTitle) + "|" + ProgramText(kTextNoMode[0]) + "\n\n" + ProgramText(kTextNoMode[1]) +
              "\n\n" + ProgramText(kTextNoMode[2]) + "\n" + ProgramText(kTextNoMode[3]));
    return false;
  }
  for (size_t c = 0; c < 6; ++c) {
    st.DefineBehaviour[c] = 1;
    st.DefineLimitItems[c] = -1;
    // DefaultItems is filled from index 1: 1 to 6 for the support components, then 7 to 9 for the
    // bed, so bed component 2 (counted from 0) lands at 9.
    st.DefaultItems[c + 1] = ItemWithin(st.StiffnessLists[c], kProposed, kLineStiffnessTolerance);
  }
  for (size_t c = 0; c < 3; ++c) st.DefaultItems[c + 7] = ItemWithin(Lists.BedStiffness, kProposedBed, kLineStiffnessTolerance);
  // A common bed uses the first three places of the same behaviour, limit and stiffness items that
  // a support fills with six, but its items index the bed lists. Its raw limits go to a field of
  // their own.
  if (Survey.CommonType == 1) {
    for (size_t c = 0; c < 3; ++c) {
      st.CommonBehaviour[c] = Survey.CommonBedBehaviour[c];
      st.CommonLimitItems[c] = ItemWithin(Lists.BedLimit, Survey.CommonBedLimit[c], kLineLimitTolerance);
      st.CommonBedLimits[c] = Survey.CommonBedLimit[c];
      st.CommonStiffnessItems[c] = ItemWithin(Lists.BedStiffness, Survey.CommonBedStiffness[c], kLineStiffnessTolerance);
    }
  } else {
    for (size_t c = 0; c < 6; ++c) {
      st.CommonBehaviour[c] = Survey.CommonBehaviour[c];
      st.CommonLimitItems[c] = ItemWithin(st.LimitLists[c], Survey.CommonLimit[c], kLineLimitTolerance);
      st.CommonLimits[c] = Survey.CommonLimit[c];
      st.CommonStiffnessItems[c] = ItemWithin(st.StiffnessLists[c], Survey.CommonStiffness[c], kLineStiffnessTolerance);
    }
  }
  dialog.SetCaption(ProgramText(kTextCaption));
  dialog.SetMode(st.Mode);
  return true;
}

bool TVTamaszTaszk::CheckZeroStiffness(TfrmSupport& dialog, std::string& message) {
  message.clear();
  const TZeroStiffness z = LineZeroStiffness(*Model(), InputFromDialog(DialogValues, skLineGlobal));
  if (!z.Refused()) return false;
  // Text 1714 has places for the two counts; the other texts are shown as they are.
  message = z.Text == 1714 ? Format(ProgramText(z.Text), z.Selected, z.Zero) : ProgramText(z.Text);
  // In define mode the fields get proposed values before the dialog returns: 1e4 in the three bed
  // fields, or 1e5 in the six support fields.
  if (DialogValues.Mode == 0) {
    const bool bed = DialogValues.Type == 1;
    for (int32_t c = 1; c <= (bed ? 3 : 6); ++c) dialog.SelectStiffness(c, bed ? kProposedBed : kProposed);
  }
  return true;
}

void TVTamaszTaszk::Apply(TfrmSupport&) {
  TKorvDataBase& db = *Model();
  const bool modify = DialogValues.Mode == 1;
  // Modifying keeps the kind the survey found common to the selection; the dialog's type counts
  // only when defining.
  const uint8_t kind = uint8_t(LineTypeToKind(modify ? Survey.CommonType : DialogValues.Type));
  TSupportInput in = InputFromDialog(DialogValues, kind);
  // A bed has no rotations. Components 4 to 6 are therefore marked as kept when modifying and set
  // to 0 when defining, whatever the dialog held.
  if (kind == kSupportBarBed)
    for (int32_t c = 3; c < 6; ++c) in.Working.Stiffness[c] = in.Working.Limit[c] = modify ? kSupportKeep : 0;
  const TElementApplyResult r = ApplyLineSupports(db, in, Filters());
  // ApplyInStep drops the undo step unless a change is noted here.
  NoteChange(r.Changed);
  WrittenCount = r.Count;
  StepText.clear();
  const bool bed = kind == kSupportBarBed;
  const int32_t n = bed ? 3 : 6;
  if (!modify) {
    std::string text = "(" + ValueGroupText(Part(in.Working, false, 0, 3), kLineStiffness) + ")";
    if (!bed) text += ", (" + ValueGroupText(Part(in.Working, false, 3, 3), kLineRotation) + ")";
    AppendStepText(text);
    // Only tells whether a limit was given. Negative entries count as 0, as otherwise limits of 5
    // and -5 would add up to 0 and hide the one that is set.
    double limits = 0;
    for (int32_t c = 0; c < n; ++c) limits += in.Working.Limit[c] > 0 ? in.Working.Limit[c] : 0;
    if (limits > 0) {
      std::string l = "/ (" + ValueGroupText(Part(in.Working, true, 0, 3), kLineForce) + ")";
      if (!bed) l += ", (" + ValueGroupText(Part(in.Working, true, 3, 3), kLineMoment) + ")";
      AppendStepText(l);
    }
    return;
  }
  const bool global = kind == skLineGlobal;
  for (int32_t c = 1; c <= n; ++c) {
    const double k = in.Working.Stiffness[c - 1];
    // A negative stiffness was not given, so the component gets no item in the text.
    if (k < 0) continue;
    std::string name, behaviour;
    ComponentName(c, global, name);
    std::string item = name + "=" + ValueGroupText({k}, c <= 3 ? kLineStiffness : kLineRotation);
    if (in.Behaviour[size_t(c - 1)] > 0) {
      // The dialog numbers behaviours in its own way; the text is looked up by the stored number.
      GetBehaviourText(BehaviourFromDialog(in.Behaviour[size_t(c - 1)]), behaviour);
      item += " (" + behaviour + ")";
    }
    AppendStepText(item);
  }
  for (int32_t c = 1; c <= n; ++c) {
    const double l = in.Working.Limit[c - 1];
    // A limit is left out when it was not given or when the stiffness of its component is set to
    // 0.
    if (l < 0 || in.Working.Stiffness[c - 1] == 0) continue;
    std::string name;
    LimitName(c, global, name);
    AppendStepText(name + "=" + ValueGroupText({l}, c <= 3 ? kLineForce : kLineMoment));
  }
}

// Called by ApplyInStep only after a real change, with the undo step still open.
void TVTamaszTaszk::AfterChange(TKorvDataBase& db) { db.Lines().CheckBedDivision(); }

TAzonKindSet TVTamaszTaszk::PickKinds() const { return TAzonKindSet::Of({3, 8}); }

int32_t TVTamaszTaszk::PickPrompt() const { return kTextPickValues; }

// Both kinds of pick are brought into one TSupportRec, so the copying below is the same for a bed
// and a support. Returning false makes RunDialog ask for another pick.
bool TVTamaszTaszk::TakePicked(TfrmSupport& dialog) {
  TKorvDataBase& db = *Model();
  TSupportRec picked{};
  if (PickedKind == 3) {
    // A bar's bed.
    const TBarBed bed = BarBedOf(db, PickedIndex);
    if (!bed.Any()) return false;
    for (int c = 0; c < 3; ++c) {
      picked.Stiffness[c] = bed.Stiffness[c];
      picked.Behaviour[c] = bed.Behaviour[c];
      picked.Limit[c] = bed.Limit[c];
    }
    picked.Kind = kSupportBarBed;
  } else {
    if (PickedIndex < 1 || PickedIndex > db.Supports().Count()) return false;
    picked = db.Supports().Support(PickedIndex);
    if (!IsSupportKind(kLineSupportKinds, picked.Kind)) return false;
  }
  const TSupportDialogState& st = dialog.State;
  const int32_t type = LineKindToType(picked.Kind);
  const bool define = st.Mode == 0;
  // Only defining can be refused by type. The test for a negative type must come first, because
  // the type is then used as an index into AllowedTypes.
  if (define && (type < 0 || !st.AllowedTypes[size_t(type)])) {
    const int32_t name = picked.Kind == skLineGlobal ? 1717 : picked.Kind == skLineEdge ? 1720 : 1719;
    ShowError(ProgramText(kPickTitle) + "|" + Format(ProgramText(kTextTypeRefused), ProgramText(name)));
    return false;
  }
  if (define) dialog.SetType(type);
  const int32_t n = type == 1 ? 3 : 6;
  bool nonlinear = false;
  for (int32_t c = 1; c <= n; ++c) {
    // When modifying, components the user has not ticked keep what the dialog shows.
    if (!define && !dialog.IsComponentTicked(c)) continue;
    dialog.SelectStiffness(c, picked.Stiffness[c - 1]);
    // One copied component with a behaviour other than 0, or with a limit above 0, is enough to
    // make the pick nonlinear.
    nonlinear = nonlinear || picked.Behaviour[c - 1] != 0 || picked.Limit[c - 1] > 0;
  }
  if ((define || dialog.ModifyNonlinearTicked()) && nonlinear) dialog.SetNonlinearTicked(true);
  if (dialog.ModifyNonlinearTicked())
    for (int32_t c = 1; c <= n; ++c) {
      if (!define && !dialog.IsComponentTicked(c)) continue;
      // The reverse of the conversion in Apply: stored number to dialog number. A limit of 0
      // unticks its box.
      dialog.SetBehaviour(c, BehaviourToDialog(picked.Behaviour[c - 1]));
      dialog.SetLimitTicked(c, picked.Limit[c - 1] > 0);
      dialog.SelectLimit(c, picked.Limit[c - 1]);
    }
  return true;
}
