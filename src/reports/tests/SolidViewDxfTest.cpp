// A model view in solid or hidden-line display exported as a DXF page: the
// page holds the model's drawing (in solid display the edges of its bodies)
// on the layers of the drawn kinds, at the chosen scale, as an outside
// reader (ezdxf) takes the file; not only the frame and the axis symbol.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/tests/ScratchFolder.h"
#include "graphics/drawing/DxfLayers.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "reports/Composer.h"
#include "reports/DrawingSources.h"
#include "sections/SzelvenyRec.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/ViewGenerator.h"
#include "ui/views/Views.h"

namespace {

// A shell of 6 m x 4 m (7 x 5 nodes a metre apart, 0.2 m thick) in the main
// window's model view desktop, seen from above, fitted, bound as the model
// view drawing source as the main window binds it.
class SolidViewDxfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    CreateQuantityObjects();
    CreateTaskManager();
    finder_ = DrawingSourceHooks.Finders[kDrawingSourceModelView];
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 1000, 700);
    desktop = new TModellViewDesktop(form, form);
    desktop->Create();
    form->Show();
    TModellViewDesktop* d = desktop;
    DrawingSourceHooks.Finders[kDrawingSourceModelView] = [d](TDrawingSource& source) {
      source.Generator = &d->Generator();
      source.WriteLayers = [d](TPaintDevice& device) {
        TViewPanel* v = d->ActiveView();
        if (v && v->Drawing) DefineDxfLayers(*v->Drawing, device);
      };
      const TRect client = d->DesktopClientRect();
      source.DesktopWidth = client.Width();
      source.DesktopHeight = client.Height();
      if (TViewPanel* v = d->ActiveView()) {
        if (v->Projector()) source.ViewKind = v->Projector()->GetViewKind();
        source.RenderMode = v->RenderMode;
      }
      return true;
    };
  }
  void TearDown() override {
    DrawingSourceHooks.Finders[kDrawingSourceModelView] = finder_;
    TaskManager->EndTasksFrom(kLevelNone);
    form->Free();
    Application->ProcessMessages();
    FreeTaskManager();
    FreeQuantityObjects();
  }

  // A shell of 6 m x 4 m: 7 x 5 nodes a metre apart, 0.2 m thick elements without a domain.
  void BuildShell() {
    TKorvDataBase& db = *desktop->Database;
    fixture::BuildGrid(db, 7, 5, false);
    TDBFeluletObj& surfaces = db.Surfaces();
    for (int64_t i = 1; i <= surfaces.Count(); ++i) {
      surfaces.SurfaceRef(i).Kind = ekShell;
      surfaces.SurfaceRef(i).Thickness = 0.2f;
    }
  }
  // A grillage of four beams around a 6 m x 4 m rectangle in the X-Y plane, of a rectangular
  // section 0.2 m wide and 0.4 m high.
  void BuildFrame() {
    TKorvDataBase& db = *desktop->Database;
    TSzelvenyRec r{};
    r.Family = 0;
    r.Width = 0.2;
    r.Height = 0.4;
    r.CentroidLeft = 0.1;
    r.CentroidBottom = 0.2;
    const int32_t section = db.Sections().AddSection(r);
    for (TCoordRec p : {TCoordRec{0, 0, 0}, {6, 0, 0}, {6, 4, 0}, {0, 4, 0}}) db.Nodes().AddNode(p, 0, true, 0);
    for (int32_t k = 0; k < 4; ++k) {
      const int64_t l = fixture::AddLine(db, k + 1, (k + 1) % 4 + 1, lkBeam);
      TLineAttrRec a{};
      db.Lines().GetAttr(l, a);
      a.Section = section;
      db.Lines().PutAttr(l, a);
    }
  }
  // The model in the display mode (1 hidden lines, 2 solid), seen from above and fitted, painted once
  // as the screen shows it.
  void Show(uint8_t mode) {
    desktop->GeometryChanged();
    TViewPanel* view = desktop->ActiveView();
    view->SetViewKind(kViewXY);
    view->FitView();
    const uint8_t lineKind = view->DrawingKind;
    view->SetRenderMode(mode);
    view->SetDrawingKind(mode == 2 ? 17 : lineKind);
    view->MarkInvalid(kGLAll);
    view->Repaint();
    Application->ProcessMessages();
  }

  // The page as the drawing print dialog exports it: A4 landscape, release 12.
  bool Export(const std::string& file, double scale) {
    TComposer c;
    c.FDataBase = desktop->Database.get();
    c.SetSource(kDrawingSourceModelView);
    c.FOutputMode = 2;
    c.FDpi = 96;
    c.FOutputWidth = 2970;
    c.FOutputHeight = 2100;
    c.FAllWindows = 0;
    c.FMargins = {200, 100, 100, 100};
    c.SetScale(scale);
    return c.ExportDXFPage(file, 0);
  }

  // Python's DXF reader on the file: the entities on a layer and the extents of its lines.
  static std::string SolidViewDxfTestLayer(const std::string& file, const std::string& layer) {
    const std::string cmd =
        "/usr/bin/python3 -c \"import ezdxf,sys\nd=ezdxf.readfile(sys.argv[1])\n"
        "es=[e for e in d.modelspace() if e.dxf.layer==sys.argv[2]]\n"
        "ls=[e for e in es if e.dxftype()=='LINE']\n"
        "xs=[p.x for e in ls for p in (e.dxf.start,e.dxf.end)] or [0]\n"
        "ys=[p.y for e in ls for p in (e.dxf.start,e.dxf.end)] or [0]\n"
        "print(len(es), len(ls), max(xs)-min(xs), max(ys)-min(ys))\" '" +
        file + "' '" + layer + "' 2>&1";
    std::FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return "popen failed";
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    const int rc = ::pclose(p);
    return rc == 0 ? out : "failed: " + out;
  }

  TProgramTextsOpen texts;
  ScratchFolder folder;
  TForm* form = nullptr;
  TModellViewDesktop* desktop = nullptr;

 private:
  TDrawingSourceFinder finder_;
};

}  // namespace

TEST_F(SolidViewDxfTest, ShellAndFrameAreOnTheirLayersAtTheChosenScale) {
  struct Case {
    const char* name;
    uint8_t mode;
    bool frame;
    const char* layer;
    int minLines;
    double width, height;  // mm at 1:100
  };
  // The solid shell: the top and bottom edges of the walls on its 20 border edges, 6 m x 4 m. The solid
  // frame: each beam's four longitudinal edges; seen from above the section's 0.2 m width shows, half
  // of it outside the rectangle on every side: 6.2 m x 4.2 m. The shell with hidden lines: its 58 edge
  // lines (6 x 5 along x, 7 x 4 along y) as lines.
  const Case cases[] = {{"solid shell", 2, false, "EDGE_LINES", 2 * 20, 60, 40},
                        {"solid frame", 2, true, "BEAMS", 4 * 4, 62, 42},
                        {"hidden-line shell", 1, false, "EDGE_LINES", 58, 60, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (c.frame) BuildFrame();
    else BuildShell();
    Show(c.mode);
    ASSERT_EQ(desktop->ActiveView()->RenderMode, c.mode);
    const std::string file = folder.File(std::to_string(&c - cases) + ".dxf");
    ASSERT_TRUE(Export(file, 100));
    const std::string out = SolidViewDxfTestLayer(file, c.layer);
    std::istringstream in(out);
    int entities = -1, lines = -1;
    double width = 0, height = 0;
    in >> entities >> lines >> width >> height;
    EXPECT_GE(lines, c.minLines) << out;
    EXPECT_NEAR(width, c.width, 0.2) << out;
    EXPECT_NEAR(height, c.height, 0.2) << out;
  }
}
