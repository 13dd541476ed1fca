// The program's real start-up, run headless as main runs it: afterwards
// every hook and forward call in every subsystem's register is set. A call
// still waiting for its owner fails, unless it is one of the few named
// below; an entry listed as waiting that something fills in fails too. The
// list is printed so that every service of the program is seen in one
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
#include "platform/types/GraphicsTypes.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/FormHooks.h"
#include "ui/controls/KvCells.h"
#include "ui/controls/ToolTrigButton.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ProgramStart.h"
#include "ui/main/ShellRegister.h"
#include "ui/main/tests/ServiceHooksGuard.h"

namespace fs = std::filesystem;

namespace {

// The forward calls still unset at start-up whose entries wait for a
// decision; each name goes as soon as its entry is set, and the list ends
// empty.
const std::set<std::string> kStillWaiting = {
    // No owner to install.
    "MouseSettingReader",
    "owners::NonlinearEnvelopeComponent",
    "owners::RepairBackground",
};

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

  std::string missing, waitingNow, stale, listing;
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
        else if (!kStillWaiting.count(e.Name)) waitingNow += where + "  (waits for " + e.WaitsFor + ")\n";
      }
    }
  }
  std::cout << listing << installed << " installed, " << waiting << " waiting\n";
  EXPECT_EQ(missing, "") << "installed by nothing at start-up";
  EXPECT_EQ(waitingNow, "") << "forward calls that still do nothing in the running program";
  EXPECT_EQ(stale, "");
  for (const std::string& name : kStillWaiting)
    EXPECT_TRUE(names.count(name)) << name << " is no register's entry: take it off the list";

  window->Free();
  Application->ProcessMessages();
  Application->SetMainForm(mainBefore);
  FinalizeProgram();

  // The start-up's hooks go with the guard, so that the tests after this one
  // find the program's registers as they were.
  hooks_.reset();
  EXPECT_EQ(ProgramHooksChangedSince(before), "");
}

// A tool dialog without a stored place opens at the geometry page's first
// tool button below the top panel, and the tables' current cells last one
// run of the program.
TEST_F(ProgramHooksTest, ToolDialogsOpenAtTheToolButtonsAndTableCellsLastOneRun) {
  TForm* mainBefore = Application ? Application->MainForm() : nullptr;
  StartProgram(program_.Path());
  TfrmKorv* window = nullptr;
  Application->CreateForm(window);
  Application->ProcessMessages();

  TPoint anchor{-1, -1};
  ASSERT_TRUE(DialogAnchorProc && DialogAnchorProc(anchor));
  EXPECT_EQ(anchor, Point(window->PageControl1->Left() + window->btnPolFelo->Left() + 2, window->pnlfelso->Height() - 3));
  EXPECT_EQ(CellList().GetCell(7), (TPoint{0, 0})) << "each run starts with no remembered cell";
  CellList().SetCell(7, TPoint{3, 4});
  EXPECT_EQ(CellList().GetCell(7), (TPoint{3, 4}));

  window->Free();
  Application->ProcessMessages();
  Application->SetMainForm(mainBefore);
  FinalizeProgram();
  EXPECT_FALSE(DialogAnchorProc && DialogAnchorProc(anchor)) << "no main window, no anchor";
  EXPECT_EQ(CellList().GetCell(7), (TPoint{0, 0}));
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

