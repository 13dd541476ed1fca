// The program itself: it starts on a real X display with a model named on its command line, shows its window, shuts down with status 0 leaving its settings and no swap file; where no display or window system can be opened it says so and fails cleanly; where no folder takes its settings it runs on them in memory and says so once; a start removes the work files a killed copy's run left.
#include "foundation/stores/PackedFile.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/SysFiles.h"
#include "platform/system/SysProcess.h"
#include "platform/vcl/TestResponder.h"

#include <gtest/gtest.h>


#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
// A program folder of its own: the program and what lies beside it, so that
// the settings it writes go nowhere else.
class KorvanProgramTest : public ::testing::Test {
 protected:
  KorvanProgramTest() {
    const std::string bin = std::string(KORVAN_BIN_DIR) + "/";
    for (const char* name : {"korvan", "WPRGTEXT.TXT", "WDOKTEXT.TXT", "KVUNDEF.INI", "KVUNITS.INI"})
      fs::copy_file(bin + name, program_.File(name));
    fs::copy(bin + "cursors", program_.File("cursors"));
  }

  // Runs the program under `runner` (a command that starts the rest of its
  // arguments) with env's changes; a run that hangs is stopped after a
  // minute (status 124). The standard error stream lands in errors.
  int RunKorvan(std::vector<std::string> env, const std::vector<std::string>& args, std::string* errors = nullptr,
                const std::vector<std::string>& runner = {}) {
    const std::string errorFile = errors_.File("stderr.txt");
    std::vector<std::string> argv = {"timeout", "60", "sh", "-c", errors ? "exec \"$@\" 2>\"$0\"" : "exec \"$@\"",
                                     errorFile};
    argv.insert(argv.end(), runner.begin(), runner.end());
    // env's own options before its assignments.
    for (const char* name : {"env", "-u", "QT_QPA_PLATFORM", "-u", "WAYLAND_DISPLAY", "-u", "XDG_SESSION_TYPE"})
      argv.push_back(name);
    argv.insert(argv.end(), env.begin(), env.end());
    argv.push_back("TMPDIR=" + temp_.Path());
    argv.push_back("XDG_STATE_HOME=" + temp_.File("state"));
    argv.insert(argv.end(), args.begin(), args.end());
    const int status = sys::RunProgram(argv);
    if (errors) *errors = errors_.Read("stderr.txt");
    return status;
  }

  int SwapFilesLeft() const {
    // The program keeps them in the user's private folder of its TMPDIR.
    EnvGuard tmp("TMPDIR", temp_.Path());
    int n = 0;
    for (const auto& e : fs::directory_iterator(sys::TempFolder())) n += e.path().filename().string().rfind("KSW", 0) == 0;
    return n;
  }

  ScratchFolder program_;
  ScratchFolder temp_;
  ScratchFolder errors_;
};

bool HaveXvfb() { return sys::RunProgram({"sh", "-c", "command -v xvfb-run >/dev/null"}) == 0; }

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}
}  // namespace

TEST_F(KorvanProgramTest, StartsShowsItsWindowAndShutsDownOnAnXDisplay) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  const std::string model = program_.File("Frame.kvs");
  {
    TKorvDataBase db;
    db.Create();
    fixture::BuildGrid(db, 3, 3);
    ASSERT_TRUE(db.Save(model, false));
  }  // closed: the program gets the file for writing
  std::string said;
  const std::string authFile = MakeXvfbAuthFile();
  ASSERT_FALSE(authFile.empty());
  std::vector<std::string> command = XvfbRunArgs("-screen 0 1024x768x24", authFile);
  command.insert(command.end(), {program_.File("korvan"), "--smoke-test", model});
  // A server started beside others was now and then not reachable at once:
  // the toolkit then aborts before the program starts, and the run is repeated.
  int status = RunKorvan({}, command, &said);
  for (int retry = 0; retry < 2 && status == 134 && said.find("could not connect to display") != std::string::npos; ++retry)
    status = RunKorvan({}, command, &said);
  std::remove(authFile.c_str());
  EXPECT_EQ(status, 0) << said;
  EXPECT_EQ(Count(said, "main window shown"), 1) << said;
  EXPECT_EQ(Count(said, "MessageBox"), 0) << "the model opens without a question or warning: " << said;
  bool settings = false;
  for (const auto& e : fs::directory_iterator(program_.Path()))
    settings |= e.path().filename().string().rfind("User_", 0) == 0;
  EXPECT_TRUE(settings);
  EXPECT_EQ(SwapFilesLeft(), 0);
}

// Exit code 2 and the program's message are its own answer; the toolkit's
// abort gives -1.
TEST_F(KorvanProgramTest, WithoutAWindowSystemItCanOpenItSaysSoAndFails) {
  ScratchFolder runtime;  // a session folder where no compositor listens
  const std::string noCompositor = "XDG_RUNTIME_DIR=" + runtime.Path();
  const std::vector<std::vector<std::string>> cases = {
      {"-u", "DISPLAY"},
      {"DISPLAY=:987"},
      {"DISPLAY=nonsense"},
      {"DISPLAY=garbage::"},
      {"-u", "DISPLAY", "WAYLAND_DISPLAY=wayland-0", noCompositor},
      {"-u", "DISPLAY", "XDG_SESSION_TYPE=wayland", noCompositor},
      {"-u", "DISPLAY", "QT_QPA_PLATFORM=xcb"},
      {"DISPLAY=:987", "QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=wayland-0", noCompositor},
      {"QT_QPA_PLATFORM=nonesuch"},
  };
  for (const std::vector<std::string>& env : cases) {
    std::string said;
    std::string name;
    for (const std::string& part : env) name += part + " ";
    EXPECT_EQ(RunKorvan(env, {program_.File("korvan"), "--smoke-test"}, &said), 2) << name << said;
    EXPECT_EQ(Count(said, "Korvan cannot start: "), 1) << name << said;
  }
  // A platform named after one that is missing is tried in its turn.
  std::string said;
  EXPECT_EQ(RunKorvan({"QT_QPA_PLATFORM=wayland;offscreen", noCompositor}, {program_.File("korvan"), "--smoke-test"},
                      &said),
            0)
      << said;
}

// A model that the check repairs on opening is changed: the unattended run
// tells what the check found as it is shown, does not save the model when
// the window closes, and ends.
TEST_F(KorvanProgramTest, AnUnattendedRunOfAModelChangedOnOpeningEndsWithoutSavingIt) {
  const std::string model = program_.File("Repaired.kvs");
  {
    TKorvDataBase db;
    db.Create();
    fixture::BuildGrid(db, 2, 2);
    ASSERT_TRUE(db.Save(model, false));
  }
  {
    // A load of a load case the model does not have: the check removes it.
    TPackedFile f;
    f.CreateOpen(model, 4096, 16);
    const TTeherRec load = fixture::MakeLoad(99, 1, 1);
    f.WriteBlock(kLoadBlock, &load, int32_t(sizeof load));
  }
  std::string before;
  {
    std::ifstream in(model, std::ios::binary);
    before.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::string said;
  const int status =
      RunKorvan({"QT_QPA_PLATFORM=offscreen"}, {program_.File("korvan"), "--smoke-test", model}, &said);
  EXPECT_EQ(status, 0) << said;
  EXPECT_EQ(Count(said, "main window shown"), 1) << said;
  // What the check found shows in the error list dialog.
  const size_t check = said.find("ShowModal \"Model check\": frmErrorListDlg");
  const size_t question = said.find("MessageBox \"Save model\"");
  EXPECT_NE(check, std::string::npos) << said;
  EXPECT_NE(question, std::string::npos) << said;
  EXPECT_LT(check, question) << said;
  EXPECT_EQ(Count(said, "MessageBox"), 1) << said;
  std::ifstream in(model, std::ios::binary);
  EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == before) << "the model was saved";
}

TEST_F(KorvanProgramTest, WhereNoFolderTakesTheSettingsItRunsOnThemInMemoryAndSaysSoOnce) {
  ScratchFolder home;
  // Folders the program may read but not write: by their mode, and for the
  // superuser, whom modes do not stop, by running the program without the
  // rights that pass over them.
  fs::permissions(temp_.Path(), fs::perms::all | fs::perms::sticky_bit);
  for (const ScratchFolder* f : {&program_, &home}) {
    fs::permissions(f->Path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  }
  const bool modesBind = !std::ofstream(program_.File("probe"));
  std::vector<std::string> runner;
  if (!modesBind) {
    if (sys::RunProgram({"sh", "-c", "command -v setpriv >/dev/null"}) != 0)
      GTEST_SKIP() << "running as the superuser, and setpriv (util-linux) is not there to run the program with less";
    fs::remove(program_.File("probe"));
    // Still the owner of the folders, whose modes now hold (running it as
    // another user would not even reach them inside the private temporary
    // folder).
    runner = {"setpriv", "--bounding-set=-dac_override,-dac_read_search", "--inh-caps=-dac_override,-dac_read_search"};
  }

  std::string said;
  const int status = RunKorvan({"-u", "XDG_CONFIG_HOME", "QT_QPA_PLATFORM=offscreen", "HOME=" + home.Path()},
                               {program_.File("korvan"), "--smoke-test"}, &said, runner);
  for (const ScratchFolder* f : {&program_, &home}) fs::permissions(f->Path(), fs::perms::owner_all, fs::perm_options::add);

  EXPECT_EQ(status, 0) << said;
  EXPECT_EQ(Count(said, "MessageBox \"Settings not saved\": The settings file cannot be created."), 1) << said;
  EXPECT_EQ(Count(said, "MessageBox"), 1) << said;
  for (const ScratchFolder* f : {&program_, &home})
    for (const auto& e : fs::recursive_directory_iterator(f->Path()))
      EXPECT_EQ(e.path().filename().string().rfind("User_", 0), std::string::npos) << e.path();
}

// A copy that was killed during an analysis left its run's work files (the
// whole model as text) in the private temporary folder: the next start
// removes them, and nothing of a copy still running.
TEST_F(KorvanProgramTest, AStartRemovesTheWorkFilesOfAKilledCopysRun) {
  const int child = sys::ForkChild([] { return 0; });
  ASSERT_GT(child, 0);
  ASSERT_EQ(sys::WaitChild(child), 0);
  std::string ended, running;
  {
    EnvGuard tmp("TMPDIR", temp_.Path());
    char name[64];
    std::snprintf(name, sizeof name, "korvan-run-%08X-abcdef", unsigned(child));
    ended = sys::TempFolder() + name;
    std::snprintf(name, sizeof name, "korvan-run-%08X-abcdef", unsigned(sys::ProcessId()));
    running = sys::TempFolder() + name;
  }
  for (const std::string& folder : {ended, running}) {
    fs::create_directories(folder);
    std::ofstream(folder + "/m.in") << "the whole model as text";
  }
  std::string said;
  EXPECT_EQ(RunKorvan({"QT_QPA_PLATFORM=offscreen"}, {program_.File("korvan"), "--smoke-test"}, &said), 0) << said;
  EXPECT_FALSE(fs::exists(ended));
  EXPECT_TRUE(fs::exists(running + "/m.in"));
}
