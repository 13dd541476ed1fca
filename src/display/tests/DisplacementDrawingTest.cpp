// The displacement drawing on frames run through the real analysis, drawn on
// a device that keeps every point: deformed shapes stand at node + factor x
// displacement, value labels mark each extreme once, and results that are no
// numbers draw nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../../graphics/drawing/tests/RecordingDevice.h"
#include "../../ui/views/tests/AnalysedModels.h"
#include "display/DrawElmozd.h"
#include "display/ResultDrawings.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "model/core/ModelRecords.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "results/store/ElmozdulasObj.h"
#include "results/store/ResultSets.h"
#include "graphics/devices/ProjObj.h"
#include "ui/views/ResultDrawingMaker.h"
#include "ui/views/StoreResultObjects.h"
#include "ui/views/Views.h"

namespace {

// Keeps the exact points of every line and polyline with its pen colour, and every text but the
// axis names of the reference cross, which the view writes beside the values.
class TDisplacementCapture : public TRecordingDevice {
 public:
  struct TFigure {
    TColor colour;
    std::vector<std::pair<double, double>> points;
  };
  std::vector<TFigure> figures;
  std::vector<std::string> texts;
  void Line(double x1, double y1, double x2, double y2) override {
    figures.push_back({Pen.Color, {{x1, y1}, {x2, y2}}});
    TRecordingDevice::Line(x1, y1, x2, y2);
  }
  void Polyline(int32_t n, const TPoint2D* p) override {
    TFigure f{Pen.Color, {}};
    for (int32_t i = 0; i < n; ++i) f.points.push_back({p[i].x, p[i].y});
    figures.push_back(f);
    TRecordingDevice::Polyline(n, p);
  }
  void PolylinePlane(int32_t n, const TVector3* p, int32_t xc, int32_t yc) override {
    TFigure f{Pen.Color, {}};
    for (int32_t i = 0; i < n; ++i) f.points.push_back({p[i][size_t(xc - 1)], p[i][size_t(yc - 1)]});
    figures.push_back(f);
    TRecordingDevice::PolylinePlane(n, p, xc, yc);
  }
  void TextOut(const std::string& t, double x, double y, double angle) override {
    if (!t.empty() && !IsAxisName(t)) texts.push_back(t);
    TRecordingDevice::TextOut(t, x, y, angle);
  }
  static bool IsAxisName(const std::string& t) {
    for (int32_t id = 251; id <= 256; ++id)
      if (t == DocumentText(id)) return true;
    return false;
  }
  bool AnyNonFinite() const {
    for (const TFigure& f : figures)
      for (const auto& [x, y] : f.points)
        if (!std::isfinite(x) || !std::isfinite(y)) return true;
    return false;
  }
};

// A view of an analysed model on a form of its own, its drawings from the register; the document
// texts that name the axes are opened when no test before left them open.
class DisplacementDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    BindResultObjectsProc = BindStoreResultObjects;
    InstallResultDrawings();
    ownAxisNames = !DocumentTexts;
    if (ownAxisNames) ReloadDocumentTexts();
  }
  void TearDown() override {
    if (form) form->Free();
    Application->ProcessMessages();
    BindResultObjectsProc = nullptr;
    MakeResultDrawing = nullptr;
    ResultUpdateProc = nullptr;
    if (ownAxisNames) DocumentTexts.reset();
  }
  void OpenView(TKorvDataBase& db) {
    // The model's automatic scale of displacements.
    for (int32_t id = 1; id <= 8; ++id) db.ModelSettings.ResultScales[id - 1] = 100;
    form = new TForm(nullptr);
    view = new TViewPanel(form, nullptr, 0, 0, 0, 1, 1, &db);
    view->SetParent(form);
    view->Create();
    view->SetBounds(0, 0, 600, 400);
    Application->ProcessMessages();
  }
  // Shows displacement component id of result r in display kind 1.
  void Show(int32_t id, int32_t r, uint8_t envelope = 0) {
    view->SetResultCase(1, r, true, envelope, 1);
    view->SetComponent(id);
    view->UpdateLayerCount();
    view->SetDisplayKind(1);
    view->ChooseDrawingKind();
    view->UpdateGeometry(true);
    // The view's first pass loads the results and places what it shows.
    TDisplacementCapture warmUp;
    Paint(warmUp);
  }
  void Paint(TDisplacementCapture& dev) {
    TDrawElmozd d(&dev, view);
    d.Paint(kAllParts);
  }
  TForm* form = nullptr;
  TViewPanel* view = nullptr;
  bool ownAxisNames = false;
};

// The deformed frame: every line's deformed shape (pen colour 85) runs
// through its end nodes moved by the deformation factor times their
// displacements as the result store holds them; the view chose the
// displacement drawing for the kind.
TEST_F(DisplacementDrawing, DeformedShapesStandAtNodesPlusScaledDisplacements) {
  analysed::TAnalysedModel m;
  analysed::BuildFrame(m.db);
  ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
  TKorvDataBase& db = m.db;
  OpenView(db);
  for (int32_t r = 1; r <= 2; ++r) {
    SCOPED_TRACE(r);
    Show(3, r);
    ASSERT_EQ(view->DrawingKind, 1);
    ASSERT_NE(dynamic_cast<TDrawElmozd*>(view->Drawing.get()), nullptr);
    TDisplacementCapture dev;
    Paint(dev);
    const double f = view->DeformationScale();
    ASSERT_GT(f, 0);
    int32_t xa = 1, ya = 2;
    view->ScreenAxes(xa, ya);
    auto displaced = [&](int32_t node) {
      TVector3 p{};
      db.Nodes().GetCoord(node, p);
      TElmozdulasRec d{};
      EXPECT_TRUE(db.ResultSets()->StatikaI->Displacements[0]->GetDisplacement(r, node, d));
      const TVector3 w{p.x + f * d.v[0], p.y + f * d.v[1], p.z + f * d.v[2]};
      TVector3 s{};
      view->ProjectDrawPoint(w, s);
      return std::pair{s[size_t(xa - 1)], s[size_t(ya - 1)]};
    };
    const TColor deformed = DrawColor(kDeformedColour);
    std::vector<TDisplacementCapture::TFigure> shapes;
    for (const auto& fig : dev.figures)
      if (fig.colour == deformed) shapes.push_back(fig);
    // Beams 1, 2, 5, the truss and the spring.
    ASSERT_EQ(shapes.size(), 5u);
    // Line 5, the beam on an elastic bed, is left out: the analysis stores
    // section displacements of bedded beams that miss their end nodes.
    for (int64_t l = 1; l <= 4; ++l) {
      SCOPED_TRACE(l);
      const TLineNodeRec& ends = db.Lines().Line(l);
      const auto a = displaced(ends.N1), b = displaced(ends.N2);
      const double tol = 1e-9 + 1e-7 * std::max(std::fabs(a.first) + std::fabs(a.second), 1.0);
      const bool found = std::any_of(shapes.begin(), shapes.end(), [&](const auto& s) {
        const auto& p = s.points;
        auto near = [&](const std::pair<double, double>& u, const std::pair<double, double>& v) {
          return std::fabs(u.first - v.first) < tol && std::fabs(u.second - v.second) < tol;
        };
        return p.size() >= 2 && ((near(p.front(), a) && near(p.back(), b)) || (near(p.front(), b) && near(p.back(), a)));
      });
      EXPECT_TRUE(found);
    }
    EXPECT_FALSE(dev.AnyNonFinite());
  }
}

// Value labels: with switch 31 each node's value is written once (nodes of
// magnitude at most 1e-8, the held ones, get none); with 72 too only the
// extremes; an envelope writes each node's minimum and maximum.
TEST_F(DisplacementDrawing, NodeLabelsMarkEachExtremeOnce) {
  analysed::TAnalysedModel m;
  analysed::BuildFrame(m.db);
  ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
  TKorvDataBase& db = m.db;
  OpenView(db);
  Show(3, 1);
  view->SetSwitch(31, 1);
  std::vector<std::string> expected;
  TDisplacementCapture first;
  TDrawElmozd probe(&first, view);
  probe.Paint(kAllParts);

  for (int32_t n = 1; n <= db.Nodes().Count(); ++n) {
    float v = 0;
    if (probe.NodeValue(0, n, v) && std::fabs(v) > 1e-8) {
      const std::string t = probe.ValueText(v);
      if (!t.empty() && t.find_first_of("123456789") != std::string::npos) expected.push_back(t);
    }
  }
  ASSERT_FALSE(expected.empty());
  struct TCase {
    const char* name;
    bool extremesOnly;
  };
  for (const TCase c : {TCase{"all nodes", false}, TCase{"extremes only", true}}) {
    SCOPED_TRACE(c.name);
    view->SetSwitch(72, c.extremesOnly ? 1 : 0);
    TDisplacementCapture dev;
    Paint(dev);
    std::map<std::string, int> seen;
    for (const std::string& t : dev.texts) ++seen[t];
    if (!c.extremesOnly) {
      EXPECT_EQ(dev.texts.size(), expected.size());
      for (const std::string& t : expected) EXPECT_GE(seen[t], 1) << t;
    } else {
      // The largest displacement of the model is an extreme and is written once.
      float lo = std::numeric_limits<float>::max(), hi = -lo;
      for (int32_t n = 1; n <= db.Nodes().Count(); ++n) {
        float v = 0;
        if (probe.NodeValue(0, n, v)) lo = std::min(lo, v), hi = std::max(hi, v);
      }
      const float largest = std::fabs(lo) > std::fabs(hi) ? lo : hi;
      EXPECT_EQ(seen[probe.ValueText(largest)], 1);
      EXPECT_LE(dev.texts.size(), expected.size());
    }
  }
}

// A mechanism gives displacements that are no numbers: nothing of them is
// drawn and the drawing finishes.
class TNaNResults : public TViewResultObjects {
 public:
  bool Translation(int32_t, int64_t, int32_t, TVector3& t) const override {
    const double n = std::numeric_limits<double>::quiet_NaN();
    t = {n, n, n};
    return true;
  }
  void BarSections(int64_t, int32_t, int32_t, std::vector<TBarSection>& s) const override {
    const double n = std::numeric_limits<double>::quiet_NaN();
    s = {{0, {n, n, n}}, {1, {n, 0, n}}};
  }
  bool Displacement(int32_t, int64_t, int32_t, TDisplacementValues& v) const override {
    for (float& x : v.v) x = std::numeric_limits<float>::quiet_NaN();
    v.Resultant[0] = v.Resultant[1] = std::numeric_limits<float>::quiet_NaN();
    return true;
  }
};

TEST_F(DisplacementDrawing, DisplacementsThatAreNoNumbersDrawNothing) {
  analysed::TAnalysedModel m;
  analysed::BuildFrame(m.db);
  ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
  OpenView(m.db);
  BindResultObjectsProc = [](TKorvDataBase*, uint8_t, uint8_t) -> const TViewResultObjects* {
    static TNaNResults nan;
    return &nan;
  };
  Show(3, 1);
  view->SetSwitch(31, 1);
  view->SetSwitch(32, 1);
  for (const uint8_t kind : {1, 2, 4}) {
    SCOPED_TRACE(int(kind));
    view->SetDisplayKind(kind);
    TDisplacementCapture dev;
    ASSERT_NO_THROW(Paint(dev));
    EXPECT_FALSE(dev.AnyNonFinite());
    EXPECT_TRUE(dev.texts.empty());

    for (const auto& fig : dev.figures) EXPECT_NE(fig.colour, DrawColor(kDeformedColour));
  }
  // The view's own device too.
  ASSERT_NO_THROW(view->Repaint());
}

}  // namespace

namespace {

// A plate slab's deflection in colour bands and iso-lines: every element is
// drawn by its values (bands fill it, lines cross it), and no point drawn is
// other than a number.
TEST_F(DisplacementDrawing, ASlabsDeflectionIsDrawnInBandsAndIsoLines) {
  analysed::TAnalysedModel m;
  analysed::BuildSlab(m.db, 3, ekPlate);
  ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
  OpenView(m.db);
  Show(3, 1);
  view->SetViewKind(uint8_t(kTopView));
  view->UpdateGeometry(true);
  struct TKindCase {
    uint8_t kind;
    const char* figure;
    int least;
  };
  for (const TKindCase c : {TKindCase{3, "Polygon", 9}, TKindCase{2, "Line", 9}}) {
    SCOPED_TRACE(int(c.kind));
    view->SetDisplayKind(c.kind);
    view->ChooseDrawingKind();
    TDisplacementCapture warm;
    Paint(warm);
    TDisplacementCapture dev;
    dev.penInLog = true;
    Paint(dev);
    // Bands and iso-lines take the colours of the scale: several of them,
    // where the plain model draws its faces and edges in one colour each.
    std::set<std::string> colours;
    for (const std::string& e : dev.log)
      if (e.rfind(c.figure, 0) == 0) colours.insert(e.substr(e.find(c.kind == 3 ? " brush" : " pen")));
    EXPECT_GE(dev.Count(c.figure), c.least);
    EXPECT_GE(colours.size(), 3u);
    EXPECT_FALSE(dev.AnyNonFinite());
  }
}

}  // namespace

namespace {

// Values along the beams (switch 32, node values off) in extremes only
// (switch 72): the largest deflection, at the joint of two beams, is
// written once.
TEST_F(DisplacementDrawing, BeamLabelsWriteTheJointsExtremeOnce) {
  analysed::TAnalysedModel m;
  analysed::BuildFrame(m.db);
  // A soft steel, so that the deflections read in metres.
  TMaterialRec soft{};
  m.db.Materials().GetMaterial(1, soft);
  soft.Ex = 2.1e5;
  m.db.Materials().PutMaterial(1, soft);
  ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
  OpenView(m.db);
  Show(3, 1);
  view->SetSwitch(31, 0);
  view->SetSwitch(32, 1);
  view->SetSwitch(72, 1);
  TDisplacementCapture dev;
  TDrawElmozd d(&dev, view);
  d.Paint(kAllParts);
  float lowest = 0;
  for (int32_t n = 1; n <= m.db.Nodes().Count(); ++n) {
    float v = 0;
    if (d.NodeValue(0, n, v)) lowest = std::min(lowest, v);
  }
  ASSERT_LT(lowest, 0);
  std::string all;
  int written = 0;
  for (const std::string& t : dev.texts) {
    all += t + " ";
    written += std::fabs(std::stod(t) - lowest) < 1e-4 * std::fabs(lowest);  // written to six decimals
  }
  EXPECT_EQ(written, 1) << lowest << " among " << all;
}

}  // namespace
