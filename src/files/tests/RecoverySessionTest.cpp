// Each running copy keeps its own recovery pair under its own lock: two
// copies at once never touch each other's files, a recovery file that fails
// to load is kept aside, never deleted, and links are never written through.
// The pair lies in a folder of the user's own that the next start finds
// again; an error-save outlives the end of its copy.
#include "files/RecoveryFiles.h"
#include "files/tests/PrivateTemp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FileProcs.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/tests/ScratchFolder.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/SysFiles.h"
#include "platform/system/SysProcess.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WaitFor(const std::string& name) {
  for (int i = 0; i < 4000 && !fs::exists(name); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

class RecoverySessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShowWarningProc = [](const std::string&, int32_t) {};
    ShowErrorProc = [](const std::string&) {};
    temp_ = std::make_unique<PrivateTemp>(folder_.File("tmp"));
    fs::create_directories(File("work"));
    db_.Create();
  }
  void TearDown() override {
    SetRecoverySession(nullptr);
    ShowWarningProc = nullptr;
    ShowErrorProc = nullptr;
    temp_.reset();
  }
  std::string File(const std::string& name) const { return folder_.File(name); }
  // The recovery files of the folder, by name.
  std::vector<std::string> RecoveryFiles() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(RecoveryFolder())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  ScratchFolder folder_;
  std::unique_ptr<PrivateTemp> temp_;
  TKorvDataBase db_;
};

TEST_F(RecoverySessionTest, TwoCopiesAtOnceKeepTheirOwnFiles) {
  const std::string ready = File("ready"), go = File("go");
  const int child = sys::ForkChild([&] {
    TRecoverySession session;
    if (!session.Open()) return 1;
    SetRecoverySession(&session);
    TKorvDataBase db;
    db.Create();
    fixture::BuildGrid(db, 2, 2);
    // Both files of the pair (an error-save proper would keep them at the end).
    if (!WriteAutoSave(db) || !db.SaveRecovery(session.ErrorSaveFileName())) return 2;
    // Written aside and renamed, so the other side never reads a half-written id.
    { std::ofstream(ready + ".part") << session.Id(); }
    fs::rename(ready + ".part", ready);
    WaitFor(go);
    session.Close();
    return 0;
  });
  ASSERT_GT(child, 0);
  WaitFor(ready);
  std::string otherId;
  std::ifstream(ready) >> otherId;

  TRecoverySession own;
  ASSERT_TRUE(own.Open());
  SetRecoverySession(&own);
  ASSERT_NE(own.Id(), otherId);
  fixture::BuildGrid(db_, 3, 3);
  ASSERT_TRUE(WriteAutoSave(db_));
  // A start while the other copy runs offers nothing and deletes nothing.
  EXPECT_TRUE(ClaimOrphanedRecoveries().empty());
  DeleteErrorSave();
  DeleteAutoSave();
  ASSERT_TRUE(WriteAutoSave(db_));
  const std::vector<std::string> both = {"AUTOSAVE-" + otherId + ".KRV", "AUTOSAVE-" + own.Id() + ".KRV",
                                         "ERRORSAVE-" + otherId + ".KRV", "KORVAN-" + otherId + ".LCK",
                                         "KORVAN-" + own.Id() + ".LCK"};
  std::vector<std::string> expected = both;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(RecoveryFiles(), expected);

  // Closing the other copy deletes its pair only.
  std::ofstream(go) << 1;
  EXPECT_EQ(sys::WaitChild(child), 0);
  EXPECT_EQ(RecoveryFiles(),
            (std::vector<std::string>{"AUTOSAVE-" + own.Id() + ".KRV", "KORVAN-" + own.Id() + ".LCK"}));
}

TEST_F(RecoverySessionTest, AFileThatFailsToLoadIsKeptAside) {
  fixture::BuildGrid(db_, 2, 2);
  const int64_t nodes = db_.NodeCount();
  std::string good;
  {
    TRecoverySession writer;
    ASSERT_TRUE(writer.Open());
    SetRecoverySession(&writer);
    ASSERT_TRUE(WriteAutoSave(db_));
    good = ReadAll(AutoSaveFileName());
    SetRecoverySession(nullptr);
  }
  const std::string damaged = good.substr(0, good.size() / 2), absent = "<absent>";
  struct Case {
    std::string errorSave, autoSave;
    const char* loadedFrom;  // "ERRORSAVE", "AUTOSAVE" or ""
    std::vector<std::string> keptAside;
  };
  const Case cases[] = {
      {good, good, "ERRORSAVE", {}},
      {damaged, good, "AUTOSAVE", {"ERRORSAVE-77-DAMAGED.KRV"}},
      {"", good, "AUTOSAVE", {}},
      {"not a model file", damaged, "", {"ERRORSAVE-77-DAMAGED.KRV", "AUTOSAVE-77-DAMAGED.KRV"}},
      {absent, damaged, "", {"AUTOSAVE-77-DAMAGED.KRV"}},
  };
  const std::string dir = RecoveryFolder();
  for (const Case& c : cases) {
    for (const std::string& n : RecoveryFiles()) fs::remove(dir + n);
    std::ofstream(dir + "KORVAN-77.LCK") << "";
    if (c.errorSave != absent) std::ofstream(dir + "ERRORSAVE-77.KRV", std::ios::binary) << c.errorSave;
    std::ofstream(dir + "AUTOSAVE-77.KRV", std::ios::binary) << c.autoSave;
    std::vector<TOrphanedRecovery> orphans = ClaimOrphanedRecoveries();
    ASSERT_EQ(orphans.size(), 1u);
    TKorvDataBase db;
    db.Create();
    const TRecoveryOutcome outcome = RecoverOrphan(db, orphans[0]);
    const std::string label = std::string("loaded from ") + c.loadedFrom;
    EXPECT_EQ(outcome.Loaded, *c.loadedFrom != 0) << label;
    if (outcome.Loaded) {
      EXPECT_EQ(outcome.LoadedFrom, dir + c.loadedFrom + "-77.KRV");
      EXPECT_EQ(db.NodeCount(), nodes);
    }
    std::vector<std::string> kept;
    for (const std::string& k : outcome.KeptAside) {
      kept.push_back(fs::path(k).filename().string());
      EXPECT_TRUE(ReadAll(k) == c.errorSave || ReadAll(k) == c.autoSave) << k << " changed";
    }
    EXPECT_EQ(kept, c.keptAside) << label;
    std::vector<std::string> left = c.keptAside;
    std::sort(left.begin(), left.end());
    EXPECT_EQ(RecoveryFiles(), left) << label;
  }
}

TEST_F(RecoverySessionTest, LinksAtRecoveryNamesAreNeverFollowed) {
  TRecoverySession session;
  ASSERT_TRUE(session.Open());
  SetRecoverySession(&session);
  std::ofstream(File("work/precious")) << "keep";
  fs::create_symlink(File("work/precious"), session.AutoSaveFileName());
  fixture::BuildGrid(db_, 2, 2);
  ASSERT_TRUE(WriteAutoSave(db_));
  EXPECT_EQ(ReadAll(File("work/precious")), "keep");
  EXPECT_FALSE(fs::is_symlink(session.AutoSaveFileName()));
  EXPECT_GT(fs::file_size(session.AutoSaveFileName()), 0u);

  // A lock file of another copy that is a link is neither offered nor removed.
  const std::string dir = RecoveryFolder();
  std::ofstream(dir + "AUTOSAVE-5.KRV") << "x";
  fs::create_symlink(File("work/precious"), dir + "KORVAN-5.LCK");
  EXPECT_TRUE(ClaimOrphanedRecoveries().empty());
  EXPECT_TRUE(fs::is_symlink(dir + "KORVAN-5.LCK"));
  EXPECT_EQ(ReadAll(File("work/precious")), "keep");
}

// The program ends through the exception handler: its error-save, written
// just before, is still there after the orderly end and the next start
// recovers it.
TEST_F(RecoverySessionTest, AnErrorSaveOutlivesTheEndOfItsCopy) {
  std::string id;
  {
    TRecoverySession session;
    ASSERT_TRUE(session.Open());
    SetRecoverySession(&session);
    fixture::BuildGrid(db_, 2, 2);
    ASSERT_TRUE(WriteAutoSave(db_));
    db_.Nodes().AddNode({9, 9, 9}, 0, false, 0);
    ASSERT_TRUE(WriteErrorSave(db_));
    id = session.Id();
    SetRecoverySession(nullptr);
  }
  EXPECT_EQ(RecoveryFiles(), (std::vector<std::string>{"AUTOSAVE-" + id + ".KRV", "ERRORSAVE-" + id + ".KRV",
                                                       "KORVAN-" + id + ".LCK"}));
  TRecoverySession next;
  ASSERT_TRUE(next.Open());
  SetRecoverySession(&next);
  std::vector<TOrphanedRecovery> orphans = ClaimOrphanedRecoveries();
  ASSERT_EQ(orphans.size(), 1u);
  TKorvDataBase db;
  db.Create();
  const TRecoveryOutcome outcome = RecoverOrphan(db, orphans[0]);
  ASSERT_TRUE(outcome.Loaded);
  EXPECT_EQ(outcome.LoadedFrom, orphans[0].ErrorSave);
  EXPECT_EQ(db.NodeCount(), 5);
  EXPECT_EQ(RecoveryFiles(), std::vector<std::string>{"KORVAN-" + next.Id() + ".LCK"});
}

// Someone else holds the temporary folder's name (a link planted there):
// the pair lies in the user's state folder all the same, and a copy that
// crashed is recovered at the next start. With no folder of the user's own
// at all, the start says once that recovery cannot be kept.
TEST_F(RecoverySessionTest, RecoveryIsKeptWhenSomeoneElseTookTheTemporaryFolder) {
  std::string taken = sys::OwnTempFolder();
  ASSERT_FALSE(taken.empty());
  taken.pop_back();
  fs::remove_all(taken);
  fs::create_directory(File("elsewhere"));
  fs::create_directory_symlink(File("elsewhere"), taken);
  ASSERT_EQ(sys::OwnTempFolder(), "");
  ASSERT_EQ(RecoveryFolder(), File("tmp/state/korvan/"));
  const int crashed = sys::ForkChild([] {
    // Never closed: the copy ends as a crash would end it.
    auto* session = new TRecoverySession;
    if (!session->Open() || !session->Kept()) return 1;
    SetRecoverySession(session);
    TKorvDataBase db;
    db.Create();
    fixture::BuildGrid(db, 3, 3);
    return WriteAutoSave(db) ? 0 : 2;
  });
  ASSERT_GT(crashed, 0);
  ASSERT_EQ(sys::WaitChild(crashed), 0);
  std::vector<std::string> warnings;
  static std::vector<std::string>* told = nullptr;
  told = &warnings;
  ShowWarningProc = [](const std::string& t, int32_t) { told->push_back(t); };
  {
    TRecoverySession next;
    ASSERT_TRUE(next.Open());
    EXPECT_TRUE(next.Kept());
    SetRecoverySession(&next);
    WarnIfRecoveryNotKept();
    EXPECT_TRUE(warnings.empty());
    std::vector<TOrphanedRecovery> orphans = ClaimOrphanedRecoveries();
    ASSERT_EQ(orphans.size(), 1u);
    const TRecoveryOutcome outcome = RecoverOrphan(db_, orphans[0]);
    EXPECT_TRUE(outcome.Loaded);
    EXPECT_EQ(db_.NodeCount(), 9);
    SetRecoverySession(nullptr);
  }
  folder_.Write("plain", "a file");
  {
    // No state folder: a folder of ours in the runtime folder.
    fs::create_directory(File("run"));
    fs::permissions(File("run"), fs::perms::owner_all, fs::perm_options::replace);
    EnvGuard state("XDG_STATE_HOME", File("plain/state"));
    EnvGuard runtime("XDG_RUNTIME_DIR", File("run"));
    EXPECT_EQ(RecoveryFolder(), File("run/korvan/"));
  }
  {
    const TProgramTextsOpen texts;
    EnvGuard state("XDG_STATE_HOME", File("plain/state"));
    EnvGuard runtime("XDG_RUNTIME_DIR", "");
    ASSERT_EQ(RecoveryFolder(), "");
    TRecoverySession alone;
    alone.Open();
    EXPECT_FALSE(alone.Kept());
    SetRecoverySession(&alone);
    WarnIfRecoveryNotKept();
    WarnIfRecoveryNotKept();
    EXPECT_EQ(warnings, std::vector<std::string>{ProgramText(kTextRecoveryNotKept)});
    SetRecoverySession(nullptr);
  }
  fs::remove(taken);
  EXPECT_TRUE(fs::is_empty(File("elsewhere")));
  told = nullptr;
}

// Siblings that killed copies left while they wrote a recovery file go at
// the next start; an autosave that cannot be written is told once.
TEST_F(RecoverySessionTest, LeftoversOfKilledCopiesGoAndAFailedAutosaveIsTold) {
  const int dead = sys::ForkChild([] { return 0; });
  ASSERT_GT(dead, 0);
  sys::WaitChild(dead);
  fs::create_directories(RecoveryFolder());
  char name[64];
  std::snprintf(name, sizeof name, ".AUTOSAVE-%d.KRV.%X.1.new", dead, unsigned(dead));
  std::ofstream(RecoveryFolder() + name) << "half an autosave";
  TRecoverySession session;
  ASSERT_TRUE(session.Open());
  EXPECT_EQ(RecoveryFiles(), std::vector<std::string>{"KORVAN-" + session.Id() + ".LCK"});

  const TProgramTextsOpen texts;
  std::vector<std::string> warnings;
  static std::vector<std::string>* told = nullptr;
  told = &warnings;
  ShowWarningProc = [](const std::string& t, int32_t) { told->push_back(t); };
  SetRecoverySession(&session);
  fs::create_directory(session.AutoSaveFileName());  // nothing can be written there
  fixture::BuildGrid(db_, 2, 2);
  EXPECT_FALSE(WriteAutoSave(db_));
  EXPECT_FALSE(WriteAutoSave(db_));
  EXPECT_EQ(warnings, std::vector<std::string>{ProgramText(kTextRecoveryNotWritten)});
  fs::remove(session.AutoSaveFileName());
  EXPECT_TRUE(WriteAutoSave(db_));
  SetRecoverySession(nullptr);
  told = nullptr;
}

}  // namespace
