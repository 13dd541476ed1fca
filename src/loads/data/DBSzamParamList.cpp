/*
 * Keeps one fixed-size record per analysis type and case id, found by a linear scan from the
 * first, and renumbers the records when a case is removed.
 */
#include "loads/data/DBSzamParamList.h"

namespace {

bool IsEnvelopeId(int32_t id) { return id >= -6 && id <= -4; }

}  // namespace

void TDBSzamParamList::Create(TKorvDataBase* database) {
  db_ = database;
  TSwapFile::Create(int32_t(sizeof(TSzamParamRec)));
}

int64_t TDBSzamParamList::FindParams(uint8_t type, int32_t caseId) const {
  TSzamParamRec r;
  for (int64_t i = 1; i <= Count(); ++i)
    if (GetParams(i, r) && r.Type == type && r.CaseId == caseId) return i;
  return 0;
}

int64_t TDBSzamParamList::StoreParams(const TSzamParamRec& r) {
  const int64_t i = FindParams(r.Type, r.CaseId);
  if (i > 0) {
    Put(i, &r);
    return i;
  }
  return Append(&r);
}

void TDBSzamParamList::RemoveCase(int32_t caseId) {
  DeleteWhere(nullptr, [caseId](int64_t, void* rec, void*) {
    auto& r = *static_cast<TSzamParamRec*>(rec);
    if (IsEnvelopeId(r.CaseId)) return false;
    if (r.CaseId == caseId) return true;
    // Removing case 3 turns id 5 into 4; combination ids N + k shift too, as N drops by one.
    if (r.CaseId > caseId) --r.CaseId;
    return false;
  });
}
