// An engineer analyses slabs from the main window, at a size the suite
// affords (the bench runs the same road up to 10^6 equations): a strip of
// plates through the linear run of two cases and a vibration of ten modes,
// a strip of shells compressed along its length through the linear run, a
// vibration of ten modes (of its membrane and of its bending, which nothing
// couples) and five buckling factors. Each run lands on its result page with its cases
// or modes listed and the view draws its values; saved and reopened, every
// run's results read as they were stored. The view draws a run's results,
// and a change of page, once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "analysis/RunParamRecords.h"
#include "analysis/tests/SlabModels.h"
#include "display/ResultDrawings.h"
#include "foundation/settings/UnitPresets.h"
#include "loads/data/LoadRecords.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/Timer.h"
#include "results/store/KvEredmFile.h"
#include "results/store/ResultSets.h"
#include "ui/main/frMentes.h"
#include "ui/main/tests/OpenCalcForm.h"
#include "ui/main/tests/ResultComboProbe.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/views/ResultDrawingMaker.h"
#include "ui/views/StoreResultObjects.h"
#include "ui/views/ViewData.h"
#include "ui/views/Views.h"

namespace {

constexpr int32_t kStripLength = 24, kStripWidth = 4, kModes = 10, kFactors = 5;

// A strip of kStripLength x kStripWidth elements of 0.5 m. Plates: held out
// of the plane along every edge, case 1 a pressure, case 2 half of it.
// Shells: every edge held out of the plane, the edge at x = 0 along x too
// and one of its corners along y; case 1 a push along x at the far edge (a
// compression), case 2 a pressure.
std::string SaveStrip(const ScratchFolder& folder, const std::string& name, bool shells) {
  TKorvDataBase db;
  db.Create();
  LoadDefaultUnits(db.UnitSettings, std::string(KORVAN_BIN_DIR) + "/");
  const TSlabGrid g = BuildSlab(db, kStripLength, kStripWidth, 0.5 * kStripLength, 0.2f,
                                shells ? ekShell : ekPlate, false);
  fixture::AddLoadCases(db, 2);
  if (!shells) {
    HoldSlabEdges(db, g);
    LoadSlabUniformly(db, g, 1, -10);
    LoadSlabUniformly(db, g, 2, -5);
  } else {
    constexpr uint8_t kTurnZ = 0x20, kX = 0x01, kY = 0x02, kZ = 0x04;
    HoldUnusedFreedoms(db, g, kTurnZ);
    for (int32_t j = 0; j <= g.rows; ++j)
      for (int32_t i = 0; i <= g.n; ++i)
        if (i == 0 || j == 0 || i == g.n || j == g.rows)
          db.Nodes().PutDofMask(g.Node(i, j), uint8_t(kTurnZ | kZ | (i == 0 ? kX : 0) | (i == 0 && j == 0 ? kY : 0)));
    for (const int32_t l : g.boundaryLines) db.Lines().PutFpAttrByte(l, kTurnZ | kZ);
    for (const int32_t l : g.leftLines) db.Lines().PutFpAttrByte(l, kTurnZ | kZ | kX);
    for (int32_t j = 0; j <= g.rows; ++j) {
      TTeherRec push = fixture::MakeLoad(1, g.Node(g.n, j), 1);
      SetLoadSingle(push, 9, j == 0 || j == g.rows ? -50.0f : -100.0f);
      db.Loads().Append(&push);
    }
    LoadSlabUniformly(db, g, 2, -5);
  }
  const std::string file = folder.File(name);
  EXPECT_TRUE(db.Save(file, false));
  return file;
}

// What the run dialogs give: ten modes under the elements' own masses,
// five buckling factors of case 1.
TSzamParamRec StripRunParams(uint8_t kind) {
  TSzamParamRec p{};
  if (kind == atBuckling) {
    TBucklingValues v;
    v.Modes = kFactors;
    FillBucklingRecord(v, 1, p);
  } else {
    TVibrationChoice c;
    c.FirstEntry = true;
    c.Modes = kModes;
    FillVibrationRecord(c, 0, p);
  }
  return p;
}

class SlabStripRunsUse : public ShownMainWindow {
 protected:
  void SetUp() override {
    ShownMainWindow::SetUp();
    InstallCalcWindow();
    InstallResultDrawings();
    BindResultObjectsProc = BindStoreResultObjects;
    ClickCalcOkWhenShown(clickOK_);
    AskYesNoProc = [](const std::string&, int32_t) { return true; };
    AnalysisParamsDialog = [](TKorvDataBase& db, TSzamParamRec& p) {
      p = StripRunParams(p.Type);
      db.AnalysisParams().StoreParams(p);
      return true;
    };
    responder_.OnShowModal = [](TForm& f) { return dynamic_cast<TfrmMentes*>(&f) ? 6 : int(mrCancel); };
  }
  void TearDown() override {
    clickOK_.SetEnabled(false);
    ShownMainWindow::TearDown();
    AnalysisParamsDialog = nullptr;
    CreateCalcWindow = nullptr;
    AskYesNoProc = nullptr;
    MakeResultDrawing = nullptr;
    ResultUpdateProc = nullptr;
    BindResultObjectsProc = nullptr;
  }
  std::string SettingsFileName() const override { return "User_strips.ini"; }
  void Open(const std::string& file) {
    responder_.FileNames = {file};
    window_->Action("acBetolt")->Execute();
    ASSERT_EQ(Db().GetFileName(), file);
  }
  int32_t Leaves(const char* combo) const {
    int32_t n = 0;
    for (const int32_t o : ResultComboObjects(dynamic_cast<TControl*>(window_->FindComponent(combo)))) n += o > 0;
    return n;
  }
  // The view shows the run's results: it asked for their values to draw.
  void ExpectViewShows(uint8_t analysisKind) {
    TViewPanel* view = window_->Desktop->View(1);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->AnalysisKind, analysisKind);
    view->FitView(true, false);
    view->Repaint();
    Application->ProcessMessages();
    EXPECT_GE(view->NodeValues.Count(), Db().Nodes().Count());
  }
  // The first double of every mode record: frequencies or load factors.
  static std::vector<double> Firsts(const TRezgesIEredmObj& set) {
    std::vector<double> v;
    std::vector<uint8_t> r;
    for (int32_t m = 1; m <= set.ModeTotal(); ++m) {
      double x = 0;
      if (set.GetMode(m, r) && r.size() >= 8) std::memcpy(&x, r.data(), 8);
      v.push_back(x);
    }
    return v;
  }
  std::vector<float> Block(uint16_t id) const {
    std::vector<float> v(size_t(std::max<int64_t>(Db().ResultFile()->GetBlockSize(id), 0)) / 4);
    if (!v.empty()) Db().ResultFile()->ReadBlock(id, v.data(), int32_t(v.size() * 4));
    return v;
  }

  TTestResponder responder_;
  TTimer clickOK_{nullptr};
};

}  // namespace

TEST_F(SlabStripRunsUse, PlateAndShellStripsAreAnalysedShownSavedAndReopened) {
  for (const bool shells : {false, true}) {
    SCOPED_TRACE(shells ? "shells" : "plates");
    const std::string file = SaveStrip(folder_, shells ? "Shells.kvs" : "Plates.kvs", shells);
    Open(file);
    const int32_t nodes = int32_t(Db().Nodes().Count());

    Run("acStatikaI");
    for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
    EXPECT_EQ(window_->ActivePageIndex(), 3);
    EXPECT_GE(Leaves("cmbStatEset"), 2);
    ExpectViewShows(1);
    const std::vector<float> displacements = Block(rblk::kNodeDisplacements);
    ASSERT_EQ(displacements.size(), size_t(2 * nodes * 6));
    // Linear: the strip's largest deflection of each case, the second one
    // half the first for the plates (half the pressure).
    float first = 0, second = 0;
    for (int32_t k = 0; k < nodes; ++k) {
      first = std::max(first, std::fabs(displacements[size_t(6 * k + 2)]));
      second = std::max(second, std::fabs(displacements[size_t(6 * (nodes + k) + 2)]));
    }
    EXPECT_GT(first + second, 0.0f);
    if (!shells) {
      EXPECT_NEAR(second, first / 2, 1e-5f * first);
    }
    const std::vector<float> forces = Block(rblk::kSurfaceForces);
    EXPECT_EQ(forces.size(), size_t(2 * kStripLength * kStripWidth * 72));

    std::vector<double> frequencies;
    {
      Run("acRezgesI");
      for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
      EXPECT_EQ(window_->ActivePageIndex(), 4);
      EXPECT_EQ(Leaves("cmbRezgEset"), kModes);
      ExpectViewShows(3);
      ASSERT_NE(Db().ResultSets(), nullptr);
      frequencies = Firsts(*Db().ResultSets()->RezgesI);
      ASSERT_EQ(frequencies.size(), size_t(kModes));
      for (size_t m = 0; m < frequencies.size(); ++m) {
        EXPECT_GT(frequencies[m], 0.0) << m;
        if (m > 0) {
          EXPECT_GE(frequencies[m], frequencies[m - 1] * (1 - 1e-9)) << m;
        }
      }
    }

    std::vector<double> factors;
    if (shells) {
      Run("acStabilitas");
      EXPECT_EQ(window_->ActivePageIndex(), 5);
      EXPECT_EQ(Leaves("cmbStabEset"), kFactors);
      ExpectViewShows(5);
      factors = Firsts(*Db().ResultSets()->Stabilitas);
      ASSERT_EQ(factors.size(), size_t(kFactors));
      for (size_t m = 0; m < factors.size(); ++m) {
        EXPECT_GT(factors[m], 0.0) << m;
        if (m > 0) {
          EXPECT_GE(factors[m], factors[m - 1] * (1 - 1e-9)) << m;
        }
      }
    }
    for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;

    // Saved and reopened: every run's results as they were stored.
    Run("acMent");
    Open(file);
    EXPECT_EQ(Block(rblk::kNodeDisplacements), displacements);
    EXPECT_EQ(Block(rblk::kSurfaceForces), forces);
    ASSERT_NE(Db().ResultSets(), nullptr);
    if (shells) {
      EXPECT_EQ(Firsts(*Db().ResultSets()->Stabilitas), factors);
    }
    EXPECT_EQ(Firsts(*Db().ResultSets()->RezgesI), frequencies);
  }
}

// The views draw a run's results once, and once again after a change of
// page: the main window shown again after the run, the result page's panel
// and each refresh of the info panel over the view had drawn it anew in
// between, each drawing as long as the model is large. A drawing of the
// view is counted where its picture goes under its labels.
TEST_F(SlabStripRunsUse, ARunAndAChangeOfPageDrawTheViewOnce) {
  Open(SaveStrip(folder_, "Plates.kvs", false));
  TViewPanel* view = window_->Desktop->View(1);
  ASSERT_NE(view, nullptr);
  Application->ProcessMessages();
  int32_t drawings = 0;
  view->OnGDIPaint = [&drawings](TObject*) { ++drawings; };

  Run("acStatikaI");
  Application->ProcessMessages();
  EXPECT_EQ(window_->ActivePageIndex(), 3);
  EXPECT_EQ(drawings, 1) << "the linear run";
  EXPECT_GE(view->NodeValues.Count(), Db().Nodes().Count());

  drawings = 0;
  Run("acRezgesI");
  Application->ProcessMessages();
  EXPECT_EQ(window_->ActivePageIndex(), 4);
  EXPECT_EQ(drawings, 1) << "the vibration";

  drawings = 0;
  ShowPage(3);
  Application->ProcessMessages();
  EXPECT_EQ(drawings, 1) << "back to the linear results";
  EXPECT_EQ(view->AnalysisKind, 1);
  EXPECT_GE(view->NodeValues.Count(), Db().Nodes().Count());
  view->OnGDIPaint = nullptr;
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
}
