// The line-load tool on domains stores each drawn segment or polyline as one undo step split over the slabs it
// crosses, refuses a vertex whose load a region would refuse, takes vertices back with Esc and ends on an Esc with
// none left, keeps only regions coplanar with its vertices as candidates, and in modify mode writes the ticked
// values into the selected pieces and their polygon, or nothing, naming one refusal in a box and several in the
// error list. Its window's pick takes a polygon's values, and the window keeps the place it was left at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "edit/elements/ElemTaszk.h"
#include "foundation/settings/IniFile.h"
#include "foundation/stores/PackedField.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DomainLineSplit.h"
#include "loads/edit/FelVonTaszk.h"
#include "loads/edit/frmFelVon.h"
#include "loads/edit/tests/PlateShellDesktop.h"
#include "platform/vcl/Buttons.h"
#include "ui/controls/LabelMertek.h"
#include "ui/tasks/KenyszerObj.h"
#include "ui/tasks/KoordObj.h"

namespace {

using namespace line_piece;

// Two plate slabs side by side over [0,1]x[0,1] and [1,2]x[0,1], a free plate element over [2,3]x[0,1] and a free
// membrane element over [3,4]x[0,1], all in z = 0; a plate slab over [0,1]x[0,1] at z = 5.
class FelVonToolTest : public PlateShellDesktop {
 protected:
  void BuildModel() override {
    slab1 = DomainOver(ekPlate, {Square(ekPlate, 0, 0, 0, false)}, false);
    slab2 = DomainOver(ekPlate, {Square(ekPlate, 1, 0, 0, false)}, false);
    free = Square(ekPlate, 2, 0, 0, false);
    membrane = Square(ekPlaneStress, 3, 0, 0, false);
    high = DomainOver(ekPlate, {Square(ekPlate, 0, 0, 5, false)}, false);
  }
  TFelVonTaszk* StartTool() {
    auto tool = std::make_unique<TFelVonTaszk>(kLevelTool);
    TFelVonTaszk* raw = tool.get();
    EXPECT_TRUE(TaskManager->StartTask(std::move(tool)));
    return raw;
  }
  // pz from start to end in the tool's window.
  static void SetPz(TFelVonTaszk* tool, float start, float end) {
    tool->Form()->Fields[2]->SetValueExt(start);
    tool->Form()->Fields[6]->SetValueExt(end);
  }
  static void Polyline(TFelVonTaszk* tool) {
    tool->Form()->btnSegm->SetDown(false);
    tool->Form()->btnPoli->SetDown(true);
  }
  std::vector<TTeherRec> Loads() { return fixture::AllLoads(Db()); }
  bool Running(TFelVonTaszk* tool) { return TaskManager->CurrentTask == tool; }

  int64_t slab1 = 0, slab2 = 0, free = 0, membrane = 0, high = 0;
};

}  // namespace

TEST_F(FelVonToolTest, TwoClicksStoreOneSegmentAsOneUndoStepSplitOverBothSlabs) {
  TFelVonTaszk* tool = StartTool();
  ASSERT_FALSE(tool->ModifyMode());
  SetPz(tool, -2, -4);
  const int32_t before = UndoDepth();
  tool->ClickAt({0.2, 0.5, 0});
  EXPECT_TRUE(tool->Form()->Locked());
  tool->ClickAt({1.8, 0.5, 0});
  EXPECT_EQ(UndoDepth(), before + 1);
  EXPECT_TRUE(tool->Loads()->Vertices().empty()) << "ready for the next first point";
  EXPECT_FALSE(tool->Form()->Locked());
  const std::vector<TTeherRec> stored = Loads();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(Val(stored[0].Kind), kDomainLinePiece);
  EXPECT_EQ(Val(stored[0].Entity), slab1);
  EXPECT_EQ(Val(stored[1].Entity), slab2);
  EXPECT_FLOAT_EQ(LoadSingle(stored[0], 25), -2);
  EXPECT_FLOAT_EQ(LoadSingle(stored[1], 29), -4);
  EXPECT_EQ(Db().Loads().Polygons().Count(), 1);
  // A second segment is a second step; undo takes back one at a time.
  tool->ClickAt({2.2, 0.5, 0});
  tool->ClickAt({2.8, 0.5, 0});
  EXPECT_EQ(UndoDepth(), before + 2);
  ASSERT_EQ(Loads().size(), 3u);
  EXPECT_EQ(Val(Loads()[2].Kind), kSurfaceLinePiece);
  desktop->UndoStep();
  EXPECT_EQ(Loads().size(), 2u);
  desktop->UndoStep();
  EXPECT_TRUE(Loads().empty());
  EXPECT_EQ(Db().Loads().Polygons().Count(), 0);
  desktop->RedoStep();
  EXPECT_EQ(Loads().size(), 2u);
  EXPECT_EQ(Db().Loads().Polygons().Count(), 1);
}

TEST_F(FelVonToolTest, APolylineEndsOnItsLastVertexItsFirstVertexOrADoubleClick) {
  TFelVonTaszk* tool = StartTool();
  Polyline(tool);
  SetPz(tool, -1, -1);
  struct {
    const char* what;
    std::vector<TVector3> clicks;
    bool doubleClick;
    size_t vertices;  // of the stored polygon
  } const cases[] = {
      {"a click on the last vertex", {{0.2, 0.2, 0}, {0.8, 0.2, 0}, {0.8, 0.8, 0}, {0.8, 0.8, 0}}, false, 3},
      {"a click on the first vertex closes it", {{0.2, 0.2, 0}, {0.8, 0.2, 0}, {0.8, 0.8, 0}, {0.2, 0.2, 0}}, false, 4},
      {"a double click", {{1.2, 0.2, 0}, {1.8, 0.2, 0}}, true, 2},
  };
  int32_t polygons = 0;
  for (const auto& c : cases) {
    for (const TVector3& p : c.clicks) tool->ClickAt(p);
    if (c.doubleClick) tool->DblClick(nullptr);
    ASSERT_EQ(Db().Loads().Polygons().Count(), ++polygons) << c.what;
    EXPECT_EQ(Db().Loads().Polygons().GetSubCount(polygons), int64_t(c.vertices)) << c.what;
    EXPECT_TRUE(tool->Loads()->Vertices().empty()) << c.what;
  }
  // The lone first vertex clicked again starts afresh from it.
  tool->ClickAt({0.5, 0.5, 0});
  tool->ClickAt({0.5, 0.5, 0});
  EXPECT_EQ(tool->Loads()->Vertices().size(), 1u);
}

TEST_F(FelVonToolTest, EscTakesBackVerticesOneByOneThenEndsTheTool) {
  TFelVonTaszk* tool = StartTool();
  Polyline(tool);
  SetPz(tool, -1, -1);
  for (const TVector3& p : std::vector<TVector3>{{0.2, 0.2, 0}, {0.8, 0.2, 0}, {0.8, 0.8, 0}}) tool->ClickAt(p);
  ASSERT_EQ(tool->Loads()->Vertices().size(), 3u);
  for (size_t left : {2u, 1u, 0u}) {
    TaskManager->CancelCurrent();
    EXPECT_EQ(tool->Loads()->Vertices().size(), left);
    EXPECT_TRUE(Running(tool));
  }
  EXPECT_FALSE(tool->Form()->Locked());
  TaskManager->CancelCurrent();
  EXPECT_FALSE(Running(tool));
  EXPECT_TRUE(Loads().empty());
}

TEST_F(FelVonToolTest, RefusedAndStrayClicksPlaceNothing) {
  TFelVonTaszk* tool = StartTool();
  SetPz(tool, -3, -3);
  // The membrane cannot carry a load across its plane: the first vertex is refused with a box.
  tool->ClickAt({3.5, 0.5, 0});
  EXPECT_TRUE(tool->Loads()->Vertices().empty());
  ASSERT_EQ(Boxes().size(), 1u);
  // Outside every region: ignored, no box.
  tool->ClickAt({10, 10, 0});
  EXPECT_TRUE(tool->Loads()->Vertices().empty());
  EXPECT_EQ(Boxes().size(), 1u);
  // A segment from the free plate into the membrane is refused; the rubber segment says so beforehand.
  tool->ClickAt({2.5, 0.5, 0});
  EXPECT_TRUE(tool->CursorValid({2.8, 0.5, 0}));
  EXPECT_FALSE(tool->CursorValid({3.5, 0.5, 0}));
  tool->ClickAt({3.5, 0.5, 0});
  EXPECT_EQ(tool->Loads()->Vertices().size(), 1u);
  EXPECT_EQ(Boxes().size(), 2u);
  EXPECT_TRUE(Loads().empty());
}

TEST_F(FelVonToolTest, AfterTheFirstVertexOnlyCoplanarRegionsRemainCandidates) {
  TFelVonTaszk* tool = StartTool();
  SetPz(tool, -1, -1);
  tool->ClickAt({0.5, 0.5, 0});
  const std::vector<int32_t>& domains = tool->Loads()->CandidateDomains();
  EXPECT_EQ(std::count(domains.begin(), domains.end(), int32_t(high)), 0);
  // A click on the slab at z = 5 is ignored.
  tool->ClickAt({0.5, 0.5, 5});
  EXPECT_EQ(tool->Loads()->Vertices().size(), 1u);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(FelVonToolTest, ModifyWritesTheTickedEndValueIntoThePiecesAndThePolygon) {
  {
    TFelVonTaszk* tool = StartTool();
    SetPz(tool, 5, 5);
    tool->ClickAt({0.5, 0.5, 0});
    tool->ClickAt({1.5, 0.5, 0});
    TaskManager->CancelCurrent();
  }
  ASSERT_EQ(Loads().size(), 2u);
  Db().Loads().SetSelected(1, true);
  Db().Loads().SetSelected(2, true);
  TFelVonTaszk* tool = StartTool();
  ASSERT_TRUE(tool->ModifyMode());
  TfrmFelVon* form = tool->Form();
  for (TCheckBox* t : form->Ticks) t->SetChecked(false);
  form->cb_Irany->SetChecked(false);
  form->Ticks[6]->SetChecked(true);  // the end pz only
  form->Fields[6]->SetValueExt(15);
  const int32_t before = UndoDepth();
  ASSERT_TRUE(tool->ApplyModify());
  EXPECT_EQ(UndoDepth(), before + 1);
  const std::vector<TTeherRec> stored = Loads();
  // 5 at the start, 15 at the end: the pieces meet at the middle, 10.
  EXPECT_FLOAT_EQ(LoadSingle(stored[0], 25), 5);
  EXPECT_FLOAT_EQ(LoadSingle(stored[0], 29), 10);
  EXPECT_FLOAT_EQ(LoadSingle(stored[1], 25), 10);
  EXPECT_FLOAT_EQ(LoadSingle(stored[1], 29), 15);
  TPoliListRec head{};
  Db().Loads().Polygons().GetItem(1, &head);
  TTeherRec tpl;
  std::memcpy(&tpl, head.Load, sizeof(tpl));
  EXPECT_FLOAT_EQ(LoadSingle(tpl, 25), 5);
  EXPECT_FLOAT_EQ(LoadSingle(tpl, 29), 15);
  form->btnOKClick();
  EXPECT_FALSE(Running(tool));
}

TEST_F(FelVonToolTest, TheFirstValueTypedForAComponentFillsBothEndsLaterOnesOnlyTheirOwn) {
  TFelVonTaszk* tool = StartTool();
  TfrmFelVon* form = tool->Form();
  form->Fields[2]->SetValueExt(5);
  form->ValueEdited(2);
  EXPECT_DOUBLE_EQ(form->Fields[6]->GetValueExt(), 5);
  form->Fields[6]->SetValueExt(7);
  form->ValueEdited(6);
  EXPECT_DOUBLE_EQ(form->Fields[2]->GetValueExt(), 5);
  EXPECT_DOUBLE_EQ(form->Fields[6]->GetValueExt(), 7);
  // The direction item chooses the captions: local ones for item 2.
  const std::string global = form->Fields[0]->Caption();
  form->coIrany->SetItemIndex(2);
  form->UpdateCaptions();
  EXPECT_NE(form->Fields[0]->Caption(), global);
}

TEST_F(FelVonToolTest, AChangeRefusedByOneRegionIsBoxedBySeveralListed) {
  // A plate segment with pz and a membrane segment with px, stored apart.
  {
    TFelVonTaszk* tool = StartTool();
    SetPz(tool, -1, -1);
    tool->ClickAt({0.2, 0.5, 0});
    tool->ClickAt({0.8, 0.5, 0});
    SetPz(tool, 0, 0);
    tool->Form()->Fields[0]->SetValueExt(2);
    tool->Form()->Fields[4]->SetValueExt(2);
    tool->ClickAt({3.2, 0.5, 0});
    tool->ClickAt({3.8, 0.5, 0});
    TaskManager->CancelCurrent();
  }
  ASSERT_EQ(Loads().size(), 2u);
  std::vector<std::string> listed;
  auto savedList = ModelDesktopShell.ShowErrorList;
  ModelDesktopShell.ShowErrorList = [&](const std::string& caption, TDBErrorList& errors, int32_t, int32_t,
                                        const std::string& title) {
    listed.push_back(caption + "|" + title + "|" + std::to_string(errors.Count()));
  };
  const struct {
    const char* what;
    std::vector<int64_t> selected;
    size_t boxes, lists;
  } cases[] = {
      {"pz on the membrane alone: one box", {2}, 1, 0},
      {"pz everywhere and px on the plate too: one list", {1, 2}, 0, 1},
  };
  for (const auto& c : cases) {
    Boxes().clear();
    listed.clear();
    Db().Loads().SelectAll(false);
    for (int64_t i : c.selected) Db().Loads().SetSelected(i, true);
    TFelVonTaszk* tool = StartTool();
    ASSERT_TRUE(tool->ModifyMode()) << c.what;
    TfrmFelVon* form = tool->Form();
    for (int32_t k : {0, 2, 4, 6}) {
      form->Ticks[size_t(k)]->SetChecked(true);
      form->Fields[size_t(k)]->SetValueExt(k % 4 == 0 ? 2 : -1);
    }
    const std::vector<TTeherRec> before = Loads();
    EXPECT_FALSE(tool->ApplyModify()) << c.what;
    EXPECT_EQ(Boxes().size(), c.boxes) << c.what;
    EXPECT_EQ(listed.size(), c.lists) << c.what;
    for (const std::string& b : Boxes()) EXPECT_EQ(b, ProgramText(1427) + "|" + ProgramText(5457)) << c.what;
    for (const std::string& l : listed) EXPECT_EQ(l, ProgramText(5455) + "|" + ProgramText(1427) + "|2");
    const std::vector<TTeherRec> after = Loads();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
      EXPECT_EQ(std::memcmp(&after[i], &before[i], sizeof(TTeherRec)), 0) << c.what << ": nothing written";
    TaskManager->CancelCurrent();
  }
  ModelDesktopShell.ShowErrorList = savedList;
}

TEST_F(FelVonToolTest, ThePickButtonTakesAPolygonsValuesAndTheWindowKeepsItsPlace) {
  {
    TFelVonTaszk* tool = StartTool();
    SetPz(tool, 5, 7);
    tool->ClickAt({0.2, 0.5, 0});
    tool->ClickAt({1.8, 0.5, 0});
    TaskManager->CancelCurrent();
  }
  ASSERT_EQ(Loads().size(), 2u);
  TTeherRec conc = fixture::MakeLoad(1, int32_t(slab1), 31);
  SetLoadSingle(conc, 17, -1);
  const int64_t other = Db().Loads().AddLoad(conc);
  // No placement kept: centred at the top of the views.
  ProgramSettings->SetFormRect(TfrmFelVon::kFormNumber, TRect{});
  TFelVonTaszk* tool = StartTool();
  TfrmFelVon* form = tool->Form();
  EXPECT_EQ(form->Left(), (desktop->ClientWidth() - form->Width()) / 2);
  EXPECT_EQ(form->Top(), 3);
  // A concentrated load is no polygon's: the pick repeats and takes the second piece.
  std::vector<int64_t> picks{other, 2};
  TElemTaszk::PickPump() = [&] {
    auto* pick = dynamic_cast<TFelveszTaszk*>(TaskManager->CurrentTask);
    if (!pick || picks.empty()) return false;
    pick->Owner->PickedIndex = int32_t(picks.front());
    picks.erase(picks.begin());
    pick->Running = false;
    return true;
  };
  form->btnFelvesz->Click();
  TElemTaszk::PickPump() = nullptr;
  EXPECT_TRUE(picks.empty());
  EXPECT_TRUE(Running(tool));
  EXPECT_TRUE(form->Visible());
  EXPECT_DOUBLE_EQ(form->Fields[2]->GetValueExt(), 5) << "the polygon's values, not the piece's";
  EXPECT_DOUBLE_EQ(form->Fields[6]->GetValueExt(), 7);
  // Moved, the window comes back there with the next start.
  form->SetBounds(40, 50, form->Width(), form->Height());
  TaskManager->CancelCurrent();
  ASSERT_FALSE(Running(tool));
  tool = StartTool();
  EXPECT_EQ(tool->Form()->Left(), 40);
  EXPECT_EQ(tool->Form()->Top(), 50);
  TaskManager->CancelCurrent();
  ProgramSettings->SetFormRect(TfrmFelVon::kFormNumber, TRect{});
}

TEST_F(FelVonToolTest, TypedPointsPlaceVerticesAndTheLastVertexBecomesTheOrigin) {
  TKoordObj window;
  TFelVonTaszk* tool = StartTool();
  ASSERT_NE(ProgramConstraint, nullptr);
  EXPECT_EQ(ProgramConstraint->Enabled, 1) << "vertices may be held on the window's guides";
  SetPz(tool, -2, -2);
  window.SetCurrentPoint({0.2, 0.5, 0});
  tool->CoordinatesEntered(nullptr);
  ASSERT_EQ(tool->Loads()->Vertices().size(), 1u);
  EXPECT_EQ(window.GetOrigin(), (TVector3{0.2, 0.5, 0})) << "the next point may be typed relative to it";
  window.SetCurrentPoint({1.8, 0.5, 0});
  tool->CoordinatesEntered(nullptr);
  EXPECT_EQ(Loads().size(), 2u) << "the typed segment is stored over both slabs";
  TaskManager->CancelCurrent();
  EXPECT_FALSE(Running(tool));
  EXPECT_EQ(ProgramConstraint->Enabled, 0);
}

TEST_F(FelVonToolTest, TheRubberSegmentFollowsAnElementMovedWhileTheToolRuns) {
  TFelVonTaszk* tool = StartTool();
  SetPz(tool, -1, -1);
  tool->ClickAt({1.5, 0.5, 0});
  ASSERT_EQ(tool->Loads()->Vertices().size(), 1u);
  EXPECT_TRUE(tool->CursorValid({2.5, 0.5, 0}));
  EXPECT_FALSE(tool->CursorValid({2.5, 5.5, 0}));
  // The free plate moved 5 up (undo or another window may change the model meanwhile).
  const TSurfaceRec moved = Db().Surfaces().Surface(free);
  for (int c = 0; c < moved.CornerCount; ++c) {
    const int32_t node = moved.Corners[c];
    TVector3 p;
    Db().Nodes().GetCoord(node, p);
    p.y += 5;
    Db().Nodes().SetCoord(node, p);
  }
  Db().Changed({ckModified});
  EXPECT_TRUE(tool->CursorValid({2.5, 5.5, 0})) << "the element is found at its new place";
  EXPECT_FALSE(tool->CursorValid({2.5, 0.5, 0}));
}
