// The modal selection driven through the event loop by posted messages: OK,
// Cancel, the close button and Enter end it with their results and clear
// flags; the palette's kinds come back, the undo buttons wait, a nested
// call answers at once, and an ending application ends the wait.
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "ui/tasks/JelolTaszk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/FloatText.h"
#include "model/arch/ArchModell.h"
#include "model/arch/tests/AchFixture.h"
#include "model/stores/ObjDrotvaz.h"
#include "platform/system/SysProcess.h"
#include "ui/tasks/Azonosit.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Messages.h"
#include "ui/tasks/KijeloloState.h"
#include "ui/tasks/ParcTaszk.h"
#include "ui/tasks/frmACHSzuro.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/tasks/frmTreeSzuro.h"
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

namespace {
// Walls 0.3, 0.2 and 0.3 thick and a 0.25 slab, read into the model (an
// object's thickness runs along its local z); the active view shows every
// kind.
void ReadFilterBuilding(TModellViewDesktop& desktop) {
  achfix::TWriter w(139);
  w.Layer(1, "Structure");
  w.SimpleFill(1, "Concrete");
  w.BeginObjects();
  // Apart along x and y, so that no view draws two of them on each other.
  for (auto [at, t] : {std::pair{0.0, 0.3}, {5.0, 0.2}, {10.0, 0.3}}) {
    achfix::TObject wall;
    wall.Rings.push_back(achfix::Prism(achfix::Rectangle(at, at, at + 4, at + 3), 0, t));
    w.Object(wall);
  }
  achfix::TObject slab;
  slab.Kind = akSlab;
  slab.Rings.push_back(achfix::Prism(achfix::Rectangle(0, 0, 4, 13), 3, 3.25));
  w.Object(slab);
  const std::string file = ::testing::TempDir() + "archfilter-" + std::to_string(sys::ProcessId()) + ".ach";
  std::ofstream(file, std::ios::binary) << w.Bytes();
  ASSERT_TRUE(desktop.Database->Arch().ReadAch(file));
  std::remove(file.c_str());
  for (int32_t n : {61, 8, 62, 63, 64, 65, 66}) desktop.SetDisplaySwitch(n, 1);
  desktop.Database->Arch().BuildWireframe();
}

std::string ArchFilterSelected(const TArchModell& arch) {
  std::string s;
  for (int32_t i = 1; i <= arch.GetObjectCount(); ++i) s += arch.HasFlag(i, kArchSelected) ? '1' : '0';
  return s;
}

// A length as the filter's edits take it.
std::string ArchFilterEditText(double x) {
  TMertekObj* u = GetQuantityObject(1);
  return FloatToStrF(u ? u->BaseToDisplay(x) : x, TFloatFormat::ffGeneral, 6, 0);
}
}  // namespace

// The architectural filter window counts per kind what passes its boxes,
// the view's kind switches and the thickness ranges (a bound met within the
// model tolerance passes; a crossed pair of bounds is put right); a kind
// without objects is off; OK gives the palette its members.
TEST_F(ModalSelectionTest, TheArchitecturalFilterCountsWhatPassesAndMarksIt) {
  ReadFilterBuilding(*desktop);
  TArchModell& arch = desktop->Database->Arch();
  ASSERT_NEAR(arch.GetObjectMinThickness(2), 0.2, 1e-9);
  ASSERT_NEAR(arch.GetObjectMaxThickness(3), 0.3, 1e-9);
  auto* dlg = NewForm<TfrmACHSzuro>(nullptr);
  ASSERT_EQ(frmACHSzuro, dlg);
  dlg->Show();
  Application->ProcessMessages();
  const TfrmACHSzuro::TRow& walls = dlg->Rows[akWall];
  EXPECT_EQ(walls.Counts->Caption(), "3 / 3");
  EXPECT_EQ(dlg->Rows[akSlab].Counts->Caption(), "1 / 1");
  EXPECT_EQ(dlg->Rows[akColumn].Counts->Caption(), "") << "no columns";
  EXPECT_FALSE(dlg->Rows[akColumn].Check->Enabled());
  EXPECT_FALSE(dlg->Rows[akColumn].Check->Checked());
  EXPECT_FALSE(dlg->Rows[akColumn].Lower->Enabled());
  EXPECT_EQ(walls.Lower->Text(), ArchFilterEditText(0.2)) << "the full range at the first showing";
  EXPECT_EQ(walls.Upper->Text(), ArchFilterEditText(0.3));

  struct TCase {
    const char* what;
    double lower, upper;  // negative: the edit emptied
    const char* counts;
    double lowerAfter, upperAfter;  // what the edits show afterwards; negative: empty
  };
  const TCase cases[] = {
      {"no limits", -1, -1, "3 / 3", -1, -1},
      {"bounds met exactly pass", 0.3, 0.3, "2 / 3", 0.3, 0.3},
      {"above a lower bound", 0.25, -1, "2 / 3", 0.25, -1},
      {"below an upper bound", -1, 0.25, "1 / 3", -1, 0.25},
      {"an upper bound below the lower one lifts the lower", 0.28, 0.22, "1 / 3", -1, 0.22},
  };
  for (const TCase& c : cases) {
    walls.Lower->SetText(c.lower < 0 ? "" : ArchFilterEditText(c.lower));
    walls.Upper->SetText(c.upper < 0 ? "" : ArchFilterEditText(c.upper));
    dlg->EditUpdate(walls.Upper);
    EXPECT_EQ(walls.Counts->Caption(), c.counts) << c.what;
    EXPECT_EQ(walls.Lower->Text(), c.lowerAfter < 0 ? "" : ArchFilterEditText(c.lowerAfter)) << c.what;
    EXPECT_EQ(walls.Upper->Text(), c.upperAfter < 0 ? "" : ArchFilterEditText(c.upperAfter)) << c.what;
  }
  walls.Upper->SetText(ArchFilterEditText(0.22));
  walls.Lower->SetText(ArchFilterEditText(0.25));
  dlg->EditUpdate(walls.Lower);
  EXPECT_EQ(walls.Upper->Text(), ArchFilterEditText(0.3)) << "a lower bound above the upper one: the largest";
  EXPECT_EQ(walls.Counts->Caption(), "2 / 3");
  EXPECT_EQ(ArchKindFilter().PassMarks(), (std::vector<uint8_t>{0, 1, 0, 1, 1}));

  desktop->SetDisplaySwitch(62, 0);
  walls.Check->SetChecked(false);
  walls.Check->SetChecked(true);
  EXPECT_EQ(walls.Counts->Caption(), "0 / 3") << "walls not drawn in the active view";
  desktop->SetDisplaySwitch(62, 1);
  dlg->btnFullRangeClick();
  EXPECT_EQ(walls.Counts->Caption(), "3 / 3");
  dlg->Rows[akSlab].Check->SetChecked(false);
  EXPECT_FALSE(dlg->Rows[akSlab].Upper->Enabled()) << "the row follows its box";
  EXPECT_EQ(dlg->Rows[akSlab].Counts->Caption(), "0 / 1");
  dlg->Hide();

  // The palette's filter button opens it while architectural kinds are
  // allowed; OK sets the members of the kinds with passing objects.
  palette.SetAllowedKinds(TObjKindSet::Of({32, 33, 34, 35, 36}));
  PostSteps({[&] { dlg->btnOK->Click(); }});
  EXPECT_TRUE(EditPaletteFilter(nullptr));
  EXPECT_EQ(palette.Filter(), TObjKindSet::Of({34})) << "walls pass; no columns or beams; slabs off";
  dlg->Free();
  EXPECT_EQ(frmACHSzuro, nullptr);
}

// While a selection of architectural objects runs, preparing its filter
// windows recounts the architectural filter from the view and the model as
// they are then; other tasks leave it alone.
TEST_F(ModalSelectionTest, TheArchitecturalFilterIsRefreshedWhileItsSelectionRuns) {
  ReadFilterBuilding(*desktop);
  TArchModell& arch = desktop->Database->Arch();
  auto* dlg = NewForm<TfrmACHSzuro>(nullptr);
  dlg->Show();
  Application->ProcessMessages();
  dlg->Hide();
  const TfrmACHSzuro::TRow& slabs = dlg->Rows[akSlab];
  const TfrmACHSzuro::TRow& walls = dlg->Rows[akWall];
  ASSERT_EQ(slabs.Counts->Caption(), "1 / 1");
  desktop->SetDisplaySwitch(64, 0);
  idle->PrepareFilterWindows();
  EXPECT_EQ(slabs.Counts->Caption(), "1 / 1") << "not a selection of architectural objects";
  std::string slabsHidden, wallsAfterDeletion;
  PostSteps({[&] {
               Tool()->PrepareFilterWindows();
               slabsHidden = slabs.Counts->Caption();
               Tool()->ApplyFilter();
               Tool()->SelectAllHook(TKijeloloState::kSelect);
             },
             [&] { palette.ClickOK(); }});
  EXPECT_TRUE(SelectArchObjectsModal(""));
  EXPECT_EQ(slabsHidden, "0 / 1") << "slabs not drawn in the active view";
  EXPECT_EQ(ArchFilterSelected(arch), "1110");
  // Objects deleted meanwhile: the marks no longer fit and start afresh.
  desktop->SetDisplaySwitch(64, 1);
  PostSteps({[&] {
               arch.SelectAll(false);
               arch.SetFlagState(2, kArchSelected, true);
               arch.DeleteObjects(0);
               Tool()->PrepareFilterWindows();
               wallsAfterDeletion = walls.Counts->Caption();
             },
             [&] { palette.ClickCancel(); }});
  EXPECT_FALSE(SelectArchObjectsModal(""));
  EXPECT_EQ(wallsAfterDeletion, "2 / 2");
  EXPECT_EQ(ArchKindFilter().PassMarks(), (std::vector<uint8_t>{0, 1, 1, 1}));
  dlg->Free();
  EXPECT_FALSE(outlived);
}

// The selection of architectural objects takes only what the filter passes,
// by select-all and by a shape that holds every point of an object; the
// filter passes everything again once the selection ends.
TEST_F(ModalSelectionTest, TheArchitecturalSelectionTakesWhatTheFilterPasses) {
  ReadFilterBuilding(*desktop);
  TArchModell& arch = desktop->Database->Arch();
  auto* dlg = NewForm<TfrmACHSzuro>(nullptr);
  dlg->Show();
  Application->ProcessMessages();
  dlg->Rows[akWall].Lower->SetText(ArchFilterEditText(0.25));
  dlg->EditUpdate(dlg->Rows[akWall].Lower);
  dlg->Hide();
  ASSERT_EQ(ArchKindFilter().PassMarks(), (std::vector<uint8_t>{0, 1, 0, 1, 1}));
  PostSteps({[&] { Tool()->SelectAllHook(TKijeloloState::kSelect); }, [&] { palette.ClickOK(); }});
  EXPECT_TRUE(SelectArchObjectsModal(""));
  EXPECT_EQ(ArchFilterSelected(arch), "1011") << "the thin wall does not pass";
  EXPECT_TRUE(ArchKindFilter().Passes(arch, 2)) << "reset when the selection ended";

  // A shape round every point of wall 3 and some of wall 2's and the slab's.
  arch.SelectAll(false);
  TObjDrotvaz& wire = arch.GetWireframe();
  std::vector<TVector3> inside;
  for (int64_t o = 1; o <= wire.Count(); ++o) {
    TDrotvazEntry e{};
    ASSERT_TRUE(wire.GetEntry(o, e));
    TArchWireUser user{};
    std::memcpy(&user, e.User, sizeof user);
    const int64_t taken = user.Object == 3 ? user.NodeCount : user.Object == 1 ? 0 : 1;
    for (int64_t n = user.FirstNode; n < user.FirstNode + taken; ++n) {
      TVector3 q;
      wire.Points().GetCoord(n, q);
      inside.push_back(ShapePlanePoint(desktop->ActiveView(), q));
    }
  }
  const TCommandProcessor::TPointTest inShape = [&](const TVector3& p) {
    for (const TVector3& q : inside)
      if (std::abs(p.x - q.x) < 1e-9 && std::abs(p.y - q.y) < 1e-9) return true;
    return false;
  };
  const TCommandProcessor::TSegmentTest segmentInShape = [&](const TVector3& a, const TVector3& b) {
    return inShape(a) && inShape(b);
  };
  PostSteps({[&] { Tool()->Processor()->SelectInShape(Tool(), segmentInShape, inShape); },
             [&] { palette.ClickOK(); }});
  EXPECT_TRUE(SelectArchObjectsModal(""));
  EXPECT_EQ(ArchFilterSelected(arch), "0010") << "only the object wholly inside";
  EXPECT_EQ(Nodes(), "0000") << "the model's own selection is untouched";

  // Marks of a model that has changed since do not hold anything back.
  dlg->Show();
  dlg->Rows[akWall].Check->SetChecked(false);
  dlg->Hide();
  ASSERT_FALSE(ArchKindFilter().Passes(arch, 1));
  arch.SelectAll(false);
  arch.SetFlagState(4, kArchSelected, true);
  arch.DeleteObjects(0);
  EXPECT_TRUE(ArchKindFilter().Passes(arch, 1)) << "three objects left, four marked";
  dlg->Free();
  EXPECT_FALSE(outlived);
}
