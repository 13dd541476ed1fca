/*
 * Turns the values of several supports into one working record and the dialog's values into a
 * record of the same form, and refuses changes that leave no stiffness. Folding starts from the -2
 * markers, takes one stored record per Fold, and ends with FinishFold once the last record is in.
 * Dialog behaviour codes pass through a small mapping on their way to stored ones. The two
 * usability tests guard table indexes and codes before a record is used.
 */
#include "edit/elements/SupportValues.h"

#include <algorithm>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/ValueProcs.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBReferenciaObj.h"

namespace {

// Quantity kinds: stiffness 1-3, 4-6, limit 1-3, 4-6.
constexpr int32_t kPageQuantities[3][4] = {{24, 23, 30, 31}, {25, 27, 32, 33}, {26, 26, 34, 34}};
constexpr int32_t kTextZeroOne = 1711, kTextZeroAll = 1712, kTextZeroSome = 1714, kTextZeroDefine = 1710;

}  // namespace

// Stored 1 and dialog 3 stand for the same behaviour, as do stored 0 and dialog 1, while 2 is the
// same on both sides. BehaviourFromDialog is the inverse, so a change to one mapping needs the
// other changed too.
int32_t BehaviourToDialog(int32_t stored) {
  if (stored == 1) return 3;
  if (stored == 2) return 2;
  return 1;
}

int32_t BehaviourFromDialog(int32_t dialog) {
  if (dialog == 2) return 2;
  if (dialog == 3) return 1;
  return 0;
}

void FoldSupportValue(double& common, double value) { MergeDoubleValue(common, value, kSupportKeep, kSupportUnset); }

void FoldSupportCode(int32_t& common, int32_t value) { MergeIntValue(common, value, -1, -2); }

void FinishLimitFold(double& common) {
  if (common == 0) common = kSupportUnset;
}

// Limits of 5, 5 and 8 take the field from -2 to 5, keep it at 5, then turn it to -1. Stored
// behaviour goes through StoredBehaviour, so a code outside 0..2 folds as 0.
void TSupportWork::Fold(const TSupportRec& r) {
  MergeIntValue(Kind, r.Kind, -1, -2);
  MergeIntValue(Target, Val(r.Ref), -1, -2);
  for (int32_t c = 0; c < 6; ++c) {
    FoldSupportValue(Stiffness[size_t(c)], Val(r.Stiffness[c]));
    FoldSupportCode(Behaviour[size_t(c)], StoredBehaviour(r, c));
    FoldSupportValue(Limit[size_t(c)], Val(r.Limit[c]));
  }
}

// Running this between two folds would turn a common 0 back into -2, and the next limit would then
// be taken as if it were the first.
void TSupportWork::FinishFold() {
  for (double& l : Limit) FinishLimitFold(l);
}

TMertekObj* SupportQuantity(uint8_t page, int32_t c, bool limit) {
  return GetQuantityObject(kPageQuantities[std::min<int32_t>(page, spSurface)][(limit ? 2 : 0) + (c > 3 ? 1 : 0)]);
}

bool SupportRecordUsable(const TSupportRec& r) {
  if (r.Kind >= kSupportKindLimit) return false;
  for (uint8_t b : r.Behaviour)
    if (!IsBehaviourCode(b)) return false;
  return true;
}

// Table numbers start at 1, so 0 fails as a node. Kinds outside the cases need only a valid node.
bool SupportTargetUsable(const TKorvDataBase& db, const TSupportRec& r) {
  const int32_t node = Val(r.Node), target = Val(r.Ref);
  if (node < 1 || node > db.Nodes().Count()) return false;
  switch (r.Kind) {
    case skByLine:
    case skEdgeNodal:
    case skLineGlobal:
    case skLineEdge:
      return target >= 1 && target <= db.Lines().Count();
    case skByReference: {
      TReferenceRec ref{};
      return target >= 1 && target <= db.References().Count() && db.References().GetReference(target, ref) &&
             ref.Kind <= rkPlane;
    }
    default:
      return true;
  }
}

int32_t StoredBehaviour(const TSupportRec& r, int32_t c) {
  const int32_t b = r.Behaviour[size_t(c)];
  return IsBehaviourCode(b) ? b : 0;
}

TSupportWork WorkFromDialog(const TSupportDialogValues& v) {
  TSupportWork w;
  for (size_t c = 0; c < 6; ++c) {
    w.Stiffness[c] = v.Stiffness[c] >= 0 ? v.Stiffness[c] : kSupportKeep;
    w.Behaviour[c] = v.Behaviour[c] > 0 ? BehaviourFromDialog(v.Behaviour[c]) : -1;
    w.Limit[c] = v.Limit[c] >= 0 ? v.Limit[c] : kSupportKeep;
  }
  return w;
}

bool CheckZeroStiffness(const TKorvDataBase& db, const TSupportDialogValues& v, std::string& message) {
  message.clear();
  if (v.Mode == 0) {
    double sum = 0;
    for (double s : v.Stiffness) sum += s;
    if (sum != 0) return false;
    message = ProgramText(kTextZeroDefine);
    return true;
  }
  const TDBTamaszObj& supports = db.Supports();
  int64_t n = 0, zero = 0;
  for (int64_t i = 1; i <= supports.Count(); ++i) {
    if (!supports.HasFlag(i, kFlagsSelected)) continue;
    ++n;
    TSupportRec r{};
    supports.GetSupport(i, r);
    double sum = 0;
    // A kept stiffness (-1) is replaced by the stored one before summing. With 0 entered for
    // component 0 and the rest kept, a support stored as 500, 0, 0, 0, 0, 0 sums to 0 and is
    // counted.
    for (size_t c = 0; c < 6; ++c) sum += v.Stiffness[c] >= 0 ? v.Stiffness[c] : Val(r.Stiffness[c]);
    if (sum == 0) ++zero;
  }
  // With nothing selected both counts are 0 and the change passes. Three selected with one at zero
  // give text 1714 with 3 and 1.
  if (zero == 0) return false;
  if (zero == n)
    message = ProgramText(n == 1 ? kTextZeroOne : kTextZeroAll);
  else
    message = Format(ProgramText(kTextZeroSome), n, zero);
  return true;
}
