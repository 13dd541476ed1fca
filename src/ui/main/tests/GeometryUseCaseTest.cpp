// An engineer draws on the geometry page of the real main window: the node
// tool places four nodes by typed points, the polyline closes them into a
// square, the line tool draws both diagonals (split where they cross), the
// surface finder makes the four triangles, the geometry check takes a
// duplicated node and selects a lonely one, a side of the square goes through the delete dialog;
// undo and redo walk the steps, and the model saved and
// reopened holds the same tables. The geometry check of a fresh model keeps a
// beam still without its material and the zero-valued load on it, and names
// the beam. The line palette chooses the tool that the line button repeats. On the X display a picture of the freshly drawn frame
// with the palette is kept beside the build.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "edit/geometry/GeomDefaultTaszk.h"
#include "edit/geometry/GrafCspTaszk.h"
#include "edit/geometry/GrafPoligonTaszk.h"
#include "edit/geometry/GrafTeglaTaszk.h"
#include "edit/geometry/frmVonal.h"
#include "edit/geometry/frmGeoEllen.h"
#include "edit/geometry/frmTorles.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/tests/ScratchFolder.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/SajatCom.h"
#include "ui/controls/ToolTrigButton.h"
#include "ui/main/KoordBinding.h"
#include "ui/main/ErrorListBox.h"
#include "ui/main/MainWindow.h"
#include "ui/main/frErrorList.h"
#include "ui/main/tests/PicturesChild.h"
#include "ui/main/tests/ShownMainWindow.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/frKoord.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

std::vector<std::string>& geomUseBoxes = ShownWindowBoxes();

// A point typed in the coordinate window and entered.
void TypeGeometryPoint(double x, double y) {
  TfrmKoord* k = ProgramCoordWindow();
  ASSERT_NE(k, nullptr);
  k->Koord().SetXYZAbsolute(true);
  for (auto [field, value] : {std::pair{k->edX, x}, std::pair{k->edY, y}, std::pair{k->edZ, 0.0}}) {
    field->SetFocus();
    field->SelectAll();
    SendText(field, FormatFloat("0.###", value));
  }
  SendKey(k->edZ, VK_RETURN);
}

// The texts of a message form's labels, in the order they were made.
std::vector<std::string> GeometryUseLabels(TForm& f) {
  std::vector<std::string> texts;
  for (int i = 0; i < f.ComponentCount(); ++i)
    if (auto* l = dynamic_cast<TLabel*>(f.Components(i)); l && l->Visible() && !l->Caption().empty())
      texts.push_back(l->Caption());
  return texts;
}

std::string GeometryUseTables(TKorvDataBase& db) {
  return fixture::Bytes(db.Nodes()) + "|" + fixture::Bytes(db.Lines()) + "|" + fixture::Bytes(db.Surfaces());
}

class GeometryUseCase : public ShownMainWindow {
 protected:
  void SetUp() override {
    ShownMainWindow::SetUp();
    window_->Desktop->ActiveView()->SetViewKind(kViewXY);
    window_->Desktop->Database->ModelSettings.AutoIntersect = 1;
  }
  std::string SettingsFileName() const override { return "User_geom.ini"; }
  void TypePoint(double x, double y) { TypeGeometryPoint(x, y); }
  void Esc() {
    char32_t ch = 27;
    TaskManager->KeyPress(window_->Desktop->ActiveView(), ch, TShiftState());
  }
};

}  // namespace

TEST_F(GeometryUseCase, DrawFindSurfacesCheckUndoRedoSaveAndReopen) {
  ASSERT_NE(dynamic_cast<TGeomDefaultTaszk*>(TaskManager->CurrentTask), nullptr)
      << "the geometry page runs its own idle task";
  ASSERT_TRUE(window_->Action("acGrafCsp")->Enabled());
  window_->Action("acGrafCsp")->Execute();
  ASSERT_NE(dynamic_cast<TGrafCspTaszk*>(TaskManager->CurrentTask), nullptr);
  const std::vector<std::pair<double, double>> square = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  for (const auto& [x, y] : square) TypePoint(x, y);
  ASSERT_EQ(Db().NodeCount(), 4) << (geomUseBoxes.empty() ? "" : geomUseBoxes[0]);
  Esc();
  ASSERT_NE(dynamic_cast<TGeomDefaultTaszk*>(TaskManager->CurrentTask), nullptr) << "Esc ended the node tool";

  ASSERT_TRUE(TaskManager->StartTask(std::make_unique<TGrafPoligonTaszk>(kLevelTool, true)));
  for (const auto& [x, y] : square) TypePoint(x, y);
  TypePoint(0, 0);
  Esc();
  Esc();
  ASSERT_EQ(Db().LineCount(), 4) << "the square closed";
  ASSERT_TRUE(TaskManager->StartTask(std::make_unique<TGrafPoligonTaszk>(kLevelTool, false)));
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {4, 4}, {4, 0}, {0, 4}}) TypePoint(x, y);
  Esc();
  EXPECT_EQ(Db().NodeCount(), 5) << "the diagonals meet at a new node";
  EXPECT_EQ(Db().LineCount(), 8) << "each diagonal in two pieces";
  const std::string drawn = GeometryUseTables(Db());

  TTestResponder r;
  std::vector<std::string> told;
  r.OnShowModal = [&](TForm& f) {
    told = GeometryUseLabels(f);
    return mrOk;
  };
  Db().Lines().SelectAll(true);
  Run("acfelkereso");
  EXPECT_EQ(Db().SurfaceCount(), 4);
  EXPECT_NE(std::find(told.begin(), told.end(), ProgramText(1150) + " 4"), told.end()) << "the finder reports";
  std::string found = GeometryUseTables(Db());

  // A node on top of another goes with the check; a node standing alone is
  // selected when the dialog asks for what hangs loose.
  Db().Nodes().AddNode({4, 4, 0}, 0, false, 0);
  Db().Nodes().AddNode({9, 9, 0}, 0, false, 0);
  Db().Changed({ckModified});
  double offered = 0;
  std::vector<std::string> report;
  r.OnShowModal = [&](TForm& f) {
    if (auto* check = dynamic_cast<TfrmGeoEllen*>(&f)) {
      offered = check->Tolerance();
      check->cbKulonallo->SetChecked(true);
      return mrOk;
    }
    report = GeometryUseLabels(f);
    return mrOk;
  };
  geomUseBoxes.clear();
  Run("acGeomEll");
  EXPECT_DOUBLE_EQ(offered, Db().ModelSettings.EditTolerance) << "the dialog starts at the model's tolerance";
  EXPECT_EQ(Db().NodeCount(), 6);
  EXPECT_TRUE(geomUseBoxes.empty()) << (geomUseBoxes.empty() ? "" : geomUseBoxes[0]);
  EXPECT_EQ(report, (std::vector<std::string>{ProgramText(281), ProgramText(1319), ProgramText(1320), ProgramText(1321),
                                              ProgramText(1322), "1", "0", "0", "1"}))
      << "removed nodes, lines, surfaces and the unconnected ones";
  EXPECT_EQ(Db().Nodes().SelectedCount(), 1);
  EXPECT_TRUE(Db().Nodes().HasFlag(6, kFlagsSelected)) << "the lonely node, now the sixth";
  const std::string checked = GeometryUseTables(Db());
  Db().SelectAll(false);

  Run("acUndo");
  EXPECT_EQ(Db().NodeCount(), 7) << "the duplicate is back";
  Run("acRedo");
  EXPECT_EQ(GeometryUseTables(Db()), checked);
  Run("acUndo");
  Run("acUndo");
  EXPECT_EQ(Db().SurfaceCount(), 0);
  Run("acUndo");
  EXPECT_EQ(Db().LineCount(), 4) << "the diagonals were one step";
  Run("acRedo");
  EXPECT_EQ(GeometryUseTables(Db()), drawn);
  Run("acRedo");
  EXPECT_EQ(Db().SurfaceCount(), 4);
  EXPECT_EQ(Db().NodeCount(), 7) << "the duplicate stood there when the check began";
  Run("acRedo");
  EXPECT_EQ(GeometryUseTables(Db()), checked);
  found = checked;
  Db().SelectAll(false);

  // A side of the square, Shift-clicked, goes through the delete dialog.
  auto* idle = dynamic_cast<TGeomDefaultTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(idle, nullptr);
  window_->Desktop->ActiveView()->ZoomAll();
  Application->ProcessMessages();
  idle->SetPickKinds(idle->PickKinds);
  TVector3 at;
  window_->Desktop->ActiveView()->ProjectPoint({2, 0, 0}, at);
  TModellAzonositoObj& id = *idle->Identifier();
  id.UseExplicitPoint = 1;
  id.ExplicitPoint = at;
  id.ExplicitTolerance = 0.05;
  id.Identify();
  TViewPanel* v = window_->Desktop->ActiveView();
  TaskManager->MouseDown(v, TMouseButton::mbLeft, TShiftState(ssShift), 10, 10);
  TaskManager->MouseUp(v, TMouseButton::mbLeft, TShiftState(ssShift), 10, 10);
  TaskManager->Click(v);
  ASSERT_EQ(Db().Lines().SelectedCount(), 1);
  bool asked = false;
  r.OnShowModal = [&](TForm& f) {
    asked = dynamic_cast<TfrmTorles*>(&f) != nullptr;
    return asked ? mrOk : mrCancel;
  };
  Run("acDelete");
  ASSERT_TRUE(asked);
  EXPECT_EQ(Db().LineCount(), 7);
  const std::string deleted = GeometryUseTables(Db());
  Run("acUndo");
  EXPECT_EQ(GeometryUseTables(Db()), found) << "the line and what went with it are back";
  Run("acRedo");
  EXPECT_EQ(GeometryUseTables(Db()), deleted);
  found = deleted;

  const std::string file = folder_.File("Square.kvs");
  r.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  r.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  EXPECT_EQ(GeometryUseTables(Db()), found) << "the same tables after the reopen";
  EXPECT_NE(dynamic_cast<TGeomDefaultTaszk*>(TaskManager->CurrentTask), nullptr) << "opening starts the idle task";
}

// A beam of a fresh model, not yet given a material or section, carries a
// load the engineer has not given a value yet: the geometry check keeps
// both, names the beam in its list, and the model saved and reopened still
// holds them.
TEST_F(GeometryUseCase, TheCheckKeepsABeamWithoutMaterialAndItsZeroLoad) {
  ASSERT_EQ(Db().Materials().Count(), 0) << "a fresh model";
  const int32_t a = int32_t(Db().Nodes().AddNode({0, 0, 0}, 0, false, 0));
  const int32_t b = int32_t(Db().Nodes().AddNode({5, 0, 0}, 0, false, 0));
  Db().Nodes().AddNode({5, 0, 0}, 0, false, 0);  // on top of the beam's end: the check's work
  const int32_t beam = int32_t(fixture::AddLine(Db(), a, b, lkBeam));
  Db().Loads().AddLoad(fixture::MakeLoad(1, beam, 5));
  Db().Changed({ckModified});
  ASSERT_EQ(Db().Loads().Count(), 1);

  // The program's own list dialog, as the program installs it at start.
  InstallErrorListDialog();
  struct Uninstall {
    ~Uninstall() { CreateErrorListView = nullptr; }
  } uninstall;
  TTestResponder r;
  std::vector<std::string> listed;
  r.OnShowModal = [&](TForm& f) {
    if (auto* d = dynamic_cast<TfrmErrorListDlg*>(&f))
      for (int i = 0; i < d->ListBox1->Items()->Count(); ++i) listed.push_back(d->ListBox1->Items()->Strings(i));
    return mrOk;
  };
  Run("acGeomEll");
  EXPECT_EQ(Db().NodeCount(), 2) << "the check ran";
  ASSERT_EQ(Db().Lines().GetKind(beam), lkBeam);
  EXPECT_EQ(Db().Loads().Count(), 1) << "the zero-valued load stays";
  const std::string named =
      FormatTextArgs(ProgramText(15100), {std::to_string(Db().Lines().Attr(beam).ElementNumber)});
  EXPECT_TRUE(std::any_of(listed.begin(), listed.end(),
                          [&](const std::string& l) { return l.find(named) != std::string::npos; }))
      << "the list names the beam";

  const std::string file = folder_.File("FreshBeam.kvs");
  r.OnShowModal = nullptr;
  r.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  r.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  EXPECT_EQ(Db().Lines().GetKind(beam), lkBeam);
  ASSERT_EQ(Db().Loads().Count(), 1);
  TTeherRec load;
  Db().Loads().GetLoad(1, load);
  EXPECT_EQ(load.Entity, beam);
  EXPECT_EQ(load.Kind, 5);
}

// Each line drawn by mouse shows in the view at once, also after Escape and
// the line button again: about its middle, the window shows, as it stands
// without a further paint, what a Redraw shows there.
TEST_F(GeometryUseCase, EachLineDrawnByMouseShowsAtOnce) {
  TViewPanel* v = window_->Desktop->ActiveView();
  Application->ProcessMessages();
  // Pixel ends: two across, one down.
  const std::vector<std::array<int, 4>> lines = {{200, 150, 500, 150}, {200, 350, 500, 350}, {500, 150, 500, 350}};
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1));
    window_->btnVonalak->Click();
    ASSERT_NE(dynamic_cast<TGrafPoligonTaszk*>(TaskManager->CurrentTask), nullptr);
    const auto& [x1, y1, x2, y2] = lines[i];
    for (const auto& [x, y] : {std::pair{x1, y1}, std::pair{x2, y2}}) {
      SendMouseMove(v, x - 5, y - 5);
      SendMouseMove(v, x, y);
      SendMouseDown(v, TMouseButton::mbLeft, x, y);
      SendMouseUp(v, TMouseButton::mbLeft, x, y);
      Application->ProcessMessages();
    }
    Esc();
    Esc();
    Application->ProcessMessages();
    ASSERT_EQ(Db().LineCount(), int64_t(i + 1));
    TVector3 a, b;
    Db().Lines().GetEndPoints(int64_t(i + 1), a, b);
    int32_t px = 0, py = 0;
    ASSERT_TRUE(TaskManager->CurrentTask->Cursor()->PointToPixel(
        {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2}, px, py));
    ASSERT_TRUE(px >= 2 && py >= 2 && px < v->Width() - 2 && py < v->Height() - 2) << px << ", " << py;
    std::vector<TColor> shown;
    for (int dx = -2; dx <= 2; ++dx)
      for (int dy = -2; dy <= 2; ++dy) shown.push_back(v->Canvas()->Pixel(px + dx, py + dy));
    Run("acRedraw");
    Application->ProcessMessages();
    const TGrab redrawn = Grab(v);
    const TColor background = redrawn.Pixel(redrawn.Width - 3, redrawn.Height - 3);
    int drawn = 0, differ = 0;
    for (int dx = -2; dx <= 2; ++dx)
      for (int dy = -2; dy <= 2; ++dy) {
        const TColor after = redrawn.Pixel(px + dx, py + dy);
        drawn += after != background;
        differ += shown[size_t((dx + 2) * 5 + dy + 2)] != after;
      }
    ASSERT_GT(drawn, 0) << "no line about (" << px << ", " << py << ") even after a redraw";
    EXPECT_EQ(differ, 0) << "about (" << px << ", " << py << ") the window shows the line only after a redraw";
  }
}

TEST_F(GeometryUseCase, TheLinePaletteChoosesTheToolTheLineButtonRepeats) {
  TToolTrigButton* line = window_->btnVonalak;
  ASSERT_NE(line, nullptr);
  ASSERT_NE(window_->FrmVonal, nullptr);
  EXPECT_EQ(line->Parent(), window_->PageTools[0]);
  EXPECT_EQ(line->ImageIndex(), TFrmVonal::kLineImage) << "the line by default";
  EXPECT_EQ(line->Caption(), ProgramText(514));
  window_->UpdateAllActions();
  ASSERT_TRUE(line->Enabled());
  line->OnRoll(line);
  TFrmVonal* palette = window_->FrmVonal;
  EXPECT_TRUE(palette->Visible());
  EXPECT_TRUE(palette->btnVonal->Down());
  EXPECT_TRUE(palette->acTegla->Enabled() && palette->acFTegla->Enabled()) << "both rectangles may start";
  palette->acPoligon->Execute();
  EXPECT_FALSE(palette->Visible());
  EXPECT_TRUE(palette->btnPoligon->Down() && !palette->btnVonal->Down());
  EXPECT_EQ(line->ImageIndex(), TFrmVonal::kPolylineImage);
  EXPECT_EQ(line->Caption(), ProgramText(515));
  auto* tool = dynamic_cast<TGrafPoligonTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(tool, nullptr);
  EXPECT_TRUE(tool->Polyline());
  Esc();
  ASSERT_EQ(dynamic_cast<TGrafPoligonTaszk*>(TaskManager->CurrentTask), nullptr);
  // The button repeats the palette's last tool, also in the next session.
  line->Click();
  tool = dynamic_cast<TGrafPoligonTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(tool, nullptr);
  EXPECT_TRUE(tool->Polyline());
  Esc();
  window_->Free();
  Application->ProcessMessages();
  window_ = NewForm<TfrmKorv>(nullptr);
  EXPECT_EQ(window_->btnVonalak->ImageIndex(), TFrmVonal::kPolylineImage);
  EXPECT_TRUE(window_->FrmVonal->btnPoligon->Down());
}

TEST(GeometryPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("GeometryPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the drawn frame did not show on the X display";
}

namespace {
struct GeometryPicturesChild : SettingsPicturesChild {};
}  // namespace

// A frame drawn with the line tool, its new nodes highlighted, and the line palette rolled out.
TEST_F(GeometryPicturesChild, AFreshlyDrawnFrame) {
  TfrmKorv* window = NewForm<TfrmKorv>(nullptr);
  window->SetBounds(0, 0, 1000, 700);
  window->Show();
  ASSERT_TRUE(WaitUntilShown(window));
  TViewPanel* v = window->Desktop->ActiveView();
  v->SetViewKind(kViewXY);
  window->Desktop->Database->ModelSettings.AutoIntersect = 1;
  window->Desktop->Database->ModelSettings.AutoRedraw = 0;
  ASSERT_TRUE(TaskManager->StartTask(std::make_unique<TGrafPoligonTaszk>(kLevelTool, true)));
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {6, 0}, {6, 4}, {0, 4}, {0, 0}})
    TypeGeometryPoint(x, y);
  TaskManager->EndTasksFrom(kLevelTool);
  ASSERT_TRUE(TaskManager->StartTask(std::make_unique<TGrafPoligonTaszk>(kLevelTool, false)));
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {6, 4}, {6, 0}, {0, 4}})
    TypeGeometryPoint(x, y);
  v->ZoomAll();
  Application->ProcessMessages();
  std::vector<int32_t> nodes;
  for (int32_t n = 1; n <= int32_t(window->Desktop->Database->NodeCount()); ++n) nodes.push_back(n);
  window->Desktop->HighlightNodes(nodes.data(), int32_t(nodes.size()) - 1, true, true, 0);
  Application->ProcessMessages();
  EXPECT_EQ(window->Desktop->Database->LineCount(), 8);
  window->UpdateAllActions();
  window->ShowLinePalette();
  Application->ProcessMessages();
  EXPECT_TRUE(window->FrmVonal->Visible()) << "the line palette under its button";
  EXPECT_TRUE(GrabToPng(window, std::string(KORVAN_BIN_DIR) + "/../use-geometry-drawn.png"));
  EXPECT_GE(Grab(v).ShownPixels(), 50);
  TaskManager->EndTasksFrom(kLevelTool);
  window->Free();
  Application->ProcessMessages();
}

// The geometry check's dialog with the loose choice ticked, and its report.
TEST_F(GeometryPicturesChild, TheCheckDialogAndItsReport) {
  TfrmKorv* window = NewForm<TfrmKorv>(nullptr);
  window->SetBounds(0, 0, 1000, 700);
  window->Show();
  ASSERT_TRUE(WaitUntilShown(window));
  TKorvDataBase& db = *window->Desktop->Database;
  for (const TCoordRec& p : std::vector<TCoordRec>{{0, 0, 0}, {5, 0, 0}, {5, 0.0004, 0}, {9, 9, 0}})
    db.Nodes().AddNode(p, 0, false, 0);
  fixture::AddLine(db, 1, 2);
  db.Changed({ckModified});
  TTestResponder r;
  std::vector<std::string> grabbed;
  r.OnShowModal = [&](TForm& f) {
    EXPECT_TRUE(WaitUntilShown(&f));
    auto* check = dynamic_cast<TfrmGeoEllen*>(&f);
    if (check) {
      check->cbKulonallo->SetChecked(true);
      Application->ProcessMessages();
    }
    const std::string name = check ? "geometry-check-dialog" : "geometry-check-report";
    EXPECT_TRUE(GrabToPng(&f, std::string(KORVAN_BIN_DIR) + "/../" + name + ".png")) << name;
    EXPECT_GE(Grab(&f).ShownPixels(), 50) << name << " shows nothing";
    grabbed.push_back(name);
    return mrOk;
  };
  window->UpdateAllActions();
  window->Action("acGeomEll")->Execute();
  EXPECT_EQ(grabbed, (std::vector<std::string>{"geometry-check-dialog", "geometry-check-report"}));
  EXPECT_EQ(db.NodeCount(), 3);
  window->Free();
  Application->ProcessMessages();
}

// The rectangle from the line palette, drawn by two clicks of the mouse in
// the X-Y view (the pointer's moves as the view's cursor takes them, the
// button through the task manager as the view passes it on), is saved and
// read back the same.
TEST_F(GeometryUseCase, ARectangleDrawnByMouseSavesAndReopens) {
  window_->UpdateAllActions();
  window_->btnVonalak->OnRoll(window_->btnVonalak);
  TFrmVonal* palette = window_->FrmVonal;
  ASSERT_TRUE(palette->acTegla->Enabled());
  palette->acTegla->Execute();
  EXPECT_EQ(window_->btnVonalak->ImageIndex(), TFrmVonal::kRectangleImage) << "the line button repeats it";
  ASSERT_NE(dynamic_cast<TGrafTeglaTaszk*>(TaskManager->CurrentTask), nullptr);
  TViewPanel* v = window_->Desktop->ActiveView();
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{300, 150}, {520, 330}}) {
    // The pointer's moves as the view's cursor takes them.
    TaskManager->CurrentTask->Cursor()->MoveToPixel(x - 5, y - 5, true, TShiftState());
    TaskManager->CurrentTask->Cursor()->MoveToPixel(x, y, true, TShiftState());
    TaskManager->MouseDown(v, TMouseButton::mbLeft, TShiftState(), x, y);
    TaskManager->MouseUp(v, TMouseButton::mbLeft, TShiftState(), x, y);
    TaskManager->Click(v);
    Application->ProcessMessages();
  }
  ASSERT_EQ(Db().LineCount(), 4) << "four sides";
  ASSERT_EQ(Db().NodeCount(), 4);
  // The sides run along the view's axes: each corner shares x with one neighbour and y with the other.
  for (int32_t l = 1; l <= 4; ++l) {
    TVector3 a, b;
    Db().Lines().GetEndPoints(l, a, b);
    EXPECT_TRUE(a.x == b.x || a.y == b.y) << "side " << l;
    EXPECT_GT(PointDistance(a, b), 0);
  }
  Esc();
  Esc();
  const std::string drawn = GeometryUseTables(Db());
  TTestResponder r;
  const std::string file = folder_.File("Rectangle.kvs");
  r.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  r.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  EXPECT_EQ(GeometryUseTables(Db()), drawn) << "the same tables after the reopen";
}
