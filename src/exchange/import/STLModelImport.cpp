#include "exchange/import/STLModelImport.h"

#include "exchange/import/STLImport.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

constexpr int32_t kTextAddingTriangles = 2918;
// Nodes, lines, surfaces, domains, rigid bodies, supports, masses, loads.
constexpr uint16_t kStlMergeKinds = 0x00FF;

}  // namespace

int32_t ImportSTL(TKorvDataBase& db, const std::string& fileName, bool overwrite, int32_t lengthUnit,
                  double tolerance, std::string& message) {
  message.clear();
  TSTLImportObj reader(fileName, lengthUnit);
  const int32_t code = reader.Read();
  if (code != kSTLNoError) {
    reader.GetErrorText(message);
    return code;
  }
  message = reader.SkippedText();
  // Nothing to add: the rest of the model is not the import's to join.
  if (reader.Count() == 0 && !overwrite) return kSTLNoError;
  TDBCspObj& nodes = db.Nodes();
  TDBVonalObj& lines = db.Lines();
  TDBFeluletObj& surfaces = db.Surfaces();
  if (overwrite && nodes.Count() > 0) {
    nodes.SelectAll(true);
    nodes.DeleteNodes(0);
  }
  const double unit = reader.UnitFactor();
  TLineFpAttrRec fp;
  TDBVonalObj::InitFpAttr(fp);
  TLineAttrRec attr;
  TDBVonalObj::InitAttr(attr);
  db.ProgressBegin(kTextAddingTriangles, double(reader.Count()));
  for (int64_t i = 1; i <= reader.Count(); ++i) {
    TSTLTriangleRec t;
    reader.GetTriangle(i, t);
    int32_t n[3];
    // Appended without searching: the geometry check joins them at the end.
    for (int c = 0; c < 3; ++c)
      n[c] = int32_t(nodes.AddNode({t.Vertex[c][0] * unit, t.Vertex[c][1] * unit, t.Vertex[c][2] * unit},
                                   DefaultDofMask, true, 0));
    TSurfaceRec r;
    TDBFeluletObj::InitSurface(r);
    r.CornerCount = 3;
    const int32_t ends[3][2] = {{0, 1}, {1, 2}, {0, 2}};
    for (int c = 0; c < 3; ++c) {
      r.Corners[c] = n[c];
      r.Edges[c] =
          int32_t(lines.AddLine(TLineNodeRec{n[ends[c][0]], n[ends[c][1]]}, lkPlain, false, fp, attr));
    }
    surfaces.AddSurface(r);
    db.ProgressStep();
  }
  db.ProgressEnd();
  db.MergeCoincident(kStlMergeKinds, true, tolerance);
  db.Changed({ckModified});
  return kSTLNoError;
}
