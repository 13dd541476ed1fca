// The display actions of the result pages by page, and the result dialogs
// reaching the case records of the window's result page controls.
#include <gtest/gtest.h>

#include "display/ResultDisplayChoice.h"
#include "ui/main/ResultDisplayActions.h"
#include "ui/main/ResultPageControls.h"

TEST(ResultDisplayActions, EachResultPageHasItsDisplayAction) {
  struct TRow {
    const char* name;
    int32_t page;
  };
  for (const TRow& r : {TRow{"acStatAbraz", 0}, TRow{"acRezgAbraz", 1}, TRow{"acStabAbraz", 2}, TRow{"acVasAbraz", 3},
                        TRow{"acAcelAbraz", 4}, TRow{"acStatMinMax", -1}, TRow{"", -1}}) {
    EXPECT_EQ(ResultDisplayActionPage(r.name), r.page) << r.name;
    EXPECT_EQ(IsResultDisplayAction(r.name), r.page >= 0) << r.name;
  }
  // Every result page has its min / max action, the steel page too.
  for (const char* name : {"acStatMinMax", "acRezgMinMax", "acStabMinMax", "acVasMinMax", "acAcelMinMax"})
    EXPECT_TRUE(IsMinMaxAction(name)) << name;
  EXPECT_FALSE(IsMinMaxAction("acStatAbraz"));
  EXPECT_FALSE(IsMinMaxAction(""));
}

TEST(ResultDisplayActions, TheDialogsReadTheCaseRecordsOfThePage) {
  TResultPageControls controls;
  TResultCaseItem mode{};
  mode.AnalysisKind = 4;
  mode.CaseId = 2;
  mode.CaseEntry = 3;
  mode.Step = 5;
  controls.ScratchCaseLists.Vibration.Add(mode);
  InstallResultPageHooks(&controls);
  ASSERT_TRUE(ResultPageHooks.CaseRecord);
  uint8_t kind = 0, caseKind = 9;
  int32_t entry = 0, step = 0;
  EXPECT_TRUE(ResultPageHooks.CaseRecord(1, 1, kind, caseKind, entry, step));
  EXPECT_EQ(kind, 4);
  EXPECT_EQ(caseKind, 0);
  EXPECT_EQ(entry, 3);
  EXPECT_EQ(step, 5);
  EXPECT_FALSE(ResultPageHooks.CaseRecord(1, 2, kind, caseKind, entry, step));
  EXPECT_FALSE(ResultPageHooks.CaseRecord(2, 1, kind, caseKind, entry, step)) << "the buckling list is empty";
  InstallResultPageHooks(nullptr);
  EXPECT_FALSE(ResultPageHooks.CaseRecord);
  EXPECT_FALSE(ResultPageHooks.RefillCaseCombo);
}
