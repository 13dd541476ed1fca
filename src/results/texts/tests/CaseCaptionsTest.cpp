// Captions of modes and result cases: frequencies and factors shown or not,
// envelopes and governing kinds, and the analysis kind in front.
#include "loads/data/DBTeherEsetObj.h"
#include "results/texts/CaseCaptions.h"

#include "results/store/KvEredmFile.h"
#include "results/texts/ListItemTexts.h"
#include "results/texts/tests/TextsModelFixture.h"

namespace {

// Compares captions of vibration modes, buckling modes and result cases with strings built from
// the same numbered texts, names and formatted values, so no wording is fixed here. The functions
// for the active case read the shared context, so a test sets State and Rule first and then calls
// them with an output string. The derived fixture further down writes result blocks, from which
// load factors and mode frequencies are looked up. An output prefilled with "kept" shows whether a
// function clears the text or leaves it alone.
class CaseCaptionsTest : public TextsTest {};

TEST_F(CaseCaptionsTest, ModesWithTheirFrequencyOrFactor) {
  std::string s;
  VibrationModeCaption(3, s, 0);
  EXPECT_EQ(s, Format(P(546), 3));
  VibrationModeCaption(3, s, 2.5);
  // Vibration puts two blanks before the bracket; the buckling caption below has one.
  EXPECT_EQ(s, Format(P(546), 3) + "  (" + V(38, 2.5, true) + ")");
  VibrationModeCaptionDoc(1, s, -1);
  EXPECT_EQ(s, Format(D(10), 1));
  BucklingModeCaption(2, s, 0);
  EXPECT_EQ(s, Format(P(546), 2));
  // A negative buckling factor is shown, while the negative frequency above is dropped. Zero hides
  // the bracket in both.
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
  // Analysis kind 1 puts the linear text in front and kind 0 puts nothing there. Envelope kinds 4
  // and 5 share one text, and kind 0 gives the name of the case.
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
  // Analysis 5 without an envelope has no caption: the string is neither filled nor cleared.
  context.State.AnalysisKind = 5;
  context.State.EnvelopeKind = 0;
  GetResultCaseCaption(true, s);
  EXPECT_EQ(s, "kept");
  // State still says analysis 5, so this text comes from the arguments.
  GetResultCaseCaptionOf(0, 6, 0, s, false);
  EXPECT_EQ(s, D(924));
  FunctionDiagramCaseTitle(1, 2, 0, s);
  std::string head = linear;
  // The cast matters because std::toupper is undefined for a negative char other than EOF.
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
  // Analysis kinds 3 and 5 take the mode number from Step, here 2, even with no stored modes. A
  // nonzero CaseKind wins over CaseId, and its text depends on the analysis too: kind 4 gives 1437
  // or 1440.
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

// A nonlinear run of case 1 with the load factors 0.25 and 0.5, and the
// second-order vibration of case 2 (3 modes) and case 1 (2 modes) with the
// frequencies 10, 20, ..., 50.
class StoredResultCaptions : public CaseCaptionsTest {
 protected:
  // T fixes how many bytes are written, so callers name it. memcpy also serves offsets that do not
  // suit T's alignment, such as the double at byte 50 of the modes.
  template <typename T>
  static void At(std::vector<uint8_t>& b, size_t at, T v) {
    std::memcpy(&b[at], &v, sizeof v);
  }
  void SetUp() override {
    CaseCaptionsTest::SetUp();
    fixture::AddLoadCases(db, 2);
    Node(0, 0, 0);  // results belong to a model with nodes
    Node(1, 0, 0);
    db.NewFiles();
    TPackedFile& f = *db.ResultFile();
    using namespace rblk;
    std::vector<uint8_t> index(8), params(kParamBytes, 0), steps(2 * kStepBytes, 0);
    At<int32_t>(index, 0, 1);
    At<int32_t>(index, 4, 2);
    At<int32_t>(params, kParamCaseId, 1);
    At<double>(steps, 8, 0.25);
    At<double>(steps, kStepBytes + 8, 0.5);
    // Two entries of 22 bytes, with the case id at byte 2 and the mode count at byte 4, so the
    // second entry uses 24 and 26. Their 3 + 2 modes need five records of 50 bytes.
    std::vector<uint8_t> vibration(44, 0), modes(5 * 50, 0);
    At<int16_t>(vibration, 2, 2);
    At<int16_t>(vibration, 4, 3);
    At<int16_t>(vibration, 24, 1);
    At<int16_t>(vibration, 26, 2);
    for (int m = 0; m < 5; ++m) At<double>(modes, size_t(m) * 50, 10.0 * (m + 1));
    for (const auto& [id, block] : {std::pair{kResultIndexII, &index}, std::pair{kNonlinearParams, &params},
                                    std::pair{kStepsII, &steps}, std::pair{kVibrationIIEntries, &vibration},
                                    std::pair{kVibrationIIModes, &modes}})
      f.WriteBlock(id, block->data(), int32_t(block->size()));
    // Comes last, when all five blocks are in the file.
    db.CreateResultSets();
  }
};

TEST_F(StoredResultCaptions, NonlinearFactorsAndVibrationModes) {
  const std::string first = db.LoadCases().CaseName(1);
  std::string s;
  // The third argument picks the step: 2 gives the second factor, 0.5.
  FunctionDiagramCaseTitle(2, 0, 2, s);
  std::string head = D(635);
  head[0] = char(std::toupper(static_cast<unsigned char>(head[0])));
  EXPECT_EQ(s, head + " - " + first + " (0.500)");
  context.State.AnalysisKind = 2;
  context.State.EnvelopeKind = 0;
  context.State.ResultNumber = 1;
  s.clear();
  GetResultCaseCaption(false, s);
  EXPECT_EQ(s, Format(D(639), D(635), first + " (0.250)"));
  TResultCaseEntry entry;
  entry.AnalysisKind = 2;
  entry.CaseId = 1;
  entry.Entry = 1;
  entry.Step = 2;
  ResultCaseEntryText(entry, s);
  EXPECT_EQ(s, first + " (0.500)");

  context.State.AnalysisKind = 4;
  // Result numbers run on across the cases: three modes of case 2 come first, so 4 is record index
  // 3 with frequency 10 * (3 + 1) = 40.
  context.State.ResultNumber = 4;  // the first mode of case 1
  s = "kept";
  ActiveVibrationModeCaption(true, s);
  EXPECT_EQ(s, Format(P(546), 1) + "  (" + V(38, 40, true) + ")");
  ActiveVibrationModeCaptionDoc(false, s);
  EXPECT_EQ(s, Format(D(10), 1));
  ActiveVibrationModeNumber(s);
  EXPECT_EQ(s, ": 1");
  // Counts the modes of the active case, not all five.
  EXPECT_EQ(ActiveVibrationModeCount(), 2);
  EXPECT_EQ(ActiveBucklingModeCount(), 0);
  s.clear();
  GetResultCaseCaption(true, s);
  EXPECT_EQ(s, first);
  // The values follow the declared field order. Step 3 of the first entry is record index 2, hence
  // frequency 30.
  entry = TResultCaseEntry{4, 0, 2, 1, 3};
  ResultCaseEntryText(entry, s);
  EXPECT_EQ(s, Format(P(546), 3) + "  (" + V(38, 30, true) + ")");
  s = "kept";
  ActiveBucklingModeCaption(true, s);
  EXPECT_EQ(s, "kept");
}

}  // namespace
