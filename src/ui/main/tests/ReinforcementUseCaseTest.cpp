// An engineer analyses a slab through the real main window, selects it,
// gives it reinforcement parameters with the Reinforcement parameters
// command and reads its required reinforcement: the view turns to the x
// bottom reinforcement with the areas of the shown case, a click on an
// element opens its value window whose parameters button lists the
// element's parameters, another case and the envelope show their own areas,
// and the model saved and opened again shows the same ones. Bars placed
// in its four layers with the Placed reinforcement command are kept too.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/tests/SlabModels.h"
#include "design/rcbeam/surface/SurfaceDesignStores.h"
#include "design/rcbeam/surface/SurfaceFormulas.h"
#include "design/rcbeam/surface/VasParAssign.h"
#include "design/rcbeam/ui/SurfaceViewResults.h"
#include "design/rcbeam/ui/frmVasInfo.h"
#include "design/rcbeam/ui/frmVasKiosztas.h"
#include "design/rcbeam/ui/frmVasPar.h"
#include "display/DisplayRegister.h"
#include "display/frErtek.h"
#include "foundation/geometry/AzonositasRec.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/UnitPresets.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/DesignFormulas.h"
#include "model/core/DesignStoreOwner.h"
#include "model/core/ResultQueries.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/properties/DBVasParObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/surfaces/DBFeluletObj.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/TestResponder.h"
#include "results/store/ElmozdulasObj.h"
#include "results/store/ResultSets.h"
#include "tables/results/RequiredReinforcementTable.h"
#include "tables/results/SurfaceForceTable.h"
#include "tables/results/frmEredmMegjelenites.h"
#include "ui/controls/LabelMertek.h"
#include "ui/main/RunDialogParts.h"
#include "ui/main/frMentes.h"
#include "ui/main/frStatikaII.h"
#include "ui/main/tests/AnalysedWindowUse.h"
#include "ui/main/tests/SeismicCaseUse.h"
#include "ui/main/tests/TableBrowserUse.h"
#include "ui/tasks/DefaultTaszk.h"
#include "ui/views/ResultBufferRecords.h"
#include "ui/views/TaskObj.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

namespace {

// The program's folders turned to a test's library folder while one lives,
// and given back exactly as they were (a folder set anew gains a slash, and
// the texts would then be looked for elsewhere).
struct TReinforcementLibraryFolders {
  const std::string program = ProgramDir, model = ModelDir, document = DocumentDir;
  explicit TReinforcementLibraryFolders(const std::string& libraries) { SetProgramFolders(libraries); }
  ~TReinforcementLibraryFolders() {
    ProgramDir = program;
    ModelDir = model;
    DocumentDir = document;
  }
};

// The main window's page of the concrete design results.
constexpr int32_t kReinforcementUseConcretePage = 6;

// A plate of 8 x 4 elements of 0.5 m, 200 mm thick, held along its rim,
// under the Eurocode: case 1 a pressure of 10 kN/m² (or the one given),
// case 2 one of 5 kN/m². Its concrete C25/30 (fck 25 N/mm², γc 1.5, α 0.85,
// εcu 0.0035) is the code's own.
std::string SaveReinforcementSlab(const ScratchFolder& folder, double pressure1 = 10) {
  TKorvDataBase db;
  db.Create();
  LoadDefaultUnits(db.UnitSettings, std::string(KORVAN_BIN_DIR) + "/");
  db.SetDesignCode(dcEurocode);
  const TSlabGrid g = BuildSlab(db, 8, 4, 4.0, 0.2f, ekPlate, false);
  HoldSlabEdges(db, g);
  fixture::AddLoadCases(db, 2);
  LoadSlabUniformly(db, g, 1, -pressure1);
  LoadSlabUniformly(db, g, 2, -5);
  TMaterialRec c{};
  c.Name.Set("C25/30");
  c.Kind = mkConcrete;
  c.Standard = MaterialCodeNumber(dcEurocode);
  c.Ex = 3.1e7;
  c.Poisson = 0.2;
  SetMaterialValue(c, 221, 25000);
  SetMaterialValue(c, 229, 1.5);
  SetMaterialValue(c, 237, 0.85);
  SetMaterialValue(c, 213, 0.0035);  // the ultimate strain of the concrete
  db.Materials().AddMaterial(c);
  const std::string file = folder.File("ReinforcedSlab.kvs");
  EXPECT_TRUE(db.Save(file, false));
  return file;
}

class ReinforcementUseCase : public AnalysedWindowUse {
 protected:
  void SetUp() override {
    // The program's units, as its start-up makes them.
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
    // The code's rebar steels come from its library: one of a folder of the
    // test's own, in force while the parameter dialog lists them.
    std::filesystem::create_directories(libraries_);
    TReinforcementLibraryFolders libraries(libraries_);
    TRebarSteelRec steel{};
    steel.Name.Set("B500");
    steel.Standard = MaterialCodeNumber(dcEurocode);
    steel.E = 2e8;
    steel.Strength = 435000;
    steel.Strain1 = 0.0025;
    steel.Strain2 = 0.05;  // the limit strain of ductility class B
    std::ofstream(RebarLibraryPath(dcEurocode), std::ios::binary)
        .write(reinterpret_cast<const char*>(&steel), sizeof steel);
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
  std::string SettingsFileName() const override { return "User_reinforcement.ini"; }

  // Select the whole slab, Reinforcement parameters (the code's steels read
  // from the test's library), OK.
  void AssignParameters() {
    for (int64_t s = 1; s <= Db().Surfaces().Count(); ++s) Db().Surfaces().SetFlag(s, kFlagsSelected, true);
    TReinforcementLibraryFolders libraries(libraries_);
    Run("acVasParam");
  }
  // The dialogs as the engineer answers them.
  int Answer(TForm& f) {
    if (dynamic_cast<TfrmMentes*>(&f)) return 6;  // save before the run: yes
    if (dynamic_cast<TfrmEredmMegjelenites*>(&f)) return int(mrOk);  // a new table's display options
    if (auto* b = dynamic_cast<TfrmTbl*>(&f)) {
      ++browsers_;
      if (browse_) browse_(*b);
      b->btnOK->Click();
      return int(mrOk);
    }
    if (auto* d = dynamic_cast<TfrmVasKiosztas*>(&f)) return PlaceBars(*d);
    if (auto* d = dynamic_cast<TfrmVasPar*>(&f)) {
      ++parameterDialogs_;
      TReinforcementParamRec p = d->Params;
      for (int32_t o : {kVasParCoverXTop, kVasParCoverXBottom, kVasParCoverYTop, kVasParCoverYBottom})
        p.SetFloatAt(o, 0.03f);
      d->SetParams(p);
      d->coBeton_MSz->SetItemIndex(0);
      d->coBetonacel_MSz->SetItemIndex(0);
      d->CloseMode = vcmOk;
      return int(mrOk);
    }
    if (auto* w = dynamic_cast<TfrmErtek*>(&f)) {
      ++valueWindows_;
      w->btParamClick(nullptr);  // its parameters button
      return int(mrOk);
    }
    if (auto* info = dynamic_cast<TfrmVasInfo*>(&f)) {
      infoSurfaces_.push_back(info->Surface);
      return int(mrOk);
    }
    return int(mrCancel);
  }
  // The placed reinforcement dialog as the engineer fills it: in each
  // layer's node a new item of 12 mm bars at 150 mm with a 30 mm cover,
  // then OK. The largest required areas it was given are kept.
  int PlaceBars(TfrmVasKiosztas& d) {
    ++placedDialogs_;
    placedReq_ = d.ReqValues;
    for (int32_t node : {-3, -6, -2, -5}) {  // layers 1, 2, 3 and 4
      d.SelectId(node);
      Application->ProcessMessages();
      d.lmAtm->SetValueExt(0.012);
      d.lmTav->SetValueExt(0.15);
      d.lmTakaras->SetValueExt(0.03);
      d.acUj->Execute();
      Application->ProcessMessages();
    }
    d.btnOK->Click();
    return int(mrOk);
  }
  void Open(const std::string& file) {
    responder_.FileNames = {file};
    window_->Action("acBetolt")->Execute();
    ASSERT_EQ(Db().GetFileName(), file);
  }
  TViewPanel* ShownView() const { return window_->Desktop->ActiveView(); }
  // The view drawn, its values read from its contour buffer.
  void Redraw() {
    TViewPanel* v = ShownView();
    v->Repaint();
    Application->ProcessMessages();
    v->ClearResultBuffers();
    v->BuildResultBuffers();
  }
  // The drawn value of point p of element s.
  float Drawn(int32_t s, int32_t p) {
    Redraw();
    return At(s, p);
  }
  float At(int32_t s, int32_t p) const {
    float values[9] = {};
    EXPECT_TRUE(ReadSurfaceValues(ShownView()->SurfaceValues, s, values)) << s;
    return values[p - 1];
  }
  // The largest required area the view shows over the plate.
  float LargestDrawn() {
    Redraw();
    float largest = 0;
    for (int32_t s = 1; s <= int32_t(Db().Surfaces().Count()); ++s)
      for (int32_t p = 1; p <= 9; ++p) largest = std::max(largest, At(s, p));
    return largest;
  }
  // The component the view shows, its case and envelope kinds changed as
  // the result page's lists change them.
  void ShowCase(int32_t caseNo, uint8_t envelope) {
    ShownView()->SetResultCase(1, caseNo, false, envelope, 1);
    Application->ProcessMessages();
  }

  void Browse(const std::function<void(TfrmTbl&)>& browse) { BrowseWithF12(window_, browsers_, browse_, browse); }

  const std::string libraries_ = testing::TempDir() + "reinforcement_use_libraries/";
  TTestResponder responder_;
  bool ownUnits_ = false;
  int parameterDialogs_ = 0, valueWindows_ = 0, placedDialogs_ = 0;
  int32_t browsers_ = 0;
  std::function<void(TfrmTbl&)> browse_;
  std::array<float, 17> placedReq_{};
  std::vector<int32_t> infoSurfaces_;
};

}  // namespace

TEST_F(ReinforcementUseCase, ASlabsRequiredReinforcementIsShownPerCaseAndEnvelopeAndKeptOnReopening) {
  const std::string file = SaveReinforcementSlab(folder_);
  Open(file);
  Run("acStatikaI");
  EXPECT_EQ(window_->ActivePageIndex(), 3);
  ASSERT_NE(ShownView(), nullptr);
  EXPECT_EQ(ShownView()->AnalysisKind, 1);

  // The concrete design page; select the slab, Reinforcement parameters, OK.
  ShowPage(kReinforcementUseConcretePage);
  EXPECT_EQ(window_->ActivePageIndex(), kReinforcementUseConcretePage);
  AssignParameters();
  EXPECT_EQ(parameterDialogs_, 1);
  EXPECT_EQ(Db().Surfaces().Params().DefinedCount(), Db().Surfaces().Count());
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
  EXPECT_EQ(window_->ActivePageIndex(), kReinforcementUseConcretePage);
  EXPECT_EQ(ShownView()->AnalysisKind, 1);
  ASSERT_EQ(ShownView()->Component, 81);
  ASSERT_NE(ShownView()->DesignResults, nullptr);

  // The x reinforcement of case 1, on one face or the other of the plate.
  const float case1Bottom = LargestDrawn();
  ShownView()->SetComponent(83);
  const float case1Top = LargestDrawn();
  const float case1 = std::max(case1Bottom, case1Top);
  EXPECT_GT(case1, 0.0f);
  const int32_t component = case1Bottom >= case1Top ? 81 : 83;
  ShownView()->SetComponent(component);
  // The legend's range: the largest area of the contour.
  ShownView()->ClearRanges();
  ShownView()->UpdateRanges();
  EXPECT_FLOAT_EQ(ShownView()->ModelRanges[size_t(component - 1)].Max, case1);

  // A click on the middle element: its value window, and from its
  // parameters button the element's parameters.
  const int32_t mid = 12;
  auto* idle = dynamic_cast<TDefaultTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(idle, nullptr);
  TAzonositasRec hit = EmptyHit();
  hit.Kind = qoSurface;
  hit.Index = mid;
  idle->EditObject(hit);
  EXPECT_EQ(valueWindows_, 1);
  EXPECT_EQ(infoSurfaces_, std::vector<int32_t>{mid});

  // Case 2 carries half the load: smaller areas.
  ShowCase(2, 0);
  EXPECT_EQ(ShownView()->Component, component);
  const float case2 = LargestDrawn();
  EXPECT_GT(case2, 0.0f);
  EXPECT_LT(case2, case1);
  // The envelope of both cases: the larger ones, case 1's.
  ShowCase(1, 3);
  EXPECT_FLOAT_EQ(LargestDrawn(), case1);
  ShowCase(1, 0);
  const float midCase1 = Drawn(mid, 9);
  EXPECT_EQ(LargestDrawn(), case1);
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;

  // Saved and opened again: the same areas.
  Run("acMent");
  Open(file);
  ASSERT_NE(ShownView(), nullptr);
  EXPECT_EQ(Db().Surfaces().Params().DefinedCount(), Db().Surfaces().Count());
  ShownView()->SetResultCase(1, 1, true, 0, 1);
  ShownView()->SetComponent(component);
  EXPECT_FLOAT_EQ(Drawn(mid, 9), midCase1);
  EXPECT_FLOAT_EQ(LargestDrawn(), case1);
}

// The same slab given placed bars: Placed reinforcement on the whole slab,
// 12 mm bars at 150 mm in the four layers entered in the dialog, OK; the
// view turns to the crack widths and the bars are in every element, also
// after saving and opening again. The dialog was given the largest required
// areas of the shown case over the element corners and edges: positive, and
// not above the largest the contour draws (which also has the centres).
// Under 80 kN/m² the 2 m span cracks: the moment near the middle, about
// 0.1 q l² = 32 kNm/m, is above the cracking moment of the section,
// fctm b h² / 6 = 2.56 N/mm² x 1000 x 200² / 6 = 17 kNm/m.
TEST_F(ReinforcementUseCase, BarsPlacedInTheFourLayersShowCrackWidthsKeptOnReopening) {
  const std::string file = SaveReinforcementSlab(folder_, 80);
  Open(file);
  Run("acStatikaI");
  ShowPage(kReinforcementUseConcretePage);
  AssignParameters();
  ASSERT_EQ(ShownView()->Component, 81);
  const float largest1 = LargestDrawn();
  ShownView()->SetComponent(83);
  const float largest3 = LargestDrawn();

  for (int64_t s = 1; s <= Db().Surfaces().Count(); ++s) Db().Surfaces().SetFlag(s, kFlagsSelected, true);
  Run("acVaskiosztas");
  EXPECT_EQ(placedDialogs_, 1);
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
  EXPECT_FLOAT_EQ(placedReq_[0], 0.2f);
  EXPECT_GT(std::max(placedReq_[1], placedReq_[3]), 0.0f);
  EXPECT_LE(placedReq_[1], largest1);
  EXPECT_LE(placedReq_[3], largest3);
  EXPECT_EQ(ShownView()->Component, 114);

  // Every element, every layer: one item, 12 mm at 150 mm, 30 mm cover.
  auto expectBars = [this] {
    TDBVasKiosztObj& placed = Db().Surfaces().Distribution();
    for (int64_t s = 1; s <= Db().Surfaces().Count(); ++s)
      for (int layer = 1; layer <= 4; ++layer) {
        TVasKiosztAdatA items;
        placed.GetItemsNew(s, layer, items);
        ASSERT_EQ(items.size(), 1u) << s << " " << layer;
        EXPECT_FLOAT_EQ(items[0].Diameter, 0.012f);
        EXPECT_FLOAT_EQ(items[0].Spacing, 0.15f);
        EXPECT_FLOAT_EQ(items[0].Distance, 0.03f);
      }
  };
  expectBars();
  // The crack widths of the bottom face: the middle of the slab cracks,
  // its rim does not.
  const float widest = LargestDrawn();
  EXPECT_GT(widest, 0.0f);
  EXPECT_LT(widest, 1e-3f);  // below a millimetre at a steel stress below yield
  const int32_t mid = 12, corner = 1;
  EXPECT_GT(Drawn(mid, 9), 0.0f);
  EXPECT_EQ(Drawn(corner, 1), 0.0f);
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
  Run("acMent");
  Open(file);
  expectBars();
  ShownView()->SetResultCase(1, 1, true, 0, 1);
  ShownView()->SetComponent(114);
  EXPECT_FLOAT_EQ(LargestDrawn(), widest);

  // The nonlinear analysis of case 1 with the placed bars: the cracked
  // slab deflects more than the linear run says, and the run is kept.
  float linear = 0;
  const int32_t nodes = int32_t(Db().Nodes().Count());
  for (int32_t node = 1; node <= nodes; ++node)
    linear = std::max(linear, std::fabs(StoredNodeDisplacement(Db(), 1, node, 2)));
  ASSERT_GT(linear, 0.0f);
  bool offered = false;
  responder_.OnShowModal = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmStatikaII*>(&f);
    if (!d) return Answer(f);
    d->cbEset->SetItemIndex(0);
    d->cbEsetChange(d->cbEset);
    offered = d->ReinforcementOffered();
    d->cbVasalas->SetChecked(true);
    d->edNovekmeny->SetValueInt(10);
    d->edIterPerNov->SetValueInt(40);
    d->edAktIter->SetValueInt(1);
    d->cbUtolso->SetChecked(false);
    return int(mrOk);
  };
  Run("acStatikaII");
  EXPECT_TRUE(offered);
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
  ASSERT_NE(Db().ResultSets(), nullptr);
  const TStatikaIIEredmObj& set = *Db().ResultSets()->StatikaII;
  ASSERT_EQ(set.EntryCount(), 1);
  const int32_t last = set.GetResultNumber(1, set.GetResultCount(1));
  float cracked = 0;
  for (int32_t node = 1; node <= nodes; ++node) {
    TElmozdulasRec u{};
    ASSERT_TRUE(set.Displacements[deNodes]->GetDisplacement(last, node, u));
    cracked = std::max(cracked, std::fabs(u.v[2]));
  }
  EXPECT_GT(cracked, 1.1f * linear);
  EXPECT_LT(cracked, 20.0f * linear);
}

// The designed slab in the table browser: with the view on the envelope of
// both cases, F12 lists the surface internal forces of every element point,
// then the required reinforcement; a widened column of each table comes
// back after saving and opening the model again. Case 2 carries half of
// case 1's load on the same linear slab, so at every element point its
// moments are half of case 1's: a point's largest positive moment comes
// from case 1 and its largest negative one too, while case 2 gives the
// maximum only where every element's moment is negative (and the minimum
// only where every one is positive).
TEST_F(ReinforcementUseCase, SurfaceForcesOfTheEnvelopeAndTheRequiredReinforcementListedWithTheirLayoutsKept) {
  constexpr int32_t kForces = 2010, kRequired = 2023, kMx = 4;
  const std::string file = SaveReinforcementSlab(folder_);
  Open(file);
  Run("acStatikaI");
  ShowPage(kReinforcementUseConcretePage);
  AssignParameters();
  ASSERT_EQ(ShownView()->Component, 81);
  ShowCase(1, 3);
  const float drawn = LargestDrawn();
  ASSERT_GT(drawn, 0.0f);
  const std::string case1 = Db().LoadCases().CaseName(1), case2 = Db().LoadCases().CaseName(2);

  int32_t forceWidth = 0, amountWidth = 0, mxColumn = 0, amountColumn = 0;
  Browse([&](TfrmTbl& b) {
    auto* forces = dynamic_cast<TFIgeGrid*>(ClickBrowserTable(b, kForces));
    ASSERT_NE(forces, nullptr) << "the surface internal forces";
    ASSERT_NE(forces->Cache(), nullptr);
    EXPECT_EQ(int(forces->CaseMode), 3) << "the view's envelope";
    int32_t checked = 0;
    for (int64_t i = 1; i <= forces->Cache()->Count(); ++i) {
      const TFIgeRec r = forces->Cache()->Record(i);
      if (r.Rank != -1 || r.Code != kMx || r.Point <= 0) continue;
      const float m = r.Values[kMx - 1];
      if (std::fabs(m) < 1e-3f) continue;
      // Case 1 wins where the extreme lies on the side of its sign.
      const bool fromCase1 = (r.Side == 1) == (m > 0);
      EXPECT_EQ(forces->CaseName(r.Serial), fromCase1 ? case1 : case2)
          << "point " << r.Point << " side " << int(r.Side) << " mx " << m;
      ++checked;
    }
    EXPECT_GT(checked, 20) << "the points of the slab list their mx extremes";
    mxColumn = forces->FirstValueColumn() + kMx - 1;
    const int32_t before = BrowserColumnWidth(*forces, mxColumn);
    ASSERT_GT(before, 0) << "mx is shown for a plate";
    DragBrowserColumnBorder(*forces, mxColumn, 30);
    forceWidth = BrowserColumnWidth(*forces, mxColumn);
    EXPECT_EQ(forceWidth, before + 30);

    auto* amounts = dynamic_cast<TVasIgeGrid*>(ClickBrowserTable(b, kRequired));
    ASSERT_NE(amounts, nullptr) << "the required reinforcement";
    ASSERT_NE(amounts->Cache(), nullptr);
    float largest = 0;
    for (int64_t i = 1; i <= amounts->Cache()->Count(); ++i) {
      const TSwapVasIgeRec r = amounts->Cache()->Record(i);
      if (r.Point > 0) largest = std::max(largest, float(r.Value[0]));
    }
    // The contour also draws the element centres, which the table leaves out.
    EXPECT_GT(largest, 0.0f);
    EXPECT_LE(largest, drawn * (1 + 1e-6f));
    amountColumn = amounts->FirstValueColumn();
    const int32_t widthBefore = BrowserColumnWidth(*amounts, amountColumn);
    ASSERT_GT(widthBefore, 0);
    DragBrowserColumnBorder(*amounts, amountColumn, 25);
    amountWidth = BrowserColumnWidth(*amounts, amountColumn);
    EXPECT_EQ(amountWidth, widthBefore + 25);
  });
  ASSERT_GT(forceWidth, 0);
  ASSERT_GT(amountWidth, 0);
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;

  Run("acMent");
  Open(file);
  ShowPage(kReinforcementUseConcretePage);
  ASSERT_NE(ShownView(), nullptr);
  ShownView()->SetComponent(81);
  ShowCase(1, 3);
  Browse([&](TfrmTbl& b) {
    TKVEGrid* forces = ClickBrowserTable(b, kForces);
    ASSERT_NE(forces, nullptr);
    EXPECT_EQ(BrowserColumnWidth(*forces, mxColumn), forceWidth) << "the force table's layout came back";
    TKVEGrid* amounts = ClickBrowserTable(b, kRequired);
    ASSERT_NE(amounts, nullptr);
    EXPECT_EQ(BrowserColumnWidth(*amounts, amountColumn), amountWidth) << "the reinforcement table's layout came back";
  });
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
}

namespace {

// The use case's window on the virtual X display, with the program's fonts.
struct ReinforcementPicturesChild : ReinforcementUseCase {
  TFontSettings fonts = ProgramFonts;
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    ProgramFonts = TKorvIniFile::DefaultFonts();
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    ReinforcementUseCase::SetUp();
  }
  void TearDown() override {
    if (!OnVirtualDisplay()) return;
    ReinforcementUseCase::TearDown();
    ProgramFonts = fonts;
  }
};

}  // namespace

TEST(ReinforcementPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("ReinforcementPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the required reinforcement did not show on the X display";
}

// The slab's required x reinforcement in colour bands with its legend, and
// the parameters window of its middle element opened from the value
// window, written beside the build for a person to look at.
TEST_F(ReinforcementPicturesChild, TheSlabsContourAndAnElementsParameters) {
  ASSERT_TRUE(WaitUntilShown(window_));
  Open(SaveReinforcementSlab(folder_));
  Run("acStatikaI");
  ShowPage(kReinforcementUseConcretePage);
  AssignParameters();
  TViewPanel* view = ShownView();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->Component, 81);
  Run("acNezetXY");
  // The x face with the larger areas.
  const float bottom = LargestDrawn();
  view->SetComponent(83);
  view->SetComponent(LargestDrawn() >= bottom ? 83 : 81);
  view->SetDisplayKind(3);
  view->SetSwitch(swLegend, 1);
  view->FitView(true, false);
  Application->Post(view->Handle(), WM_VIEW_LEGEND, 0, 0);
  for (int i = 0; i < 5; ++i) Application->ProcessMessages();
  view->Repaint();
  Application->ProcessMessages();
  EXPECT_TRUE(GrabToPng(window_, std::string(KORVAN_BIN_DIR) + "/../reinforcement-contour.png"));
  EXPECT_GE(Grab(view).ShownPixels(), 200);

  bool grabbed = false;
  responder_.OnShowModal = [&](TForm& f) {
    if (auto* w = dynamic_cast<TfrmErtek*>(&f)) {
      w->btParamClick(nullptr);
      return int(mrOk);
    }
    if (auto* info = dynamic_cast<TfrmVasInfo*>(&f)) {
      for (int i = 0; i < 3; ++i) Application->ProcessMessages();
      grabbed = GrabToPng(info, std::string(KORVAN_BIN_DIR) + "/../reinforcement-info-window.png");
      return int(mrOk);
    }
    return int(mrCancel);
  };
  auto* idle = dynamic_cast<TDefaultTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(idle, nullptr);
  TAzonositasRec hit = EmptyHit();
  hit.Kind = qoSurface;
  hit.Index = 12;
  idle->EditObject(hit);
  EXPECT_TRUE(grabbed);
}
