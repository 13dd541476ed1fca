// Opening, saving and recovering the model file pair: nothing is lost on the
// way through a file, a recovery file or an undo step, a failed save leaves
// the old file as it was and the model in memory, and names read from a
// recovery file never make a file that no model could have had.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/stores/DataBaseUndo.h"
#include "foundation/stores/FileProcs.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/tests/ScratchFolder.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelFileCheck.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "platform/system/FileFaults.h"
#include "model/stores/DBErrorList.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "results/store/ResultOwner.h"
#include "results/store/KvEredmFile.h"

namespace {

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

unsigned Mode(const std::string& path) {
  return unsigned(std::filesystem::status(path).permissions()) & 07777u;
}

void SetMode(const std::string& path, unsigned mode) {
  std::filesystem::permissions(path, std::filesystem::perms(mode), std::filesystem::perm_options::replace);
}

void QuietBoxes() {
  ShowWarningProc = [](const std::string&, int32_t) {};
  ShowErrorProc = [](const std::string&) {};
  ShowExceptionMessageProc = [](int32_t, const std::string&) {};
}

class ModelFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QuietBoxes();
    db.Create();
  }
  void TearDown() override {
    ShowWarningProc = nullptr;
    ShowErrorProc = nullptr;
    ShowExceptionMessageProc = nullptr;
  }
  std::string File(const std::string& name) const { return folder.File(name); }
  ScratchFolder folder;
  TKorvDataBase db;
};

// The bytes of a saved file with its time stamp blanked, and the mark of its
// results (a fingerprint of the file, stamp and all), as one number.
uint64_t SavedFileDigest(std::string bytes, const TKorvDataBase& db) {
  const double stamp[2] = {db.CreatedTime, db.ChangedTime};
  const std::string pattern(reinterpret_cast<const char*>(stamp), sizeof stamp);
  const size_t at = bytes.find(pattern);
  if (at == std::string::npos) return 0;
  std::fill_n(bytes.begin() + std::ptrdiff_t(at), sizeof stamp, '\0');
  const TPackedBlockHead head{rblk::kPairMark, int32_t(sizeof(TPairMark))};
  const size_t mark = bytes.find(std::string(reinterpret_cast<const char*>(&head), sizeof head));
  if (mark == std::string::npos) return 0;
  std::fill_n(bytes.begin() + std::ptrdiff_t(mark + sizeof head), sizeof(TPairMark), '\0');
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

// The file of FillEveryTable as saved before the saving was made faster; a
// deliberate change of the format changes them. The table layout block
// holds a layout store of 127 bytes in place of 9 bytes kept for an owner.
constexpr size_t kEveryTableFileSize = 71431 + 22 - 9 + 127;  // and the mark of its results
constexpr uint64_t kEveryTableFileDigest = 2404619078072670879ull;

}  // namespace

TEST_F(ModelFilesTest, UntitledModelSavedUnderANewName) {
  fixture::BuildGrid(db, 3, 3);
  const std::string name = db.ModelName;
  ASSERT_TRUE(db.Save(File("first"), false));
  EXPECT_FALSE(db.PendingChanges.Has(ckModified));
  EXPECT_TRUE(db.HasModelFile());
  EXPECT_EQ(db.GetFileName(), File("first.kvs"));
  EXPECT_TRUE(db.ModelFile()->ReadOnly());
  EXPECT_EQ(db.ModelName, name);
  EXPECT_TRUE(std::filesystem::exists(File("first.kve")));
}

TEST_F(ModelFilesTest, SaveOpenSaveGivesTheSameBytes) {
  fixture::FillEveryTable(db);
  ASSERT_TRUE(db.Save(File("a"), false));
  const std::string first = ReadFile(File("a.kvs"));
  TKorvDataBase b;
  b.Create();
  ASSERT_TRUE(b.Open(File("a.kvs"), false));
  EXPECT_FALSE(b.PendingChanges.Has(ckModified));
  ASSERT_TRUE(b.Save(File("b"), false));
  EXPECT_EQ(fixture::Difference(first, ReadFile(File("b.kvs"))), "");
}

// Saving faster must not change a byte of what is saved: the digest of a
// model with every table, saved fresh and saved over its own pair.
TEST_F(ModelFilesTest, TheFileOfAModelWithEveryTableKeepsItsBytes) {
  fixture::FillEveryTable(db);
  ASSERT_TRUE(db.Save(File("a"), false));
  const std::string fresh = ReadFile(File("a.kvs"));
  EXPECT_EQ(fresh.size(), kEveryTableFileSize);
  EXPECT_EQ(SavedFileDigest(fresh, db), kEveryTableFileDigest);
  db.Changed(kModelChanged);
  ASSERT_TRUE(db.Save(File("a"), false));
  EXPECT_EQ(SavedFileDigest(ReadFile(File("a.kvs")), db), kEveryTableFileDigest);
}

TEST_F(ModelFilesTest, SaveAsOpenHoldsEveryTable) {
  fixture::FillEveryTable(db);
  ASSERT_TRUE(db.SaveAs(File("copy"), 7000, true));
  EXPECT_FALSE(db.HasModelFile());  // the model stays on its own files
  TKorvDataBase b;
  b.Create();
  ASSERT_TRUE(b.Open(File("copy.kvs"), false));
  EXPECT_EQ(fixture::Difference(fixture::TablesImage(db), fixture::TablesImage(b)), "");
}

// Reading only the tables (as a merge of the file does) makes no result sets
// and leaves the derived data pending; once they are built, the model is the
// one opening gives, repairs and error list included: a whole file, and one
// whose surface names a corner past the nodes and whose beam has no section.
TEST_F(ModelFilesTest, TheTablesReadAloneAreTheModelOpeningGives) {
  fixture::FillEveryTable(db);
  ASSERT_TRUE(db.Save(File("whole"), false));
  TKorvDataBase repaired;
  repaired.Create();
  fixture::BuildGrid(repaired, 3, 3);
  fixture::AddLine(repaired, 1, 5, lkBeam, 0);
  ASSERT_TRUE(repaired.Save(File("clean"), false));
  repaired.Surfaces().SurfaceRef(1).Corners[1] = 99;
  TPackedFile image;
  image.Create();
  repaired.WriteSections(image, nullptr, kWholeModelMask, false);
  image.SaveToFile(File("repaired.kvs"));
  for (const char* name : {"whole.kvs", "repaired.kvs"}) {
    SCOPED_TRACE(name);
    TKorvDataBase opened, tables;
    opened.Create();
    tables.Create();
    ASSERT_TRUE(opened.Open(File(name), false));
    ASSERT_TRUE(tables.OpenTables(File(name)));
    EXPECT_EQ(tables.ResultSets(), nullptr);
    EXPECT_FALSE(tables.ResultSetsExist());
    EXPECT_TRUE(tables.ReadOnly);
    TErrorRecA openedErrors, tablesErrors;
    opened.Errors().GetAll(openedErrors);
    tables.Errors().GetAll(tablesErrors);
    ASSERT_EQ(tablesErrors.size(), openedErrors.size());
    for (size_t k = 0; k < openedErrors.size(); ++k) {
      EXPECT_EQ(tablesErrors[k].Id, openedErrors[k].Id);
      EXPECT_EQ(tablesErrors[k].Value, openedErrors[k].Value);
      EXPECT_EQ(tablesErrors[k].Integers, openedErrors[k].Integers);
    }
    EXPECT_EQ(tables.PendingChanges.Has(ckModified), opened.PendingChanges.Has(ckModified));
    tables.ProcessChanges({ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports, ckLoadData});
    EXPECT_EQ(fixture::Difference(fixture::TablesImage(opened), fixture::TablesImage(tables)), "");
  }
}

TEST_F(ModelFilesTest, BackupCopiesTheModelFile) {
  EXPECT_FALSE(db.BackupModelFile());  // untitled: nothing to copy
  fixture::BuildGrid(db, 2, 2);
  ASSERT_TRUE(db.Save(File("b"), false));
  ASSERT_TRUE(db.BackupModelFile());
  EXPECT_EQ(ReadFile(File("b.~kv")), ReadFile(File("b.kvs")));
}

TEST_F(ModelFilesTest, AnEmptyPairIsRemovedWhenClosed) {
  ASSERT_TRUE(db.OpenPair(File("empty"), true));
  EXPECT_TRUE(std::filesystem::exists(File("empty.kvs")));
  db.CloseFiles();
  EXPECT_FALSE(std::filesystem::exists(File("empty.kvs")));
  EXPECT_FALSE(std::filesystem::exists(File("empty.kve")));
}

// In a folder others may write, someone planted links at the names of the
// backup copy and the result file: opening and saving the model replaces the
// links and writes nothing where they led. The files beside a model take its
// permission bits, and a linked model's lie beside the file it leads to.
TEST_F(ModelFilesTest, FilesBesideAModelNeverFollowPlantedLinksAndTakeItsMode) {
  namespace fs = std::filesystem;
  fixture::BuildGrid(db, 2, 2);
  ASSERT_TRUE(db.Save(File("m"), false));
  db.CloseFiles();
  const std::string model = ReadFile(File("m.kvs"));
  SetMode(File("m.kvs"), 0600);
  fs::remove(File("m.kve"));
  fs::create_directory(File("victim"));
  folder.Write("victim/important.txt", "important");
  fs::create_symlink(File("victim/important.txt"), File("m.~kv"));
  fs::create_symlink(File("victim/new.txt"), File("m.kve"));
  ASSERT_TRUE(db.Open(File("m.kvs"), false));
  ASSERT_TRUE(db.BackupModelFile());
  db.Changed({ckModified});
  ASSERT_TRUE(db.Save(File("m"), true));
  EXPECT_EQ(ReadFile(File("victim/important.txt")), "important");
  EXPECT_FALSE(fs::exists(File("victim/new.txt")));
  EXPECT_EQ(ReadFile(File("m.~kv")), model);
  for (const char* name : {"m.~kv", "m.kve"}) {
    EXPECT_FALSE(fs::is_symlink(File(name))) << name;
    EXPECT_EQ(Mode(File(name)), 0600u) << name;
  }
  // Planted again while the model is open, one of them at a folder: the next
  // save replaces them too.
  fs::remove(File("m.~kv"));
  fs::remove(File("m.kve"));
  fs::create_symlink(File("victim/important.txt"), File("m.~kv"));
  fs::create_directory_symlink(File("victim"), File("m.kve"));
  ASSERT_TRUE(db.BackupModelFile());
  db.Changed({ckModified});
  ASSERT_TRUE(db.Save(File("m"), true));
  EXPECT_EQ(ReadFile(File("victim/important.txt")), "important");
  EXPECT_FALSE(fs::is_symlink(File("m.~kv")));
  EXPECT_FALSE(fs::is_symlink(File("m.kve")));
  EXPECT_EQ(std::distance(fs::directory_iterator(File("victim")), {}), 1);
  // Saved as another name where links stand: the same.
  fs::create_directory_symlink(File("victim"), File("n.kve"));
  ASSERT_TRUE(db.Save(File("n"), true));
  EXPECT_FALSE(fs::is_symlink(File("n.kve")));
  EXPECT_EQ(Mode(File("n.kve")), Mode(File("n.kvs")));
  EXPECT_EQ(std::distance(fs::directory_iterator(File("victim")), {}), 1);
  db.CloseFiles();

  // The user's own link to a model elsewhere is followed, as before; the
  // files beside it go beside the model it leads to.
  fs::create_directory(File("real"));
  {
    TKorvDataBase b;
    b.Create();
    fixture::BuildGrid(b, 3, 3);
    ASSERT_TRUE(b.Save(File("real/l"), false));
  }
  fs::remove(File("real/l.kve"));
  SetMode(File("real/l.kvs"), 0640);
  fs::create_symlink(File("real/l.kvs"), File("l.kvs"));
  ASSERT_TRUE(db.Open(File("l.kvs"), false));
  ASSERT_TRUE(db.BackupModelFile());
  db.Changed({ckModified});
  ASSERT_TRUE(db.Save(File("l"), true));
  EXPECT_TRUE(fs::is_symlink(File("l.kvs")));
  EXPECT_FALSE(fs::exists(File("l.kve")));
  EXPECT_FALSE(fs::exists(File("l.~kv")));
  for (const char* name : {"real/l.kvs", "real/l.kve", "real/l.~kv"}) EXPECT_EQ(Mode(File(name)), 0640u) << name;
  EXPECT_EQ(db.NodeCount(), 9);
}

// A model whose file name is as long as a folder allows saves, keeps a
// backup copy and opens again like any other.
TEST_F(ModelFilesTest, TheLongestFileNamesSaveAndKeepABackup) {
  fixture::BuildGrid(db, 2, 2);
  for (size_t length : {244u, 251u}) {
    const std::string name = File(std::string(length, 'L'));
    ASSERT_TRUE(db.Save(name, false)) << length;
    ASSERT_TRUE(db.BackupModelFile()) << length;
    EXPECT_EQ(ReadFile(name + ".~kv"), ReadFile(name + ".kvs"));
    db.Changed({ckModified});
    ASSERT_TRUE(db.Save(name, true)) << length;
    TKorvDataBase b;
    b.Create();
    ASSERT_TRUE(b.Open(name + ".kvs", true)) << length;
    EXPECT_EQ(b.NodeCount(), 4);
  }
}

// An empty file named by the user is no model: refused as one, and still
// there when the model it was refused for closes.
TEST_F(ModelFilesTest, AnEmptyFileIsRefusedAndNeverRemoved) {
  const TProgramTextsOpen texts;
  std::vector<std::string> errors;
  static std::vector<std::string>* shown = nullptr;
  shown = &errors;
  ShowErrorProc = [](const std::string& t) { shown->push_back(t); };
  folder.Write("empty.kvs", "");
  EXPECT_FALSE(db.Open(File("empty.kvs"), false));
  EXPECT_TRUE(db.OpenRefused);
  EXPECT_EQ(errors, std::vector<std::string>{ProgramText(kTextNoHeader)});
  EXPECT_NE(db.GetFileName(), File("empty.kvs"));
  db.CloseFiles();
  EXPECT_TRUE(std::filesystem::exists(File("empty.kvs")));
  EXPECT_FALSE(std::filesystem::exists(File("empty.kve")));
  // A name with no file makes a new pair, which goes again when left empty.
  ASSERT_TRUE(db.Open(File("new.kvs"), false));
  EXPECT_EQ(db.GetFileName(), File("new.kvs"));
  db.CloseFiles();
  EXPECT_FALSE(std::filesystem::exists(File("new.kvs")));
  shown = nullptr;
}

TEST_F(ModelFilesTest, ARefusedFileKeepsThePreviousModel) {
  fixture::BuildGrid(db, 2, 2);
  ASSERT_TRUE(db.Save(File("kept"), false));
  folder.Write("junk.kvs", std::string(100, 'x'));
  EXPECT_FALSE(db.Open(File("junk.kvs"), false));
  EXPECT_EQ(db.NodeCount(), 4);
  EXPECT_EQ(db.GetFileName(), File("kept.kvs"));
  TModelFileHeader newer = CurrentFileHeader();
  newer.Minor = 1;
  TPackedFile f;
  f.Create();
  f.WriteBlock(kHeaderBlock, &newer, int32_t(sizeof newer));
  f.WriteBlock(1, std::string(40, 'y').data(), 40);
  f.SaveToFile(File("newer.kvs"));
  EXPECT_FALSE(db.Open(File("newer.kvs"), false));
  EXPECT_EQ(db.NodeCount(), 4);
}

TEST_F(ModelFilesTest, RepairedFileOpensModified) {
  fixture::BuildGrid(db, 3, 3);
  ASSERT_TRUE(db.Save(File("clean"), false));
  db.Surfaces().SurfaceRef(1).Corners[1] = 99;  // a corner past the nodes
  TPackedFile image;
  image.Create();
  db.WriteSections(image, nullptr, kWholeModelMask, false);
  image.SaveToFile(File("bad.kvs"));
  TKorvDataBase b;
  b.Create();
  int shown = 0;
  b.OnShowErrors = [&](TKorvDataBase*, int32_t code) { shown += code == kErrorListOnOpen; };
  ASSERT_TRUE(b.Open(File("clean.kvs"), false));
  EXPECT_FALSE(b.PendingChanges.Has(ckModified));
  ASSERT_TRUE(b.Open(File("bad.kvs"), false));
  EXPECT_TRUE(b.PendingChanges.Has(ckModified));
  EXPECT_EQ(b.SurfaceCount(), 3);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(fixture::Inconsistency(b), "");
}

TEST_F(ModelFilesTest, RecoveryFileBringsBackTheModelItsChangesAndViews) {
  fixture::FillEveryTable(db);
  ASSERT_TRUE(db.Save(File("model"), false));
  db.Nodes().AddNode({9, 9, 9}, 0, false, 0);
  db.Changed({ckLinearResults});
  db.OnWriteViewState = [](TKorvDataBase*, TUndoStepRec& step, TPackedFile& f) {
    EXPECT_EQ(step.Mask, kRecoveryMask);
    f.WriteBlock(700, "views", 5);
  };
  // Recovery files live in the temporary folder, which only the user can read.
  const std::string recovery = MakeTempFileName("AUTOSAVE");
  const auto perms = std::filesystem::status(GetTempDir()).permissions();
  EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
  ASSERT_TRUE(db.SaveRecovery(recovery));

  TKorvDataBase b;
  b.Create();
  std::string views;
  b.OnReadViewState = [&](TKorvDataBase*, TUndoStepRec&, TPackedFile& f) {
    views.resize(size_t(f.GetBlockSize(700)));
    f.ReadBlock(700, views.data(), int32_t(views.size()));
  };
  std::string name;
  ASSERT_TRUE(b.OpenRecovery(recovery, name));
  EXPECT_EQ(views, "views");
  EXPECT_EQ(name, File("model_" + ProgramText(kTextRecoveredSuffix) + "1.kvs"));
  EXPECT_TRUE(b.FromRecovery);
  EXPECT_TRUE(b.PendingChanges.Has(ckLinearResults));
  EXPECT_TRUE(b.PendingChanges.Has(ckModified));
  b.UnitSettings = db.UnitSettings;
  EXPECT_EQ(fixture::Difference(fixture::TablesImage(db), fixture::TablesImage(b)), "");
  sys::RemoveFile(recovery);
}

TEST_F(ModelFilesTest, RecoveryNamesThatNoModelCouldHaveMakeNoFile) {
  for (const std::string& stored : {std::string("/etc/passwd"), std::string("relative.kvs"),
                                   folder.Path() + "../escape.kvs", folder.Path() + "no/such/folder.kvs"}) {
    TPackedFile f;
    f.Create();
    TRecoveryRec r{};
    r.FileName.Set(stored);
    f.WriteBlock(kRecoveryBlock, &r, int32_t(sizeof r));
    f.SaveToFile(File("r.krv"));
    TKorvDataBase b;
    b.Create();
    std::string name;
    ASSERT_TRUE(b.OpenRecovery(File("r.krv"), name)) << stored;
    EXPECT_FALSE(b.HasModelFile()) << stored;
  }
  EXPECT_FALSE(std::filesystem::exists("/etc/passwd_" + ProgramText(kTextRecoveredSuffix) + "1.kvs"));
  size_t files = 0;
  for (auto& e : std::filesystem::directory_iterator(folder.Path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1u);  // the recovery file alone
}

TEST_F(ModelFilesTest, UndoStepBringsBackTheTablesAndPendingSet) {
  fixture::FillEveryTable(db);
  db.ResetResultScales();  // a restored step starts them afresh
  const std::string before = fixture::TablesImage(db);
  db.ClearChanges(kModelChanged);
  db.UndoManager().AddStepDefault("delete");
  db.Nodes().DeleteNodes(1);
  ASSERT_NE(fixture::TablesImage(db), before);
  ASSERT_TRUE(db.UndoManager().UndoStep());
  EXPECT_EQ(fixture::Difference(fixture::TablesImage(db), before), "");
  EXPECT_FALSE(db.PendingChanges.Has(ckModified));
}

// A restore that fails leaves a model that may be half old, half new: it must
// count as modified, and the history must not move.
TEST_F(ModelFilesTest, AFailedUndoMarksTheModelModified) {
  fixture::BuildGrid(db, 2, 2);
  db.UndoManager().AddStepDefault("delete");
  db.Nodes().DeleteNodes(1);
  db.ClearChanges(kModelChanged);
  const int32_t position = db.UndoManager().Position();
  db.OnReadViewState = [](TKorvDataBase*, TUndoStepRec&, TPackedFile&) { throw std::runtime_error("damaged"); };
  EXPECT_THROW(db.UndoManager().UndoStep(), std::runtime_error);
  EXPECT_TRUE(db.PendingChanges.Has(ckModified));
  EXPECT_EQ(db.UndoManager().Position(), position);
  db.OnReadViewState = nullptr;
  EXPECT_TRUE(db.UndoManager().UndoStep());
}

// If anything fails before the save is complete, the user's file must remain
// byte-identical, and the model must stay in memory to be saved elsewhere.
TEST_F(ModelFilesTest, AFailedSaveLeavesTheOldFileAndTheModel) {
  fixture::BuildGrid(db, 3, 3);
  ASSERT_TRUE(db.Save(File("m"), false));
  const std::string old = ReadFile(File("m.kvs"));
  db.Nodes().AddNode({5, 5, 5}, 0, false, 0);
  sys::ClearFileFaults();
  ASSERT_TRUE(db.Save(File("count"), false));  // how many writes a save makes
  const int64_t writes = sys::FileWriteCount();
  ASSERT_GT(writes, 0);
  db.Changed({ckModified});

  struct Fault {
    sys::FileFault kind;
    int64_t n;
  };
  std::vector<Fault> faults{{sys::FileFault::SyncFails, 1}, {sys::FileFault::SyncFails, 2},
                            {sys::FileFault::RenameFails, 1}};
  for (int64_t n = 1; n <= writes; ++n) {
    faults.push_back({sys::FileFault::WriteFails, n});
    faults.push_back({sys::FileFault::ShortWrite, n});
  }
  for (const Fault& f : faults) {
    db.Changed({ckModified});
    sys::ClearFileFaults();
    sys::InjectFileFault(f.kind, f.n);
    const bool saved = db.Save(File("m"), false);
    sys::ClearFileFaults();
    if (saved) {  // the fault hit no step of this save: put the old file back
      ASSERT_NE(f.kind, sys::FileFault::WriteFails);
      folder.Write("m.kvs", old);
      db.Open(File("count.kvs"), false);
      continue;
    }
    EXPECT_EQ(ReadFile(File("m.kvs")), old) << int(f.kind) << " at " << f.n;
    EXPECT_EQ(db.NodeCount(), 10);
    EXPECT_TRUE(db.PendingChanges.Has(ckModified));
  }
  ASSERT_TRUE(db.Save(File("elsewhere"), false));
  TKorvDataBase b;
  b.Create();
  ASSERT_TRUE(b.Open(File("elsewhere.kvs"), false));
  EXPECT_EQ(b.NodeCount(), 10);
  size_t siblings = 0;
  for (auto& e : std::filesystem::directory_iterator(folder.Path()))
    siblings += e.path().filename().string().find("m.kvs") == 0 && e.path().filename() != "m.kvs";
  EXPECT_EQ(siblings, 0u);
}

TEST_F(ModelFilesTest, ADamagedFileOpensReadOnlyAndIsKeptWhenSavedOver) {
  fixture::BuildGrid(db, 3, 3);
  ASSERT_TRUE(db.Save(File("d"), false));
  db.CloseFiles();  // an open pair keeps other openers from writing it
  std::string bytes = ReadFile(File("d.kvs"));
  bytes.resize(bytes.size() - 10);  // the last block cut short
  folder.Write("d.kvs", bytes);
  TKorvDataBase b;
  b.Create();
  ASSERT_TRUE(b.Open(File("d.kvs"), false));
  EXPECT_TRUE(b.ReadOnly);
  EXPECT_TRUE(b.PendingChanges.Has(ckModified));
  EXPECT_EQ(fixture::Inconsistency(b, false), "");
  ASSERT_TRUE(b.Save(File("d"), false));
  EXPECT_FALSE(b.ReadOnly);
  EXPECT_EQ(ReadFile(File("d.kvs.damaged")), bytes);
}

TEST_F(ModelFilesTest, PurgeTestOnlyChangesNothing) {
  TPackedFile results;
  results.Create();
  results.WriteBlock(317, "r", 1);
  db.Changed({ckLinearResults});
  db.ModelSettings.ResultScales[0] = 3;
  const TDBChangeSet pending = db.PendingChanges;
  bool changed = true;
  EXPECT_TRUE(db.PurgeStaleResults(results, true, true, changed));
  EXPECT_FALSE(changed);
  EXPECT_EQ(results.GetBlockSize(317), 1);
  EXPECT_TRUE(db.PendingChanges == pending);
  EXPECT_EQ(+(db.ModelSettings.ResultScales[0]), 3);
  EXPECT_TRUE(db.PurgeStaleResults(results, true, false, changed));
  EXPECT_TRUE(changed);
  EXPECT_EQ(results.Count(), 0);
  EXPECT_FALSE(db.PendingChanges.Meets(kResultsStale));
}

TEST_F(ModelFilesTest, PurgeRemovesWhatThePendingKindsMakeStale) {
  // Linear results, a nonlinear entry of case 1, a stale first-order
  // vibration entry and a buckling entry.
  auto fill = [](TPackedFile& f) {
    f.Create();
    const int32_t linearIndex[2] = {1, 1}, nonlinearIndex[2] = {1, 1}, buckling[2] = {1, 1};
    f.WriteBlock(340, linearIndex, 8);
    f.WriteBlock(317, std::string(24, '\0').data(), 24);
    f.WriteBlock(341, nonlinearIndex, 8);
    std::string params(129, '\0');
    params[1] = 1;
    f.WriteBlock(567, params.data(), 129);
    std::string vibration(22, '\0');
    vibration[0] = vibration[2] = vibration[4] = 1;
    f.WriteBlock(217, vibration.data(), 22);
    f.WriteBlock(219, std::string(50, '\0').data(), 50);
    params[35] = 1;  // computed with settings that have changed since
    f.WriteBlock(568, params.data(), 129);
    f.WriteBlock(431, buckling, 8);
  };
  struct TRow {
    int kind;
    std::vector<uint16_t> left;
  };
  const std::vector<TRow> rows = {
      {ckLinearResults, {341, 567, 217, 431}},
      {ckNonlinearResults, {217, 431}},
      {ckVibrationResults, {340, 317, 341, 567, 431}},
      {ckAllResults, {}},
  };
  for (const TRow& row : rows) {
    TKorvDataBase m;
    m.Create();
    TPackedFile results;
    fill(results);
    // Extremes kept beside surface forces of either set: a purge that
    // changes the results takes them, whatever it removed.
    for (const uint16_t id : {rblk::kKeptSurfaceExtremes, rblk::kKeptSurfaceExtremesII})
      results.WriteBlock(id, std::string(64, '\1').data(), 64);
    m.ClearChanges(kResultsStale);
    m.Changed({row.kind});
    bool changed = false;
    EXPECT_TRUE(m.PurgeStaleResults(results, true, false, changed)) << row.kind;
    EXPECT_TRUE(changed) << row.kind;
    std::vector<uint16_t> left;
    for (uint16_t id : {340, 317, 341, 567, 217, 431})
      if (results.GetBlockSize(id) > 0) left.push_back(id);
    EXPECT_EQ(left, row.left) << row.kind;
    for (const uint16_t id : {rblk::kKeptSurfaceExtremes, rblk::kKeptSurfaceExtremesII})
      EXPECT_LE(results.GetBlockSize(id), 0) << row.kind << " " << id;
    EXPECT_FALSE(m.PendingChanges.Meets(kResultsStale)) << row.kind;
  }
}

TEST_F(ModelFilesTest, ADamagedResultFileStopsTheSaveWithAClearErrorAndKeepsTheModel) {
  fixture::BuildGrid(db, 3, 3);
  ASSERT_TRUE(db.Save(File("m"), false));
  const std::string model = ReadFile(File("m.kvs"));
  // The parameter sets of the nonlinear entries cut inside a record.
  std::string kve;
  const uint16_t id = 567;
  const int32_t length = 130;
  kve.append(reinterpret_cast<const char*>(&id), 2);
  kve.append(reinterpret_cast<const char*>(&length), 4);
  kve.append(std::string(130, '\1'));
  folder.Write("m.kve", kve);
  ASSERT_TRUE(db.Open(File("m.kvs"), false));
  static std::string message;
  message.clear();
  ShowExceptionMessageProc = [](int32_t, const std::string& text) { message = text; };
  db.Nodes().AddNode({5, 5, 5}, 0, false, 0);
  db.Changed({ckLinearResults});
  EXPECT_FALSE(db.Save(File("m"), true));
  EXPECT_NE(message.find("Result file: block 567"), std::string::npos) << message;
  EXPECT_EQ(db.NodeCount(), 10);
  EXPECT_TRUE(db.PendingChanges.Has(ckModified));
  EXPECT_EQ(ReadFile(File("m.kvs")), model);
  EXPECT_EQ(ReadFile(File("m.kve")), kve);
  bool changed = false;
  TPackedFile copy;
  copy.Create();
  copy.LoadFromFile(File("m.kve"));
  EXPECT_TRUE(db.PurgeStaleResults(copy, false, true, changed));  // test only: stale, nothing thrown
}

namespace {

// 0-based offsets of the block heads of a plain container's bytes, by id.
size_t CutTestHeadOf(const std::string& bytes, uint16_t id) {
  size_t at = 0;
  while (at + sizeof(TPackedBlockHead) <= bytes.size()) {
    TPackedBlockHead head;
    std::memcpy(&head, bytes.data() + at, sizeof head);
    if (head.id == id) return at;
    at += sizeof head + size_t(head.length);
  }
  return std::string::npos;
}

// Warnings shown while a cut file opens (the box hook takes no state).
int cutTestWarnings = 0;

}  // namespace

// A model file cut short is never taken for a whole one, wherever the cut
// lies: cut inside its header it is refused and the open model stays; cut
// inside a block or at a block boundary before its last block it opens read
// only with the damage said, and a save over it keeps the cut file beside.
TEST_F(ModelFilesTest, ACutModelFileIsNeverTakenForAWholeOne) {
  fixture::BuildGrid(db, 3, 3);
  ASSERT_TRUE(db.Save(File("w"), false));
  db.CloseFiles();
  const std::string whole = ReadFile(File("w.kvs"));
  const size_t closing = CutTestHeadOf(whole, 615);
  ASSERT_NE(closing, std::string::npos);
  struct TCut {
    const char* where;
    size_t keep;
    bool opens, damaged;
  };
  const TCut cuts[] = {
      {"whole", whole.size(), true, false},
      {"inside the header", 10, false, false},
      {"inside a block", 100, true, true},
      {"at the boundary after the time stamps", CutTestHeadOf(whole, kUnitSettingsBlock), true, true},
      {"at the boundary before the last view store", closing, true, true},
      {"inside the last view store's head", closing + 3, true, true},
  };
  ShowWarningProc = [](const std::string&, int32_t) { ++cutTestWarnings; };
  for (const TCut& cut : cuts) {
    SCOPED_TRACE(cut.where);
    ASSERT_LE(cut.keep, whole.size());
    const std::string bytes = whole.substr(0, cut.keep);
    folder.Write("c.kvs", bytes);
    std::filesystem::remove(File("c.kve"));
    TKorvDataBase b;
    b.Create();
    fixture::BuildGrid(b, 2, 2);
    const int64_t nodes = b.NodeCount();
    cutTestWarnings = 0;
    ASSERT_EQ(b.Open(File("c.kvs"), false), cut.opens);
    if (!cut.opens) {
      EXPECT_EQ(b.NodeCount(), nodes);
      continue;
    }
    EXPECT_EQ(b.ReadOnly, cut.damaged);
    EXPECT_EQ(b.ModelFileCut(), cut.damaged);
    EXPECT_EQ(cutTestWarnings, cut.damaged ? 1 : 0);
    if (!cut.damaged) {
      EXPECT_EQ(b.NodeCount(), db.NodeCount());
      continue;
    }
    EXPECT_TRUE(b.PendingChanges.Has(ckModified));
    ASSERT_TRUE(b.Save(File("c"), false));
    EXPECT_EQ(ReadFile(File("c.kvs.damaged")), bytes);
    std::filesystem::remove(File("c.kvs.damaged"));
  }
}
