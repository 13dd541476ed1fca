/*
 * Checks the helpers that turn a calculation's progress and storage needs into texts and numbers,
 * calling each with fixed values; only the caption test opens the program texts first.
 */
#include <gtest/gtest.h>

#include "analysis/CalcProgress.h"
#include "foundation/settings/StringTable.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"

TEST(CalcProgress, CountsShowADashForNoneAndReadBack) {
  EXPECT_EQ(CountText(0), "\xE2\x80\x94");
  EXPECT_EQ(CountFromText(CountText(0)), 0);
  EXPECT_EQ(CountText(1234), "1234");
  EXPECT_EQ(CountFromText("1234"), 1234);
  // A partly numeric text gives 0, not its leading 12, and so does a number beyond 32 bits.
  EXPECT_EQ(CountFromText("12a"), 0);
  EXPECT_EQ(CountFromText("99999999999"), 0);
}

TEST(CalcProgress, CaptionsNameThePassOnlyWhenThereAreSeveral) {
  OpenProgramTexts();
  EXPECT_EQ(PassCaption(0, "frame.kvs", 1, 1), FormatTextArgs(ProgramText(1168), {"frame.kvs"}));
  EXPECT_EQ(PassCaption(4, "frame.kvs", 2, 3), FormatTextArgs(ProgramText(1172), {"frame.kvs"}) + " (2/3)");
}

TEST(CalcProgress, BarsShareThePassesAndNeverFail) {
  struct Case {
    int32_t position, range, pass, passCount, bar;
  };
  // Half of pass 2 of 3 is (1 + 0.5) / 3 = 50; 2.5 rounds to 3; a zero range gives a full bar.
  for (const Case c : {Case{50, 100, 1, 1, 50}, Case{50, 100, 2, 3, 50}, Case{100, 100, 3, 3, 100},
                       Case{5, 100, 1, 2, 3}, Case{7, 0, 1, 1, 100}})
    EXPECT_EQ(OverallBarPosition(c.position, c.range, c.pass, c.passCount), c.bar) << c.position << " " << c.pass;
  EXPECT_EQ(PhaseBarPosition(1, 3), 33);
  EXPECT_EQ(PhaseBarPosition(1, 0), 100);
}

TEST(CalcProgress, ElapsedTimeKeepsCountingPastADay) {
  EXPECT_EQ(ElapsedText(0), "00:00:00");
  // The fraction of a second is dropped, not rounded up.
  EXPECT_EQ(ElapsedText(3723.9), "01:02:03");
  EXPECT_EQ(ElapsedText(26 * 3600 + 5), "26:00:05");
}

TEST(CalcProgress, TheStorageEstimateCapsEachResultBlock) {
  const int64_t none[5] = {0, 0, 0, 0, 0};
  EXPECT_DOUBLE_EQ(ResultStorageMB(3, none), 0);
  const int64_t plates[5] = {0, 0, 0, 1000000, 0};
  // Two blocks at the cap of 2097152 bytes make 4 MB.
  EXPECT_DOUBLE_EQ(ResultStorageMB(1, plates), 2 * 2097152.0 / 1024 / 1024);
  // Equations of a frame: 8 E (n + 1) + 48 n E bytes, 144 n per node and line.
  EXPECT_DOUBLE_EQ(TotalStorageMB(1.0, 2, none, 1024, 10, 5), (8.0 * 1024 * 3 + 144.0 * 2 * 15 + 48.0 * 2 * 1024) / 1048576 + 1.2);
}
