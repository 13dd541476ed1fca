// The program itself: it starts on a real X display, shows its window, shuts down with status 0 leaving its settings and no swap file; without a display it says so and fails cleanly.
#include "foundation/tests/ScratchFolder.h"
#include "platform/system/SysFiles.h"
#include "platform/system/SysProcess.h"

#include <gtest/gtest.h>

#include <filesystem>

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

  int RunKorvan(std::vector<std::string> env, const std::vector<std::string>& args) {
    // env's own options before its assignments.
    std::vector<std::string> argv = {"env", "-u", "QT_QPA_PLATFORM", "-u", "WAYLAND_DISPLAY"};
    argv.insert(argv.end(), env.begin(), env.end());
    argv.push_back("TMPDIR=" + temp_.Path());
    argv.insert(argv.end(), args.begin(), args.end());
    return sys::RunProgram(argv);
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
};

bool HaveXvfb() { return sys::RunProgram({"sh", "-c", "command -v xvfb-run >/dev/null"}) == 0; }
}  // namespace

TEST_F(KorvanProgramTest, StartsShowsItsWindowAndShutsDownOnAnXDisplay) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  const int status = RunKorvan({}, {"xvfb-run", "-a", "-s", "-screen 0 1024x768x24", program_.File("korvan"),
                                    "--smoke-test", "model.kvs"});
  EXPECT_EQ(status, 0);
  bool settings = false;
  for (const auto& e : fs::directory_iterator(program_.Path()))
    settings |= e.path().filename().string().rfind("User_", 0) == 0;
  EXPECT_TRUE(settings);
  EXPECT_EQ(SwapFilesLeft(), 0);
}

TEST_F(KorvanProgramTest, WithoutADisplayItSaysSoAndFails) {
  // Exit code 2 is the program's own answer; a crash would give -1.
  EXPECT_EQ(RunKorvan({"-u", "DISPLAY"}, {program_.File("korvan"), "--smoke-test"}), 2);
  EXPECT_EQ(RunKorvan({"DISPLAY=:987"}, {program_.File("korvan"), "--smoke-test"}), 2);
  EXPECT_EQ(RunKorvan({"DISPLAY=nonsense"}, {program_.File("korvan"), "--smoke-test"}), 2);
}
