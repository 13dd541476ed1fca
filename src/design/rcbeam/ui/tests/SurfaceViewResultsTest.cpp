// A view shows the required reinforcement of the model it looks at: its
// contour buffer holds the records of the model's store for the view's own
// case, another case brings other records, and a parameter change tells the
// views to draw anew.
#include "design/rcbeam/ui/SurfaceViewResults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "analysis/AnalysisRun.h"
#include "analysis/tests/SlabModels.h"
#include "design/rcbeam/surface/SurfaceDesignStores.h"
#include "design/rcbeam/surface/SurfaceFormulas.h"
#include "display/ResultDrawings.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/DesignFormulas.h"
#include "model/core/ChangeSet.h"
#include "model/core/DesignStoreOwner.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/properties/DBVasParObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/texts/DesignHintSource.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "ui/views/ResultBufferRecords.h"
#include "ui/views/ResultReadRecords.h"
#include "ui/views/Views.h"

namespace {

// A 4 m x 2 m plate of 8 x 4 elements, 200 mm thick, held along its rim:
// case 1 a pressure of 10 kN/m², case 2 one of 5 kN/m². Every element has
// Eurocode parameters: C25/30 (fck 25 N/mm², γc 1.5, α 0.85), steel of
// 435 N/mm², covers of 30 mm.
class SurfaceViewResultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    createdQuantities_ = GetQuantityObject(62) == nullptr;
    if (createdQuantities_) CreateQuantityObjects();
    AskYesNoProc = [](const std::string&, int32_t) { return true; };
    InstallDesignFormulas(nullptr);
    InstallSurfaceDesignFormulas();
    InstallSurfaceDesignStores();
    InstallSurfaceViewResults();
    db.Create();
    db.AttachDesignCode(db.CreateDesignCode(dcEurocode));
    const TSlabGrid g = BuildSlab(db, 8, 4, 4.0, 0.2f, ekPlate, false);
    HoldSlabEdges(db, g);
    fixture::AddLoadCases(db, 2);
    LoadSlabUniformly(db, g, 1, -10);
    LoadSlabUniformly(db, g, 2, -5);
    TMaterialRec c{};
    c.Name.Set("C25/30");
    c.Kind = mkConcrete;
    c.Standard = MaterialCodeNumber(dcEurocode);
    SetMaterialValue(c, 221, 25000);
    SetMaterialValue(c, 229, 1.5);
    SetMaterialValue(c, 237, 0.85);
    const int32_t concrete = int32_t(db.Materials().AddMaterial(c));
    TRebarSteelRec s{};
    s.Name.Set("B500");
    s.Standard = MaterialCodeNumber(dcEurocode);
    s.E = 2e8;
    s.Strength = 435000;
    db.RebarSteels().AddRebarSteel(s);
    for (int64_t i = 1; i <= db.Surfaces().Count(); ++i) {
      TReinforcementParamRec p{};
      p.Defined = 1;
      p.Thickness = 0.2f;
      p.Concrete = concrete;
      p.RebarSteel = 1;
      for (int32_t at : {21, 25, 29, 33}) p.SetFloatAt(at, 0.03f);
      db.Surfaces().Params().PutParams(i, p);
    }
    ASSERT_TRUE(db.Save(folder.File("slab.kvs"), false));
    bool started = false;
    TSzamParamRec params{};
    ASSERT_TRUE(RunAnalysis(db, 0, started, params));
    ASSERT_NE(SurfaceDesignStoresOf(db), nullptr);
    form = new TForm(nullptr);
    view = new TViewPanel(form, nullptr, 0, 0, 0, 1, 1, &db);
    view->SetParent(form);
    view->Create();
    view->SetBounds(0, 0, 300, 200);
  }
  void TearDown() override {
    if (form) form->Free();
    Application->ProcessMessages();
    owners::DesignStoreFactory = nullptr;
    BindDesignResultsProc = nullptr;
    InstallDesignFormulas(nullptr);
    AskYesNoProc = nullptr;
    if (createdQuantities_) FreeQuantityObjects();
  }

  // The store's required area of slot k (0 x bottom, 2 x top) at point p of
  // element s for a single case, asked as the value window asks.
  float StoreValue(int32_t s, int32_t p, int32_t caseNo, int32_t k) {
    TVasalasPontRec r{};
    int32_t value = 0;
    std::string name;
    EXPECT_TRUE(db.DesignStores()->Read({drkReinforcement, 1, 0, caseNo, 81 + k, s, p}, &r, int32_t(sizeof r),
                                        value, name));
    return r.Value[k];
  }
  // The value of point p of element s in the view's contour buffer.
  float ViewValue(int32_t s, int32_t p) {
    float v[9] = {};
    EXPECT_TRUE(ReadSurfaceValues(view->SurfaceValues, s, v));
    return v[p - 1];
  }
  // The view shows component 81 + k of a case; the x bottom and x top values
  // of point p of element s it shows, each checked against the store's.
  float ShowMainX(int32_t caseNo, int32_t s, int32_t p) {
    float shown[2] = {};
    for (int32_t k : {0, 2}) {
      view->SetResultCase(1, caseNo, false, 0, 1);
      view->SetComponent(81 + k);
      view->ClearResultBuffers();
      view->BuildResultBuffers();
      shown[k / 2] = ViewValue(s, p);
      EXPECT_FLOAT_EQ(shown[k / 2], StoreValue(s, p, caseNo, k)) << caseNo << " " << k;
    }
    // One face carries the main reinforcement, the other a negative
    // distribution value or nothing.
    EXPECT_LE(std::min(shown[0], shown[1]), 0.0f);
    return std::max(shown[0], shown[1]);
  }

  ScratchFolder folder;
  TKorvDataBase db;
  TForm* form = nullptr;
  TViewPanel* view = nullptr;
  bool createdQuantities_ = false;
};

}  // namespace

TEST_F(SurfaceViewResultsTest, TheContourHoldsTheStoresRecordsOfTheShownCase) {
  view->SetResultCase(1, 1, false, 0, 1);
  ASSERT_NE(view->DesignResults, nullptr);
  EXPECT_TRUE(view->DesignResults->DesignsSurface(1));
  EXPECT_FALSE(view->DesignResults->DesignsSurface(int64_t(db.Surfaces().Count()) + 1));
  // Element 12 lies near the middle of the plate (its centre, point 9, at
  // x = 1.75 m, y = 0.75 m): the plate sags, x steel is needed there.
  const int32_t mid = 12;
  const float first = ShowMainX(1, mid, 9);
  EXPECT_GT(first, 0.0f);
  EXPECT_GT(ShowMainX(1, mid, 1), 0.0f);
  // Case 2 carries half the load: a smaller area, the store's case 2 record.
  const float second = ShowMainX(2, mid, 9);
  EXPECT_GT(second, 0.0f);
  EXPECT_LT(second, first);
  // And back: case 1's values again.
  EXPECT_FLOAT_EQ(ShowMainX(1, mid, 9), first);
}

TEST_F(SurfaceViewResultsTest, OnlyTheReinforcementGroupsComputeAndChangesTellTheViews) {
  TSurfaceDesignStores& stores = *SurfaceDesignStoresOf(db);
  int notices = 0;
  db.OnReinforcementChanged = [&notices](TKorvDataBase*) { ++notices; };
  view->SetResultCase(1, 1, false, 0, 1);  // another case: the records are forgotten, the views told
  ASSERT_NE(view->DesignResults, nullptr);
  EXPECT_EQ(notices, 1);
  notices = 0;
  const int64_t before = stores.Required().Computations();
  view->DesignResults->Prepare(18, view->ResultNumber);  // the surface forces: nothing to design
  EXPECT_EQ(stores.Required().Computations(), before);
  // The view's own computation draws what it computes: no notice to clear it.
  view->DesignResults->Prepare(81, view->ResultNumber);
  EXPECT_EQ(stores.Required().Computations(), before + 1);
  EXPECT_EQ(notices, 0);
  EXPECT_FALSE(db.SuppressDesignNotices);
  // A parameter change forgets the records and tells the views.
  db.Changed(TDBChangeSet{ckRequiredReinforcement});
  EXPECT_EQ(notices, 1);
  view->DesignResults->Prepare(81, view->ResultNumber);
  EXPECT_EQ(stores.Required().Computations(), before + 2);
  db.OnReinforcementChanged = nullptr;
}

TEST_F(SurfaceViewResultsTest, ModesAndModelsWithoutStoresHaveNoDesignResults) {
  EXPECT_EQ(BindSurfaceViewResults(&db, 3, 0), nullptr);
  EXPECT_EQ(BindSurfaceViewResults(nullptr, 1, 0), nullptr);
  // The same reader for the same model, kind and envelope.
  EXPECT_EQ(BindSurfaceViewResults(&db, 1, 3), BindSurfaceViewResults(&db, 1, 3));
  EXPECT_NE(BindSurfaceViewResults(&db, 1, 3), BindSurfaceViewResults(&db, 1, 0));
  // Freed result sets take the stores: the reader finds nothing.
  const TViewDesignResults* reader = BindSurfaceViewResults(&db, 1, 0);
  db.FreeResultSets();
  TSurfaceRebarRec r{};
  reader->Prepare(81, 1);
  EXPECT_FALSE(reader->DesignsSurface(1));
  EXPECT_FALSE(reader->Reinforcement(1, r));
}

// The check of placed reinforcement in a view: its groups bring the model's
// check up to date for the view's case, once, and the view reads the check's
// records; the placed amount of a layer is the bars' area per metre.
TEST_F(SurfaceViewResultsTest, TheCheckGroupsReadTheModelsCheckAndThePlacedBars) {
  TSurfaceDesignStores& stores = *SurfaceDesignStoresOf(db);
  // Bars of 12 mm every 150 mm at the bottom in x of element 12:
  // π · 0.012² / 4 / 0.15 = 7.5398e-4 m²/m.
  const TVasItemRec bars{0, 0.012f, 0.15f, 0, 0.03f};
  ASSERT_TRUE(db.Surfaces().Distribution().SetItems(12, 1, &bars, 1));
  view->SetResultCase(1, 1, false, 0, 1);
  ASSERT_NE(view->DesignResults, nullptr);
  EXPECT_NEAR(view->DesignResults->PlacedAmount(12, 1), 7.5398e-4, 1e-7);
  EXPECT_EQ(view->DesignResults->PlacedAmount(12, 2), 0.0f);
  EXPECT_EQ(view->DesignResults->PlacedAmount(int64_t(db.Surfaces().Count()) + 1, 1), 0.0f);
  EXPECT_EQ(view->DesignResults->PlacedAmount(12, 5), 0.0f);

  const int32_t before = stores.CheckSource().Computations();
  view->DesignResults->Prepare(81, view->ResultNumber);  // the required reinforcement only
  EXPECT_EQ(stores.CheckSource().Computations(), before);
  view->DesignResults->Prepare(179, view->ResultNumber);
  EXPECT_EQ(stores.CheckSource().Computations(), before + 1);
  view->DesignResults->Prepare(162, view->ResultNumber);  // the same request: nothing to do
  EXPECT_EQ(stores.CheckSource().Computations(), before + 1);
  // The view's record is the one the model answers for the same case; the
  // plate sags in the middle: a design moment in x at element 12's centre.
  TRebarCheckRec r{};
  ASSERT_TRUE(view->DesignResults->ReinforcementCheck(12, r));
  TVasalasEllPoint p{};
  int32_t value = 0;
  std::string name;
  ASSERT_TRUE(db.DesignStores()->Read({drkReinforcementCheck, 1, 0, 1, 179, 12, 9}, &p, int32_t(sizeof p), value,
                                      name));
  EXPECT_EQ(std::memcmp(&r.Points[8], &p, sizeof p), 0);
  EXPECT_NE(r.Points[8].Pairs[0][0], 0.0f);
  // A change of the placed bars: the check is computed again.
  const TVasItemRec more{0, 0.016f, 0.15f, 0, 0.03f};
  ASSERT_TRUE(db.Surfaces().Distribution().SetItems(12, 1, &more, 1));
  view->DesignResults->Prepare(179, view->ResultNumber);
  EXPECT_EQ(stores.CheckSource().Computations(), before + 2);
  // Freed result sets take the check: nothing to read.
  db.FreeResultSets();
  EXPECT_FALSE(view->DesignResults->ReinforcementCheck(12, r));
}

namespace {
// Crack formulas standing in for the code's: the width in each direction is
// the moment there times 1e-4, the steel stress the moment itself.
class TViewCrackFormulas : public TSurfaceDesignFormulas {
 public:
  int32_t CrackLimits(int32_t, const TCrackRec& c, TCrackResult& r) override {
    r.Values[0] = float(c.AbsM1 * 1e-4);
    r.Values[3] = float(c.AbsM1);
    r.Values[6] = float(c.AbsM2 * 1e-4);
    r.Values[9] = float(c.AbsM2);
    return 0;
  }
};
}  // namespace

// The crack widths in a view: group 114 brings the model's crack widths up
// to date for the view's case, the contour of a face holds the larger of
// its two widths, the same the model answers for the point.
TEST_F(SurfaceViewResultsTest, TheCrackGroupReadsTheModelsCrackWidths) {
  InstallDesignFormulas(std::make_unique<TViewCrackFormulas>());
  const TVasItemRec bars{0, 0.012f, 0.15f, 0, 0.03f};
  for (int64_t i = 1; i <= db.Surfaces().Count(); ++i)
    for (int layer = 1; layer <= 4; ++layer) ASSERT_TRUE(db.Surfaces().Distribution().SetItems(i, layer, &bars, 1));
  TSurfaceDesignStores& stores = *SurfaceDesignStoresOf(db);
  view->SetResultCase(1, 1, false, 0, 1);
  ASSERT_NE(view->DesignResults, nullptr);
  const int64_t before = stores.Cracks().Computations();
  view->DesignResults->Prepare(81, view->ResultNumber);  // not the crack widths
  EXPECT_EQ(stores.Cracks().Computations(), before);
  const int32_t mid = 12;
  for (int32_t component : {114, 115}) {
    view->SetComponent(component);
    view->ClearResultBuffers();
    view->BuildResultBuffers();
    TRepedesPontRec p{};
    int32_t value = 0;
    std::string name;
    ASSERT_TRUE(
        db.DesignStores()->Read({drkCrackWidth, 1, 0, 1, component, mid, 9}, &p, int32_t(sizeof p), value, name));
    const TRepedesOldalRec& face = p.Face[component - 114];
    // The plate sags: both faces carry a moment at the middle element.
    EXPECT_GT(std::max(face.W1, face.W2), 0.0f) << component;
    EXPECT_FLOAT_EQ(ViewValue(mid, 9), std::max(face.W1, face.W2)) << component;
    EXPECT_TRUE(DesignHintSource().HasCrackWidth(mid, component));
    TCrackWidthRec r{};
    ASSERT_TRUE(view->DesignResults->Cracks(mid, r));
    EXPECT_EQ(std::memcmp(&r.Points[8], &p, sizeof p), 0);
  }
  EXPECT_EQ(stores.Cracks().Computations(), before + 1);
  // The bottom face's widths as contour lines over the plate, seen from
  // above (looked at in the picture: the widths grow from the held rim
  // towards the middle).
  InstallResultDrawings();
  view->SetViewKind(kViewXY);
  view->SetComponent(114);
  view->SetDisplayKind(2);
  view->ChooseDrawingKind();
  view->Invalidate({vcFlagSizes, vcPartFlags, vcPositions, vcResults});
  view->FitView(false, false);
  view->MarkInvalid(kGLAll);
  view->PaintGL();
  TBitmap* picture = view->Bitmap();
  ASSERT_NE(picture, nullptr);
  picture->SaveToPng(std::string(KORVAN_BIN_DIR) + "/../crack-width-contour.png");
  std::set<TColor> colours;
  for (int32_t y = 0; y < picture->Height(); y += 2)
    for (int32_t x = 0; x < picture->Width(); x += 2) colours.insert(picture->Pixel(x, y));
  EXPECT_GT(colours.size(), 4u) << "the contour shows no levels";
  db.FreeResultSets();
  TCrackWidthRec r{};
  EXPECT_FALSE(view->DesignResults->Cracks(mid, r));
}

// The crack widths of the analysed slab per case and over the envelope of
// both cases: case 2 carries half the load of case 1, so with widths in
// proportion to the moments its widths are half; the envelope keeps case
// 1's entry and names it.
TEST_F(SurfaceViewResultsTest, TheCrackWidthEnvelopeKeepsTheHeavierCaseAndNamesIt) {
  InstallDesignFormulas(std::make_unique<TViewCrackFormulas>());
  const TVasItemRec bars{0, 0.012f, 0.15f, 0, 0.03f};
  for (int64_t i = 1; i <= db.Surfaces().Count(); ++i)
    for (int layer = 1; layer <= 4; ++layer) ASSERT_TRUE(db.Surfaces().Distribution().SetItems(i, layer, &bars, 1));
  auto width = [&](uint8_t caseKind, int32_t caseNo, std::string& name) {
    TRepedesPontRec p{};
    int32_t value = 0;
    EXPECT_TRUE(db.DesignStores()->Read({drkCrackWidth, 1, caseKind, caseNo, 114, 12, 9}, &p, int32_t(sizeof p),
                                        value, name));
    return std::max(p.Face[0].W1, p.Face[0].W2);
  };
  std::string first, second, envelope;
  const float w1 = width(0, 1, first), w2 = width(0, 2, second);
  ASSERT_GT(w1, 0.0f);
  EXPECT_NEAR(w2, w1 / 2, 1e-3 * w1);
  EXPECT_FLOAT_EQ(width(1, 1, envelope), w1);
  EXPECT_FALSE(envelope.empty());
  EXPECT_EQ(envelope, first);
  EXPECT_NE(envelope, second);
}
