// The progress information: the own window and the caller's controls, the
// percentage sent once, the two cancels, and commands before the start.
#include "ZelFixture.h"

#include "libs/rtfdoc/ZelRtf.h"

namespace {

class ZelProgress : public ZelFixture {};

// The command is a character and a blank, with any text after it: "a " starts, "p " sets the
// percentage from the two numbers, "1 " and "2 " set the lines, and "e " ends.
TEST_F(ZelProgress, OwnWindowGetsLinesAndAPercentageOnce) {
  TZelFakeForms forms;
  EXPECT_EQ(zl_lauf(0, 0, "a "), 1);
  const zelrtf::TZelProgressSnapshot started = zelrtf::ProgressSnapshot();
  // An assertion, because the number goes into every expected call below.
  ASSERT_NE(started.window, 0);
  EXPECT_TRUE(started.clockRunning);
  const std::string w = std::to_string(started.window);
  EXPECT_EQ(zl_lauf(1, 3, "p "), 1);
  EXPECT_EQ(zl_lauf(1, 3, "p "), 1);  // the same percentage: nothing sent
  EXPECT_EQ(zl_lauf(0, 0, "1 Lesen"), 1);
  EXPECT_EQ(zl_lauf(0, 0, "2 Tabelle 3"), 1);
  EXPECT_EQ(zl_lauf(2, 3, "p "), 1);
  EXPECT_EQ(zl_lauf(0, 0, "e "), 1);
  // Each show carries the whole state, so a new line repeats the last percentage. Fractions are
  // cut: 1 of 3 gives 33, 2 of 3 gives 66. The second "1 of 3" leaves no entry.
  const std::vector<std::string> expected{"open " + w,
                                          "show " + w + " ||0",
                                          "show " + w + " ||33",
                                          "show " + w + " Lesen||33",
                                          "show " + w + " Lesen|Tabelle 3|33",
                                          "show " + w + " Lesen|Tabelle 3|66",
                                          "close " + w};
  EXPECT_EQ(forms.progressCalls, expected);
  EXPECT_FALSE(zelrtf::ProgressSnapshot().clockRunning);
  EXPECT_TRUE(forms.controlCalls.empty());
}

TEST_F(ZelProgress, CallersControlsAreUsedWithoutAWindow) {
  TZelFakeForms forms;
  int bar = 0, text = 0;
  // Non-zero numbers at the start choose the caller's bar and text control instead of a window.
  // The addresses of two local variables serve as distinct handles.
  EXPECT_EQ(zl_lauf(reinterpret_cast<intptr_t>(&bar), reinterpret_cast<intptr_t>(&text), "a "), 1);
  EXPECT_FALSE(zelrtf::ProgressSnapshot().clockRunning);
  EXPECT_EQ(zl_lauf(1, 3, "p "), 1);
  EXPECT_EQ(zl_lauf(0, 0, "1 Eins"), 1);
  EXPECT_EQ(zl_lauf(0, 0, "2 Zwei"), 1);
  EXPECT_EQ(zl_lauf(0, 0, "e "), 1);
  // Both lines go to the one text control, the later replacing the earlier. The end sets the bar
  // to 0 and empties the text.
  const std::vector<std::string> expected{"bar 33", "text Eins", "text Zwei", "bar 0", "text "};
  EXPECT_EQ(forms.controlCalls, expected);
  EXPECT_TRUE(forms.progressCalls.empty());
}

TEST_F(ZelProgress, BothCancelsAnswerTheNextCommandAndAbortTheDocument) {
  TZelFakeForms forms;
  // The caller's own request.
  zl_lauf(0, 0, "a ");
  // The request itself still answers 1 and aborts nothing; the next command answers 0 and marks
  // the document aborted.
  EXPECT_EQ(zl_lauf(0, 0, "t "), 1);
  EXPECT_FALSE(zelrtf::DocumentAborted());
  EXPECT_EQ(zl_lauf(0, 0, "1 weiter"), 0);
  EXPECT_TRUE(zelrtf::DocumentAborted());
  // A request is answered once, so the same command goes through again.
  EXPECT_EQ(zl_lauf(0, 0, "1 weiter"), 1);
  zl_lauf(0, 0, "t ");
  // The percentage command reports a cancel just as the line commands do.
  EXPECT_EQ(zl_lauf(1, 2, "p "), 0);
  zl_lauf(0, 0, "e ");
  // The user closing the window: the document is aborted at once.
  zelrtf::SetDocumentAborted(false);
  zl_lauf(0, 0, "a ");
  // From here the fake reports a cancel asked in the window, without any "t " command.
  forms.cancelled = 1;
  EXPECT_EQ(zl_lauf(0, 0, "2 weiter"), 0);
  EXPECT_TRUE(zelrtf::DocumentAborted());
  EXPECT_EQ(zl_lauf(0, 0, "2 weiter"), 1);
  zl_lauf(0, 0, "e ");
  // Without windows the request works alike.
  zelrtf::SetUiForms(nullptr);
  zelrtf::SetDocumentAborted(false);
  zl_lauf(0, 0, "a ");
  zl_lauf(0, 0, "t ");
  EXPECT_EQ(zl_lauf(0, 0, "2 weiter"), 0);
  EXPECT_TRUE(zelrtf::DocumentAborted());
  zl_lauf(0, 0, "e ");
}

TEST_F(ZelProgress, CommandsBeforeTheStartDoNothing) {
  TZelFakeForms forms;
  EXPECT_EQ(zl_lauf(0, 0, "1 verloren"), 1);
  EXPECT_EQ(zl_lauf(1, 3, "p "), 1);
  EXPECT_EQ(zl_lauf(0, 0, "e "), 1);
  EXPECT_EQ(zl_lauf(0, 0, nullptr), 1);
  EXPECT_TRUE(forms.progressCalls.empty());
  zl_lauf(0, 0, "a ");
  // The text sent before the start was dropped, not kept for the window opened now.
  EXPECT_EQ(zelrtf::ProgressSnapshot().line1, "");
  EXPECT_EQ(zl_lauf(5, 0, "p "), 1);  // no whole: the bar stays
  // 250 of 100 would be 250 percent; the value is held at 100.
  EXPECT_EQ(zl_lauf(250, 100, "p "), 1);
  EXPECT_EQ(zelrtf::ProgressSnapshot().percent, 100);
  zl_lauf(0, 0, "e ");
}

}  // namespace
