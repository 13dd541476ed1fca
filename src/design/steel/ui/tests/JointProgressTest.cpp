// The joint calculation's progress window: its captions, and the cancel
// button raising the stop flag that a run asks after every case, so that
// the run ends after the case during which it was pressed while the window
// stays open until the run frees it.
#include "design/steel/ui/frmJointProgress.h"

#include <gtest/gtest.h>

#include "foundation/tests/ProgramTextsOpen.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bars.h"

namespace {

TEST(JointProgress, CancelButtonEndsTheRunAfterItsCase) {
  TProgramTextsOpen texts;
  TfrmJointProgress* f = NewForm<TfrmJointProgress>(nullptr);
  EXPECT_EQ(f->Caption(), "Sz\xC3\xA1m\xC3\xADt\xC3\xA1s...");
  EXPECT_EQ(f->btnCancel->Caption(), "M\xC3\xA9gsem");
  EXPECT_FALSE(f->Stop);

  // A run over five cases, the button pressed while the third is computed.
  const int cases = 5;
  f->pbCalc->SetMin(0);
  f->pbCalc->SetMax(cases);
  f->pbCalc->SetPosition(0);
  f->Show();
  int computed = 0;
  for (int c = 1; c <= cases; ++c) {
    if (c == 3) f->btnCancel->Click();
    ++computed;
    f->pbCalc->SetPosition(c);
    Application->ProcessMessages();
    if (f->Stop) break;
  }
  EXPECT_EQ(computed, 3);
  EXPECT_EQ(f->pbCalc->Position(), 3);
  EXPECT_TRUE(f->Visible());
  EXPECT_EQ(f->ModalResult(), mrNone);
  f->Free();
}

}  // namespace
