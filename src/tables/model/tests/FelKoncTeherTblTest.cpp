// The tables of concentrated loads on surface elements and on domains: the
// factory's tables per case, the cells (a load given to a reference has
// only Fx and Mx), moving the point (inside its element or on an edge line
// it stays; onto a domain it becomes a domain load and back; outside every
// region or left without a value it is refused and nothing changes), a
// point far from the origin kept to the last digit, and the refusal of the
// columns that are not edited.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/text/TextMarks.h"
#include "tables/model/FelKoncTeherTbl.h"
#include "tables/model/tests/SurfaceLoadFixture.h"

namespace {

using surface_load_fixture::SurfaceLoadFixture;

// Loads of case 1: 1 on S1 at (2.5, 0.5), Fz -10; 2 on S1 given to a
// reference, Fx 4, Mx 2 and a stale Fy 7; 3 on D1 at (0.5, 0.5), Fz -5,
// local; 4 on D3 at (12345.5, 0.5), Fz -1; 5 of case 2 on S1.
class FelKoncTeherTblTest : public SurfaceLoadFixture {
 protected:
  TFelKoncTeherTbl* grid = nullptr;

  void SetUp() override {
    SurfaceLoadFixture::SetUp();
    db.Loads().AddLoad(PointLoad(1, 33, S1, {2.5, 0.5, 0}, {0, 0, -10}));
    db.Loads().AddLoad(PointLoad(1, 33, S1, {2.25, 0.25, 0}, {4, 7, 0, 2}, 2, 1));
    db.Loads().AddLoad(PointLoad(1, 31, D1, {0.5, 0.5, 0}, {0, 0, -5}, 1));
    db.Loads().AddLoad(PointLoad(1, 31, D3, {12345.5, 0.5, 0}, {0, 0, -1}));
    db.Loads().AddLoad(PointLoad(2, 33, S1, {2.5, 0.5, 0}, {0, 0, -3}));
  }
  void TearDown() override {
    delete grid;
    SurfaceLoadFixture::TearDown();
  }
  std::vector<int32_t> Rows() const {
    std::vector<int32_t> v;
    for (int64_t i = 1; i <= grid->RowStore->Count(); ++i) v.push_back(grid->RowStore->GetValue(i));
    return v;
  }
  std::string Cell(int32_t row, int32_t col) {
    std::string t;
    grid->ReadCell(row, col, t);
    return t;
  }
  TTeherRec Load(int64_t i) {
    TTeherRec r{};
    db.Loads().GetLoad(i, r);
    return r;
  }
  TGridFrissites Type(int32_t row, int32_t col, const std::string& text) {
    grid->BulkState = 0;
    return grid->WriteCell(row, col, text);
  }
};

}  // namespace

TEST_F(FelKoncTeherTblTest, TheFactoryMakesTheThreeTablesOfEachCase) {
  for (int32_t loadCase : {1, 2}) {
    const struct {
      int32_t kind;
      TLoadKinds loads;
    } tables[] = {{16, LoadKinds({33})}, {17, LoadKinds({31})}, {18, LoadKinds({32, 34, 35})}};
    for (const auto& t : tables) {
      const int32_t id = 3000 + 100 * (loadCase - 1) + t.kind;
      std::unique_ptr<TTmrDrawGrid> g = CreateModelTableGrid(id, nullptr, &db);
      auto* table = dynamic_cast<TTeherModGrid*>(g.get());
      ASSERT_NE(table, nullptr) << id;
      EXPECT_EQ(table->Tag, id);
      EXPECT_EQ(table->LoadCase, loadCase);
      EXPECT_EQ(table->TablaJelleg, tjTeherMod);
      EXPECT_EQ(table->LoadKinds, t.loads) << id;
      EXPECT_EQ(table->ObjectKinds, TObjKindSet::Of({13, 18, 29}));
    }
    EXPECT_NE(dynamic_cast<TRegKoncTeherTbl*>(CreateModelTableGrid(3017 + 100 * (loadCase - 1), nullptr, &db).get()),
              nullptr);
  }
}

TEST_F(FelKoncTeherTblTest, CellsShowTheLoadAndInvalidComponentsOfAReference) {
  grid = Open<TFelKoncTeherTbl>(16);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->ColumnCount(), 11);
  EXPECT_EQ(grid->KeyColumns, 2);
  EXPECT_EQ(grid->LayoutNo, 113);
  EXPECT_EQ(grid->TablaTipus(), ttTorolheto);
  ASSERT_EQ(Rows().size(), 2u);
  // Load 1 is the global one, load 2 the one given to reference 1.
  const int32_t global = Rows()[0] == 1 ? 1 : 2, referenced = 3 - global;
  const struct {
    int32_t row, col;
    std::string text;
  } cells[] = {
      {global, 0, std::to_string(S1)},          {global, 1, "Globalis"},       {global, 2, "0"},           {global, 4, "-10.00"},
      {global, 8, "2.500"},      {global, 9, "0.500"},          {global, 10, "0"},          {referenced, 2, "4.00"},
      {referenced, 3, kInvalidCell}, {referenced, 4, kInvalidCell}, {referenced, 5, "2.00"}, {referenced, 6, kInvalidCell},
      {referenced, 7, kInvalidCell}, {referenced, 8, "2.250"},
  };
  for (const auto& c : cells) EXPECT_EQ(Cell(c.row, c.col), c.text) << c.row << "," << c.col;
  EXPECT_DOUBLE_EQ(grid->ReadCellValue(global, 4), -10.0);
  EXPECT_DOUBLE_EQ(grid->ReadCellValue(global, 8), 2.5);
  EXPECT_DOUBLE_EQ(grid->ReadCellValue(global, 1), 0.0);
  // The domain table: the local load and the far one.
  delete grid;
  grid = Open<TRegKoncTeherTbl>(17);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(Rows(), (std::vector<int32_t>{3, 4}));
  EXPECT_EQ(Cell(1, 0), std::to_string(D1));
  EXPECT_EQ(Cell(1, 1), "Lokalis");
  EXPECT_EQ(Cell(2, 0), std::to_string(D3));
  EXPECT_EQ(Cell(2, 8), "12345.500");
  std::string status;
  ASSERT_TRUE(grid->GetStatusText(status, 1, 4));
  EXPECT_EQ(status, "Domain " + std::to_string(D1) + " (plate), Fz");
  ASSERT_TRUE(grid->GetStatusText(status, 2, 10));
  EXPECT_EQ(status, "Domain " + std::to_string(D3) + " (plate), Z");
  EXPECT_FALSE(grid->GetStatusText(status, 1, 1));
}

TEST_F(FelKoncTeherTblTest, MovingThePointKeepsOrChangesTheRegionThatHoldsIt) {
  // (load, column, typed, kind and entity after, x after)
  const struct {
    int64_t load;
    int32_t col;
    std::string text;
    uint8_t kind;
    int64_t entity;
  } moves[] = {
      {1, 8, "2.75", 33, 0},  // inside its element
      {1, 8, "3", 33, 0},     // on the edge line it shares with the membrane
      {1, 8, "0.5", 31, 0},   // onto D1: a domain load
      {3, 8, "2.5", 33, 0},   // off D1 onto the free plate element
      {3, 8, "1.5", 31, 0},   // off D1 onto D2
  };
  const int64_t entity[] = {S1, S1, D1, S1, D2};
  for (size_t k = 0; k < std::size(moves); ++k) {
    const auto& m = moves[k];
    SCOPED_TRACE(k);
    delete grid;
    grid = Open<TFelKoncTeherTbl>(Load(m.load).Kind == 33 ? 16 : 17);
    ASSERT_NE(grid, nullptr);
    const std::vector<int32_t> rows = Rows();
    const int32_t row = int32_t(std::find(rows.begin(), rows.end(), int32_t(m.load)) - rows.begin()) + 1;
    ASSERT_LE(row, int32_t(rows.size()));
    EXPECT_EQ(Type(row, m.col, m.text), gfCell);
    const TTeherRec r = Load(m.load);
    EXPECT_EQ(r.Kind, m.kind);
    EXPECT_EQ(r.Entity, entity[k]);
    EXPECT_DOUBLE_EQ(LoadPoint(r, 33).x, std::stod(m.text));
    EXPECT_TRUE(ErrorBoxes().empty()) << ErrorBoxes().front();
  }
  EXPECT_TRUE(grid->Modified);
}

TEST_F(FelKoncTeherTblTest, ARefusedMoveOrValueChangesNothing) {
  grid = Open<TFelKoncTeherTbl>(16);
  ASSERT_NE(grid, nullptr);
  const int32_t global = Rows()[0] == 1 ? 1 : 2;
  const std::string before = fixture::TablesImage(db);
  // Outside every region; a point onto the membrane that takes no Fz is
  // outside every region that would take the load.
  for (const char* x : {"50", "3.5"}) {
    ErrorBoxes().clear();
    EXPECT_EQ(Type(global, 8, x), gfRefused) << x;
    ASSERT_EQ(ErrorBoxes().size(), 1u);
    EXPECT_EQ(ErrorBoxes()[0], "Ervenytelen pont");
  }
  // Fz 0 leaves a load without a value: the load table's reason.
  ErrorBoxes().clear();
  EXPECT_EQ(Type(global, 4, "0"), gfRefused);
  ASSERT_EQ(ErrorBoxes().size(), 1u);
  std::string reason;
  TTeherRec empty = Load(1);
  SetLoadSingle(empty, 17, 0);
  EXPECT_FALSE(db.Loads().ValidateSurfaceLoad(empty, reason));
  EXPECT_EQ(ErrorBoxes()[0], reason);
  EXPECT_EQ(grid->LoadMessage, reason);
  // Not a number.
  ErrorBoxes().clear();
  EXPECT_EQ(Type(global, 9, "abc"), gfRefused);
  ASSERT_EQ(ErrorBoxes().size(), 1u);
  EXPECT_EQ(ErrorBoxes()[0], ProgramText(2411) + "|" + ProgramText(2412));
  // The key columns are not edited: refused, unlike the other load tables.
  EXPECT_EQ(Type(global, 0, "4"), gfRefused);
  EXPECT_EQ(Type(global, 1, "Lokalis"), gfRefused);
  EXPECT_EQ(grid->WriteCellValue(global, 0, 4), gfRefused);
  EXPECT_EQ(fixture::TablesImage(db), before);
  EXPECT_FALSE(grid->Modified);
}

TEST_F(FelKoncTeherTblTest, AFarPointKeepsEveryDigitItWasTyped) {
  grid = Open<TRegKoncTeherTbl>(17);
  ASSERT_NE(grid, nullptr);
  // 12345.678 as a single is 12345.677734375: a quarter of a millimetre off.
  ASSERT_NE(double(float(12345.678)), 12345.678);
  EXPECT_EQ(Type(2, 8, "12345.678"), gfCell);
  EXPECT_EQ(LoadPoint(Load(4), 33).x, 12345.678);
  EXPECT_EQ(Cell(2, 8), "12345.678");
  EXPECT_EQ(grid->WriteCellValue(2, 9, 0.123456789), gfCell);
  EXPECT_EQ(LoadPoint(Load(4), 33).y, 0.123456789);
  EXPECT_EQ(Load(4).Entity, D3);
}

TEST_F(FelKoncTeherTblTest, DeletedRowsTakeTheirLoads) {
  grid = Open<TFelKoncTeherTbl>(16);
  ASSERT_NE(grid, nullptr);
  grid->DeleteRows(1, 1);
  ASSERT_EQ(db.Loads().Count(), 4);
  EXPECT_EQ(Rows().size(), 1u);
  // The domain loads and the other case's load stay.
  int domainLoads = 0;
  for (const TTeherRec& r : fixture::AllLoads(db)) domainLoads += r.Kind == 31;
  EXPECT_EQ(domainLoads, 2);
}

TEST_F(FelKoncTeherTblTest, APasteChecksEachCellWithoutStoringAndWritesInItsWritingPass) {
  grid = Open<TFelKoncTeherTbl>(16);
  ASSERT_NE(grid, nullptr);
  const std::string before = fixture::TablesImage(db);
  for (uint8_t state : {uint8_t(2), uint8_t(3)}) {
    grid->BulkState = state;
    EXPECT_EQ(grid->WriteCell(1, 8, "0.5"), gfCell);
    EXPECT_EQ(grid->WriteCell(1, 8, "50"), gfRefused);
    EXPECT_EQ(grid->WriteCell(1, 9, "abc"), gfRefused);
  }
  EXPECT_TRUE(ErrorBoxes().empty());
  EXPECT_EQ(fixture::TablesImage(db), before);
  grid->BulkState = 4;
  EXPECT_EQ(grid->WriteCellValue(1, 8, 0.5), gfCell);
  grid->BulkState = 0;
  EXPECT_EQ(Load(1).Kind, 31);
  EXPECT_EQ(Load(1).Entity, D1);
}

TEST_F(FelKoncTeherTblTest, APointMovedOntoADomainInsideItsDomainGoesToTheInnerOne) {
  // D4 over [0.25, 0.75]^2 lies inside D1.
  const int64_t D4 = fixture::AddDomain(db, Square(0.25, 0.25, 0.5), ekPlate);
  db.Domains().InvalidateCaches(0);
  grid = Open<TRegKoncTeherTbl>(17);
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->RowStore->GetValue(1), 3);
  // (x typed, domain after): on D4's edge it stays on D1; inside D4 it
  // goes there; off D4 the first domain holding it takes it.
  const struct {
    const char* x;
    int64_t domain;
  } moves[] = {{"0.25", D1}, {"0.6", D4}, {"0.1", D1}};
  for (const auto& m : moves) {
    EXPECT_EQ(Type(1, 8, m.x), gfCell) << m.x;
    EXPECT_EQ(Load(3).Kind, 31) << m.x;
    EXPECT_EQ(Load(3).Entity, m.domain) << m.x;
  }
}
