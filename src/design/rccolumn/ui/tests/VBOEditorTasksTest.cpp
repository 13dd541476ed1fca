// The bar tools of the column window on its real section panel: the idle
// task picks bars only with Shift or Ctrl, a drag of an unselected bar takes
// it alone (or adds it with Shift), invert on a section without bars does
// nothing, the diameter box follows the selected bars (empty for mixed
// diameters), and the placing tool adds a bar per accepted click as one undo
// step, refuses with its message and no step, records nothing for a click on
// an equal bar, follows the diameter box and ends with Esc.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "analysis/tests/AnalysedModels.h"
#include "design/rccolumn/VBOBarSelection.h"
#include "design/rccolumn/tests/ColumnCheckFixture.h"
#include "design/rccolumn/ui/VBOEllBarTools.h"
#include "design/rccolumn/ui/VBOTaskPanels.h"
#include "design/rccolumn/ui/frVBOEll.h"
#include "design/rccolumn/ui/tests/VBOPanelHost.h"
#include "design/rccolumn/ui/tskVBO.h"
#include "design/rccolumn/ui/tskVBOVas.h"
#include "foundation/settings/ShellHooks.h"
#include "model/core/ColumnSectionOwner.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"
#include "ui/controls/KorvPageCtrl.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/KijeloloState.h"
#include "ui/tasks/KoordObj.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/TaskObj.h"

namespace {

struct TEdListInstalled {
  TEdListInstalled() : saved(owners::ColumnSectionFactory) { InstallColumnSectionList(); }
  ~TEdListInstalled() { owners::ColumnSectionFactory = saved; }
  owners::TColumnSectionFactory saved;
};

class VBOEditorTasks : public ::testing::Test {
 protected:
  void SetUp() override {
    TKorvDataBase& db = m.db;
    db.SetDesignCode(2);
    analysed::BuildFrame(db);
    // Line 1 becomes a 400 x 400 concrete column without a column section.
    const colfix::TConcreteValues v = colfix::EurocodeConcrete();
    TMaterialRec mat{};
    mat.Standard = v.standard;
    mat.Kind = kMaterialConcrete;
    mat.Name.Set("C30/37");
    mat.Ex = 3e7;
    const int32_t concrete = int32_t(db.Materials().AddMaterial(mat));
    db.Sections().AddRectangle(0, true, 0.4, 0.4);
    TLineAttrRec attr{};
    db.Lines().GetAttr(1, attr);
    attr.Section = int32_t(db.Sections().Count());
    attr.Material = concrete;
    db.Lines().PutAttr(1, attr);
    Boxes().clear();
    ShowErrorProc = [](const std::string& t) { Boxes().push_back(t); };
    SelectionPalette = &palette;
    // A new column section asks its parameters: given at once.
    window = NewForm<TfrmVBOEll>(nullptr, &db);
    window->Line = 1;
    window->Dialogs.Parameters = [](TColumnParamBlock& p, TLineRCParamRec&, double&) {
      p.StirrupSpacing = 0.2f;
      return true;
    };
    window->Show();
    Application->ProcessMessages();
    box = window->Session->Data.SectionBox;
  }
  void TearDown() override {
    window->Free();
    Application->ProcessMessages();
    SelectionPalette = nullptr;
    ShowErrorProc = nullptr;
  }
  static std::vector<std::string>& Boxes() {
    static std::vector<std::string> boxes;
    return boxes;
  }

  TVBOKmtList& Columns() { return window->Session->Columns; }
  TVBOEllTaskPanel* Panel() { return window->SectionPanel; }
  TTaskObj* Current() { return TaskManager ? TaskManager->CurrentTask : nullptr; }
  // A point of the section from its lower left corner (m).
  double Y(double dy) const { return box[0] + dy; }
  double Z(double dz) const { return box[1] + dz; }
  void AddBar(double dy, double dz, float d) {
    Columns().AddBar(1, TColumnBarRec{float(Y(dy)), float(Z(dz)), d});
    window->UpdateActionStates();
  }
  std::string Marks() {
    std::string s;
    for (int32_t j = 1; j <= Columns().BarCount(1); ++j) s += BarSelected(Columns(), 1, j) ? '1' : '0';
    return s;
  }
  // The panel pixel of a section point.
  TPoint Pixel(double y, double z) {
    int32_t px = 0, py = 0;
    EXPECT_TRUE(Current() && Current()->Cursor() && Current()->Cursor()->PointToPixel({0, y, z}, px, py));
    return TPoint{px, py};
  }
  // The panel's mouse and keys as it hands them to the task stack.
  void Move(int x, int y, TShiftState shift = 0) { TaskManager->MouseMove(Panel(), shift, x, y); }
  void Key(WORD key, TShiftState shift, bool down) {
    WORD k = key;
    if (down)
      TaskManager->KeyDown(Panel(), k, shift);
    else
      TaskManager->KeyUp(Panel(), k, shift);
  }
  TPoint BarPixel(int32_t j) {
    TColumnBarRec r{};
    Columns().GetBar(Columns().BarIndex(1, j), r);
    return Pixel(r.Y, r.Z);
  }
  // The mouse rests on the bar's centre: identification finds it.
  void HoverBar(int32_t j, TShiftState shift = 0) {
    const TPoint p = BarPixel(j);
    // The pointer came into the panel of the active window: the task's cursor shows.
    Screen->SetActiveForm(window);
    Panel()->SetFocus();
    SetCursorPos(Panel()->ClientToScreen(TPoint{p.x + 3, p.y + 3}));
    if (!Current()->Cursor()->Shown) TaskManager->ShowCursor(true);
    Move(p.x + 3, p.y + 3, shift);
    // The pointer rests where the move ends: identification looks there.
    SetCursorPos(Panel()->ClientToScreen(TPoint{p.x, p.y}));
    Move(p.x, p.y, shift);
    Application->ProcessMessages();

  }
  void ClickBar(int32_t j, TShiftState shift) {
    const WORD key = (shift & ssShift) ? VK_SHIFT : (shift & ssCtrl) ? VK_CONTROL : 0;
    // Shift goes down before the pointer comes; Ctrl after it rests on the
    // bar (held while moving, Ctrl moves the cursor by the fine steps).
    if (key == VK_SHIFT) Key(key, shift, true);
    HoverBar(j, key == VK_SHIFT ? shift : TShiftState(0));
    if (key == VK_CONTROL) Key(key, shift, true);
    const TPoint p = BarPixel(j);
    TaskManager->MouseDown(Panel(), TMouseButton::mbLeft, shift, p.x, p.y);
    TaskManager->MouseUp(Panel(), TMouseButton::mbLeft, shift, p.x, p.y);
    TaskManager->Click(Panel());
    if (key) Key(key, 0, false);
    Application->ProcessMessages();
  }
  TVBOKoordEsBetonfedesTaszk* StartPlacing() {
    TAction* a = window->LaterAction("acKoordEsBetonfedes");
    EXPECT_TRUE(a->Enabled());
    a->Execute();
    auto* t = dynamic_cast<TVBOKoordEsBetonfedesTaszk*>(Current());
    EXPECT_NE(t, nullptr);
    return t;
  }
  // A click of the placing tool at a section point (no contour element under it).
  void PlaceAt(TVBOKoordEsBetonfedesTaszk* t, double y, double z) {
    if (TModellAzonositoObj* id = t->Identifier()) id->Clear();
    t->AuxCursor()->Point = TVector3{0, y, z};
    CoordWindow->CurrentPoint = TVector3{0, y, z};
    t->Execute();
  }

  TVboProgramSettings settings;
  TEdListInstalled installed;
  analysed::TAnalysedModel m;
  TTestResponder responder;
  TKijeloloState palette;
  TfrmVBOEll* window = nullptr;
  const double* box = nullptr;
};

TEST_F(VBOEditorTasks, TheIdleTaskRunsOnTheSectionPanelWhileTheWindowIsOpen) {
  auto* idle = dynamic_cast<TVBODefaultTaszk*>(Current());
  ASSERT_NE(idle, nullptr);
  EXPECT_EQ(idle->Level, kVBOIdleLevel);
  EXPECT_EQ(VBOEditor(), &window->BarTools->Editor);
  const TModellAzonositoObj* id = idle->Identifier();
  ASSERT_NE(id, nullptr);
  EXPECT_TRUE(id->KindsSet);
  for (int k : {27, 31, 32, 33, 37}) EXPECT_TRUE(id->Kinds.Has(k)) << k;
  EXPECT_TRUE(window->BarTools->UndoOffered);
}

struct TEdPickCase {
  const char* name;
  TShiftState shift;
  const char* afterFirst;
  const char* afterSecond;
};

class VBOEditorPick : public VBOEditorTasks, public ::testing::WithParamInterface<TEdPickCase> {};

TEST_P(VBOEditorPick, OnlyShiftOrCtrlTogglesABar) {
  const TEdPickCase& c = GetParam();
  AddBar(0.05, 0.05, 16);
  AddBar(0.35, 0.05, 16);
  ClickBar(2, c.shift);
  EXPECT_EQ(Marks(), c.afterFirst);
  ClickBar(2, c.shift);
  EXPECT_EQ(Marks(), c.afterSecond);
  EXPECT_FALSE(window->Session->CanUndo()) << "a selection is no undo step";
}

INSTANTIATE_TEST_SUITE_P(Cases, VBOEditorPick,
                         ::testing::Values(TEdPickCase{"Plain", TShiftState(0), "00", "00"},
                                           TEdPickCase{"Shift", TShiftState(ssShift), "01", "00"},
                                           TEdPickCase{"Ctrl", TShiftState(ssCtrl), "01", "00"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TEdDragCase {
  const char* name;
  TShiftState shift;
  const char* before;
  const char* after;
};

class VBOEditorDrag : public VBOEditorTasks, public ::testing::WithParamInterface<TEdDragCase> {};

TEST_P(VBOEditorDrag, TakesTheUnselectedBarAloneOrAddsItWithShift) {
  const TEdDragCase& c = GetParam();
  AddBar(0.05, 0.05, 16);
  AddBar(0.35, 0.05, 16);
  AddBar(0.35, 0.35, 16);
  for (int32_t j = 1; j <= 3; ++j) SetBarSelected(Columns(), 1, j, c.before[j - 1] == '1');
  // The drag tool itself is not ours to test: a stand-in records its start.
  int32_t drags = 0;
  RegisterVBODragTool([&drags](const TVector3&) {
    ++drags;
    return std::unique_ptr<TVBOTaszk>();
  });
  HoverBar(3, c.shift);
  const TPoint p = BarPixel(3);
  TaskManager->MouseDown(Panel(), TMouseButton::mbLeft, c.shift, p.x, p.y);
  Move(p.x + 6, p.y + 6, c.shift | ssLeft);
  TaskManager->MouseUp(Panel(), TMouseButton::mbLeft, c.shift, p.x + 6, p.y + 6);
  Application->ProcessMessages();
  RegisterVBODragTool(nullptr);
  EXPECT_EQ(Marks(), c.after);
  EXPECT_EQ(drags, 1) << "the drag starts from the pressed bar";
}

INSTANTIATE_TEST_SUITE_P(Cases, VBOEditorDrag,
                         ::testing::Values(TEdDragCase{"Plain", TShiftState(0), "110", "001"},
                                           TEdDragCase{"Shift", TShiftState(ssShift), "110", "111"},
                                           TEdDragCase{"AlreadySelected", TShiftState(0), "011", "011"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VBOEditorTasks, InvertOnASectionWithoutBarsDoesNothing) {
  auto* idle = dynamic_cast<TKorvTaszk*>(Current());
  ASSERT_NE(idle, nullptr);
  palette.SetMode(TKijeloloState::kInvert);
  idle->Processor()->SelectAll(idle);
  EXPECT_EQ(Columns().BarCount(1), 0);
  EXPECT_FALSE(window->LaterAction("acSelectAll")->Enabled()) << "nothing to select";
  // With bars, invert flips each one.
  AddBar(0.05, 0.05, 16);
  AddBar(0.35, 0.05, 16);
  SetBarSelected(Columns(), 1, 1, true);
  idle->Processor()->SelectAll(idle);
  EXPECT_EQ(Marks(), "01");
  palette.SetMode(TKijeloloState::kSelect);
  window->LaterAction("acSelectAll")->Execute();
  EXPECT_EQ(Marks(), "11");
}

TEST_F(VBOEditorTasks, TheDiameterBoxShowsTheSelectedBarsCommonDiameter) {
  AddBar(0.05, 0.05, 16);
  AddBar(0.35, 0.05, 20);
  AddBar(0.35, 0.35, 16);
  TVBOEllBarTools& tools = *window->BarTools;
  ClickBar(1, ssShift);
  EXPECT_NEAR(tools.Diameter(), 0.016, 1e-9);
  ClickBar(3, ssShift);
  EXPECT_NEAR(tools.Diameter(), 0.016, 1e-9) << "two 16 mm bars";
  ClickBar(2, ssShift);
  EXPECT_EQ(tools.cmbAtmero->Text(), "") << "16 and 20 mm: the box is empty";
  ClickBar(1, ssShift);
  ClickBar(3, ssShift);
  EXPECT_NEAR(tools.Diameter(), 0.020, 1e-9) << "only the 20 mm bar";
}

TEST_F(VBOEditorTasks, DeleteRemovesTheSelectedBarsAsOneStep) {
  AddBar(0.05, 0.05, 16);
  AddBar(0.35, 0.05, 20);
  AddBar(0.35, 0.35, 16);
  SetBarSelected(Columns(), 1, 1, true);
  SetBarSelected(Columns(), 1, 3, true);
  // The Delete key on the section panel.
  Key(VK_DELETE, 0, true);
  ASSERT_EQ(Columns().BarCount(1), 1);
  TColumnBarRec r{};
  Columns().GetBar(Columns().BarIndex(1, 1), r);
  EXPECT_FLOAT_EQ(r.D, 20);
  EXPECT_EQ(window->Session->StepName(false), ProgramText(kTextVBODeleteStep));
  window->acUndoExecute();
  EXPECT_EQ(Columns().BarCount(1), 3);
}

TEST_F(VBOEditorTasks, ThePlacingToolAddsOneBarPerAcceptedClick) {
  TVBOEllBarTools& tools = *window->BarTools;
  tools.ShowDiameter(0.020);
  auto* t = StartPlacing();
  ASSERT_NE(t, nullptr);
  EXPECT_DOUBLE_EQ(t->Diameter, 20);
  EXPECT_NEAR(t->Cover, 35, 1e-9) << "the cover box starts at 0.035 m";
  EXPECT_TRUE(window->LaterAction("acKoordEsBetonfedes")->Checked());
  EXPECT_FALSE(tools.UndoOffered) << "undo waits while a tool runs";
  EXPECT_FALSE(window->acUndo->Enabled());
  std::string status;
  t->GetStatusText(status);
  EXPECT_EQ(status, ProgramText(kTextVBOPlaceStatus));

  // A free point inside: one bar, one step; the relative origin moves there.
  PlaceAt(t, Y(0.2), Z(0.2));
  ASSERT_EQ(Columns().BarCount(1), 1);
  EXPECT_EQ(window->Session->StepName(false), ProgramText(kTextVBOPlaceFreeStep));
  EXPECT_NEAR(CoordWindow->GetOrigin().y, Y(0.2), 1e-6);
  EXPECT_NEAR(CoordWindow->GetOrigin().z, Z(0.2), 1e-6);
  EXPECT_TRUE(Boxes().empty());

  struct Refusal {
    const char* name;
    double dy, dz;
    int32_t text;
  };
  const Refusal refusals[] = {
      {"outside", 0.5, 0.2, kTextVBOOutsideConcrete},
      // 15 mm from the bar: closer than (20 + 20)/2 mm.
      {"overlap", 0.215, 0.2, kTextVBOOverlap},
  };
  for (const Refusal& r : refusals) {
    Boxes().clear();
    PlaceAt(t, Y(r.dy), Z(r.dz));
    EXPECT_EQ(Columns().BarCount(1), 1) << r.name;
    ASSERT_EQ(Boxes().size(), 1u) << r.name;
    EXPECT_EQ(Boxes()[0], ProgramText(kTextVBORefusalTitle) + "|" + ProgramText(r.text)) << r.name;
    EXPECT_EQ(Current(), t) << r.name << ": the tool stays";
  }
  // A click on the equal bar adds nothing and records nothing.
  Boxes().clear();
  window->Session->ClearUndo();
  PlaceAt(t, Y(0.2), Z(0.2));
  EXPECT_EQ(Columns().BarCount(1), 1);
  EXPECT_FALSE(window->Session->CanUndo());
  EXPECT_TRUE(Boxes().empty());

  // The diameter box changed while the tool runs: the next bar takes it.
  tools.ShowDiameter(0.0);
  tools.ClearDiameter();
  tools.DiameterChanged();
  EXPECT_DOUBLE_EQ(t->Diameter, 0);
  PlaceAt(t, Y(0.1), Z(0.1));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], ProgramText(kTextVBORefusalTitle) + "|" + ProgramText(kTextVBONoDiameter));
  tools.ShowDiameter(0.012);
  tools.DiameterChanged();
  EXPECT_DOUBLE_EQ(t->Diameter, 12);
  EXPECT_DOUBLE_EQ(t->VasCursor()->Diameter, 12);
  PlaceAt(t, Y(0.1), Z(0.1));
  ASSERT_EQ(Columns().BarCount(1), 2);
  TColumnBarRec b{};
  Columns().GetBar(Columns().BarIndex(1, 2), b);
  EXPECT_FLOAT_EQ(b.D, 12);

  // Esc ends the tool: the idle task is back, undo offered, the origin put back.
  SendKey(Panel(), VK_ESCAPE);
  Application->ProcessMessages();
  EXPECT_NE(dynamic_cast<TVBODefaultTaszk*>(Current()), nullptr);
  EXPECT_TRUE(tools.UndoOffered);
  EXPECT_TRUE(window->acUndo->Enabled());
  EXPECT_FALSE(window->LaterAction("acKoordEsBetonfedes")->Checked());
  EXPECT_NEAR(CoordWindow->GetOrigin().y, 0, 1e-9);
}

TEST_F(VBOEditorTasks, TheCheckPageEndsTheToolAndLeavesTheBarsAlone) {
  AddBar(0.05, 0.05, 16);
  auto* idle = dynamic_cast<TKorvTaszk*>(Current());
  ASSERT_NE(idle, nullptr);
  StartPlacing();
  window->Session->Data.CheckPage = true;
  // The processor is inert while the window shows its check page.
  window->VBOKorvPageCtrl->SetActivePage(window->tsOszlopEll);
  window->BarTools->PageChanged();
  EXPECT_EQ(Current(), idle) << "the tool ended";
  idle->Processor()->SelectAll(idle);
  TAzonositasRec hit{};
  hit.Kind = kVBOHitBar;
  hit.Index = 1;
  idle->Processor()->PickObject(idle, hit, 0);
  EXPECT_EQ(Marks(), "0");
  EXPECT_FALSE(idle->Processor()->HasSelection(idle));
  // A result panel in a mode other than 0 or 5: nothing can be identified,
  // by the idle task or by a tool.
  window->BarTools->Editor.DisplayMode = [] { return uint8_t(1); };
  idle->Activate();
  EXPECT_FALSE(idle->Identifier()->KindsSet);
  ASSERT_TRUE(TaskManager->StartTask(std::make_unique<TVBOKoordEsBetonfedesTaszk>(35, 20)));
  EXPECT_FALSE(dynamic_cast<TKorvTaszk*>(Current())->Identifier()->KindsSet);
  Current()->Free();
  // Mode 5 shows the section: the idle task identifies again.
  window->BarTools->Editor.DisplayMode = [] { return uint8_t(5); };
  idle->Activate();
  EXPECT_TRUE(idle->Identifier()->KindsSet);
  window->VBOKorvPageCtrl->SetActivePage(window->tsVasalasMegad);
  window->BarTools->PageChanged();
}

struct TEdDeleteCase {
  const char* name;
  bool chooses;  // the modal selection picks bar 2 and ends with OK
  int32_t bars;
  bool step;
};

class VBOEditorDeleteAsking : public VBOEditorTasks, public ::testing::WithParamInterface<TEdDeleteCase> {};

// Delete with nothing selected asks for a selection first.
TEST_P(VBOEditorDeleteAsking, DeletesOnlyWhatTheSelectionGave) {
  const TEdDeleteCase& c = GetParam();
  AddBar(0.05, 0.05, 16);
  AddBar(0.35, 0.05, 16);
  std::string asked;
  window->BarTools->Editor.SelectModal = [&](const std::string& prompt) {
    asked = prompt;
    if (c.chooses) SetBarSelected(Columns(), 1, 2, true);
    return c.chooses;
  };
  window->LaterAction("acDeleteSelected")->Execute();
  EXPECT_EQ(asked, ProgramText(kTextVBOSelectToDelete));
  EXPECT_EQ(Columns().BarCount(1), c.bars);
  EXPECT_EQ(window->Session->CanUndo(), c.step);
}

INSTANTIATE_TEST_SUITE_P(Cases, VBOEditorDeleteAsking,
                         ::testing::Values(TEdDeleteCase{"Chosen", true, 1, true},
                                           TEdDeleteCase{"Cancelled", false, 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The hint of the idle task names the bar under the cursor, and only a bar.
TEST_F(VBOEditorTasks, TheHintNamesTheBarUnderTheCursor) {
  AddBar(0.35, 0.05, 16);
  HoverBar(1);
  auto* idle = dynamic_cast<TVBODefaultTaszk*>(Current());
  ASSERT_NE(idle, nullptr);
  std::string hint;
  idle->GetStatusText(hint);
  EXPECT_EQ(hint.rfind("D: ", 0), 0u) << hint;
  EXPECT_NE(hint.find(" (y: "), std::string::npos) << hint;
  EXPECT_NE(hint.find(";z: "), std::string::npos) << hint;
  EXPECT_EQ(hint.back(), ')') << hint;
  // Away from every bar and edge: no hint.
  const TPoint p = Pixel(Y(0.2), Z(0.2));
  SetCursorPos(Panel()->ClientToScreen(p));
  Move(p.x + 2, p.y + 2);
  Move(p.x, p.y);
  Application->ProcessMessages();
  idle->GetStatusText(hint);
  EXPECT_EQ(hint, "");
}

// The pointer rests on a corner of the section and on the middle of an
// edge: the real identification finds the contour element and the click
// puts the bar at cover distance from it. D = 20 mm, c = 30 mm: 40 mm from
// the edge; at the corner 40 mm from both edges.
TEST_F(VBOEditorTasks, ThePointedCornerAndEdgeGiveBarsAtCoverDistance) {
  TVBOEllBarTools& tools = *window->BarTools;
  tools.ShowDiameter(0.020);
  tools.lblmBetonfedes->SetValueExt(0.030);
  tools.CoverChanged();
  auto* t = StartPlacing();
  ASSERT_NE(t, nullptr);
  EXPECT_DOUBLE_EQ(t->Cover, 30) << "the cover box's notice reached the tool";
  const auto clickAt = [&](double y, double z, uint8_t kind) {
    const TPoint p = Pixel(y, z);
    Screen->SetActiveForm(window);
    Panel()->SetFocus();
    SetCursorPos(Panel()->ClientToScreen(TPoint{p.x + 2, p.y + 2}));
    if (!t->Cursor()->Shown) TaskManager->ShowCursor(true);
    Move(p.x + 2, p.y + 2);
    SetCursorPos(Panel()->ClientToScreen(p));
    Move(p.x, p.y);
    Application->ProcessMessages();
    TAzonositasRec hit{};
    ASSERT_EQ(t->Identifier()->Count(), 1);
    t->Identifier()->GetHit(1, hit);
    EXPECT_EQ(hit.Kind, kind);
    TaskManager->MouseDown(Panel(), TMouseButton::mbLeft, 0, p.x, p.y);
    TaskManager->MouseUp(Panel(), TMouseButton::mbLeft, 0, p.x, p.y);
    TaskManager->Click(Panel());
  };
  clickAt(Y(0), Z(0), kVBOHitVertex);
  clickAt(Y(0.2), Z(0), kVBOHitMidpoint);
  ASSERT_EQ(Columns().BarCount(1), 2) << (Boxes().empty() ? std::string() : Boxes()[0]);
  TColumnBarRec a{}, b{};
  Columns().GetBar(Columns().BarIndex(1, 1), a);
  Columns().GetBar(Columns().BarIndex(1, 2), b);
  EXPECT_NEAR(a.Y, Y(0.04), 1e-4);
  EXPECT_NEAR(a.Z, Z(0.04), 1e-4);
  EXPECT_NEAR(b.Y, Y(0.2), 1e-4);
  EXPECT_NEAR(b.Z, Z(0.04), 1e-4);
  EXPECT_EQ(window->Session->StepName(false), ProgramText(kTextVBOPlaceCoverStep));
}

}  // namespace
