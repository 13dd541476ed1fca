// The modal selection driven through the event loop by posted messages: OK,
// Cancel, the close button and Enter end it with their results and clear
// flags; the palette's kinds come back, the undo buttons wait, a nested
// call answers at once, and an ending application ends the wait.
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "ui/tasks/JelolTaszk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "model/arch/ArchModell.h"
#include "model/arch/tests/AchFixture.h"
#include "platform/system/SysProcess.h"
#include "ui/tasks/Azonosit.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Messages.h"
#include "ui/tasks/KijeloloState.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

constexpr UINT kModalStepMessage = WM_USER + 71;

TAzonositasRec ModalNodeHit(int32_t node) {
  TAzonositasRec h;
  h.Clear();
  h.Kind = h.FoundKind = 0;
  h.Index = node;
  return h;
}

// Nodes 1-4 along x; the page's idle task runs below the selection.
class ModalSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShowWarningProc = [](const std::string&, int32_t) {};
    ShowErrorProc = [](const std::string&) {};
    TaskHooks() = TTaskHooks{};
    CreateTaskManager();
    SelectionPalette = &palette;
    form = new TForm(nullptr);
    form->SetBounds(30, 30, 604, 404);
    desktop = new TModellViewDesktop(form, form);
    desktop->Create();
    form->Show();
    for (int i = 0; i < 4; ++i) desktop->Database->Nodes().AddNode({double(i), 0, 0}, 0, false, 0);
    fixture::AddLine(*desktop->Database, 1, 2, lkBeam);
    desktop->GeometryChanged();
    desktop->ActiveView()->FitView();
    Application->ProcessMessages();
    auto t = std::make_unique<TDefaultTaszk>(1);
    idle = t.get();
    ASSERT_TRUE(TaskManager->StartTask(std::move(t)));
    palette.SetAllowedKinds(TObjKindSet::Of({0, 2}));
    idle->ApplyFilter();
    palette.OnModalChanged = [this](bool m) { modalShown.push_back(m); };
    palette.OnShowWindow = [this](bool s) { windowShown = s; };
    form->SetMessageHandler(kModalStepMessage, [this](TMessage& m) { steps.at(size_t(m.WParam))(); });
  }
  void TearDown() override {
    TaskManager->EndTasksFrom(1);
    form->Free();
    FreeTaskManager();
    Application->ProcessMessages();
    SelectionPalette = nullptr;
    TaskHooks() = TTaskHooks{};
    ShowWarningProc = nullptr;
    ShowErrorProc = nullptr;
  }
  // Posts the steps, the last one a Cancel in case the tool outlived them.
  void PostSteps(std::vector<std::function<void()>> s) {
    steps = std::move(s);
    steps.push_back([this] {
      if (!palette.Modal) return;
      outlived = true;
      palette.ClickCancel();
    });
    for (size_t i = 0; i < steps.size(); ++i) PostMessage(form->Handle(), kModalStepMessage, WPARAM(i), 0);
  }
  TJelolTaszk* Tool() { return dynamic_cast<TJelolTaszk*>(TaskManager->CurrentTask); }
  bool NodeSel(int64_t i) { return desktop->Database->Nodes().Flags().HasFlag(i, kFlagsSelected); }
  std::string Nodes() {
    std::string s;
    for (int64_t i = 1; i <= 4; ++i) s += NodeSel(i) ? '1' : '0';
    return s;
  }

  TKijeloloState palette;
  TForm* form = nullptr;
  TModellViewDesktop* desktop = nullptr;
  TDefaultTaszk* idle = nullptr;
  std::vector<std::function<void()>> steps;
  std::vector<bool> modalShown;
  bool windowShown = false;
  bool outlived = false;
};

}  // namespace

TEST_F(ModalSelectionTest, EachEndingGivesItsResultAndClearFlag) {
  struct TCase {
    const char* what;
    std::function<void(TKijeloloState&)> end;
    bool result;
    const char* nodes;  // node 2 was picked, node 4 selected before
  };
  const TCase cases[] = {
      {"OK", [](TKijeloloState& p) { p.ClickOK(); }, true, "0101"},
      {"Cancel clears", [](TKijeloloState& p) { p.ClickCancel(); }, false, "0000"},
      {"close button", [](TKijeloloState& p) { p.ClickClose(); }, false, "0000"},
      {"Enter",
       [](TKijeloloState&) {
         char32_t ch = 13;
         TaskManager->KeyPress(nullptr, ch, TShiftState());
       },
       true, "0101"},
      {"Esc", [](TKijeloloState&) { TaskManager->CancelCurrent(); }, false, "0000"},
  };
  for (const TCase& c : cases) {
    desktop->ClearSelection(false);
    idle->PickObject(ModalNodeHit(4), true);
    outlived = false;
    modalShown.clear();
    bool undoMeanwhile = true, modalMeanwhile = false;
    TObjKindSet kindsMeanwhile = TObjKindSet::None();
    PostSteps({[&] {
                 ASSERT_NE(Tool(), nullptr);
                 undoMeanwhile = desktop->UndoEnabled();
                 modalMeanwhile = palette.Modal && windowShown;
                 kindsMeanwhile = palette.Filter();
                 Tool()->PickObject(ModalNodeHit(2), true);
               },
               [&] { c.end(palette); }});
    const bool ok = SelectObjectsModal(TObjKindSet::Of({0}), 0, "Pick nodes", false, false, true);
    EXPECT_EQ(ok, c.result) << c.what;
    EXPECT_FALSE(outlived) << c.what;
    EXPECT_EQ(Nodes(), c.nodes) << c.what;
    EXPECT_FALSE(undoMeanwhile) << c.what << ": the undo buttons wait";
    EXPECT_TRUE(desktop->UndoEnabled()) << c.what;
    EXPECT_TRUE(modalMeanwhile) << c.what;
    EXPECT_EQ(kindsMeanwhile, TObjKindSet::Of({0})) << c.what << ": the caller's kinds, references left out";
    EXPECT_EQ(palette.AllowedKinds(), TObjKindSet::Of({0, 2})) << c.what << ": the palette's kinds come back";
    EXPECT_EQ(modalShown, (std::vector<bool>{true, false})) << c.what;
    EXPECT_FALSE(windowShown);
    EXPECT_EQ(TaskManager->CurrentTask, idle) << c.what;
    EXPECT_FALSE(TaskManager->Locked) << c.what;
  }
}

TEST_F(ModalSelectionTest, EnterWithShiftHeldGoesOn) {
  PostSteps({[] {
    char32_t ch = 13;
    TaskManager->KeyPress(nullptr, ch, TShiftState(ssShift));
  }});
  EXPECT_FALSE(SelectObjectsModal(TObjKindSet::None(), 0, "", false, false, true));
  EXPECT_TRUE(outlived);
}

TEST_F(ModalSelectionTest, OKRemembersTheSelectionForPreviousAndCancelDoesNot) {
  PostSteps({[&] { Tool()->PickObject(ModalNodeHit(3), true); }, [&] { palette.ClickOK(); }});
  ASSERT_TRUE(SelectObjectsModal(TObjKindSet::None(), 0, "", false, true, true));
  EXPECT_EQ(Nodes(), "0000") << "cleared after OK as asked";
  // Previous brings node 3 back; Cancel stores nothing.
  std::string afterPrevious;
  PostSteps({[&] {
               palette.OnPreviousSelection();
               afterPrevious = Nodes();
             },
             [&] { Tool()->PickObject(ModalNodeHit(4), true); }, [&] { palette.ClickCancel(); }});
  EXPECT_FALSE(SelectObjectsModal(TObjKindSet::None(), 0, "", false, false, false));
  EXPECT_EQ(afterPrevious, "0010");
  EXPECT_EQ(Nodes(), "0011") << "Cancel without clearing leaves it";
  desktop->ClearSelection(false);
  PostSteps({[&] { palette.OnPreviousSelection(); }, [&] { palette.ClickOK(); }});
  ASSERT_TRUE(SelectObjectsModal(TObjKindSet::None(), 0, "", false, false, false));
  EXPECT_EQ(Nodes(), "0010") << "the cancelled selection was not remembered";
  // Clear at start: what was selected is gone when the palette shows.
  std::string atStart;
  PostSteps({[&] { atStart = Nodes(); }, [&] { palette.ClickOK(); }});
  ASSERT_TRUE(SelectObjectsModal(TObjKindSet::None(), 0, "", true, false, false));
  EXPECT_EQ(atStart, "0000");
}

TEST_F(ModalSelectionTest, ANestedCallAnswersAtOnce) {
  bool nested = true;
  PostSteps({[&] { nested = SelectObjectsModal(TObjKindSet::None(), 0, "", false, false, true); },
             [&] { palette.ClickOK(); }});
  EXPECT_TRUE(SelectObjectsModal(TObjKindSet::Of({0}), 0, "", false, false, true));
  EXPECT_FALSE(nested);
  EXPECT_FALSE(outlived);
  EXPECT_EQ(palette.AllowedKinds(), TObjKindSet::Of({0, 2})) << "the outer call's saved kinds come back";
}

TEST_F(ModalSelectionTest, AnEndingApplicationEndsTheWait) {
  int pumped = 0;
  const bool ok = SelectObjectsModal(TObjKindSet::None(), 0, "", false, false, true, [&] {
    ++pumped;
    return pumped < 3;  // the third message finds the application ending
  });
  EXPECT_FALSE(ok);
  EXPECT_EQ(pumped, 3);
  EXPECT_FALSE(palette.Modal);
  EXPECT_EQ(TaskManager->CurrentTask, idle);
}

TEST_F(ModalSelectionTest, TheHookAsksWithThePromptText) {
  InstallModalSelection();
  std::string status;
  PostSteps({[&] { Tool()->GetStatusText(status); }, [&] { palette.ClickOK(); }});
  EXPECT_TRUE(SelectObjectsModal(2719, TObjKindSet::Of({0})));
  EXPECT_EQ(status, ProgramText(2719));
}

// Two walls of an architectural model picked in the modal selection of
// architectural objects: only their hit kinds are picked, OK keeps the
// selection, Cancel clears it, and the model's own selection stays.
TEST_F(ModalSelectionTest, ArchitecturalObjectsHaveAModalSelectionOfTheirOwn) {
  achfix::TWriter w(139);
  w.Layer(1, "Walls");
  w.SimpleFill(1, "Concrete");
  w.BeginObjects();
  for (double y : {0.0, 5.0}) {
    achfix::TObject wall;
    wall.Rings.push_back(achfix::Prism(achfix::Rectangle(0, y, 4, y + 0.3), 0, 3));
    w.Object(wall);
  }
  const std::string file = ::testing::TempDir() + "modalarch-" + std::to_string(sys::ProcessId()) + ".ach";
  std::ofstream(file, std::ios::binary) << w.Bytes();
  TArchModell& arch = desktop->Database->Arch();
  ASSERT_TRUE(arch.ReadAch(file));
  std::remove(file.c_str());
  desktop->Database->Nodes().Flags().SetFlags(1, kFlagsSelected);
  auto wallHit = [](int32_t object) {
    TAzonositasRec h;
    h.Clear();
    h.Kind = h.FoundKind = 17;
    h.Index = 1;
    h.SubIndex = object;
    return h;
  };
  bool archKindsOnly = false;
  PostSteps({[&] {
               archKindsOnly = Tool()->PickKinds == kArchAzonKinds;
               Tool()->PickObject(wallHit(2), true);
             },
             [&] { palette.ClickOK(); }});
  EXPECT_TRUE(SelectArchObjectsModal(""));
  EXPECT_TRUE(archKindsOnly);
  EXPECT_FALSE(arch.HasFlag(1, kArchSelected));
  EXPECT_TRUE(arch.HasFlag(2, kArchSelected));
  EXPECT_EQ(Nodes(), "1000") << "the model's selection is not the architectural one";
  PostSteps({[&] { Tool()->PickObject(wallHit(1), true); }, [&] { palette.ClickCancel(); }});
  EXPECT_FALSE(SelectArchObjectsModal(""));
  EXPECT_EQ(arch.SelectedCount(), 0) << "cleared after Cancel";
  EXPECT_EQ(Nodes(), "1000");
  EXPECT_FALSE(outlived);
}
