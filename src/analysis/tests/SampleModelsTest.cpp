// The sample models that ship beside the program, run as a new user runs
// them: a copy of each (the shipped files are never written) takes a linear
// static run without a question, and the supports of its dead load case
// carry the weight of its members worked by hand from their sizes, the
// densities of steel (7850 kg/m3) and concrete (2500 kg/m3) and g = 9.81,
// plus the loads the case puts on its beams.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "analysis/RunParamRecords.h"
#include "analysis/VibrationModes.h"
#include "analysis/tests/FrameModels.h"
#include "analysis/tests/ModelRunTest.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/DBTeherEsetObj.h"

namespace {

constexpr double kSampleGravity = 9.81;  // m/s2, the model's gravity

struct TSampleWeight {
  const char* File;
  double DeadLoad;  // kN, downwards: the members' weight and the case's beam loads
};

// PlaneFrame: three columns 0.3 x 0.3 x 4 m and two beams 0.3 x 0.5 x 6 m of
// steel, 20 kN/m on the beams. Slab: a plate 8 x 6 m less a 2 x 2 m opening,
// 0.2 m thick. SpaceFrame: eighteen columns 0.4 x 0.4 x 3.5 m and
// twenty-four beams 0.3 x 0.6 x 5 m of concrete, 15 kN/m on the beams.
const TSampleWeight kSampleWeights[] = {
    {"PlaneFrame.kvs", (3 * 0.09 * 4 + 2 * 0.15 * 6) * 7850 * kSampleGravity / 1000 + 20 * 12},
    {"Slab.kvs", (8 * 6 - 2 * 2) * 0.2 * 2500 * kSampleGravity / 1000},
    {"SpaceFrame.kvs", (18 * 0.16 * 3.5 + 24 * 0.18 * 5) * 2500 * kSampleGravity / 1000 + 15 * 24 * 5},
};

class SampleModelsTest : public ModelRunTest {
 protected:
  void SetUp() override {
    ModelRunTest::SetUp();
    Questions().clear();
    AskYesNoProc = [](const std::string& text, int32_t) {
      Questions().push_back(text);
      return true;
    };
  }
  void TearDown() override {
    AnalysisParamsDialog = nullptr;
    ShowErrorProc = nullptr;
    ModelRunTest::TearDown();
  }
  // A copy of a shipped sample, open.
  void OpenSample(const std::string& name) {
    const std::string copy = folder_.File(name);
    std::filesystem::copy_file(std::string(KORVAN_BIN_DIR) + "/samples/" + name, copy,
                               std::filesystem::copy_options::overwrite_existing);
    db.Create();
    ASSERT_TRUE(db.Open(copy, false));
  }
  // The questions the run asked (the question procedure takes no state).
  static std::vector<std::string>& Questions() {
    static std::vector<std::string> questions;
    return questions;
  }
  ScratchFolder folder_;
};

TEST_F(SampleModelsTest, EachSampleRunsWithoutAQuestionAndItsSupportsCarryItsOwnWeight) {
  for (const TSampleWeight& sample : kSampleWeights) {
    SCOPED_TRACE(sample.File);
    OpenSample(sample.File);
    const int32_t dead = db.LoadCases().FindCaseByName("Dead");
    ASSERT_GE(dead, 1);
    Questions().clear();
    std::vector<std::array<float, 6>> reactions;
    ASSERT_TRUE(RunRecordingReactions(db, reactions));
    EXPECT_TRUE(Questions().empty()) << "first question: " << (Questions().empty() ? "" : Questions().front());
    const size_t cases = size_t(db.LoadCases().Count());
    ASSERT_GT(cases, 0u);
    ASSERT_EQ(reactions.size() % cases, 0u);
    const size_t perCase = reactions.size() / cases;
    double vertical = 0;
    for (size_t k = 0; k < perCase; ++k) vertical += reactions[size_t(dead - 1) * perCase + k][2];
    EXPECT_NEAR(vertical, -sample.DeadLoad, 1e-4 * sample.DeadLoad);
  }
}

// The vibration dialog's first offer fits the plane frame: its three eaves
// nodes move in x and z only, six freedoms that surely carry mass, so two
// modes, which a run finds. The six modes offered before are refused with a
// message that says how many there can be and what to change.
TEST_F(SampleModelsTest, TheVibrationDialogsFirstOfferFitsThePlaneFrame) {
  // The slab's 62 nodes less the 28 held on its edges move in z only; the
  // space frame's 18 nodes above the ground move in x, y and z.
  const std::pair<const char*, int64_t> counts[] = {{"Slab.kvs", 34}, {"SpaceFrame.kvs", 54}};
  for (const auto& [name, translations] : counts) {
    OpenSample(name);
    EXPECT_EQ(FreeMassTranslations(db), translations) << name;
    EXPECT_EQ(DefaultVibrationModes(db), 6) << name;
  }
  OpenSample("PlaneFrame.kvs");
  EXPECT_EQ(FreeMassTranslations(db), 6);
  ASSERT_EQ(DefaultVibrationModes(db), 2);
  static std::string shown;
  ShowErrorProc = [](const std::string& text) { shown = text; };
  for (const int32_t modes : {2, 6}) {
    SCOPED_TRACE(modes);
    static TSzamParamRec given;
    TVibrationChoice c;
    c.Modes = modes;
    given = TSzamParamRec{};
    FillVibrationRecord(c, 0, given);
    AnalysisParamsDialog = [](TKorvDataBase&, TSzamParamRec& p) {
      p = given;
      return true;
    };
    shown.clear();
    bool started = false;
    TSzamParamRec params{};
    const bool ran = RunAnalysis(db, atVibration1, started, params);
    if (modes == 2) {
      EXPECT_TRUE(ran) << shown;
      EXPECT_TRUE(shown.empty()) << shown;
    } else {
      const std::string wording = ProgramText(1208);
      const size_t number = wording.find("%s");
      ASSERT_NE(number, std::string::npos);
      EXPECT_NE(shown.find(wording.substr(0, number)), std::string::npos) << shown;
      EXPECT_NE(shown.find(wording.substr(number + 2)), std::string::npos) << shown;
      EXPECT_EQ(shown.find("than element"), std::string::npos) << shown;
    }
  }
}

}  // namespace
