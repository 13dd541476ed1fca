#include "model/stores/DBJointObj.h"

#include <cstring>

#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "platform/system/SysLocale.h"

void TDBJointObj::Create(TKorvDataBase* database) {
  database_ = database;
  TSwapFile::Create(int32_t(sizeof(TJointRec)));
  cache_.Create(12, 10);
}

void TDBJointObj::MemoryMoved() {
  joints_ = inMemory_ ? reinterpret_cast<TJointRec*>(pages_) : nullptr;
  TSwapFile::MemoryMoved();
}

void TDBJointObj::Clear() {
  TSwapFile::Clear();
  ClearCache();
}

void TDBJointObj::ClearCache() { cache_.Clear(); }

int64_t TDBJointObj::IndexOfName(const std::string& name) const {
  const std::string key = sys::UpperCase(name);
  for (int64_t i = 1; i <= Count(); ++i) {
    TJointRec r;
    GetJoint(i, r);
    if (sys::UpperCase(r.Name.Get()) == key) return i;
  }
  return 0;
}

int64_t TDBJointObj::AddJoint(const TJointRec& r) {
  Append(&r);
  database_->Changed({ckModified});
  ClearCache();
  return Count();
}

bool TDBJointObj::PutJoint(int64_t i, const TJointRec& r) {
  TJointRec old;
  GetJoint(i, old);
  if (std::memcmp(&old, &r, sizeof r) == 0) return false;
  Put(i, &r);
  database_->Changed({ckModified});
  ClearCache();
  return true;
}

void TDBJointObj::MaterialDeleted(int32_t m) {
  TSwapLong map;
  map.Create();
  int32_t deleted = 0;
  try {
    DeleteWhere(nullptr, [&](int64_t a, void* record, void*) {
      auto* r = static_cast<TJointRec*>(record);
      if (r->Material == m) {
        ++deleted;
        map.SetValue(a, 0);
        database_->Changed({ckModified});
        return true;
      }
      if (r->Material > m) --r->Material;
      map.SetValue(a, int32_t(a) - deleted);
      return false;
    });
  } catch (...) {
    ClearCache();
    database_->Lines().RenumberJoints(map);
    throw;
  }
  ClearCache();
  database_->Lines().RenumberJoints(map);
}
