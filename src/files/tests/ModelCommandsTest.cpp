// The file commands: which file a name opens, a missing file refused with the
// open model kept, save falling back to save as, save as refusing what it may
// not write, and the save question answered before an analysis.
#include "files/ModelCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "files/RecoveryFiles.h"
#include "files/tests/PrivateTemp.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/FileProcs.h"
#include "foundation/tests/ScratchFolder.h"
#include "foundation/text/TextProcs.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/FileFaults.h"
#include "platform/system/SysFiles.h"
#include "platform/system/tests/FileModesHold.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> shownMessages;

class ModelCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    temp_ = std::make_unique<PrivateTemp>(folder_.File("tmp"));
    shownMessages.clear();
    ShowWarningProc = [](const std::string& t, int32_t) { shownMessages.push_back(t); };
    ShowErrorProc = [](const std::string& t) { shownMessages.push_back(t); };
    AskYesNoProc = [](const std::string& t, int32_t) {
      shownMessages.push_back(t);
      return false;
    };
    ini_ = std::make_unique<TKorvIniFile>(folder_.File("User_test.ini"));
    ProgramSettings = ini_.get();
    db_.Create();
    ModelFileShell = TModelFileShell{};
    ModelFileShell.DataBase = &db_;
    ModelFileShell.SaveDialog = [this](const std::string&, const std::string&, std::string& chosen,
                                       int32_t& version, bool& withResults) {
      ++saveDialogs_;
      chosen = saveAsName_;
      version = saveAsVersion_;
      withResults = true;
      return !saveAsName_.empty();
    };
    ModelFileShell.AskSaveModel = [this](const std::string& t) {
      shownMessages.push_back(t);
      return saveAnswer_;
    };
    ModelFileShell.AskYesNoCancel = [](const std::string& t) {
      shownMessages.push_back(t);
      return int32_t(kAnswerYes);
    };
  }
  void TearDown() override {
    ModelFileShell = TModelFileShell{};
    ProgramSettings = nullptr;
    ShowWarningProc = nullptr;
    ShowErrorProc = nullptr;
    AskYesNoProc = nullptr;
    temp_.reset();
  }
  std::string File(const std::string& name) const { return folder_.File(name); }

  ScratchFolder folder_;
  std::unique_ptr<PrivateTemp> temp_;
  std::unique_ptr<TKorvIniFile> ini_;
  TKorvDataBase db_;
  int saveDialogs_ = 0;
  std::string saveAsName_;
  int32_t saveAsVersion_ = kCurrentVersionCode;
  int32_t saveAnswer_ = kAnswerCancel;
};

}  // namespace

TEST(ModelFileToOpen, ModelFileOfAName) {
  const std::pair<std::string, std::string> cases[] = {
      {"/w/Frame.kve", "/w/Frame.kvs"},  {"/w/Frame", "/w/Frame.kvs"},     {"/w/OLD.KVD", "/w/OLD.KVD"},
      {"/w/a.b/Frame", "/w/a.b/Frame.kvs"}, {"/w/Frame.KVS", "/w/Frame.kvs"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(ModelFileToOpen(name), expected) << name;
}

TEST_F(ModelCommandsTest, AMissingFileIsRefusedAndTheOpenModelStays) {
  fixture::BuildGrid(db_, 2, 2);
  ASSERT_TRUE(db_.Save(File("Open"), false));
  const int64_t nodes = db_.NodeCount();
  LoadModelFile(File("Nothing.kve"), false);
  ASSERT_EQ(shownMessages.size(), 1u);
  EXPECT_EQ(shownMessages[0], FormatTextArgs(ProgramText(kTextFileMissing), {File("Nothing.kvs")}));
  EXPECT_EQ(db_.GetFileName(), File("Open.kvs"));
  EXPECT_EQ(db_.NodeCount(), nodes);
}

TEST_F(ModelCommandsTest, OpenThenSaveKeepsTheModelAndListsItAmongRecentFiles) {
  fixture::BuildGrid(db_, 3, 2);
  ASSERT_TRUE(db_.Save(File("Frame"), false));
  const int64_t nodes = db_.NodeCount();
  db_.CloseFiles();  // an open pair would make the file read-only to others
  TKorvDataBase other;
  other.Create();
  ModelFileShell.DataBase = &other;
  std::ofstream(AutoSaveFileName()) << "stale";
  LoadModelFile(File("Frame"), false);
  EXPECT_TRUE(shownMessages.empty());
  EXPECT_EQ(other.GetFileName(), File("Frame.kvs"));
  EXPECT_EQ(other.NodeCount(), nodes);
  EXPECT_FALSE(fs::exists(AutoSaveFileName()));
  EXPECT_EQ(ini_->GetRecentFile(1), File("Frame.kvs"));
  other.Changed({ckModified});
  EXPECT_EQ(SaveModelCommand(), kAnswerYes);
  EXPECT_FALSE(other.PendingChanges.Has(ckModified));
  EXPECT_EQ(saveDialogs_, 0);
}

TEST_F(ModelCommandsTest, BackupCopyBeforeSavingWhenTheSettingsAskForIt) {
  fixture::BuildGrid(db_, 2, 2);
  ASSERT_TRUE(db_.Save(File("Frame"), false));
  ini_->SetBackup(true);
  ini_->WriteString("Integrity", "AdministratorBackup", File("admin"));
  db_.Changed({ckModified});
  EXPECT_EQ(SaveModelCommand(), kAnswerYes);
  EXPECT_TRUE(fs::exists(File("Frame.~kv")));
  EXPECT_TRUE(fs::exists(File("admin/Frame.kvs")));
  // The model is bound to its own file again after the copy.
  EXPECT_EQ(db_.GetFileName(), File("Frame.kvs"));
}

TEST_F(ModelCommandsTest, ANewModelIsSavedAsAndAnEmptyOrOwnOlderNameIsRefused) {
  fixture::BuildGrid(db_, 2, 2);
  // Cancelled dialog.
  EXPECT_EQ(SaveModelCommand(), kAnswerCancel);
  EXPECT_EQ(saveDialogs_, 1);
  saveAsName_ = File("First");
  EXPECT_EQ(SaveModelCommand(), kAnswerYes);
  EXPECT_EQ(db_.GetFileName(), File("First.kvs"));
  EXPECT_EQ(ini_->GetRecentFile(1), File("First.kvs"));
  // An older version over the model's own file writes nothing.
  saveAsVersion_ = 6004;
  shownMessages.clear();
  EXPECT_EQ(SaveModelAsCommand(), kAnswerYes);
  ASSERT_EQ(shownMessages.size(), 1u);
  EXPECT_EQ(shownMessages[0], ProgramText(kTextOlderOverOwnFile));
}

TEST_F(ModelCommandsTest, SavingOverAnExistingFileAsksFirst) {
  fixture::BuildGrid(db_, 2, 2);
  ASSERT_TRUE(db_.Save(File("A"), false));
  TKorvDataBase b;
  b.Create();
  fixture::BuildGrid(b, 4, 4);
  ASSERT_TRUE(b.Save(File("B"), false));
  b.CloseFiles();
  saveAsName_ = File("B.kvs");
  ModelFileShell.AskYesNoCancel = [](const std::string& t) {
    shownMessages.push_back(t);
    return int32_t(kAnswerNo);
  };
  EXPECT_EQ(SaveModelAsCommand(), kAnswerNo);
  EXPECT_EQ(shownMessages.back(), FormatTextArgs(ProgramText(kTextOverwriteQuestion), {File("B.kvs")}));
  EXPECT_EQ(db_.GetFileName(), File("A.kvs"));
}

// Save as over another model, or over the model's own file, in the current
// and an older version: when the write fails (a full disk) the pair saved
// over is still there byte for byte; when it succeeds the old results are
// gone with it.
TEST_F(ModelCommandsTest, SavingOverAFileRemovesNothingBeforeTheNewFileIsWhole) {
  fixture::BuildGrid(db_, 2, 2);
  ASSERT_TRUE(db_.Save(File("A"), false));
  {
    TKorvDataBase b;
    b.Create();
    fixture::BuildGrid(b, 4, 4);
    ASSERT_TRUE(b.Save(File("B"), false));
  }
  folder_.Write("B.kve", "results of B");
  const std::string kvsA = folder_.Read("A.kvs"), kvsB = folder_.Read("B.kvs");
  const std::string kveA = folder_.Read("A.kve");
  struct Case {
    std::string target;
    int32_t version;
  };
  const Case cases[] = {{"B.kvs", kCurrentVersionCode}, {"B.kvs", 6004}, {"A.kvs", kCurrentVersionCode}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target + " " + std::to_string(c.version));
    for (auto fault : {sys::FileFault::WriteFails, sys::FileFault::RenameFails}) {
      db_.Changed({ckModified});
      saveAsName_ = File(c.target);
      saveAsVersion_ = c.version;
      sys::ClearFileFaults();
      sys::InjectFileFault(fault, 1);
      EXPECT_EQ(SaveModelAsCommand(), kAnswerCancel);
      sys::ClearFileFaults();
      EXPECT_EQ(folder_.Read("B.kvs"), kvsB);
      EXPECT_EQ(folder_.Read("B.kve"), "results of B");
      EXPECT_EQ(folder_.Read("A.kvs"), kvsA);
      EXPECT_EQ(folder_.Read("A.kve"), kveA);
      EXPECT_EQ(db_.GetFileName(), File("A.kvs"));
      EXPECT_EQ(db_.NodeCount(), 4);
    }
  }
  saveAsName_ = File("B.kvs");
  saveAsVersion_ = kCurrentVersionCode;
  EXPECT_EQ(SaveModelAsCommand(), kAnswerYes);
  EXPECT_EQ(db_.GetFileName(), File("B.kvs"));
  EXPECT_NE(folder_.Read("B.kve"), "results of B");
  TKorvDataBase reread;
  reread.Create();
  ASSERT_TRUE(reread.Open(File("B.kvs"), true));
  EXPECT_EQ(reread.NodeCount(), 4);
}

// A save that cannot begin says why, before anything is tried, and the model
// keeps its name and its files.
TEST_F(ModelCommandsTest, ANameThatCannotTakeAFileIsRefusedWithItsReason) {
  fixture::BuildGrid(db_, 2, 2);
  ASSERT_TRUE(db_.Save(File("A"), false));
  folder_.Write("plain", "a file, not a folder");
  saveAsName_ = File("plain/B.kvs");
  shownMessages.clear();
  EXPECT_EQ(SaveModelAsCommand(), kAnswerCancel);
  ASSERT_EQ(shownMessages.size(), 1u);
  EXPECT_EQ(shownMessages[0].rfind(ProgramText(kTextTargetNotWritable), 0), 0u) << shownMessages[0];
  EXPECT_NE(shownMessages[0].find(File("plain/B.kvs")), std::string::npos) << shownMessages[0];
  EXPECT_FALSE(fs::exists(File("plain/B.kvs")));

  // The model's own file replaced by a folder: Save says why and the model
  // stays what it was, under its name.
  db_.Nodes().AddNode({7, 7, 7}, 0, false, 0);
  db_.Changed({ckModified});
  fs::remove(File("A.kvs"));
  fs::create_directory(File("A.kvs"));
  shownMessages.clear();
  EXPECT_EQ(SaveModelCommand(), kAnswerCancel);
  ASSERT_EQ(shownMessages.size(), 1u);
  EXPECT_EQ(shownMessages[0].rfind(ProgramText(kTextPairNotWritable), 0), 0u) << shownMessages[0];
  EXPECT_NE(shownMessages[0].find(File("A.kvs") + ": "), std::string::npos) << shownMessages[0];
  EXPECT_EQ(db_.GetFileName(), File("A.kvs"));
  EXPECT_TRUE(db_.HasModelFile());
  EXPECT_EQ(db_.NodeCount(), 5);
  EXPECT_TRUE(db_.PendingChanges.Has(ckModified));
  // Saved elsewhere, nothing is lost.
  saveAsName_ = File("C.kvs");
  EXPECT_EQ(SaveModelAsCommand(), kAnswerYes);
  TKorvDataBase reread;
  reread.Create();
  ASSERT_TRUE(reread.Open(File("C.kvs"), true));
  EXPECT_EQ(reread.NodeCount(), 5);
}

TEST_F(ModelCommandsTest, SaveQuestionBeforeAndOutsideAnAnalysis) {
  fixture::BuildGrid(db_, 2, 2);
  ASSERT_TRUE(db_.Save(File("Q"), false));
  // Not modified, no results: go on without a question.
  EXPECT_EQ(AskSaveChanges(true, 0), kAnswerYes);
  EXPECT_EQ(AskSaveChanges(false, 0), kAnswerYes);
  EXPECT_TRUE(shownMessages.empty());
  // Modified before an analysis without linear results: saved without a question.
  db_.Changed({ckModified});
  EXPECT_EQ(AskSaveChanges(true, 0), kAnswerYes);
  EXPECT_TRUE(shownMessages.empty());
  EXPECT_FALSE(db_.PendingChanges.Has(ckModified));
  // Modified outside an analysis: the question; cancel keeps the changes.
  db_.Changed({ckModified});
  saveAnswer_ = kAnswerCancel;
  EXPECT_EQ(AskSaveChanges(false, 0), kAnswerCancel);
  EXPECT_EQ(shownMessages.size(), 1u);
  EXPECT_TRUE(db_.PendingChanges.Has(ckModified));
  // The save-as button runs save as and returns its answer.
  saveAnswer_ = kAnswerSaveAs;
  saveAsName_ = File("Q2");
  EXPECT_EQ(AskSaveChanges(false, 0), kAnswerYes);
  EXPECT_EQ(db_.GetFileName(), File("Q2.kvs"));
  // Linear static results and an unmodified model: asked, No counts as cancel.
  ModelFileShell.LinearStaticCaseCount = [] { return int64_t(2); };
  saveAnswer_ = kAnswerNo;
  EXPECT_EQ(AskSaveChanges(true, 0), kAnswerCancel);
  EXPECT_EQ(AskSaveChanges(true, 1), kAnswerYes);
}

TEST_F(ModelCommandsTest, AFileThatOpensOnlyForReadingOpensReadOnlyAndSavingAsksForAName) {
  fixture::BuildGrid(db_, 2, 3);
  ASSERT_TRUE(db_.Save(File("Held"), false));  // db_ keeps the pair open
  TKorvDataBase other;
  other.Create();
  ModelFileShell.DataBase = &other;
  // Declined: nothing opens.
  LoadModelFile(File("Held.kvs"), false);
  ASSERT_EQ(shownMessages.size(), 1u);
  EXPECT_EQ(shownMessages[0], ProgramText(kTextOpenReadOnlyQuestion));
  EXPECT_FALSE(other.HasModelFile());
  // Accepted: read-only, and a save becomes a save as.
  AskYesNoProc = [](const std::string& t, int32_t) {
    shownMessages.push_back(t);
    return true;
  };
  LoadModelFile(File("Held.kvs"), false);
  ASSERT_EQ(other.GetFileName(), File("Held.kvs"));
  EXPECT_TRUE(other.ReadOnly);
  EXPECT_EQ(other.NodeCount(), db_.NodeCount());
  EXPECT_EQ(SaveModelCommand(), kAnswerCancel);
  EXPECT_EQ(saveDialogs_, 1);
  saveAsName_ = File("Copy");
  EXPECT_EQ(SaveModelCommand(), kAnswerYes);
  EXPECT_EQ(other.GetFileName(), File("Copy.kvs"));
  EXPECT_FALSE(other.ReadOnly);
}

TEST_F(ModelCommandsTest, AWriteProtectedFileOpensReadOnlyUnlessTheUserLiftsTheProtection) {
  fixture::BuildGrid(db_, 2, 2);
  ASSERT_TRUE(db_.Save(File("Locked"), false));
  db_.CloseFiles();
  const auto protect = [this] {
    fs::permissions(File("Locked.kvs"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  };
  protect();
  const sys::test::TFileModesHold modesHold;
  if (GetFileAccessState(File("Locked.kvs")) == kAccessWritable) {
    fs::permissions(File("Locked.kvs"), fs::perms::owner_write, fs::perm_options::add);
    GTEST_SKIP() << "this user may write write-protected files";
  }
  TKorvDataBase other;
  other.Create();
  ModelFileShell.DataBase = &other;
  // Declined: read-only, the protection stays.
  LoadModelFile(File("Locked.kvs"), false);
  ASSERT_EQ(shownMessages.size(), 1u);
  EXPECT_EQ(shownMessages[0], ProgramText(kTextClearReadOnlyQuestion));
  EXPECT_TRUE(other.ReadOnly);
  EXPECT_EQ(other.NodeCount(), db_.NodeCount());
  // Accepted: the protection goes and the model opens for writing.
  other.CloseFiles();
  AskYesNoProc = [](const std::string& t, int32_t) {
    shownMessages.push_back(t);
    return true;
  };
  LoadModelFile(File("Locked.kvs"), false);
  EXPECT_FALSE(other.ReadOnly);
  EXPECT_NE(fs::status(File("Locked.kvs")).permissions() & fs::perms::owner_write, fs::perms::none);
}

// A sample that ships beside the program opens as an untitled copy: neither
// opening it nor the save a run asks for first writes beside the program,
// and the private copy it was read from is gone.
TEST_F(ModelCommandsTest, AShippedSampleOpensAsAnUntitledCopyAndIsNeverWritten) {
  const std::string samples = sys::ExecutableFolder() + "samples/";
  const std::string sample = samples + "PlaneFrame.kvs";
  ASSERT_TRUE(sys::FileExists(sample)) << sample;
  auto shipped = [&samples] {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& e : fs::directory_iterator(samples)) {
      std::ifstream in(e.path(), std::ios::binary);
      files.emplace_back(e.path().filename().string(), std::string(std::istreambuf_iterator<char>(in), {}));
    }
    std::sort(files.begin(), files.end());
    return files;
  };
  const auto before = shipped();
  LoadModelFile(sample, false);
  EXPECT_TRUE(shownMessages.empty()) << shownMessages.front();
  EXPECT_FALSE(db_.HasModelFile());
  EXPECT_FALSE(db_.ReadOnly);
  EXPECT_GT(db_.NodeCount(), 0);
  EXPECT_EQ(db_.ModelName, ProgramText(kTextUntitledModel));
  // Not a recent file: the next save does not start in the samples' folder.
  EXPECT_NE(ProgramSettings->GetRecentFile(1), sample);
  for (const auto& e : sys::ListFolder(sys::TempFolder()))
    EXPECT_NE(e.name.rfind("sample", 0), 0u) << "the private copy stays: " << e.name;
  // A run names the model first; without a name it is refused.
  EXPECT_EQ(AskSaveChanges(true, 0), kAnswerNo);
  EXPECT_EQ(saveDialogs_, 1);
  EXPECT_FALSE(db_.HasModelFile());
  // Not even on purpose: a save over a shipped sample is refused.
  saveAsName_ = sample;
  shownMessages.clear();
  EXPECT_EQ(AskSaveChanges(true, 0), kAnswerNo);
  EXPECT_EQ(shownMessages, std::vector<std::string>{ProgramText(kTextTargetNotWritable)});
  saveAsName_ = File("MyFrame");
  EXPECT_EQ(AskSaveChanges(true, 0), kAnswerYes);
  EXPECT_EQ(db_.GetFileName(), File("MyFrame.kvs"));
  EXPECT_EQ(shipped(), before);
}
