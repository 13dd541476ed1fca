/*
 * Tests whether the selected lines may become rigid links and rebuilds the bodies from the
 * selection. The test counts selected lines and lines already in a body alike, which matches what
 * the rebuild takes in.
 */
#include "edit/elements/RigidBodyEdit.h"

#include "foundation/stores/FlagsObj.h"
#include "model/core/ChangeBatch.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBMerevTestObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {
constexpr int32_t kTextElementLine = 1776, kTextEnclosed = 1777;
}

int32_t CheckRigidSelection(TKorvDataBase& db) {
  TDBVonalObj& lines = db.Lines();
  for (int64_t l = 1; l <= lines.Count(); ++l)
    if (lines.HasFlag(l, kFlagsSelected) && lines.GetKind(l) < lkElementEdge) return kTextElementLine;
  auto rigid = [&](int32_t l) {
    return l >= 1 && l <= lines.Count() && (lines.HasFlag(l, kFlagsSelected) || lines.GetFpAttrValue(l) > 0);
  };
  TDBFeluletObj& surfaces = db.Surfaces();
  for (int64_t s = 1; s <= surfaces.Count(); ++s) {
    const TSurfaceRec r = surfaces.Surface(s);
    const int n = TDBFeluletObj::CornersOf(r);
    // A surface without corners is not enclosed; otherwise the loop stops at the first edge that
    // is not rigid.
    bool all = n > 0;
    for (int k = 0; k < n && all; ++k) all = rigid(r.Edges[k]);
    if (all) return kTextEnclosed;
  }
  return 0;
}

void MakeRigidBodies(TKorvDataBase& db) {
  TDBChangeBatch batch(db);
  TDBVonalObj& lines = db.Lines();
  // Lines of existing bodies join the selection first, because the rebuild works from the
  // selection and would otherwise leave them out.
  for (int64_t l = 1; l <= lines.Count(); ++l)
    if (lines.GetFpAttrValue(l) > 0) lines.SetFlag(l, kFlagsSelected, true);
  db.RigidBodies().RebuildFromSelection();
}
