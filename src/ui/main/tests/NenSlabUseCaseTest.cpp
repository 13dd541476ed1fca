// An engineer designs a slab by the Dutch code through the real main window:
// a one-way strip analysed under a permanent load, its governing
// combinations shown on the concrete design page, the reinforcement
// parameters given in the Dutch dialog with keys and clicks (B 25 and FeB
// 500 HK from the code's libraries, no crack checks, a bottom cover of
// 25 mm), and the required reinforcement that the plate design library
// computes is the one worked by hand at mid-span; saved and opened again,
// the slab shows the same areas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/tests/SlabModels.h"
#include "design/rcbeam/surface/ReinforcementParamFields.h"
#include "design/rcbeam/surface/SurfaceDesignStores.h"
#include "design/rcbeam/surface/SurfaceFormulas.h"
#include "design/rcbeam/ui/SurfaceViewResults.h"
#include "design/rcbeam/ui/frmNENVasPar.h"
#include "design/rcbeam/ui/frmVasInfo.h"
#include "display/DisplayRegister.h"
#include "display/frErtek.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/UnitPresets.h"
#include "loads/data/DBTeherCsoportObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/DesignFormulas.h"
#include "model/core/DesignStoreOwner.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBVasParObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"
#include "ui/main/RunDialogParts.h"
#include "ui/main/frMentes.h"
#include "ui/main/tests/AnalysedWindowUse.h"
#include "ui/main/tests/ResultComboProbe.h"
#include "ui/views/ResultBufferRecords.h"
#include "ui/views/Views.h"

namespace {

constexpr int32_t kNenSlabConcretePage = 6;
// The required reinforcement of the x and y bottom and top layers.
constexpr int32_t kNenSlabXBottom = 81, kNenSlabYBottom = 82, kNenSlabXTop = 83, kNenSlabYTop = 84;
constexpr int32_t kNenSlabGoverningBoth = 1439;  // the case list's governing minimum and maximum
// A strip of 16 x 2 plates of 0.25 m, 4 m long and 200 mm thick.
constexpr int32_t kNenSlabAlong = 16, kNenSlabAcross = 2;
constexpr double kNenSlabSpan = 4.0;
constexpr float kNenSlabLoad = 10;  // kN/m², permanent

// The strip held against moving out of its plane along its two short edges
// only, so that it spans one way; Poisson's ratio 0, so that it bends as a
// beam with free long edges. Case 1, a uniform permanent load, lies in a
// permanent load group whose factors the Dutch code gives; the code
// generates its governing combinations from it.
std::string SaveNenSlab(const ScratchFolder& folder) {
  TKorvDataBase db;
  db.Create();
  LoadDefaultUnits(db.UnitSettings, std::string(KORVAN_BIN_DIR) + "/");
  db.SetDesignCode(dcDutch);
  const TSlabGrid g = BuildSlab(db, kNenSlabAlong, kNenSlabAcross, kNenSlabSpan, 0.2f, ekPlate, false);
  TMaterialRec m{};
  db.Materials().GetMaterial(1, m);
  m.Poisson = 0;
  db.Materials().PutMaterial(1, m);
  HoldUnusedFreedoms(db, g, kPlateUnused);
  // The lines in the order the grid made them: per row of nodes, each
  // node's line along x, then its line along y.
  size_t line = 0;
  for (int32_t j = 0; j <= g.rows; ++j)
    for (int32_t i = 0; i <= g.n; ++i) {
      const bool edge = i == 0 || i == g.n;
      if (edge) db.Nodes().PutDofMask(g.Node(i, j), kPlateUnused | 0x04);
      if (i < g.n) ++line;
      if (j < g.rows) {
        if (edge) db.Lines().PutFpAttrByte(g.lines[line], kPlateUnused | 0x04);
        ++line;
      }
    }
  fixture::AddLoadCases(db, 1);
  LoadSlabUniformly(db, g, 1, -kNenSlabLoad);
  TLoadGroupRec permanent{};
  permanent.Kind = 0;
  db.DesignCode().GetGroupDefaults(permanent);
  TTeherCsoportRec group{};
  std::memcpy(&group, &permanent, sizeof group);
  db.LoadGroups().AddGroup(group);
  TTeherEsetRec loadCase{};
  db.LoadCases().GetLoadCase(1, loadCase);
  loadCase.Group = 1;
  db.LoadCases().SetLoadCase(1, loadCase);
  db.DesignCode().GenerateCriticalCombinations(true, 3);
  const std::string file = folder.File("NenSlab.kvs");
  EXPECT_TRUE(db.Save(file, false));
  return file;
}

class NenSlabUseCase : public AnalysedWindowUse {
 protected:
  void SetUp() override {
    ownUnits_ = GetQuantityObject(20) == nullptr;
    if (ownUnits_) CreateQuantityObjects();
    AnalysedWindowUse::SetUp();
    InstallResultValueWindow();
    InstallVasInfoWindow();
    InstallDesignFormulas(nullptr);
    InstallSurfaceDesignFormulas();
    InstallSurfaceDesignStores();
    InstallSurfaceViewResults();
    InstallAnalysisParamsDialogs();
    AskYesNoProc = [](const std::string&, int32_t) { return true; };
    responder_.OnShowModal = [this](TForm& f) { return Answer(f); };
  }
  void TearDown() override {
    AnalysedWindowUse::TearDown();
    MakeResultValueWindow = nullptr;
    ShowReinforcementInfoProc = nullptr;
    owners::DesignStoreFactory = nullptr;
    BindDesignResultsProc = nullptr;
    InstallDesignFormulas(nullptr);
    AnalysisParamsDialog = nullptr;
    if (ownUnits_) FreeQuantityObjects();
  }
  std::string SettingsFileName() const override { return "User_nen_slab.ini"; }

  int Answer(TForm& f) {
    if (dynamic_cast<TfrmMentes*>(&f)) return 6;  // save before the run: yes
    if (auto* d = dynamic_cast<TfrmNENVasPar*>(&f)) {
      ++dialogs_;
      FillNenDialog(*d);
      return int(mrNone);  // its OK button answered
    }
    return int(mrCancel);
  }
  // The Dutch dialog as the engineer fills it, from its material page: the
  // second concrete of the list (B 25) and the fifth steel (FeB 500 HK) by
  // the arrow keys, both crack checks clicked off; on the reinforcement page
  // (its tab clicked) the minimum covers clicked off and 25 mm typed as the bottom
  // cover; then OK clicked. The 12 mm bars and the x layers outermost are
  // the dialog's own defaults.
  void FillNenDialog(TfrmNENVasPar& d) {
    ASSERT_TRUE(d.Visible());
    EXPECT_EQ(d.PageControl1->ActivePage(), d.tsMaterial);
    ASSERT_GE(d.coBeton->Items()->Count(), 2);
    ASSERT_GE(d.coAcel->Items()->Count(), 5);
    EXPECT_EQ(d.coBeton->Items()->Strings(1), "B 25");
    EXPECT_EQ(d.coAcel->Items()->Strings(4), "FeB 500 HK");
    d.coBeton->SetFocus();
    SendKey(d.coBeton, VK_DOWN);
    d.coAcel->SetFocus();
    for (int i = 0; i < 4; ++i) SendKey(d.coAcel, VK_DOWN);
    EXPECT_EQ(d.coBeton->ItemIndex(), 1);
    EXPECT_EQ(d.coAcel->ItemIndex(), 4);
    for (TCheckBox* crack : {d.cbUCrack, d.cbLCrack}) {
      ASSERT_TRUE(crack->Checked());
      SendWindowClick(crack, 6, 8);
      EXPECT_FALSE(crack->Checked());
    }
    const TRect tab = d.PageControl1->TabRect(d.tsReinforcement->PageIndex());
    SendWindowClick(d.PageControl1, (tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2);
    Application->ProcessMessages();
    ASSERT_EQ(d.PageControl1->ActivePage(), d.tsReinforcement);
    // The library's minimum covers are shown and in force.
    EXPECT_GT(d.BottomMinimum(), 0.01);
    EXPECT_LT(d.BottomMinimum(), 0.025);
    EXPECT_NEAR(d.lmcb->ValueExt(), d.BottomMinimum(), 1e-9);
    ASSERT_TRUE(d.cbAutoCover->Checked());
    SendWindowClick(d.cbAutoCover, 6, 8);
    ASSERT_FALSE(d.cbAutoCover->Checked());
    ASSERT_TRUE(d.cocb->Enabled());
    d.cocb->SetFocus();
    SendKey(d.cocb, 'A', ssCtrl);
    SendText(d.cocb, d.lmcb->Mertek()->FormatValue(0.025, false));
    SendKey(d.cocb, VK_TAB);
    EXPECT_NEAR(d.lmcb->ValueExt(), 0.025, 1e-9);
    SendWindowClick(d.btnOK, 5, 5);
  }
  void Open(const std::string& file) {
    responder_.FileNames = {file};
    window_->Action("acBetolt")->Execute();
    ASSERT_EQ(Db().GetFileName(), file);
  }
  TControl* Control(const char* name) const { return dynamic_cast<TControl*>(window_->FindComponent(name)); }
  TViewPanel* ShownView() const { return window_->Desktop->ActiveView(); }
  // The page's case list turned to the governing combinations, both extremes.
  void ShowGoverning() {
    TControl* cases = Control("cmbVasEset");
    ASSERT_NE(cases, nullptr);
    const std::vector<std::string> items = ResultComboItems(cases);
    const std::vector<int32_t> objects = ResultComboObjects(cases);
    const std::string wanted = ProgramText(kNenSlabGoverningBoth);
    int32_t object = 0;
    for (size_t i = 0; i < items.size() && i < objects.size(); ++i)
      if (items[i].size() >= wanted.size() && items[i].compare(items[i].size() - wanted.size(), wanted.size(), wanted) == 0)
        object = objects[i];
    ASSERT_GT(object, 0) << "the concrete page lists the governing combinations";
    ChooseResultComboObject(cases, object);
    Application->ProcessMessages();
    ASSERT_EQ(ShownView()->EnvelopeKind, 6);
  }
  // The largest and the smallest value the view draws over the slab, read
  // from its contour buffer.
  std::pair<float, float> DrawnRange(int32_t component) {
    TViewPanel* v = ShownView();
    v->SetComponent(component);
    v->Repaint();
    Application->ProcessMessages();
    v->ClearResultBuffers();
    v->BuildResultBuffers();
    float low = 1e30f, high = -1e30f;
    for (int32_t s = 1; s <= int32_t(Db().Surfaces().Count()); ++s) {
      float values[9] = {};
      EXPECT_TRUE(ReadSurfaceValues(v->SurfaceValues, s, values)) << s;
      for (float x : values) low = std::min(low, x), high = std::max(high, x);
    }
    return {low, high};
  }

  TTestResponder responder_;
  bool ownUnits_ = false;
  int dialogs_ = 0;
};

}  // namespace

// The strip by hand (NEN 6720 as the plate design library applies it; all
// values per metre of width):
// - Span l = 4 m, permanent load g = 10 kN/m². The code's governing
//   combinations of a permanent group are 1.2 G, 0.9 G and 1.35 G; the
//   largest moment at mid-span is md = 1.35 g l² / 8 = 1.35 x 10 x 16 / 8
//   = 27 kNm/m, sagging: the bottom face is in tension.
// - B 25: f'b = 0.72 x 25 / 1.2 = 15 N/mm². FeB 500 HK: fs = 500 / 1.15 =
//   434.8 N/mm². The x bars lie outermost: d = 200 - 25 - 12 / 2 = 169 mm.
// - Compression zone of the bilinear diagram: 0.75 f'b b x, acting 7/18 x
//   below the top: 0.75 x 15 x 1000 x x (169 - 7 x / 18) = 27e6 gives
//   x = 14.70 mm, z = d - 7 x / 18 = 163.28 mm, As = md / (fs z) = 27e6 /
//   (434.8 x 163.28) = 380.3 mm², with the library's allowance of 0.1 mm²:
//   380.4 mm²/m.
// - Minimum reinforcement: the cracking moment Mr = 1.4 fbm W with fbm =
//   1.4 x 0.7 (1.05 + 0.05 x 25) = 2.254 N/mm² and W = 1000 x 200² / 6:
//   Mr = 21.04 kNm/m, which needs 294.2 mm²/m: the strength governs.
// - The top face carries the distribution rule's quarter of the bottom's
//   area, shown negative: -95.1 mm²/m. The y direction carries no moment
//   and needs nothing to speak of.
// The contour shows the elements' corner values, their linear moment
// extrapolated to the corner, which lies q a² / 12 above the parabola: with
// a = 0.25 m, 1.35 x 10 x 0.25² / 12 = 0.07 kNm/m at mid-span, 0.26 % of md
// and 0.28 % of As; the check allows 0.5 %.
TEST_F(NenSlabUseCase, ADutchSlabsRequiredReinforcementIsTheHandValueAndKeptOnReopening) {
  constexpr float kHandBottom = 380.4e-6f;  // m²/m
  const std::string file = SaveNenSlab(folder_);
  Open(file);
  ASSERT_EQ(Db().DesignCode().CodeId(), dcDutch);
  Run("acStatikaI");
  ASSERT_NE(ShownView(), nullptr);
  ShowPage(kNenSlabConcretePage);
  ShowGoverning();

  for (int64_t s = 1; s <= Db().Surfaces().Count(); ++s) Db().Surfaces().SetFlag(s, kFlagsSelected, true);
  Run("acVasParam");
  ASSERT_EQ(dialogs_, 1);
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
  ASSERT_EQ(Db().Surfaces().Params().DefinedCount(), Db().Surfaces().Count());
  // The record the dialog wrote: the library's materials taken into the
  // model, the bottom x layer's axis 25 + 6 mm from the face.
  TReinforcementParamRec r{};
  Db().Surfaces().Params().GetParams(1, r);
  TMaterialRec concrete{};
  Db().Materials().GetMaterial(r.Concrete, concrete);
  EXPECT_EQ(concrete.Name.Get(), "B 25");
  TRebarSteelRec steel{};
  Db().RebarSteels().GetRebarSteel(r.RebarSteel, steel);
  EXPECT_EQ(steel.Name.Get(), "FeB 500 HK");
  EXPECT_NEAR(r.FloatAt(dutch::kBottomXDistance), 0.031f, 1e-6f);
  EXPECT_EQ(r.ByteAt(dutch::kCrackTop), 0);
  EXPECT_EQ(r.ByteAt(dutch::kCrackBottom), 0);

  ASSERT_EQ(window_->ActivePageIndex(), kNenSlabConcretePage);
  ASSERT_EQ(ShownView()->EnvelopeKind, 6);
  ASSERT_NE(ShownView()->DesignResults, nullptr);
  const auto xBottom = DrawnRange(kNenSlabXBottom);
  EXPECT_NEAR(xBottom.second, kHandBottom, 0.005f * kHandBottom);
  const auto xTop = DrawnRange(kNenSlabXTop);
  EXPECT_NEAR(xTop.first, -0.25f * kHandBottom, 0.005f * 0.25f * kHandBottom);
  EXPECT_LE(xTop.second, 0.0f) << "no main reinforcement at the top of a sagging strip";
  for (int32_t y : {kNenSlabYBottom, kNenSlabYTop}) {
    const auto range = DrawnRange(y);
    EXPECT_LT(std::max(range.second, -range.first), 1e-6f) << y;
  }
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;

  // Saved and opened again: the same areas.
  Run("acMent");
  Open(file);
  ASSERT_EQ(Db().Surfaces().Params().DefinedCount(), Db().Surfaces().Count());
  ShowPage(kNenSlabConcretePage);
  ShowGoverning();
  EXPECT_EQ(DrawnRange(kNenSlabXBottom), xBottom);
  EXPECT_EQ(DrawnRange(kNenSlabXTop), xTop);
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
}
