// Protects what the animation window does to the view it plays: a static
// result grows from nothing at frame 1 to its full scale at the last frame,
// and the view gets back its scales and animation state however the window
// goes, also when it is freed without being closed (an error on the way).
#include <gtest/gtest.h>

#include <memory>

#include "display/ResultDrawings.h"
#include "display/frmAnimacio.h"
#include "display/tests/AnalysedViewFixture.h"
#include "foundation/settings/ProgramStartup.h"
#include "ui/views/ResultDrawingMaker.h"

namespace {

class AnimationWindow : public TAnalysedViewTest {
 protected:
  void SetUp() override {
    TAnalysedViewTest::SetUp();
    InstallResultDrawings();
    analysed::BuildFrame(model.db);
    ASSERT_TRUE(model.Run()) << analysed::TAnalysedModel::Error();
    OpenFrontView();
    form->Show();
    view->SetResultCase(1, 1, true, 0, 1);
    view->SetComponent(3);
    view->SetDisplayKind(1);
    view->ChooseDrawingKind();
    view->SetScaleFactor(3, 2.5f);
  }
  void TearDown() override {
    MakeResultDrawing = nullptr;
    ResultUpdateProc = nullptr;
    TAnalysedViewTest::TearDown();
  }
};

}  // namespace

TEST_F(AnimationWindow, AStaticResultGrowsAndTheViewIsGivenBackWhenTheWindowIsFreedUnclosed) {
  const double keptDuration = ProgramReals[10];
  auto* w = NewForm<TfrmAnimacio>(nullptr, view);
  w->Show();
  EXPECT_TRUE(view->IsAnimating());
  EXPECT_EQ(w->Title(), "Animation - Linear static");
  struct Row {
    int32_t frame;
    float scale;
  };
  for (Row r : {Row{1, 0.0f}, Row{3, 1.25f}, Row{5, 2.5f}}) {
    w->SetFrame(r.frame, 5);
    EXPECT_FLOAT_EQ(view->GetScaleFactor(3), r.scale) << "frame " << r.frame;
  }
  // Colours follow the frame: the levels of a frame of half size are doubled.
  EXPECT_FLOAT_EQ(view->AnimFactor, 1.0f);
  w->SetFrame(3, 5);
  EXPECT_FLOAT_EQ(view->AnimFactor, 2.0f);
  // Freed as an error on the way would free it, never closed.
  w->Free();
  EXPECT_FALSE(view->IsAnimating());
  EXPECT_FLOAT_EQ(view->AnimFactor, 1.0f);
  EXPECT_FLOAT_EQ(view->GetScaleFactor(3), 2.5f);
  EXPECT_EQ(ProgramReals[10], keptDuration) << "nothing is written without closing";
}
