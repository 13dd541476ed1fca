// The program's real start-up, run headless as main runs it: afterwards
// every hook and forward call in every subsystem's register is installed, or
// is listed as waiting for an owner that is not built yet. An owner that
// exists but is not installed, and a waiting entry that something fills in,
// both fail; the list is printed so that what still waits is seen in one
// place.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <set>
#include <string>

#include "foundation/gui/ProgramInit.h"
#include "foundation/stores/SwapMngr.h"
#include "foundation/tests/ScratchFolder.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/TestResponder.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ProgramStart.h"
#include "ui/main/ShellRegister.h"
#include "ui/main/tests/ServiceHooksGuard.h"

namespace fs = std::filesystem;

namespace {

// The program folder as the build writes it, in a folder of its own.
class ProgramHooksTest : public ::testing::Test {
 protected:
  ProgramHooksTest() : tmpdir_("TMPDIR", temp_.Path()) {
    const std::string bin = std::string(KORVAN_BIN_DIR) + "/";
    for (const char* name : {"WPRGTEXT.TXT", "WDOKTEXT.TXT", "KVUNDEF.INI", "KVUNITS.INI"})
      fs::copy_file(bin + name, program_.File(name));
    fs::copy(bin + "cursors", program_.File("cursors"));
  }
  ~ProgramHooksTest() override { SetSwapFilePrefix("SWP"); }

  TTestResponder responder_;
  ScratchFolder temp_;
  EnvGuard tmpdir_;
  ScratchFolder program_;
  TServiceHooksGuard hooks_;
};

}  // namespace

TEST_F(ProgramHooksTest, TheStartUpInstallsEveryHookWhoseOwnerIsBuilt) {
  TForm* mainBefore = Application ? Application->MainForm() : nullptr;
  StartProgram(program_.Path());
  TfrmKorv* window = nullptr;
  Application->CreateForm(window);
  Application->ProcessMessages();

  std::string missing, stale, listing;
  std::set<std::string> names;
  size_t installed = 0, waiting = 0;
  for (const auto& [subsystem, entries] : ProgramHookRegisters()) {
    EXPECT_FALSE(entries.empty()) << subsystem;
    listing += subsystem + ":\n";
    for (const THookEntry& e : entries) {
      EXPECT_TRUE(names.insert(e.Name).second) << e.Name << " is listed twice";
      const std::string where = subsystem + ": " + e.Name;
      if (e.WaitsFor.empty()) {
        ++installed;
        listing += "  installed  " + e.Name + (e.Set ? "" : "  (NOT SET)") + "\n";
        if (!e.Set) missing += where + "\n";
      } else {
        ++waiting;
        listing += "  waits      " + e.Name + "  for " + e.WaitsFor + (e.Set ? "  (SET)" : "") + "\n";
        if (e.Set) stale += where + " is filled in: list it as installed\n";
      }
    }
  }
  std::cout << listing << installed << " installed, " << waiting << " waiting\n";
  EXPECT_EQ(missing, "") << "installed by nothing at start-up";
  EXPECT_EQ(stale, "");

  window->Free();
  Application->ProcessMessages();
  Application->SetMainForm(mainBefore);
  FinalizeProgram();
}
