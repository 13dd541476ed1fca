// An engineer draws a new cross-section in the real main window: from the
// bar dialog's new-section button the section editor opens; a channel from
// the I-shape dialog is placed at its centroid and a round hole in hole mode
// inside it, a stress point is placed, undone and placed again (by the
// actions and by the step lists), the grid is made coarser in the settings
// dialog; OK asks the name and the torsion constant (a text
// that is no number is asked again); the model's section table holds the
// section centred on its centroid; the model saved and reopened keeps the
// section and the editor's settings, and the editor opened again shows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "edit/elements/frmRud.h"
#include "edit/sections/frSZ_I.h"
#include "edit/sections/frSZ_Kor.h"
#include "edit/sections/frSZ_vpv.h"
#include "edit/sections/frSzelvenySzerk.h"
#include "edit/sections/tskSzelvElhelyez.h"
#include "edit/sections/SzelvPolygonTaszk.h"
#include "edit/sections/SzelvSelection.h"
#include "edit/sections/SzelvSzerkTools.h"
#include "edit/sections/frmVBOmozgmas.h"
#include "model/nodes_lines/DBCspObj.h"
#include "ui/tasks/KoordObj.h"
#include "ui/tasks/KijeloloState.h"
#include "ui/tasks/frmJelTip.h"
#include "ui/tasks/frmKijelolo.h"
#include "edit/sections/SzelvSzerkView.h"
#include "edit/sections/tskSzelv.h"
#include "edit/sections/frmSzelvSzrv.h"
#include "ui/controls/LabelMertek.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/stores/PackedField.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/TestResponder.h"
#include "ui/views/TaskObj.h"
#include "ui/controls/SajatCombo.h"
#include "ui/main/LibraryImports.h"
#include "ui/main/frKvMeN.h"
#include "ui/main/frOperList.h"
#include "ui/main/tests/ShownMainWindow.h"

namespace {

TMertekObj* EditorInertiaUnit() {
  for (int32_t k = 1; k <= kQuantityKindCount; ++k)
    if (const TQuantityKind* q = QuantityKind(k); q && std::string(q->key) == "INERTIA") return GetQuantityObject(k);
  return nullptr;
}

// The material library with the steel chosen.
struct TEditorSteelLibrary : TMaterialLibraryView {
  bool Empty() const override { return false; }
  int32_t ShowModal() override { return mrOk; }
  std::vector<TMaterialRec> Chosen() const override {
    TMaterialRec m{};
    m.Kind = mkSteel;
    m.Name.Set("S235");
    m.Ex = 2.1e8;
    return {m};
  }
};

class SectionEditorUseCase : public ProgramUnitsWindow {
 protected:
  void TearDown() override {
    CreateMaterialLibraryView = nullptr;
    AskYesNoProc = nullptr;
    ProgramUnitsWindow::TearDown();
  }
  std::string SettingsFileName() const override { return "User_section_editor.ini"; }
};

// A click of the running placing tool at a section point.
void ClickPlacingTool(double x, double y) {
  auto* tool = TaskManager ? dynamic_cast<TSzelvElhelyezTaszk*>(TaskManager->CurrentTask) : nullptr;
  ASSERT_NE(tool, nullptr) << "the placing tool runs";
  tool->AuxCursor()->Point = TVector3{0, x, y};
  tool->Execute();
}

// The editor's work: a solid channel from the I-shape dialog placed at its
// centroid, a round hole in hole mode, a stress point placed, undone and
// placed again, and a grid of 0.05.
void DrawChannelWithHole(TfrmSzelvenySzerk& e) {
  TSzelvSzerkState& s = e.State;
  e.UpdateActions();
  ASSERT_TRUE(e.Action("acTomorIkmt")->Enabled());
  e.Action("acTomorIkmt")->Execute();  // the responder answers the dialog
  ClickPlacingTool(0, 0);
  ASSERT_TRUE(s.HasElements) << "the channel is placed";
  e.cbLyuk->SetChecked(true);
  ASSERT_EQ(s.HoleMode, 1);
  e.UpdateActions();
  ASSERT_TRUE(e.Action("acTomorKor")->Enabled());
  e.Action("acTomorKor")->Execute();
  ClickPlacingTool(0, 0);
  e.cbLyuk->SetChecked(false);
  auto placePoint = [&] {
    ASSERT_TRUE(s.RunEdit("Stress point", [&] {
      TSzelvenyRec rec;
      ASSERT_TRUE(s.Sections.GetSection(1, rec));
      rec.StressPoints[1] = TStressPoint{0.1f, 0.05f};
      rec.StressPointCount = 2;
      s.Sections.PutSection(1, rec);
    }));
  };
  placePoint();
  e.UpdateActions();
  e.Action("acUndo")->Execute();
  EXPECT_FALSE(s.HasPoints);
  e.Action("acRedo")->Execute();
  EXPECT_TRUE(s.HasPoints);
  // The same through the step lists: the first row of each.
  for (const bool redo : {false, true}) {
    (redo ? e.btnRedoList : e.btnUndoList)->Click();
    TfrmOperList* list = nullptr;
    for (int i = 0; i < e.ComponentCount() && !list; ++i) list = dynamic_cast<TfrmOperList*>(e.Components(i));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->Visible());
    ASSERT_GE(list->lbOper->Items()->Count(), 1);
    SendClick(list->lbOper, 5, 3);
    EXPECT_EQ(s.HasPoints, redo) << "the step list's " << (redo ? "redo" : "undo");
  }
  // The grid made coarser in the settings dialog.
  e.UpdateActions();
  ASSERT_TRUE(e.Action("acSzerviz")->Enabled());
  e.Action("acSzerviz")->Execute();
}

}  // namespace

TEST_F(SectionEditorUseCase, ANewSectionDrawnInTheEditorIsStoredSavedAndReopened) {
  const int32_t n1 = int32_t(Db().Nodes().AddNode({0, 0, 0}, 0, false, 0));
  const int32_t n2 = int32_t(Db().Nodes().AddNode({4, 0, 0}, 0, false, 0));
  const int32_t beam = int32_t(fixture::AddLine(Db(), n1, n2));
  // The steel comes from the material library, through the bar dialog's button.
  CreateMaterialLibraryView = [] { return std::make_unique<TEditorSteelLibrary>(); };
  ShowPage(1);
  SelectOnly({beam});

  TTestResponder r;
  std::vector<std::string> torsions = {"many", "3.5"};
  int editors = 0, boxes = 0, shapes = 0;
  std::string sectionOffered;
  r.OnShowModal = [&](TForm& f) {
    if (auto* bar = dynamic_cast<TfrmRud*>(&f)) {
      bar->SetElementKind(1);
      bar->ShowKindPanel();
      bar->btnUjSzelv->Click();
      sectionOffered = bar->coSzelv->Text();
      bar->btnAnyagtar->Click();
      bar->coLokx->SetItemIndex(0);
      bar->CloseAction = bcaOk;
      return int(mrOk);
    }
    if (auto* d = dynamic_cast<TfrmIkmt*>(&f)) {
      d->lmA3->SetValueExt(0);  // no overhang on one side: a channel
      ++shapes;
      return int(mrOk);
    }
    if (auto* d = dynamic_cast<TfrmKor*>(&f)) {
      d->lmAtm->SetValueExt(0.02);
      ++shapes;
      return int(mrOk);
    }
    if (auto* d = dynamic_cast<TfrmSzelvSzrv*>(&f)) {
      d->lmGdY->SetValueExt(0.05);
      d->lmGdZ->SetValueExt(0.05);
      return int(mrOk);
    }
    if (auto* e = dynamic_cast<TfrmSzelvenySzerk*>(&f)) {
      ++editors;
      DrawChannelWithHole(*e);
      return int(mrOk);
    }
    if (auto* box = dynamic_cast<TfrmKvMeN*>(&f)) {
      // Name and torsion constant.
      ++boxes;
      if (box->Fields.size() != 2 || torsions.empty()) return int(mrCancel);
      dynamic_cast<TEdit*>(box->Fields[0])->SetText("Plate 300x200");
      dynamic_cast<TEdit*>(box->Fields[1])->SetText(torsions.front());
      torsions.erase(torsions.begin());
      return int(mrOk);
    }
    return int(mrCancel);
  };
  Run("acRud");
  EXPECT_EQ(editors, 1);
  EXPECT_EQ(shapes, 2);
  EXPECT_EQ(boxes, 2) << "the torsion constant that is no number is asked again";
  EXPECT_EQ(sectionOffered, "Plate 300x200") << "the bar dialog offers the new section";

  const int32_t index = Db().Sections().IndexOfName("Plate 300x200");
  ASSERT_GT(index, 0);
  TSzelvenyRec rec;
  ASSERT_TRUE(Db().Sections().GetSection(index, rec));
  EXPECT_NEAR(Val(rec.It), EditorInertiaUnit()->DisplayToBase(3.5), 1e-12);
  // The channel (web 0.1 x 0.4, flanges 0.1 x 0.1) less the round hole.
  EXPECT_NEAR(Val(rec.A), 0.04 + 2 * 0.01 - M_PI * 0.01 * 0.01, 2e-5);
  EXPECT_EQ(Val(rec.StressPointCount), 2);
  EXPECT_GT(Val(rec.GeomIndex), 0) << "the geometry goes with it";
  EXPECT_EQ(Db().Lines().Attr(beam).Section, index) << "the beam takes it";
  EXPECT_NEAR(Db().ViewSettingsA.CursorStep[1], 0.05, 1e-12);

  const std::string file = folder_.File("SectionEditor.kvs");
  r.OnShowModal = nullptr;
  r.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  // Another grid in memory, then the saved model back.
  Db().ViewSettingsA.CursorStep[1] = 0.5;
  r.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  ASSERT_GT(Db().Sections().IndexOfName("Plate 300x200"), 0);
  TSzelvenyRec back;
  ASSERT_TRUE(Db().Sections().GetSection(Db().Sections().IndexOfName("Plate 300x200"), back));
  EXPECT_NEAR(Val(back.It), Val(rec.It), 1e-15);
  EXPECT_NEAR(Val(back.A), Val(rec.A), 1e-12);
  EXPECT_NEAR(Db().ViewSettingsA.CursorStep[1], 0.05, 1e-12);

  // The editor opened again works with the kept settings; Cancel on an
  // untouched editor asks, and Yes leaves the model as it was.
  const int32_t count = Db().Sections().Count();
  double shownGrid = 0;
  r.OnShowModal = [&](TForm& f) {
    if (auto* e = dynamic_cast<TfrmSzelvenySzerk*>(&f)) shownGrid = e->State.Settings().CursorStep[1];
    return int(mrCancel);
  };
  AskYesNoProc = [](const std::string& text, int32_t) {
    ShownWindowBoxes().push_back(text);
    return true;
  };
  EXPECT_EQ(shell::EditNewSections(), -1);
  AskYesNoProc = nullptr;
  EXPECT_EQ(ShownWindowBoxes().back(), ProgramText(4488) + "|" + ProgramText(4489));
  EXPECT_NEAR(shownGrid, 0.05, 1e-12);
  EXPECT_EQ(Db().Sections().Count(), count);
}

namespace {

// A click of the running editor tool at a section point, through the
// coordinate window as the mouse gives it.
void ClickTool(double x, double y) {
  ASSERT_NE(CoordWindow, nullptr);
  CoordWindow->CurrentPoint = TVector3{0, x, y};
  ASSERT_NE(TaskManager->CurrentTask, nullptr);
  TaskManager->CurrentTask->Execute();
}

// Closed polygons drawn point by point; the last click on the first point closes.
void DrawPolygon(TfrmSzelvenySzerk& e, const std::vector<std::pair<double, double>>& points) {
  e.UpdateActions();
  ASSERT_TRUE(e.Action("acTomorPoligon")->Enabled());
  e.Action("acTomorPoligon")->Execute();
  ASSERT_NE(dynamic_cast<TSzelvTomorPoligonTaszk*>(TaskManager->CurrentTask), nullptr);
  for (auto [x, y] : points) ClickTool(x, y);
  ClickTool(points.front().first, points.front().second);
}

double SectionArea(TSzelvSzerkState& s) {
  TSzelvenyRec rec;
  return s.Sections.GetSection(1, rec) ? double(Val(rec.A)) : 0;
}

}  // namespace

// Free outlines and transformed parts: an L-shaped outline and a hole in it
// drawn point by point (a 15 degree spike refused on the way), a square part
// copied three times by rotation about a point and mirrored, the L dragged,
// two steps undone; OK into the model; saved and reopened.
TEST_F(SectionEditorUseCase, FreeOutlinesAndTransformedPartsAreStoredSavedAndReopened) {
  TTestResponder r;
  double area = 0;
  int32_t segments = 0;
  r.OnShowModal = [&](TForm& f) {
    if (auto* d = dynamic_cast<TfrmVBOmozgmas*>(&f)) {
      const bool rotating = d->Caption() == ProgramText(76) || d->Caption().find(ProgramText(76)) != std::string::npos;
      d->rbCopy->SetChecked(true);
      d->rbMove->SetChecked(false);
      d->tseN->SetValueExt(rotating ? 3 : 1);
      return int(mrOk);
    }
    if (auto* box = dynamic_cast<TfrmKvMeN*>(&f)) {
      if (box->Fields.size() != 2) return int(mrCancel);
      dynamic_cast<TEdit*>(box->Fields[0])->SetText("Free outline");
      dynamic_cast<TEdit*>(box->Fields[1])->SetText("1");
      return int(mrOk);
    }
    auto* e = dynamic_cast<TfrmSzelvenySzerk*>(&f);
    if (!e) return int(mrCancel);
    TSzelvSzerkState& s = e->State;
    // The L: its last corner first tried as a spike of 15 degrees.
    e->UpdateActions();
    e->Action("acTomorPoligon")->Execute();
    auto* poly = dynamic_cast<TSzelvTomorPoligonTaszk*>(TaskManager->CurrentTask);
    if (!poly) return int(mrCancel);
    for (auto [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {0.4, 0}, {0.4, 0.2}, {0.2, 0.2}, {0.2, 0.4}})
      ClickTool(x, y);
    const size_t counted = poly->X.size();
    ClickTool(0.2 - 0.4 * std::tan(15 * M_PI / 180), 0.0);  // back down at 15 degrees to the last side
    EXPECT_EQ(poly->X.size(), counted) << "a 15 degree spike is refused: the click on the invalid rubber counts nothing";
    ClickTool(0, 0.4);
    ClickTool(0, 0);
    EXPECT_NEAR(SectionArea(s), 0.4 * 0.2 + 0.2 * 0.2, 1e-6) << "the L";
    // A hole in its foot.
    e->cbLyuk->SetChecked(true);
    DrawPolygon(*e, {{0.05, 0.05}, {0.15, 0.05}, {0.15, 0.15}, {0.05, 0.15}});
    e->cbLyuk->SetChecked(false);
    EXPECT_NEAR(SectionArea(s), 0.12 - 0.01, 1e-6) << "the hole";
    // A square part apart, copied three times by a quarter turn about (1, 0.1).
    DrawPolygon(*e, {{0.8, 0}, {0.9, 0}, {0.9, 0.1}, {0.8, 0.1}});
    EXPECT_NEAR(SectionArea(s), 0.12, 1e-6);
    const int32_t squarePart = 3;  // after the L and its hole
    ApplyModeToPart(s.Sections, squarePart, kSzelvSelect);
    e->UpdateActions();
    e->Action("acForgat")->Execute();
    ClickTool(1.0, 0.1);
    ClickTool(1.1, 0.1);
    ClickTool(1.0, 0.2);
    EXPECT_NEAR(SectionArea(s), 0.12 + 3 * 0.01, 1e-6) << "three rotated copies";
    // The square mirrored across x = 1.5.
    ApplyModeToPart(s.Sections, squarePart, kSzelvSelect);
    e->UpdateActions();
    e->Action("acTukroz")->Execute();
    ClickTool(1.5, 0);
    ClickTool(1.5, 1);
    EXPECT_NEAR(SectionArea(s), 0.12 + 4 * 0.01, 1e-6) << "a mirrored copy";
    // The L dragged by (0, -1): pressed on it, then clicked.
    const int32_t lPart = 1;
    ApplyModeToPart(s.Sections, lPart, kSzelvSelect);
    if (!SzelvSzerkTools().StartDrag) return int(mrCancel);
    SzelvSzerkTools().StartDrag(TVector3{0, 0.3, 0.1});
    ClickTool(0.3, 0.1);   // the release of the press, ignored
    ClickTool(0.3, -0.9);  // the click that drops it
    double b[4];
    s.Sections.GetBounds(1, b[0], b[1], b[2], b[3]);
    EXPECT_NEAR(b[1], -1.0, 1e-4) << "the L moved down by one metre";
    // Two steps undone: the drag and the mirror.
    e->UpdateActions();
    e->Action("acUndo")->Execute();
    e->Action("acUndo")->Execute();
    s.Sections.GetBounds(1, b[0], b[1], b[2], b[3]);
    EXPECT_NEAR(b[1], -0.1, 1e-4) << "the drag undone: the lowest is a turned copy's foot again";
    EXPECT_NEAR(SectionArea(s), 0.12 + 3 * 0.01, 1e-6) << "the mirror undone";
    area = SectionArea(s);
    segments = s.Sections.SegmentCount(1);
    return int(mrOk);
  };
  const int32_t index = shell::EditNewSections();
  ASSERT_GT(index, 0);
  TSzelvenyRec rec;
  ASSERT_TRUE(Db().Sections().GetSection(index, rec));
  EXPECT_NEAR(Val(rec.A), area, 1e-9);
  EXPECT_NEAR(area, 0.15, 1e-6);

  const std::string file = folder_.File("FreeOutline.kvs");
  r.OnShowModal = nullptr;
  r.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  r.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  const int32_t back = Db().Sections().IndexOfName("Free outline");
  ASSERT_GT(back, 0);
  TSzelvenyRec again;
  ASSERT_TRUE(Db().Sections().GetSection(back, again));
  EXPECT_NEAR(Val(again.A), area, 1e-9);
  EXPECT_NEAR(Val(again.Iy), Val(rec.Iy), 1e-12);
  EXPECT_GT(Val(again.GeomIndex), 0);
  EXPECT_GT(segments, 0);
}

// A thin-walled polyline drawn wall by wall and closed on its first point
// becomes a closed cell through the closed-cell action: its torsion constant
// is then the closed section's (Bredt), not the open walls'.
TEST_F(SectionEditorUseCase, AThinWalledPolylineClosedOnItsFirstPointBecomesAClosedCell) {
  TTestResponder r;
  double openIt = 0, closedIt = 0;
  std::string lastStep;
  r.OnShowModal = [&](TForm& f) {
    if (auto* d = dynamic_cast<TfrmSzelvVPoliVast*>(&f)) {
      d->lmVastagsag->SetValueExt(0.01);
      return int(mrOk);
    }
    auto* e = dynamic_cast<TfrmSzelvenySzerk*>(&f);
    if (!e) return int(mrCancel);
    TSzelvSzerkState& s = e->State;
    e->SetSectionType(kSzerkThinWalled);
    e->UpdateActions();
    if (!e->Action("acVekonyPoligon")->Enabled()) return int(mrCancel);
    e->Action("acVekonyPoligon")->Execute();
    for (auto [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {0.2, 0}, {0.2, 0.1}, {0, 0.1}, {0, 0}})
      ClickTool(x, y);
    EXPECT_EQ(s.Sections.SegmentCount(1), 4) << "four walls";
    EXPECT_EQ(dynamic_cast<TSzelvVekonyPoligonTaszk*>(TaskManager->CurrentTask), nullptr)
        << "closing on the first point ends the polyline";
    auto torsion = [&] {
      float yc, zc, i1, i2, alpha;
      s.Sections.ComputeProperties(1, yc, zc, i1, i2, alpha);
      TSzelvenyRec rec;
      s.Sections.GetSection(1, rec);
      return double(Val(rec.It));
    };
    openIt = torsion();
    s.Sections.SelectAllSegments(true);
    e->UpdateActions();
    e->Action("acVekonyZartTart")->Execute();
    closedIt = torsion();
    lastStep = s.UndoHint(false);
    return int(mrCancel);
  };
  AskYesNoProc = [](const std::string&, int32_t) { return true; };
  EXPECT_EQ(shell::EditNewSections(), -1);
  AskYesNoProc = nullptr;
  EXPECT_EQ(lastStep, ProgramText(84));
  // Open walls: the sum of b t^3 / 3; the cell: 4 A^2 t / perimeter.
  EXPECT_NEAR(openIt, 0.6 * 1e-6 / 3, 2e-8);
  EXPECT_NEAR(closedIt, 4 * 0.02 * 0.02 * 0.01 / 0.6, 3e-6);
}

// A solid I from the I-shape dialog as it first opens (flanges 0.3 x 0.1, web
// 0.1 x 0.2 between them) gets its torsion constant from the open walls: the
// save question asks only the name, and the model keeps the constant through
// a save and a reopening. By hand: each flange, free at both tips,
// 0.3 0.1^3 (1/3 - 0.21 (1/3) (1 - (1/3)^4 / 12)) = 7.90216e-5, the web,
// joined at both ends, 0.2 0.1^3 / 3 = 6.66667e-5: 2.24710e-4 m4.
TEST_F(SectionEditorUseCase, ASolidIShapeGetsItsTorsionConstantWithoutBeingAsked) {
  TTestResponder r;
  std::vector<size_t> questionFields;
  r.OnShowModal = [&](TForm& f) {
    if (auto* d = dynamic_cast<TfrmIkmt*>(&f)) {
      for (TLabelMertek* size : {d->lmA1, d->lmA2, d->lmA3, d->lmB1, d->lmB3}) size->SetValueExt(0.1);
      d->lmB2->SetValueExt(0.2);
      return int(mrOk);
    }
    if (auto* box = dynamic_cast<TfrmKvMeN*>(&f)) {
      questionFields.push_back(box->Fields.size());
      dynamic_cast<TEdit*>(box->Fields[0])->SetText("Solid I");
      if (box->Fields.size() > 1) dynamic_cast<TEdit*>(box->Fields[1])->SetText("1");
      return int(mrOk);
    }
    auto* e = dynamic_cast<TfrmSzelvenySzerk*>(&f);
    if (!e) return int(mrCancel);
    e->UpdateActions();
    if (!e->Action("acTomorIkmt")->Enabled()) return int(mrCancel);
    e->Action("acTomorIkmt")->Execute();
    ClickPlacingTool(0, 0);
    return int(mrOk);
  };
  const int32_t index = shell::EditNewSections();
  ASSERT_GT(index, 0);
  EXPECT_EQ(questionFields, std::vector<size_t>{1}) << "the name only";
  TSzelvenyRec rec;
  ASSERT_TRUE(Db().Sections().GetSection(index, rec));
  EXPECT_NEAR(Val(rec.It), 2.24710e-4, 1e-8);

  const std::string file = folder_.File("SolidI.kvs");
  r.OnShowModal = nullptr;
  r.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  r.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  const int32_t back = Db().Sections().IndexOfName("Solid I");
  ASSERT_GT(back, 0);
  TSzelvenyRec again;
  ASSERT_TRUE(Db().Sections().GetSection(back, again));
  EXPECT_EQ(Val(again.It), Val(rec.It));
}

// The editor's selection while the editor runs modally: the selection
// palette and its shape palette lie in the editor window, so OK and Cancel
// clicked the way the user clicks them (through the window system, which
// shuts out every window but the modal one) end the selection; afterwards
// both palettes are the main window's again, also when the editor closes
// while the selection still runs.
TEST_F(SectionEditorUseCase, SelectionPaletteTakesClicksInTheModalEditorAndGoesBackToTheMainWindow) {
  const int32_t n1 = int32_t(Db().Nodes().AddNode({0, 0, 0}, 0, false, 0));
  const int32_t n2 = int32_t(Db().Nodes().AddNode({4, 0, 0}, 0, false, 0));
  const int32_t beam = int32_t(fixture::AddLine(Db(), n1, n2));
  ShowPage(1);
  SelectOnly({beam});
  TfrmKijelolo* palette = window_->Kijelolo;
  ASSERT_NE(palette, nullptr);
  ASSERT_NE(palette->ShapePalette, nullptr);
  ASSERT_EQ(palette->Host(), window_);
  const auto selecting = [] { return TaskManager ? dynamic_cast<TSzelvJelolTaszk*>(TaskManager->CurrentTask) : nullptr; };
  struct TCase {
    const char* name;
    bool ok;
    uint8_t result;
  };
  const TCase cases[] = {{"OK", true, TKijeloloState::kResultOK}, {"Cancel", false, TKijeloloState::kResultCancel}};
  int editors = 0;
  TTestResponder r;
  AskYesNoProc = [](const std::string&, int32_t) { return true; };
  r.OnShowModal = [&](TForm& f) {
    if (auto* bar = dynamic_cast<TfrmRud*>(&f)) {
      bar->SetElementKind(1);
      bar->ShowKindPanel();
      bar->btnUjSzelv->Click();
      return int(mrCancel);
    }
    // The channel with its hole drawn first: the selection has parts to pick.
    if (auto* d = dynamic_cast<TfrmIkmt*>(&f)) {
      d->lmA3->SetValueExt(0);
      return int(mrOk);
    }
    if (auto* d = dynamic_cast<TfrmKor*>(&f)) {
      d->lmAtm->SetValueExt(0.02);
      return int(mrOk);
    }
    if (dynamic_cast<TfrmSzelvSzrv*>(&f)) return int(mrOk);
    auto* e = dynamic_cast<TfrmSzelvenySzerk*>(&f);
    if (!e) return int(mrCancel);
    ++editors;
    DrawChannelWithHole(*e);
    e->UpdateActions();
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.name);
      TAction* select = e->Action("acKijeloles");
      if (!select || !select->Enabled()) {
        ADD_FAILURE() << "the editor's selection action";
        return int(mrCancel);
      }
      select->Execute();
      EXPECT_NE(selecting(), nullptr);
      EXPECT_EQ(palette->Host(), e);
      EXPECT_EQ(palette->ShapePalette->Parent(), e);
      EXPECT_EQ(palette->ShapePalette->NextFocus(), static_cast<TWinControl*>(e->Panel));
      EXPECT_TRUE(palette->btnOK->Visible());
      SendWindowClick(c.ok ? palette->btnOK : palette->btnCancel, 3, 3);
      EXPECT_EQ(selecting(), nullptr) << "the selection ended";
      EXPECT_EQ(palette->State().ModalResult, c.result);
      EXPECT_EQ(palette->Host(), window_);
      EXPECT_EQ(palette->ShapePalette->Parent(), window_);
      EXPECT_FALSE(palette->Visible());
    }
    // The editor closes while a selection runs.
    e->Action("acKijeloles")->Execute();
    EXPECT_NE(selecting(), nullptr);
    EXPECT_EQ(palette->Host(), e);
    return int(mrCancel);
  };
  Run("acRud");
  EXPECT_EQ(editors, 1);
  EXPECT_EQ(selecting(), nullptr);
  EXPECT_EQ(palette->Host(), window_);
  EXPECT_EQ(palette->ShapePalette->Parent(), window_);
  EXPECT_FALSE(palette->State().Modal);
  EXPECT_FALSE(palette->Visible());
}
