// A result file opens only with the model it belongs to: one that is damaged,
// or that holds another model's results (or those of another saved state of
// this model), is said so when the model opens and is kept untouched; a run
// or a save puts new results beside it, never into it; and a save that fails
// removes no result.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/tests/ScratchFolder.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/FileFaults.h"
#include "results/store/KvEredmFile.h"
#include "results/store/ResultOwner.h"

namespace {

std::vector<std::string> warnings, errors;

class ResultPairTest : public ::testing::Test {
 protected:
  void SetUp() override {
    warnings.clear();
    errors.clear();
    ShowWarningProc = [](const std::string& text, int32_t) { warnings.push_back(text); };
    ShowErrorProc = [](const std::string& text) { errors.push_back(text); };
    ShowExceptionMessageProc = [](int32_t, const std::string& text) { errors.push_back(text); };
  }
  void TearDown() override {
    sys::ClearFileFaults();
    ShowWarningProc = nullptr;
    ShowErrorProc = nullptr;
    ShowExceptionMessageProc = nullptr;
  }
  std::string File(const std::string& name) const { return folder.File(name); }

  // A model of nx x 2 nodes saved under name, with linear results stored as
  // a run stores them.
  void SavedWithResults(TKorvDataBase& db, const std::string& name, int32_t nx) {
    db.Create();
    fixture::BuildGrid(db, nx, 2);
    ASSERT_TRUE(db.Save(File(name), false));
    Store(db);
  }
  // What a run does to the result file: open for writing, results in, marked
  // as the model file's own, given back.
  static void Store(TKorvDataBase& db) {
    ASSERT_TRUE(db.ReopenForWrite());
    const int32_t index[2] = {1, 1};
    db.ResultFile()->WriteBlock(rblk::kResultIndex, index, 8);
    const std::string displacements(size_t(24 * db.Nodes().Count()), '\1');
    db.ResultFile()->WriteBlock(rblk::kNodeDisplacements, displacements.data(), int32_t(displacements.size()));
    db.MarkResultsOwner();
    db.ReopenCurrent();
  }
  static bool HasResults(const TKorvDataBase& db) {
    return db.ResultFile() && db.ResultFile()->GetBlockSize(rblk::kNodeDisplacements) > 0;
  }
  // Opens the model afresh; the warning it gave, empty for none.
  std::string OpenedWarning(TKorvDataBase& db, const std::string& name) {
    warnings.clear();
    EXPECT_TRUE(db.Open(File(name), false));
    EXPECT_LE(warnings.size(), 1u);
    return warnings.empty() ? std::string() : warnings[0];
  }

  const TProgramTextsOpen texts;
  ScratchFolder folder;
};

TEST_F(ResultPairTest, ResultsOpenOnlyWithTheModelTheyBelongTo) {
  TKorvDataBase a, b;
  SavedWithResults(a, "a.kvs", 2);
  EXPECT_EQ(OpenedWarning(a, "a.kvs"), "");
  EXPECT_TRUE(HasResults(a));
  const std::string own = folder.Read("a.kve");

  // Written before the mark existed: taken as it always was.
  {
    TPackedFile unmarked;
    unmarked.Create();
    unmarked.LoadFromFile(File("a.kve"));
    unmarked.DeleteBlock(rblk::kPairMark);
    a.CloseFiles();
    unmarked.SaveToFile(File("a.kve"));
  }
  EXPECT_EQ(OpenedWarning(a, "a.kvs"), "");
  EXPECT_TRUE(HasResults(a));
  a.CloseFiles();
  folder.Write("a.kve", own);

  // Another model's result file put beside the model.
  SavedWithResults(b, "b.kvs", 3);
  b.CloseFiles();
  const std::string other = folder.Read("b.kve");
  folder.Write("a.kve", other);
  const std::string refused = OpenedWarning(a, "a.kvs");
  EXPECT_NE(refused.find(File("a.kve") + " holds the results of another model"), std::string::npos) << refused;
  EXPECT_NE(refused.find(File("a.kve.other")), std::string::npos) << refused;
  EXPECT_FALSE(HasResults(a));
  EXPECT_EQ(a.RefusedResults().Kind, rrForeign);
  a.CloseFiles();
  EXPECT_EQ(folder.Read("a.kve"), other);  // never removed or changed unseen
  folder.Write("a.kve", own);

  // A save that leaves the results valid keeps the pair's mark: the results
  // still open, also with the model file as it was before that save.
  ASSERT_TRUE(a.Open(File("a.kvs"), false));
  ASSERT_TRUE(a.BackupModelFile());
  a.Changed({ckModified});
  ASSERT_TRUE(a.Save(File("a.kvs"), true));
  EXPECT_TRUE(HasResults(a));
  EXPECT_EQ(OpenedWarning(a, "a.kvs"), "");
  EXPECT_TRUE(HasResults(a));

  // A save that made them stale marks the pair anew; the results of the new
  // state do not open with the backup of the old one restored over it.
  a.Nodes().AddNode({9, 9, 0}, 0, false, 0);
  a.Changed({ckModified, ckLinearResults});
  ASSERT_TRUE(a.Save(File("a.kvs"), true));
  EXPECT_FALSE(HasResults(a));
  Store(a);
  EXPECT_EQ(OpenedWarning(a, "a.kvs"), "");
  EXPECT_TRUE(HasResults(a));
  a.CloseFiles();
  std::filesystem::copy_file(File("a.~kv"), File("a.kvs"), std::filesystem::copy_options::overwrite_existing);
  EXPECT_NE(OpenedWarning(a, "a.kvs").find("holds the results of another model"), std::string::npos);
  EXPECT_FALSE(HasResults(a));
  EXPECT_EQ(a.Nodes().Count(), 4);
}

// A result file cut anywhere (by one byte after its first block, inside its
// first head, or holding nothing but noise) is reported when the model opens
// and left as it is; the next run keeps it beside the model and stores its
// results in a file of their own.
TEST_F(ResultPairTest, ADamagedResultFileIsReportedKeptAndReplacedByTheNextRun) {
  TKorvDataBase db;
  SavedWithResults(db, "m.kvs", 2);
  db.CloseFiles();
  const std::string whole = folder.Read("m.kve");
  const struct {
    const char* what;
    std::string bytes;
    int64_t whole;  // bytes before the damage
  } cases[] = {
      {"cut by one byte", whole.substr(0, whole.size() - 1), -1},
      {"cut inside its first head", whole.substr(0, 4), 0},
      {"noise", std::string(40, '\xFF'), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    folder.Write("m.kve", c.bytes);
    std::filesystem::remove(File("m.kve.damaged"));
    const std::string warning = OpenedWarning(db, "m.kvs");
    EXPECT_NE(warning.find(File("m.kve") + " is damaged after its first"), std::string::npos) << warning;
    if (c.whole == 0) {
      EXPECT_NE(warning.find("after its first 0 bytes"), std::string::npos) << warning;
    }
    EXPECT_NE(warning.find("kept beside under the name " + File("m.kve.damaged")), std::string::npos) << warning;
    EXPECT_EQ(db.RefusedResults().Kind, rrDamaged);
    EXPECT_FALSE(HasResults(db));
    EXPECT_EQ(folder.Read("m.kve"), c.bytes);
    // A run stores its results, and they open with the model.
    Store(db);
    EXPECT_TRUE(HasResults(db));
    EXPECT_EQ(folder.Read("m.kve.damaged"), c.bytes);
    EXPECT_EQ(OpenedWarning(db, "m.kvs"), "");
    EXPECT_TRUE(HasResults(db));
    db.CloseFiles();
  }
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// Saved over while its result file is refused, the model keeps that file
// beside it, and its own (empty) results take its place.
TEST_F(ResultPairTest, ASaveKeepsARefusedResultFileBesideTheModel) {
  TKorvDataBase a, b;
  SavedWithResults(a, "a.kvs", 2);
  SavedWithResults(b, "b.kvs", 3);
  a.CloseFiles();
  b.CloseFiles();
  const std::string other = folder.Read("b.kve");
  folder.Write("a.kve", other);
  EXPECT_NE(OpenedWarning(a, "a.kvs"), "");
  a.Changed({ckModified});
  ASSERT_TRUE(a.Save(File("a.kvs"), true));
  EXPECT_EQ(folder.Read("a.kve.other"), other);
  EXPECT_EQ(OpenedWarning(a, "a.kvs"), "");
  EXPECT_FALSE(HasResults(a));
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// On a full disk (or a failing device) at any write of a save that makes
// results stale, the model file and its results stay byte for byte until
// the new model file is in place; a save that went through never keeps
// results that no longer match.
TEST_F(ResultPairTest, ASaveThatFailsRemovesNoResult) {
  TKorvDataBase db;
  SavedWithResults(db, "m.kvs", 2);
  db.CloseFiles();
  const std::string model = folder.Read("m.kvs"), results = folder.Read("m.kve");
  for (const sys::FileFault kind : {sys::FileFault::WriteFails, sys::FileFault::ShortWrite,
                                    sys::FileFault::SyncFails, sys::FileFault::RenameFails}) {
    for (int64_t k = 1; k < 200; ++k) {
      SCOPED_TRACE(std::to_string(int(kind)) + " at " + std::to_string(k));
      db.CloseFiles();
      folder.Write("m.kvs", model);
      folder.Write("m.kve", results);
      ASSERT_TRUE(db.Open(File("m.kvs"), false));
      ASSERT_TRUE(HasResults(db));
      db.Nodes().AddNode({9, 9, 0}, 0, false, 0);
      db.Changed({ckModified, ckLinearResults});
      errors.clear();
      sys::ClearFileFaults();
      sys::InjectFileFault(kind, k);
      const bool saved = db.Save(File("m.kvs"), true);
      const int64_t writes = sys::FileWriteCount();
      sys::ClearFileFaults();
      if (!saved) {
        EXPECT_EQ(folder.Read("m.kvs"), model);
        EXPECT_EQ(folder.Read("m.kve"), results);
        EXPECT_EQ(db.Nodes().Count(), 5);
        continue;
      }
      // Saved: the stale results went, or could not be written and are not
      // taken with the new model.
      warnings.clear();
      TKorvDataBase check;
      check.Create();
      ASSERT_TRUE(check.Open(File("m.kvs"), false));
      EXPECT_EQ(check.Nodes().Count(), 5);
      EXPECT_FALSE(HasResults(check));
      EXPECT_EQ(!errors.empty(), !warnings.empty());
      if (kind == sys::FileFault::WriteFails || kind == sys::FileFault::ShortWrite ? writes < k : k > 8) break;
    }
  }
}

}  // namespace
