// On a real X display the model view desktop shows a frame model (also deformed by a result) and a plate model in three split views (X-Z, perspective, X-Y) with the axis symbol drawn over each, the plate also as a shell in the solid view and on an elastic bed with supports (hatch and wide pens in the OpenGL picture), the frame with I sections in the solid view, and the view's metafile plays back to the same model (each picture saved as a PNG to be looked at); the display tells where the pointer is and what is held down without taking any input.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/StringTable.h"
#include "graphics/drawing/StdDrawing.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Metafile.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/InputState.h"
#include "platform/vcl/TestResponder.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"
#include "ui/views/tests/ResultFileFixture.h"

namespace {

std::string Picture(const std::string& name) { return std::string(KORVAN_BIN_DIR) + "/../desktop-" + name + ".png"; }

// Pixels of the picture (the strips of bars and buttons left out) of
// another colour than the most common one, the view's background.
int DrawnPixels(TViewPanel* v) {
  const TGrab g = Grab(v);
  std::map<TColor, int> colours;
  for (int y = 0; y < g.Height - v->StripWidth(); y += 2)
    for (int x = 0; x < g.Width - v->StripWidth(); x += 2) ++colours[g.Pixel(x, y)];
  int most = 0;
  for (const auto& [c, n] : colours) most = std::max(most, n);
  int total = 0;
  for (const auto& [c, n] : colours) total += n;
  return total - most;
}

// Pixels of the axis symbol's colour in the lower left corner of a view, above its strip.
int AxisSymbolPixels(TViewPanel* v) {
  const TGrab g = Grab(v);
  int n = 0;
  for (int y = std::max(0, g.Height - v->StripWidth() - 70); y < g.Height - v->StripWidth(); ++y)
    for (int x = 0; x < std::min(g.Width, 70); ++x) n += g.Pixel(x, y) == (DrawColor(79) & 0xFFFFFF);
  return n;
}

// A space frame of two bays and two storeys, one bay deep.
void BuildFrame(TKorvDataBase& db) {
  auto node = [&](double x, double y, double z) { return int32_t(db.Nodes().AddNode({x, y, z}, 0, false, 0)); };
  int32_t n[3][2][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 3; ++k) n[i][j][k] = node(6.0 * i, 5.0 * j, 3.5 * k);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 3; ++k) {
        if (k + 1 < 3) fixture::AddLine(db, n[i][j][k], n[i][j][k + 1], lkBeam);
        if (k == 0) continue;
        if (i + 1 < 3) fixture::AddLine(db, n[i][j][k], n[i + 1][j][k], lkBeam);
        if (j + 1 < 2) fixture::AddLine(db, n[i][j][k], n[i][j + 1][k], lkBeam);
      }
}

// A wall of 8 x 4 plate elements in the X-Z plane with its edge lines.
void BuildPlate(TKorvDataBase& db) {
  constexpr int nx = 9, nz = 5;
  auto id = [](int i, int k) { return k * nx + i + 1; };
  for (int k = 0; k < nz; ++k)
    for (int i = 0; i < nx; ++i) db.Nodes().AddNode({1.0 * i, 0, 1.0 * k}, 0, false, 0);
  std::map<std::pair<int, int>, int32_t> lines;
  auto line = [&](int a, int b) {
    auto [it, added] = lines.try_emplace({a, b}, 0);
    if (added) it->second = int32_t(fixture::AddLine(db, a, b, lkPlainEdge));
    return it->second;
  };
  for (int k = 0; k + 1 < nz; ++k)
    for (int i = 0; i + 1 < nx; ++i) {
      const int a = id(i, k), b = id(i + 1, k), c = id(i + 1, k + 1), d = id(i, k + 1);
      fixture::AddSurface(db, {a, b, c, d}, {line(a, b), line(b, c), line(d, c), line(a, d)}, ekPlate);
    }
}

// The frame swaying along x, more the higher a node lies.
class TSway : public TViewResultObjects {
 public:
  explicit TSway(TKorvDataBase& db) : db_(db) {}
  bool Translation(int32_t kind, int64_t index, int32_t, TVector3& t) const override {
    if (kind != 0) return false;
    TVector3 p{};
    db_.Nodes().GetCoord(index, p);
    t = {0.12 * p.z, 0, -0.02 * p.z};
    return true;
  }
  void BarSections(int64_t, int32_t, int32_t, std::vector<TBarSection>& sections) const override { sections.clear(); }

 private:
  TKorvDataBase& db_;
};
const TSway* sway = nullptr;

class TPicturesDesktop {
 public:
  explicit TPicturesDesktop(const char* caption) {
    form.SetCaption(caption);
    form.SetBounds(20, 20, 960, 640);
    desktop = new TModellViewDesktop(&form, &form);
    desktop->Create();
  }
  // A | (B over C): X-Z, perspective, X-Y; every view fitted to the model.
  void ThreeViews(uint8_t renderMode = 0) {
    desktop->SplitVertical(1, 0.5);
    desktop->SplitHorizontal(2, 0.5);
    desktop->View(2)->SetViewKind(kViewPersp);
    desktop->View(2)->SetViewAngles(25, 0, 35);
    desktop->View(3)->SetViewKind(kViewXY);
    form.Show();
    ASSERT_TRUE(WaitUntilShown(&form));
    for (int32_t i = 1; i <= desktop->ViewCount(); ++i) {
      TViewPanel* v = desktop->View(i);
      if (renderMode != 0) {
        v->SetRenderMode(renderMode);
        v->SetDrawingKind(17);
      }
      v->Invalidate({vcFlagSizes, vcPartFlags, vcPositions});
      v->FitView(false, false);
      v->MarkInvalid(kGLAll);
      v->Repaint();
    }
    Application->ProcessMessages();
  }
  TForm form{nullptr};
  TModellViewDesktop* desktop = nullptr;
};

}  // namespace

TEST(DesktopPictures, FrameAndPlateModelsOnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("DesktopPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the desktop's pictures are not as they should be on the X display";
}

TEST(DesktopPicturesChild, FrameAndPlateModelsInThreeViewsAndAsAMetafile) {
  if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
  ApplyColorScheme(0, 0);
  ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
  OpenTextTables();
  CreateTaskManager();
  {
    TPicturesDesktop frame("A space frame: X-Z, perspective and X-Y views");
    BuildFrame(*frame.desktop->Database);
    frame.ThreeViews();
    ASSERT_TRUE(GrabToPng(&frame.form, Picture("frame")));
    for (int32_t i = 1; i <= 3; ++i) EXPECT_GT(DrawnPixels(frame.desktop->View(i)), 40) << "view " << i << " shows no model";
    // The overlay drawn over the OpenGL picture: the axis symbol of every view.
    for (int32_t i = 1; i <= 3; ++i)
      EXPECT_GT(AxisSymbolPixels(frame.desktop->View(i)), 20) << "view " << i << " shows no axis symbol";
    // The X-Z view as a metafile, played back onto a picture of its own size.
    TViewPanel* xz = frame.desktop->View(1);
    std::unique_ptr<TMetafile> m = xz->CreateViewMetafile();
    ASSERT_NE(m, nullptr);
    TBitmap played(m->Width(), m->Height());
    played.Canvas().Brush.Color = clWhite;
    played.Canvas().FillRect(Rect(0, 0, m->Width(), m->Height()));
    m->Play(played.Canvas(), Rect(0, 0, m->Width(), m->Height()));
    played.SaveToPng(Picture("frame-metafile"));
    int dark = 0;
    for (int y = 0; y < played.Height(); y += 2)
      for (int x = 0; x < played.Width(); x += 2) dark += played.Pixel(x, y) != clWhite ? 1 : 0;
    EXPECT_GT(dark, 100) << "the metafile holds no drawing";
  }
  {
    // The first static result shown deformed: the sway read through the view's result objects.
    TPicturesDesktop deformed("The space frame deformed by its first load case");
    TKorvDataBase& db = *deformed.desktop->Database;
    BuildFrame(db);
    fixture::AddLoadCases(db, 3);
    fixture::WriteResultSets(db, 1 << 1);
    db.ModelSettings.ResultScales[6] = 1;
    const TSway objects(db);
    sway = &objects;
    BindResultObjectsProc = [](TKorvDataBase*, uint8_t, uint8_t) -> const TViewResultObjects* { return sway; };
    TViewPanel* first = deformed.desktop->View(1);
    first->SetResultCase(1, 1, false, 0, 1);
    first->SetDisplayKind(1);
    first->SetDeformedMode(1);
    deformed.ThreeViews();
    ASSERT_TRUE(GrabToPng(&deformed.form, Picture("frame-deformed")));
    for (int32_t i = 1; i <= 3; ++i) {
      EXPECT_EQ(deformed.desktop->View(i)->ResultObjects, sway) << "view " << i;
      EXPECT_GT(DrawnPixels(deformed.desktop->View(i)), 40) << "view " << i << " shows no model";
    }
    TVector3 top{};
    deformed.desktop->View(1)->NodePos.GetCoord(3, top);  // the first column's top
    EXPECT_NEAR(top.x, 0.12 * 7, 1e-9);
    BindResultObjectsProc = nullptr;
  }
  {
    TPicturesDesktop plate("A wall of plate elements: X-Z, perspective and X-Y views");
    BuildPlate(*plate.desktop->Database);
    plate.ThreeViews();
    ASSERT_TRUE(GrabToPng(&plate.form, Picture("plate")));
    // The mesh lines show with the mesh switch on (the elements' faces wait for their drawers).
    EXPECT_GT(DrawnPixels(plate.desktop->View(1)), 200) << "the wall's mesh is not drawn";
    EXPECT_GT(DrawnPixels(plate.desktop->View(2)), 200) << "the wall's mesh is not drawn";
  }
  {
    // The wall as a shell 0.3 thick in the solid view, in its material's colours.
    TPicturesDesktop shell("A shell of plate elements in the solid view: X-Z, perspective and X-Y views");
    TKorvDataBase& db = *shell.desktop->Database;
    BuildPlate(db);
    TMaterialRec m{};
    m.FillColor = int32_t(0x5090D0);
    m.OutlineColor = int32_t(0x204060);
    const int32_t material = int32_t(db.Materials().AddMaterial(m));
    for (int64_t i = 1; i <= db.Surfaces().Count(); ++i) {
      TSurfaceRec r = db.Surfaces().Surface(i);
      r.Material = material;
      r.Thickness = 0.3f;
      db.Surfaces().PutSurface(i, r);
    }
    shell.ThreeViews(2);
    ASSERT_TRUE(GrabToPng(&shell.form, Picture("plate-solid")));
    // Pixels off the white background (every second one): the wall's face fills much of the X-Z view,
    // and seen edge-on in the X-Y view it is a band of its thickness, not a line.
    auto drawn = [](TViewPanel* v, bool fillOnly) {
      const TGrab g = Grab(v);
      int n = 0;
      for (int y = g.Height / 3; y < g.Height - v->StripWidth(); y += 2)  // below the info panel
        for (int x = 0; x < g.Width - v->StripWidth(); x += 2)
          n += fillOnly ? g.Pixel(x, y) == TColor(0x5090D0) : g.Pixel(x, y) != clWhite;
      return n;
    };
    EXPECT_GT(drawn(shell.desktop->View(1), false), 15000) << "the wall's face is not drawn as a body";
    EXPECT_GT(drawn(shell.desktop->View(1), true), 15000) << "the wall's face is not in its material's colour";
    EXPECT_GT(drawn(shell.desktop->View(3), false), 1000) << "the wall seen edge-on shows no thickness";
  }
  {
    // The wall on an elastic bed, held at its foot: the bed's cross hatch and
    // the wide strokes of the supports reach the OpenGL picture.
    TPicturesDesktop bedded("A wall on an elastic bed, supported at its foot: X-Z, perspective and X-Y views");
    TKorvDataBase& db = *bedded.desktop->Database;
    BuildPlate(db);
    for (int64_t i = 1; i <= db.Surfaces().Count(); ++i) db.Surfaces().SurfaceRef(i).Foundation[1] = 1e4f;
    for (int32_t node = 1; node <= 9; ++node) {
      TSupportRec r{};
      r.Node = node;
      for (double& k : r.Stiffness) k = 1e10;
      db.Supports().AddSupport(r);
    }
    db.Changed({ckSurfaceElements, ckSupports});
    bedded.ThreeViews();
    ASSERT_TRUE(GrabToPng(&bedded.form, Picture("bedded")));
    // Over the wall in the X-Z view the hatch covers some pixels and leaves the others.
    const TGrab g = Grab(bedded.desktop->View(1));
    int hatch = 0, all = 0, supports = 0;
    for (int y = 0; y < g.Height - bedded.desktop->View(1)->StripWidth(); ++y)
      for (int x = 0; x < g.Width - bedded.desktop->View(1)->StripWidth(); ++x) {
        const TColor c = g.Pixel(x, y);
        hatch += c == (DrawColor(35) & 0xFFFFFF);
        supports += c == (DrawColor(32) & 0xFFFFFF) || c == (DrawColor(33) & 0xFFFFFF);
        ++all;
      }
    EXPECT_GT(hatch, 2000) << "the bed is not hatched";
    EXPECT_LT(hatch, all / 4) << "the bed is filled, not hatched";
    EXPECT_GT(supports, 100) << "the supports are not drawn";
  }
  {
    // The frame in the solid view: solid I columns (the outline of their geometry) and thin-walled I
    // beams (their walls as surfaces), in the steel's colours.
    TPicturesDesktop solid("The space frame in the solid view: X-Z, perspective and X-Y views");
    TKorvDataBase& db = *solid.desktop->Database;
    BuildFrame(db);
    TMaterialRec m{};
    m.FillColor = int32_t(0x4080C0);
    m.OutlineColor = int32_t(0x203040);
    const int32_t material = int32_t(db.Materials().AddMaterial(m));
    db.Sections().AddSolidI(false, 0.02, 0.26, 0.02, 0.145, 0.01, 0.145);
    const int32_t column = db.Sections().Count();
    db.Sections().AddThinI(false, 0, 0.008, 0.014, 0.4, 0.18);
    const int32_t beam = db.Sections().Count();
    for (int64_t l = 1; l <= db.Lines().Count(); ++l) {
      TLineAttrRec a{};
      db.Lines().GetAttr(l, a);
      TLineInfoRec info{};
      db.Lines().GetLineInfo(l, info);
      TVector3 p{}, q{};
      db.Nodes().GetCoord(info.StartNode, p);
      db.Nodes().GetCoord(info.EndNode, q);
      a.Section = p.z != q.z ? column : beam;
      a.Material = material;
      db.Lines().PutAttr(l, a);
    }
    solid.ThreeViews(2);
    ASSERT_TRUE(GrabToPng(&solid.form, Picture("frame-solid")));
    auto filled = [](TViewPanel* v) {
      const TGrab g = Grab(v);
      int n = 0;
      for (int y = 0; y < g.Height - v->StripWidth(); y += 2)
        for (int x = 0; x < g.Width - v->StripWidth(); x += 2) n += g.Pixel(x, y) == TColor(0x4080C0);
      return n;
    };
    for (int32_t i = 1; i <= 3; ++i)
      EXPECT_GT(filled(solid.desktop->View(i)), 100) << "view " << i << " shows no bars as bodies";
  }
  // Nothing is held; the pointer is where it was put.
  SetCursorPos(Point(300, 200));
  Application->ProcessMessages();
  int32_t x = 0, y = 0;
  EXPECT_EQ(MouseButtonsHeld(x, y), 0u);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 200);
  const WORD abortKeys[] = {VK_ESCAPE, VK_ADD, 'A'};
  EXPECT_FALSE(AnyKeyHeld(abortKeys));
  FreeTaskManager();
}
