// The architectural model reached from the running program: started with a
// model and an .ach file, the objects join the model's architectural model,
// they are counted for the actions, every view shows them by floor and
// kind, and saving and reopening brings objects, floors and the views'
// floor settings back; a file that gives no object leaves the
// kept objects.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "model/arch/ArchModell.h"
#include "graphics/drawing/DrwObj.h"
#include "graphics/drawing/StdDrawing.h"
#include "graphics/drawing/tests/RecordingDevice.h"
#include "model/arch/tests/AchFixture.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/TestResponder.h"
#include "exchange/arch/ArchStatConversion.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "exchange/arch/frArchStat.h"
#include "exchange/arch/frArchi.h"
#include "platform/vcl/Pages.h"
#include "ui/controls/LabelMertek.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "ui/main/ActionState.h"
#include "ui/main/MainWindow.h"
#include "ui/main/DisplaySettings.h"
#include "ui/main/StatusButtons.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "foundation/geometry/AzonositasRec.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/DefaultTaszk.h"
#include "ui/tasks/KijeloloState.h"
#include "ui/tasks/ModelAzonView.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/TaskObj.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

namespace {

// A wall on level z and a slab on level z + 3 of a 4 x 6 storey.
void ArchUseStorey(achfix::TWriter& w, int16_t level) {
  achfix::TObject wall;
  wall.Kind = akWall;
  wall.Level = level;
  wall.FillId = 10;
  wall.Origin[2] = level;
  wall.Rings.push_back(achfix::Prism(achfix::Rectangle(0, 0, 4, 0.3), 0, 3));
  w.Object(wall);
  achfix::TObject slab = wall;
  slab.Kind = akSlab;
  slab.Rings[0] = achfix::Prism(achfix::Rectangle(0, 0, 4, 6), 2.8, 3);
  w.Object(slab);
}

// A storey at level z of a wall along y = 0.15, a slab 6 deep above it and a
// column at (4, 6), each with the structural polygon the conversion reads.
void ArchUseStructuralStorey(achfix::TWriter& w, int16_t level) {
  achfix::TObject wall;
  wall.Kind = akWall;
  wall.Level = level;
  wall.FillId = 10;
  wall.Origin[2] = level;
  wall.Rings.push_back(achfix::Prism(achfix::Rectangle(0, 0, 4, 0.3), 0, 3));
  wall.Stats.push_back({0, {{0, 0.15, 0}, {4, 0.15, 0}, {4, 0.15, 3}, {0, 0.15, 3}, {0, 0.15, 0}}});
  achfix::TObject slab = wall;
  slab.Kind = akSlab;
  slab.Rings[0] = achfix::Prism(achfix::Rectangle(0, 0, 4, 6), 2.9, 3.1);
  slab.Stats[0].Points = {{0, 0, 3}, {4, 0, 3}, {4, 6, 3}, {0, 6, 3}, {0, 0, 3}};
  // An opening given before any outline: it belongs to no domain.
  slab.Stats.insert(slab.Stats.begin(), {1, {{1, 1, 3}, {2, 1, 3}, {2, 2, 3}, {1, 2, 3}, {1, 1, 3}}});
  achfix::TObject column = wall;
  column.Kind = akColumn;
  column.Rings[0] = achfix::Prism(achfix::Rectangle(3.85, 5.85, 4.15, 6.15), 0, 3);
  column.Stats[0].Points = {{4, 6, 0}, {4, 6, 3}};
  for (const achfix::TObject& o : {wall, slab, column}) w.Object(o);
}

class ArchModelUseCase : public ShownMainWindow {
 protected:
  // The lines the view's drawing gives for the architectural model; with a
  // pen given, only those drawn with it.
  static int ArchLinesDrawn(TViewPanel* view, const std::string& pen = "") {
    TRecordingDevice device;
    device.penInLog = !pen.empty();
    TStdDrawing drawing(&device, view, 0);
    drawing.Parts = kPartGeometry;
    drawing.DrawArchModel(64);
    int n = 0;
    for (const std::string& e : device.log) {
      const bool withPen =
          pen.empty() || (e.size() >= pen.size() && e.compare(e.size() - pen.size(), pen.size(), pen) == 0);
      n += e.rfind("Line ", 0) == 0 && withPen;
    }
    return n;
  }
  std::string SavedFrame() const {
    TKorvDataBase db;
    db.Create();
    fixture::BuildGrid(db, 3, 3);
    const std::string file = folder_.File("Frame.kvs");
    EXPECT_TRUE(db.Save(file, false));
    return file;
  }
  std::string WrittenStructuralAch() const {
    achfix::TWriter w(139);
    w.Layer(1, "Structure");
    w.SimpleFill(10, "Concrete");
    w.BeginObjects();
    ArchUseStructuralStorey(w, 0);
    ArchUseStructuralStorey(w, 3);
    const std::string file = folder_.File("Structure.ach");
    std::ofstream(file, std::ios::binary) << w.Bytes();
    return file;
  }
  std::string WrittenAch(const std::string& name, bool withObjects) const {
    achfix::TWriter w(139);
    w.Layer(1, "Walls");
    w.SimpleFill(10, "Concrete");
    w.BeginObjects();
    if (withObjects) {
      ArchUseStorey(w, 0);
      ArchUseStorey(w, 3);
    }
    const std::string file = folder_.File(name);
    std::ofstream(file, std::ios::binary) << w.Bytes();
    return file;
  }
};

}  // namespace

TEST_F(ArchModelUseCase, StartedWithAModelAndAnAchFileTheObjectsAreKeptSavedAndReopened) {
  window_->StartupSequence({SavedFrame(), WrittenAch("Building.ach", true)});
  EXPECT_EQ(Db().NodeCount(), 9) << "the model is opened first";
  TArchModell& arch = Db().Arch();
  ASSERT_EQ(arch.GetObjectCount(), 4);
  ASSERT_EQ(arch.GetFloorCount(), 2);
  EXPECT_EQ(arch.GetFloorLevel(1), 3);
  EXPECT_EQ(arch.GetFloorLevel(2), 0);
  EXPECT_EQ(arch.GetObjectType(2), akSlab);
  EXPECT_TRUE(Db().PendingChanges.Has(ckModified)) << "the import is a change of the model";
  EXPECT_EQ(TModelContentsCache().Get(Db()).ArchObjects, 4);
  // Every view learns the new floors, shown; switch 61 shows the objects.
  TViewPanel* view = window_->Desktop->ActiveView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->ArchVisible.Count(), 2);
  view->SetSwitch(swArchShown, 1);
  view->SetSwitch(swArchIdent, 1);
  EXPECT_TRUE(view->ArchObjectsVisible());
  for (int32_t i = 1; i <= 4; ++i) {
    EXPECT_TRUE(view->ArchObjectShown(i)) << i;
    EXPECT_TRUE(view->ArchObjectIdent(i)) << i;
  }
  EXPECT_FALSE(view->ArchObjectShown(5));
  const int bothFloors = ArchLinesDrawn(view);
  // The upper floor hidden: its objects are neither shown nor picked.
  for (int32_t kind = 1; kind <= 6; ++kind) view->SetArchVisible(1, kind, false);
  EXPECT_TRUE(view->ArchObjectShown(1));
  EXPECT_FALSE(view->ArchObjectShown(3));
  EXPECT_FALSE(view->ArchObjectIdent(4));
  const int lowerFloor = ArchLinesDrawn(view);
  EXPECT_GT(lowerFloor, 0);
  EXPECT_EQ(bothFloors, 2 * lowerFloor) << "the two floors have the same wall and slab";
  // A selected wall is drawn whole in the selection colour and width.
  arch.SetFlagState(1, kArchSelected, true);
  const std::string selectionPen = " pen" + std::to_string(DrawColor(3)) + "/3";
  const int selectedLines = ArchLinesDrawn(view, selectionPen);
  EXPECT_GT(selectedLines, 0);
  EXPECT_LT(selectedLines, lowerFloor);
  EXPECT_EQ(ArchLinesDrawn(view), lowerFloor);
  arch.SetFlagState(1, kArchSelected, false);
  EXPECT_EQ(ArchLinesDrawn(view, selectionPen), 0);
  view->SetArchIdent(2, akSlab, false);
  EXPECT_TRUE(view->ArchObjectShown(2));
  EXPECT_FALSE(view->ArchObjectIdent(2)) << "shown but not identifiable";
  view->SetSwitch(swArchShown, 0);
  EXPECT_FALSE(view->ArchObjectShown(1));
  EXPECT_EQ(ArchLinesDrawn(view), 0) << "switch 61 off: nothing drawn";
  view->SetSwitch(swArchShown, 1);

  TTestResponder r;
  const std::string file = folder_.File("WithBuilding.kvs");
  r.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  arch.Clear();
  ASSERT_EQ(arch.GetObjectCount(), 0);
  r.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  TArchModell& reopened = Db().Arch();
  ASSERT_EQ(reopened.GetObjectCount(), 4) << "the objects come back with the model";
  ASSERT_EQ(reopened.GetFloorCount(), 2);
  EXPECT_EQ(reopened.GetFloorLevel(reopened.GetObjectFloor(1)), 0);
  EXPECT_EQ(reopened.GetFloorLevel(reopened.GetObjectFloor(3)), 3);
  EXPECT_EQ(reopened.GetObjectType(4), akSlab);
  EXPECT_EQ(Db().NodeCount(), 9);
  TViewPanel* back = window_->Desktop->ActiveView();
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->ArchVisible.Count(), 2) << "the views keep their floors in the model file";
  EXPECT_TRUE(back->ArchObjectShown(1));
  EXPECT_FALSE(back->ArchObjectShown(3)) << "the hidden floor stays hidden";
  EXPECT_EQ(TModelContentsCache().Get(Db()).ArchObjects, 4);
}

TEST_F(ArchModelUseCase, AnAchFileWithoutObjectsLeavesTheKeptArchitecturalModel) {
  window_->StartupSequence({SavedFrame(), WrittenAch("Building.ach", true)});
  ASSERT_EQ(Db().Arch().GetObjectCount(), 4);
  TTestResponder r;
  const std::string file = folder_.File("WithBuilding.kvs");
  r.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  window_->StartupSequence({file, WrittenAch("Empty.ach", false)});
  EXPECT_EQ(Db().Arch().GetObjectCount(), 4) << "nothing read: nothing replaced";
  EXPECT_EQ(Db().Arch().GetFloorCount(), 2);
}

// Started with an .ach file alone, the building is shown and picked in every
// view and the view's extent is the building's: 4 wide, 6 deep, two storeys
// of 3 (the upper slab's top at 6).
TEST_F(ArchModelUseCase, StartedWithAnAchFileAloneTheBuildingIsShownFittedAndPicked) {
  window_->StartupSequence({WrittenAch("Building.ach", true)});
  ASSERT_EQ(Db().Arch().GetObjectCount(), 4);
  ASSERT_EQ(Db().NodeCount(), 0);
  TViewPanel* view = window_->Desktop->ActiveView();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->Switches.On(swArchShown));
  EXPECT_TRUE(view->Switches.On(swArchIdent));
  TVector3 mn, mx;
  double radius = 0;
  ASSERT_TRUE(view->ComputeExtents(true, mn, radius, mx)) << "the building alone gives the view an extent";
  EXPECT_EQ(mn, (TVector3{0, 0, 0}));
  EXPECT_EQ(mx, (TVector3{4, 6, 6}));
  EXPECT_DOUBLE_EQ(radius, std::sqrt(2.0 * 2 + 3 * 3 + 3 * 3));
  // The upper floor hidden: the extent ends with the lower storey.
  for (int32_t kind = 1; kind <= 6; ++kind) view->SetArchVisible(1, kind, false);
  ASSERT_TRUE(view->ComputeExtents(true, mn, radius, mx));
  EXPECT_EQ(mx, (TVector3{4, 6, 3}));
  for (int32_t kind = 1; kind <= 6; ++kind) view->SetArchVisible(1, kind, true);

  // The layer palettes offer the building, and the status bar's layer
  // buttons are enabled and down.
  EXPECT_TRUE(ShownSwitchRows(spLayersShown, Db(), false)[2]);
  window_->StatusButtons->Update();
  TSpeedButton* layersShown = window_->StatusButtons->Button(qbLayersShown);
  ASSERT_NE(layersShown, nullptr);
  EXPECT_TRUE(layersShown->Enabled());
  EXPECT_TRUE(layersShown->Down());

  // The outer corner of the upper wall's top is a node of object 3 only.
  TAzonositasRec first{};
  EXPECT_EQ(IdentifyAtPoint(window_->Desktop, TAzonKindSet::Of({16}), first, {4, 0.3, 6}, nullptr, 0.05), 1);
  EXPECT_EQ(first.Kind, 16);
  EXPECT_EQ(+first.SubIndex, 3);
  // Picked with the architectural kinds in the filter, the wall is selected
  // and picked again unselected; outside the filter nothing changes.
  auto* idle = dynamic_cast<TDefaultTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(idle, nullptr);
  idle->PickObject(first, false);
  EXPECT_FALSE(Db().Arch().HasFlag(3, kArchSelected)) << "the default filter holds no architectural kinds";
  ASSERT_NE(idle->Palette(), nullptr);
  const TObjKindSet kept = idle->Palette()->Filter();
  idle->Palette()->SetFilter(TObjKindSet::Of({32, 33, 34, 35, 36}));
  idle->PickObject(first, false);
  EXPECT_TRUE(Db().Arch().HasFlag(3, kArchSelected));
  EXPECT_EQ(Db().Arch().SelectedCount(), 1);
  idle->PickObject(first, false);
  EXPECT_FALSE(Db().Arch().HasFlag(3, kArchSelected));
  idle->Palette()->SetFilter(kept);
  // A hidden floor is not picked.
  for (int32_t kind = 1; kind <= 6; ++kind) view->SetArchVisible(1, kind, false);
  EXPECT_EQ(IdentifyAtPoint(window_->Desktop, TAzonKindSet::Of({16}), first, {4, 0.3, 6}, nullptr, 0.05), 0);
}

// Through the main window: the architectural model window hides the upper
// floor and starts the build; the objects the view shows are selected, the
// settings dialog makes walls membranes of the thickness typed (refusing
// none), slabs plates of their layer's thickness and columns bars; the new
// domains and the bar are linked to their objects, come back with the model
// file, and a deleted wall leaves its domain with no link while the later
// objects' links move down; undo brings the wall back.
TEST_F(ArchModelUseCase, TheArchitecturalWindowBuildsTheStructuralModelOfTheShownFloor) {
  window_->StartupSequence({WrittenStructuralAch()});
  TArchModell& arch = Db().Arch();
  ASSERT_EQ(arch.GetObjectCount(), 6);
  ASSERT_EQ(arch.GetFloorCount(), 2);
  TMaterialRec concrete{};
  concrete.Kind = mkConcrete;
  concrete.Name.Set("C25/30");
  concrete.Ex = 3.1e7;
  concrete.Poisson = 0.2;
  Db().Materials().AddMaterial(concrete);
  window_->UpdateAllActions();
  TAction* archi = window_->Action("acArchiCAD");
  ASSERT_NE(archi, nullptr);
  EXPECT_TRUE(archi->Enabled()) << "the main window offers the architectural model";

  const TTaskHooks savedHooks = TaskHooks();
  TViewPanel* view = window_->Desktop->ActiveView();
  ASSERT_NE(view, nullptr);
  int selections = 0;
  // The user picks every object the view shows.
  TaskHooks().SelectArchObjectsModal = [&](int32_t) {
    ++selections;
    for (int32_t i = 1; i <= arch.GetObjectCount(); ++i) arch.SetFlagState(i, kArchSelected, view->ArchObjectShown(i));
    return true;
  };
  TTestResponder r;
  std::string floorShown;
  int settingsRounds = 0;
  bool onlyTheirPages = false;
  r.OnShowModal = [&](TForm& f) {
    if (auto* st = dynamic_cast<TfrmArchStat*>(&f)) {
      // Each wall and slab has one layer of its fill: the pages list it,
      // ticked, its thickness in the field. The wall's typed over with 0,
      // the first OK stays open on the wall page.
      if (++settingsRounds == 1) {
        EXPECT_EQ(st->Fal.Layers->Items()->Count(), 1);
        EXPECT_TRUE(st->Fal.Layers->Checked(0));
        EXPECT_FALSE(st->Fal.AV->Visible()) << "the layer list instead of the choice";
        EXPECT_NEAR(st->Fodem.ThicknessLabel->ValueExt(), 0.2, 1e-6) << "the slab's layer (a single)";
        st->Fal.ThicknessLabel->SetValueExt(0);
        onlyTheirPages = st->Fodem.Sheet->Enabled() && st->Fal.Sheet->Enabled() && st->Oszlop.Sheet->Enabled() &&
                         !st->Gerenda.Sheet->Enabled() && !st->Teto.Sheet->Enabled();
        EXPECT_EQ(st->pcArchiCAD->ActivePage(), st->Fodem.Sheet) << "the slab's page first";
      } else {
        EXPECT_EQ(st->pcArchiCAD->ActivePage(), st->Fal.Sheet) << "the page at fault";
        st->Fal.ThicknessLabel->SetValueExt(0.3);
      }
      return int(mrOk);
    }
    auto* w = dynamic_cast<TfrmArchi*>(&f);
    if (!w) return int(mrCancel);
    for (int i = 0; i < w->chlFloors->Items()->Count(); ++i) floorShown += w->chlFloors->Checked(i) ? '1' : '0';
    w->chlFloors->SetChecked(0, false);  // the upper floor
    w->chlFloorsClickCheck(w->chlFloors);
    w->btnStatikaiVaz->OnClick(w->btnStatikaiVaz);
    return int(mrNone);
  };
  archi->Execute();
  EXPECT_EQ(floorShown, "11");
  EXPECT_FALSE(view->ArchObjectShown(4)) << "the upper floor is hidden on closing";
  EXPECT_TRUE(view->ArchObjectShown(1));
  EXPECT_EQ(selections, 1);
  EXPECT_TRUE(onlyTheirPages) << "the pages of the selected kinds";
  EXPECT_EQ(settingsRounds, 2);
  int holeNotes = 0;
  for (const std::string& box : ShownWindowBoxes())
    holeNotes += box.find(Format(ProgramText(12781), 1)) != std::string::npos;
  EXPECT_EQ(holeNotes, 1) << "the opening without its outline is counted in one note";
  EXPECT_EQ(Db().Domains().HoleCount(1), 0);
  EXPECT_EQ(arch.SelectedCount(), 0) << "the selection goes after the dialog";
  ASSERT_EQ(Db().Domains().Count(), 2) << "the lower wall and slab";
  EXPECT_EQ(Db().Domains().ArchLinks().GetValue(1), 2) << "slabs first";
  EXPECT_EQ(Db().Domains().ArchLinks().GetValue(2), 1);
  TDomainRec slabDomain{}, wallDomain{};
  Db().Domains().GetDomain(1, slabDomain);
  Db().Domains().GetDomain(2, wallDomain);
  EXPECT_NEAR(+slabDomain.Props.Thickness, 0.2, 1e-6) << "its layer";
  EXPECT_EQ(+slabDomain.Props.Kind, 3);
  EXPECT_NEAR(+wallDomain.Props.Thickness, 0.3, 1e-6) << "typed";
  EXPECT_EQ(+wallDomain.Props.Kind, 1);
  EXPECT_EQ(+wallDomain.Props.Material, 1);
  int bars = 0;
  for (int64_t l = 1; l <= Db().Lines().Count(); ++l)
    if (Db().Lines().GetKind(l) == lkBeam) {
      ++bars;
      EXPECT_EQ(Db().Lines().ArchRefs().GetValue(l), 3);
    }
  EXPECT_EQ(bars, 1);
  TaskHooks() = savedHooks;
  TaskHooks().SelectArchObjectsModal = [&](int32_t) {
    arch.SelectAll(false);
    arch.SetFlagState(1, kArchSelected, true);
    return true;
  };

  const std::string file = folder_.File("Built.kvs");
  r.OnShowModal = nullptr;
  r.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  r.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  ASSERT_EQ(Db().Arch().GetObjectCount(), 6);
  ASSERT_EQ(Db().Domains().Count(), 2);
  EXPECT_EQ(Db().Domains().ArchLinks().GetValue(1), 2) << "the links come back with the model";
  EXPECT_EQ(Db().Domains().ArchLinks().GetValue(2), 1);

  // The lower wall deleted: its domain stays without a link, the slab's
  // link moves down with it.
  r.OnShowModal = [&](TForm& f) {
    auto* w = dynamic_cast<TfrmArchi*>(&f);
    if (w) w->btnObjTorles->OnClick(w->btnObjTorles);
    return int(mrNone);
  };
  window_->UpdateAllActions();
  window_->Action("acArchiCAD")->Execute();
  EXPECT_EQ(Db().Arch().GetObjectCount(), 5);
  EXPECT_EQ(Db().Domains().Count(), 2);
  EXPECT_EQ(Db().Domains().ArchLinks().GetValue(1), 1);
  EXPECT_EQ(Db().Domains().ArchLinks().GetValue(2), 0);
  window_->Action("acUndo")->Execute();
  EXPECT_EQ(Db().Arch().GetObjectCount(), 6) << "undo brings the wall back";
  EXPECT_EQ(Db().Domains().ArchLinks().GetValue(2), 1);
  TaskHooks() = savedHooks;
}
