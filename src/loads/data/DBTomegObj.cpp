/*
 * Keeps the mass records that sit on nodes, numbered from 1 and tied to the node table only by
 * node number. Additions, overwrites through PutMass and deletions report a model change that also
 * names the vibration results; SetMass reports nothing and only returns whether it wrote.
 */
#include "loads/data/DBTomegObj.h"

#include <cstring>

#include "foundation/stores/FlagsObj.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"

void TDBTomegObj::Create(TKorvDataBase* database) {
  db_ = database;
  TSwapFile::Create(int32_t(sizeof(TTomegRec)));
}

bool TDBTomegObj::SetMass(int64_t i, const TTomegRec& r) {
  TTomegRec old;
  // The comparison is bytewise; when record i cannot be read, the new one is written regardless.
  if (GetMass(i, old) && std::memcmp(&old, &r, sizeof r) == 0) return false;
  PutZeroGap(i, &r);
  return true;
}

void TDBTomegObj::PutMass(int64_t i, const TTomegRec& r) {
  PutZeroGap(i, &r);
  if (db_) db_->Changed({ckModified, ckVibrationResults});
}

int64_t TDBTomegObj::AddMass(const TTomegRec& r) {
  const int64_t i = Append(&r);
  if (db_) db_->Changed({ckModified, ckVibrationResults});
  return i;
}

// Counts masses, not nodes: two masses on one selected node give 2.
int64_t TDBTomegObj::SelectedMassCount() const {
  if (!db_) return 0;
  const TDBCspObj& nodes = db_->Nodes();
  int64_t n = 0;
  TTomegRec r;
  for (int64_t i = 1; i <= Count(); ++i)
    if (GetMass(i, r) && r.Node >= 1 && r.Node <= nodes.Count() && nodes.HasFlag(r.Node, kFlagsSelected)) ++n;
  return n;
}

int64_t TDBTomegObj::NodesRenumbered(const TSwapLong& map) {
  const int64_t n = DeleteWhere(nullptr, [&map](int64_t, void* rec, void*) {
    auto& r = *static_cast<TTomegRec*>(rec);
    // Node numbers outside the map stay untouched. With 5 -> 0 and 7 -> 6, node 5's masses go and
    // node 7's move to 6.
    if (r.Node < 1 || r.Node > map.Count()) return false;
    r.Node = map.GetValue(r.Node);
    return r.Node == 0;
  });
  if (n > 0 && db_) db_->Changed({ckModified, ckVibrationResults});
  return n;
}

int64_t TDBTomegObj::DeleteNodalMasses(int64_t d) {
  if (!db_) return 0;
  const TDBCspObj& nodes = db_->Nodes();
  const int64_t n = DeleteWhere(nullptr, [&](int64_t, void* rec, void*) {
    const auto& r = *static_cast<const TTomegRec*>(rec);
    // Zero or a negative d means the selected nodes.
    if (d > 0) return r.Node == d;
    return r.Node >= 1 && r.Node <= nodes.Count() && nodes.HasFlag(r.Node, kFlagsSelected);
  });
  if (n > 0) db_->Changed({ckModified, ckVibrationResults});
  return n;
}
