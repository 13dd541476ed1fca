// The layer list: names are unique when the check is on (letter case
// ignored), records keep their file layout, the two-phase deletion drops the
// marked layers and hands out the old-to-new map, and a new model's default
// layers come in their fixed order.
#include "foundation/background/LayerListFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/IniFile.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/tests/ScratchFolder.h"

namespace {

std::vector<int32_t> MapValues(TSwapLong& s) {
  std::vector<int32_t> v;
  for (int64_t i = 1; i <= s.Count(); ++i) v.push_back(s.GetValue(i));
  return v;
}

std::string Name(const TLayerListFile& l, int32_t i) {
  TLayerRec r;
  l.GetLayer(i, r);
  return r.Name.Get();
}

TEST(LayerListFile, DuplicateNamesFollowTheCheck) {
  TLayerListFile list;
  list.Create();
  std::vector<int32_t> added;
  list.OnLayerAdded = [&](TLayerListFile*, int32_t index, const TLayerRec&) {
    added.push_back(index);
  };
  EXPECT_EQ(list.AddLayer(5, "Walls", 0x123456, 2, 0.3f, 9), 1);
  EXPECT_EQ(list.AddLayer(6, "WALLS", 0, 0, 0.1f, 1), 1);  // found, nothing changes
  EXPECT_EQ(list.Count(), 1);
  list.DuplicateCheck = false;
  EXPECT_EQ(list.AddLayer(6, "WALLS", 0, 0, 0.1f, 1), 2);
  EXPECT_EQ(added, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(list.IndexOfName("walls"), 1);
  EXPECT_EQ(list.IndexOfName("roof"), 0);
  EXPECT_EQ(list.IndexOfId(6), 2);
  EXPECT_EQ(list.IndexOfId(7), 0);

  TLayerRec r;
  ASSERT_TRUE(list.GetLayer(1, r));
  EXPECT_EQ(int32_t(r.Id), 5);
  EXPECT_EQ(uint32_t(r.Color), 0x123456u);
  EXPECT_EQ(r.PenStyle, 2);
  EXPECT_FLOAT_EQ(float(r.LineWeight), 0.3f);
  EXPECT_EQ(uint16_t(r.Flags), 9);
}

TEST(LayerListFile, LongNamesKeepTheirFirst32Characters) {
  TLayerListFile list;
  list.Create();
  const std::string name(40, 'x');
  list.AddLayer(1, name, 0, 0, 0, 1);
  EXPECT_EQ(Name(list, 1), name.substr(0, 32));
  // The cut name is what the duplicate check then finds.
  EXPECT_EQ(list.IndexOfName(name.substr(0, 32)), 1);
}

TEST(LayerListFile, LayerFlagBitZeroOnlyInsideTheList) {
  TLayerListFile list;
  list.Create();
  list.AddLayer(1, "A", 0, 0, 0, 8);
  list.SetLayerFlag(1, true);
  list.SetLayerFlag(0, false);
  list.SetLayerFlag(2, false);
  TLayerRec r;
  list.GetLayer(1, r);
  EXPECT_EQ(uint16_t(r.Flags), 9);
  list.SetLayerFlag(1, false);
  list.GetLayer(1, r);
  EXPECT_EQ(uint16_t(r.Flags), 8);
}

TEST(LayerListFile, TwoPhaseDeletionGivesTheOldToNewMap) {
  TLayerListFile list;
  list.Create();
  for (const char* n : {"A", "B", "C", "D", "E"}) list.AddLayer(0, n, 0, 0, 0, 1);
  std::vector<int32_t> told;
  int calls = 0;
  list.OnLayersRenumbered = [&](TLayerListFile*, TSwapLong& map) {
    ++calls;
    told = MapValues(map);
  };
  list.BeginDelete();
  list.MarkDeleted(2);
  list.MarkDeleted(4);
  list.MarkDeleted(4);  // twice is once
  EXPECT_EQ(MapValues(list.KeepMap()), (std::vector<int32_t>{1, 0, 2, 0, 3}));
  list.ApplyDeletes();
  EXPECT_EQ(told, (std::vector<int32_t>{1, 0, 2, 0, 3}));
  EXPECT_EQ(MapValues(list.IndexMap()), told);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(Name(list, 1) + Name(list, 2) + Name(list, 3), "ACE");

  // Nothing marked: the map is the identity and is still told.
  list.BeginDelete();
  list.ApplyDeletes();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(told, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(list.Count(), 3);
}

TEST(LayerListFile, ALayerAddedDuringADeletionIsKept) {
  TLayerListFile list;
  list.Create();
  list.AddLayer(0, "A", 0, 0, 0, 1);
  list.AddLayer(0, "B", 0, 0, 0, 1);
  list.BeginDelete();
  list.MarkDeleted(1);
  list.AddLayer(0, "C", 0, 0, 0, 1);
  list.ApplyDeletes();
  EXPECT_EQ(MapValues(list.IndexMap()), (std::vector<int32_t>{0, 1, 2}));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(Name(list, 1) + Name(list, 2), "BC");
}

TEST(LayerListFile, WholeListRoundTripsThroughAPackedFileBlock) {
  TLayerListFile list;
  list.Create();
  list.AddLayer(-2, "STRUCTURE", 0, 0, 0.15f, 1);
  list.AddLayer(7, "Árkád", 0xFF, 3, 0.5f, 15);
  TPackedFile pf;
  pf.Create();
  list.SaveToPacked(pf, 40);

  TLayerListFile back;
  back.Create();
  back.LoadFromPacked(pf, 40);
  EXPECT_TRUE(back.SameAs(list));
  EXPECT_EQ(back.IndexOfName("ÁRKÁD"), 2);
}

TEST(LayerListFile, DamagedBlockReadsItsWholeRecordsOnly) {
  TLayerRec rec{};
  rec.Id = 3;
  rec.Name.Set("A");
  rec.Name.len = 200;  // a length byte past the 32 characters
  uint8_t bytes[sizeof rec + 20] = {};
  std::memcpy(bytes, &rec, sizeof rec);
  TPackedFile pf;
  pf.Create();
  pf.WriteBlock(40, bytes, int32_t(sizeof bytes));

  TLayerListFile list;
  list.Create();
  list.LoadFromPacked(pf, 40);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.IndexOfId(3), 1);
  EXPECT_EQ(Name(list, 1).size(), 32u);
}

TEST(LayerListFile, DefaultLayersOfANewModel) {
  ScratchFolder folder;
  TKorvIniFile ini(folder.File("User_test.ini"));
  ini.SetBackgroundLayerColor(0x00ABCDEF);
  ProgramSettings = &ini;
  const TColor savedColor = DrawColors[68];
  DrawColors[68] = 0x00445566;
  TLayerListFile list;
  list.Create();
  list.DuplicateCheck = false;
  AddDefaultLayers(list);
  ProgramSettings = nullptr;
  DrawColors[68] = savedColor;

  ASSERT_EQ(list.Count(), 3);
  const struct {
    int32_t id;
    const char* name;
    uint32_t color;
  } want[] = {{-2, "STRUCTURE", 0}, {-1, "DXF", 0x00ABCDEF}, {0, "0", 0x00445566}};
  for (int32_t i = 1; i <= 3; ++i) {
    TLayerRec r;
    list.GetLayer(i, r);
    const auto& w = want[i - 1];
    EXPECT_EQ(int32_t(r.Id), w.id) << i;
    EXPECT_EQ(r.Name.Get(), w.name) << i;
    EXPECT_EQ(uint32_t(r.Color), w.color) << i;
    EXPECT_EQ(uint16_t(r.Flags), 1) << i;
    EXPECT_EQ(r.PenStyle, 0) << i;
    EXPECT_FLOAT_EQ(float(r.LineWeight), 0.15f) << i;
  }
}

}  // namespace
