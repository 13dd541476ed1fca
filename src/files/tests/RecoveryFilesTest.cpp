// The recovery files and the backup copy: a model comes back from the autosave
// and error-save files (also those a killed copy left), empty or damaged own
// ones are offered once and deleted, and the backup copy lands in the
// settings' folder, made when missing.
#include "files/RecoveryFiles.h"
#include "files/tests/PrivateTemp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/stores/FileProcs.h"
#include "foundation/tests/ScratchFolder.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/SysProcess.h"

namespace fs = std::filesystem;

namespace {

class RecoveryFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShowWarningProc = [](const std::string&, int32_t) {};
    ShowErrorProc = [](const std::string&) {};
    temp_ = std::make_unique<PrivateTemp>(folder_.File("tmp"));
    ini_ = std::make_unique<TKorvIniFile>(folder_.File("User_test.ini"));
    ProgramSettings = ini_.get();
    db_.Create();
    fs::create_directories(File("work"));
  }
  void TearDown() override {
    SetRecoverySession(nullptr);
    ProgramSettings = nullptr;
    ShowWarningProc = nullptr;
    ShowErrorProc = nullptr;
    temp_.reset();
  }
  std::string File(const std::string& name) const { return folder_.File(name); }

  ScratchFolder folder_;
  std::unique_ptr<PrivateTemp> temp_;
  std::unique_ptr<TKorvIniFile> ini_;
  TKorvDataBase db_;
};

}  // namespace

TEST_F(RecoveryFilesTest, RecoveryFilesLiveInThePrivateTemporaryFolder) {
  // Without a session the pair is named after the process.
  const std::string pid = std::to_string(sys::ProcessId());
  EXPECT_EQ(AutoSaveFileName(), GetTempDir() + "AUTOSAVE-" + pid + ".KRV");
  EXPECT_EQ(ErrorSaveFileName(), GetTempDir() + "ERRORSAVE-" + pid + ".KRV");
  EXPECT_EQ(AutoSaveFileName().rfind(File("tmp/"), 0), 0u);
  const auto perms = fs::status(GetTempDir()).permissions();
  EXPECT_EQ(perms & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

TEST_F(RecoveryFilesTest, EveryTableAndTheNameComeBackAndTheFileIsGone) {
  using Write = bool (*)(TKorvDataBase&);
  using Load = bool (*)(TKorvDataBase&);
  struct Case { Write write; Load load; std::string (*name)(); };
  for (const Case& c : {Case{WriteAutoSave, LoadAutoSave, AutoSaveFileName},
                        Case{WriteErrorSave, LoadErrorSave, ErrorSaveFileName}}) {
    TKorvDataBase db;
    db.Create();
    fixture::FillEveryTable(db);
    ASSERT_TRUE(db.Save(File("frame"), false));
    db.Nodes().AddNode({9, 9, 9}, 0, false, 0);
    db.Changed({ckModified});
    ASSERT_TRUE(c.write(db));
    // Writing the recovery file leaves the model bound to its file and modified.
    EXPECT_EQ(db.GetFileName(), File("frame.kvs"));
    EXPECT_TRUE(db.PendingChanges.Has(ckModified));

    TKorvDataBase back;
    back.Create();
    ASSERT_TRUE(c.load(back));
    EXPECT_FALSE(fs::exists(c.name()));
    EXPECT_EQ(back.NodeCount(), db.NodeCount());
    EXPECT_EQ(back.LineCount(), db.LineCount());
    EXPECT_EQ(back.SurfaceCount(), db.SurfaceCount());
    EXPECT_EQ(back.ModelName, db.ModelName);
    EXPECT_TRUE(back.PendingChanges.Has(ckModified));
    // The original model file is not touched by recovering.
    EXPECT_TRUE(fs::exists(File("frame.kvs")));
  }
}

TEST_F(RecoveryFilesTest, EmptyDamagedOrMissingRecoveryFilesLoadNothingAndAreDeleted) {
  fixture::BuildGrid(db_, 2, 2);
  ASSERT_TRUE(db_.Save(File("work/Open"), false));
  ASSERT_TRUE(WriteAutoSave(db_));
  std::string whole;
  {
    std::ifstream in(AutoSaveFileName(), std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), {});
  }
  const int64_t nodes = db_.NodeCount();
  for (const std::string& content : {std::string(), std::string("not a model file at all"),
                                     whole.substr(0, whole.size() - 7)}) {
    using Load = bool (*)(TKorvDataBase&);
    for (auto [load, name] : {std::pair<Load, std::string>{LoadAutoSave, AutoSaveFileName()},
                              std::pair<Load, std::string>{LoadErrorSave, ErrorSaveFileName()}}) {
      std::ofstream(name, std::ios::binary) << content;
      ASSERT_TRUE(fs::exists(name));
      EXPECT_FALSE(load(db_)) << name << " of " << content.size() << " bytes";
      EXPECT_FALSE(fs::exists(name)) << name;
      EXPECT_FALSE(load(db_)) << "absent " << name;
      // The model that was open stays open and unchanged.
      EXPECT_EQ(db_.GetFileName(), File("work/Open.kvs"));
      EXPECT_EQ(db_.NodeCount(), nodes);
    }
  }
  DeleteAutoSave();  // absent: no error
  DeleteErrorSave();
}

TEST_F(RecoveryFilesTest, BackupCopyGoesToTheSettingsFolderMadeWhenMissing) {
  fixture::BuildGrid(db_, 2, 2);
  ASSERT_TRUE(db_.Save(File("work/Frame"), false));
  struct Case { std::string setting; std::string name; std::string expected; };
  const Case cases[] = {
      {File("Backup"), "", File("Backup/Frame.kvs")},                    // no delimiter, made
      {File("deep/er/Backup/"), "", File("deep/er/Backup/Frame.kvs")},   // parents made too
      {File("Backup"), File("other/Beam.kvs"), File("Backup/Beam.kvs")}, // the given name's file part
  };
  for (const Case& c : cases) {
    ini_->WriteString("Integrity", "AdministratorBackup", c.setting);
    SaveBackupCopy(db_, c.name, true);
    EXPECT_TRUE(fs::exists(c.expected)) << c.expected;
    std::string kve = c.expected;
    SetExtension(kve, "kve");
    EXPECT_TRUE(fs::exists(kve)) << kve;
    ASSERT_TRUE(db_.Save(File("work/Frame"), false));
  }
}

TEST_F(RecoveryFilesTest, NoBackupFolderMeansNoCopy) {
  fixture::BuildGrid(db_, 2, 2);
  ASSERT_TRUE(db_.Save(File("work/Frame"), false));
  folder_.Write("blocker", "a file where the folder should be");
  for (const std::string& setting : {std::string(), File("blocker/Backup")}) {
    ini_->WriteString("Integrity", "AdministratorBackup", setting);
    SaveBackupCopy(db_, "", true);
    EXPECT_EQ(db_.GetFileName(), File("work/Frame.kvs")) << setting;
  }
  EXPECT_FALSE(fs::exists(File("blocker/Backup")));
}

TEST_F(RecoveryFilesTest, AModelEditedAndAutosavedSurvivesAKill) {
  const std::string ready = File("ready");
  const int child = sys::ForkChild([&] {
    TRecoverySession session;
    if (!session.Open()) return 4;
    SetRecoverySession(&session);
    TKorvDataBase db;
    db.Create();
    fixture::FillEveryTable(db);
    if (!db.Save(File("work/Deck"), false)) return 1;
    db.Nodes().AddNode({7, 8, 9}, 0, false, 0);
    db.Changed({ckModified});
    if (!WriteAutoSave(db)) return 2;
    // The unit system is the desktop's, filled in before every save.
    db.UnitSettings = TUnitSystem{};
    std::ofstream(File("tables"), std::ios::binary) << fixture::TablesImage(db);
    std::ofstream(ready + ".part") << db.NodeCount() << ' ' << db.LineCount() << ' ' << db.SurfaceCount() << ' '
                         << db.ModelName;
    fs::rename(ready + ".part", ready);  // whole before the parent looks
    // Killed here; ends by itself only when the parent never comes.
    std::this_thread::sleep_for(std::chrono::seconds(60));
    return 3;
  });
  ASSERT_GT(child, 0);
  for (int i = 0; i < 2000 && !fs::exists(ready); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // While the copy runs, its pair is not offered.
  EXPECT_TRUE(ClaimOrphanedRecoveries().empty());
  sys::KillChild(child);
  EXPECT_EQ(sys::WaitChild(child), -1);
  ASSERT_TRUE(fs::exists(ready)) << "the child never autosaved";

  int64_t nodes = 0, lines = 0, surfaces = 0;
  std::string name;
  std::ifstream(ready) >> nodes >> lines >> surfaces >> name;
  // The next start: the killed copy's lock is free, so its pair is offered.
  TRecoverySession next;
  ASSERT_TRUE(next.Open());
  SetRecoverySession(&next);
  std::vector<TOrphanedRecovery> orphans = ClaimOrphanedRecoveries();
  ASSERT_EQ(orphans.size(), 1u);
  const TRecoveryOutcome outcome = RecoverOrphan(db_, orphans[0]);
  SetRecoverySession(nullptr);
  ASSERT_TRUE(outcome.Loaded);
  EXPECT_EQ(outcome.LoadedFrom, orphans[0].AutoSave);
  EXPECT_EQ(db_.NodeCount(), nodes);
  EXPECT_EQ(db_.LineCount(), lines);
  EXPECT_EQ(db_.SurfaceCount(), surfaces);
  EXPECT_EQ(db_.ModelName, name);
  EXPECT_TRUE(db_.PendingChanges.Has(ckModified));
  // The pair and its lock are gone: only the new copy's lock is left.
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(RecoveryFolder())) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"KORVAN-" + next.Id() + ".LCK"});
  db_.UnitSettings = TUnitSystem{};
  std::ifstream in(File("tables"), std::ios::binary);
  const std::string tables(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(fixture::Difference(tables, fixture::TablesImage(db_)), "");
}
