#include "exchange/import/STLModelImport.h"

#include <cstring>
#include <unordered_map>

#include "exchange/import/STLImport.h"
#include "model/core/ChangeBatch.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

constexpr int32_t kTextAddingTriangles = 2918;
// Nodes, lines, surfaces, domains, rigid bodies, supports, masses, loads.
constexpr uint16_t kStlMergeKinds = 0x00FF;

// A corner by the bits of its coordinates (negative zero taken as zero).
struct StlCornerKey {
  uint64_t bits[3];
  bool operator==(const StlCornerKey& o) const {
    return bits[0] == o.bits[0] && bits[1] == o.bits[1] && bits[2] == o.bits[2];
  }
};
struct StlCornerHash {
  size_t operator()(const StlCornerKey& k) const {
    uint64_t h = k.bits[0] * 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 29) ^ k.bits[1]) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 31) ^ k.bits[2]) * 0x94D049BB133111EBull;
    return size_t(h ^ (h >> 32));
  }
};

StlCornerKey StlKeyOf(const double (&v)[3]) {
  StlCornerKey k;
  for (int j = 0; j < 3; ++j) {
    const double x = v[j] + 0.0;
    std::memcpy(&k.bits[j], &x, sizeof x);
  }
  return k;
}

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
  TDBChangeBatch batch(db);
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
  // Corners and edges that the file repeats exactly share their node and
  // line at once, as the geometry check would join them, so that it has far
  // fewer to sort; it still joins those within the tolerance.
  std::unordered_map<StlCornerKey, int32_t, StlCornerHash> nodeOf;
  std::unordered_map<uint64_t, int32_t> lineOf;
  nodeOf.reserve(size_t(reader.Count()));
  lineOf.reserve(size_t(reader.Count()) * 2);
  db.ProgressBegin(kTextAddingTriangles, double(reader.Count()));
  for (int64_t i = 1; i <= reader.Count(); ++i) {
    TSTLTriangleRec t;
    reader.GetTriangle(i, t);
    int32_t n[3];
    for (int c = 0; c < 3; ++c) {
      auto [at, added] = nodeOf.try_emplace(StlKeyOf(t.Vertex[c]), 0);
      if (added)
        at->second = int32_t(nodes.AddNode({t.Vertex[c][0] * unit, t.Vertex[c][1] * unit, t.Vertex[c][2] * unit},
                                           DefaultDofMask, true, 0));
      n[c] = at->second;
    }
    TSurfaceRec r;
    TDBFeluletObj::InitSurface(r);
    r.CornerCount = 3;
    const int32_t ends[3][2] = {{0, 1}, {1, 2}, {0, 2}};
    for (int c = 0; c < 3; ++c) {
      r.Corners[c] = n[c];
      const int32_t a = n[ends[c][0]], b = n[ends[c][1]];
      const uint64_t key = a < b ? (uint64_t(uint32_t(a)) << 32) | uint32_t(b) : (uint64_t(uint32_t(b)) << 32) | uint32_t(a);
      auto [at, added] = lineOf.try_emplace(key, 0);
      if (added) at->second = int32_t(lines.AddLine(TLineNodeRec{a, b}, lkPlain, false, fp, attr));
      r.Edges[c] = at->second;
    }
    surfaces.AddSurface(r);
    db.ProgressStep();
  }
  db.ProgressEnd();
  db.MergeCoincident(kStlMergeKinds, true, tolerance);
  db.Changed({ckModified});
  return kSTLNoError;
}
