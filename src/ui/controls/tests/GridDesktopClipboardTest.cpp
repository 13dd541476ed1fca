// Tables copy to and from other programs: on an X display a second program reads the text and the region block a grid copied, and copies text with LF line ends that the grid pastes without the block it had put there before.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/text/FloatText.h"
#include "platform/system/SysClipboard.h"
#include "platform/system/SysProcess.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/GridRegion.h"
#include "ui/controls/SajatGrid.h"
#include "ui/controls/tests/GridOwner.h"

namespace {

// Handles events (a clipboard owner answers the other program from them)
// until done() or the time is up.
bool Until(const std::function<bool()>& done, int seconds = 15) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    Application->ProcessMessages();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

const char* const kCopied = "1\trow 1\t1.5\r\n2\trow 2\t2.5\r\n";

}  // namespace

TEST(GridDesktopClipboard, CopiesReachOtherProgramsAndTheirTextPastes) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("GridDesktopClipboardChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the table did not travel through the desktop clipboard";
}

TEST(GridDesktopClipboardChild, Grid) {
  if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
  SetDecimalSeparator('.');
  TForm form(nullptr);
  form.SetBounds(10, 10, 900, 300);
  auto* grid = new TTmrDrawGrid(&form);
  grid->SetParent(&form);
  grid->SetBounds(0, 0, 880, 280);
  TGridOwner owner;
  owner.Attach(grid, 4);
  form.Show();
  ASSERT_TRUE(WaitUntilShown(&form));

  grid->SetSelection(TGridRect{0, 1, 2, 2});
  grid->CopyToClipboard();
  std::atomic<bool> ended{false};
  int otherCode = -1;
  std::thread other([&] {
    otherCode = sys::RunProgram({std::string(KORVAN_BIN_DIR) + "/ui_controls_tests",
                                 "--gtest_filter=GridClipboardOtherChild.*", "--gtest_brief=1"});
    ended = true;
  });
  std::string text;
  const bool copied = Until([&] { return ended || (sys::GetClipboardText(text) && text.rfind("p1", 0) == 0); }, 20);
  EXPECT_TRUE(copied) << "the other program copied nothing";
  if (copied && !ended) {
    EXPECT_EQ(text, "p1\t11.25\r\np2\t12.75\r\n");
    grid->SetSelection(TGridRect{1, 3, 1, 3});
    EXPECT_TRUE(grid->PasteFromClipboard());
    EXPECT_TRUE(owner.errors.empty());
    EXPECT_EQ(owner.rows[2][1], "p1");
    EXPECT_EQ(owner.rows[2][2], "11.25");
    EXPECT_EQ(owner.rows[3][1], "p2");
    EXPECT_EQ(owner.rows[3][2], "12.75");
    // The block this grid put there went with its text.
    EXPECT_TRUE(owner.numbers.empty());
  }
  // Taking the clipboard back tells the other program to end.
  sys::SetClipboardText("done");
  Until([&] { return ended.load(); }, 20);
  other.join();
  EXPECT_EQ(otherCode, 0) << "the other program did not read what the grid copied";
}

// The other program: reads what the grid copied and copies two lines of
// text ended by LF alone, as this desktop's programs write them.
TEST(GridClipboardOtherChild, ReadsTheTableAndCopiesText) {
  if (!OnVirtualDisplay()) GTEST_SKIP() << "only as the other program";
  EnsureApplication();
  std::string text;
  EXPECT_TRUE(Until([&] { return sys::GetClipboardText(text) && text == kCopied; })) << text;
  std::vector<uint8_t> bytes;
  TRegionBlock block;
  EXPECT_TRUE(sys::GetClipboardData(sys::RegisterClipboardFormat("KORVAN_TABLEREGION"), bytes));
  ASSERT_TRUE(ReadRegionBlock(bytes.data(), bytes.size(), block));
  EXPECT_EQ(block.W, -3);
  EXPECT_EQ(block.Values, (std::vector<double>{1.5, 2.5}));
  const std::string lines = "p1\t11.25\np2\t12.75\n";
  ASSERT_TRUE(sys::SetClipboardData(sys::CF_TEXT, std::vector<uint8_t>(lines.begin(), lines.end())));
  EXPECT_TRUE(Until([&] { return sys::GetClipboardText(text) && text == "done"; }, 20));
}
