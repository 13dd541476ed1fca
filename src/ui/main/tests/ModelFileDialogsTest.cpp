// The model open dialog, the model save dialog and the view picture dialog:
// the open dialog lists the facts of the selected model and holds it open
// without ever writing it, and a damaged or foreign file changes nothing;
// the save dialog gives the version code and the results choice of what the
// user picked; the standard controls speak the user's language.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "files/ModelCommands.h"
#include "files/VersionCheck.h"
#include "files/tests/VersionFixtures.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelFileCheck.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/TestResponder.h"
#include "ui/main/ModelInfo.h"
#include "ui/main/OpenKorv.h"
#include "ui/main/OpenKorvFacts.h"
#include "ui/main/SaveKorv.h"

namespace {

std::vector<std::string> Items(TListBox* list) {
  std::vector<std::string> out;
  for (int i = 0; i < list->Items()->Count(); ++i) out.push_back(list->Items()->Strings(i));
  return out;
}

bool HasRowStarting(const std::vector<std::string>& rows, const std::string& start) {
  return std::any_of(rows.begin(), rows.end(), [&](const std::string& r) { return r.rfind(start, 0) == 0; });
}

// The 0-based offset of the head of block id in a model file's bytes, or the
// size when the file holds none.
size_t PreviewBlockHeadAt(const std::string& bytes, uint16_t id) {
  size_t at = 0;
  while (at + sizeof(TPackedBlockHead) <= bytes.size()) {
    TPackedBlockHead head;
    std::memcpy(&head, bytes.data() + at, sizeof head);
    if (head.id == id) return at;
    at += sizeof head + size_t(head.length);
  }
  return bytes.size();
}

struct ModelFileDialogsTest : ::testing::Test {
  static void SetUpTestSuite() {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
  }
  void SetUp() override {
    // The version check and the converter chain, as the program installs them.
    savedCheck = CheckModelFileVersionProc;
    savedDowngrade = DowngradeModelFileProc;
    InstallVersionDriver();
    Reports().clear();
    ShowWarningProc = [](const std::string& t, int32_t) { Reports().push_back(t); };
    ShowErrorProc = [](const std::string& t) { Reports().push_back(t); };
  }
  void TearDown() override {
    CheckModelFileVersionProc = savedCheck;
    DowngradeModelFileProc = savedDowngrade;
    ShowWarningProc = nullptr;
    ShowErrorProc = nullptr;
  }
  // A slab of 3 x 2 plate-ready surfaces with its domain, saved as name;
  // with cases: two load cases and one load.
  std::string Slab(const std::string& name, bool withLoads) {
    TKorvDataBase db;
    db.Create();
    fixture::BuildGrid(db, 4, 3);
    if (withLoads) {
      fixture::AddLoadCases(db, 2);
      db.Loads().AddLoad(fixture::MakeLoad(1, 1, 1));
    }
    const std::string file = folder.File(name);
    EXPECT_TRUE(db.Save(file, false));
    return file;
  }
  // The dialog's selection of a file, as the user's click gives it.
  static void Select(TOpenKorvDialog& d, const std::string& file) { d.SelectionChanged(file); }

  TCheckModelFileVersionProc savedCheck = nullptr;
  TDowngradeModelFileProc savedDowngrade = nullptr;
  ScratchFolder folder;
  TTestResponder responder;
  // What the preview database reported (the box procedures take no state).
  static std::vector<std::string>& Reports() {
    static std::vector<std::string> reports;
    return reports;
  }
};

}  // namespace

TEST_F(ModelFileDialogsTest, FactsOfASelectedModel) {
  const std::string loaded = Slab("Loaded.kvs", true), bare = Slab("Bare.kvs", false);
  TOpenKorvDialog d;
  // The preview starts switched off: a selection holds the file, lists nothing.
  Select(d, loaded);
  EXPECT_TRUE(Items(d.Adatok).empty());
  EXPECT_TRUE(d.Holds());
  EXPECT_EQ(d.LastSelected(), loaded);

  d.PreviewCheck->SetChecked(true);  // runs the switch as a click does
  std::vector<std::string> rows = Items(d.Adatok);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], ProgramText(843) + ":7.0");
  EXPECT_EQ(rows[1], "x" + ProgramText(840));
  EXPECT_TRUE(HasRowStarting(rows, "x" + ProgramText(485) + ":@12"));
  EXPECT_TRUE(HasRowStarting(rows, "#" + ProgramText(487) + ":@17"));
  EXPECT_TRUE(HasRowStarting(rows, ProgramText(392) + ":@1"));
  EXPECT_TRUE(HasRowStarting(rows, "x" + ProgramText(502) + ":@"));
  EXPECT_FALSE(HasRowStarting(rows, "x" + ProgramText(502) + ":@---"));

  // Without loads: "---" for the cases, no row of groups or combinations.
  Select(d, bare);
  rows = Items(d.Adatok);
  const TModelInfoFacts facts = CollectModelInfo(d.PreviewDataBase());
  EXPECT_EQ(rows, OpenDialogFactRows(facts));
  if (facts.LoadCases == 0) {
    EXPECT_EQ(rows.back(), "x" + ProgramText(502) + ":@---");
  }
  EXPECT_FALSE(HasRowStarting(rows, ProgramText(503)));
  EXPECT_FALSE(HasRowStarting(rows, ProgramText(504)));

  // Switched off: the list empties; the file stays held until the dialog goes.
  d.PreviewCheck->SetChecked(false);
  EXPECT_TRUE(Items(d.Adatok).empty());
}

TEST_F(ModelFileDialogsTest, FactRowsOfCountsAndVersions) {
  TModelInfoFacts f;
  f.FileMajor = 6, f.FileMinor = 0;
  f.HasResults = true;
  f.ModelFileSize = 2048, f.ResultFileSize = 1048576;
  f.Nodes = 0;
  f.LineKinds[0] = 2, f.LineKinds[2] = 3, f.LineKinds[5] = 1;
  f.Lines = 6;
  f.LoadCases = 3, f.LoadGroups = 1, f.Combinations = 0;
  const std::vector<std::string> rows = OpenDialogFactRows(f);
  const std::vector<std::string> expected = {
      ProgramText(843) + ":6.0",
      "x" + ProgramText(839),
      ProgramText(841) + ":@3 k",
      rows[3],  // the two dated rows follow the date and time formats
      rows[4],
      ProgramText(842) + ":@1 M",
      "x" + ProgramText(485) + ":@---",
      ProgramText(486) + ":@4",  // ribs of both kinds
      "#" + ProgramText(487) + ":@6",
      "    " + ProgramText(488) + ":@2",
      "    " + ProgramText(490) + ":@3",
      "x" + ProgramText(502) + ":@3",
      ProgramText(503) + ":@1",
  };
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(rows[3].rfind("#" + ProgramText(844) + ":@", 0), 0u);
  EXPECT_EQ(rows[4].rfind("#" + ProgramText(845) + ":@", 0), 0u);
}

// Selecting never writes: a 6.0 pair converted in memory and a 7.0 file
// with a block the version check drops keep every byte.
TEST_F(ModelFileDialogsTest, PreviewNeverWritesTheFile) {
  std::string old60 = folder.File("Old60.kvs");
  {
    TKorvDataBase db;
    db.Create();
    fixture::BuildGrid(db, 3, 3);
    ASSERT_TRUE(db.Save(folder.File("New.kvs"), false));
    ASSERT_TRUE(db.SaveAs(old60, 6004, true));
  }
  const std::string left70 = folder.File("Left70.kvs"), plain70 = folder.File("Plain70.kvs");
  vfix::WriteFile(left70, vfix::Model70WithLeftover());
  {
    TKorvDataBase db;
    db.Create();
    fixture::BuildGrid(db, 2, 2);
    TPackedFile f;
    vfix::WriteModel(db, f);
    vfix::WriteFile(plain70, vfix::Bytes(f));
  }
  struct Case {
    std::string file;
    const char* version;
  } const cases[] = {{old60, ":6.0"}, {left70, ":7.0"}, {plain70, ":7.0"}};
  auto pairBytes = [](const std::string& kvs) {
    return vfix::ReadFile(kvs) + "|" + vfix::ReadFile(kvs.substr(0, kvs.size() - 1) + "e");
  };
  TOpenKorvDialog d;
  d.PreviewCheck->SetChecked(true);
  for (const Case& c : cases) {
    const std::string before = pairBytes(c.file);
    Select(d, c.file);
    const std::vector<std::string> rows = Items(d.Adatok);
    ASSERT_FALSE(rows.empty()) << c.file;
    EXPECT_EQ(rows[0], ProgramText(843) + c.version) << c.file;
    EXPECT_TRUE(HasRowStarting(rows, "x" + ProgramText(485) + ":@")) << c.file;
    Select(d, folder.File("New.kvs"));
    EXPECT_EQ(pairBytes(c.file), before) << c.file;
  }
  // Nor is a result file made beside a model file that has none.
  EXPECT_FALSE(std::filesystem::exists(folder.File("Left70.kve")));
  EXPECT_FALSE(std::filesystem::exists(folder.File("Plain70.kve")));
}

// A damaged or foreign file previews nothing and keeps the facts shown; the
// dialog goes on with the next file.
TEST_F(ModelFileDialogsTest, DamagedFilesKeepThePreviousFacts) {
  const std::string good = Slab("Good.kvs", true);
  std::string bytes = vfix::ReadFile(good);
  // A future version: the header of a later file.
  std::string futureBytes;
  {
    TKorvDataBase db;
    db.Create();
    fixture::BuildGrid(db, 2, 2);
    TPackedFile f;
    vfix::WriteModel(db, f);
    vfix::SetHeader(f, 9, 5);
    futureBytes = vfix::Bytes(f);
  }
  std::string huge = bytes;
  // The length of the first block far beyond the file.
  ASSERT_GT(huge.size(), 12u);
  huge[2] = huge[3] = huge[4] = char(0xff), huge[5] = char(0x7f);
  // Another model cut at the boundary before the last block of a whole-model
  // save: every block head it holds is whole, opening it says it is cut, and
  // its facts, were they shown, would differ from the good file's.
  const std::string bare = vfix::ReadFile(Slab("Bare.kvs", false));
  const size_t closing = PreviewBlockHeadAt(bare, 615);
  ASSERT_LT(closing, bare.size());
  struct Case {
    const char* name;
    std::string bytes;
  } const cases[] = {
      {"Truncated.kvs", bytes.substr(0, bytes.size() / 2)},
      {"CutBeforeLastBlock.kvs", bare.substr(0, closing)},
      {"Huge.kvs", huge},
      {"Future.kvs", futureBytes},
      {"Text.kvs", "This is a shopping list, no model at all.\n"},
      {"Empty.kvs", ""},
  };
  TOpenKorvDialog d;
  d.PreviewCheck->SetChecked(true);
  for (const Case& c : cases) {
    Select(d, good);
    const std::vector<std::string> shown = Items(d.Adatok);
    ASSERT_FALSE(shown.empty());
    const std::string file = folder.File(c.name);
    vfix::WriteFile(file, c.bytes);
    Select(d, file);
    EXPECT_EQ(Items(d.Adatok), shown) << c.name;
    EXPECT_EQ(vfix::ReadFile(file), c.bytes) << c.name;
    EXPECT_EQ(d.LastSelected(), file) << c.name;
  }
  // Still usable: the good file previews again.
  Select(d, good);
  EXPECT_EQ(Items(d.Adatok)[0], ProgramText(843) + ":7.0");
}

// The dialog as the user runs it: the captions in the user's language, a
// selection previewed, the held file let go when it closes.
TEST_F(ModelFileDialogsTest, OpenDialogRunsAndLetsGo) {
  const std::string file = Slab("Run.kvs", true);
  TOpenKorvDialog d;
  responder.FileNames.push_back(file);
  bool heldWhileOpen = false;
  responder.OnDialog = [&](TCommonDialog&) {
    d.PreviewCheck->SetChecked(true);
    d.SelectionChanged(file);
    heldWhileOpen = d.Holds() && d.PreviewReady();
  };
  ASSERT_TRUE(d.Execute());
  EXPECT_EQ(d.FileName, file);
  EXPECT_TRUE(heldWhileOpen);
  EXPECT_FALSE(d.Holds());
  EXPECT_EQ(d.Title, ProgramText(834));
  struct {
    int control;
    int32_t text;
  } const captions[] = {{1, 854}, {2, 221}, {1091, 847}, {1090, 849}, {1089, 850}, {1040, 855}, {1038, 852}};
  for (const auto& c : captions) EXPECT_EQ(d.ControlText(c.control), ProgramText(c.text)) << c.control;
  TSaveKorvDialog s;
  responder.FileNames.push_back(folder.File("Other.kvs"));
  ASSERT_TRUE(s.Execute());
  EXPECT_EQ(s.ControlText(1), ProgramText(853));
  EXPECT_EQ(s.ControlText(1089), ProgramText(851));
  EXPECT_EQ(s.ControlText(1091), ProgramText(848));
}

// The save dialog's choices: each index of the version list gives its
// version code (index 0 the current version), and the second file type
// saves without results.
TEST_F(ModelFileDialogsTest, SaveDialogVersionsAndResults) {
  struct {
    int fileType, index;
    int32_t code;
    bool withResults;
  } const cases[] = {
      {1, 0, kCurrentVersionCode, true}, {2, 0, 7001, false}, {1, 1, 6004, true}, {1, 2, 6003, true},
      {2, 3, 5000, false},               {1, 4, 4000, true},  {1, 5, 3600, true}, {1, 6, 3500, true},
      {1, 7, 3000, true},
  };
  for (const auto& c : cases) {
    TSaveKorvDialog d;
    responder.FileNames.push_back(folder.File("Saved.kvs"));
    responder.OnDialog = [&](TCommonDialog&) {
      EXPECT_EQ(d.ComboBox->ItemIndex(), 0);
      EXPECT_EQ(d.ComboBox->Items()->Count(), TSaveKorvDialog::kVersionCount);
      d.TypeChanged(c.fileType);
      d.ComboBox->SetItemIndex(c.index);
    };
    ASSERT_TRUE(d.Execute());
    EXPECT_EQ(d.VersionIndex, c.index);
    EXPECT_EQ(d.VersionCode(), c.code) << c.index;
    EXPECT_EQ(d.WithResults, c.withResults) << c.fileType;
  }
  responder.OnDialog = nullptr;

  // Where the version list sits: from the right edge and the top of the panel.
  struct {
    int ppi, fromRight, top;
  } const places[] = {{96, 105, 10}, {120, 140, 0}, {144, 157, 15}};
  for (const auto& p : places) {
    const TPoint at = SaveVersionComboPlace(p.ppi, 600, 100);
    EXPECT_EQ(600 - (at.x + 100), p.fromRight) << p.ppi;
    EXPECT_EQ(at.y, p.top) << p.ppi;
  }
}

TEST_F(ModelFileDialogsTest, ViewPictureDialogChoosesViews) {
  for (bool all : {false, true}) {
    TSaveKorvViewDialog d;
    responder.FileNames.push_back(folder.File("View.bmp"));
    responder.OnDialog = [&](TCommonDialog&) {
      EXPECT_TRUE(d.RadioActive->Checked());
      if (all) d.RadioAll->SetChecked(true);
    };
    ASSERT_TRUE(d.Execute());
    EXPECT_EQ(d.AllViews(), all);
    EXPECT_EQ(d.Title, ProgramText(892));
  }
  responder.OnDialog = nullptr;
}
