// A model for the tables of concentrated and line loads on domains and
// surface elements, all in z = 0: plate domains D1 over [0,1]x[0,1] and D2
// over [1,2]x[0,1], a free plate element S1 over [2,3]x[0,1], a free
// membrane element S2 over [3,4]x[0,1], and a plate domain D3 far from the
// origin over [12345,12346]x[0,1]. Values show in their internal units
// (kN, kNm, kN/m, kNm/m, m) with two decimals, coordinates with three.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DomainLineSplit.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/stores/KvTyp01.h"
#include "model/tests/ModelFixture.h"
#include "results/texts/TextContext.h"
#include "tables/model/ModelTableFactory.h"
#include "tables/model/tests/LoadTableFixture.h"

namespace surface_load_fixture {

// The texts of the element and domain descriptions read the fixture's model.
class TSurfaceLoadTexts : public TTextContext {
 public:
  TKorvDataBase* db = nullptr;
  TKorvDataBase* Model() const override { return db; }
  TTextViewState ViewState() const override { return {}; }
  void BarSectionPositions(int64_t, std::vector<double>& positions) const override { positions.clear(); }
};

class SurfaceLoadFixture : public LoadTableFixture {
 protected:
  TSurfaceLoadTexts texts;
  int64_t D1 = 0, D2 = 0, D3 = 0, S1 = 0, S2 = 0;

  void SetUp() override {
    LoadTableFixture::SetUp();
    texts.db = &db;
    SetTextContext(&texts);
    // Quantity kinds: coordinates, load force and moment, line load and line moment.
    for (int32_t kind : {2, 18, 19, 20, 21}) {
      TMertekObj* unit = GetQuantityObject(kind);
      unit->DisplayUnit = unit->BaseUnit;
      unit->Decimals = kind == 2 ? 3 : 2;
    }
    fixture::AddLoadCases(db, 2);
    D1 = fixture::AddDomain(db, Square(0, 0), ekPlate);
    D2 = fixture::AddDomain(db, Square(1, 0), ekPlate);
    S1 = Element(2, ekPlate);
    S2 = Element(3, ekPlaneStress);
    D3 = fixture::AddDomain(db, Square(12345, 0), ekPlate);
    db.Domains().InvalidateCaches(0);
  }
  void TearDown() override {
    SetTextContext(nullptr);
    LoadTableFixture::TearDown();
  }

  // The square of side a with its lower left corner at (x, y), as a closed chain of new lines.
  TRegioPoliDataA Square(double x, double y, double a = 1) {
    const std::vector<int32_t> n = Corners(x, y, a);
    TRegioPoliDataA edges;
    for (size_t k = 0; k < 4; ++k) edges.push_back({int32_t(fixture::AddLine(db, n[k], n[(k + 1) % 4])), 1});
    return edges;
  }
  std::vector<int32_t> Corners(double x, double y, double a = 1) {
    std::vector<int32_t> n;
    for (const TVector3& p : {TVector3{x, y, 0}, TVector3{x + a, y, 0}, TVector3{x + a, y + a, 0}, TVector3{x, y + a, 0}})
      n.push_back(int32_t(db.Nodes().AddNode(p, 0, false, 0)));
    return n;
  }
  // A free quadrilateral element over the unit square at (x, 0).
  int64_t Element(double x, uint8_t kind) {
    const std::vector<int32_t> n = Corners(x, 0);
    std::vector<int32_t> edges;
    for (size_t k = 0; k < 4; ++k) edges.push_back(int32_t(fixture::AddLine(db, n[k], n[(k + 1) % 4])));
    return fixture::AddSurface(db, n, edges, kind);
  }

  // A concentrated load (kind 31 on a domain, 33 on an element) at p with
  // the six values and the direction system (0 global, 1 local, 2 reference).
  static TTeherRec PointLoad(int32_t loadCase, uint8_t kind, int64_t entity, const TVector3& p,
                             std::initializer_list<float> values, uint8_t direction = 0, int32_t reference = 0) {
    TTeherRec r = fixture::MakeLoad(loadCase, int32_t(entity), kind);
    int32_t offset = 9;
    for (float v : values) {
      SetLoadSingle(r, offset, v);
      offset += 4;
    }
    SetLoadPoint(r, 33, p);
    SetLoadInt(r, 57, reference);
    SetLoadByte(r, 61, direction);
    return r;
  }

  // Stores a line load of the case along the points over every domain and
  // free element, as the load tool does: pz from start to end, global
  // along the length. Its polygon number.
  int32_t LineLoad(int32_t loadCase, const std::vector<TVector3>& points, float pzStart, float pzEnd) {
    TTeherRec t{};
    t.Case = loadCase;
    SetLoadSingle(t, 25, pzStart);
    SetLoadSingle(t, 29, pzEnd);
    std::vector<int32_t> domains, surfaces;
    for (int64_t d = 1; d <= db.Domains().Count(); ++d) domains.push_back(int32_t(d));
    surfaces = {int32_t(S1), int32_t(S2)};
    TLineSplitResult made;
    EXPECT_TRUE(SplitDomainLineLoad(db, points, domains, surfaces, t, nullptr, true, false, &made));
    return made.Polygon;
  }

  std::vector<TVector3> PolygonPoints(int32_t p) {
    TPoliListObj& polygons = db.Loads().Polygons();
    std::vector<TVector3> v(size_t(polygons.GetSubCount(p)));
    if (!v.empty()) polygons.GetSubItems(p, v.data());
    return v;
  }
  TTeherRec PolygonTemplate(int32_t p) {
    TPoliListRec head{};
    db.Loads().Polygons().GetItem(p, &head);
    TTeherRec t;
    std::memcpy(&t, head.Load, sizeof t);
    return t;
  }
  // The pieces of polygon p in table order.
  std::vector<TTeherRec> Pieces(int32_t p) {
    std::vector<TTeherRec> v;
    for (const TTeherRec& r : fixture::AllLoads(db))
      if (HasKind(kPolygonKinds, r.Kind) && LoadInt(r, line_piece::kPolygon) == p) v.push_back(r);
    return v;
  }

  template <class Grid>
  Grid* Open(int32_t tableKind, int32_t loadCase = 1) {
    std::unique_ptr<TTmrDrawGrid> made = CreateModelTableGrid(3000 + 100 * (loadCase - 1) + tableKind, &form, &db);
    auto* grid = dynamic_cast<Grid*>(made.get());
    EXPECT_NE(grid, nullptr);
    if (!grid) return nullptr;
    made.release();
    grid->SetBounds(0, 0, 780, 280);
    grid->SetParent(&form);
    return grid;
  }
};

}  // namespace surface_load_fixture
