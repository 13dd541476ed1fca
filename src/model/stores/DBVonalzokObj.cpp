#include "model/stores/DBVonalzokObj.h"

#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"

void TDBVonalzokObj::Create(TKorvDataBase* database) {
  database_ = database;
  TSwapFile::Create(int32_t(sizeof(TRulerRec)));
}

int64_t TDBVonalzokObj::FindOtherRuler(const TVector3& p, const TVector3& q, int64_t skip) const {
  for (int64_t i = 1; i <= Count(); ++i) {
    if (i == skip) continue;
    TRulerRec r;
    GetGuideLine(i, r);
    if (ArePointsCollinear(r.A, r.B, p) && ArePointsCollinear(r.A, r.B, q)) return i;
  }
  return 0;
}

int64_t TDBVonalzokObj::AddRuler(const TRulerRec& r) {
  if (const int64_t found = FindRuler(r.A, r.B)) return found;
  Append(&r);
  database_->Changed({ckModified});
  return Count();
}
