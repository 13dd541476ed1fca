#include "edit/elements/SupportValues.h"

#include "foundation/text/ValueProcs.h"
#include "model/core/KorvDataBase.h"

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

void TSupportWork::Fold(const TSupportRec&) {}

void TSupportWork::FinishFold() {
  for (double& l : Limit) FinishLimitFold(l);
}

bool SupportRecordUsable(const TSupportRec& r) {
  if (r.Kind >= kSupportKindLimit) return false;
  for (uint8_t b : r.Behaviour)
    if (!IsBehaviourCode(b)) return false;
  return true;
}

int32_t StoredBehaviour(const TSupportRec& r, int32_t c) {
  const int32_t b = r.Behaviour[c];
  return IsBehaviourCode(b) ? b : 0;
}

TSupportWork WorkFromDialog(const TSupportDialogValues&) { return {}; }

bool CheckZeroStiffness(const TKorvDataBase&, const TSupportDialogValues&, std::string& message) {
  message.clear();
  return false;
}
