// Captions of modes and result cases: frequencies and factors shown or not,
// envelopes and governing kinds, and the analysis kind in front.
#include "results/texts/CaseCaptions.h"

#include "results/texts/ListItemTexts.h"
#include "results/texts/tests/TextsModelFixture.h"

namespace {

class CaseCaptionsTest : public TextsTest {};

TEST_F(CaseCaptionsTest, ModesWithTheirFrequencyOrFactor) {
  std::string s;
  VibrationModeCaption(3, s, 0);
  EXPECT_EQ(s, Format(P(546), 3));
  VibrationModeCaption(3, s, 2.5);
  EXPECT_EQ(s, Format(P(546), 3) + "  (" + V(38, 2.5, true) + ")");
  VibrationModeCaptionDoc(1, s, -1);
  EXPECT_EQ(s, Format(D(10), 1));
  BucklingModeCaption(2, s, 0);
  EXPECT_EQ(s, Format(P(546), 2));
  BucklingModeCaption(2, s, -4.5);
  EXPECT_EQ(s, Format(P(546), 2) + " (" + V(61, -4.5) + ")");
  BucklingModeCaptionDoc(2, s, 7);
  EXPECT_EQ(s, Format(D(10), 2) + " (" + V(61, 7) + ")");
}

TEST_F(CaseCaptionsTest, ResultCasesOfTheActiveView) {
  struct TCase {
    uint8_t analysis, envelope, rule;
    bool withKind;
    std::string caption;
  };
  const std::string linear = D(634);
  const TCase cases[] = {
      {1, 2, 0, true, Format(D(639), linear, D(632))},
      {1, 5, 3, true, Format(D(639), linear, D(633))},
      {0, 5, 1, true, D(633) + " (" + D(646) + ")"},
      {0, 4, 0, false, D(633)},
      {0, 0, 0, true, db.LoadCases().CaseName(1)},
      {1, 0, 0, true, Format(D(639), linear, db.LoadCases().CaseName(1))},
  };
  for (const TCase& c : cases) {
    context.State.AnalysisKind = c.analysis;
    context.State.EnvelopeKind = c.envelope;
    context.State.CaseId = 1;
    context.Rule = c.rule;
    std::string s;
    GetResultCaseCaption(c.withKind, s);
    EXPECT_EQ(s, c.caption) << int(c.analysis) << "/" << int(c.envelope);
  }
  std::string s = "kept";
  context.State.AnalysisKind = 5;
  context.State.EnvelopeKind = 0;
  GetResultCaseCaption(true, s);
  EXPECT_EQ(s, "kept");
  GetResultCaseCaptionOf(0, 6, 0, s, false);
  EXPECT_EQ(s, D(924));
  FunctionDiagramCaseTitle(1, 2, 0, s);
  std::string head = linear;
  head[0] = char(std::toupper(static_cast<unsigned char>(head[0])));
  EXPECT_EQ(s, head + " - " + D(920));
  // Without mode results there is no mode to name.
  EXPECT_EQ(ActiveBucklingModeCount(), 0);
  s = "kept";
  ActiveBucklingModeNumber(s);
  EXPECT_EQ(s, "");
}

TEST_F(CaseCaptionsTest, ResultCaseEntries) {
  struct TCase {
    uint8_t analysis, kind;
    std::string caption;
  };
  const TCase cases[] = {
      {1, 0, db.LoadCases().CaseName(1)}, {1, 4, P(1437)}, {2, 4, P(1440)}, {2, 6, P(1442)},
      {3, 0, Format(P(546), 2)},          {5, 0, Format(P(546), 2)},       {7, 0, "kept"},
  };
  for (const TCase& c : cases) {
    TResultCaseEntry e;
    e.AnalysisKind = c.analysis;
    e.CaseKind = c.kind;
    e.CaseId = 1;
    e.Step = 2;
    std::string s = "kept";
    ResultCaseEntryText(e, s);
    EXPECT_EQ(s, c.caption) << int(c.analysis) << "/" << int(c.kind);
  }
}

}  // namespace
