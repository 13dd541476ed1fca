// The influence line drawing over a frame run through the real analysis, its
// values read from the case's translations: node labels moved only along the
// influence component's axis, the hatched shapes scaled by the influence
// component while the displacement scale stays as it was, and the labels of
// a beam without a display kind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "display/DrawHatasabra.h"
#include "display/tests/AnalysedViewFixture.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/stores/PackedField.h"
#include "graphics/drawing/tests/RecordingDevice.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAnyagObj.h"
#include "results/texts/ResultLabels.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "ui/views/StoreResultObjects.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/Views.h"
#include "ui/views/tests/AnalysedModels.h"

namespace {

// Keeps the texts with their place and the plane polylines with their pen colour.
class TInfluenceDevice : public TRecordingDevice {
 public:
  struct TText {
    std::string text;
    double x, y;
  };
  std::vector<TText> texts;
  std::vector<std::pair<TColor, std::vector<TVector3>>> polylines;
  TInfluenceDevice() : TRecordingDevice(400, 300) { SetWindow(-3, -3, 12, 6); }
  void TextOut(const std::string& t, double x, double y, double) override { texts.push_back({t, x, y}); }
  void PolylinePlane(int32_t n, const TVector3* p, int32_t, int32_t) override {
    polylines.emplace_back(Pen.Color, std::vector<TVector3>(p, p + n));
  }
  std::vector<std::vector<TVector3>> InColour(TColor c) const {
    std::vector<std::vector<TVector3>> out;
    for (const auto& [colour, points] : polylines)
      if (colour == c) out.push_back(points);
    return out;
  }
};

class InfluenceDrawing : public TAnalysedViewTest {
 protected:
  void SetUp() override {
    TAnalysedViewTest::SetUp();
    analysed::BuildFrame(model.db);
    // A soft material, so that the values read as more than zero in their unit.
    TMaterialRec m{};
    model.db.Materials().GetMaterial(1, m);
    m.Ex = 2.1e3;
    model.db.Materials().PutMaterial(1, m);
    ASSERT_TRUE(model.Run()) << analysed::TAnalysedModel::Error();
    OpenFrontView();
    view->SetSwitch(13, 0);
  }
  void TearDown() override {
    drawing.reset();
    TAnalysedViewTest::TearDown();
  }
  // Case 2 pushes node 2 along x and node 6 down: its translations stand for influence values.
  void Show(int32_t component, uint8_t displayKind) {
    model.db.ModelSettings.ResultScales[6] = 1;
    view->SetResultCase(1, 2, true, 0, 1);
    view->SetComponent(component);
    view->SetDisplayKind(displayKind);
    view->UpdateLayerCount();
    view->ClearResultBuffers();
    view->BuildResultBuffers();
    drawing = std::make_unique<TDrawHatasabra>(&dev, view);
    drawing->View = view;
    drawing->PrepareDraw();
    dev.texts.clear();
    dev.polylines.clear();
  }
  TVector3 Translation(int32_t node) {
    TVector3 t{};
    BindStoreResultObjects(&model.db, 1, 0)->Translation(0, node, 2, t);
    return t;
  }
  TInfluenceDevice dev;
  std::unique_ptr<TDrawHatasabra> drawing;
};

// Each node's label stands at the node moved along the component's axis by its translation
// times the deformation factor, whatever it moved along the other axes, and reads the value.
TEST_F(InfluenceDrawing, NodeLabelsMoveOnlyAlongTheComponentsAxis) {
  int movedAcross = 0, labelled = 0;
  for (const int32_t component : {15, 17}) {
    SCOPED_TRACE(component);
    Show(component, 1);
    view->SetSwitch(31, 1);
    view->SetSwitch(72, 0);  // every node, not only the extremes
    model.db.ModelSettings.ResultScales[6] = 1e4;  // the small translations made visible
    // Values in exponent form, so that the frame's small translations read as numbers.
    ASSERT_NE(drawing->Unit, nullptr);
    TMertekObj& unit = const_cast<TMertekObj&>(*drawing->Unit);
    const bool exponent = unit.ExponentForm;
    unit.ExponentForm = true;
    struct TBack {
      TMertekObj& u;
      bool e;
      ~TBack() { u.ExponentForm = e; }
    } back{unit, exponent};
    const int32_t axis = component == 15 ? 0 : 2;
    const double f = drawing->DeformationFactor();
    const double px = dev.PixelsToWorldX(1);
    for (int32_t node = 1; node <= model.db.Nodes().Count(); ++node) {
      SCOPED_TRACE(node);
      dev.texts.clear();
      drawing->DrawNode(node, false);
      const TVector3 t = Translation(node);
      // A value that reads 0 in its unit carries no label.
      const std::string text = drawing->ValueText(t[size_t(axis)]);
      const size_t digits = text.find_first_of("+-.0123456789");
      if (!(std::fabs(t[size_t(axis)]) > 1e-10) || digits == std::string::npos ||
          std::strtod(text.c_str() + digits, nullptr) == 0) {
        EXPECT_TRUE(dev.texts.empty());
        continue;
      }
      ++labelled;
      TVector3 at{};
      model.db.Nodes().GetCoord(node, at);
      const double other = t[size_t(2 - axis)];
      movedAcross += std::fabs(other * f) > 10 * px;
      ASSERT_EQ(dev.texts.size(), 1u);
      EXPECT_EQ(dev.texts[0].text, text);
      const double x = at.x + (axis == 0 ? t.x * f : 0), z = at.z + (axis == 2 ? t.z * f : 0);
      EXPECT_NEAR(dev.texts[0].x, x + 2 * px, 1e-6);
      EXPECT_NEAR(dev.texts[0].y, z, 1e-6);
    }
  }
  // The frame's nodes move along both axes visibly, so the test tells the axes apart.
  EXPECT_GT(movedAcross, 0);
  EXPECT_GE(labelled, 4);
}

// A pass draws the hatched shapes at the influence component's scale: doubling it doubles
// every offset from the undeformed beam, doubling the displacement scale changes nothing,
// and after each pass the displacement scale of the view and of the model is its own.
TEST_F(InfluenceDrawing, ShapesFollowTheInfluenceScaleAndLeaveTheDisplacementScale) {
  Show(17, 1);
  model.db.ModelSettings.ResultScales[6] = 3;
  model.db.ModelSettings.ResultScales[16] = 5;
  view->StoreScaleFactor(7, 1.5f);
  view->StoreScaleFactor(17, 1);
  auto shapes = [&]() {
    dev.polylines.clear();
    const float own = view->GetScaleFactor(7);
    drawing->Paint(kAllParts);
    EXPECT_EQ(view->GetScaleFactor(7), own);
    EXPECT_EQ(Val(model.db.ModelSettings.ResultScales[6]), 3.0f);
    return dev.InColour(DrawColor(kDeformedColour));
  };
  const auto base = shapes();
  view->StoreScaleFactor(17, 2);
  const auto doubled = shapes();
  view->StoreScaleFactor(7, 4.5f);
  const auto sameAgain = shapes();
  view->StoreScaleFactor(17, 0);
  const auto undeformed = shapes();
  ASSERT_FALSE(base.empty());
  ASSERT_EQ(doubled.size(), base.size());
  ASSERT_EQ(sameAgain.size(), base.size());
  ASSERT_EQ(undeformed.size(), base.size());
  double largest = 0;
  for (size_t k = 0; k < base.size(); ++k) {
    ASSERT_EQ(doubled[k].size(), base[k].size());
    for (size_t j = 0; j < base[k].size(); ++j)
      for (size_t a = 0; a < 3; ++a) {
        const double offset = base[k][j][a] - undeformed[k][j][a];
        largest = std::max(largest, std::fabs(offset));
        EXPECT_NEAR(doubled[k][j][a] - undeformed[k][j][a], 2 * offset, 1e-9);
        EXPECT_NEAR(sameAgain[k][j][a], doubled[k][j][a], 1e-9);
      }
  }
  EXPECT_GT(largest, 0);
}

// Without a display kind a beam still carries its values along the line when switch 32 asks;
// a truss does not.
TEST_F(InfluenceDrawing, ABeamWithoutADisplayKindStillCarriesItsValues) {
  Show(17, 0);
  view->SetSwitch(32, 1);
  drawing->DrawLine(5, false);  // the bedded beam 3-6 under the load at node 6
  EXPECT_FALSE(dev.texts.empty());
  dev.texts.clear();
  drawing->DrawLine(3, false);  // the truss
  EXPECT_TRUE(dev.texts.empty());
}

}  // namespace
