// The start: the per-user instance lock, and the start-up sequence over a
// table of command lines (a model, a missing one, a result file, a model
// with its architectural companion, a failing import), recovering what a
// crashed copy left, never what a running copy holds.
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "ui/main/StartUp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "files/ModelCommands.h"
#include "files/RecoveryFiles.h"
#include "files/tests/PrivateTemp.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/FileProcs.h"
#include "foundation/tests/ScratchFolder.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/SysProcess.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> shown_;

class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    temp_ = std::make_unique<PrivateTemp>(folder_.File("tmp"));
    shown_.clear();
    ShowWarningProc = [](const std::string& t, int32_t) { shown_.push_back(t); };
    ShowErrorProc = [](const std::string& t) { shown_.push_back(t); };
    ini_ = std::make_unique<TKorvIniFile>(folder_.File("User_test.ini"));
    ProgramSettings = ini_.get();
    db_.Create();
    ModelFileShell = TModelFileShell{};
    ModelFileShell.DataBase = &db_;
    ModelFileShell.UpdateCaption = [this] { ++captions_; };
    StartupShell = TStartupShell{};
    StartupShell.ImportArchModel = [this](const std::string& name) {
      imported_.push_back(name);
      return importSucceeds_;
    };
    StartupShell.ShowArchModel = [this] { ++archShown_; };
    ASSERT_TRUE(session_.Open());
    SetRecoverySession(&session_);
    fs::create_directories(File("work"));
    IsFirstInstance = true;
  }
  void TearDown() override {
    SetRecoverySession(nullptr);
    session_.Close();
    ModelFileShell = TModelFileShell{};
    StartupShell = TStartupShell{};
    ProgramSettings = nullptr;
    ShowWarningProc = nullptr;
    ShowErrorProc = nullptr;
    IsFirstInstance = true;
    temp_.reset();
  }
  std::string File(const std::string& name) const { return folder_.File(name); }

  // A saved model of n x n nodes, not left open.
  void SaveModel(const std::string& name, int n) {
    TKorvDataBase db;
    db.Create();
    fixture::BuildGrid(db, n, n);
    ASSERT_TRUE(db.Save(File(name), false));
  }
  // What a copy killed after an edit leaves: a free lock and its autosave.
  void LeaveCrashedCopy(const std::string& id, int n) {
    TKorvDataBase db;
    db.Create();
    fixture::BuildGrid(db, n, n);
    db.Changed({ckModified});
    ASSERT_TRUE(db.SaveRecovery(RecoveryFolder() + "AUTOSAVE-" + id + ".KRV"));
    std::ofstream(RecoveryFolder() + "KORVAN-" + id + ".LCK") << "";
  }

  ScratchFolder folder_;
  std::unique_ptr<PrivateTemp> temp_;
  std::unique_ptr<TKorvIniFile> ini_;
  TKorvDataBase db_;
  TRecoverySession session_;
  std::vector<std::string> imported_;
  bool importSucceeds_ = true;
  int captions_ = 0, archShown_ = 0;
};

TEST_F(StartUpTest, CommandLines) {
  SaveModel("work/Frame.kvs", 3);   // 9 nodes
  SaveModel("work/Last.kvs", 2);    // 4 nodes
  std::ofstream(File("work/Plan.ach")) << "architectural";
  struct Case {
    std::vector<std::string> args;
    bool firstInstance;
    bool importSucceeds;
    bool crashedCopy;            // a pair left by a killed copy (5 x 5 nodes)
    std::string expectedFile;    // the model's file afterwards
    int64_t expectedNodes;
    std::vector<std::string> expectedImports;
    bool crashedPairLeft;        // the killed copy's pair is still there
  };
  const std::string frame = File("work/Frame.kvs"), last = File("work/Last.kvs"), plan = File("work/Plan.ach");
  const Case cases[] = {
      {{frame}, true, true, true, frame, 9, {}, true},
      {{File("work/Frame.KVE")}, true, true, false, frame, 9, {}, false},
      {{File("work/New.kvs")}, true, true, false, File("work/New.kvs"), 0, {}, false},
      {{frame, plan}, true, true, false, frame, 9, {plan}, false},
      {{frame, File("work/Missing.ach")}, true, true, false, frame, 9, {}, false},
      // A failing import leaves the start to recovery, then the last model.
      {{plan}, true, false, true, "", 25, {plan}, false},
      {{plan}, true, false, false, last, 4, {plan}, false},
      {{}, true, true, true, "", 25, {}, false},
      // A second copy neither loads nor deletes recovery files.
      {{}, false, true, true, last, 4, {}, true},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(row++);
    db_.CloseFiles();
    db_.NewFiles();
    db_.Clear();
    for (const auto& e : fs::directory_iterator(RecoveryFolder()))
      if (e.path().filename().string().find(session_.Id()) == std::string::npos) fs::remove(e.path());
    if (c.crashedCopy) LeaveCrashedCopy("99", 5);
    std::ofstream(session_.AutoSaveFileName()) << "own";
    ini_->AddRecentFile(last);
    ini_->SetOpenLastFileAtStartup(true);
    IsFirstInstance = c.firstInstance;
    importSucceeds_ = c.importSucceeds;
    imported_.clear();
    shown_.clear();
    archShown_ = captions_ = 0;

    StartupSequence(c.args);

    if (!c.expectedFile.empty()) {
      EXPECT_EQ(db_.GetFileName(), c.expectedFile);
    }
    EXPECT_EQ(db_.NodeCount(), c.expectedNodes);
    EXPECT_EQ(imported_, c.expectedImports);
    EXPECT_EQ(archShown_, c.importSucceeds && !c.expectedImports.empty() ? 1 : 0);
    EXPECT_EQ(fs::exists(RecoveryFolder() + "AUTOSAVE-99.KRV"), c.crashedPairLeft);
    EXPECT_EQ(captions_ > 0, true);
    const bool recovered = c.expectedFile.empty();
    ASSERT_EQ(shown_.size(), recovered ? 1u : 0u);
    if (recovered) {
      EXPECT_NE(shown_[0].find(db_.GetFileName()), std::string::npos) << shown_[0];
    }
  }
}

TEST_F(StartUpTest, ARecoveryFileThatFailsIsKeptAndTheUserToldWhere) {
  std::ofstream(RecoveryFolder() + "ERRORSAVE-41.KRV") << "damaged beyond reading";
  std::ofstream(RecoveryFolder() + "KORVAN-41.LCK") << "";
  LeaveCrashedCopy("40", 2);
  fs::last_write_time(RecoveryFolder() + "AUTOSAVE-40.KRV",
                      fs::last_write_time(RecoveryFolder() + "ERRORSAVE-41.KRV") - std::chrono::hours(1));
  StartupSequence({});
  // The newer pair failed; the older one was loaded next.
  EXPECT_EQ(db_.NodeCount(), 4);
  const std::string aside = RecoveryFolder() + "ERRORSAVE-41-DAMAGED.KRV";
  EXPECT_TRUE(fs::exists(aside));
  ASSERT_EQ(shown_.size(), 2u);
  EXPECT_NE(shown_[0].find(aside), std::string::npos) << shown_[0];
}

TEST_F(StartUpTest, OneInstanceLockPerUser) {
  const char* old = std::getenv("XDG_RUNTIME_DIR");
  const std::string saved = old ? old : "";
  fs::create_directories(File("run"));
  fs::permissions(File("run"), fs::perms::owner_all);
  ::setenv("XDG_RUNTIME_DIR", File("run").c_str(), 1);
  const std::string ready = File("ready");
  EXPECT_FALSE(CheckOtherInstance("KorvanTest"));
  EXPECT_TRUE(fs::exists(File("run/KorvanTest.lock")));
  const int child = sys::ForkChild([] { return CheckOtherInstance("KorvanTest") ? 1 : 0; });
  EXPECT_EQ(sys::WaitChild(child), 1) << "the second copy sees the first";
  ReleaseInstanceLock();
  const int after = sys::ForkChild([] { return CheckOtherInstance("KorvanTest") ? 1 : 0; });
  EXPECT_EQ(sys::WaitChild(after), 0) << "the first copy has ended";
  if (old) ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  else ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace

// An empty file named on the command line is no model: refused with the
// text for files that are not models, and still there, empty, after the
// model that took its place closes.
TEST_F(StartUpTest, AnEmptyFileNamedOnTheCommandLineIsRefusedAndKept) {
  std::ofstream(File("work/Empty.kvs")).close();
  StartupSequence({File("work/Empty.kvs")});
  EXPECT_NE(db_.GetFileName(), File("work/Empty.kvs"));
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0], ProgramText(kTextNoHeader));
  db_.CloseFiles();
  ASSERT_TRUE(fs::exists(File("work/Empty.kvs")));
  EXPECT_EQ(fs::file_size(File("work/Empty.kvs")), 0u);
}
