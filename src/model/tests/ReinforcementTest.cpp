// Reinforcement of surfaces and domains: placed bars are written only when
// they change, follow their elements, summarise per face and gather into
// layouts; parameter edits of many elements report what they share; chains
// that a damaged file lets loop are cut, never walked for ever.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ModelFixture.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedFile.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/properties/DBVasParObj.h"

namespace {

TVasItemRec Bar(float diameter, float spacing, float distance) { return TVasItemRec{0, diameter, spacing, 0, distance}; }

class ReinforcementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    fixture::BuildGrid(db, 4, 2, false);  // three plate elements in a row
    db.ClearChanges(kModelChanged);
    db.OnChangeNotify = [this](TDBChangeSet& c) { raised |= c; };
  }
  TDBVasKiosztObj& bars() { return db.Surfaces().Distribution(); }
  TDBVasParObj& params() { return db.Surfaces().Params(); }
  TKorvDataBase db;
  TDBChangeSet raised;
};

}  // namespace

TEST_F(ReinforcementTest, ItemsChangeOnlyWhenTheyDiffer) {
  const std::vector<TVasItemRec> five = {Bar(0.01f, 0.1f, 0.03f), Bar(0.012f, 0.1f, 0.03f), Bar(0.014f, 0.2f, 0.03f),
                                         Bar(0.016f, 0.2f, 0.04f), Bar(0.02f, 0.3f, 0.05f)};
  EXPECT_TRUE(bars().SetItemsArray(2, 1, five));
  EXPECT_TRUE(raised.Has(ckPlacedReinforcement));

  raised = {};
  EXPECT_FALSE(bars().SetItemsArray(2, 1, five));
  EXPECT_TRUE(raised.Empty());

  EXPECT_TRUE(bars().SetItems(2, 1, five.data(), 2));
  EXPECT_TRUE(raised.Has(ckPlacedReinforcement));
  EXPECT_EQ(bars().ItemCount(2, 1), 2);
  TVasKiosztAdatA back;
  bars().GetItemsNew(2, 1, back);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_FLOAT_EQ(back[1].Diameter, 0.012f);

  // Growing again reuses the chain and appends the rest.
  EXPECT_TRUE(bars().SetItems(2, 1, five.data(), 4));
  bars().GetItemsNew(2, 1, back);
  ASSERT_EQ(back.size(), 4u);
  EXPECT_FLOAT_EQ(back[3].Distance, 0.04f);
  EXPECT_FLOAT_EQ(bars().MaxDiameter(2, 1), 0.016f);
  EXPECT_TRUE(bars().SetItems(2, 1, nullptr, 0));
  EXPECT_FALSE(bars().HasReinforcement(2));
}

TEST_F(ReinforcementTest, SummariesTakeTheBarsNearestEachFace) {
  const TVasItemRec top = Bar(0.016f, 0.15f, 0.04f);
  bars().SetItems(1, 3, &top, 1);
  const TVasItemRec bottom[2] = {Bar(0.02f, 0.1f, 0.05f), Bar(0.01f, 0.1f, 0.045f)};
  bars().SetItems(2, 1, &bottom[0], 1);
  bars().SetItems(2, 2, &bottom[1], 1);
  bars().Summaries().Clear();  // stale: rebuilt for every element
  bars().RebuildSummaries(params());

  TRebarSummaryRec s;
  bars().GetSummary(1, s);
  EXPECT_FLOAT_EQ(s.TopDistance, 0.032f);
  EXPECT_EQ(s.TopDirection, 0);
  EXPECT_FLOAT_EQ(s.BottomDistance, 0);
  bars().GetSummary(2, s);
  EXPECT_FLOAT_EQ(s.BottomDistance, 0.04f);  // 0.045 - 0.005 beats 0.05 - 0.01 only when smaller: a tie keeps layer 1
  EXPECT_EQ(s.BottomDirection, 0);
  bars().GetSummary(3, s);  // no bars, no parameters: the code's default
  EXPECT_FLOAT_EQ(s.TopDistance, 0.02f);
  EXPECT_FLOAT_EQ(s.BottomDistance, 0.02f);
}

TEST_F(ReinforcementTest, EqualLayoutsAreListedOnceAndSortedByAmount) {
  const TVasItemRec a[1] = {Bar(0.012f, 0.2f, 0.03f)};
  const TVasItemRec b[1] = {Bar(0.012f, 0.2f, 0.05f)};  // same diameter and spacing: same layout
  const TVasItemRec c[1] = {Bar(0.01f, 0.2f, 0.03f)};
  bars().SetItems(1, 1, a, 1);
  bars().SetItems(2, 1, b, 1);
  bars().SetItems(3, 3, c, 1);
  EXPECT_EQ(bars().LayoutCount(1), 1);
  EXPECT_EQ(bars().LayoutCount(3), 1);
  ASSERT_EQ(bars().LayoutCount(5), 2);
  TVasKiosztAdatA layout;
  bars().GetLayout(5, 1, layout);
  EXPECT_FLOAT_EQ(layout[0].Diameter, 0.01f);  // the smaller amount first
  EXPECT_EQ(bars().LayoutCount(6), 0);
  EXPECT_EQ(bars().GetLayout(5, 3, layout), 0);

  // A change of the bars drops the rows.
  bars().SetItems(3, 2, c, 1);
  EXPECT_EQ(bars().LayoutCount(6), 1);
}

TEST_F(ReinforcementTest, BarsFollowTheirSurfacesThroughDeletion) {
  const TVasItemRec a = Bar(0.01f, 0.1f, 0.03f), c = Bar(0.03f, 0.1f, 0.03f);
  bars().SetItems(1, 1, &a, 1);
  bars().SetItems(3, 4, &c, 1);
  db.Surfaces().DeleteSurfaces(2, false, false, false);
  ASSERT_EQ(db.Surfaces().Count(), 2);
  EXPECT_EQ(bars().Count(), 2);
  EXPECT_EQ(bars().ItemCount(1, 1), 1);
  EXPECT_FLOAT_EQ(bars().MaxDiameter(2, 4), 0.03f);
  EXPECT_EQ(fixture::Inconsistency(db, false), "");
}

TEST_F(ReinforcementTest, CommonOfSelectedMarksFieldsThatDiffer) {
  const float covers[3] = {0.03f, 0.03f, 0.04f};
  for (int i = 1; i <= 3; ++i) {
    TSurfaceRec s = db.Surfaces().Surface(i);
    s.Kind = ekPlate;
    db.Surfaces().PutSurface(i, s);
    TReinforcementParamRec p{};
    p.Defined = 1;
    p.Thickness = 0.2f + 0.05f * float(i);
    p.Concrete = 1;
    p.SetFloatAt(21, covers[i - 1]);
    params().PutParams(i, p);
    db.Surfaces().SetFlag(i, kFlagsSelected, true);
  }
  TReinforcementParamRec common;
  float thickness;
  TParamFieldStates states;
  uint8_t kinds;
  params().CommonOfSelected(common, thickness, states, kinds);
  EXPECT_EQ(kinds, 1u << ekPlate);
  EXPECT_EQ(states[0], 1);  // all defined
  EXPECT_EQ(states[1], 2);  // thicknesses differ
  EXPECT_FLOAT_EQ(thickness, 0.25f);
  EXPECT_EQ(states[2], 1);  // one concrete
  EXPECT_EQ(states[9 - 2], 2);  // the cover at 21 (the third float from 13)
  EXPECT_FLOAT_EQ(common.FloatAt(21), 0.03f);
  EXPECT_EQ(params().DefinedCount(), 3);

  db.Surfaces().SetFlag(2, kFlagsSelected, false);
  params().ClearSelected();
  EXPECT_EQ(params().DefinedCount(), 1);
}

TEST_F(ReinforcementTest, DutchEditDerivesTheAxisDistances) {
  db.AttachDesignCode(db.CreateDesignCode(dcDutch));
  TReinforcementParamRec values{};
  using namespace dutch;
  values.SetFloatAt(kTopCover, 0.03f);
  values.SetFloatAt(kTopXDiameter, 0.01f);
  values.SetFloatAt(kTopYDiameter, 0.02f);
  values.SetByteAt(kTopOrder, 1);  // the y bars outermost
  values.SetFloatAt(kBottomCover, 0.02f);
  values.SetFloatAt(kBottomXDiameter, 0.012f);
  values.SetFloatAt(kBottomYDiameter, 0.012f);
  TParamFieldStates changed{};
  for (int f : {12, 13, 14, 15, 18}) changed[size_t(f)] = 1;  // the diameters and the top order
  params().ApplyChanged(1, values, changed);
  TReinforcementParamRec r;
  params().GetParams(1, r);
  // The covers are no field of the edit: they stay 0.
  EXPECT_FLOAT_EQ(r.FloatAt(kTopYDistance), 0.01f);
  EXPECT_FLOAT_EQ(r.FloatAt(kTopXDistance), 0.02f + 0.005f);
  EXPECT_FLOAT_EQ(r.FloatAt(kBottomXDistance), 0.006f);
  EXPECT_FLOAT_EQ(r.FloatAt(kBottomYDistance), 0.012f + 0.006f);

  raised = {};
  params().ApplyChanged(1, values, TParamFieldStates{});
  EXPECT_TRUE(raised.Empty());
}

TEST(LayerDistancesTest, TheOutsideLayerLiesOneHalfDiameterInsideTheCover) {
  using namespace dutch;
  // Per face: cover, layer 1 (x) and layer 2 (y) diameters, layer 2 outside,
  // then the expected distances of layers 1 and 2.
  const struct {
    float cover, d1, d2;
    uint8_t secondOutside;
    float x, y;
  } faces[] = {{0.03f, 0.01f, 0.02f, 0, 0.035f, 0.05f}, {0.03f, 0.01f, 0.02f, 1, 0.055f, 0.04f},
               {0.02f, 0.012f, 0.012f, 0, 0.026f, 0.038f}};
  for (const auto& top : faces)
    for (const auto& bottom : faces) {
      TReinforcementParamRec r{};
      r.SetFloatAt(kTopCover, top.cover);
      r.SetFloatAt(kTopXDiameter, top.d1);
      r.SetFloatAt(kTopYDiameter, top.d2);
      r.SetByteAt(kTopOrder, top.secondOutside);
      r.SetFloatAt(kBottomCover, bottom.cover);
      r.SetFloatAt(kBottomXDiameter, bottom.d1);
      r.SetFloatAt(kBottomYDiameter, bottom.d2);
      r.SetByteAt(kBottomOrder, bottom.secondOutside);
      TDBVasParObj::ReinforcementLayerDistances(r);
      EXPECT_FLOAT_EQ(r.FloatAt(kTopXDistance), top.x);
      EXPECT_FLOAT_EQ(r.FloatAt(kTopYDistance), top.y);
      EXPECT_FLOAT_EQ(r.FloatAt(kBottomXDistance), bottom.x);
      EXPECT_FLOAT_EQ(r.FloatAt(kBottomYDistance), bottom.y);
    }
}

TEST_F(ReinforcementTest, DamagedChainsAreCutAndTheModelSaysSo) {
  const TVasItemRec three[3] = {Bar(0.01f, 0.1f, 0.03f), Bar(0.012f, 0.1f, 0.03f), Bar(0.014f, 0.1f, 0.03f)};
  bars().SetItems(1, 1, three, 3);
  bars().SetItems(2, 1, three, 2);
  TPackedFile file;
  file.Create();
  bars().SaveToFile(file, 531, true, 670, 532);

  struct Case {
    const char* what;
    int32_t link;        // written into the link of data record 2
    int32_t headCount;   // chain count of element 1 (0: as saved)
    int32_t kept;        // items element 1 reads back
    int32_t headLast;    // last record of element 1's chain (0: as saved)
  } cases[] = {
      {"loop back to the first record", 1, 0, 2, 0},
      {"link out of the data", 999, 0, 2, 0},
      {"count far beyond the records", 3, 0x7FFFFFF, 3, 0},
      {"link into the next element's chain", 4, 0, 3, 0},
      {"last naming a record inside the chain", 3, 0, 3, 2},
  };
  for (const Case& c : cases) {
    TPackedFile damaged;
    damaged.Create();
    damaged.Assign(file);
    int64_t len;
    const int64_t data = damaged.FindBlock(532, len);
    damaged.PutRange(data + 17, 4, &c.link);
    if (c.headCount != 0) {
      const int64_t index = damaged.FindBlock(531, len);
      damaged.PutRange(index + 8, 4, &c.headCount);
    }
    if (c.headLast != 0) {
      const int64_t index = damaged.FindBlock(531, len);
      damaged.PutRange(index + 4, 4, &c.headLast);
    }
    static int warnings;
    warnings = 0;
    ShowWarningProc = [](const std::string&, int32_t) { ++warnings; };
    TKorvDataBase other;
    other.Create();
    TDBVasKiosztObj& read = other.Surfaces().Distribution();
    const int64_t repaired = read.LoadFromFile(damaged, 531, 670, 532);
    ShowWarningProc = nullptr;
    EXPECT_GE(repaired, 1) << c.what;
    EXPECT_EQ(warnings, 1) << c.what;
    EXPECT_EQ(read.ItemCount(1, 1), c.kept) << c.what;
    TVasKiosztAdatA items;
    read.GetItems(1, 1, items);
    EXPECT_EQ(int32_t(items.size()), c.kept) << c.what;
    EXPECT_EQ(read.ItemCount(2, 1), 2) << c.what;
  }
}

TEST_F(ReinforcementTest, CopyingAnElementMakesEveryLayerTheSources) {
  // Bars per layer (0: none) of the source and of the target before the
  // copy; the target ends with the source's, and a notice goes out only
  // when a layer of the target changed.
  struct Case {
    const char* what;
    int source[4];
    int target[4];
    bool raised;
  };
  const Case cases[] = {
      {"bars onto an empty element", {2, 0, 1, 0}, {0, 0, 0, 0}, true},
      {"an empty element over bars", {0, 0, 0, 0}, {0, 3, 0, 1}, true},
      {"one layer empty on each side", {1, 0, 0, 0}, {0, 0, 0, 2}, true},
      {"the same bars", {1, 1, 0, 0}, {1, 1, 0, 0}, false},
      {"empty onto empty", {0, 0, 0, 0}, {0, 0, 0, 0}, false},
  };
  auto barsOf = [](int count, int layer) {
    std::vector<TVasItemRec> items;
    for (int k = 0; k < count; ++k) items.push_back(Bar(0.01f * float(k + 1), 0.1f * float(layer), 0.03f));
    return items;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int layer = 1; layer <= 4; ++layer) {
      bars().SetItemsArray(1, layer, barsOf(c.source[layer - 1], layer));
      bars().SetItemsArray(3, layer, barsOf(c.target[layer - 1], layer));
    }
    raised = {};
    bars().CopyElement(1, 3);
    EXPECT_EQ(raised.Has(ckPlacedReinforcement), c.raised);
    for (int layer = 1; layer <= 4; ++layer) {
      TVasKiosztAdatA got;
      bars().GetItemsNew(3, layer, got);
      const std::vector<TVasItemRec> want = barsOf(c.source[layer - 1], layer);
      ASSERT_EQ(got.size(), want.size()) << "layer " << layer;
      for (size_t k = 0; k < got.size(); ++k) {
        EXPECT_FLOAT_EQ(got[k].Diameter, want[k].Diameter) << "layer " << layer;
        EXPECT_FLOAT_EQ(got[k].Spacing, want[k].Spacing) << "layer " << layer;
      }
    }
    EXPECT_EQ(bars().Count(), 3);
  }
  // A target past the entries gets its entry (and those before it) even
  // when there is nothing to copy.
  bars().CopyElement(2, 5);
  EXPECT_EQ(bars().Count(), 5);
  EXPECT_EQ(bars().Summaries().Count(), 5);
  for (int layer = 1; layer <= 4; ++layer) EXPECT_EQ(bars().ItemCount(5, layer), 0);
}

// Copied onto a run of elements at once, each ends with the source's bars
// as after the copies one by one, whatever each held, and targets past the
// entries get theirs.
TEST_F(ReinforcementTest, CopyingOntoARunMakesEachTargetTheSources) {
  struct Case {
    const char* what;
    int source[4];
    int targets[2][4];
    bool raised;
  };
  const Case cases[] = {
      {"bars onto an empty element and one with other bars", {2, 0, 1, 0}, {{0, 0, 0, 0}, {1, 3, 0, 0}}, true},
      {"an empty element over bars and over nothing", {0, 0, 0, 0}, {{0, 3, 0, 1}, {0, 0, 0, 0}}, true},
      {"the same bars on both", {1, 1, 0, 0}, {{1, 1, 0, 0}, {1, 1, 0, 0}}, false},
      {"empty onto empty", {0, 0, 0, 0}, {{0, 0, 0, 0}, {0, 0, 0, 0}}, false},
  };
  auto barsOf = [](int count, int layer) {
    std::vector<TVasItemRec> items;
    for (int k = 0; k < count; ++k) items.push_back(Bar(0.01f * float(k + 1), 0.1f * float(layer), 0.03f));
    return items;
  };
  auto expectSource = [&](int64_t e, const int (&source)[4]) {
    for (int layer = 1; layer <= 4; ++layer) {
      TVasKiosztAdatA got;
      bars().GetItemsNew(e, layer, got);
      const std::vector<TVasItemRec> want = barsOf(source[layer - 1], layer);
      ASSERT_EQ(got.size(), want.size()) << "element " << e << " layer " << layer;
      for (size_t k = 0; k < got.size(); ++k) EXPECT_FLOAT_EQ(got[k].Diameter, want[k].Diameter);
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int layer = 1; layer <= 4; ++layer) {
      bars().SetItemsArray(3, layer, barsOf(c.source[layer - 1], layer));
      for (int t = 0; t < 2; ++t) bars().SetItemsArray(1 + t, layer, barsOf(c.targets[t][layer - 1], layer));
    }
    raised = {};
    bars().CopyElementToEach(3, 1, 2);
    EXPECT_EQ(raised.Has(ckPlacedReinforcement), c.raised);
    expectSource(1, c.source);
    expectSource(2, c.source);
    expectSource(3, c.source);
    EXPECT_EQ(bars().Count(), 3);
  }
  // Past the entries: the run and the entries before it are made.
  bars().SetItemsArray(1, 2, barsOf(2, 2));
  bars().CopyElementToEach(1, 5, 2);
  EXPECT_EQ(bars().Count(), 6);
  EXPECT_EQ(bars().Summaries().Count(), 6);
  for (int layer = 1; layer <= 4; ++layer) EXPECT_EQ(bars().ItemCount(4, layer), 0);
  const int second[4] = {0, 2, 0, 0};
  expectSource(5, second);
  expectSource(6, second);
}
