/*
 * Runs the nodal support dialog against the model: it makes sure nodes are selected, surveys their
 * supports into the dialog's state, refuses zero stiffness and writes the dialog's values back.
 * FillDialog leaves Survey and ReferenceOfItem behind; Apply uses both and the pick methods look
 * references up in the latter, so it has to run before them. Components are numbered 1 to 6
 * towards the dialog and 0 to 5 in the support records, translations first, then rotations. Mode 0
 * defines supports, mode 1 changes existing ones.
 */
#include "edit/elements/CspTamaszTaszk.h"

#include <array>
#include <vector>

#include "edit/elements/SupportToolTexts.h"
#include "edit/elements/frmSupport.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/CheckedFormat.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "results/texts/ListItemTexts.h"
#include "results/texts/TextHelpers.h"
#include "ui/tasks/TaskHooks.h"

using namespace supporttext;

namespace {

constexpr int32_t kTextSelect = 1727, kTextPickValues = 1724, kTextPickReference = 1725;
constexpr int32_t kTextCaption = 1728, kTextCaptionSupport = 1729, kTextCaptionNode = 1730;
constexpr int32_t kTextNoMode = 1731, kTextTypeRefused = 1715, kTextNotReference = 1722, kTextReference = 1723;
constexpr int32_t kTextSeveral = 1775, kTextReferenceUnusable = 1726;
// Stiffness preselected for the components in define mode, and put back there when a zero
// stiffness is refused.
constexpr double kProposed = 1e10;

// Values read one by one: the record is packed.
std::vector<double> Part(const TSupportRec& r, bool limits, int32_t first, int32_t count) {
  // The first index is zero-based, so Part(r, false, 3, 3) gives Stiffness[3] to Stiffness[5], the
  // rotational ones.
  std::vector<double> out;
  for (int32_t c = first; c < first + count; ++c) out.push_back(limits ? Val(r.Limit[c]) : Val(r.Stiffness[c]));
  return out;
}

}  // namespace

TCspTamaszTaszk::TCspTamaszTaszk(int32_t level) : TTamaszTaszk(level) { HandledKinds = 0x0F; }

int32_t TCspTamaszTaszk::ItemOfReference(int32_t reference) const {
  for (size_t k = 0; k < ReferenceOfItem.size(); ++k)
    if (ReferenceOfItem[k] == reference) return int32_t(k);
  return -1;
}

bool TCspTamaszTaszk::ModelHasParts() { return Model()->Nodes().Count() > 0; }

// A node selection that survives normalising is taken without asking; the modal selection opens
// only when no node is left.
bool TCspTamaszTaszk::PrepareSelection() {
  TKorvDataBase& db = *Model();
  NormaliseNodalSelection(db);
  if (db.Nodes().SelectedCount() > 0) return true;
  SelectObjectsModal(kTextSelect, ObjectKinds({0, 2, 3, 4, 5, 6, 24}));
  // The tool can end while the modal selection runs, so nothing more is touched once it is no
  // longer live.
  if (!IsLive()) return false;
  UnselectOtherSupports();
  UnselectPlainLines();
  NormaliseNodalSelection(db);
  return db.Nodes().SelectedCount() > 0;
}

bool TCspTamaszTaszk::FillDialog(TfrmSupport& dialog) {
  TKorvDataBase& db = *Model();
  TSupportDialogState& st = dialog.State;
  dialog.Model = &db;
  dialog.SetPage(spNodal);
  Lists = NodalSupportValueLists(db);
  Survey = SurveyNodalSupports(db, Filters());
  // Caption: the one support or node by its number.
  std::string caption = ProgramText(kTextCaption);
  // One support gets its number in the caption even with no node selected, but a second selected
  // node brings back the general caption.
  if (Survey.Supports == 1 && Survey.Nodes <= 1) {
    db.ProcessChanges({ckSupports});
    caption = Format(ProgramText(kTextCaptionSupport), db.Supports().ClassNumber(Survey.FirstSupport));
  } else if (Survey.Supports == 0 && Survey.Nodes == 1) {
    caption = Format(ProgramText(kTextCaptionNode), Survey.FirstNode);
  }
  dialog.SetCaption(caption);
  for (size_t c = 0; c < 6; ++c) {
    st.StiffnessLists[c] = c < 3 ? Lists.Stiffness : Lists.Rotation;
    st.LimitLists[c] = c < 3 ? Lists.Force : Lists.Moment;
  }
  st.References.clear();
  // Same order as st.References below, so combo item k stands for ReferenceOfItem[k];
  // ItemOfReference and Apply depend on this.
  ReferenceOfItem = Survey.References;
  for (const int32_t r : Survey.References) {
    TReferenceItem item;
    ReferenceItemText(r, item.Text);
    item.Id = r;
    TReferenceRec rec{};
    db.References().GetReference(r, rec);
    item.Flag = uint8_t(rec.Kind & 0x7F);
    st.References.push_back(item);
  }
  st.AllowedTypes = Survey.AllowedTypes;
  st.PresentTypes = {};
  // A negative common type means there is none to mark, and it must not be used as an index.
  if (Survey.CommonType >= 0) st.PresentTypes[size_t(Survey.CommonType)] = true;
  st.DefineType = 0;
  st.CommonType = Survey.CommonType;
  st.SingleSupport = Survey.Supports == 1;
  // DefaultItems[0] is the reference; the stiffness items follow at 1 to 6, hence c + 1 further
  // down.
  st.DefaultItems[0] = Survey.DefaultReference();
  st.CommonReferenceItem = Survey.CommonKind == 4 ? ItemOfReference(Survey.CommonReference) : -1;
  st.Mode = uint8_t(Survey.Mode);
  dialog.SetModeEnabled(Survey.DefineEnabled, Survey.ModifyEnabled);
  if (Survey.Mode == 2) {
    ShowError(ProgramText(kNoModeTitle) + "|" + ProgramText(kTextNoMode));
    return false;
  }
  // Define mode starts from fixed proposals with no limit chosen (-1), while the Common values
  // come from the survey.
  for (size_t c = 0; c < 6; ++c) {
    st.DefineBehaviour[c] = 1;
    st.CommonBehaviour[c] = Survey.CommonBehaviour[c];
    st.DefineLimitItems[c] = -1;
    st.CommonLimitItems[c] = ItemOfValue(st.LimitLists[c], Survey.CommonLimit[c]);
    st.CommonLimits[c] = Survey.CommonLimit[c];
    st.DefaultItems[c + 1] = ItemOfValue(st.StiffnessLists[c], kProposed);
    st.CommonStiffnessItems[c] = ItemOfValue(st.StiffnessLists[c], Survey.CommonStiffness[c]);
  }
  dialog.SetMode(st.Mode);
  return true;
}

// Returns true when the input is refused, with the reason in message. In define mode all six
// components then go back to the proposed stiffness; in modify mode the dialog keeps its values.
bool TCspTamaszTaszk::CheckZeroStiffness(TfrmSupport& dialog, std::string& message) {
  message.clear();
  const TZeroStiffness z = NodalZeroStiffness(*Model(), InputFromDialog(DialogValues, skGlobal));
  if (!z.Refused()) return false;
  message = z.Text == 1714 ? Format(ProgramText(z.Text), z.Selected, z.Zero) : ProgramText(z.Text);
  if (DialogValues.Mode == 0)
    for (int32_t c = 1; c <= 6; ++c) dialog.SelectStiffness(c, kProposed);
  return true;
}

// Writes to the model first, then builds StepText from the same input: whole groups in define
// mode, only the components and limits given a value in modify mode.
void TCspTamaszTaszk::Apply(TfrmSupport&) {
  TKorvDataBase& db = *Model();
  const bool modify = DialogValues.Mode == 1;
  // Modify mode keeps the type the survey found in common, whatever type the dialog values carry.
  const int32_t type = modify ? Survey.CommonType : DialogValues.Type;
  const uint8_t kind = uint8_t(NodalTypeToKind(type));
  TSupportInput in = InputFromDialog(DialogValues, kind);
  const bool referenceAsked = kind == skByReference && (!modify || DialogValues.ReferenceChanged);
  // The combo item is translated only when InputFromDialog left Ref at 0; in modify mode an
  // unchanged reference is not filled in.
  if (referenceAsked && in.Working.Ref == 0 && DialogValues.ReferenceItem >= 0 &&
      size_t(DialogValues.ReferenceItem) < ReferenceOfItem.size())
    in.Working.Ref = ReferenceOfItem[size_t(DialogValues.ReferenceItem)];
  // A support by reference uses just two components, 0 and 3. The other four are written as 0 when
  // defining and marked as kept when modifying.
  if (kind == skByReference)
    for (const int32_t c : {1, 2, 4, 5}) in.Working.Stiffness[c] = modify ? kSupportKeep : 0;
  const TElementApplyResult r = ApplyNodalSupports(db, in, Filters());
  NoteChange(r.Changed);
  WrittenCount = r.Count;
  StepText.clear();
  if (!modify) {
    AppendStepText("(" + ValueGroupText(Part(in.Working, false, 0, 3), kNodalStiffness) + "), (" +
                   ValueGroupText(Part(in.Working, false, 3, 3), kNodalRotation) + ")");
    double limits = 0;
    // Only positive limits are added, so a negative marker cannot cancel a real limit: -1 and 50
    // give 50, and the limits are listed.
    for (int32_t c = 0; c < 6; ++c) limits += in.Working.Limit[c] > 0 ? in.Working.Limit[c] : 0;
    if (limits > 0)
      AppendStepText("/ (" + ValueGroupText(Part(in.Working, true, 0, 3), kNodalForce) + "), (" +
                     ValueGroupText(Part(in.Working, true, 3, 3), kNodalMoment) + ")");
    return;
  }
  // The components given a value, with their new behaviour, then the limits.
  const bool global = kind == skGlobal;
  for (int32_t c = 1; c <= 6; ++c) {
    const double k = in.Working.Stiffness[c - 1];
    // A negative stiffness means no value was given; 0 passes, so a component set to zero is still
    // listed.
    if (k < 0) continue;
    std::string name, behaviour;
    ComponentName(c, global, name);
    std::string item = name + "=" + ValueGroupText({k}, c <= 3 ? kNodalStiffness : kNodalRotation);
    if (in.Behaviour[size_t(c - 1)] > 0) {
      GetBehaviourText(BehaviourFromDialog(in.Behaviour[size_t(c - 1)]), behaviour);
      item += " (" + behaviour + ")";
    }
    AppendStepText(item);
  }
  for (int32_t c = 1; c <= 6; ++c) {
    const double l = in.Working.Limit[c - 1];
    // A limit is left out when its component is set to zero stiffness, but stays listed when the
    // stiffness is merely kept.
    if (l < 0 || in.Working.Stiffness[c - 1] == 0) continue;
    std::string name;
    LimitName(c, global, name);
    AppendStepText(name + "=" + ValueGroupText({l}, c <= 3 ? kNodalForce : kNodalMoment));
  }
}

TAzonKindSet TCspTamaszTaszk::PickKinds() const {
  static const TAzonKindSet kinds = TAzonKindSet::Of({0, 7});
  return kinds;
}

int32_t TCspTamaszTaszk::PickPrompt() const { return kTextPickValues; }

bool TCspTamaszTaszk::TakePicked(TfrmSupport& dialog) {
  TKorvDataBase& db = *Model();
  TDBTamaszObj& t = db.Supports();
  int32_t support = 0;
  // Kind 0 is a node, whose support has to be searched for; otherwise the picked index is the
  // support itself.
  if (PickedKind != 0) {
    support = PickedIndex;
  } else {
    int32_t found = 0;
    for (int32_t i = 1; i <= int32_t(t.Count()); ++i) {
      const TSupportRec& r = t.Support(i);
      if (r.Node == PickedIndex && IsSupportKind(kNodalSupportKinds, r.Kind)) {
        // Counting goes on after the first hit to detect a second: supports 4 and 9 on one node
        // give support 4 and found 2, which is refused as ambiguous.
        if (++found == 1) support = i;
      }
    }
    if (found == 0) return false;
    if (found > 1) {
      ShowError(ProgramText(kWarningTitle) + "|" + ProgramText(kTextSeveral));
      return false;
    }
  }
  if (support < 1 || support > t.Count()) return false;
  const TSupportRec picked = t.Support(support);
  const int32_t type = NodalKindToType(picked.Kind);
  const TSupportDialogState& st = dialog.State;
  if (st.Mode == 0) {
    if (type < 0 || !st.AllowedTypes[size_t(type)]) {
      std::string name;
      const int32_t names[] = {1717, 1719, 1720, 1718};
      if (picked.Kind <= 3) name = ProgramText(names[picked.Kind]);
      ShowError(ProgramText(kPickTitle) + "|" + Format(ProgramText(kTextTypeRefused), name));
      return false;
    }
  } else {
    // Type 1 is the support by reference, which has two components instead of six, so values do
    // not pass between it and the other types. Among those others they do, even when the kinds
    // differ.
    const int32_t shown = dialog.GetType();
    if (picked.Kind == skByReference && shown != 1) {
      ShowWarning(ProgramText(kWarningTitle) + "|" + ProgramText(kTextNotReference), 0);
      return false;
    }
    if (picked.Kind != skByReference && shown == 1) {
      ShowWarning(ProgramText(kWarningTitle) + "|" + ProgramText(kTextReference), 0);
      return false;
    }
  }
  // Shown in the dialog.
  const bool define = st.Mode == 0;
  if (define) dialog.SetType(type);
  // When modifying, the reference is taken over only if its box is shown and ticked; when
  // defining, the picked type decides. A reference missing from the combo leaves the choice as it
  // was.
  if (picked.Kind == skByReference && ((dialog.ReferenceVisible() && dialog.ReferenceTicked()) || (define && type == 1))) {
    const int32_t item = ItemOfReference(picked.Ref);
    if (item >= 0) dialog.SelectReferenceItem(item);
  }
  const std::vector<int32_t> comps = picked.Kind == skByReference ? std::vector<int32_t>{1, 4}
                                                                  : std::vector<int32_t>{1, 2, 3, 4, 5, 6};
  bool nonlinear = false;
  for (const int32_t c : comps) {
    // Components unticked in modify mode neither receive a stiffness nor count towards nonlinear.
    if (!define && !dialog.IsComponentTicked(c)) continue;
    dialog.SelectStiffness(c, picked.Stiffness[c - 1]);
    nonlinear = nonlinear || picked.Behaviour[c - 1] != 0 || picked.Limit[c - 1] > 0;
  }
  // A linear support does not untick the box. This step comes before the next test, which decides
  // whether behaviours and limits are taken over.
  if ((define || dialog.ModifyNonlinearTicked()) && nonlinear) dialog.SetNonlinearTicked(true);
  if (dialog.ModifyNonlinearTicked())
    for (const int32_t c : comps) {
      if (!define && !dialog.IsComponentTicked(c)) continue;
      dialog.SetBehaviour(c, BehaviourToDialog(picked.Behaviour[c - 1]));
      dialog.SetLimitTicked(c, picked.Limit[c - 1] > 0);
      dialog.SelectLimit(c, picked.Limit[c - 1]);
    }
  return true;
}

// Repeats until a listed reference is picked or the pick ends. Cancelling returns true and leaves
// the combo alone; false comes only from PickObjectModal failing.
bool TCspTamaszTaszk::PickReference(TfrmSupport& dialog) {
  for (;;) {
    ShowReferences();
    static const TAzonKindSet references = TAzonKindSet::Of({25});
    if (!PickObjectModal(references, ProgramText(kTextPickReference))) return false;
    if (PickCancelled || PickedIndex <= 0) return true;
    const int32_t item = ItemOfReference(PickedIndex);
    if (item >= 0) {
      dialog.SelectReferenceItem(item);
      return true;
    }
    ShowError(ProgramText(kReferenceTitle) + "|" + ProgramText(kTextReferenceUnusable));
  }
}
