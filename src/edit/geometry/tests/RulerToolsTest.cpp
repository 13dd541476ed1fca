// The rulers in a model view: each kind of the placing tool makes its
// rulers in the view plane as one undo step with its coordinates in the
// name; a drag moves a ruler, merges it with one on its new line or takes
// it off the view; the list of the settings dialog groups the rulers by
// direction and gives angles that name the ruler's own line; the dialog's
// changes stay with OK as one step and go with Cancel, leaving the history
// as it was; and display switch 39 hides the rulers from drawing and snap.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "edit/geometry/RulerGroups.h"
#include "edit/geometry/VonalzoTaszk.h"
#include "edit/geometry/frmVonalzo.h"
#include "edit/geometry/frmVonalzoBeallito.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "model/core/KorvDataBase.h"
#include "graphics/devices/DevStd.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/TreeView.h"
#include "ui/controls/LabelMertek.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/KenyszerObj.h"
#include "ui/tasks/ModelAzonView.h"
#include "ui/tasks/ModellViewInfo.h"
#include "ui/tasks/tests/ToolDesktop.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

namespace {

std::vector<TRulerRec> Rulers(TKorvDataBase& db) {
  std::vector<TRulerRec> all;
  for (int64_t i = 1; i <= db.Rulers().Count(); ++i) {
    TRulerRec r{};
    db.Rulers().GetGuideLine(i, r);
    all.push_back(r);
  }
  return all;
}

void ExpectRuler(const TRulerRec& r, const TVector3& a, const TVector3& b) {
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(r.A[k], a[k], 1e-9) << "first point, coordinate " << k;
    EXPECT_NEAR(r.B[k], b[k], 1e-9) << "second point, coordinate " << k;
  }
}

std::string Metres(double x) {
  const TMertekObj* unit = GetQuantityObject(2);
  return unit ? unit->FormatValue(x, true) : "";
}

class RulerToolsTest : public TToolDesktop {
 protected:
  void SetUp() override {
    UseSettingsFile("User_rulers.ini");
    CreateQuantityObjects();
    TToolDesktop::SetUp();
    desktop->ActiveView()->SetViewKind(kViewXZ);
    desktop->ActiveView()->SetSwitch(swGuideLines, 1);
  }
  void TearDown() override {
    TToolDesktop::TearDown();
    FreeQuantityObjects();
  }
  TVonalzoTaszk* Tool(uint8_t kind) {
    auto task = std::make_unique<TVonalzoTaszk>(kLevelTool, kind);
    TVonalzoTaszk* raw = task.get();
    EXPECT_TRUE(TaskManager->StartTask(std::move(task)));
    return raw;
  }
  static void ClickAt(TGeomTaszk* tool, const TVector3& p) {
    tool->Identifier()->Clear();
    tool->AuxCursor()->SetMark(p);
    tool->Execute();
  }
  TVonalzoDragTaszk* Drag(int32_t ruler, const TVector3& pick) {
    auto task = std::make_unique<TVonalzoDragTaszk>(kLevelDrag, ruler, pick);
    TVonalzoDragTaszk* raw = task.get();
    EXPECT_TRUE(TaskManager->StartTask(std::move(task)));
    // The release of the press that began the drag.
    ClickAt(raw, pick);
    return raw;
  }
  bool Running(TTaskObj* t) const { return TaskManager->CurrentTask == t; }
  // Rulers the identification offers around a point of the front view.
  int64_t RulerHits(const TVector3& p) {
    TModellViewInfo info(desktop);
    TModelAzonView source(&info);
    TModellAzonositoObj id(&source);
    id.Kinds = TAzonKindSet::Of({28});
    id.AbortOnMouseMove = 0;
    id.UseExplicitPoint = 1;
    id.ExplicitPoint = p;
    id.ExplicitTolerance = 0.05;
    id.WorldMode = 0;
    id.Identify();
    const int64_t n = id.Count();
    id.EndSearch();
    return n;
  }
};

}  // namespace

// Kinds 0-4 in a front view (horizontal X, vertical Z): the rulers, the
// step's name, and undo and redo of the one step.
TEST_F(RulerToolsTest, EachKindMakesItsRulersInTheViewPlaneAsOneNamedStep) {
  struct TCase {
    uint8_t kind;
    std::vector<TVector3> clicks;
    std::vector<std::pair<TVector3, TVector3>> rulers;
    std::string name;
  };
  const std::vector<TCase> cases = {
      {0, {{2, 0, 3}}, {{{2, 0, 3}, {3, 0, 3}}}, ProgramText(87) + " (" + Metres(3) + ")"},
      {1, {{2, 0, 3}}, {{{2, 0, 3}, {2, 0, 4}}}, ProgramText(88) + " (" + Metres(2) + ")"},
      {2, {{2, 0, 3}}, {{{2, 0, 3}, {3, 0, 3}}, {{2, 0, 3}, {2, 0, 4}}},
       ProgramText(89) + " (" + Metres(2) + "; " + Metres(3) + ")"},
      {3, {{0, 0, 0}, {1, 0, 1}}, {{{0, 0, 0}, {1, 0, 1}}}, ProgramText(90)},
      {4, {{0, 0, 0}, {1, 0, 1}}, {{{0, 0, 0}, {1, 0, 1}}, {{0, 0, 0}, {-1, 0, 1}}}, ProgramText(91)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.kind));
    Db().Rulers().Clear();
    TVonalzoTaszk* tool = Tool(c.kind);
    for (const TVector3& p : c.clicks) ClickAt(tool, p);
    const std::vector<TRulerRec> made = Rulers(Db());
    ASSERT_EQ(made.size(), c.rulers.size());
    for (size_t i = 0; i < made.size(); ++i) ExpectRuler(made[i], c.rulers[i].first, c.rulers[i].second);
    EXPECT_EQ(UndoName(), c.name);
    EXPECT_TRUE(Running(tool)) << "the tool stays for the next ruler";
    TaskManager->EndTasksFrom(kLevelTool);
    desktop->UndoStep();
    EXPECT_EQ(Db().Rulers().Count(), 0) << "one step takes them all back";
    desktop->RedoStep();
    EXPECT_EQ(Rulers(Db()).size(), c.rulers.size());
  }
}

TEST_F(RulerToolsTest, SlopeRulersWaitForAProperSecondPointAndACtrlClickMakesAParallel) {
  TVonalzoTaszk* tool = Tool(TVonalzoTaszk::kSlope);
  std::string status;
  tool->GetStatusText(status);
  EXPECT_EQ(status, ProgramText(1108));
  ClickAt(tool, {0, 0, 0});
  ClickAt(tool, {0.0005, 0, 0});  // within the tolerance of the first
  EXPECT_EQ(Db().Rulers().Count(), 0);
  EXPECT_EQ(tool->ClickCount, 1) << "still waiting for the second point";
  ClickAt(tool, {1, 0, 1});
  ASSERT_EQ(Db().Rulers().Count(), 1);
  tool->GetStatusText(status);
  EXPECT_EQ(status, ProgramText(1108) + " " + ProgramText(1110));
  // Ctrl: one click gives a ruler parallel to the last slope ruler.
  tool->MouseDown(nullptr, TMouseButton::mbLeft, ssCtrl, 0, 0);
  ClickAt(tool, {5, 0, 0});
  ASSERT_EQ(Db().Rulers().Count(), 2);
  const TRulerRec slope = Rulers(Db())[0];
  ExpectRuler(Rulers(Db())[1], {5, 0, 0}, {5 + slope.B.x - slope.A.x, 0, slope.B.z - slope.A.z});
  EXPECT_EQ(tool->ClickCount, 0);
  // The same line again keeps the one ruler.
  ClickAt(tool, {2, 0, 2});
  ClickAt(tool, {3, 0, 3});
  EXPECT_EQ(Db().Rulers().Count(), 2);
}

TEST_F(RulerToolsTest, AConstraintThatFixesMoreThanTheDepthIsReleasedWithAMessage) {
  Tool(TVonalzoTaszk::kHorizontal);
  struct TCase {
    uint8_t fixes;  // the constraint kind: 0 X, 1 Y, 2 Z
    bool kept;
  };
  for (const TCase& c : {TCase{1, true}, TCase{0, false}, TCase{2, false}}) {
    SCOPED_TRACE(int(c.fixes));
    Boxes().clear();
    TKenyszerObj k;
    if (c.fixes == 0) k.SetFixX(0, 1);
    if (c.fixes == 1) k.SetFixY(0, 1);
    if (c.fixes == 2) k.SetFixZ(0, 1);
    ASSERT_TRUE(k.Defined);
    TaskManager->Notify(3, nullptr, reinterpret_cast<intptr_t>(&k), 0);
    EXPECT_EQ(k.Defined != 0, c.kept);
    EXPECT_EQ(Boxes().size(), c.kept ? 0u : 1u);
  }
}

TEST_F(RulerToolsTest, ADragMovesARulerAndADropOnAnotherOrOffTheViewDeletesIt) {
  Db().Rulers().AddRuler({{0, 0, 3}, {1, 0, 3}});
  Db().Rulers().AddRuler({{0, 0, 5}, {1, 0, 5}});
  // A move shorter than the tolerance changes nothing and the drag stays.
  TVonalzoDragTaszk* drag = Drag(1, {0, 0, 3});
  ClickAt(drag, {0, 0, 3.0004});
  EXPECT_TRUE(Running(drag));
  ExpectRuler(Rulers(Db())[0], {0, 0, 3}, {1, 0, 3});
  // Moved by the cursor's offset from the pick point, as one step.
  ClickAt(drag, {0.5, 0, 4});
  EXPECT_FALSE(Running(drag));
  ExpectRuler(Rulers(Db())[0], {0.5, 0, 4}, {1.5, 0, 4});
  EXPECT_EQ(UndoName(), ProgramText(93));
  desktop->UndoStep();
  ExpectRuler(Rulers(Db())[0], {0, 0, 3}, {1, 0, 3});
  // Onto the other ruler's line: the dragged one goes.
  drag = Drag(1, {0, 0, 3});
  ClickAt(drag, {7, 0, 5});
  ASSERT_EQ(Db().Rulers().Count(), 1);
  ExpectRuler(Rulers(Db())[0], {0, 0, 5}, {1, 0, 5});
  // Released off the view (or over its scroll bars): deleted.
  TViewPanel* v = desktop->ActiveView();
  drag = Drag(1, {0, 0, 5});
  drag->AuxCursor()->SetMark({0, 0, 6});
  drag->MouseUp(v, TMouseButton::mbLeft, 0, v->ClientWidth() / 2, v->ClientHeight() + 10);
  EXPECT_EQ(Db().Rulers().Count(), 0);
  EXPECT_FALSE(Running(drag));
  EXPECT_TRUE(TVonalzoDragTaszk::OutsideView(v, -1, 5));
  EXPECT_FALSE(TVonalzoDragTaszk::OutsideView(v, 5, 5));
}

TEST_F(RulerToolsTest, WithSwitch39OffRulersAreNeitherDrawnNorSnappedTo) {
  Db().Rulers().AddRuler({{0, 0, 3}, {1, 0, 3}});
  TViewPanel* v = desktop->ActiveView();
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on);
    v->SetSwitch(swGuideLines, on ? 1 : 0);
    EXPECT_EQ(RulerHits({0.2, 0, 3.01}) > 0, on) << "snap";
    // The tool draws its new ruler only where rulers are shown.
    TVonalzoTaszk* tool = Tool(TVonalzoTaszk::kHorizontal);
    ClickAt(tool, {0, 0, on ? 1.0 : 2.0});
    TaskManager->EndTasksFrom(kLevelTool);
    // Counted on the view's picture as shown, on the ruler's row.
    Application->ProcessMessages();
    // The table's colour may carry a palette flag in its high byte.
    const TColor ruler = ViewDrawColor(kRulerColorEntry) & 0xFFFFFF;
    TPaintDevice* device = v->GetGDIDevice();
    ASSERT_NE(device, nullptr);
    const int32_t old = device->SwitchViewport(2);
    const int32_t row = device->MapY(on ? 1.0 : 2.0);
    device->SelectViewport(old);
    const TGrab shown = Grab(v);
    int64_t rulerPixels = 0;
    for (int32_t dy = -1; dy <= 1; ++dy)
      for (int32_t xx = 0; xx < shown.Width; ++xx)
        if (row + dy >= 0 && row + dy < shown.Height && shown.Pixel(xx, row + dy) == ruler) ++rulerPixels;
    EXPECT_EQ(rulerPixels > 0, on) << "drawing";
  }
}

// The list: groups by direction, texts, order along the view's horizontal
// axis, and angles that give back the ruler's own line.
TEST(RulerGroups, GroupsTextsOrderAndAnglesOfTheRulerList) {
  struct TCase {
    TRulerRec r;
    int32_t group;
  };
  const std::vector<TCase> cases = {
      {{{0, 0, 0}, {1, 0, 0}}, kRulerGroupX},   {{{0, 0, 2}, {0, 0, 5}}, kRulerGroupZ},
      {{{3, 1, 0}, {3, 4, 0}}, kRulerGroupY},   {{{0, 0, 0}, {-1, 0, 1}}, kRulerGroupOther},
      {{{5, 0, 0}, {4, 0, 1}}, kRulerGroupOther}, {{{1, 2, 3}, {-2, 1, 7}}, kRulerGroupOther},
      {{{0, 0, 0}, {0, -1, -1}}, kRulerGroupOther},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::vector<double>{c.r.B.x, c.r.B.y, c.r.B.z}));
    EXPECT_EQ(RulerGroup(c.r), c.group);
    double alpha = 0, beta = 0;
    RulerAngles(c.r, alpha, beta);
    const TVector3 d = RulerDirection(alpha, beta);
    const TVector3 e{c.r.B.x - c.r.A.x, c.r.B.y - c.r.A.y, c.r.B.z - c.r.A.z};
    // Parallel: the cross product vanishes.
    EXPECT_NEAR(d.y * e.z - d.z * e.y, 0, 1e-9);
    EXPECT_NEAR(d.z * e.x - d.x * e.z, 0, 1e-9);
    EXPECT_NEAR(d.x * e.y - d.y * e.x, 0, 1e-9);
  }
  TKvHosszMertek metres;
  metres.BaseUnit = 1;
  metres.DisplayUnit = 1;
  metres.Decimals = 2;
  EXPECT_EQ(RulerNodeText({{0, 0, 0}, {1, 0, 0}}, &metres, nullptr),
            "(Y = " + metres.FormatValue(0, true) + "; Z = " + metres.FormatValue(0, true) + ")");
  EXPECT_EQ(RulerGroupText(kRulerGroupX), 4939);
  EXPECT_EQ(RulerGroupText(kRulerGroupZ), 4941);
  TKorvDataBase db;
  db.Create();
  for (const TCase& c : cases) db.Rulers().AddRuler(c.r);
  // X, Y, Z, then the others by the first point's X.
  EXPECT_EQ(RulerDisplayOrder(db.Rulers(), 1), (std::vector<int64_t>{1, 3, 2, 4, 7, 6, 5}));
}

namespace {

class RulerDialogTest : public RulerToolsTest {
 protected:
  void BuildModel() override {
    Db().Rulers().AddRuler({{0, 0, 0}, {1, 0, 0}});  // 1: parallel to X
    Db().Rulers().AddRuler({{0, 0, 2}, {0, 0, 5}});  // 2: parallel to Z
    Db().Rulers().AddRuler({{4, 0, 0}, {4, 0, 1}});  // 3: parallel to Z
  }
  // The dialog shown modally; work runs on it, then answer closes it.
  void Run(int32_t preset, const std::function<void(TfrmVonalzoBeallito&)>& work, int answer) {
    TTestResponder responder;
    responder.OnShowModal = [&](TForm& form) {
      auto& f = dynamic_cast<TfrmVonalzoBeallito&>(form);
      Application->ProcessMessages();
      work(f);
      return answer;
    };
    EditRulers(form, desktop, preset);
  }
  static std::vector<std::string> Texts(TfrmVonalzoBeallito& f) {
    std::vector<std::string> texts;
    for (TTreeNode* n = f.tvVonalzok->Items()->Item(0); n; n = n->GetNext()) texts.push_back(n->Text());
    return texts;
  }
  int32_t UndoCount() {
    bool canUndo = false, canRedo = false;
    int32_t a = 0, b = 0, c = 0, d = 0;
    desktop->Undo().GetUndoRedoRange(canUndo, a, b, canRedo, c, d);
    return canUndo ? b - a + 1 : 0;
  }
};

}  // namespace

TEST_F(RulerDialogTest, ListsTheRulersByDirectionAndPresetsAnglesFromAGroup) {
  Run(
      1,
      [&](TfrmVonalzoBeallito& f) {
        const std::vector<std::string> texts = Texts(f);
        const std::string zero = Metres(0);
        ASSERT_EQ(texts.size(), 7u) << testing::PrintToString(texts);
        EXPECT_EQ(texts[0], ProgramText(4939));
        EXPECT_EQ(texts[1], "(Y = " + zero + "; Z = " + zero + ")");
        EXPECT_EQ(texts[2], ProgramText(4940));
        EXPECT_EQ(texts[3], ProgramText(4941));
        EXPECT_EQ(texts[4], "(X = " + zero + "; Y = " + zero + ")");
        EXPECT_EQ(texts[6], ProgramText(4935));
        EXPECT_EQ(f.SelectedTag(), 1) << "the preset ruler";
        EXPECT_EQ(f.ActiveControl(), f.teX) << "the point takes the focus";
        EXPECT_TRUE(f.btnMove->Enabled());
        // The group of vertical rulers: a new ruler goes straight up.
        f.SelectTag(kRulerGroupZ);
        EXPECT_FALSE(f.btnMove->Enabled());
        EXPECT_TRUE(f.btnGroupDelete->Enabled());
        EXPECT_DOUBLE_EQ(f.laPAlfa->ValueExt(), 0);
        EXPECT_DOUBLE_EQ(f.laPBeta->ValueExt(), 90);
        f.laX->SetValueExt(7);
        f.laY->SetValueExt(1);
        f.laZ->SetValueExt(0);
        f.btnAddClick();
        EXPECT_EQ(f.SelectedTag(), 4) << "the new ruler is selected";
        f.btnAddClick();  // the same line again: nothing
      },
      mrOk);
  ASSERT_EQ(Db().Rulers().Count(), 4);
  ExpectRuler(Rulers(Db())[3], {7, 1, 0}, {7, 1, 1});
  EXPECT_EQ(UndoName(), ProgramText(92));
}

TEST_F(RulerDialogTest, CancelPutsEveryRulerBackAndOkWithoutChangeSendsNoNotice) {
  const std::vector<TRulerRec> before = Rulers(Db());
  const int32_t steps = UndoCount();
  Run(
      0,
      [&](TfrmVonalzoBeallito& f) {
        f.SelectTag(2);
        f.laX->SetValueExt(9);
        f.btnMoveClick();
        f.SelectTag(1);
        f.btnDeleteClick();
        f.SelectTag(kRulerGroupZ);
        f.btnGroupDeleteClick();
        EXPECT_EQ(Db().Rulers().Count(), 0) << "applied at once";
      },
      mrCancel);
  ASSERT_EQ(Rulers(Db()).size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) ExpectRuler(Rulers(Db())[i], before[i].A, before[i].B);
  EXPECT_EQ(UndoCount(), steps) << "the history is as it was";
  // The views' own notices while they paint are theirs; the model's
  // "modified" is what a change of the rulers sends.
  Application->ProcessMessages();
  bool modified = false;
  auto chained = Db().OnChangeNotify;
  Db().OnChangeNotify = [&](TDBChangeSet& changes) {
    modified = modified || changes.Has(ckModified);
    if (chained) chained(changes);
  };
  Run(0, [](TfrmVonalzoBeallito& f) { f.SelectTag(2); }, mrOk);
  Db().OnChangeNotify = chained;
  EXPECT_FALSE(modified) << "no change, no notice";
  EXPECT_EQ(UndoCount(), steps);
}

TEST_F(RulerDialogTest, MovingOntoAnotherRulerMergesAndDeletingTheLastOfAGroupSelectsThePrevious) {
  Run(
      0,
      [&](TfrmVonalzoBeallito& f) {
        // Ruler 3 moved onto ruler 2's line: 3 goes, 2 is selected.
        f.SelectTag(3);
        f.laX->SetValueExt(0);
        f.laZ->SetValueExt(7);
        f.btnMoveClick();
        EXPECT_EQ(Db().Rulers().Count(), 2);
        EXPECT_EQ(f.SelectedTag(), 2);
        // Ruler 2 is the last of its group: the one before it in the list.
        f.btnDeleteClick();
        EXPECT_EQ(f.SelectedTag(), 1);
      },
      mrOk);
  ASSERT_EQ(Db().Rulers().Count(), 1);
  ExpectRuler(Rulers(Db())[0], {0, 0, 0}, {1, 0, 0});
  desktop->UndoStep();
  EXPECT_EQ(Db().Rulers().Count(), 3) << "one step";
}

TEST_F(RulerToolsTest, ThePaletteStartsEachKindAndKeepsTheAxisKindsToAxisViews) {
  auto* button = new TSpeedButton(form);
  button->SetParent(form);
  auto* palette = new TfrmVonalzo(form, desktop, button);
  palette->FormShow();
  EXPECT_EQ(palette->acH->Hint(), Format(ProgramText(4947), std::string("X")));
  EXPECT_EQ(palette->acV->Hint(), Format(ProgramText(4947), std::string("Z")));
  const std::pair<TAction*, uint8_t> rows[] = {{palette->acH, 0}, {palette->acV, 1}, {palette->acHV, 2},
                                               {palette->acSl, 3}, {palette->acSlHV, 4}};
  for (const auto& [action, kind] : rows) {
    SCOPED_TRACE(int(kind));
    EXPECT_TRUE(action->Enabled());
    action->Execute();
    auto* tool = dynamic_cast<TVonalzoTaszk*>(TaskManager->CurrentTask);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->Kind, kind);
    EXPECT_TRUE(button->Down()) << "the ruler button stays down while the tool runs";
    TaskManager->EndTasksFrom(kLevelTool);
    EXPECT_FALSE(button->Down());
  }
  desktop->ActiveView()->SetViewKind(kViewPersp);
  palette->UpdateActions();
  EXPECT_FALSE(palette->acH->Enabled());
  EXPECT_FALSE(palette->acSlHV->Enabled());
  EXPECT_TRUE(palette->acSl->Enabled());
}

// A typed coordinate of one axis asks for the ruler along the other; a view
// change ends the tool, except the ruler through two points in a general view.
TEST_F(RulerToolsTest, TypedAxesSwapTheAxisKindAndAViewChangeEndsTheToolUnlessItCanServe) {
  struct TTyped {
    uint8_t kind;
    int32_t field;  // 1 X, 2 Y, 3 Z
    uint8_t after;
  };
  for (const TTyped& c : {TTyped{0, 1, 1}, TTyped{0, 3, 0}, TTyped{1, 3, 0}, TTyped{1, 1, 1}, TTyped{2, 1, 2}}) {
    SCOPED_TRACE(testing::Message() << int(c.kind) << " " << c.field);
    TVonalzoTaszk* tool = Tool(c.kind);
    TVector3 p{};
    bool handled = false, accepted = true;
    tool->QueryCoordInput(c.field, p, handled, accepted);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(tool->Kind, c.after);
    EXPECT_EQ(tool->StepName, ProgramText(TVonalzoTaszk::kStepTexts[c.after]));
    TaskManager->EndTasksFrom(kLevelTool);
  }
  struct TViewChange {
    uint8_t kind;
    bool generalView;
    bool stays;
  };
  for (const TViewChange& c : {TViewChange{0, false, false}, TViewChange{3, false, false}, TViewChange{3, true, true},
                               TViewChange{4, true, false}}) {
    SCOPED_TRACE(testing::Message() << int(c.kind) << " " << c.generalView);
    desktop->ActiveView()->SetViewKind(c.generalView ? kViewPersp : kViewXY);
    TVonalzoTaszk* tool = Tool(c.kind);
    TaskManager->Notify(2, nullptr, 1, 0);
    EXPECT_EQ(Running(tool), c.stays);
    TaskManager->EndTasksFrom(kLevelTool);
  }
}
