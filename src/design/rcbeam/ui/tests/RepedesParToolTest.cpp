// The placed reinforcement tool driven through a scripted dialog: OK writes
// the layers in one undo step (undone as one) and turns the view to the
// crack widths; Cancel writes nothing; a model without elements of a crack
// kind, or a selection without reinforcement parameters, is told so and
// shows no dialog; a pick without placed items takes the crack parameters
// and asks again, a pick with items brings its layers to the dialog.
#include "design/rcbeam/ui/RepedesParTaszk.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "design/rcbeam/surface/VasKiosztasAssign.h"
#include "edit/elements/ElemTaszk.h"
#include "foundation/geometry/AzonositasRec.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/tests/ToolDesktop.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

namespace {

TVasItemRec Item(float d, float s, float cover) {
  TVasItemRec it{};
  it.Diameter = d;
  it.Spacing = s;
  it.Distance = cover;
  return it;
}

// A dialog that runs the test's steps, one per show.
class TScriptedVasKiosztas : public TVasKiosztasView {
 public:
  explicit TScriptedVasKiosztas(std::deque<std::function<TVasKiosztasClose(TVasKiosztasState&)>>& steps)
      : steps_(steps) {}
  TVasKiosztasClose Show(TVasKiosztasState& state) override {
    if (steps_.empty()) return state.CloseMode = vkcCancel;
    auto step = steps_.front();
    steps_.pop_front();
    return state.CloseMode = step(state);
  }

 private:
  std::deque<std::function<TVasKiosztasClose(TVasKiosztasState&)>>& steps_;
};

class RepedesParToolTest : public TToolDesktop {
 protected:
  void BuildModel() override {
    Db().AttachDesignCode(Db().CreateDesignCode(dcEurocode));
    fixture::BuildGrid(Db(), 4, 2, false);  // three plates in a row
    for (int64_t i = 1; i <= 3; ++i) {
      TSurfaceRec s = Db().Surfaces().Surface(i);
      s.Kind = ekPlate;
      s.Thickness = 0.2f;
      Db().Surfaces().PutSurface(i, s);
      Db().Surfaces().SetFlag(i, kFlagsSelected, i < 3);
      TReinforcementParamRec r{};
      r.Defined = 1;
      r.Thickness = 0.2f;
      r.SetFloatAt(37, 1.7f);
      r.SetFloatAt(41, 1.0f);
      Db().Surfaces().Params().PutParams(i, r);
    }
    Db().Surfaces().Distribution().SetItemsArray(3, 2, {Item(0.01f, 0.2f, 0.045f)});
  }
  void SetUp() override {
    TToolDesktop::SetUp();
    TElemTaszk::PickPump() = [this] {
      if (picks.empty()) return false;
      auto* pick = dynamic_cast<TFelveszTaszk*>(TaskManager->CurrentTask);
      EXPECT_NE(pick, nullptr);
      if (!pick) return false;
      const int32_t index = picks.front();
      picks.pop_front();
      if (index == 0) {  // Esc
        pick->Cancel();
        return true;
      }
      TAzonositasRec h;
      h.Clear();
      h.Kind = h.FoundKind = 4;  // a surface element
      h.Index = index;
      pick->Identifier()->Clear();
      pick->Identifier()->Append(&h);
      pick->Execute();
      return true;
    };
  }
  void TearDown() override {
    TElemTaszk::PickPump() = nullptr;
    TToolDesktop::TearDown();
  }
  void Run() {
    TaskManager->StartTask(std::make_unique<TRepedesParTaszk>(
        kLevelTool, [this](TKorvDataBase&) { return std::make_unique<TScriptedVasKiosztas>(steps); }));
  }
  TVasKiosztAdatA Layer(int64_t i, int layer) {
    TVasKiosztAdatA items;
    Db().Surfaces().Distribution().GetItemsNew(i, layer, items);
    return items;
  }
  std::deque<std::function<TVasKiosztasClose(TVasKiosztasState&)>> steps;
  std::deque<int32_t> picks;
};

}  // namespace

TEST_F(RepedesParToolTest, OkWritesTheLayersInOneUndoStepAndShowsTheCrackWidths) {
  const TVasKiosztAdatA bars{Item(0.012f, 0.15f, 0.03f)};
  TVasKiosztasState shown;
  steps.push_back([&](TVasKiosztasState& s) {
    shown = s;
    for (auto& layer : s.Layers) layer = bars;
    return vkcOK;
  });
  const int32_t before = desktop->Undo().History().StepCount();
  Run();
  EXPECT_TRUE(steps.empty());
  // What the dialog was given: h = 0.2; the model's cover 0.045 (element
  // 3) first and selected, then 0.02 to 0.09.
  EXPECT_FLOAT_EQ(shown.ReqValues[0], 0.2f);
  ASSERT_EQ(shown.Covers.size(), 9u);
  EXPECT_NEAR(shown.Covers[0].Value, 0.045, 1e-6);
  EXPECT_TRUE(shown.Covers[0].Used);
  EXPECT_EQ(shown.CoverIndex, 0);
  EXPECT_NEAR(shown.Covers.back().Value, 0.09, 1e-9);
  EXPECT_TRUE(shown.LayerSet[1]);  // elements 1 and 2 agree: no bars
  EXPECT_TRUE(shown.Layers[1].empty());
  for (int64_t i : {1, 2})
    for (int layer = 1; layer <= 4; ++layer) EXPECT_TRUE(VasKiosztasSameItems(Layer(i, layer), bars)) << i << layer;
  EXPECT_TRUE(Layer(3, 1).empty());  // not selected
  EXPECT_EQ(desktop->Undo().History().StepCount(), before + 1);
  EXPECT_EQ(UndoName().rfind(ProgramText(83), 0), 0u) << UndoName();
  TViewPanel* view = desktop->ActiveView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Component, 114);
  EXPECT_EQ(view->DisplayKind, 3);
  EXPECT_FALSE(Db().Surfaces().HasFlag(1, kFlagsSelected));

  desktop->UndoStep();
  for (int64_t i : {1, 2})
    for (int layer = 1; layer <= 4; ++layer) EXPECT_TRUE(Layer(i, layer).empty()) << i << layer;
}

TEST_F(RepedesParToolTest, CancelWritesNothing) {
  steps.push_back([](TVasKiosztasState& s) {
    s.Layers[0] = {Item(0.012f, 0.15f, 0.03f)};
    return vkcCancel;
  });
  const std::string before = UndoName();
  Run();
  EXPECT_TRUE(steps.empty());
  EXPECT_TRUE(Layer(1, 1).empty());
  EXPECT_EQ(UndoName(), before);
}

// Nothing the dialog could write to: a message, no dialog, no step.
TEST_F(RepedesParToolTest, WithoutUsableElementsTheToolSaysSoAndEnds) {
  const struct {
    const char* name;
    std::function<void(TKorvDataBase&)> setup;
    int32_t text;
  } cases[] = {
      // In this order: the second keeps what the first did.
      {"no selected element with parameters", [](TKorvDataBase& db) { db.Surfaces().Params().ClearAll(); }, 16203},
      {"no element of a crack kind",
       [](TKorvDataBase& db) {
         for (int64_t i = 1; i <= 3; ++i) {
           TSurfaceRec s = db.Surfaces().Surface(i);
           s.Kind = ekPlaneStrain;
           db.Surfaces().PutSurface(i, s);
         }
       },
       16201},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.setup(Db());
    Boxes().clear();
    int shows = 0;
    steps.push_back([&](TVasKiosztasState&) {
      ++shows;
      return vkcOK;
    });
    const std::string before = UndoName();
    Run();
    EXPECT_EQ(shows, 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find(ProgramText(c.text)), std::string::npos) << Boxes()[0];
    EXPECT_EQ(UndoName(), before);
    EXPECT_TRUE(Layer(1, 1).empty());
    steps.clear();
  }
}

// The first pick (element 2: parameters, no placed items) takes its crack
// parameters and asks again; Esc returns to the dialog with the layers as
// they were. A later pick of element 3 (layer 2 placed) brings its layers.
TEST_F(RepedesParToolTest, PickWithoutItemsTakesParametersAndAsksAgain) {
  TReinforcementParamRec r{};
  Db().Surfaces().Params().GetParams(2, r);
  r.SetFloatAt(37, 1.4f);
  Db().Surfaces().Params().PutParams(2, r);
  picks = {2, 0, 3};
  TVasKiosztasState second, third;
  steps.push_back([](TVasKiosztasState&) { return vkcPickUp; });
  steps.push_back([&](TVasKiosztasState& s) {
    second = s;
    return vkcPickUp;
  });
  steps.push_back([&](TVasKiosztasState& s) {
    third = s;
    return vkcCancel;
  });
  Run();
  EXPECT_TRUE(picks.empty());
  EXPECT_TRUE(steps.empty());
  EXPECT_FLOAT_EQ(second.Params.FloatAt(37), 1.4f);
  EXPECT_EQ(second.Mask[11], 1);
  EXPECT_TRUE(second.Layers[1].empty());
  ASSERT_EQ(third.Layers[1].size(), 1u);
  EXPECT_FLOAT_EQ(third.Layers[1][0].Distance, 0.045f);
  EXPECT_FLOAT_EQ(third.Params.FloatAt(37), 1.7f);
  // Cancelled: nothing written.
  EXPECT_TRUE(Layer(1, 2).empty());
}

// After OK the view shows the crack widths of the code: component 114, or
// 162 under the Dutch code; a view already on a crack component of the
// code keeps it.
TEST_F(RepedesParToolTest, TheViewTurnsToTheCrackComponentOfTheCode) {
  const struct {
    int32_t code;
    int32_t shownBefore, shownAfter;
  } cases[] = {{dcEurocode, 81, 114}, {dcEurocode, 163, 163}, {dcDutch, 81, 162}, {dcDutch, 179, 179}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " " << c.shownBefore);
    Db().AttachDesignCode(Db().CreateDesignCode(c.code));
    for (int64_t i = 1; i <= 2; ++i) Db().Surfaces().SetFlag(i, kFlagsSelected, true);
    TViewPanel* view = desktop->ActiveView();
    ASSERT_NE(view, nullptr);
    view->SetComponent(c.shownBefore);
    steps.push_back([](TVasKiosztasState& s) {
      s.Layers[0] = {Item(0.012f, 0.15f, 0.03f)};
      return vkcOK;
    });
    Run();
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(view->ComponentGroup(), c.shownAfter);
    EXPECT_EQ(Layer(1, 1).size(), 1u);
    Db().Surfaces().Distribution().SetItemsArray(1, 1, {});
  }
}
