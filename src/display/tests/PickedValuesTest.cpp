// The values at a picked object on a frame run through the real analysis:
// which fill a component's pick calls with which caption, titles, columns
// and row; the stop request; the object marked only while the window is
// open, and the marking look and the picture restored also when the window
// or the marking fails.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "display/tests/AnalysedViewFixture.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/stores/FlagsObj.h"
#include "graphics/drawing/StdDrawing.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "ui/views/ResultValueWindow.h"

namespace {

// What the window was asked to show.
struct TPickedFill {
  std::string Fill;
  TErtekRequest Request;
  TAzonositasRec Hit{};
  bool NodeMarked = false;  // node 2's selected flag while the window was open
};

std::vector<TPickedFill>& PickedFills() {
  static std::vector<TPickedFill> fills;
  return fills;
}
bool pickedStop = false, pickedThrow = false;
TKorvDataBase* pickedModel = nullptr;

class TPickedWindow : public TResultValueWindow {
 public:
  void SetHit(const TAzonositasRec& hit) override { hit_ = hit; }
  bool GetStopped() const override { return stopped_; }
  void SetStopped(bool s) override { stopped_ = s; }
#define PICKED_FILL(NAME) \
  void NAME(const TErtekRequest& r) override { Record(#NAME, r); }
  PICKED_FILL(ShowDisplacement)
  PICKED_FILL(ShowInfluenceValue)
  PICKED_FILL(ShowNodalSupportForces)
  PICKED_FILL(ShowLineSupportForces)
  PICKED_FILL(ShowSurfaceSupportForces)
  PICKED_FILL(ShowSpringForces)
  PICKED_FILL(ShowGapForce)
  PICKED_FILL(ShowBucklingShape)
  PICKED_FILL(ShowModeShape)
  PICKED_FILL(ShowBarForces)
  PICKED_FILL(ShowBarStresses)
  PICKED_FILL(ShowSteelCheckFirst)
  PICKED_FILL(ShowSteelCheckSecond)
  PICKED_FILL(ShowSteelCheckThird)
  PICKED_FILL(ShowSteelUtilisation)
  PICKED_FILL(ShowSurfaceForces)
  PICKED_FILL(ShowSurfaceStresses)
  PICKED_FILL(ShowSurfaceForceRatios)
  PICKED_FILL(ShowBedModulus)
  PICKED_FILL(ShowSurfaceReinforcement)
  PICKED_FILL(ShowPlateDesignLengths)
  PICKED_FILL(ShowAppliedReinforcement)
  PICKED_FILL(ShowCrackWidth)
  PICKED_FILL(ShowReinforcementCheck)
  PICKED_FILL(ShowReinforcementCheckSecond)
#undef PICKED_FILL

 private:
  void Record(const char* name, const TErtekRequest& r) {
    const bool marked = pickedModel && pickedModel->Nodes().Flags().HasFlag(2, kFlagsSelected);
    PickedFills().push_back({name, r, hit_, marked});
    if (pickedThrow) throw std::runtime_error("the window failed");
    stopped_ = pickedStop;
  }
  TAzonositasRec hit_{};
  bool stopped_ = false;
};

// A view whose marking of one object fails.
class TFailingMarkView : public TViewPanel {
 public:
  using TViewPanel::TViewPanel;

 protected:
  void MarkPickedHit(const TAzonositasRec& hit) override {
    TViewPanel::MarkPickedHit(hit);
    throw std::runtime_error("the marking failed");
  }
};

TAzonositasRec PickedHit(uint8_t kind, int32_t index, int32_t point = 0) {
  TAzonositasRec h = EmptyHit();
  h.Kind = kind;
  h.Index = index;
  h.Hole = point;
  return h;
}

class PickedValues : public TAnalysedViewTest {
 protected:
  void SetUp() override {
    TAnalysedViewTest::SetUp();
    PickedFills().clear();
    pickedStop = pickedThrow = false;
    MakeResultValueWindow = [] { return std::unique_ptr<TResultValueWindow>(new TPickedWindow); };
    analysed::BuildFrame(model.db);
    ASSERT_TRUE(model.Run()) << analysed::TAnalysedModel::Error();
    pickedModel = &model.db;
  }
  void TearDown() override {
    MakeResultValueWindow = nullptr;
    pickedModel = nullptr;
    TAnalysedViewTest::TearDown();
  }
  void Show(uint8_t envelope, int32_t component) {
    OpenFrontView();
    view->SetResultCase(1, 1, true, envelope, 1);
    view->SetComponent(component);
  }
  bool Pick(const TAzonositasRec& hit, int32_t stepType = 0) {
    return view->ShowResultValue(&hit, 0, false, 1, stepType, view->Component, view->ResultNumber);
  }
};

// Each family of components reaches its own fill, with the object's
// description as caption (a beam's section with its place along the bar), the component's row and the line or case kind.
TEST_F(PickedValues, APickCallsTheFillOfTheComponentsFamily) {
  struct TCase {
    int32_t component;
    TAzonositasRec hit;
    const char* fill;  // "" no window
    const char* caption;
    int32_t row, kind;
    size_t values;
  };
  const TCase cases[] = {
      {3, PickedHit(0, 2), "ShowDisplacement", "Node 2", 3, 0, 8},
      // The beam's first section lies at its first end.
      {11, PickedHit(2, 1, 1), "ShowBarForces", "Beam 1, x = 0 mm", 3, 1, 7},
      {9, PickedHit(2, 3), "ShowBarForces", "Truss 1", 1, 0, 2},
      {64, PickedHit(3, 4), "ShowSpringForces", "Spring 1", 3, 0, 6},
      {44, PickedHit(7, 2), "ShowNodalSupportForces", "Nodal support 2", 3, 0, 8},
      // Queried, but there is no window for the last surface support component.
      {61, PickedHit(4, 1), "", "", 0, 0, 0},
      // Nothing at all for ids without values.
      {120, PickedHit(0, 2), "", "", 0, 0, 0},
  };
  for (const TCase& c : cases) {
    PickedFills().clear();
    Show(0, c.component);
    EXPECT_TRUE(Pick(c.hit)) << c.component;
    if (!*c.fill) {
      EXPECT_TRUE(PickedFills().empty()) << c.component;
      continue;
    }
    ASSERT_EQ(PickedFills().size(), 1u) << c.component;
    const TPickedFill& f = PickedFills()[0];
    EXPECT_EQ(f.Fill, c.fill) << c.component;
    EXPECT_EQ(f.Request.Caption, c.caption) << c.component;
    EXPECT_EQ(f.Request.DisplayedRow, c.row) << c.component;
    EXPECT_EQ(f.Request.Kind, c.kind) << c.component;
    EXPECT_EQ(f.Request.Values1.size(), c.values) << c.component;
    EXPECT_EQ(f.Request.Columns, 1) << c.component;
    EXPECT_TRUE(f.Request.Title1.empty() && f.Request.Title2.empty()) << c.component;
    EXPECT_FALSE(f.Request.CaseName1.empty()) << c.component;
    EXPECT_EQ(+f.Hit.Kind, +c.hit.Kind) << c.component;
  }
}

// The node's vertical displacement read through the pick is the one the
// result store holds.
TEST_F(PickedValues, TheWindowGetsTheStoredValuesOfTheShownCase) {
  Show(0, 3);
  ASSERT_TRUE(Pick(PickedHit(0, 2)));
  ASSERT_EQ(PickedFills().size(), 1u);
  TDisplacementValues d{};
  ASSERT_TRUE(BindStoreResultObjects(&model.db, 1, 0)->Displacement(0, 2, 1, d));
  EXPECT_FLOAT_EQ(PickedFills()[0].Request.Values1[2], d.v[2]);
  EXPECT_LT(d.v[2], 0);
}

// Envelopes title their columns; both extremes give two columns for a pick
// and one for a step of the minimum or maximum search, which takes its
// caption from the search and puts the object's description as title.
TEST_F(PickedValues, TitlesAndColumnsFollowTheEnvelopeAndTheStep) {
  std::string name;
  GetResultLabel(3, false, 0, name);
  struct TCase {
    uint8_t envelope;
    int32_t step;
    int32_t columns;
    std::string caption, title1, title2;
  };
  const TCase cases[] = {
      {1, 0, 1, "Node 2", "min " + name, ""},
      {2, 0, 1, "Node 2", "max " + name, ""},
      {3, 0, 2, "Node 2", "min " + name, "max " + name},
      {3, 1, 1, "Minimum " + name, "Node 2", ""},
      {3, 2, 1, "Maximum " + name, "Node 2", ""},
  };
  for (const TCase& c : cases) {
    PickedFills().clear();
    Show(c.envelope, 3);
    ASSERT_EQ(view->EnvelopeKind, c.envelope);
    EXPECT_TRUE(Pick(PickedHit(0, 2), c.step));
    ASSERT_EQ(PickedFills().size(), 1u) << +c.envelope << " " << c.step;
    const TErtekRequest& r = PickedFills()[0].Request;
    EXPECT_EQ(r.Columns, c.columns) << +c.envelope << " " << c.step;
    EXPECT_EQ(r.Caption, c.caption) << +c.envelope << " " << c.step;
    EXPECT_EQ(r.Title1, c.title1) << +c.envelope << " " << c.step;
    EXPECT_EQ(r.Title2, c.title2) << +c.envelope << " " << c.step;
    EXPECT_EQ(r.Values2.size(), c.columns == 2 ? 8u : 0u);
  }
}

// The stresses of both extremes (component 39) are two value sets even for
// one case; the shown row follows the component and the set count.
TEST_F(PickedValues, BothStressExtremesAreTwoValueSets) {
  struct TCase {
    int32_t component;
    int32_t columns, row;
  };
  for (const TCase& c : {TCase{39, 2, 0}, TCase{37, 1, 1}, TCase{38, 1, 2}, TCase{40, 1, 3}}) {
    PickedFills().clear();
    Show(0, c.component);
    // Components 37 to 39 pull the case kind; a single case is asked for here.
    view->SetResultCase(1, 1, true, 0, 1);
    view->Component = c.component;
    EXPECT_TRUE(Pick(PickedHit(2, 1, 1)));
    ASSERT_EQ(PickedFills().size(), 1u) << c.component;
    EXPECT_EQ(PickedFills()[0].Fill, "ShowBarStresses");
    EXPECT_EQ(PickedFills()[0].Request.Columns, c.columns) << c.component;
    EXPECT_EQ(PickedFills()[0].Request.DisplayedRow, c.row) << c.component;
  }
}

// Closing with the stop request ends a walk; closing normally goes on. The
// object is marked while the window is open and unmarked after.
TEST_F(PickedValues, TheStopRequestIsTheAnswerAndTheMarkLastsAsLongAsTheWindow) {
  Show(0, 3);
  for (const bool stop : {false, true}) {
    pickedStop = stop;
    PickedFills().clear();
    EXPECT_EQ(Pick(PickedHit(0, 2)), !stop);
    ASSERT_EQ(PickedFills().size(), 1u);
    EXPECT_TRUE(PickedFills()[0].NodeMarked);
    EXPECT_FALSE(model.db.Nodes().Flags().HasFlag(2, kFlagsSelected));
  }
}

// A window or a marking that fails leaves the marking look, the painting
// and the selection as they were, and the error goes on.
TEST_F(PickedValues, AFailureLeavesTheLookThePaintingAndTheSelectionAsTheyWere) {
  // The program's colours, as a painting would apply them, not the empty table a first test finds.
  ApplyColorScheme(0, 0);
  const int32_t size = SelMarkSize, width = SelMarkWidth;
  const TColor selected = DrawColors.colors[3];
  model.db.Lines().Flags().SetFlagState(2, kFlagsSelected, true);
  auto expectRestored = [&](const char* what) {
    EXPECT_EQ(SelMarkSize, size) << what;
    EXPECT_EQ(SelMarkWidth, width) << what;
    EXPECT_EQ(DrawColors.colors[3], selected) << what;
    EXPECT_EQ(view->SuspendCount, 0) << what;
    EXPECT_FALSE(model.db.Nodes().Flags().HasFlag(2, kFlagsSelected)) << what;
    EXPECT_TRUE(model.db.Lines().Flags().HasFlag(2, kFlagsSelected)) << what;
  };
  Show(0, 3);
  pickedThrow = true;
  EXPECT_THROW(Pick(PickedHit(0, 2)), std::runtime_error);
  expectRestored("window");
  pickedThrow = false;

  auto* failing = new TFailingMarkView(form, nullptr, 0, 0, 0, 1, 1, &model.db);
  failing->SetParent(form);
  failing->Create();
  failing->SetBounds(0, 0, 400, 300);
  const TAzonositasRec hit = PickedHit(0, 2);
  // The marking look is changed only inside the marking.
  EXPECT_THROW(failing->MarkPickedObjects(&hit, 0), std::runtime_error);
  EXPECT_EQ(SelMarkSize, size);
  EXPECT_EQ(SelMarkWidth, width);
  EXPECT_EQ(DrawColors.colors[3], selected);
  EXPECT_EQ(failing->SuspendCount, 0);
  failing->UnmarkPickedObjects(&hit, 0);
  view = failing;
  expectRestored("marking");
}

}  // namespace
