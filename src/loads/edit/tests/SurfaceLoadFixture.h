// A model for the surface and edge load tests: a strip of quadrilaterals
// along x, one unit each, with their element kinds, element edge lines
// between them (a rib where asked), loads of kinds 16, 17 and 26 written
// directly, and the program texts and quantities loaded.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/FlagsObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/edit/FETeherLoads.h"
#include "loads/edit/FMTeherLoads.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"

// The strip's pieces, above the nodes made before: quad i (1-based) has edges bottom, right, top, left
// in this order, unless it was flipped (then left, top, right, bottom, its
// local z pointing down). Vertical k is a rib when ribs[k] is set.
struct TSurfaceStrip {
  std::vector<int32_t> Quads;
  std::vector<int32_t> Verticals;  // vertical i + 1 is quad i's left edge
  std::vector<int32_t> Bottoms, Tops;
};

inline void MakeStrip(TKorvDataBase& db, TSurfaceStrip& strip, const std::vector<uint8_t>& kinds,
                      const std::vector<bool>& flipped = {}, const std::vector<bool>& ribs = {}) {
  const double y0 = double(db.Nodes().Count());
  const int n = int(kinds.size());
  std::vector<int32_t> b, t;
  for (int i = 0; i <= n; ++i) {
    b.push_back(int32_t(db.Nodes().AddNode(TVector3{double(i), y0, 0}, 0, false, 0)));
    t.push_back(int32_t(db.Nodes().AddNode(TVector3{double(i), y0 + 1, 0}, 0, false, 0)));
  }
  for (int i = 0; i <= n; ++i) {
    const bool rib = size_t(i) < ribs.size() && ribs[size_t(i)];
    strip.Verticals.push_back(int32_t(fixture::AddLine(db, b[size_t(i)], t[size_t(i)], rib ? lkRib : lkElementEdge)));
  }
  for (int i = 0; i < n; ++i) {
    strip.Bottoms.push_back(int32_t(fixture::AddLine(db, b[size_t(i)], b[size_t(i) + 1], lkElementEdge)));
    strip.Tops.push_back(int32_t(fixture::AddLine(db, t[size_t(i)], t[size_t(i) + 1], lkElementEdge)));
  }
  for (int i = 0; i < n; ++i) {
    const size_t k = size_t(i);
    const bool flip = k < flipped.size() && flipped[k];
    const int32_t bl = b[k], br = b[k + 1], tr = t[k + 1], tl = t[k];
    const int32_t eb = strip.Bottoms[k], er = strip.Verticals[k + 1], et = strip.Tops[k], el = strip.Verticals[k];
    const int64_t s = flip ? fixture::AddSurface(db, {bl, tl, tr, br}, {el, et, er, eb}, kinds[k], 1, 0.2f)
                           : fixture::AddSurface(db, {bl, br, tr, tl}, {eb, er, et, el}, kinds[k], 1, 0.2f);
    strip.Quads.push_back(int32_t(s));
  }
}

// Edge e of an edge load record loaded by (x, y, z) at both ends.
inline void SetEdgeLoad(TTeherRec& r, int e, std::array<float, 3> v, uint8_t letter = 'G', uint8_t projection = 0) {
  SetLoadByte(r, EdgeFlagOffset(e), 1);
  SetLoadByte(r, EdgeLetterOffset(e), letter);
  SetLoadByte(r, EdgeProjectionOffset(e), projection);
  for (int c = 0; c < 3; ++c) {
    SetLoadSingle(r, EdgeStartOffset(c, e), v[size_t(c)]);
    SetLoadSingle(r, EdgeEndOffset(c, e), v[size_t(c)]);
  }
}

class SurfaceLoadFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    CreateQuantityObjects();
    db.Create();
  }
  void TearDown() override {
    FreeQuantityObjects();
    CloseTextTables();
    ProgramDir.clear();
  }

  void SelectSurface(int64_t s) { db.Surfaces().SetFlag(s, kFlagsSelected, true); }
  void SelectLine(int64_t l) { db.Lines().SetFlag(l, kFlagsSelected, true); }

  // A load of kind 16 (or 26 on a domain) with the same value at every corner.
  int64_t AreaLoad(int32_t entity, std::array<float, 3> v, uint8_t letter = 'G', uint8_t projection = 0,
                   uint8_t kind = kSurfaceLoadKind) {
    TTeherRec r = fixture::MakeLoad(1, entity, kind);
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 4; ++k) SetSurfaceLoadCorner(r, c, k, v[size_t(c)]);
    SetLoadByte(r, kSurfaceLoadLetter, letter);
    SetLoadByte(r, kSurfaceLoadProjection, projection);
    return db.Loads().AddLoad(r);
  }
  // An edge load record with edge e loaded by (x, y, z) at both ends.
  int64_t EdgeLoad(int32_t surface, int e, std::array<float, 3> v, uint8_t letter = 'G', uint8_t projection = 0) {
    TTeherRec r = fixture::MakeLoad(1, surface, kEdgeLoadKind);
    SetEdge(r, e, v, letter, projection);
    return db.Loads().AddLoad(r);
  }
  static void SetEdge(TTeherRec& r, int e, std::array<float, 3> v, uint8_t letter = 'G', uint8_t projection = 0) {
    SetEdgeLoad(r, e, v, letter, projection);
  }
  TTeherRec Load(int64_t i) {
    TTeherRec r{};
    db.Loads().GetLoad(i, r);
    return r;
  }
  // The edge's start values of x, y, z.
  std::array<float, 3> EdgeValues(int64_t load, int e) {
    const TTeherRec r = Load(load);
    return {LoadSingle(r, EdgeStartOffset(0, e)), LoadSingle(r, EdgeStartOffset(1, e)), LoadSingle(r, EdgeStartOffset(2, e))};
  }

  TKorvDataBase db;
  TSurfaceStrip strip;
};
