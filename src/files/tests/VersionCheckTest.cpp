// The version check at open and the save as an older version: refused files
// leave the open model as it was, files are never written at open, the
// steps run in the order of their versions, and a model saved as 6.0 comes
// back with everything 6.0 can hold.
#include "files/VersionCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "files/ModelCommands.h"
#include "files/RecoveryFiles.h"
#include "files/Version70Steps.h"
#include "files/tests/OldVersionFixtures.h"
#include "files/tests/PrivateTemp.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/FileProcs.h"
#include "foundation/stores/UndoProgress.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/ModelFileCheck.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "platform/system/SharedFile.h"

namespace fs = std::filesystem;

namespace {

// A packed field by value: a reference to it may be misaligned.
template <class T>
T Copy(T value) {
  return value;
}

// Filled by hooks and steps that capture nothing, so both lists live outside the fixture and SetUp
// has to empty them for each test.
std::vector<std::string> shown;
std::vector<std::string> steps;

// Keeps the captions in order and counts the ends, so a test can tell that every progress display
// that was started was also finished.
class TRecordingBar : public TUndoProgress {
 public:
  void Start(const std::string& caption, bool, int32_t) override { captions.push_back(caption); }
  void SetPosition(int32_t) override {}
  void Finish() override { ++finished; }
  std::vector<std::string> captions;
  int finished = 0;
};

class VersionCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    temp_ = std::make_unique<PrivateTemp>(folder_.File("tmp"));
    shown.clear();
    steps.clear();
    ShowWarningProc = [](const std::string& t, int32_t) { shown.push_back(t); };
    ShowErrorProc = [](const std::string& t) { shown.push_back(t); };
    ShowExceptionMessageProc = [](int32_t context, const std::string&) {
      // Only the context number is kept, so a test can name the expected exception without knowing
      // its wording.
      shown.push_back("exception " + std::to_string(context));
    };
    ini_ = std::make_unique<TKorvIniFile>(folder_.File("User_test.ini"));
    ProgramSettings = ini_.get();
    // Saved before anything is replaced: tests overwrite single entries of the global step table,
    // and TearDown puts the whole table back so that later tests run the real steps.
    savedSteps_ = VersionSteps;
    InstallVersionDriver();
    db_.Create();
    db_.ProgressBar = &bar_;
    ModelFileShell = TModelFileShell{};
    ModelFileShell.DataBase = &db_;
  }
  void TearDown() override {
    // The files are closed while the settings and message hooks are still in place, since closing
    // may use them. The globals that point into this fixture are cleared before its members are
    // destroyed.
    db_.CloseFiles();
    VersionSteps = savedSteps_;
    CheckModelFileVersionProc = nullptr;
    DowngradeModelFileProc = nullptr;
    ModelFileShell = TModelFileShell{};
    ProgramSettings = nullptr;
    ShowWarningProc = nullptr;
    ShowErrorProc = nullptr;
    ShowExceptionMessageProc = nullptr;
    temp_.reset();
  }
  std::string File(const std::string& name) const { return folder_.File(name); }

  bool Check(const std::string& name, std::unique_ptr<TPackedFile>& model, std::unique_ptr<TPackedFile>& result,
             int32_t& major, int32_t& minor) {
    // The check gets a string of its own, so a change it makes to the name does not reach the
    // caller.
    std::string n = name;
    return modelfiles::CheckModelFileVersion(n, model, result, major, minor);
  }

  // Every step a recording one, named as in the catalogue.
  void RecordEveryStep() {
// The macro argument serves twice, as the member to replace and, through #name, as the text
// recorded, so the two cannot differ. Steps that may drop data have a third parameter and need the
// second macro.
#define KV_RECORD(name) \
  VersionSteps.name = [](TPackedFile&, TPackedFile&) { steps.push_back(#name); };
#define KV_RECORD_DROPPING(name) \
  VersionSteps.name = [](TPackedFile&, TPackedFile&, uint8_t&) { steps.push_back(#name); };
    KV_RECORD(Upgrade2xTo25)
    KV_RECORD(Upgrade25To30)
    KV_RECORD(Upgrade30To35)
    KV_RECORD(Upgrade35To36)
    KV_RECORD(Upgrade36To40)
    KV_RECORD(Upgrade40To50)
    KV_RECORD(Upgrade5xSettings)
    KV_RECORD(Mark5xSettings)
    KV_RECORD(Upgrade5xTo60)
    KV_RECORD(Upgrade60Stage1)
    KV_RECORD(Upgrade60Stage2)
    KV_RECORD(Upgrade60Stage3)
    KV_RECORD_DROPPING(Downgrade70To6004)
    KV_RECORD_DROPPING(Downgrade70Stage2)
    KV_RECORD(Downgrade6004To6003)
    KV_RECORD_DROPPING(Downgrade60To50)
    KV_RECORD_DROPPING(Downgrade50To40)
    KV_RECORD(Downgrade40To36)
    KV_RECORD(Downgrade36To35)
    KV_RECORD(Downgrade35To30)
#undef KV_RECORD
#undef KV_RECORD_DROPPING
  }

  // A file of that version holding a header and one more block.
  std::string Headed(int major, int minor) {
    // The second block matters: a pair that holds nothing but headers is passed without a version
    // check, so a file with only a header would run no step.
    TPackedFile f;
    f.Create();
    vfix::SetHeader(f, major, minor);
    vfix::WriteBlock(f, 1, "nodes");
    return vfix::Bytes(f);
  }

  // Members are destroyed in reverse order: the database goes before the progress bar it points
  // to, and the folder with the files goes last.
  ScratchFolder folder_;
  std::unique_ptr<PrivateTemp> temp_;
  std::unique_ptr<TKorvIniFile> ini_;
  TVersionStepTable savedSteps_;
  TRecordingBar bar_;
  TKorvDataBase db_;
};

TEST_F(VersionCheckTest, ASixFileIsConvertedInMemoryAndItsFilesStayAsTheyAre) {
  const std::string model = vfix::Model60(), results = Headed(6, 0);
  vfix::WriteFile(File("Old.kvs"), model);
  vfix::WriteFile(File("Old.kve"), results);
  std::unique_ptr<TPackedFile> m, r;
  // Both start with values the file does not have, so the check must really write 6 and 0.
  int32_t major = 0, minor = 9;
  ASSERT_TRUE(Check(File("Old.kvs"), m, r, major, minor));
  EXPECT_TRUE(shown.empty());
  ASSERT_TRUE(m && r);
  EXPECT_EQ(major, 6);
  EXPECT_EQ(minor, 0);
  // The model and its results end up with identical headers, so the pair still belongs together
  // after the conversion.
  EXPECT_EQ(vfix::Block(*m, 0), vfix::Block(*r, 0));
  TModelFileHeader header;
  ASSERT_TRUE(m->ReadBlock(0, &header, 20));
  EXPECT_TRUE(IsCurrentVersion(header));
  EXPECT_TRUE(vsteps::HasBlock(*m, 616));
  EXPECT_FALSE(HoldsStage3Blocks(*m));
  // The first two stages run too; they find little to convert.
  const std::vector<std::string> captions = {FormatTextArgs(ProgramText(kTextUpgrade60Stage1), {"Old.kvs"}),
                                             FormatTextArgs(ProgramText(kTextUpgrade60Stage2), {"Old.kvs"}),
                                             FormatTextArgs(ProgramText(kTextUpgrade60Stage3), {"Old.kvs"})};
  EXPECT_EQ(bar_.captions, captions);
  EXPECT_EQ(bar_.finished, 3);

  // Opened by the database: the model of the file, marked as converted,
  // and not a byte of the pair written.
  ASSERT_TRUE(db_.Open(File("Old.kvs"), false));
  // The model the 6.0 fixture was made from, built afresh, gives the expected numbers of nodes and
  // lines.
  TKorvDataBase reference;
  reference.Create();
  fixture::BuildGrid(reference, 2, 2);
  EXPECT_EQ(db_.NodeCount(), reference.NodeCount());
  EXPECT_EQ(db_.Lines().Count(), reference.Lines().Count());
  EXPECT_TRUE(db_.FromStream);
  EXPECT_EQ(db_.FileMajor, 6);
  EXPECT_EQ(db_.Background().Lines().Count(), 1);
  db_.CloseFiles();
  // Read only after CloseFiles, so anything the database might write on closing would show up here
  // too.
  EXPECT_EQ(vfix::ReadFile(File("Old.kvs")), model);
  EXPECT_EQ(vfix::ReadFile(File("Old.kve")), results);
}

TEST_F(VersionCheckTest, ASevenFileIsOnlyTidiedAndOnlyInMemory) {
  // Nothing of 6.0 in it: opened as it is.
  TKorvDataBase plain;
  plain.Create();
  TPackedFile f;
  vfix::WriteModel(plain, f);
  vfix::WriteFile(File("Plain.kvs"), vfix::Bytes(f));
  std::unique_ptr<TPackedFile> m, r;
  int32_t major = 0, minor = 0;
  ASSERT_TRUE(Check(File("Plain.kvs"), m, r, major, minor));
  // Two null pointers tell the caller that nothing was converted and that the files themselves are
  // to be opened.
  EXPECT_FALSE(m || r);
  EXPECT_EQ(major, 7);
  EXPECT_EQ(minor, 0);
  // The model has no result file, and checking it must not create one.
  EXPECT_FALSE(fs::exists(File("Plain.kve")));

  // A 6.0 block left in it goes in the copy the model is read from.
  const std::string leftover = vfix::Model70WithLeftover();
  vfix::WriteFile(File("Left.kvs"), leftover);
  ASSERT_TRUE(Check(File("Left.kvs"), m, r, major, minor));
  ASSERT_TRUE(m && r);
  EXPECT_EQ(major, 7);
  EXPECT_FALSE(vsteps::HasBlock(*m, 439));
  EXPECT_EQ(vfix::ReadFile(File("Left.kvs")), leftover);

  // Not writable: not tidied at all.
  {
    TSwapFile reader;
    reader.CreateOpenRead(File("Left.kvs"), 1, 0, 0, 0);
    ASSERT_TRUE(Check(File("Left.kvs"), m, r, major, minor));
    EXPECT_FALSE(m || r);
  }

  // A header-only pair is not checked: not even a newer header refuses it.
  TPackedFile tiny;
  tiny.Create();
  // Version 8.0 would be refused in a larger file, as the refusal test shows; here it passes only
  // because both files end after the header.
  vfix::SetHeader(tiny, 8, 0);
  ASSERT_EQ(tiny.Count(), 26);
  vfix::WriteFile(File("Tiny.kvs"), vfix::Bytes(tiny));
  vfix::WriteFile(File("Tiny.kve"), vfix::Bytes(tiny));
  EXPECT_TRUE(Check(File("Tiny.kvs"), m, r, major, minor));
  EXPECT_TRUE(shown.empty());
}

// A file that is refused, and what the user is told.
struct TRefusal {
  const char* name;
  std::string modelBytes;  // empty: the model file is the open model's own, held
  // When set, another handle keeps the result file open for writing while the model is loaded.
  bool holdResult;
  std::string message;
};

TEST_F(VersionCheckTest, RefusedFilesLeaveTheOpenModelAndEveryFileAsTheyWere) {
  fixture::FillEveryTable(db_);
  db_.ModelName = "Open model";
  ASSERT_TRUE(db_.Save(File("Open"), false));
  const std::string openName = db_.GetFileName();
  std::string cut = vfix::Model60();
  cut.resize(cut.size() - 100);
  TPackedFile noHeader;
  noHeader.Create();
  // Block 0 is there but holds 5 bytes and not the 20 of a header, so it must not be accepted as
  // one.
  vfix::WriteBlock(noHeader, 0, "short");
  vfix::WriteBlock(noHeader, 1, "nodes");
  // A 4.0 support whose spring value the file does not hold.
  TPackedFile dangling;
  dangling.Create();
  vfix::SetHeader(dangling, 4, 0);
  vfix::WriteBlock(dangling, 147, ofix::Support40(1, 0, "100000", "000000", {5}));
  const TRefusal cases[] = {
      {"7.1", Headed(7, 1), false, ProgramText(kTextNewerModelFile)},
      {"8.0", Headed(8, 0), false, ProgramText(kTextNewerModelFile)},
      {"no header", vfix::Bytes(noHeader), false, ProgramText(kTextNotModelFile)},
      {"cut short", cut, false, ProgramText(kTextNotModelFile)},
      {"4.0 with a dangling reference", vfix::Bytes(dangling), false,
       "exception " + std::to_string(kTextModelFileTitle)},
      {"result file in use", Headed(6, 0), true,
       ProgramText(kTextModelFileTitle) + "|" + ProgramText(kTextPairCannotOpen)},
      {"model file in use", "", false, ProgramText(432)},
  };
  for (const TRefusal& c : cases) {
    SCOPED_TRACE(c.name);
    std::string target = File("Other.kvs");
    // Declared inside the loop, so the handle is released at the end of each case and the next one
    // can write its files.
    sys::SharedFile holder;
    if (c.modelBytes.empty()) {
      vfix::WriteFile(target, Headed(7, 0));
      ASSERT_TRUE(holder.Open(target, sys::FileAccess::Write, sys::FileShare::DenyNone));
    } else {
      vfix::WriteFile(target, c.modelBytes);
      vfix::WriteFile(File("Other.kve"), Headed(7, 0));
      if (c.holdResult) {
        ASSERT_TRUE(holder.Open(File("Other.kve"), sys::FileAccess::Write, sys::FileShare::DenyNone));
      }
    }
    const std::string before = vfix::ReadFile(target), beforeResults = vfix::ReadFile(File("Other.kve"));
    const std::string tables = fixture::TablesImage(db_);
    // Written anew for each case: loading another model must not remove the open model's autosave
    // before the new file has been accepted.
    vfix::WriteFile(AutoSaveFileName(), "the open model's autosave");
    shown.clear();
    LoadModelFile(target, false);
    EXPECT_EQ(vfix::ReadFile(AutoSaveFileName()), "the open model's autosave");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], c.message);
    // A model file that is held fails before the version check can refuse it, so OpenRefused is
    // not required in that case.
    EXPECT_TRUE(db_.OpenRefused || c.modelBytes.empty());
    EXPECT_EQ(db_.GetFileName(), openName);
    EXPECT_EQ(db_.ModelName, "Open model");
    // Compares an image of the tables taken just before the load, which would show a table that
    // was emptied or partly read.
    EXPECT_EQ(fixture::Difference(fixture::TablesImage(db_), tables), "");
    EXPECT_TRUE(db_.ModelFile() && db_.ModelFile()->Count() > 0);
    EXPECT_EQ(vfix::ReadFile(target), before);
    EXPECT_EQ(vfix::ReadFile(File("Other.kve")), beforeResults);
  }
  // The open model's own pair still saves.
  db_.Changed({ckModified});
  // Saving under the same name needs the open pair to be still usable, which a refusal that had
  // closed or swapped the files would break.
  EXPECT_TRUE(db_.Save(openName, true));
}

TEST_F(VersionCheckTest, ARefusedFileLeavesAnUntitledModelItsResults) {
  fixture::BuildGrid(db_, 2, 2);
  // The results of an untitled model exist nowhere else, so an Open that replaced the result file
  // before checking the new model would lose them.
  vfix::WriteBlock(*db_.ResultFile(), 5000, "results");
  const std::string name = db_.ModelName;
  vfix::WriteFile(File("New.kvs"), Headed(8, 0));
  EXPECT_FALSE(db_.Open(File("New.kvs"), false));
  EXPECT_TRUE(db_.OpenRefused);
  EXPECT_EQ(vfix::Block(*db_.ResultFile(), 5000), "results");
  EXPECT_EQ(db_.ModelName, name);
  EXPECT_FALSE(db_.HasModelFile());
}

TEST_F(VersionCheckTest, AFileCutInsideAnyBlockIsRefusedWithAMessage) {
  const std::string whole = vfix::Model60();
  const std::vector<int64_t> starts = vfix::BlockStarts(whole);
  ASSERT_GT(starts.size(), 10u);
  std::vector<int64_t> cuts;
  for (size_t k = 0; k < starts.size(); ++k) {
    const int64_t end = k + 1 < starts.size() ? starts[k + 1] : int64_t(whole.size());
    // Cuts inside the id, inside the 6-byte block head, right behind it, in the middle of the data
    // and before the last byte. For a block from 100 to 110 these are 101, 105, 106, 108 and 109.
    for (int64_t at : {starts[k] + 1, starts[k] + 5, starts[k] + 6, (starts[k] + 6 + end) / 2, end - 1})
      if (at > starts[k] && at < end) cuts.push_back(at);
  }
  for (int64_t at : cuts) {
    vfix::WriteFile(File("Cut.kvs"), whole.substr(0, size_t(at)));
    std::unique_ptr<TPackedFile> m, r;
    int32_t major = 0, minor = 0;
    shown.clear();
    EXPECT_FALSE(Check(File("Cut.kvs"), m, r, major, minor)) << at;
    EXPECT_EQ(shown.size(), 1u) << at;
    EXPECT_FALSE(m || r);
  }
  // The same for the result file beside a whole model file.
  vfix::WriteFile(File("Cut.kvs"), whole);
  std::string results = Headed(6, 0);
  // Two bytes short, so the last block of the result file ends inside its data while the model
  // file is whole.
  vfix::WriteFile(File("Cut.kve"), results.substr(0, results.size() - 2));
  std::unique_ptr<TPackedFile> m, r;
  int32_t major = 0, minor = 0;
  shown.clear();
  EXPECT_FALSE(Check(File("Cut.kvs"), m, r, major, minor));
  EXPECT_EQ(shown, std::vector<std::string>{ProgramText(kTextNotModelFile)});
}

TEST_F(VersionCheckTest, UpgradeRowsRunFromTheFilesVersionInOrder) {
  RecordEveryStep();
  const std::vector<std::string> all = {"Upgrade2xTo25",     "Upgrade25To30",  "Upgrade30To35",   "Upgrade35To36",
                                        "Upgrade36To40",     "Upgrade40To50",  "Upgrade5xSettings", "Mark5xSettings",
                                        "Upgrade5xTo60",     "Upgrade60Stage1", "Upgrade60Stage2", "Upgrade60Stage3"};
  const struct {
    int major, minor;
    size_t first;  // index in all of the first step; all.size(): none
  } rows[] = {{2, 0, 0}, {2, 5, 1}, {3, 0, 2}, {3, 6, 4}, {5, 5, 6}, {6, 3, 9}, {4, 5, 12}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.major) + "." + std::to_string(row.minor));
    steps.clear();
    vfix::WriteFile(File("Old.kvs"), Headed(row.major, row.minor));
    std::unique_ptr<TPackedFile> m, r;
    int32_t major = 0, minor = 0;
    ASSERT_TRUE(Check(File("Old.kvs"), m, r, major, minor));
    EXPECT_EQ(steps, std::vector<std::string>(all.begin() + long(row.first), all.end()));
    ASSERT_TRUE(m);
    TModelFileHeader header;
    ASSERT_TRUE(m->ReadBlock(0, &header, 20));
    EXPECT_TRUE(IsCurrentVersion(header));
    // The caller gets the version the file had on disk, not that of the converted copy.
    EXPECT_EQ(major, row.major);
    EXPECT_EQ(minor, row.minor);
  }
  // Progress texts of a 3.6 file, each ended.
  bar_.captions.clear();
  bar_.finished = 0;
  vfix::WriteFile(File("Old.kvs"), Headed(3, 6));
  std::unique_ptr<TPackedFile> m, r;
  int32_t major = 0, minor = 0;
  ASSERT_TRUE(Check(File("Old.kvs"), m, r, major, minor));
  std::vector<std::string> expected;
  // Eight steps run for a 3.6 file but only six captions appear, so some steps show no progress of
  // their own. Text 138 comes before 137.
  for (int32_t t : {133, 134, 135, 136, 138, 137}) expected.push_back(FormatTextArgs(ProgramText(t), {"Old.kvs"}));
  EXPECT_EQ(bar_.captions, expected);
  EXPECT_EQ(bar_.finished, 6);
}

TEST_F(VersionCheckTest, AKvdFileHasItsBlocksRenumberedAndNoStepRuns) {
  RecordEveryStep();
  TPackedFile f;
  f.Create();
  vfix::SetHeader(f, 7, 0);
  for (uint16_t id : {1, 307, 324, 471, 487}) vfix::WriteBlock(f, id, "kvd " + std::to_string(id));
  vfix::WriteFile(File("Old.kvd"), vfix::Bytes(f));
  std::unique_ptr<TPackedFile> m, r;
  int32_t major = 0, minor = 0;
  ASSERT_TRUE(Check(File("Old.kvd"), m, r, major, minor));
  EXPECT_TRUE(steps.empty());
  ASSERT_TRUE(m && r);
  // 307, 324 and 1 change places in a ring: each target is also a source, so moving them one after
  // another without a spare place would overwrite a block not yet moved. Every block holds its old
  // number as text, which shows where it came from.
  const std::pair<uint16_t, uint16_t> moved[] = {{307, 1}, {324, 307}, {1, 324}, {471, 470}, {487, 486}};
  for (auto [from, to] : moved) EXPECT_EQ(vfix::Block(*m, to), "kvd " + std::to_string(from)) << to;
  EXPECT_FALSE(vsteps::HasBlock(*m, 471));
  EXPECT_FALSE(vsteps::HasBlock(*m, 487));
  // The result file of such a model has the ending .kvr; it did not exist, and the check must not
  // leave one behind.
  EXPECT_FALSE(fs::exists(File("Old.kvr")));
}

// Someone planted a link at the result file's name of an old model: the
// conversion reads nothing through it, and what it leads to stays as it was.
TEST_F(VersionCheckTest, AKvdFilesResultFileIsNeverReadThroughALink) {
  TPackedFile f;
  f.Create();
  vfix::SetHeader(f, 7, 0);
  vfix::WriteBlock(f, 307, "kvd 307");
  vfix::WriteFile(File("Old.kvd"), vfix::Bytes(f));
  TPackedFile other;
  other.Create();
  vfix::SetHeader(other, 7, 0);
  vfix::WriteBlock(other, 5, "someone else's");
  const std::string victim = vfix::Bytes(other);
  vfix::WriteFile(File("victim.bin"), victim);
  // The name leads to a well-formed result file, so reading it would succeed and block 5 would
  // appear in the results.
  fs::create_symlink(File("victim.bin"), File("Old.kvr"));
  std::unique_ptr<TPackedFile> m, r;
  int32_t major = 0, minor = 0;
  ASSERT_TRUE(Check(File("Old.kvd"), m, r, major, minor));
  ASSERT_TRUE(m && r);
  EXPECT_EQ(vfix::Block(*m, 1), "kvd 307");
  // The results start out empty of the other file's block although the check itself succeeds.
  EXPECT_FALSE(vsteps::HasBlock(*r, 5));
  EXPECT_EQ(vfix::ReadFile(File("victim.bin")), victim);
  EXPECT_TRUE(fs::is_symlink(File("Old.kvr")));
}

TEST_F(VersionCheckTest, DowngradeRowsRunDownToTheTargetAndTheHeaderTakesIt) {
  RecordEveryStep();
  const std::vector<std::string> all = {"Downgrade70To6004",   "Downgrade70Stage2", "Downgrade6004To6003",
                                        "Downgrade60To50",     "Downgrade50To40",   "Downgrade40To36",
                                        "Downgrade36To35",     "Downgrade35To30"};
  const struct {
    int32_t code;
    size_t count;
    int major, minor;
  } rows[] = {{6004, 2, 6, 0}, {6003, 3, 6, 0}, {5000, 4, 5, 0}, {4000, 5, 4, 0},
              {3600, 6, 3, 6}, {3500, 7, 3, 5}, {3000, 8, 3, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.code);
    steps.clear();
    vfix::WriteFile(File("Down.kvs"), Headed(7, 0));
    vfix::WriteFile(File("Down.kve"), Headed(7, 0));
    modelfiles::DowngradeModelFile(File("Down.kvs"), row.code);
    EXPECT_EQ(steps, std::vector<std::string>(all.begin(), all.begin() + long(row.count)));
    for (const char* name : {"Down.kvs", "Down.kve"}) {
      TPackedFile f;
      f.CreateOpenRead(File(name), 4096, 2);
      TModelFileHeader h;
      ASSERT_TRUE(f.ReadBlock(0, &h, 20));
      EXPECT_EQ(Copy(h.Major), row.major);
      EXPECT_EQ(Copy(h.Minor), row.minor);
      // The product text and year are the same for every target; only the version numbers follow
      // the row.
      EXPECT_EQ(h.Product.Get(), "Korvan 7.0");
      EXPECT_EQ(Copy(h.Year), 2003);
      EXPECT_EQ(vfix::Block(f, 1), "nodes");
    }
  }
  EXPECT_TRUE(shown.empty());
}

TEST_F(VersionCheckTest, ADowngradeWhoseStepsAreNotAllThereLeavesTheSavedPairCurrent) {
  const std::string model = Headed(7, 0);
  vfix::WriteFile(File("Down.kvs"), model);
  // Only a later step of the chain is absent; the two for 7.0 and the one to release 3 are in
  // place. The unchanged bytes show that their work does not reach the file when the whole chain
  // cannot be run.
  VersionSteps.Downgrade60To50 = nullptr;
  modelfiles::DowngradeModelFile(File("Down.kvs"), 5000);
  EXPECT_EQ(shown, std::vector<std::string>{"exception " + std::to_string(kTextDowngradeFailed)});
  EXPECT_EQ(vfix::ReadFile(File("Down.kvs")), model);
}

// Saved as an older version, a text goes back to the old code page; a
// character it cannot hold counts as data left out.
TEST_F(VersionCheckTest, ATextTheOldCodePageCannotHoldIsReported) {
  for (const std::string name : {"B\xC3\xA9la", "Bridge \xE6\x97\xA5"}) {
    SCOPED_TRACE(name);
    TPackedFile f;
    f.Create();
    vfix::SetHeader(f, 7, 0);
    std::string project(142, '\0');
    vfix::PutName(project, 0, name);
    vfix::WriteBlock(f, 349, project);
    vfix::WriteFile(File("Text.kvs"), vfix::Bytes(f));
    shown.clear();
    modelfiles::DowngradeModelFile(File("Text.kvs"), 6004);
    // The byte \xE6 occurs only in the second name, whose last character has no place in the old
    // code page.
    const bool lost = name.find('\xE6') != std::string::npos;
    EXPECT_EQ(shown.size(), lost ? 1u : 0u);
    TPackedFile saved;
    saved.CreateOpenRead(File("Text.kvs"), 4096, 4);
    // The length byte is written anew: the two bytes of \xC3\xA9 become one, so 5 turns into 4 and
    // the freed byte is zeroed. A character that cannot be held becomes a single question mark.
    // The literals are split because B is a hex digit and would be read as part of the escape
    // before it.
    const std::string expected = lost ? std::string("\x08" "Bridge ?") : std::string("\x04" "B\xE9la\0\0\0\0", 9);
    EXPECT_EQ(vfix::Block(saved, 349).substr(0, 9), expected);
  }
}

class SaveAsSixTest : public VersionCheckTest, public ::testing::WithParamInterface<int32_t> {};

// The warning of a save as an older version that left out what the texts
// name.
std::string DroppedWarning(std::initializer_list<int32_t> what) {
  std::string names;
  // The names are joined by commas in the order given, so a test must list them in the order the
  // warning does.
  for (int32_t id : what) names += (names.empty() ? "" : ", ") + ProgramText(id);
  return ProgramText(472) + "|" + ProgramText(4796) + "\n" + names + "\n\r" + ProgramText(4797);
}

// Every block of a written model, for comparing two models block by block.
std::map<uint16_t, std::string> Blocks(TKorvDataBase& db) {
  TPackedFile f;
  vfix::WriteModel(db, f);
  std::map<uint16_t, std::string> blocks;
  for (int64_t at : vfix::BlockStarts(vfix::Bytes(f))) {
    uint16_t id;
    // GetRange counts positions from one while BlockStarts counts from zero.
    f.GetRange(at + 1, 2, &id);
    blocks[id] = vfix::Block(f, id);
  }
  return blocks;
}

TEST_P(SaveAsSixTest, AModelSavedAsSixComesBackWithEverythingSixHolds) {
  // A 7.0 model with everything the last step converts, and results.
  vfix::WriteFile(File("Source.kvs"), vfix::Model60());
  // Opening converts the 6.0 fixture, so from here on the database holds a current model, and what
  // is compared later has already been through one upgrade.
  ASSERT_TRUE(db_.Open(File("Source.kvs"), false));
  const std::map<uint16_t, std::string> before = Blocks(db_);
  TPackedFile results;
  results.Create();
  vfix::SetHeader(results, 7, 0);
  vfix::WriteBlock(results, 5000, "results");
  db_.ResultFile()->Assign(results);

  ASSERT_TRUE(db_.SaveAs(File("Six"), GetParam(), true));
  // The fixture's design code 4 is one 6.0 does not know.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], DroppedWarning({kTextDesignCode}));
  {
    TPackedFile six;
    six.CreateOpenRead(File("Six.kvs"), 4096, 4);
    const bool release3 = GetParam() == 6003;
    // Releases 3 and 4 differ in the ids of the design parameters: 446 and 496 in release 3, 548
    // and 549 in release 4.
    for (uint16_t id : {415, 477, 461, 485, release3 ? 446 : 548, release3 ? 496 : 549, 478})
      EXPECT_TRUE(vsteps::HasBlock(six, uint16_t(id))) << id;
    for (uint16_t id : {601, 616, 606, 617, 618, 619, 564, 565, 553, 554, 561})
      EXPECT_FALSE(vsteps::HasBlock(six, id)) << id;
    TPackedFile sixResults;
    sixResults.CreateOpenRead(File("Six.kve"), 4096, 4);
    // No load was left out, so the results still fit the model and are saved with it.
    EXPECT_EQ(vfix::Block(sixResults, 5000), "results");
    TModelFileHeader h;
    ASSERT_TRUE(sixResults.ReadBlock(0, &h, 20));
    EXPECT_EQ(Copy(h.Major), 6);
  }

  TKorvDataBase again;
  again.Create();
  ASSERT_TRUE(again.Open(File("Six.kvs"), false));
  EXPECT_EQ(again.FileMajor, 6);
  std::map<uint16_t, std::string> after = Blocks(again);
  // What 6.0 cannot hold: the view kind 3 of 7.0, the drawing's layers and
  // colours, the design code's parameter block, the part of the calculation
  // state 6.0 holds in another form, a design code above 3 (the fixture's 4)
  // with its design parameters; the time stamps are the saves'.
  const auto cleared = [](std::string state) {
    if (state.size() != 1176) return state;
    std::fill(state.begin() + 91, state.begin() + 891, '\0');
    if (uint8_t(state[1091]) > 3) state[1091] = 0;
    return state;
  };
  EXPECT_EQ(after.at(561), cleared(before.at(561)));
  for (uint16_t id : {618, 619}) {
    ASSERT_EQ(after.at(id).size(), before.at(id).size()) << id;
    // The first byte of each 73-byte record tells whether it is in use. The fixture's design code
    // has no place in 6.0, so no record may come back in use.
    for (size_t at = 0; at < after.at(id).size(); at += 73) EXPECT_EQ(after.at(id)[at], 0) << id;
  }
  // For these blocks only their presence is compared. The state and the two parameter tables have
  // had their contents checked above.
  const std::initializer_list<uint16_t> lost = {616, 456, 606, 342, 551, 561, 618, 619};
  for (uint16_t id : lost) {
    EXPECT_EQ(after.count(id), before.count(id)) << id;
    after.erase(id);
  }
  std::map<uint16_t, std::string> rest = before;
  for (uint16_t id : lost) rest.erase(id);
  for (const auto& [id, data] : rest) EXPECT_EQ(after.count(id) ? after.at(id) : "(none)", data) << id;
  // The loop before finds blocks that were lost or changed, and this one finds blocks that came
  // back without having been there.
  for (const auto& [id, data] : after) EXPECT_TRUE(rest.count(id)) << id;
  TGeomLineRec line;
  ASSERT_EQ(again.Background().Lines().Count(), 1);
  again.Background().Lines().Records().Get(1, &line);
  EXPECT_EQ(Copy(line.P1.y), 2);
  EXPECT_EQ(Copy(line.P2.z), 6);
  again.CloseFiles();
}

TEST_P(SaveAsSixTest, LoadsSixCannotHoldAreLeftOutAndTheUserIsTold) {
  fixture::BuildGrid(db_, 2, 2);
  TPackedFile loads;
  loads.Create();
  std::string cases(459, '\0');
  // The case claims two loads at offset 16, and it must claim only one in the saved file, since
  // the surface load is gone.
  vfix::Put<int32_t>(cases, 16, 2);
  std::string load(117, '\0');
  vfix::Put<int32_t>(load, 0, 1);
  load[8] = 1;
  std::string surfaceLoad = load;
  // Kind 31 is the load that 6.0 cannot hold; kind 1 beside it must be kept.
  surfaceLoad[8] = 31;
  vfix::WriteBlock(loads, 440, cases);
  vfix::WriteBlock(loads, 550, load + surfaceLoad);
  db_.LoadCases().ReadFromModelFile(loads, false);
  db_.Loads().ReadFromModelFile(loads);
  TPackedFile results;
  results.Create();
  vfix::SetHeader(results, 7, 0);
  // The same block survives when no load is dropped. Here it must go, because results computed
  // with both loads no longer fit the saved model.
  vfix::WriteBlock(results, 5000, "results");
  db_.ResultFile()->Assign(results);

  ASSERT_TRUE(db_.SaveAs(File("Six"), GetParam(), true));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], DroppedWarning({kTextLoads}));
  // Emptied, and an empty named file goes.
  EXPECT_TRUE(!fs::exists(File("Six.kve")) || fs::file_size(File("Six.kve")) == 0);
  TPackedFile six;
  six.CreateOpenRead(File("Six.kvs"), 4096, 4);
  // Release 3 keeps its loads under their older id.
  EXPECT_EQ(vfix::Block(six, GetParam() == 6003 ? 328 : 550), load);
  // The count in the load case is brought down along with the table; left at 2 it would promise a
  // load the file lacks.
  EXPECT_EQ(vfix::Get<int32_t>(vfix::Block(six, 440), 16), 1);
  // The model open in the program keeps its load.
  EXPECT_EQ(db_.Loads().Count(), 2);
}

// The design data 6.0 has no place for: parameters other than the code's
// defaults and rebar records; the warning comes exactly when they are there.
TEST_P(SaveAsSixTest, DesignDataSixCannotHoldBringsTheWarningOnlyWhenPresent) {
  const struct {
    const char* what;
    void (*set)(TKorvDataBase&);
    bool lost;
  } cases[] = {
      {"the first code's defaults", [](TKorvDataBase&) {}, false},
      {"Eurocode with its defaults", [](TKorvDataBase& db) { db.SetDesignCode(dcEurocode); }, false},
      {"a Eurocode parameter changed",
       [](TKorvDataBase& db) {
         db.SetDesignCode(dcEurocode);
         TDesignParams p = db.DesignCode().Params();
         p[9] = 7;
         db.DesignCode().SetParams(p);
       },
       true},
      {"a rebar record in use",
       [](TKorvDataBase& db) {
         db.RebarSteels().AddRebarSteel(TRebarSteelRec{});
         // The reference keeps the steel alive: saving drops steels that no parameter names, so
         // without it the version step would see no rebar record and no warning would come.
         TReinforcementParamRec& p = db.Surfaces().Params().Records()[0];
         p.Defined = 1;
         p.RebarSteel = 1;
       },
       true},
      // Saving drops the steels nothing names before any version step runs.
      {"an unused rebar record", [](TKorvDataBase& db) { db.RebarSteels().AddRebarSteel(TRebarSteelRec{}); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new database for each case, so a design code or a steel set by one case cannot bring the
    // warning in the next.
    TKorvDataBase db;
    db.Create();
    fixture::BuildGrid(db, 2, 2);
    c.set(db);
    shown.clear();
    ASSERT_TRUE(db.SaveAs(File("Six"), GetParam(), true));
    EXPECT_EQ(shown.size(), c.lost ? 1u : 0u);
    TPackedFile six;
    six.CreateOpenRead(File("Six.kvs"), 4096, 4);
    for (uint16_t id : {551, 552}) EXPECT_FALSE(vsteps::HasBlock(six, id)) << id;
    db.CloseFiles();
  }
}

INSTANTIATE_TEST_SUITE_P(Releases, SaveAsSixTest, ::testing::Values(6004, 6003));

class SaveAsOlderTest : public VersionCheckTest,
                        public ::testing::WithParamInterface<std::tuple<int32_t, bool>> {};

// 5.0 and older have no domains: the warning comes exactly when the model
// has one.
TEST_P(SaveAsOlderTest, TheDroppedDataWarningComesExactlyWhenDataGoes) {
  const auto [version, withDomain] = GetParam();
  fixture::BuildGrid(db_, 2, 2, withDomain);
  // Taken before the save, to compare both the older file and the open model with it afterwards.
  const std::string nodes = Blocks(db_).at(1);
  ASSERT_TRUE(db_.SaveAs(File("Old"), version, true));
  if (withDomain) {
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], DroppedWarning({kTextDomains}));
  } else {
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list. The same holds for the other checks of this form.
    EXPECT_TRUE(shown.empty()) << shown.front();
  }
  TPackedFile old;
  old.CreateOpenRead(File("Old.kvs"), 4096, 4);
  TModelFileHeader h;
  ASSERT_TRUE(old.ReadBlock(0, &h, 20));
  // Puts the header back into the form of the version code: 3 * 1000 + 6 * 100 = 3600.
  EXPECT_EQ(Copy(h.Major) * 1000 + Copy(h.Minor) * 100, version);
  EXPECT_EQ(vfix::Block(old, 1), nodes);
  // The program's own model stays as it was.
  EXPECT_EQ(Blocks(db_).at(1), nodes);

  // Opened again, the copy holds the model's nodes and lines.
  TKorvDataBase again;
  again.Create();
  ASSERT_TRUE(again.Open(File("Old.kvs"), false));
  // Whole division leaves the major version: 3600 / 1000 = 3.
  EXPECT_EQ(again.FileMajor, version / 1000);
  const std::map<uint16_t, std::string> back = Blocks(again), before = Blocks(db_);
  // Only nodes and lines are compared, because an older version need not hold the other tables in
  // full.
  for (uint16_t id : {1, 307}) EXPECT_EQ(back.at(id), before.at(id)) << id;
  again.CloseFiles();
}

// A plane frame with supports, materials and loads that every older version
// holds saves without a warning; names the old code page cannot write are
// told by the tables that hold them.
TEST_F(VersionCheckTest, ASaveAsOlderWarnsOnlyOfWhatItLeftOutAndNamesIt) {
  for (const bool foreignNames : {false, true}) {
    for (const int32_t version : {6004, 5000, 4000, 3000}) {
      SCOPED_TRACE(std::to_string(version) + (foreignNames ? " foreign names" : ""));
      TKorvDataBase db;
      db.Create();
      fixture::BuildGrid(db, 2, 2, false);
      TMaterialRec concrete{};
      concrete.Kind = mkConcrete;
      concrete.Name.Set(foreignNames ? "C25 \xCE\xA9" : "C25/30");  // an omega
      db.Materials().AddMaterial(concrete);
      // The beam's number is kept because the second load below is placed on it.
      const int64_t beam = fixture::AddLine(db, 1, 2, lkBeam, 1);
      TSupportRec support{};
      support.Node = 1;
      support.Stiffness[2] = 1e10;
      support.Behaviour[2] = 1;
      db.Supports().AddSupport(support);
      fixture::AddLoadCases(db, 2);
      if (foreignNames) {
        TTeherEsetRec c;
        db.LoadCases().GetLoadCase(2, c);
        // A character outside the old code page, in the name of the second case only.
        TDBTeherEsetObj::SetCaseName(c, "\xE6\x97\xA5");
        db.LoadCases().SetLoadCase(2, c);
      }
      db.Loads().AddLoad(fixture::MakeLoad(1, 2, 1));
      db.Loads().AddLoad(fixture::MakeLoad(2, int32_t(beam), 3));
      shown.clear();
      ASSERT_TRUE(db.SaveAs(File("Frame"), version, true));
      if (foreignNames) {
        ASSERT_EQ(shown.size(), 1u);
        // One warning names both tables, materials first, and the supports and loads, which have
        // no such text, must not appear in it.
        EXPECT_EQ(shown[0], DroppedWarning({kTextMaterials, kTextLoadCases}));
      } else {
        EXPECT_TRUE(shown.empty()) << shown.front();
      }
      db.CloseFiles();
    }
  }
}

// Each version's fixture is converted at open, in memory, up to the
// current version; the files stay as they are.
TEST_F(VersionCheckTest, EveryOlderVersionIsConvertedAtOpen) {
  const struct {
    const char* name;
    std::pair<std::string, std::string> (*pair)();
    int32_t major, minor;
  } fixtures[] = {
      {"2.0", ofix::Pair2x, 2, 0}, {"2.5", ofix::Pair25, 2, 5}, {"3.0", ofix::Pair30, 3, 0},
      {"3.5", ofix::Pair35, 3, 5}, {"3.6", ofix::Pair36, 3, 6}, {"4.0", ofix::Pair40, 4, 0},
      {"5.0", ofix::Pair50, 5, 0}, {"6.0", ofix::Pair60, 6, 0},
  };
  for (const auto& f : fixtures) {
    SCOPED_TRACE(f.name);
    const auto [model, result] = f.pair();
    vfix::WriteFile(File("Old.kvs"), model);
    vfix::WriteFile(File("Old.kve"), result);
    std::unique_ptr<TPackedFile> m, r;
    int32_t major = 0, minor = 0;
    shown.clear();
    // The message the check showed is printed when it fails, with a guard for the case that it
    // failed without showing one.
    ASSERT_TRUE(Check(File("Old.kvs"), m, r, major, minor)) << (shown.empty() ? "" : shown.front());
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(major * 10 + minor, f.major * 10 + f.minor);
    ASSERT_TRUE(m);
    TModelFileHeader header;
    ASSERT_TRUE(m->ReadBlock(0, &header, 20));
    EXPECT_TRUE(IsCurrentVersion(header));
    EXPECT_EQ(vfix::Block(*m, 1), ofix::Nodes());
    EXPECT_EQ(vfix::ReadFile(File("Old.kvs")), model);
    // Names reach the current version in UTF-8.
    if (f.major == 5) {
      // The length byte counts bytes, not letters: two for the first letter and five for the rest
      // make 7.
      EXPECT_EQ(vfix::Block(*m, 440).substr(0, 8), "\x07\xC3\x96nsuly");
    }
    if (f.major == 6) {
      const std::string material = vfix::Block(*m, 547);
      ASSERT_EQ(material.size(), 333u);
      EXPECT_EQ(material.substr(45, 9), "\x08" "Beton \xC3\xA1");
      // The literal is split again, since the d after \xB6 is a hex digit and would be taken into
      // the escape.
      EXPECT_EQ(vfix::Block(*m, 464).substr(4, 8), "\x07" "F\xC3\xB6" "d\xC3\xA9m");
      EXPECT_EQ(vfix::Block(*m, 556).substr(7, 5), "\x04" "N\xC3\xA9v");
      // The parameters found their concrete in the model, their bars nowhere.
      const std::string params = vfix::Block(*m, 618);
      ASSERT_EQ(params.size(), 73u);
      // Parameters need both references to stay in use: the concrete is found as number 1, the
      // bars have none, so the record is not in use.
      EXPECT_EQ(params[0], 0);
      EXPECT_EQ(vfix::Get<int32_t>(params, 5), 1);
      EXPECT_EQ(vfix::Get<int32_t>(params, 9), 0);
      const std::string member = vfix::Block(*m, 555);
      ASSERT_EQ(member.size(), 59u);
      EXPECT_EQ(member.substr(8, 11), "\x0a" "Gerenda \xC3\xA9");
      EXPECT_EQ(vfix::Get<int32_t>(member, 27), 1);
      EXPECT_EQ(vfix::Get<int32_t>(member, 39), 4);
      const std::string perspective = vfix::Block(*m, 601);
      ASSERT_EQ(perspective.size(), 89u);
      EXPECT_EQ(perspective.substr(0, 6), "\x05" "El\xC3\xB6l");
      EXPECT_EQ(vfix::Get<float>(perspective, 13), -30.0f);
      EXPECT_EQ(vfix::Get<float>(perspective, 21), 40.0f);
      // The view carries a perspective of its own at offset 153, and its name must be converted in
      // the same way.
      EXPECT_EQ(vfix::Block(*m, 616).substr(153, 6), perspective.substr(0, 6));
      EXPECT_EQ(vfix::Block(*r, 567).substr(0, 63), vfix::Pattern(63, 44));
      for (uint16_t id : {478, 460, 446, 465, 530, 526, 415, 477, 401}) EXPECT_FALSE(vsteps::HasBlock(*m, id)) << id;
    }
  }
}

// Converting a fixture all the way gives what converting it one step, saving
// it as the next version and opening that gives: the chain is its steps.
TEST_F(VersionCheckTest, TheChainGivesWhatItsStepsGiveOneByOne) {
  struct TFixedSource {
    // Screen size and time can enter a converted model, so both are fixed; otherwise two
    // conversions run one after the other could differ. The destructor puts the defaults back even
    // if the test stops early.
    TFixedSource() {
      vsteps::ConversionSource.ScreenSize = [](int32_t& w, int32_t& h) { w = 1280, h = 1024; };
      vsteps::ConversionSource.Now = [] { return 45000.25; };
    }
    ~TFixedSource() { vsteps::ConversionSource = {}; }
  } fixed;
  const TVersionStepTable& s = VersionSteps;
  const struct {
    const char* name;
    std::pair<std::string, std::string> (*pair)();
    std::vector<TVersionStep> steps;
    // The version the listed steps lead to. 5.0 needs all three of its steps before the pair can
    // be called 6.0.
    int next[2];
  } rows[] = {
      {"2.0", ofix::Pair2x, {s.Upgrade2xTo25}, {2, 5}},
      {"2.5", ofix::Pair25, {s.Upgrade25To30}, {3, 0}},
      {"3.0", ofix::Pair30, {s.Upgrade30To35}, {3, 5}},
      {"3.5", ofix::Pair35, {s.Upgrade35To36}, {3, 6}},
      {"3.6", ofix::Pair36, {s.Upgrade36To40}, {4, 0}},
      {"4.0", ofix::Pair40, {s.Upgrade40To50}, {5, 0}},
      {"5.0", ofix::Pair50, {s.Upgrade5xSettings, s.Mark5xSettings, s.Upgrade5xTo60}, {6, 0}},
  };
  const auto open = [this](const std::string& model, const std::string& result) {
    vfix::WriteFile(File("Chain.kvs"), model);
    vfix::WriteFile(File("Chain.kve"), result);
    std::unique_ptr<TPackedFile> m, r;
    int32_t major = 0, minor = 0;
    EXPECT_TRUE(Check(File("Chain.kvs"), m, r, major, minor));
    // Blocks by file (0 model, 1 results) and id.
    std::map<std::pair<int, uint16_t>, std::string> blocks;
    for (int k = 0; k < 2; ++k) {
      // Either pointer may be null, when nothing was converted; that file then adds no blocks.
      const TPackedFile* f = k == 0 ? m.get() : r.get();
      if (!f) continue;
      const std::string bytes = vfix::Bytes(*f);
      for (int64_t at : vfix::BlockStarts(bytes)) {
        uint16_t id;
        std::memcpy(&id, bytes.data() + at, 2);
        // The file number is part of the key because the model and the results can use the same
        // id, as both do for the header.
        blocks[{k, id}] = vfix::Block(*f, id);
      }
    }
    return blocks;
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto [model, result] = row.pair();
    const auto whole = open(model, result);
    ofix::TMem m(model), r(result);
    for (TVersionStep step : row.steps) step(m, r);
    // The steps do not set the version, so it is written by hand. With the old header the check
    // would run the same steps a second time.
    vfix::SetHeader(m, row.next[0], row.next[1]);
    vfix::SetHeader(r, row.next[0], row.next[1]);
    EXPECT_EQ(open(vfix::Bytes(m), vfix::Bytes(r)), whole);
    EXPECT_TRUE(shown.empty());
  }
}

// Every fixture cut at each block boundary or with the first count of a
// block raised past it (a block a byte short or long is the chain test's):
// opened or refused with one message, and the files never written.
TEST_F(VersionCheckTest, EveryDamagedFixtureOpensOrIsRefusedWithAMessage) {
  const std::pair<std::string, std::string> fixtures[] = {ofix::Pair2x(), ofix::Pair25(), ofix::Pair30(),
                                                          ofix::Pair35(), ofix::Pair36(), ofix::Pair40(),
                                                          ofix::Pair50(), ofix::Pair60()};
  const auto forms = [](const std::string& bytes) {
    std::vector<std::string> out;
    const std::vector<int64_t> starts = vfix::BlockStarts(bytes);
    // Starts at 1, so the header block is always whole and the version can still be read.
    for (size_t k = 1; k < starts.size(); ++k) out.push_back(bytes.substr(0, size_t(starts[k])));
    const ofix::TMem whole(bytes);
    for (size_t k = 1; k < starts.size(); ++k) {
      uint16_t id;
      std::memcpy(&id, bytes.data() + starts[k], 2);
      const std::string data = vfix::Block(whole, id);
      // A block shorter than four bytes has no room for a count and is left out.
      if (data.size() < 4) continue;
      ofix::TMem f(bytes);
      // Read as a little-endian number these bytes are 0x000FFFFF, or 1048575, far more records
      // than a fixture's block holds. The length 4 is given because the last byte is zero and
      // would otherwise be cut off.
      vfix::WriteBlock(f, id, std::string("\xff\xff\x0f\0", 4) + data.substr(4));
      out.push_back(vfix::Bytes(f));
    }
    return out;
  };
  int opened = 0, refused = 0;
  for (const auto& [model, result] : fixtures) {
    for (const std::string& damaged : forms(model)) {
      vfix::WriteFile(File("Bad.kvs"), damaged);
      vfix::WriteFile(File("Bad.kve"), result);
      std::unique_ptr<TPackedFile> m, r;
      int32_t major = 0, minor = 0;
      shown.clear();
      // Either outcome is accepted, but each has to be clean: opened without a message, or refused
      // with exactly one and with no file handed back.
      if (Check(File("Bad.kvs"), m, r, major, minor)) {
        ++opened;
        EXPECT_TRUE(shown.empty());
      } else {
        ++refused;
        EXPECT_EQ(shown.size(), 1u);
        EXPECT_FALSE(m || r);
      }
      EXPECT_EQ(vfix::ReadFile(File("Bad.kvs")), damaged);
    }
  }
  // Both outcomes must occur, otherwise the damage would be too mild or too heavy to test
  // anything.
  EXPECT_GT(opened, 0);
  EXPECT_GT(refused, 0);
}

// Each version's fixture opened by the database: the model it holds.
TEST_F(VersionCheckTest, EveryOlderVersionOpensToItsModel) {
  const struct {
    const char* name;
    std::pair<std::string, std::string> (*pair)();
    int64_t lines, surfaces, cases, loads, materials, sections;
  } fixtures[] = {
      {"2.0", ofix::Pair2x, 2, 0, 1, 0, 2, 2}, {"2.5", ofix::Pair25, 2, 0, 1, 0, 1, 1},
      {"3.0", ofix::Pair30, 2, 0, 1, 0, 0, 0}, {"3.5", ofix::Pair35, 2, 0, 2, 0, 0, 0},
      // 4.0 and 5.0: the nodal load, and the edge load of the membrane
      // that has no material yet (it stays a membrane, named on opening).
      {"3.6", ofix::Pair36, 2, 0, 2, 0, 0, 6}, {"4.0", ofix::Pair40, 2, 2, 3, 2, 1, 3},
      {"5.0", ofix::Pair50, 2, 2, 3, 2, 1, 1}, {"6.0", ofix::Pair60, 1, 0, 1, 0, 1, 0},
  };
  for (const auto& f : fixtures) {
    SCOPED_TRACE(f.name);
    const auto [model, result] = f.pair();
    vfix::WriteFile(File("Old.kvs"), model);
    vfix::WriteFile(File("Old.kve"), result);
    shown.clear();
    TKorvDataBase db;
    db.Create();
    ASSERT_TRUE(db.Open(File("Old.kvs"), false));
    EXPECT_TRUE(shown.empty());
    // The node table has the same bytes in every version, so one expected block serves all the
    // fixtures.
    EXPECT_EQ(Blocks(db).at(1), ofix::Nodes());
    EXPECT_EQ(db.LineCount(), f.lines);
    EXPECT_EQ(db.Surfaces().Count(), f.surfaces);
    EXPECT_EQ(db.LoadCaseCount(), f.cases);
    EXPECT_EQ(db.Loads().Count(), f.loads);
    EXPECT_EQ(db.Materials().Count(), f.materials);
    EXPECT_EQ(db.Sections().Count(), f.sections);
    db.CloseFiles();
    EXPECT_EQ(vfix::ReadFile(File("Old.kvs")), model);
  }
}

// Five versions, each with and without a domain, make ten runs.
INSTANTIATE_TEST_SUITE_P(Versions, SaveAsOlderTest,
                         ::testing::Combine(::testing::Values(5000, 4000, 3600, 3500, 3000), ::testing::Bool()));
}  // namespace
