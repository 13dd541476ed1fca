/*
 * Gives the selected surfaces and domains a bed with stiffness, behaviour and limit in three
 * components, either defined anew (mode 0) or modified (mode 1). PrepareSelection makes sure
 * something is selected, and FillDialog surveys it into Survey and Lists. Apply depends on that
 * survey to know which components count, so FillDialog has to run first. StepSummary then reads
 * the counts and the text that Apply left behind. TakePicked is the side way in: it copies the
 * values of one picked object into the open dialog.
 */
#include "edit/elements/FTamaszTaszk.h"

#include <cstring>
#include <vector>

#include "edit/elements/SupportToolTexts.h"
#include "edit/elements/frmSupport.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/CheckedFormat.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/texts/TextHelpers.h"
#include "ui/tasks/TaskHooks.h"

using namespace supporttext;

namespace {

constexpr int32_t kTextSelect = 1751, kTextPickValues = 1750, kTextCaption = 1752;
constexpr int32_t kTextOneDomain = 1753, kTextDomains = 1754;
constexpr int32_t kTextKinds = 1764;  // 1764..1770 by the kind bits
constexpr int32_t kTextMixedBeds = 1761, kTextMixedBedsMore = 1762, kTextAllRigid = 1763, kTextOneRigid = 1743,
                  kTextSomeRigid = 1744, kTextRigidOne = 1771, kTextRigidSome = 1772, kTextNoMode = 1773,
                  kTextNoModeMore = 1774;
constexpr double kProposed = 1e4;

}  // namespace

TFTamaszTaszk::TFTamaszTaszk(int32_t level) : TTamaszTaszk(level) { HandledKinds = 0; }

std::string TFTamaszTaszk::KindsText() const {
  const uint8_t k = Survey.KindsPresent;
  // The kind bits 1, 2 and 4 add up to 1..7, and each sum has its own text: 5 gives 1764 + 5 - 1 =
  // 1768. With no kind present the text is empty.
  return k >= 1 && k <= 7 ? ProgramText(kTextKinds + k - 1) : std::string();
}

bool TFTamaszTaszk::ModelHasParts() { return true; }

bool TFTamaszTaszk::PrepareSelection() {
  TKorvDataBase& db = *Model();
  NormaliseAreaSelection(db);
  if (db.Surfaces().SelectedCount() > 0 || db.Domains().SelectedCount() > 0) return true;
  const bool chosen = SelectObjectsModal(kTextSelect, ObjectKinds({14, 15, 16, 18}));
  // The modal selection may have ended this tool, so this must be asked before the model is
  // touched again.
  if (!IsLive()) return false;
  // What the user has just selected has not been through the normalising above, so it is done
  // again before the counts are read.
  NormaliseAreaSelection(db);
  return chosen && (db.Surfaces().SelectedCount() > 0 || db.Domains().SelectedCount() > 0);
}

bool TFTamaszTaszk::FillDialog(TfrmSupport& dialog) {
  TKorvDataBase& db = *Model();
  TSupportDialogState& st = dialog.State;
  dialog.Model = &db;
  Lists = AreaBedValueLists(db);
  dialog.SetPage(spSurface);
  for (size_t c = 0; c < 6; ++c) {
    st.StiffnessLists[c] = Lists.Stiffness;
    st.LimitLists[c] = Lists.Limit;
  }
  Survey = SurveyAreaBeds(db);
  // Failures 1 and 2 end the fill before any mode is set. Failure 3 passes through here and is
  // reported only after the dialog's mode choices have been enabled or disabled.
  switch (Survey.Failure) {
    case 1:
      ShowError(ProgramText(kNoModeTitle) + "|" + ProgramText(kTextMixedBeds) + " " + ProgramText(kTextMixedBedsMore));
      return false;
    case 2:
      ShowError(ProgramText(kNoModeTitle) + "|" + Format(ProgramText(kTextAllRigid), KindsText()) + " " +
                ProgramText(kTextSomeRigid));
      return false;
    default: break;
  }
  if (Survey.RigidWarning)
    ShowWarning(ProgramText(kWarningTitle) + "|" +
                    Format(ProgramText(Survey.SurfaceCount == 1 ? kTextRigidOne : kTextRigidSome) + " " +
                               ProgramText(Survey.RigidSurfaceCount == 1 ? kTextOneRigid : kTextSomeRigid),
                           Survey.SurfaceCount, KindsText(), Survey.RigidSurfaceCount),
                0);
  st.DefineType = 0;
  // Entry 0 is always allowed and the components follow from entry 1, so component c of the survey
  // (0-based) is entry c + 1 here and in DefaultItems.
  st.AllowedTypes = {true, Survey.Components[0], Survey.Components[1], Survey.Components[2]};
  st.PresentTypes = {true, Survey.Present[0], Survey.Present[1], Survey.Present[2]};
  st.SingleSupport = Survey.SupportedCount == 1;
  st.Mode = uint8_t(Survey.Mode);
  dialog.SetModeEnabled(Survey.DefineEnabled, Survey.ModifyEnabled);
  if (Survey.Failure == 3) {
    ShowError(ProgramText(kNoModeTitle) + "|" + ProgramText(kTextNoMode) + " " + ProgramText(kTextNoModeMore));
    return false;
  }
  for (size_t c = 0; c < 3; ++c) {
    st.DefineBehaviour[c] = 1;
    st.DefineLimitItems[c] = -1;
    st.CommonBehaviour[c] = Survey.CommonBehaviour[c];
    st.CommonLimitItems[c] = ItemOfValue(Lists.Limit, Survey.CommonLimit[c]);
    st.CommonLimits[c] = Survey.CommonLimit[c];
    st.DefaultItems[c + 1] = ItemOfValue(Lists.Stiffness, kProposed);
    st.CommonStiffnessItems[c] = ItemOfValue(Lists.Stiffness, Survey.CommonStiffness[c]);
  }
  // Caption: the one element or domain, or the kind of the several.
  std::string caption = ProgramText(kTextCaption);
  // A selection of both surfaces and domains keeps the general caption, as neither kind of wording
  // would fit it.
  if (!(Survey.SurfaceCount > 0 && Survey.DomainCount > 0)) {
    // When modifying, only the kinds that already have a bed count. A mixture such as 1 + 2 = 3
    // matches none of the single bits, so both text numbers become 0 and surfaces keep the general
    // caption.
    const uint8_t k = Survey.Mode == 1 ? Survey.KindsSupported : Survey.KindsPresent;
    const int32_t one = k == 1 ? 1755 : k == 2 ? 1756 : k == 4 ? 1757 : 0;
    const int32_t several = k == 1 ? 1759 : k == 2 ? 1760 : k == 4 ? 1758 : 0;
    if (Survey.SurfaceCount == 1 && one) caption = Format(ProgramText(one), Survey.FirstSurface);
    else if (Survey.SurfaceCount > 1 && several) caption = ProgramText(several);
    if (Survey.DomainCount == 1) caption = Format(ProgramText(kTextOneDomain), Survey.FirstDomain);
    else if (Survey.DomainCount > 1) caption = ProgramText(kTextDomains);
  }
  dialog.SetCaption(caption);
  dialog.SetMode(st.Mode);
  return true;
}

// Answers true when the input is refused, with the reason in message; only text 1713 has places
// for the two counts.
bool TFTamaszTaszk::CheckZeroStiffness(TfrmSupport& dialog, std::string& message) {
  message.clear();
  const TZeroStiffness z = AreaZeroStiffness(*Model(), InputFromDialog(DialogValues, 8));
  if (!z.Refused()) return false;
  message = z.Text == 1713 ? Format(ProgramText(z.Text), z.Selected, z.Zero) : ProgramText(z.Text);
  // When defining, the proposed stiffness 1e4 is put into all three components, so the user goes
  // on from values that are not zero.
  if (DialogValues.Mode == 0)
    for (int32_t c = 1; c <= 3; ++c) dialog.SelectStiffness(c, kProposed);
  return true;
}

void TFTamaszTaszk::Apply(TfrmSupport&) {
  TKorvDataBase& db = *Model();
  const bool modify = DialogValues.Mode == 1;
  TSupportInput in = InputFromDialog(DialogValues, 8);
  for (int32_t c = 0; c < 3; ++c)
    if (!Survey.Components[size_t(c)]) in.Working.Stiffness[c] = in.Working.Limit[c] = modify ? kSupportKeep : 0;
  const TAreaBedResult r = ApplyAreaBeds(db, in);
  NoteChange(r.Changed);
  WrittenCount = r.Count;
  DomainsWritten = r.Domains;
  StepText.clear();
  if (!modify) {
    std::vector<double> k, l;
    for (int32_t c = 0; c < 3; ++c)
      if (Survey.Components[size_t(c)]) k.push_back(Val(in.Working.Stiffness[c])), l.push_back(Val(in.Working.Limit[c]));
    std::string text;
    for (const double v : k) text += (text.empty() ? "" : "; ") + ValueGroupText({v}, kSurfaceStiffness);
    double limits = 0;
    // Only positive limits are summed, so a negative one cannot cancel them out. One positive
    // limit is enough to print the whole group, zeros included, which keeps the limits in the same
    // order as the stiffnesses before them.
    for (const double v : l) limits += v > 0 ? v : 0;
    if (limits > 0) {
      std::string lt;
      for (const double v : l) lt += (lt.empty() ? "" : "; ") + ValueGroupText({v}, kSurfaceLimit);
      text += " (" + lt + ")";
    }
    AppendStepText(text);
    return;
  }
  for (int32_t c = 1; c <= 3; ++c) {
    // A negative stiffness gives no item in the step text, and neither does a component that the
    // survey did not find present.
    if (!Survey.Present[size_t(c - 1)] || in.Working.Stiffness[c - 1] < 0) continue;
    std::string name, behaviour;
    ComponentName(c, false, name);
    std::string item = name + "=" + ValueGroupText({in.Working.Stiffness[c - 1]}, kSurfaceStiffness);
    if (in.Behaviour[size_t(c - 1)] > 0) {
      GetBehaviourText(BehaviourFromDialog(in.Behaviour[size_t(c - 1)]), behaviour);
      item += " (" + behaviour + ")";
    }
    AppendStepText(item);
  }
  for (int32_t c = 1; c <= 3; ++c) {
    // A limit means nothing beside a stiffness of 0 and is left out. A negative stiffness does not
    // hide it, so a limit changed by itself is still listed.
    if (!Survey.Present[size_t(c - 1)] || in.Working.Limit[c - 1] < 0 || in.Working.Stiffness[c - 1] == 0) continue;
    std::string name;
    LimitName(c, false, name);
    AppendStepText(name + "=" + ValueGroupText({in.Working.Limit[c - 1]}, kSurfaceLimit));
  }
}

std::string TFTamaszTaszk::StepSummary() const {
  // One surface gives "(text)" and four give "4x (text)". As soon as a domain was written, the
  // wording with both counts is used, even for a single one.
  if (WrittenCount <= 1 && DomainsWritten == 0) return StepText.empty() ? std::string() : "(" + StepText + ")";
  const std::string prefix = DomainsWritten == 0 ? Format("%dx", WrittenCount)
                                                 : "; " + Format(ProgramText(kDomainCount), WrittenCount, DomainsWritten);
  return StepText.empty() ? prefix : Format("%s (%s)", prefix, StepText);
}

TAzonKindSet TFTamaszTaszk::PickKinds() const { return TAzonKindSet::Of({4, 5}); }

int32_t TFTamaszTaszk::PickPrompt() const { return kTextPickValues; }

bool TFTamaszTaszk::TakePicked(TfrmSupport& dialog) {
  TKorvDataBase& db = *Model();
  TDomainProps p{};
  if (PickedKind == 4 && PickedIndex >= 1 && PickedIndex <= db.Surfaces().Count()) {
    const TSurfaceRec r = db.Surfaces().Surface(PickedIndex);
    // The surface record holds the same properties block as a domain, at a fixed offset. Copying
    // its bytes lets both kinds share the code below, so offset and layout must stay in step with
    // TSurfaceRec.
    std::memcpy(&p, reinterpret_cast<const uint8_t*>(&r) + kSurfacePropsOffset, sizeof p);
  } else if (PickedKind == 5 && PickedIndex >= 1 && PickedIndex <= db.Domains().Count()) {
    TDomainRec r;
    db.Domains().GetDomain(PickedIndex, r);
    p = r.Props;
  } else {
    return false;
  }
  const TAreaBed bed = AreaBedOf(p);
  // An object without any stiffness has no bed to copy, and the dialog is left as it was.
  if (bed.Stiffness[0] + bed.Stiffness[1] + bed.Stiffness[2] == 0) return false;
  const uint8_t bit = AreaKindBit(p.Kind);
  const bool define = dialog.State.Mode == 0;
  // Kind bit 1 offers components 1 and 2, bit 2 only component 3, and bit 4 all three, so values
  // the picked kind cannot have are never put into the dialog.
  const bool offered[3] = {bit == 1 || bit == 4, bit == 1 || bit == 4, bit == 2 || bit == 4};
  bool any = false, nonlinear = false;
  for (int32_t c = 1; c <= 3; ++c) {
    if (!offered[c - 1] || !dialog.State.AllowedTypes[size_t(c)]) continue;
    // When modifying, the ticks say what may change, so an unticked component keeps its entry
    // whatever was picked.
    if (!define && !dialog.IsComponentTicked(c)) continue;
    dialog.SelectStiffness(c, bed.Stiffness[c - 1]);
    any = any || bed.Stiffness[c - 1] != 0;
    nonlinear = nonlinear || bed.Behaviour[c - 1] != 0 || bed.Limit[c - 1] > 0;
  }
  if (!any) return false;
  // The tick is only set here, never cleared: picking a linear bed leaves the user's choice. It
  // comes before the next test so that behaviour and limits can follow it.
  if ((define || dialog.ModifyNonlinearTicked()) && nonlinear) dialog.SetNonlinearTicked(true);
  if (dialog.ModifyNonlinearTicked())
    for (int32_t c = 1; c <= 3; ++c) {
      if (!offered[c - 1] || (!define && !dialog.IsComponentTicked(c))) continue;
      dialog.SetBehaviour(c, BehaviourToDialog(bed.Behaviour[c - 1]));
      dialog.SetLimitTicked(c, bed.Limit[c - 1] > 0);
      dialog.SelectLimit(c, bed.Limit[c - 1]);
    }
  return true;
}
