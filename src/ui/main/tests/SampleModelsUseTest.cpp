// A new user's first hour with the shipped plane frame, in the main window:
// the open dialog's preview and File > Open on the sample read a copy, and
// the model opens untitled; Linear static first asks
// where to keep the model, then runs without a question about the plane
// model's restraints; the vibration dialog offers as many modes as the frame
// has (two) and the run finds them; nothing beside the program is written;
// the copy saved under the engineer's name reopens with its results.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "foundation/settings/StringTable.h"
#include "model/core/KorvDataBase.h"
#include "platform/system/SysFiles.h"
#include "results/store/ResultSets.h"
#include "ui/main/OpenKorv.h"
#include "ui/main/frRezges.h"
#include "ui/main/tests/RunDialogsWindow.h"

namespace {

// Every file of the shipped samples' folder with its bytes.
std::vector<std::pair<std::string, std::string>> ShippedSampleFiles() {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& e : std::filesystem::directory_iterator(sys::ExecutableFolder() + "samples")) {
    std::ifstream in(e.path(), std::ios::binary);
    files.emplace_back(e.path().filename().string(), std::string(std::istreambuf_iterator<char>(in), {}));
  }
  std::sort(files.begin(), files.end());
  return files;
}

class SampleModelsUse : public RunDialogsWindow {
 protected:
  void SetUp() override {
    RunDialogsWindow::SetUp();
    AskYesNoProc = [](const std::string& text, int32_t) {
      SampleQuestions().push_back(text);
      return true;
    };
    SampleQuestions().clear();
  }
  static std::vector<std::string>& SampleQuestions() {
    static std::vector<std::string> questions;
    return questions;
  }
};

}  // namespace

TEST_F(SampleModelsUse, TheShippedPlaneFrameOpensAsACopyRunsWithoutAQuestionAndIsNeverWritten) {
  const auto shipped = ShippedSampleFiles();
  ASSERT_FALSE(shipped.empty());
  const std::string sample = sys::ExecutableFolder() + "samples/PlaneFrame.kvs";
  {
    // The open dialog's preview shows it, from a copy as well.
    TOpenKorvDialog d;
    d.PreviewCheck->SetChecked(true);
    d.SelectionChanged(sample);
    EXPECT_EQ(d.PreviewDataBase().Nodes().Count(), 6);
  }
  EXPECT_EQ(ShippedSampleFiles(), shipped);
  responder_.FileNames = {sample};
  Run("acBetolt");
  EXPECT_FALSE(Db().HasModelFile()) << "an untitled copy";
  EXPECT_EQ(Db().ModelName, ProgramText(kTextUntitledModel));
  EXPECT_EQ(Db().Nodes().Count(), 6);

  // Linear static asks where the model goes, then runs without a question.
  const std::string mine = folder_.File("MyFrame.kvs");
  responder_.FileNames = {mine};
  Run("acStatikaI");
  EXPECT_EQ(Db().GetFileName(), mine);
  EXPECT_TRUE(SampleQuestions().empty()) << SampleQuestions().front();
  ASSERT_NE(Db().ResultSets(), nullptr);

  // The vibration dialog's first offer is what the frame can give.
  int32_t offered = 0;
  answer_ = [&offered](TForm& f) {
    auto* d = dynamic_cast<TfrmRezges*>(&f);
    if (!d) return int(mrCancel);
    offered = d->edFrekvDb->ValueInt();
    return int(mrOk);
  };
  Run("acRezgesI");
  EXPECT_EQ(offered, 2);
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();
  ASSERT_NE(Db().ResultSets(), nullptr);
  EXPECT_EQ(Db().ResultSets()->RezgesI->GetModeCount(1), 2);
  EXPECT_EQ(ShippedSampleFiles(), shipped) << "nothing beside the program was written";

  // The engineer's copy reopens with its runs.
  responder_.FileNames = {mine};
  Run("acBetolt");
  EXPECT_EQ(Db().GetFileName(), mine);
  ASSERT_NE(Db().ResultSets(), nullptr);
  EXPECT_EQ(Db().ResultSets()->RezgesI->GetModeCount(1), 2);
  EXPECT_EQ(ShippedSampleFiles(), shipped);
}
