// The line support force drawing on models run through the real analysis: a
// rib on a line support along a surface edge and a frame with a bedded beam.
// The diagram's points stand off the edge and the bar by the stored forces;
// a beam without a bed draws as the model drawing draws it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "display/SupportForceDrawing.h"
#include "display/tests/AnalysedViewFixture.h"
#include "foundation/settings/QuantityObjects.h"
#include "graphics/drawing/tests/RecordingDevice.h"
#include "model/core/LocalFrame.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "results/texts/ResultLabels.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "ui/views/StoreResultObjects.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/Views.h"
#include "ui/views/tests/AnalysedModels.h"

namespace {

// Bed reactions given by the test (the linear analysis stores none for beams).
class TGivenBeamBeds : public TViewResultObjects {
 public:
  TRudAgyReaRec bed{};
  bool Translation(int32_t, int64_t, int32_t, TVector3&) const override { return false; }
  void BarSections(int64_t, int32_t, int32_t, std::vector<TBarSection>& s) const override { s.clear(); }
  bool BeamBed(int32_t, int32_t, TRudAgyReaRec& r) const override {
    r = bed;
    return true;
  }
};

class LineSupportDrawing : public TAnalysedViewTest {
 protected:
  void Open(void (*build)(TKorvDataBase&), int32_t component, uint8_t displayKind) {
    build(model.db);
    ASSERT_TRUE(model.Run()) << analysed::TAnalysedModel::Error();
    OpenFrontView();
    view->SetSwitch(32, 1);
    view->SetResultCase(1, 1, true, 0, 1);
    view->SetComponent(component);
    view->SetDisplayKind(displayKind);
    view->UpdateLayerCount();
    view->ClearResultBuffers();
    view->BuildResultBuffers();
    dev.SetWindow(-3, -3, 12, 6);
    drawing = std::make_unique<TDrawVTamIge>(&dev, view);
    drawing->View = view;
    drawing->PrepareDraw();
  }
  void TearDown() override {
    drawing.reset();
    TAnalysedViewTest::TearDown();
  }
  double Scale(int32_t component) const { return view->DrawResults()->RaiseScale(component); }
  TRecordingDevice dev{400, 300};
  std::unique_ptr<TDrawVTamIge> drawing;
};

// The rib's edge runs along x: the vertical line force (52) stands off the edge along global
// z at its start, middle and end by the stored support forces, and is labelled.
TEST_F(LineSupportDrawing, EdgeSupportDiagramStandsOffTheEdgeByTheStoredForces) {
  Open(analysed::BuildSupportedRib, 52, 1);
  const int32_t support = 1;
  std::vector<TSupportForceValues> f;
  BindStoreResultObjects(&model.db, 1, 0)->SupportForces(support, 1, f);
  ASSERT_EQ(f.size(), 3u);
  std::array<TVector3, 5> p{};
  std::array<float, 6> o{};
  std::array<bool, 2> ends{};
  ASSERT_TRUE(drawing->GetEdgePoints(support, 0, p, o, ends));
  int32_t first = 0, second = 0;
  model.db.Supports().GetEdgeEnds(support, first, second);
  TVector3 a{}, b{};
  model.db.Nodes().GetCoord(first, a);
  model.db.Nodes().GetCoord(second, b);
  const TVector3 base[3] = {a, {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2}, b};
  double largest = 0;
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const double v = f[size_t(k)].v[2];
    largest = std::max(largest, std::fabs(v));
    EXPECT_NEAR(o[size_t(2 * k + 1)], v, 1e-4 * std::fabs(v) + 1e-6);
    EXPECT_NEAR(p[size_t(k + 1)].x, base[k].x, 1e-9);
    EXPECT_NEAR(p[size_t(k + 1)].y, base[k].y, 1e-9);
    EXPECT_NEAR(p[size_t(k + 1)].z - base[k].z, v * Scale(52), 1e-4 * std::fabs(v * Scale(52)) + 1e-9);
  }
  EXPECT_GT(largest, 1e-3);
  EXPECT_NEAR(p[0].x, a.x, 1e-12);
  EXPECT_NEAR(p[4].x, b.x, 1e-12);
  dev.log.clear();
  drawing->DrawSupport(support, false);
  EXPECT_GT(dev.Count("Text"), 0);
}

// The bedded beam 3-6 of the frame: its diagram stands off the beam along its local z by the
// bed reactions at both ends; the unbedded beam 1 draws exactly as in the model drawing.
TEST_F(LineSupportDrawing, BedDiagramOfABeamAndNoneWithoutABed) {
  Open(analysed::BuildFrame, 52, 1);
  constexpr int32_t kBedded = 5, kPlain = 1;
  TGivenBeamBeds given;
  given.bed.v[2] = 4, given.bed.v[5] = -6;
  view->ResultObjects = &given;
  view->ClearResultBuffers();
  view->BuildResultBuffers();
  const TRudAgyReaRec bed = given.bed;
  TLocalFrame frame{};
  model.db.Lines().GetLocalSystem(kBedded, frame);
  TLineInfoRec info{};
  model.db.Lines().GetLineInfo(kBedded, info);
  drawing->CurIndex = kBedded;
  drawing->CurLine = info;
  std::vector<TVector3> p;
  TResultDrawing::TLineRun run;
  ASSERT_TRUE(drawing->GetDiagramPoints(0, p, run));
  ASSERT_GE(p.size(), 2u);
  TVector3 a{}, b{};
  model.db.Nodes().GetCoord(info.StartNode, a);
  model.db.Nodes().GetCoord(info.EndNode, b);
  const double ends[2] = {bed.v[2], bed.v[5]};
  EXPECT_GT(std::fabs(ends[0]) + std::fabs(ends[1]), 1e-3);
  const TVector3 at[2] = {a, b}, got[2] = {p.front(), p.back()};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    for (size_t c = 0; c < 3; ++c)
      EXPECT_NEAR(got[k][c], at[k][c] + frame[2][c] * ends[k] * Scale(52), 1e-4 * std::fabs(ends[k] * Scale(52)) + 1e-9);
  }

  TRecordingDevice plainDevice{400, 300};
  plainDevice.SetWindow(-3, -3, 12, 6);
  TStdDrawing plain(&plainDevice, nullptr, 0);
  plain.View = view;
  dev.log.clear();
  drawing->DrawLine(kPlain, false);
  plain.DrawLine(kPlain, false);
  EXPECT_EQ(dev.log, plainDevice.log);
  dev.log.clear();
  plainDevice.log.clear();
  drawing->DrawLine(kBedded, false);
  plain.DrawLine(kBedded, false);
  EXPECT_GT(dev.log.size(), plainDevice.log.size());
  view->ResultObjects = nullptr;
}

}  // namespace
