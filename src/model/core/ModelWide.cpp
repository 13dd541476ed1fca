// Operations of the model over all its entity tables at once: the selection
// and the gravity axis.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/stores/FlagsObj.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBSzerkVonalElemObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {
constexpr uint16_t kStateBit = 0x2000;
constexpr uint16_t kSelectedOrMarked = kFlagsSelected | kFlagsMarked;
}  // namespace

std::vector<TFlagsObj*> TKorvDataBase::SelectionFlags() const {
  return {&nodes_->Flags(),    &lines_->Flags(),      &surfaces_->Flags(), &domains_->Flags(),
          &supports_->Flags(), &references_->Flags(), &loads_->Flags(), &members_->Flags(),
          &interfaces_->Flags()};
}

bool TKorvDataBase::HasSelection() const {
  for (TFlagsObj* f : SelectionFlags())
    for (int64_t i = 1; i <= f->Count(); ++i)
      if (f->GetValue(i) & kSelectedOrMarked) return true;
  return false;
}

void TKorvDataBase::SelectAll(bool on) {
  for (TFlagsObj* f : SelectionFlags()) f->SelectAll(on);
  nodes_->Flags().MarkAll(on);
}

void TKorvDataBase::SetStateBitAll(bool on) {
  for (TFlagsObj* f : SelectionFlags()) f->SetBitAll(kStateBit, on);
  domains_->HoleFlags().SetBitAll(kStateBit, on);
  TFlagsObj& second = lines_->Flags2();
  const int64_t n = std::min(lines_->Count(), second.Count());
  for (int64_t i = 1; i <= n; ++i) {
    const uint8_t kind = lines_->GetKind(i);
    second.SetFlagState(i, kStateBit, on && (kind == lkRib || kind == lkElementEdge));
  }
}

void TKorvDataBase::SaveSelection() {
  for (TFlagsObj* f : SelectionFlags()) {
    f->SaveSelection();
    f->SaveMarks();
  }
}

void TKorvDataBase::RestoreSelection() {
  for (TFlagsObj* f : SelectionFlags()) {
    f->RestoreSelection();
    f->RestoreMarks();
  }
}

int32_t TKorvDataBase::VerticalDirection() const {
  const double* d = Gravity.Direction;
  int axis = 0;
  for (int k = 1; k < 3; ++k)
    if (std::fabs(d[k]) > std::fabs(d[axis])) axis = k;
  if (d[axis] == 0 || std::isnan(d[axis])) return 0;
  return d[axis] < 0 ? -(axis + 1) : axis + 1;
}

int32_t TKorvDataBase::VerticalDirectionIndex() const { return std::abs(VerticalDirection()); }

void TKorvDataBase::SetVerticalDirection(int32_t axis) {
  if (axis == 0 || axis < -3 || axis > 3) return;
  for (double& c : Gravity.Direction) c = 0;
  Gravity.Direction[std::abs(axis) - 1] = axis > 0 ? 1 : -1;
}
