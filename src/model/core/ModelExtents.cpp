// The box around the model's nodes, which the views fit and the automatic
// result scales measure the model by.
#include "foundation/geometry/CspKoordObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"

void TKorvDataBase::ComputeModelExtents() {
  extentsMin_ = TVector3{};
  extentsMax_ = TVector3{};
  const int64_t n = nodes_->Count();
  if (n == 0) return;
  TCoordRec p;
  nodes_->GetCoord(1, p);
  extentsMin_ = extentsMax_ = p;
  for (int64_t i = 2; i <= n; ++i) {
    nodes_->GetCoord(i, p);
    UpdateMinMax(extentsMin_.x, extentsMax_.x, p.x);
    UpdateMinMax(extentsMin_.y, extentsMax_.y, p.y);
    UpdateMinMax(extentsMin_.z, extentsMax_.z, p.z);
  }
}

void TKorvDataBase::GetModelExtents(TVector3& minimum, TVector3& maximum) {
  ComputeModelExtents();
  minimum = extentsMin_;
  maximum = extentsMax_;
}
