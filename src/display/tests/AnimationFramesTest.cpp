// Protects the arithmetic of result animations: the order in which frames
// play and resume after a pause, the sine swing of a mode, the increments of
// a long nonlinear history, the frames of an AVI played back and forth, the
// settings brought into the dialog's ranges, and the frame store's size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "display/AnimationFrames.h"
#include "foundation/settings/IniFile.h"
#include "foundation/tests/ScratchFolder.h"

namespace {

std::vector<int32_t> Played(int32_t n, bool forwardsOnly, int32_t count) {
  std::vector<int32_t> shown;
  bool back = false;
  int32_t i = 1;
  for (int32_t k = 0; k < count; ++k) {
    shown.push_back(i);
    i = NextAnimationFrame(i, n, forwardsOnly, back);
  }
  return shown;
}

}  // namespace

TEST(AnimationFrames, FramesPlayForwardsOrBackAndForth) {
  EXPECT_EQ(Played(3, true, 8), (std::vector<int32_t>{1, 2, 3, 1, 2, 3, 1, 2}));
  EXPECT_EQ(Played(3, false, 9), (std::vector<int32_t>{1, 2, 3, 2, 1, 2, 3, 2, 1}));
  EXPECT_EQ(Played(4, false, 8), (std::vector<int32_t>{1, 2, 3, 4, 3, 2, 1, 2}));
}

// Pausing names the frame on screen, resuming the next one to show; pausing
// at the last frame of a forwards-only run and resuming goes on with frame 1.
TEST(AnimationFrames, PauseAndResumeKeepThePlace) {
  struct Row {
    int32_t i, n;
    bool forwardsOnly, back, pausing;
    int32_t expected;
  };
  const Row rows[] = {
      {1, 5, true, false, true, 5},   // frame 5 was shown last, the index wrapped to 1
      {5, 5, true, false, false, 1},  // resumed at the last frame: frame 1 next
      {3, 5, true, false, true, 2},   {2, 5, true, false, false, 3},
      {3, 5, false, true, true, 4},   // going back: frame 4 is on screen
      {4, 5, false, true, false, 3},  {5, 5, false, false, false, 5},
      {1, 5, false, true, false, 1},  // stepped to frame 1 by hand while going back
  };
  for (const Row& r : rows)
    EXPECT_EQ(PauseCorrection(r.i, r.n, r.forwardsOnly, r.back, r.pausing), r.expected)
        << r.i << " of " << r.n << (r.pausing ? " pausing" : " resuming");
}

// A mode with 16 frames starts at the negative extreme, passes through zero
// between frames 8 and 9, ends at the positive extreme, symmetric about it;
// its AVI plays 32 frames, the second half backwards.
TEST(AnimationFrames, AModeSwingsByTheSineLaw) {
  constexpr int32_t n = 16;
  EXPECT_FLOAT_EQ(ModeSwing(1, n), -1.0f);
  EXPECT_FLOAT_EQ(ModeSwing(n, n), 1.0f);
  EXPECT_LT(ModeSwing(8, n), 0.0f);
  EXPECT_GT(ModeSwing(9, n), 0.0f);
  for (int32_t i = 1; i <= n; ++i) {
    EXPECT_NEAR(ModeSwing(i, n), std::sin((double(i - 1) / (n - 1) - 0.5) * 3.141592653589793), 1e-6) << i;
    EXPECT_NEAR(ModeSwing(i, n), -ModeSwing(n + 1 - i, n), 1e-6) << i;
  }
  std::vector<int32_t> avi;
  for (int32_t k = 1; k <= 2 * n; ++k) avi.push_back(AviSourceFrame(k, n));
  EXPECT_EQ(avi.size(), 32u);
  EXPECT_EQ(avi[15], 16);
  EXPECT_EQ(avi[16], 16);
  EXPECT_EQ(avi[31], 1);
  EXPECT_FLOAT_EQ(GrowthOf(1, 5), 0.0f);
  EXPECT_FLOAT_EQ(GrowthOf(5, 5), 1.0f);
}

// 250 increments are shown as 100 frames, frame k the increment k * 250 /
// 100 rounded; a short history shows every increment after the unloaded
// first frame.
TEST(AnimationFrames, ALongHistoryIsShownInAHundredFrames) {
  EXPECT_EQ(HistoryFrameCount(250), 100);
  EXPECT_EQ(HistoryFrameCount(7), 8);
  struct Row {
    int32_t frame, m, increment;
  };
  for (Row r : {Row{2, 250, 5}, Row{3, 250, 8}, Row{5, 250, 12}, Row{100, 250, 250}, Row{2, 7, 1}, Row{8, 7, 7},
                Row{2, 99, 1}, Row{100, 99, 99}, Row{2, 100, 2}, Row{1, 250, 1}})
    EXPECT_EQ(IncrementOfFrame(r.frame, r.m), r.increment) << r.frame << " of " << r.m;
}

// Values edited by hand take the dialog's ranges when read, so a huge frame
// count never sizes the frame store and a speed above 100 never gives a
// negative interval.
TEST(AnimationFrames, SettingsTakeTheDialogsRangesWhenRead) {
  ScratchFolder folder;
  const std::string path = folder.File("User_anim.ini");
  struct Row {
    int32_t frames, speed, page;
    double duration;
    int32_t eFrames, eSpeed, ePage, eDuration;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Row rows[] = {
      {12, 85, 0, 100, 12, 85, 0, 100},
      {2000000000, 1000, 7, 1e12, 99, 100, 1, 10000},
      {-5, -3, -1, -4, 3, 0, 1, 1},
      {0, 0, 0, nan, 3, 0, 0, 1},
  };
  for (const Row& r : rows) {
    std::filesystem::remove(path);
    TKorvIniFile ini(path);
    ini.SetFrames(r.frames);
    ini.SetSpeed(r.speed);
    ini.SetAnimationPage(r.page);
    const TAnimationSettings s = ReadAnimationSettings(ini, r.duration);
    EXPECT_EQ(s.Frames, r.eFrames);
    EXPECT_EQ(s.Speed, r.eSpeed);
    EXPECT_EQ(s.Page, r.ePage);
    EXPECT_EQ(s.FrameDuration, r.eDuration);
    EXPECT_GE(AnimationInterval(s.Speed), 1);
  }
  EXPECT_EQ(AnimationInterval(0), 501);
  EXPECT_EQ(AnimationInterval(100), 1);
  EXPECT_EQ(AnimationInterval(1000), 1);
}

// The store keeps one byte per pixel and frame, and gives back each frame
// as it was drawn when its colours are the table's.
TEST(AnimationFrames, TheFrameStoreKeepsFramesAtOneBytePerPixel) {
  const TPaletteColors colors = TPalette8::Extend({0xFFFFFF, 0x0000FF, 0xFF0000});
  TPictureRecorder r(3, 20, 30, colors);
  for (int32_t i = 1; i <= 3; ++i) {
    TCanvas& c = r.WorkBitmap().Canvas();
    c.Brush.Color = clWhite;
    c.FillRect({0, 0, 30, 20});
    c.Brush.Color = i == 2 ? clBlue : clRed;
    c.FillRect({i * 5, 0, i * 5 + 4, 20});
    r.StoreFrame(i);
  }
  EXPECT_EQ(r.StoredBytes(), size_t(3 * 30 * 20));
  EXPECT_EQ(r.GetFrame(2).Pixel(11, 3), clBlue);
  EXPECT_EQ(r.GetFrame(2).Pixel(5, 3), clWhite);
  EXPECT_EQ(r.GetFrame(3).Pixel(16, 3), clRed);
  // Out of range: the work bitmap as it is.
  EXPECT_EQ(r.GetFrame(7).Pixel(16, 3), clRed);
}
