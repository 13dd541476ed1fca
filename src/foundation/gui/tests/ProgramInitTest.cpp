// Start-up and shut-down against a temporary program folder: the settings file is made or rewritten as its version asks, settings no folder can take stay in memory with one warning in the program's words, stale swap files go while held ones and others stay, the palette, cursors and program-wide values are set and cleared again.
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/IniFile.h"
#include "foundation/text/KorvError.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/SwapFile.h"
#include "foundation/stores/SwapMngr.h"
#include "foundation/text/TextProcs.h"
#include "foundation/gui/ModelCursors.h"
#include "foundation/gui/ProgramInit.h"
#include "foundation/tests/ScratchFolder.h"
#include "platform/system/SharedFile.h"
#include "platform/system/SysProcess.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/TestResponder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace {
class ProgramInitTest : public ::testing::Test {
 protected:
  ProgramInitTest() : tmpdir_("TMPDIR", temp_.Path()) {
    namespace fs = std::filesystem;
    const std::string bin = std::string(KORVAN_BIN_DIR) + "/";
    for (const char* name : {"WPRGTEXT.TXT", "WDOKTEXT.TXT", "KVUNDEF.INI", "KVUNITS.INI"})
      fs::copy_file(bin + name, program_.File(name));
    fs::copy(bin + "cursors", program_.File("cursors"));
  }
  ~ProgramInitTest() override { SetSwapFilePrefix("SWP"); }

  std::string SettingsName() const { return "User_" + TKorvIniFile::GetLoginName() + ".ini"; }
  std::string SettingsFile() const { return program_.File(SettingsName()); }
  bool InTemp(const std::string& name) const { return sys::FileExists(temp_.File(name)); }

  TTestResponder responder_;
  ScratchFolder temp_;
  EnvGuard tmpdir_;
  ScratchFolder program_;
};
}  // namespace

TEST_F(ProgramInitTest, FirstRunSetsTheProgramUpAndShutDownClearsIt) {
  ASSERT_FALSE(sys::FileExists(SettingsFile()));
  InitializeProgram(program_.Path());

  EXPECT_EQ(TKorvIniFile::SettingsFileName(program_.Path()), SettingsFile());
  EXPECT_TRUE(sys::FileExists(SettingsFile()));
  EXPECT_EQ(ProgramDir, program_.Path());
  EXPECT_EQ(ModelDir, ProgramDir);
  EXPECT_EQ(DocumentDir, ProgramDir);
  EXPECT_EQ(Application->HelpFile, program_.Path() + "Korvan7Hu.htm");
  ASSERT_NE(ProgramSettings, nullptr);
  int32_t major = 0, minor = 0;
  std::string release;
  ProgramSettings->GetVersion(major, minor, release);
  EXPECT_EQ(major, 7);
  EXPECT_EQ(minor, 0);
  EXPECT_EQ(release, "2b");
  EXPECT_NE(ProgramTexts, nullptr);
  EXPECT_EQ(SwapFilePrefix(), "KSW");
  EXPECT_TRUE(std::all_of(ResultColumnSwitches.begin(), ResultColumnSwitches.end(), [](bool b) { return b; }));
  EXPECT_EQ(RubberBandPenMode, TPenMode::pmNotXor);  // scheme 1 by default
  EXPECT_NE(GetQuantityObject(1), nullptr);
  EXPECT_NE(GetQuantityObject(73), nullptr);
  EXPECT_NE(MarginsUnit(), nullptr);
  EXPECT_GT(StartDate, 45000.0);  // a day of this century
  EXPECT_EQ(AltDrawColors[0], DrawColors[2]);
  EXPECT_EQ(AltDrawColors[kDrawColorCount - 1], DrawColors[2]);

  // A true-colour screen: no palette object, the fixed table.
  EXPECT_FALSE(PaletteDevice);
  EXPECT_GT(ColorCount, 256);
  EXPECT_EQ(ScreenPalette, nullptr);
  const TPaletteColors seen = PaletteColors;
  MakeFixedPalette();
  EXPECT_EQ(seen, PaletteColors);

  // Every cursor is there, the two doubled ones twice, three by number.
  for (std::string_view name : ModelCursorNames()) EXPECT_NE(ModelCursor(name), nullptr) << name;
  EXPECT_NE(ModelCursor("IV", 2), nullptr);
  EXPECT_NE(ModelCursor("TARTOMANY", 2), ModelCursor("TARTOMANY", 1));
  EXPECT_EQ(Screen->Cursors(crMoveCursor), ModelCursor("ELTOL"));
  EXPECT_EQ(Screen->Cursors(crRotateCursor1), ModelCursor("FORGAT1"));
  EXPECT_EQ(Screen->Cursors(crRotateCursor2), ModelCursor("FORGAT2"));
  EXPECT_EQ(PictureCursorSize(ModelCursor("CSPT")), (TPoint{32, 32}));

  FinalizeProgram();
  EXPECT_EQ(ProgramSettings, nullptr);
  EXPECT_EQ(ProgramTexts, nullptr);
  EXPECT_EQ(GetQuantityObject(1), nullptr);
  EXPECT_EQ(ModelCursor("CSPT"), nullptr);
  EXPECT_EQ(Screen->Cursors(crMoveCursor), nullptr);
  EXPECT_TRUE(ProgramDir.empty());
  EXPECT_TRUE(PrintRemark.empty());
  // The version of this program reaches the file at shut-down.
  TKorvIniFile after(SettingsFile());
  after.GetVersion(major, minor, release);
  EXPECT_EQ(FormatVersion(major, minor, release), "7.0.2b");
}

TEST_F(ProgramInitTest, OlderSettingsAreRewrittenAtOnceNewerOnesNot) {
  struct Case {
    const char* version;
    bool rewritten;
  };
  for (const Case& c : {Case{"6.0.5", true}, Case{"5.9.9", true}, Case{"6.0.6", false}, Case{"6.1.0", false}}) {
    const std::string stored = std::string("[Version]\nID=") + c.version + "\n";
    program_.Write(SettingsName(), stored);
    InitializeProgram(program_.Path());
    EXPECT_EQ(program_.Read(SettingsName()) != stored, c.rewritten) << c.version;
    FinalizeProgram();
  }
}

TEST_F(ProgramInitTest, SettingsNoFolderTakesStayInMemoryWithOneWarning) {
  namespace fs = std::filesystem;
  static std::vector<std::string> warnings;
  warnings.clear();
  ShowWarningProc = [](const std::string& text, int32_t) { warnings.push_back(text); };
  // The configuration folder lies under a file, and the program folder may not
  // be written: by its mode, and for the superuser by a folder in the settings
  // file's place.
  temp_.Write("file", "");
  EnvGuard home("HOME", temp_.File("file/home"));
  EnvGuard config("XDG_CONFIG_HOME", temp_.File("file/config"));
  fs::create_directory(SettingsFile());
  fs::permissions(program_.Path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);

  InitializeProgram(program_.Path());
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].substr(0, warnings[0].find('|')), ProgramText(477));
  EXPECT_EQ(warnings[0], SettingsNotSavedText());
  EXPECT_NE(warnings[0].find("The settings file cannot be created."), std::string::npos);
  ASSERT_NE(ProgramSettings, nullptr);
  ProgramSettings->SetUndoLevels(7);
  EXPECT_EQ(ProgramSettings->GetUndoLevels(), 7);
  ProgramSettings->AddRecentFile(program_.File("model.kvs"));
  EXPECT_EQ(ProgramSettings->GetLastFile(), program_.File("model.kvs"));
  FinalizeProgram();
  fs::permissions(program_.Path(), fs::perms::owner_all, fs::perm_options::add);
  ShowWarningProc = nullptr;

  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_TRUE(fs::is_directory(SettingsFile()));
  EXPECT_TRUE(fs::is_empty(SettingsFile()));
  for (const auto& e : fs::directory_iterator(program_.Path()))
    EXPECT_FALSE(e.is_regular_file() && e.path().filename().string().rfind("User_", 0) == 0) << e.path();
}

TEST(SettingsNotSavedText, IsEnglishWhileTheTextTableIsClosed) {
  ASSERT_EQ(ProgramTexts, nullptr);
  EXPECT_EQ(SettingsNotSavedText(),
            "Settings not saved|The settings file cannot be created.\n"
            "Check that you may write in the program folder or in your configuration folder.\n"
            "The program goes on with the settings in memory; changes made in this session may be lost at exit.");
}

TEST_F(ProgramInitTest, StaleSwapFilesGoHeldOnesAndOthersStay) {
  // Swap files live in the user's private folder of the temporary folder;
  // their names carry the number of the process that made them.
  const std::string own = sys::TempFolder();
  ASSERT_EQ(own.rfind(temp_.Path(), 0), 0u);
  auto in = [&](const std::string& name) { return sys::FileExists(own + name); };
  auto put = [&](const std::string& name) { std::ofstream(own + name) << "x"; };
  const int dead = sys::ForkChild([] { return 0; });
  ASSERT_GT(dead, 0);
  sys::WaitChild(dead);
  char name[64];
  std::snprintf(name, sizeof name, "KSW%08X0001.TMP", unsigned(dead));
  const std::string ofDead = name;
  // A second running copy of the program, whose store has closed its file
  // for a while.
  const int running = sys::ForkChild([] {
    std::this_thread::sleep_for(std::chrono::seconds(60));
    return 0;
  });
  ASSERT_GT(running, 0);
  std::snprintf(name, sizeof name, "KSW%08X0002.TMP", unsigned(running));
  const std::string ofLive = name;
  for (const std::string& n : {std::string("KSW1A2B.TMP"), ofDead, ofLive, std::string("KSWHELD.TMP"),
                               std::string("SWP0001.TMP"), std::string("OTHER.TMP")})
    put(n);
  // A running copy holds its swap file as the stores do.
  sys::SharedFile held;
  ASSERT_TRUE(held.Open(own + "KSWHELD.TMP", sys::FileAccess::ReadWrite, sys::FileShare::DenyWrite));
  // Another user's files in the shared folder are never looked at.
  temp_.Write("KSW0001.TMP", "x");

  InitializeProgram(program_.Path());
  EXPECT_FALSE(in("KSW1A2B.TMP"));
  EXPECT_FALSE(in(ofDead));
  EXPECT_TRUE(in(ofLive));
  EXPECT_TRUE(in("KSWHELD.TMP"));
  EXPECT_TRUE(in("SWP0001.TMP"));
  EXPECT_TRUE(in("OTHER.TMP"));
  EXPECT_TRUE(InTemp("KSW0001.TMP"));

  // Our own: a live store's file stays even while its handle is closed; one
  // left behind during the run (say by a crashed analysis) is gone at
  // shut-down.
  TSwapFile live;
  live.CreateSwapped(8, 4, 2, 0);
  const std::string liveFile = live.GetFileName();
  ASSERT_EQ(liveFile.rfind(own, 0), 0u);
  std::vector<std::unique_ptr<TSwapFile>> others;  // until the live store's file is closed
  while (live.FileOpen() && others.size() < 100) {
    others.push_back(std::make_unique<TSwapFile>());
    others.back()->CreateSwapped(8, 4, 2, 0);
  }
  ASSERT_FALSE(live.FileOpen());
  const std::string late = sys::CreateUniqueTempFile(own, "KSW");
  FinalizeProgram();
  EXPECT_FALSE(sys::FileExists(late));
  EXPECT_TRUE(sys::FileExists(liveFile));
  EXPECT_TRUE(in("KSWHELD.TMP"));
  EXPECT_TRUE(in(ofLive));
  held.Close();
  sys::KillChild(running);
  sys::WaitChild(running);
  for (const std::string& n : {ofLive, std::string("KSWHELD.TMP"), std::string("SWP0001.TMP"),
                               std::string("OTHER.TMP")})
    sys::RemoveFile(own + n);
}

TEST_F(ProgramInitTest, LiveStoresKeepTheirSwapFilesThroughShutDown) {
  InitializeProgram(program_.Path());
  auto store = std::make_unique<TSwapFile>();
  store->CreateSwapped(8, 4, 1, 0.0f);
  const int64_t v = 42;
  for (int i = 0; i < 64; ++i) store->Append(&v);
  store->Flush();
  auto swapFiles = [&] {
    int found = 0;
    for (const auto& e : std::filesystem::directory_iterator(sys::TempFolder()))
      found += e.path().filename().string().rfind("KSW", 0) == 0;
    return found;
  };
  ASSERT_EQ(swapFiles(), 1);
  FinalizeProgram();
  // Still the store's own until it goes.
  EXPECT_EQ(swapFiles(), 1);
  int64_t back = 0;
  EXPECT_TRUE(store->Get(64, &back));
  EXPECT_EQ(back, 42);
  store.reset();
  EXPECT_EQ(swapFiles(), 0);
}

TEST_F(ProgramInitTest, TextTableThatCannotBeOpenedAbortsStartUp) {
  sys::SharedFile blocker;
  ASSERT_TRUE(blocker.Open(program_.File("WPRGTEXT.TXT"), sys::FileAccess::ReadWrite, sys::FileShare::DenyReadWrite));
  EXPECT_THROW(InitializeProgram(program_.Path()), EKorvError);
  blocker.Close();
  FinalizeProgram();
  EXPECT_EQ(ProgramSettings, nullptr);
}

TEST_F(ProgramInitTest, MissingCursorFilesLeaveDefaultCursors) {
  std::filesystem::remove(program_.File("cursors/ELTOL.cursor"));
  program_.Write("cursors/CSPT.cursor", "not a cursor\n");
  InitializeProgram(program_.Path());
  EXPECT_EQ(ModelCursor("ELTOL"), nullptr);
  EXPECT_EQ(ModelCursor("CSPT"), nullptr);
  EXPECT_EQ(Screen->Cursors(crMoveCursor), nullptr);
  EXPECT_NE(ModelCursor("VONAL"), nullptr);
  Screen->SetCursor(crMoveCursor);  // falls back to the arrow
  Screen->SetCursor(crDefault);
  FinalizeProgram();
}

TEST(CursorPicture, ReadsHotSpotAndPadsTheRows) {
  ScratchFolder f;
  struct Case {
    const char* text;
    bool ok;
  };
  const std::string wide(33, '#');
  const std::string tall = "hotspot 0 0\n" + [] {
    std::string s;
    for (int i = 0; i < 33; ++i) s += "#\n";
    return s;
  }();
  const std::string wideText = "hotspot 1 1\n" + wide + "\n";
  const Case cases[] = {{"hotspot 3 4\n#\n .#.\n", true}, {"hotspot 3 4\r\n#\r\n", true},
                        {"hotspot 32 0\n#\n", false},        {"hot 1 1\n#\n", false},
                        {"", false},                         {wideText.c_str(), false},
                        {tall.c_str(), false}};
  for (const Case& c : cases) {
    f.Write("c.cursor", c.text);
    TCursorPicture p;
    EXPECT_EQ(ReadCursorPicture(f.File("c.cursor"), p), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(p.HotX, 3);
    EXPECT_EQ(p.HotY, 4);
    ASSERT_EQ(p.Rows.size(), 32u);
    EXPECT_EQ(p.Rows[0].size(), 32u);
    EXPECT_EQ(p.Rows[0][0], '#');
  }
  TCursorPicture p;
  EXPECT_FALSE(ReadCursorPicture(f.File("missing.cursor"), p));
}
