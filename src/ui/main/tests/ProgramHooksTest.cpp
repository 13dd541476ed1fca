// The program's real start-up, run headless as main runs it: afterwards
// every hook and forward call in every subsystem's register is installed, or
// is listed as waiting for an owner that is not built yet. An owner that
// exists but is not installed, and a waiting entry that something fills in,
// both fail; the list is printed so that what still waits is seen in one
// place. The start-up's hooks, and a main window's, go with them again, so
// that no later test finds a hook it did not install.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "foundation/gui/ProgramInit.h"
#include "foundation/settings/StringTable.h"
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
  std::optional<TServiceHooksGuard> hooks_{std::in_place};
};

// Each register entry's name and whether it holds a call.
std::map<std::string, bool> ProgramHookStatesNow() {
  std::map<std::string, bool> states;
  for (const auto& [subsystem, entries] : ProgramHookRegisters())
    for (const THookEntry& e : entries) states[e.Name] = e.Set;
  return states;
}

// The entries that hold a call now and did not before, or the other way.
std::string ProgramHooksChangedSince(const std::map<std::string, bool>& before) {
  std::string changed;
  for (const auto& [name, set] : ProgramHookStatesNow())
    if (set != before.at(name)) changed += name + (set ? " left installed\n" : " left empty\n");
  return changed;
}

}  // namespace

TEST_F(ProgramHooksTest, TheStartUpInstallsEveryHookWhoseOwnerIsBuilt) {
  const std::map<std::string, bool> before = ProgramHookStatesNow();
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

  // The start-up's hooks go with the guard, so that the tests after this one
  // find the program's registers as they were.
  hooks_.reset();
  EXPECT_EQ(ProgramHooksChangedSince(before), "");
}

// A main window binds the program's hooks to itself; when it goes, every
// register is as it found it, so that no later window or test reaches into
// a window that is gone or finds a hook it did not install.
TEST(MainWindowHooks, AWindowThatGoesLeavesEveryRegisterAsItFoundIt) {
  OpenProgramTexts();
  const std::map<std::string, bool> before = ProgramHookStatesNow();
  TfrmKorv* window = NewForm<TfrmKorv>(nullptr);
  window->Show();
  Application->ProcessMessages();
  window->Free();
  Application->ProcessMessages();
  EXPECT_EQ(ProgramHooksChangedSince(before), "");
}

