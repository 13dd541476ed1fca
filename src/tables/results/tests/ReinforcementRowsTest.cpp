// The reinforcement tables' rows: a status mark never leaves a number beside
// a failed design, a negative (distribution) amount shows as 0, rows of one
// point compare by the values the query wrote and not by padding, and the
// placed reinforcement table lists face 2 before face 1 with one row per item
// index of the longer layer, read from the model's own store of placed bars.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "model/core/KorvDataBase.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/properties/DBVasParObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "tables/results/ReinforcementRows.h"

namespace {

TVasIgePointRec Point(float v1, float v2, float v3, float v4) {
  TVasIgePointRec p;
  std::memset(&p, 0, sizeof p);
  p.Value[0] = v1, p.Value[1] = v2, p.Value[2] = v3, p.Value[3] = v4;
  return p;
}

}  // namespace

TEST(ReinforcementRows, StatusMarkFollowsTheStatusByte) {
  struct Case {
    uint8_t status;
    const char* expected;
  };
  const Case cases[] = {
      {0, "12 "},                // designed: a trailing blank keeps the column even
      {1, "12 (\xE2\x80\x93)"},  // compression reinforcement of the other face
      {2, "12 (\xE2\x80\x93)"},
      {3, "???"},                // not designable: no number at all
      {4, "???"},
      {5, "12"},                 // unknown status: left as it is
      {255, "12"},
  };
  for (const Case& c : cases) {
    std::string text = "12";
    AddStatusMark(text, c.status);
    EXPECT_EQ(text, c.expected) << "status " << int(c.status);
  }
}

TEST(ReinforcementRows, NegativeAmountsShowAsZeroAndLengthsOnlyWhenAsked) {
  TVasIgePointRec p = Point(-2.5f, 0.0f, 3.25f, -0.001f);
  p.Status[0] = 0, p.Status[1] = 1, p.Status[2] = 3, p.Status[3] = 4;
  p.Length[0] = 1.5f, p.Length[1] = -1.0f, p.Length[2] = 0.0f, p.Length[3] = 2.0f;

  TSwapVasIgeRec row = EmptyVasIgeRow();
  TakePointRecord(p, row, false);
  const float values[] = {0.0f, 0.0f, 3.25f, 0.0f};
  const uint8_t status[] = {0, 1, 3, 4};
  for (int k = 0; k < kVasIgeComponents; ++k) {
    EXPECT_EQ(row.Value[k], values[k]) << k;
    EXPECT_EQ(row.Status[k], status[k]) << k;
    EXPECT_EQ(row.Length[k], p.Length[k]) << k;  // kept as read for the required table
  }
  TakePointRecord(p, row, true);  // the Dutch table never shows a negative length
  EXPECT_EQ(row.Length[1], 0.0f);
  EXPECT_EQ(row.Length[3], 2.0f);
}

TEST(ReinforcementRows, ReadsTheStoreRecordAtItsOffsets) {
  // The store's point record: four amounts at 0, the status bytes at 76, the
  // Dutch lengths at 80.
  TReinforcementPointRec record{};
  const float amounts[4] = {1.5f, -0.5f, 0.0f, 7.0f};
  const uint8_t status[4] = {0, 2, 4, 0};
  const float lengths[4] = {0.25f, 0.0f, 1.0f, 2.0f};
  std::memcpy(record.Bytes, amounts, sizeof amounts);
  std::memcpy(record.Bytes + 76, status, sizeof status);
  std::memcpy(record.Bytes + 80, lengths, sizeof lengths);
  const TVasIgePointRec p = AsVasIgePoint(record);
  for (int k = 0; k < kVasIgeComponents; ++k) {
    EXPECT_EQ(p.Value[k], amounts[k]) << k;
    EXPECT_EQ(p.Status[k], status[k]) << k;
    EXPECT_EQ(p.Length[k], lengths[k]) << k;
  }
}

TEST(ReinforcementRows, PointRecordsCompareByTheirValues) {
  // Two elements at one point with equal results: one row with "*". A
  // query that wrote over a reused record left stale bytes in the fields it
  // did not set; a record zero-filled before each query compares equal.
  TVasIgePointRec a = Point(1.0f, 2.0f, 3.0f, 4.0f);
  TVasIgePointRec b = Point(1.0f, 2.0f, 3.0f, 4.0f);
  EXPECT_TRUE(SamePointRecord(a, b));
  b.Status[2] = 1;
  EXPECT_FALSE(SamePointRecord(a, b));
  b = a;
  b.Length[0] = 0.5f;
  EXPECT_FALSE(SamePointRecord(a, b));

  TSwapVasIgeRec r1 = EmptyVasIgeRow(), r2 = EmptyVasIgeRow();
  TakePointRecord(a, r1, false);
  TakePointRecord(a, r2, false);
  EXPECT_EQ(std::memcmp(&r1, &r2, sizeof r1), 0);
}

TEST(ReinforcementRows, PlacedLayerRowsFromTheModelStore) {
  TKorvDataBase db;
  db.Create();
  fixture::BuildGrid(db, 4, 2, false);  // three plate elements in a row
  TDBVasKiosztObj& bars = db.Surfaces().Distribution();
  const TVasItemRec bar{0, 0.012f, 0.15f, 0, 0.03f};
  const std::vector<TVasItemRec> one(1, bar), two(2, bar), three(3, bar);
  // Element 1: face 2 has two item rows (layer 3 two, layer 4 one), face 1
  // three (layer 1 one, layer 2 three): 2 + 3 = 5 rows, face 2 first.
  bars.SetItemsArray(1, 3, two);
  bars.SetItemsArray(1, 4, one);
  bars.SetItemsArray(1, 1, one);
  bars.SetItemsArray(1, 2, three);
  // Element 2: nothing placed, one row with the face dash.
  // Element 3: bottom x only.
  bars.SetItemsArray(3, 1, one);

  std::vector<TSwapTenyVasRec> rows;
  FillLayerRows({1, 2, 3}, [&](int32_t e, int32_t layer) { return bars.ItemCount(e, layer); }, rows);
  struct Row {
    int32_t element, row, face, layer;
  };
  const Row expected[] = {
      {1, 1, 2, 0}, {1, 2, 2, 1}, {1, 3, 1, 0}, {1, 4, 1, 1}, {1, 5, 1, 2},
      {2, 1, -1, 0},
      {3, 1, 1, 0},
  };
  ASSERT_EQ(rows.size(), std::size(expected));
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].Element, expected[i].element) << i;
    EXPECT_EQ(rows[i].Row, expected[i].row) << i;
    EXPECT_EQ(rows[i].Face, expected[i].face) << i;
    EXPECT_EQ(rows[i].Layer, expected[i].layer) << i;
  }

  FillLayerRows({}, [&](int32_t e, int32_t layer) { return bars.ItemCount(e, layer); }, rows);
  EXPECT_TRUE(rows.empty());  // an empty element list leaves no rows behind
}

TEST(ReinforcementRows, CheckStateCell) {
  struct Case {
    int32_t state, text, firstStyle, laterStyle;
  };
  const Case cases[] = {
      {0, 198, -12, -11},  // not checked: shaded and bold
      {1, 4, -2, 0},       // passed: only the line above the element
      {2, 5, -12, -11},    // failed: shaded and bold
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckStateTextId(c.state), c.text) << c.state;
    EXPECT_EQ(CheckStateStyle(c.state, true), c.firstStyle) << c.state;
    EXPECT_EQ(CheckStateStyle(c.state, false), c.laterStyle) << c.state;
  }
}

TEST(ReinforcementRows, SingleCaseRowsOfAPoint) {
  // Elements 5, 6 (no parameters), 7 meet at the point.
  const TVasIgePointRec a = Point(1.0f, 2.0f, 3.0f, 4.0f), b = Point(1.0f, 2.0f, 3.0f, 4.5f);
  struct Case {
    const char* what;
    std::vector<TVasIgeChainEntry> chain;
    std::vector<int32_t> elements;  // -1: "*"
  };
  const Case cases[] = {
      {"agree, one counts without parameters", {{5, true, a}, {6, false, {}}, {7, true, a}}, {-1}},
      {"differ", {{5, true, a}, {6, false, {}}, {7, true, b}}, {5, 7}},
      {"one with parameters beside one without", {{5, true, a}, {6, false, {}}}, {-1}},
      {"a lone element is named", {{5, true, a}}, {5}},
      {"no element with parameters", {{5, false, {}}, {6, false, {}}}, {}},
      {"an empty chain", {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> got;
    for (const TVasIgeCaseRow& r : VasIgeCaseRows(c.chain)) got.push_back(r.Element);
    EXPECT_EQ(got, c.elements) << c.what;
  }
}

TEST(ReinforcementRows, CaptionsHintsAndLayoutMaps) {
  struct Text {
    int32_t k;
    bool membranes;
    int32_t caption, hint;
  };
  const Text texts[] = {{1, false, 137, 3651}, {2, false, 138, 3652}, {1, true, 149, 3655}, {2, true, 150, 3656},
                        {3, true, 139, 3653}, {4, false, 140, 3654}, {5, false, 151, 3688}, {8, false, 154, 3691}};
  for (const Text& t : texts) {
    EXPECT_EQ(VasIgeCaptionId(t.k, t.membranes), t.caption) << t.k;
    EXPECT_EQ(VasIgeHintId(t.k, t.membranes), t.hint) << t.k;
  }
  using V = std::vector<int32_t>;
  struct Map {
    uint8_t family;
    bool dutch;
    V restore, store;
  };
  const Map maps[] = {
      {0, false, {0, -1, -1, -1, 1, 2, 3, 4, 5}, {0, 4, 5, 6, 7, 8}},
      {1, false, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {2, false, {0, 1, 2, -1, 3, 4, 5, 6, 7, 8}, {0, 1, 2, 4, 5, 6, 7, 8, 9}},
      {0, true, {0, -1, -1, -1, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {1, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {2, true, {0, 1, 2, -1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
  };
  for (const Map& m : maps) {
    EXPECT_EQ(VasIgeRestoreMap(m.family, m.dutch), m.restore) << int(m.family) << m.dutch;
    EXPECT_EQ(VasIgeStoreMap(m.family, m.dutch), m.store) << int(m.family) << m.dutch;
  }
}

TEST(ReinforcementRows, ChainEntriesAskOnlyElementsWithParameters) {
  TKorvDataBase db;
  db.Create();
  fixture::BuildGrid(db, 4, 2, false);  // three quadrilaterals in a row
  TReinforcementParamRec p{};
  p.Defined = 1;
  p.Thickness = 0.2f;
  db.Surfaces().Params().PutParams(2, p);
  const int32_t node = db.Surfaces().Surface(2).Corners[0];
  TVasIgeChainEntry entry;
  // No design store answers: the record stays zero-filled, never stale.
  entry.Record.Value[0] = 5.0f;
  ASSERT_TRUE(ReadVasIgeEntry(db, 0, node, 2, 1, 0, 1, 81, entry));
  EXPECT_TRUE(entry.HasParams);
  EXPECT_TRUE(SamePointRecord(entry.Record, Point(0, 0, 0, 0)));
  ASSERT_TRUE(ReadVasIgeEntry(db, 0, node, 1, 1, 0, 1, 81, entry));
  EXPECT_FALSE(entry.HasParams);
  EXPECT_EQ(entry.Element, 1);
  EXPECT_FALSE(ReadVasIgeEntry(db, 0, node, 4, 1, 0, 1, 81, entry));  // beyond the surfaces
}
