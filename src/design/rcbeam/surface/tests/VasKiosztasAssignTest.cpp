// The placed reinforcement tool's model side: what the selected elements
// share layer by layer (a layer they differ in is left alone, a cleared one
// empties every element), the item presets with the cover presets below
// half the thickness, the largest required reinforcement over the node and
// line chains, the pick of another element's layout, and the masked write
// of the crack parameters.
#include "design/rcbeam/surface/VasKiosztasAssign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "foundation/geometry/AzonositasRec.h"
#include "foundation/stores/FlagsObj.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/core/ResultQueries.h"
#include "model/domains/DBRegioObj.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"

namespace {

constexpr int32_t kBetaAt = 37, kBeta2At = 41;

TVasItemRec Item(float d, float s, float cover, uint8_t position = 0) {
  TVasItemRec it{};
  it.Diameter = d;
  it.Spacing = s;
  it.SurfaceType = position;
  it.Distance = cover;
  return it;
}

class VasKiosztasAssignTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    db.AttachDesignCode(db.CreateDesignCode(dcEurocode));
    db.ModelSettings.EditTolerance = 0.001;
    fixture::BuildGrid(db, 4, 2, false);  // three plates in a row
    ASSERT_EQ(db.Surfaces().Count(), 3);
    for (int64_t i = 1; i <= 3; ++i) SetElement(i, ekPlate, 0.2f, true);
  }
  void SetElement(int64_t i, uint8_t kind, float thickness, bool selected) {
    TSurfaceRec s = db.Surfaces().Surface(i);
    s.Kind = kind;
    s.Thickness = thickness;
    db.Surfaces().PutSurface(i, s);
    db.Surfaces().SetFlag(i, kFlagsSelected, selected);
  }
  void GiveParams(int64_t i, float h, float beta, float beta2) {
    TReinforcementParamRec r{};
    r.Defined = 1;
    r.Thickness = h;
    r.SetFloatAt(kBetaAt, beta);
    r.SetFloatAt(kBeta2At, beta2);
    db.Surfaces().Params().PutParams(i, r);
  }
  void SetLayer(int64_t i, int layer, const TVasKiosztAdatA& items) {
    db.Surfaces().Distribution().SetItemsArray(i, layer, items);
  }
  TVasKiosztAdatA Layer(int64_t i, int layer) {
    TVasKiosztAdatA items;
    db.Surfaces().Distribution().GetItemsNew(i, layer, items);
    return items;
  }
  TReinforcementParamRec Params(int64_t i) {
    TReinforcementParamRec r{};
    db.Surfaces().Params().GetParams(i, r);
    return r;
  }
  uint8_t Kinds() { return VasKiosztasCrackParamKinds(db.DesignCode()); }
  TKorvDataBase db;
  TVasKiosztasState s;
};

}  // namespace

TEST_F(VasKiosztasAssignTest, EurocodeHasCrackParametersForPlates) { EXPECT_TRUE(Kinds() & (1u << ekPlate)); }

// Layer 1 the same in both elements, layer 3 different: the dialog gets
// layer 1, layer 3 empty and marked as differing; OK without touching it
// keeps each element's layer 3, and clearing it removes it from both.
TEST_F(VasKiosztasAssignTest, MixedLayerIsKeptAndClearedLayerEmptiesEveryElement) {
  const TVasKiosztAdatA layer1{Item(0.012f, 0.15f, 0.03f), Item(0.010f, 0.3f, 0.03f, 1)};
  const TVasKiosztAdatA top1{Item(0.016f, 0.2f, 0.04f)}, top2{Item(0.016f, 0.25f, 0.04f)};
  GiveParams(1, 0.2f, 1.7f, 1.0f);
  GiveParams(2, 0.25f, 1.7f, 1.0f);
  SetElement(3, ekPlate, 0.2f, false);
  const struct {
    const char* name;
    bool clearLayer3;
    TVasKiosztAdatA want1, want2;
  } cases[] = {{"left alone", false, top1, top2}, {"cleared", true, {}, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int64_t i : {1, 2}) {
      db.Surfaces().SetFlag(i, kFlagsSelected, true);
      SetLayer(i, 1, layer1);
      SetLayer(i, 3, i == 1 ? top1 : top2);
    }
    const TVasKiosztasMerge m = MergeVasKiosztasSelection(db, Kinds(), s);
    EXPECT_EQ(m.Elements, 2);
    EXPECT_FLOAT_EQ(m.Thickness, -1);  // 0.2 and 0.25 differ
    EXPECT_FLOAT_EQ(s.ReqValues[0], 0.2f);
    EXPECT_TRUE(s.LayerSet[0]);
    EXPECT_TRUE(VasKiosztasSameItems(s.Layers[0], layer1));
    EXPECT_FALSE(s.LayerSet[2]);
    EXPECT_TRUE(s.Layers[2].empty());
    EXPECT_TRUE(s.LayerSet[1] && s.Layers[1].empty());  // empty in both: they agree
    if (c.clearLayer3) s.LayerSet[2] = true;             // what the dialog's delete does
    const std::array<bool, 4> applied = VasKiosztasApplyLayers(s);
    EXPECT_EQ(applied[2], c.clearLayer3);
    const TVasKiosztasApplied a = ApplyVasKiosztas(db, Kinds(), s);
    EXPECT_EQ(a.Elements, 2);
    EXPECT_TRUE(VasKiosztasSameItems(Layer(1, 3), c.want1));
    EXPECT_TRUE(VasKiosztasSameItems(Layer(2, 3), c.want2));
    EXPECT_TRUE(VasKiosztasSameItems(Layer(2, 1), layer1));
  }
}

// Equality of item lists compares diameter, spacing, position and cover in
// order, never the spare field.
TEST_F(VasKiosztasAssignTest, ItemListEquality) {
  const TVasItemRec a = Item(0.012f, 0.15f, 0.03f);
  TVasItemRec spare = a;
  spare.Reserved = 7;
  const struct {
    const char* name;
    TVasKiosztAdatA x, y;
    bool same;
  } cases[] = {
      {"spare differs", {a}, {spare}, true},
      {"position differs", {a}, {Item(0.012f, 0.15f, 0.03f, 2)}, false},
      {"cover differs", {a}, {Item(0.012f, 0.15f, 0.031f)}, false},
      {"order differs", {a, Item(0.01f, 0.2f, 0.03f)}, {Item(0.01f, 0.2f, 0.03f), a}, false},
      {"length differs", {a}, {a, a}, false},
      {"both empty", {}, {}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(VasKiosztasSameItems(c.x, c.y), c.same) << c.name;
}

// Elements without parameters, and elements of a kind without crack
// parameters, leave the selection; with none left nothing can be written.
TEST_F(VasKiosztasAssignTest, ElementsTheDialogCannotSpeakForAreDeselected) {
  GiveParams(1, 0.2f, 1.7f, 1.0f);
  SetElement(2, ekPlaneStrain, 0.2f, true);
  GiveParams(2, 0.2f, 1.7f, 1.0f);
  SetLayer(2, 3, {Item(0.02f, 0.1f, 0.04f)});
  TVasKiosztasMerge m = MergeVasKiosztasSelection(db, Kinds(), s);
  EXPECT_EQ(m.Elements, 1);
  EXPECT_EQ(m.Kinds, 1u << ekPlate);
  EXPECT_FLOAT_EQ(m.Thickness, 0.2f);
  EXPECT_TRUE(db.Surfaces().HasFlag(1, kFlagsSelected));
  EXPECT_FALSE(db.Surfaces().HasFlag(2, kFlagsSelected));
  EXPECT_FALSE(db.Surfaces().HasFlag(3, kFlagsSelected));
  // The plane strain element's layer is not what element 1 agrees with.
  EXPECT_TRUE(s.LayerSet[2]);
  EXPECT_TRUE(s.Layers[2].empty());

  db.Surfaces().SetFlag(3, kFlagsSelected, true);
  db.Surfaces().SetFlag(1, kFlagsSelected, false);
  m = MergeVasKiosztasSelection(db, Kinds(), s);
  EXPECT_EQ(m.Elements, 0);
  EXPECT_EQ(ApplyVasKiosztas(db, Kinds(), s).Elements, 0);
}

// h = 0.2 m: the proposed covers are 0.02 to 0.09 m, below h/2 = 0.1 m;
// without placed items the fifth, 0.06 m, is selected. The model's covers
// below h/2 come first, marked as used, and the first is selected.
TEST_F(VasKiosztasAssignTest, CoverPresetsEndBelowHalfTheThickness) {
  GiveParams(1, 0.2f, 1.7f, 1.0f);
  GiveParams(2, 0.2f, 1.7f, 1.0f);
  const struct {
    const char* name;
    TVasKiosztAdatA items;  // placed in element 2, layer 1
    std::vector<double> covers;
    std::vector<bool> used;
    int32_t coverIndex;
    int32_t spacingIndex;
  } cases[] = {
      {"no placed items", {}, {0.02, 0.03, 0.04, 0.05, 0.06, 0.07, 0.08, 0.09}, std::vector<bool>(8, false), 4, 8},
      // 0.0305 is within the 0.001 tolerance of 0.03; 0.12 is above h/2.
      {"placed items",
       {Item(0.012f, 0.15f, 0.03f), Item(0.012f, 0.15f, 0.0305f), Item(0.016f, 0.2f, 0.12f)},
       {0.03, 0.02, 0.03, 0.04, 0.05, 0.06, 0.07, 0.08, 0.09},
       {true, false, false, false, false, false, false, false, false},
       0,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetLayer(2, 1, c.items);
    s = TVasKiosztasState{};
    FillVasKiosztasPresets(db, s);
    MergeVasKiosztasSelection(db, Kinds(), s);
    TransferVasKiosztasPresets(db.DesignCode(), s);
    ASSERT_EQ(s.Covers.size(), c.covers.size());
    for (size_t i = 0; i < c.covers.size(); ++i) {
      EXPECT_NEAR(s.Covers[i].Value, c.covers[i], 1e-6) << i;
      EXPECT_EQ(s.Covers[i].Used, c.used[i]) << i;
    }
    EXPECT_EQ(s.CoverIndex, c.coverIndex);
    // Spacings: the model's 0.15 and 0.2 (marked) before the code's 28;
    // without them the ninth of the code's, 0.18 m.
    EXPECT_EQ(s.SpacingIndex, c.spacingIndex);
    const size_t own = c.items.empty() ? 0 : 2;
    ASSERT_EQ(s.Spacings.size(), own + 28);
    if (own == 0) EXPECT_NEAR(s.Spacings[8].Value, 0.18, 1e-9);
    else EXPECT_TRUE(s.Spacings[0].Used && s.Spacings[1].Used && !s.Spacings[2].Used);
    EXPECT_EQ(s.Diameters.size() >= own, true);
  }
}

// The largest value per layer over the corners and edges of the selected
// elements with parameters; a single case is asked once per pair, the
// other case kinds once per layer.
TEST_F(VasKiosztasAssignTest, LargestRequiredReinforcementOverTheChains) {
  GiveParams(1, 0.2f, 1.7f, 1.0f);
  GiveParams(2, 0.2f, 1.7f, 1.0f);
  GiveParams(3, 0.2f, 1.7f, 1.0f);
  db.Surfaces().SetFlag(3, kFlagsSelected, false);
  // Layer j at a pair: element e times 1e-4 times j, 5e-5 more on an edge;
  // element 3 (not selected) would give 3e-4 j.
  int calls = 0;
  std::vector<int32_t> components;
  const TVasKiosztasReqRead read = [&](const TAzonositasRec& q, int32_t component, float (&v)[4]) {
    ++calls;
    components.push_back(component);
    for (int j = 0; j < 4; ++j) v[j] = float(q.Hole * 1e-4 * (j + 1) + (q.Kind == qoLine ? 5e-5 : 0));
  };
  int begun = 0, ended = 0;
  db.OnProgressBegin = [&](TKorvDataBase*, int32_t text, double) { begun += text == 16202; };
  db.OnProgressEnd = [&](TKorvDataBase*) { ++ended; };
  for (uint8_t kind : {0, 3}) {
    SCOPED_TRACE(int(kind));
    calls = 0;
    components.clear();
    ComputeVasKiosztasMaxRequired(db, {1, kind, 1}, read, s);
    // Elements 1 and 2: 4 corners and 4 edges each.
    EXPECT_EQ(calls, kind == 0 ? 16 : 64);
    EXPECT_EQ(components.front(), 81);
    if (kind == 3) {
      EXPECT_EQ(components[3], 84);
    }
    for (int j = 1; j <= 4; ++j) EXPECT_NEAR(s.ReqValues[size_t(j)], 2e-4 * j + 5e-5, 1e-9) << j;
  }
  EXPECT_EQ(begun, 2);
  EXPECT_EQ(ended, 2);
  // A failing read still ends the progress.
  const TVasKiosztasReqRead failing = [](const TAzonositasRec&, int32_t, float (&)[4]) {
    throw std::runtime_error("no results");
  };
  EXPECT_THROW(ComputeVasKiosztasMaxRequired(db, {1, 0, 1}, failing, s), std::runtime_error);
  EXPECT_EQ(ended, 3);
}

// Eurocode: β typed, β2 left mixed: only β is written, each element keeps
// its β2; a field the elements agreed on is written only where it changed.
TEST_F(VasKiosztasAssignTest, OnlyTheFieldsInStateOneAreWritten) {
  GiveParams(1, 0.2f, 1.7f, 1.0f);
  GiveParams(2, 0.2f, 1.7f, 0.5f);
  SetElement(3, ekPlate, 0.2f, false);
  MergeVasKiosztasSelection(db, Kinds(), s);
  EXPECT_EQ(s.Mask[11], 1);
  EXPECT_EQ(s.Mask[12], 2);
  // The dialog read β = 1.3 and an empty β2 edit (-1, state 2).
  s.Params.SetFloatAt(kBetaAt, 1.3f);
  s.Params.SetFloatAt(kBeta2At, -1.0f);
  ApplyVasKiosztas(db, Kinds(), s);
  EXPECT_FLOAT_EQ(Params(1).FloatAt(kBetaAt), 1.3f);
  EXPECT_FLOAT_EQ(Params(2).FloatAt(kBetaAt), 1.3f);
  EXPECT_FLOAT_EQ(Params(1).FloatAt(kBeta2At), 1.0f);
  EXPECT_FLOAT_EQ(Params(2).FloatAt(kBeta2At), 0.5f);
  EXPECT_FLOAT_EQ(Params(1).Thickness, 0.2f);
}

// A pick without placed items takes the crack parameters only and leaves
// the layers; one with items takes its layers too; one without parameters
// or of another kind is refused.
TEST_F(VasKiosztasAssignTest, PickTakesLayoutAndCrackParameters) {
  GiveParams(1, 0.2f, 1.7f, 1.0f);
  GiveParams(2, 0.2f, 1.4f, 0.5f);
  SetLayer(3, 2, {Item(0.01f, 0.2f, 0.03f)});
  SetElement(3, ekPlain, 0.2f, false);
  GiveParams(3, 0.2f, 1.2f, 0.5f);
  const TVasKiosztAdatA kept{Item(0.012f, 0.15f, 0.03f)};
  s.Layers[0] = kept;
  s.Mask[11] = 2;
  s.Mask[12] = 2;
  EXPECT_EQ(PickVasKiosztasLayout(db, 2, s), vkpParamsOnly);
  EXPECT_TRUE(VasKiosztasSameItems(s.Layers[0], kept));
  EXPECT_FLOAT_EQ(s.Params.FloatAt(kBetaAt), 1.4f);
  EXPECT_FLOAT_EQ(s.Params.FloatAt(kBeta2At), 0.5f);
  EXPECT_EQ(s.Mask[11], 1);
  EXPECT_EQ(s.Mask[12], 1);

  EXPECT_EQ(PickVasKiosztasLayout(db, 3, s), vkpRefused);  // a plain element
  SetElement(3, ekPlate, 0.2f, false);
  db.Surfaces().Params().ClearAll();
  GiveParams(3, 0.2f, 1.2f, 0.5f);
  EXPECT_EQ(PickVasKiosztasLayout(db, 1, s), vkpRefused);  // no parameters any more
  EXPECT_EQ(PickVasKiosztasLayout(db, 3, s), vkpLayout);
  EXPECT_TRUE(s.Layers[0].empty());
  ASSERT_EQ(s.Layers[1].size(), 1u);
  EXPECT_FLOAT_EQ(s.Layers[1][0].Diameter, 0.01f);
  EXPECT_EQ(PickVasKiosztasLayout(db, 99, s), vkpRefused);
}

// Domains that count as selected and have parameters take the layers too.
TEST_F(VasKiosztasAssignTest, SelectedDomainsWithParametersTakeTheLayers) {
  TKorvDataBase d2;
  d2.Create();
  d2.AttachDesignCode(d2.CreateDesignCode(dcEurocode));
  fixture::BuildGrid(d2, 3, 2, true);  // two plates in one domain
  ASSERT_EQ(d2.Domains().Count(), 1);
  TDomainRec rec;
  d2.Domains().GetDomain(1, rec);
  rec.Props.Kind = ekPlate;
  d2.Domains().PutDomain(1, rec);
  TReinforcementParamRec r{};
  r.Defined = 1;
  r.Thickness = 0.2f;
  for (int64_t i = 1; i <= d2.Surfaces().Count(); ++i) {
    TSurfaceRec sr = d2.Surfaces().Surface(i);
    sr.Kind = ekPlate;
    sr.Domain = 1;  // meshed from the domain
    d2.Surfaces().PutSurface(i, sr);
    d2.Surfaces().Params().PutParams(i, r);
    d2.Surfaces().SetFlag(i, kFlagsSelected, true);
  }
  d2.Domains().Params().PutParams(1, r);
  d2.Domains().SetFlag(1, kFlagsSelected, true);
  const uint8_t kinds = VasKiosztasCrackParamKinds(d2.DesignCode());
  MergeVasKiosztasSelection(d2, kinds, s);
  s.Layers[3] = {Item(0.012f, 0.15f, 0.036f)};
  const TVasKiosztasApplied a = ApplyVasKiosztas(d2, kinds, s);
  EXPECT_EQ(a.Elements, 2);
  EXPECT_EQ(a.Domains, 1);
  TVasKiosztAdatA got;
  d2.Domains().Distribution().GetItemsNew(1, 4, got);
  EXPECT_TRUE(VasKiosztasSameItems(got, s.Layers[3]));
}

// Dutch code: the first element's layer header comes from its placed
// reinforcement when it has any (a cover only when positive), else from its
// parameters (c_t at 59, c_b at 63, the outermost layers at 57 and 58); OK
// writes the header to every element; the c_t and c_b presets are the
// distinct covers of the elements' parameters.
TEST_F(VasKiosztasAssignTest, DutchLayerHeaderAndCoverPresets) {
  db.AttachDesignCode(db.CreateDesignCode(dcDutch));
  const uint8_t plates = 1u << ekPlate;
  auto dutchParams = [&](int64_t i, float ct, float cb, uint8_t topOrder, uint8_t bottomOrder) {
    TReinforcementParamRec r{};
    r.Defined = 1;
    r.Thickness = 0.2f;
    r.SetFloatAt(dutch::kTopCover, ct);
    r.SetFloatAt(dutch::kBottomCover, cb);
    r.SetByteAt(dutch::kTopOrder, topOrder);
    r.SetByteAt(dutch::kBottomOrder, bottomOrder);
    db.Surfaces().Params().PutParams(i, r);
  };
  dutchParams(1, 0.03f, 0.025f, 1, 1);
  dutchParams(2, 0.035f, 0.025f, 0, 0);
  SetElement(3, ekPlate, 0.2f, false);

  // No placed items: the parameters of element 1.
  MergeVasKiosztasSelection(db, plates, s);
  EXPECT_FLOAT_EQ(s.NENTopCover, 0.03f);
  EXPECT_FLOAT_EQ(s.NENBottomCover, 0.025f);
  EXPECT_EQ(s.NENTopDir, 1);
  EXPECT_EQ(s.NENBottomDir, 1);

  // Placed items and a header with no bottom cover: the bottom cover stays 0.
  SetLayer(1, 3, {Item(0.012f, 0.15f, 0.036f)});
  TRebarSummaryRec h{};
  h.TopDirection = 0;
  h.BottomDirection = 1;
  h.TopDistance = 0.04f;
  db.Surfaces().Distribution().PutSummary(1, h);
  MergeVasKiosztasSelection(db, plates, s);
  EXPECT_FLOAT_EQ(s.NENTopCover, 0.04f);
  EXPECT_FLOAT_EQ(s.NENBottomCover, 0.0f);
  EXPECT_EQ(s.NENTopDir, 0);
  EXPECT_EQ(s.NENBottomDir, 1);

  // The header as the dialog left it goes to both elements.
  s.NENTopCover = 0.032f;
  s.NENBottomCover = 0.028f;
  s.NENTopDir = 1;
  s.NENBottomDir = 0;
  ApplyVasKiosztas(db, plates, s);
  for (int64_t i : {1, 2}) {
    TRebarSummaryRec got{};
    db.Surfaces().Distribution().GetSummary(i, got);
    EXPECT_FLOAT_EQ(got.TopDistance, 0.032f) << i;
    EXPECT_FLOAT_EQ(got.BottomDistance, 0.028f) << i;
    EXPECT_EQ(got.TopDirection, 1) << i;
    EXPECT_EQ(got.BottomDirection, 0) << i;
  }

  FillVasKiosztasPresets(db, s);
  ASSERT_EQ(s.NENCovers.size(), 3u);  // 0.025, 0.03, 0.035
  EXPECT_NEAR(s.NENCovers[0], 0.025, 1e-7);
  EXPECT_NEAR(s.NENCovers[2], 0.035, 1e-7);
  // Under another code the Dutch presets are emptied.
  db.AttachDesignCode(db.CreateDesignCode(dcEurocode));
  FillVasKiosztasPresets(db, s);
  EXPECT_TRUE(s.NENCovers.empty());
}

// Thin or unusable thicknesses: the selected cover preset always exists
// (the last one when there is no 0.06 m), and none is selected when no
// cover fits below h/2.
TEST_F(VasKiosztasAssignTest, TheSelectedCoverPresetAlwaysExists) {
  const struct {
    float h;
    size_t count;
    int32_t index;
  } cases[] = {{0.08f, 2, 1},  // 0.02 and 0.03 below 0.04
               {0.04f, 0, -1},
               {0.0f, 0, -1},
               {std::nanf(""), 0, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.h);
    s = TVasKiosztasState{};
    s.ReqValues[0] = c.h;
    TransferVasKiosztasPresets(db.DesignCode(), s);
    EXPECT_EQ(s.Covers.size(), c.count);
    EXPECT_EQ(s.CoverIndex, c.index);
  }
}
