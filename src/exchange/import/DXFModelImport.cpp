/*
 * Adds a drawing the DXF reader has already read to the database within one change batch, either
 * as nodes and lines or as background geometry. The wireframe way relies on numbering: nodes are
 * appended in the order of the reader's points, so line ends need only an offset, and coincident
 * nodes are merged last. A separate function finds the point by which a drawing is held during
 * placing.
 */
#include "exchange/import/DXFModelImport.h"

#include <algorithm>

#include "exchange/import/DXFImport.h"
#include "foundation/background/GeomList.h"
#include "foundation/stores/FlagsObj.h"
#include "model/core/ChangeBatch.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"

namespace {

// Nodes, lines, surfaces, domains, rigid bodies, supports, masses, loads.
constexpr uint16_t kDxfMergeKinds = 0x00FF;

void AddWireframe(TKorvDataBase& db, TDXFImportObj& reader, bool overwrite, double tolerance) {
  TDBCspObj& nodes = db.Nodes();
  TDBVonalObj& lines = db.Lines();
  if (overwrite && nodes.Count() > 0) {
    nodes.SelectAll(true);
    nodes.DeleteNodes(0);
  }
  // Counted after the deletion above, so that the reader's point i becomes node first + i: with 10
  // nodes already there, a line from point 2 to point 5 joins nodes 12 and 15.
  const int64_t first = nodes.Count();
  TCspKoordObj& points = reader.Points();
  for (int64_t i = 1; i <= points.Count(); ++i) {
    TVector3 p;
    points.GetCoord(i, p);
    const int64_t n = nodes.AddNode({p.x, p.y, p.z}, DefaultDofMask, false, 0);
    nodes.SetFlag(n, kFlagsSelected, false);
  }
  TLineFpAttrRec fp;
  TDBVonalObj::InitFpAttr(fp);
  TLineAttrRec attr;
  TDBVonalObj::InitAttr(attr);
  TVonalObj& read = reader.Lines();
  for (int64_t i = 1; i <= read.Count(); ++i) {
    TLineNodeRec r{};
    if (!read.GetLine(i, r)) continue;
    const int64_t l = lines.AddLine(TLineNodeRec{int32_t(first + r.N1), int32_t(first + r.N2)}, lkPlain, false,
                                    fp, attr);
    lines.SetFlag(l, kFlagsSelected, false);
  }
  // Merging waits until the lines are in, because their ends were worked out from one node for
  // each point, duplicates included.
  db.MergeCoincident(kDxfMergeKinds, true, tolerance);
}

void AddBackground(TKorvDataBase& db, TDXFImportObj& reader, bool overwrite, double tolerance) {
  TGeomList& background = db.Background();
  if (overwrite) background.DXFFiles().RemoveFileByName(reader.Geometry().ImportRecord().FileName);
  background.ImportGeometry(reader.Geometry(), tolerance);
}

}  // namespace

bool ImportDXF(TKorvDataBase& db, TDXFImportObj& reader, bool intoModel, bool overwrite, double tolerance) {
  try {
    // The batch lives inside the try block, so it is already destroyed when the handler returns
    // false.
    TDBChangeBatch batch(db);
    if (intoModel)
      AddWireframe(db, reader, overwrite, tolerance);
    else
      AddBackground(db, reader, overwrite, tolerance);
    db.Changed({ckModified});
  } catch (...) {
    return false;
  }
  return true;
}

TVector3 DXFBasePoint(TCspKoordObj& points, uint8_t viewKind, TVector3& boxMin, TVector3& boxMax) {
  const TVector3 w = viewKind == 0 ? TVector3{1, 0, 1}
                     : viewKind == 1 ? TVector3{1, 1, 0}
                     : viewKind == 2 ? TVector3{0, 1, 1}
                                     : TVector3{1, 1, 1};
  TVector3 base{};
  boxMin = boxMax = TVector3{};
  double best = 0;
  for (int64_t i = 1; i <= points.Count(); ++i) {
    TVector3 p;
    points.GetCoord(i, p);
    const double s = p.x * w.x + p.y * w.y + p.z * w.z;
    // The first point seeds the box, since starting from zero would draw the origin into it.
    if (i == 1) {
      base = boxMin = boxMax = p;
      best = s;
      continue;
    }
    boxMin = {std::min(boxMin.x, p.x), std::min(boxMin.y, p.y), std::min(boxMin.z, p.z)};
    boxMax = {std::max(boxMax.x, p.x), std::max(boxMax.y, p.y), std::max(boxMax.z, p.z)};
    // In the X-Z view (0, 0, 3) and (2, 0, 1) both sum to 3, and the second wins by its smaller z.
    const bool tie = s == best && (viewKind == 1 ? p.y < base.y : p.z < base.z);
    if (s < best || tie) {
      base = p;
      best = s;
    }
  }
  return base;
}
