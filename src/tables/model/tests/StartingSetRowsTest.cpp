// The row lists the starting-set dialogs build for the reference, mass,
// spring, gap, interface, load, support and node result tables: each choice
// (whole structure, current part, selected) over a small model that also
// holds items naming entities that no longer exist.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DBTomegObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/DBTamaszObj.h"
#include "tables/model/StartingSetRows.h"
#include "tables/model/SwapEl.h"
#include "tables/model/tests/FilterFixture.h"

namespace {

using TRows = std::vector<int32_t>;

// The filter model (nodes 1-6; lines 1 truss, 2 beam, 3 rib, 4 beam,
// 5 spring; surfaces 1 plate on nodes 1-3, 2 shell on nodes 2-4) with a gap
// (line 6) and element edges 7-9 of a third surface on nodes 4-6.
class StartingSetListsTest : public FilterTestBase {
 protected:
  void SetUp() override {
    FilterTestBase::SetUp();
    fixture::AddLine(db, 5, 6, lkGap);         // 6
    fixture::AddLine(db, 4, 5, lkElementEdge);  // 7
    fixture::AddLine(db, 5, 6, lkElementEdge);  // 8
    fixture::AddLine(db, 6, 4, lkElementEdge);  // 9
    fixture::AddSurface(db, {4, 5, 6}, {7, 8, 9}, ekPlate);
    fixture::AddLoadCases(db, 2);
  }
  void AddSupport(uint8_t kind, int32_t node, int32_t ref = 0) {
    TSupportRec s{};
    s.Kind = kind;
    s.Node = node;
    s.Ref = ref;
    db.Supports().AddSupport(s);
  }
  void AddMass(int32_t node) {
    TTomegRec m{};
    m.Node = node;
    db.Masses().AddMass(m);
  }
  void AddInterface(uint8_t kind) {
    TInterfaceRec r{};
    r.Kind = kind;
    db.Interfaces().AddInterface(r);
  }
  // The rows of a list, each choice in turn.
  template <class List>
  std::array<TRows, 3> ByChoice(List list) {
    std::array<TRows, 3> out;
    for (uint8_t c = 0; c < 3; ++c) {
      TSwapLong rows;
      rows.Create();
      rows.Add(77);  // a stale row: every list starts empty
      list(c, rows);
      out[c] = Rows(rows);
    }
    return out;
  }
  void Show(std::set<int64_t> nodes, std::set<int64_t> lines) {
    view.Parts = true;
    view.Nodes = std::move(nodes);
    view.Lines = std::move(lines);
  }
};

}  // namespace

TEST_F(StartingSetListsTest, EntitiesByChoice) {
  for (int k = 0; k < 3; ++k) db.References().AddReference(TReferenceRec{});
  db.References().SetFlag(2, kFlagsSelected, true);
  AddMass(1);
  AddMass(3);
  AddMass(9);  // on a node that no longer exists
  AddInterface(ikNodes);
  AddInterface(ikLines);
  AddInterface(ikSurfaces);
  db.Interfaces().SetFlag(2, kFlagsSelected, true);
  db.Interfaces().SetFlag(3, kFlagsSelected, true);
  db.Nodes().SetFlag(1, kFlagsSelected, true);
  db.Lines().SetFlag(6, kFlagsSelected, true);
  Show({3}, {2, 5});
  view.Interfaces = {1, 3};

  struct TCase {
    const char* table;
    std::function<void(uint8_t, TSwapLong&)> list;
    std::array<TRows, 3> rows;  // whole, current part, selected
  };
  const TCase cases[] = {
      // References have no current part: choice 1 lists them all.
      {"references", [&](uint8_t c, TSwapLong& r) { GetReferenceRows(db, c, r); }, {{{1, 2, 3}, {1, 2, 3}, {2}}}},
      {"masses", [&](uint8_t c, TSwapLong& r) { GetMassRows(db, view, c, r); }, {{{1, 2, 3}, {2}, {1}}}},
      {"springs", [&](uint8_t c, TSwapLong& r) { GetLineKindRows(db, view, c, 1u << lkSpring, r); },
       {{{5}, {5}, {}}}},
      {"gaps", [&](uint8_t c, TSwapLong& r) { GetLineKindRows(db, view, c, 1u << lkGap, r); }, {{{6}, {}, {6}}}},
      {"beams and ribs", [&](uint8_t c, TSwapLong& r) { GetLineKindRows(db, view, c, 0x6, r); },
       {{{2, 3, 4}, {2}, {}}}},
      {"interfaces of lines and surfaces",
       [&](uint8_t c, TSwapLong& r) { GetInterfaceRows(db, view, c, (1u << ikLines) | (1u << ikSurfaces), r); },
       {{{2, 3}, {3}, {2, 3}}}},
  };
  for (const TCase& k : cases) {
    const int32_t updates = view.Updates;
    EXPECT_EQ(ByChoice(k.list), k.rows) << k.table;
    // The part flags are brought up to date once, for the current part.
    EXPECT_EQ(view.Updates - updates, k.table == std::string("references") ? 0 : 1) << k.table;
  }
}

TEST_F(StartingSetListsTest, NodalSupportsByTheirNode) {
  AddSupport(skGlobal, 1);       // 1
  AddSupport(skLineGlobal, 0, 7);  // 2: a line support
  AddSupport(skFree, 3);         // 3
  AddSupport(skByReference, 9);  // 4: its node no longer exists
  db.Supports().SetFlag(3, kFlagsSelected, true);
  db.Supports().SetFlag(2, kFlagsSelected, true);
  Show({1, 9}, {});
  const std::array<TRows, 3> rows = {{{1, 3, 4}, {1}, {3}}};
  EXPECT_EQ(ByChoice([&](uint8_t c, TSwapLong& r) { ListSupports(db, view, c, kNodalSupportKinds, r); }), rows);
}

TEST_F(StartingSetListsTest, NodeResultRowsAddTheMidPointsOfRibsAndElementEdges) {
  db.Lines().PutFpAttrId(3, 1);
  db.Lines().PutFpAttrId(7, 2);
  db.Lines().PutFpAttrId(8, 3);
  db.Lines().PutFpAttrId(9, 4);
  db.Nodes().SetFlag(4, kFlagsSelected, true);
  db.Lines().SetFlag(8, kFlagsSelected, true);
  db.Lines().SetFlag(2, kFlagsSelected, true);  // a beam has no mid-point row
  struct TCase {
    uint8_t choice;
    TRows points, lines;
    int32_t nodeRows;
  };
  const TCase cases[] = {
      {ssWhole, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {3, 7, 8, 9}, 6},
      {ssCurrentPart, {2, 5, 7, 10}, {3, 9}, 2},
      {ssSelected, {4, 9}, {8}, 1},
  };
  Show({2, 5}, {3, 9});
  for (const TCase& c : cases) {
    TSwapLong points, lines;
    points.Create();
    lines.Create();
    points.Add(5);
    int32_t nodeRows = -1;
    GetNodeResultRows(db, view, c.choice, points, lines, nodeRows);
    EXPECT_EQ(Rows(points), c.points) << int(c.choice);
    EXPECT_EQ(Rows(lines), c.lines) << int(c.choice);
    EXPECT_EQ(nodeRows, c.nodeRows) << int(c.choice);
  }
}

TEST_F(StartingSetListsTest, LineSupportResultRowsComeInPairsOfGroups) {
  TLineAttrRec a = db.Lines().Attr(2);
  a.Beam.Bed[1] = 500;  // beam 2 on an elastic bed
  db.Lines().PutAttr(2, a);
  a = db.Lines().Attr(3);
  a.Beam.Bed[0] = 500;  // so is rib 3
  db.Lines().PutAttr(3, a);
  AddSupport(skLineGlobal, 0, 7);  // 1: kind 5 on an element edge
  AddSupport(skLineEdge, 0, 3);    // 2: kind 6 on a rib
  AddSupport(skLineGlobal, 0, 1);  // 3: on a truss, left out
  AddSupport(skLineEdge, 0, 99);   // 4: its line no longer exists
  AddSupport(skGlobal, 1);         // 5: nodal
  AddSupport(skLineGlobal, 0, 8);  // 6: kind 5 on an element edge
  // Beds enter as the support count (6) + the line.
  struct TCase {
    uint8_t choice;
    TRows rows;
    int32_t total;
  };
  Show({}, {3, 8});
  db.Lines().SetFlag(7, kFlagsSelected, true);
  db.Lines().SetFlag(2, kFlagsSelected, true);
  const TCase cases[] = {
      {ssWhole, {-2, 1, 6, -2, 2, -2, 8, 9}, 5},
      {ssCurrentPart, {-2, 6, -2, 2, -2, 9}, 3},
      // Only pairs with entries, each after its break; never a break last.
      {ssSelected, {-2, 1, -2, 8}, 2},
  };
  for (const TCase& c : cases) {
    TSwapLong rows;
    rows.Create();
    int32_t total = -1;
    GetLineSupportResultRows(db, view, c.choice, rows, total);
    EXPECT_EQ(Rows(rows), c.rows) << int(c.choice);
    EXPECT_EQ(total, c.total) << int(c.choice);
  }
  // Choosing the selected elements marked the support of selected line 7.
  EXPECT_TRUE(db.Supports().HasFlag(1, kFlagsSelected));
  EXPECT_FALSE(db.Supports().HasFlag(6, kFlagsSelected));
}

TEST_F(StartingSetListsTest, LoadsOfTheCaseByKindAndEntity) {
  TDBTeherObj& loads = db.Loads();
  loads.AddLoad(fixture::MakeLoad(1, 2, 1));   // 1
  loads.AddLoad(fixture::MakeLoad(1, 2, 3));   // 2: on beam 2
  loads.AddLoad(fixture::MakeLoad(2, 1, 1));   // 3: another case
  loads.AddLoad(fixture::MakeLoad(1, 1, 1));   // 4
  loads.AddLoad(fixture::MakeLoad(1, 99, 1));  // 5: its node no longer exists
  loads.AddLoad(fixture::MakeLoad(1, 2, 16));  // 6: on the shell
  loads.AddLoad(fixture::MakeLoad(1, 3, 16));  // 7: on the plate of surface 3
  loads.AddLoad(fixture::MakeLoad(1, 1, 16));  // 8: on the plate of surface 1
  db.Nodes().SetFlag(2, kFlagsSelected, true);
  db.Surfaces().SetFlag(2, kFlagsSelected, true);
  Show({1, 99}, {2});
  view.Surfaces = {3};
  struct TCase {
    const char* what;
    TLoadKinds kinds;
    int32_t loadCase;
    std::array<TRows, 3> rows;
  };
  const TCase cases[] = {
      // Every kind: table order.
      {"all kinds", kEveryListedLoadKind, 1, {{{1, 2, 4, 5, 6, 7, 8}, {2, 4, 7}, {1, 6}}}},
      // One kind: by entity; a stale entity is never shown or selected.
      {"nodal", LoadKinds({1}), 1, {{{4, 1, 5}, {4}, {1}}}},
      // Surface loads: plates (kind 3) before shells (kind 4), then by element.
      {"surface", LoadKinds({16}), 1, {{{8, 7, 6}, {7}, {6}}}},
      {"nodal and bar", LoadKinds({1, 3}), 2, {{{3}, {3}, {}}}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ByChoice([&](uint8_t k, TSwapLong& r) { ListLoads(db, view, k, c.kinds, c.loadCase, r); }), c.rows)
        << c.what;
  EXPECT_TRUE(HasSelectedLoadsOfCase(db, 1, LoadKinds({1})));
  EXPECT_FALSE(HasSelectedLoadsOfCase(db, 1, LoadKinds({3})));
  EXPECT_FALSE(HasSelectedLoadsOfCase(db, 2, kEveryListedLoadKind));
}

TEST_F(StartingSetListsTest, LoadsOfOneKindOnOneEntityByTheirKey) {
  // Each load: its fields (offset, value; an int at 33 for the nodal
  // reference). Expected: the loads in listed order, by their place in the case.
  struct TField {
    int offset;
    float value;
  };
  struct TCase {
    const char* what;
    uint8_t kind;
    int32_t entity;
    std::vector<std::vector<TField>> loads;
    std::vector<int32_t> order;
  };
  const TCase cases[] = {
      // The second carries reference 2 (an int at 33, set below).
      {"nodal: with a reference first", 1, 3, {{}, {{33, 0}}}, {2, 1}},
      {"bar force: absolute by distance, then relative", 3, 2,
       {{{33, 2.0f}}, {{33, -0.5f}}, {{33, 1.0f}}, {{33, -0.25f}}}, {3, 1, 4, 2}},
      {"bar line load: by the sum of its positions", 4, 2, {{{58, 1}, {62, 3}}, {{58, 0}, {62, 2}}}, {2, 1}},
      {"thermal: first, then the sum of the others", 5, 2,
       {{{9, 10}, {13, 1}, {17, 1}}, {{9, 5}, {13, 9}, {17, 9}}, {{9, 10}, {13, 0}, {17, 0}}}, {2, 3, 1}},
      {"kind 10: both values", 10, 1, {{{9, 2}, {13, 5}}, {{9, 2}, {13, 1}}, {{9, 1}, {13, 9}}}, {3, 2, 1}},
      {"length change: the value", 7, 2, {{{9, 3}}, {{9, -1}}}, {2, 1}},
  };
  for (const TCase& c : cases) {
    TDBTeherObj& loads = db.Loads();
    const int64_t first = loads.Count() + 1;
    for (size_t k = 0; k < c.loads.size(); ++k) {
      TTeherRec r = fixture::MakeLoad(1, c.entity, c.kind);
      for (const TField& f : c.loads[k]) SetLoadSingle(r, f.offset, f.value);
      if (c.kind == 1 && k == 1) SetLoadInt(r, 33, 2);
      loads.AddLoad(r);
    }
    TSwapLong rows;
    rows.Create();
    ListLoads(db, view, ssWhole, LoadKinds({c.kind}), 1, rows);
    std::vector<int32_t> order;
    for (int32_t load : Rows(rows)) order.push_back(int32_t(load - first + 1));
    EXPECT_EQ(order, c.order) << c.what;
  }
}

TEST_F(StartingSetListsTest, EdgeLoadsOnePairPerLoadedEdge) {
  TDBTeherObj& loads = db.Loads();
  auto edgeLoad = [&](int32_t loadCase, int32_t surface, std::initializer_list<int> edges) {
    TTeherRec r = fixture::MakeLoad(loadCase, surface, 17);
    for (int e : edges) SetLoadByte(r, 108 + e, 1);
    loads.AddLoad(r);
  };
  edgeLoad(1, 3, {3, 1});  // 1: edges 1 and 3 of surface 3 (lines 7 and 9)
  edgeLoad(2, 3, {2});     // 2: another case
  edgeLoad(1, 99, {1});    // 3: its element no longer exists
  edgeLoad(1, 1, {2});     // 4: surface 1 has no edge lines
  db.Lines().SetFlag(9, kFlagsSelected, true);
  view.Parts = true;
  view.Surfaces = {3};
  std::vector<std::pair<int32_t, int32_t>> got[3];
  for (uint8_t c = 0; c < 3; ++c) {
    TSwapEl rows;
    rows.Create();
    ListEdgeLoads(db, view, c, 1, rows);
    for (int64_t i = 1; i <= rows.Count(); ++i) got[c].push_back({rows.GetLoad(i), rows.GetEdge(i)});
    EXPECT_EQ(rows.GetLoad(rows.Count() + 1), 0);
  }
  using TPairs = std::vector<std::pair<int32_t, int32_t>>;
  EXPECT_EQ(got[0], (TPairs{{1, 1}, {1, 3}, {4, 2}}));
  EXPECT_EQ(got[1], (TPairs{{1, 1}, {1, 3}}));
  EXPECT_EQ(got[2], (TPairs{{1, 3}}));
}
