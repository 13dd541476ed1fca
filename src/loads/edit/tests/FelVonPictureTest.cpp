// On a real X display, the line-load tool over two slabs, the first with an opening: the stored polyline's pieces
// are drawn over both slabs, the tool's window shows, and the rubber segment from the last vertex is drawn in the
// accepted style over a slab and in the refused style into a membrane element; a new concentrated load drawn by the
// desktop shows at once in the view's picture. The PNGs are for a person to look at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "loads/data/DBTeherObj.h"
#include "loads/edit/FelVonTaszk.h"
#include "loads/edit/frmFelVon.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelMertek.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

std::string LinePicture(const std::string& name) { return std::string(KORVAN_BIN_DIR) + "/../" + name + ".png"; }

TRegioPoliDataA LinePictureChain(TKorvDataBase& db, const std::vector<TVector3>& points) {
  std::vector<int32_t> nodes;
  for (const TVector3& p : points) nodes.push_back(int32_t(db.Nodes().AddNode(p, 0, false, 0)));
  TRegioPoliDataA edges;
  for (size_t k = 0; k < nodes.size(); ++k)
    edges.push_back({int32_t(fixture::AddLine(db, nodes[k], nodes[(k + 1) % nodes.size()])), 1});
  return edges;
}

}  // namespace

TEST(FelVonPicture, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("FelVonPictureChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0);
}

TEST(FelVonPictureChild, SlabsWithASplitPolylineAndTheRubberSegment) {
  if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
  ApplyColorScheme(0, 0);
  ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
  OpenTextTables();
  CreateQuantityObjects();
  CreateTaskManager();
  {
    TForm form(nullptr);
    form.SetCaption("Line load over two slabs, the first with an opening");
    form.SetBounds(20, 20, 900, 620);
    TModellViewDesktop* desktop = new TModellViewDesktop(&form, &form);
    desktop->Create();
    TKorvDataBase& db = *desktop->Database;
    const int64_t left =
        fixture::AddDomain(db, LinePictureChain(db, {{0, 0, 0}, {6, 0, 0}, {6, 4, 0}, {0, 4, 0}}), ekPlate);
    fixture::AddHole(db, left, LinePictureChain(db, {{2, 1, 0}, {2, 3, 0}, {4, 3, 0}, {4, 1, 0}}));
    fixture::AddDomain(db, LinePictureChain(db, {{6, 0, 0}, {12, 0, 0}, {12, 4, 0}, {6, 4, 0}}), ekPlate);
    std::vector<int32_t> m;
    for (const TVector3& p : std::vector<TVector3>{{12, 0, 0}, {14, 0, 0}, {14, 4, 0}, {12, 4, 0}})
      m.push_back(int32_t(db.Nodes().AddNode(p, 0, false, 0)));
    fixture::AddSurface(db, m, {0, 0, 0, 0}, ekPlaneStress);
    db.Domains().InvalidateCaches(0);
    db.Changed({ckModified});
    form.Show();
    ASSERT_TRUE(WaitUntilShown(&form));
    TViewPanel* v = desktop->ActiveView();
    ASSERT_NE(v, nullptr);
    v->SetViewKind(kViewXY);
    v->SetSwitch(14, 1);  // loads shown

    auto owned = std::make_unique<TFelVonTaszk>(kLevelTool);
    TFelVonTaszk* tool = owned.get();
    ASSERT_TRUE(TaskManager->StartTask(std::move(owned)));
    tool->Form()->btnSegm->SetDown(false);
    tool->Form()->btnPoli->SetDown(true);
    tool->Form()->Fields[2]->SetValueExt(-5000);
    tool->Form()->Fields[6]->SetValueExt(-9000);
    for (const TVector3& p : std::vector<TVector3>{{1, 2, 0}, {10, 2, 0}, {10, 3.5, 0}, {10, 3.5, 0}}) tool->ClickAt(p);
    ASSERT_EQ(db.Loads().Polygons().Count(), 1);
    tool->Form()->SetBounds(420, 400, tool->Form()->Width(), tool->Form()->Height());
    v->Invalidate({vcFlagSizes, vcPartFlags, vcPositions});
    v->FitView(false, false);
    v->MarkInvalid(kGLAll);
    v->Repaint();
    Application->ProcessMessages();
    EXPECT_TRUE(GrabToPng(&form, LinePicture("slabs-split-polyline")));
    ASSERT_TRUE(WaitUntilShown(tool->Form()));
    EXPECT_TRUE(GrabToPng(tool->Form(), LinePicture("line-load-form-define")));

    // A new polyline: its first vertex on the second slab, the rubber segment to a point on the slab, then into
    // the membrane.
    tool->ClickAt({8, 1, 0});
    ASSERT_EQ(tool->Loads()->Vertices().size(), 1u);
    TTaskCursor* c = tool->AuxCursor();
    ASSERT_NE(c, nullptr);
    for (const auto& [name, p] : std::vector<std::pair<std::string, TVector3>>{{"cursor-accepted", {11, 1, 0}},
                                                                               {"cursor-refused", {13, 1, 0}}}) {
      c->HideIfShown();
      c->SetMark(p);
      int32_t px = 0, py = 0;
      ASSERT_TRUE(c->PointToPixel(p, px, py));
      c->SetX(px);
      c->SetY(py);
      // A clean view, then the cursor drawn once over it.
      v->Repaint();
      Application->ProcessMessages();
      c->Draw();
      EXPECT_EQ(tool->CursorValid(p), name == "cursor-accepted");
      EXPECT_TRUE(GrabToPng(&form, LinePicture(name)));
    }
    tool->Free();
    Application->ProcessMessages();

    // A new concentrated load drawn by the desktop straight into the views' pictures.
    v->Repaint();
    Application->ProcessMessages();
    const TGrab before = Grab(v);
    TTeherRec conc = fixture::MakeLoad(1, int32_t(left), 31);
    SetLoadSingle(conc, 9, 40000);
    SetLoadPoint(conc, 33, {1, 1, 0});
    desktop->DrawLoad(int32_t(db.Loads().AddLoad(conc)), false, 0);
    const TGrab after = Grab(v);
    ASSERT_EQ(after.Pixels.size(), before.Pixels.size());
    int changed = 0;
    for (size_t i = 0; i < after.Pixels.size(); ++i) changed += after.Pixels[i] != before.Pixels[i];
    EXPECT_GT(changed, 20) << "the load shows at once";
    EXPECT_TRUE(GrabToPng(&form, LinePicture("drawn-concentrated-load")));
  }
  FreeTaskManager();
  FreeQuantityObjects();
  CloseTextTables();
}
