// An engineer animates the first vibration mode of a cantilever in the main
// window: the vibration page's animation command opens the window on the
// active view, the mode swings back and forth from one extreme to the other,
// the frames are saved as an AVI file another program reads, a file that
// cannot be written is reported and leaves nothing, and closing gives the
// view back exactly as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "display/ResultDrawings.h"
#include "display/frmAnimacio.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/Timer.h"
#include "ui/controls/SajatCom.h"
#include "ui/main/tests/RunDialogsWindow.h"
#include "ui/views/ResultDrawingMaker.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/StoreResultObjects.h"

namespace {

// The result drawings and the result objects installed, as the program does at start.
class AnimationUse : public RunDialogsWindow {
 protected:
  void SetUp() override {
    RunDialogsWindow::SetUp();
    InstallResultDrawings();
    BindResultObjectsProc = BindStoreResultObjects;
  }
  void TearDown() override {
    RunDialogsWindow::TearDown();
    MakeResultDrawing = nullptr;
    ResultUpdateProc = nullptr;
    BindResultObjectsProc = nullptr;
  }
  std::string SettingsFileName() const override { return "User_animation.ini"; }
};

std::string ProbeAvi(const std::string& file) {
  std::string out;
  const std::string command = "ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                              "stream=width,height,r_frame_rate,nb_read_frames -of default=noprint_wrappers=1 '" +
                              file + "' 2>/dev/null";
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[1024];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

// Pixels that differ between two pictures of one size.
int64_t Differing(const TBitmap& a, const TBitmap& b) {
  int64_t n = 0;
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x) n += a.Pixel(x, y) != b.Pixel(x, y);
  return n;
}

}  // namespace

TEST_F(AnimationUse, ModeOneSwingsBackAndForthAndIsSavedAsAvi) {
  const double keptDuration = ProgramReals[10];
  TScopeExit restoreDuration{[keptDuration] { ProgramReals[10] = keptDuration; }};
  ProgramReals[10] = 100;
  // Softer sideways: the first mode is the sideways one, not any mix of two
  // bending modes of one frequency, which the iteration may give as well.
  TSzelvenyRec section;
  ASSERT_TRUE(Db().Sections().GetSection(1, section));
  section.Iz = kDialogBeamI / 2;
  Db().Sections().PutSection(1, section);
  answer_ = AnswerFirstOrderVibration(3);
  Run("acRezgesI");
  ASSERT_EQ(window_->ActivePageIndex(), 4);
  TViewPanel* view = window_->Desktop->ActiveView();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->AnalysisKind, 3);
  ASSERT_NE(view->DisplayKind, 0);
  // The first mode bends the cantilever sideways: seen from above, its
  // sideways component as a diagram on the displaced shape, as the display
  // dialog sets it.
  Run("acNezetXY");
  view->SetComponent(172);
  view->SetDisplayKind(1);
  view->SetDeformedMode(1);
  view->ChooseDrawingKind();
  view->FitView(true, false);
  view->Repaint();
  Application->ProcessMessages();
  const int32_t component = view->Component;
  const float scale = view->GetScaleFactor(component), scale7 = view->GetScaleFactor(7);
  const uint8_t scaleMode = view->ScaleMode;

  const std::string avi = folder_.File("Beam.avi");
  const std::string pictures = std::string(KORVAN_BIN_DIR) + "/../";
  bool worked = false;
  answer_ = [&](TForm& f) {
    auto* a = dynamic_cast<TfrmAnimacio*>(&f);
    EXPECT_NE(a, nullptr);
    if (!a) return int(mrCancel);
    worked = true;
    EXPECT_TRUE(view->IsAnimating());
    EXPECT_FALSE(a->Setup->ForwardsOnly) << "a mode swings back and forth";
    a->Setup->FrameCount = 3;
    a->btnPlay->Click();
    EXPECT_TRUE(a->FramesReady());
    EXPECT_EQ(a->FrameTotal(), 3);
    // The timer plays 1 2 3 2 1 2 ...
    std::vector<int32_t> played;
    for (int k = 0; k < 6; ++k) {
      played.push_back(a->FrameIndex());
      a->Timer->Timer();
    }
    EXPECT_EQ(played, (std::vector<int32_t>{1, 2, 3, 2, 1, 2}));
    a->btnStop->Click();
    // The extremes differ, and the middle frame (no swing) differs from both.
    TPictureRecorder& r = *a->Recorder();
    TBitmap first, middle, last;
    first.Assign(r.GetFrame(1));
    middle.Assign(r.GetFrame(2));
    last.Assign(r.GetFrame(3));
    EXPECT_GT(Differing(first, last), 50);
    EXPECT_GT(Differing(first, middle), 50);
    first.SaveToPng(pictures + "animation-mode-first.png");
    last.SaveToPng(pictures + "animation-mode-last.png");

    // Saved as AVI: the model's name offered, six frames (back and forth).
    responder_.OnDialog = [](TCommonDialog& d) {
      auto* s = dynamic_cast<TSaveDialog*>(&d);
      EXPECT_NE(s, nullptr);
      if (s) {
        EXPECT_EQ(s->FileName, "Beam.avi");
      }
    };
    responder_.FileNames = {avi};
    a->sbAVI->Click();
    responder_.OnDialog = nullptr;
    EXPECT_EQ(a->LastAviFile(), avi);
    EXPECT_TRUE(std::filesystem::exists(avi));
    if (std::system("ffprobe -version >/dev/null 2>&1") == 0) {
      const std::string probe = ProbeAvi(avi);
      EXPECT_NE(probe.find("nb_read_frames=6\n"), std::string::npos) << probe;
      EXPECT_NE(probe.find("r_frame_rate=10/1\n"), std::string::npos) << probe;
    }
    // A folder that does not exist: the writer's message, nothing left.
    const std::string bad = folder_.File("missing/anim.avi");
    responder_.FileNames = {bad};
    a->sbAVI->Click();
    EXPECT_FALSE(std::filesystem::exists(folder_.File("missing")));
    EXPECT_EQ(Boxes(), std::vector<std::string>{ProgramText(kTextErrorTitle) + "|Failed to create AVI file"});
    return int(mrCancel);
  };
  Run("acRezgAnim");
  EXPECT_TRUE(worked);
  // The view as it was before the window.
  EXPECT_FALSE(view->IsAnimating());
  EXPECT_FALSE(view->AnimReversed);
  EXPECT_EQ(view->AnimFactor, 1.0f);
  EXPECT_EQ(view->GetScaleFactor(component), scale);
  EXPECT_EQ(view->GetScaleFactor(7), scale7);
  EXPECT_EQ(view->ScaleMode, scaleMode);
  EXPECT_EQ(view->AnalysisKind, 3);
  // What the window keeps for next time: for a mode its frame count, the
  // speed, the page shown and the AVI frame duration.
  EXPECT_EQ(ProgramSettings->GetFrames(), 3);
  EXPECT_EQ(ProgramSettings->GetSpeed(), 85);
  EXPECT_EQ(ProgramSettings->GetAnimationPage(), 0);
  EXPECT_EQ(ProgramReals[10], 100.0);
}

// A nonlinear history of ten increments plays as eleven frames, the first
// unloaded and then increment after increment with their load factors
// rising (the tip turned further each increment); the increment shown before comes back at close.
TEST_F(AnimationUse, ANonlinearHistoryPlaysIncrementByIncrement) {
  const double keptDuration = ProgramReals[10];
  TScopeExit restoreDuration{[keptDuration] { ProgramReals[10] = keptDuration; }};
  ProgramReals[10] = 100;
  int32_t showing = 0;
  answer_ = AnswerTipRotation(std::numbers::pi / 4, showing);
  Run("acStatikaII");
  ASSERT_EQ(showing, 2);
  TViewPanel* view = window_->Desktop->ActiveView();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->AnalysisKind, 2);
  if (view->DisplayKind == 0) view->SetDisplayKind(1);
  const int32_t step = view->Step;
  bool worked = false;
  answer_ = [&](TForm& f) {
    auto* a = dynamic_cast<TfrmAnimacio*>(&f);
    EXPECT_NE(a, nullptr);
    if (!a) return int(mrCancel);
    worked = true;
    EXPECT_EQ(a->IncrementCount(), 10);
    EXPECT_FALSE(a->Setup->spMovNum->Enabled()) << "the history sets the frame count";
    a->btnPlay->Click();
    a->btnStop->Click();
    EXPECT_EQ(a->FrameTotal(), 11);
    EXPECT_EQ(a->LoadFactorOf(1), 0.0f);
    for (int32_t i = 2; i <= 11; ++i) EXPECT_GT(a->LoadFactorOf(i), a->LoadFactorOf(i - 1)) << "frame " << i;
    return int(mrCancel);
  };
  Run("acStatAnim");
  EXPECT_TRUE(worked);
  EXPECT_EQ(view->Step, step);
  EXPECT_FALSE(view->IsAnimating());
}

namespace {

// The use case's window on the virtual X display, with the program's fonts.
struct AnimationPicturesChild : AnimationUse {
  TFontSettings fonts = ProgramFonts;
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    ProgramFonts = TKorvIniFile::DefaultFonts();
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    AnimationUse::SetUp();
  }
  void TearDown() override {
    if (!OnVirtualDisplay()) return;
    AnimationUse::TearDown();
    ProgramFonts = fonts;
  }
};

}  // namespace

TEST(AnimationPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("AnimationPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the animation window did not show its frames on the X display";
}

// The animation window at the first and the middle frame of the first mode,
// written beside the build for a person to look at.
TEST_F(AnimationPicturesChild, TheFirstModeSwinging) {
  ASSERT_TRUE(WaitUntilShown(window_));
  const double keptDuration = ProgramReals[10];
  TScopeExit restoreDuration{[keptDuration] { ProgramReals[10] = keptDuration; }};
  answer_ = AnswerFirstOrderVibration(3);
  Run("acRezgesI");
  TViewPanel* view = window_->Desktop->ActiveView();
  ASSERT_NE(view, nullptr);
  Run("acNezetXY");
  view->SetComponent(172);
  view->SetDisplayKind(1);
  view->SetDeformedMode(1);
  view->ChooseDrawingKind();
  view->FitView(true, false);
  bool shown = false;
  answer_ = [&](TForm& f) {
    auto* a = dynamic_cast<TfrmAnimacio*>(&f);
    if (!a) return int(mrCancel);
    a->Setup->FrameCount = 9;
    a->btnPlay->Click();
    a->btnStop->Click();
    for (int32_t frame : {1, 5}) {
      while (a->FrameIndex() < frame) a->btnFwd->Click();
      for (int i = 0; i < 5; ++i) Application->ProcessMessages();
      const std::string file = std::string(KORVAN_BIN_DIR) + "/../animation-window-frame" + std::to_string(frame) + ".png";
      EXPECT_TRUE(GrabToPng(a, file)) << file;
      EXPECT_GE(Grab(a->pbRajzlap).ShownPixels(), 200) << "frame " << frame << " shows nothing";
    }
    shown = true;
    return int(mrCancel);
  };
  Run("acRezgAnim");
  EXPECT_TRUE(shown);
}
