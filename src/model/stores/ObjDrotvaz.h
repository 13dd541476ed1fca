// Wireframes: self-contained sets of shapes with their own points, their own
// lines and their own polygons, drawn and picked by the views and previews
// (the architectural model's wireframe among them). Each entry is one shape
// and owns a run of lines; the line store is the entries' data store.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/geometry/CspKoordObj.h"
#include "foundation/geometry/VectorGeom.h"
#include "foundation/geometry/VonalObj.h"
#include "foundation/stores/IndexedFile.h"

struct TRegioPoliData;
using TRegioPoliDataA = std::vector<TRegioPoliData>;

#pragma pack(push, 1)
// One shape: its run of lines, then 72 bytes its user defines.
struct TDrotvazEntry {
  int32_t FirstLine;
  int32_t LineCount;
  uint8_t User[72];
};
// One polygon: its run of edges (line, direction) and a byte its user defines.
struct TDrotvazPoliRec {
  int32_t FirstEdge;
  int32_t EdgeCount;
  uint8_t Flag;
};
#pragma pack(pop)
static_assert(sizeof(TDrotvazEntry) == 80);
static_assert(sizeof(TDrotvazPoliRec) == 9);

class TDrotvazPoliList : public TLongIndexFile {
 public:
  using TLongIndexFile::GetEntry;
  void Create();
  // A zero record and false outside 1..Count.
  bool GetEntry(int64_t i, TDrotvazPoliRec& r) const { return GetItem(i, &r); }
  int64_t AddPolygon(const TRegioPoliDataA& edges, uint8_t flag);
  void GetEdges(int64_t i, TRegioPoliDataA& edges) const;
};

class TObjDrotvaz : public TLongIndexFile {
 public:
  using TLongIndexFile::GetEntry;
  TObjDrotvaz() = default;

  void Create();
  // Empties the polygons, the points and the shapes with their lines.
  void Clear();

  bool GetEntry(int64_t i, TDrotvazEntry& e) const { return GetItem(i, &e); }
  void PutEntry(int64_t i, const TDrotvazEntry& e) { PutItem(i, &e); }
  // A new shape with no lines; the run header of e is ignored.
  int64_t AddEntry(const TDrotvazEntry& e);
  // Appends the line (a, b) to shape i's run; its index in the line store.
  int64_t AddLine(int64_t i, int32_t a, int32_t b);
  bool GetLine(int64_t i, TLineNodeRec& r) const { return lines_.GetLine(i, r); }

  // n edges give n + 1 points: the first edge's start in its direction, then
  // the end of each edge in its direction. The edge count.
  int64_t PolygonPoints(const TRegioPoliDataA& edges, TVector3A& points) const;

  TCspKoordObj& Points() { return points_; }
  const TCspKoordObj& Points() const { return points_; }
  TVonalObj& Lines() { return lines_; }
  const TVonalObj& Lines() const { return lines_; }
  TDrotvazPoliList& Polygons() { return polygons_; }
  const TDrotvazPoliList& Polygons() const { return polygons_; }

 private:
  TCspKoordObj points_;
  TVonalObj lines_;
  TDrotvazPoliList polygons_;
};
