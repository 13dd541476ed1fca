// Square slabs and walls the surface tests build on, with their closed-form
// answers: n x n elements (quadrilaterals, or each split into two
// triangles) of side a in the X-Y plane.
#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <algorithm>
#include <vector>

#include "analysis/CalcWindow.h"
#include "loads/data/DBTeherKombObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"

constexpr double kSlabE = 3e7, kSlabPoisson = 0.3;

struct TSlabGrid {
  int32_t n = 0;     // elements along x
  int32_t rows = 0;  // along y
  std::vector<int32_t> surfaces;
  std::vector<int32_t> boundaryLines, leftLines;  // leftLines: along x = 0
  std::vector<int32_t> lines;
  std::vector<std::pair<int32_t, int32_t>> edges;  // boundary line, the element on it
  int32_t Node(int32_t i, int32_t j) const { return j * (n + 1) + i + 1; }
};

// n x rows elements of side a / n, of the kind, material 1 of modulus
// kSlabE; bed: the elastic foundation of every element along local z (0 =
// none).
inline TSlabGrid BuildSlab(TKorvDataBase& db, int32_t n, int32_t rows, double a, float t, uint8_t kind,
                           bool triangles, float bed = 0) {
  TSlabGrid g;
  g.n = n;
  g.rows = rows;
  TMaterialRec m{};
  m.Name.Set("C30");
  m.Ex = kSlabE;
  m.Poisson = kSlabPoisson;
  m.Density = 2500;
  db.Materials().AddMaterial(m);
  const double h = a / n;
  for (int32_t j = 0; j <= rows; ++j)
    for (int32_t i = 0; i <= n; ++i) db.Nodes().AddNode({i * h, j * h, 0}, 0, false, 0);
  std::vector<int32_t> xLine(size_t(n + 1) * size_t(rows + 1)), yLine(xLine.size());
  for (int32_t j = 0; j <= rows; ++j)
    for (int32_t i = 0; i <= n; ++i) {
      const size_t at = size_t(j * (n + 1) + i);
      if (i < n) {
        xLine[at] = int32_t(fixture::AddLine(db, g.Node(i, j), g.Node(i + 1, j)));
        g.lines.push_back(xLine[at]);
        if (j == 0 || j == rows) g.boundaryLines.push_back(xLine[at]);
      }
      if (j < rows) {
        yLine[at] = int32_t(fixture::AddLine(db, g.Node(i, j), g.Node(i, j + 1)));
        g.lines.push_back(yLine[at]);
        if (i == 0 || i == n) g.boundaryLines.push_back(yLine[at]);
        if (i == 0) g.leftLines.push_back(yLine[at]);
      }
    }
  auto add = [&](std::vector<int32_t> corners, std::vector<int32_t> edges) {
    const int64_t s = fixture::AddSurface(db, corners, edges, kind, 1, t);
    if (bed != 0) {
      TSurfaceRec r = db.Surfaces().Surface(s);
      r.Foundation[2] = bed;
      db.Surfaces().PutSurface(s, r);
    }
    g.surfaces.push_back(int32_t(s));
  };
  for (int32_t j = 0; j < rows; ++j)
    for (int32_t i = 0; i < n; ++i) {
      const size_t at = size_t(j * (n + 1) + i);
      const int32_t bottom = xLine[at], right = yLine[at + 1], top = xLine[at + size_t(n + 1)], left = yLine[at];
      const int32_t c1 = g.Node(i, j), c2 = g.Node(i + 1, j), c3 = g.Node(i + 1, j + 1), c4 = g.Node(i, j + 1);
      int32_t first = 0, second = 0;
      if (!triangles) {
        add({c1, c2, c3, c4}, {bottom, right, top, left});
        first = second = g.surfaces.back();
      } else {
        const int32_t diagonal = int32_t(fixture::AddLine(db, c1, c3));
        g.lines.push_back(diagonal);
        add({c1, c2, c3}, {bottom, right, diagonal});
        add({c1, c3, c4}, {diagonal, top, left});
        first = g.surfaces[g.surfaces.size() - 2], second = g.surfaces.back();
      }
      if (j == 0) g.edges.push_back({bottom, first});
      if (i == n - 1) g.edges.push_back({right, first});
      if (j == rows - 1) g.edges.push_back({top, second});
      if (i == 0) g.edges.push_back({left, second});
    }
  return g;
}

inline TSlabGrid BuildSquareSlab(TKorvDataBase& db, int32_t n, double a, float t, uint8_t kind, bool triangles,
                                 float bed = 0) {
  return BuildSlab(db, n, n, a, t, kind, triangles, bed);
}

// Every node, and every edge's middle node, held in the freedoms the
// element kind leaves unused (a plate in X-Y: x, y and the turn about z; a
// wall: z and the turns), as a user holds a plane model.
inline void HoldUnusedFreedoms(TKorvDataBase& db, const TSlabGrid& g, uint8_t mask) {
  for (int32_t n = 1; n <= (g.n + 1) * (g.rows + 1); ++n) db.Nodes().PutDofMask(n, mask);
  for (const int32_t l : g.lines) db.Lines().PutFpAttrByte(l, mask);
}
constexpr uint8_t kPlateUnused = 0x23, kWallUnused = 0x3C;

// A plate's boundary held against moving in z too, its edges' middle nodes
// as well.
inline void HoldSlabEdges(TKorvDataBase& db, const TSlabGrid& g) {
  HoldUnusedFreedoms(db, g, kPlateUnused);
  for (int32_t j = 0; j <= g.rows; ++j)
    for (int32_t i = 0; i <= g.n; ++i)
      if (i == 0 || j == 0 || i == g.n || j == g.rows) db.Nodes().PutDofMask(g.Node(i, j), kPlateUnused | 0x04);
  for (const int32_t l : g.boundaryLines) db.Lines().PutFpAttrByte(l, kPlateUnused | 0x04);
}

// A line support of kind along every edge of the slab, stiff in z by
// stiffness per metre of edge.
inline void SupportSlabEdges(TKorvDataBase& db, const TSlabGrid& g, uint8_t kind, double stiffness) {
  for (const auto& [line, surface] : g.edges) {
    TSupportRec edge{};
    edge.Kind = kind;
    edge.Ref = line;
    edge.Surface[0] = surface;
    edge.Stiffness[2] = stiffness;
    db.Supports().AddSupport(edge);
  }
}

// A uniform load q along global z on every element, in load case c.
inline void LoadSlabUniformly(TKorvDataBase& db, const TSlabGrid& g, int32_t c, float q) {
  for (const int32_t s : g.surfaces) {
    TTeherRec r = fixture::MakeLoad(c, s, 16);
    for (int k = 0; k < 4; ++k) SetLoadSingle(r, 41 + 4 * k, q);
    SetLoadByte(r, 57, 'G');
    db.Loads().Append(&r);
  }
}

// A shell roof of n x n elements folded along y = a / 2 by 20 degrees, held
// along its rim, on an elastic foundation; case 1 its weight, case 2 a load
// on the lower half, and (withCombination) a user combination of both.
inline void BuildFoldedRoof(TKorvDataBase& db, bool withCombination) {
  constexpr int32_t n = 4;
  constexpr double a = 4, h = a / n;
  const double rise = std::tan(20 * M_PI / 180);
  TMaterialRec m{};
  m.Name.Set("C30");
  m.Ex = kSlabE;
  m.Poisson = kSlabPoisson;
  db.Materials().AddMaterial(m);
  auto node = [&](int32_t i, int32_t j) { return j * (n + 1) + i + 1; };
  for (int32_t j = 0; j <= n; ++j)
    for (int32_t i = 0; i <= n; ++i)
      db.Nodes().AddNode({i * h, j * h, j > n / 2 ? (j - n / 2) * h * rise : 0}, 0, false, 0);
  std::map<std::pair<int32_t, int32_t>, int32_t> lines;
  auto line = [&](int32_t p, int32_t q) {
    const auto key = std::minmax(p, q);
    auto it = lines.find(key);
    if (it != lines.end()) return it->second;
    const int32_t l = int32_t(fixture::AddLine(db, p, q));
    lines[key] = l;
    return l;
  };
  fixture::AddLoadCases(db, 2);
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i) {
      const int32_t c[4] = {node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)};
      const int64_t s = fixture::AddSurface(db, {c[0], c[1], c[2], c[3]},
                                            {line(c[0], c[1]), line(c[1], c[2]), line(c[2], c[3]), line(c[3], c[0])},
                                            ekShell, 1, 0.2f);
      TSurfaceRec r = db.Surfaces().Surface(s);
      r.Foundation[2] = 1e4f;
      db.Surfaces().PutSurface(s, r);
      for (const int32_t loadCase : {1, 2}) {
        if (loadCase == 2 && j >= n / 2) continue;
        TTeherRec q = fixture::MakeLoad(loadCase, int32_t(s), 16);
        for (int k = 0; k < 4; ++k) SetLoadSingle(q, 41 + 4 * k, loadCase == 1 ? -10.0f : 6.0f + float(i));
        SetLoadByte(q, 57, 'G');
        db.Loads().Append(&q);
      }
    }
  for (int32_t j = 0; j <= n; ++j)
    for (int32_t i = 0; i <= n; ++i)
      if (i == 0 || j == 0 || i == n || j == n) db.Nodes().PutDofMask(node(i, j), kDofAll);
  if (!withCombination) return;
  TTeherKombRec k{};
  k.Factors[0] = 1.35;
  k.Factors[1] = 1.5;
  db.Combinations().AddCombination(k, ctUser);
}
