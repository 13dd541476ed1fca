// The moment-rotation diagram: each calculated case's curve with its
// plateau and label, the weakest-case marker, the axes' arrow heads and
// ticks, nothing without valid results, and the picture's size.
#include "design/steel/JointDiagram.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/tests/ProgramTextsOpen.h"

namespace {

using namespace joint;

// Records what the diagram draws; texts are 1 wide per character, 0.5 high.
struct TJdgRecorder : TDiagramCanvas {
  struct TLine {
    int32_t colour;
    bool dotted;
    std::vector<TVector2> pts;
  };
  struct TText {
    std::string text;
    double x, y, angle;
    int32_t colour;
  };
  std::vector<TLine> lines;
  std::vector<std::pair<TVector2, TVector2>> arrows;
  std::vector<TText> texts;
  int32_t colour = 0, fontColour = 0;
  bool dotted = false;
  void SetPen(int32_t c, bool d, bool f) override {
    colour = c, dotted = d;
    if (f) fontColour = c;
  }
  void Polyline(int32_t n, const TVector2* p) override { lines.push_back({colour, dotted, {p, p + n}}); }
  void ArrowHead(const TVector2& tail, const TVector2& tip) override { arrows.push_back({tail, tip}); }
  void Text(const std::string& t, double x, double y, double a, bool) override {
    texts.push_back({t, x, y, a, fontColour});
  }
  double TextWidth(const std::string& t) override { return double(t.size()); }
  double TextHeight(const std::string&) override { return 0.5; }
  std::vector<const TLine*> Of(int32_t c) const {
    std::vector<const TLine*> out;
    for (const TLine& l : lines)
      if (l.colour == c) out.push_back(&l);
    return out;
  }
};

struct JointDiagramTest : ::testing::Test {
  TProgramTextsOpen texts;
  std::vector<TKijelolesRec> joints;
  TJointResults results;
  TJointDiagramInput in;

  // Two joints (nodes 4 and 8) of two cases; case 1 of joint 1 has 26
  // points, reaching 60 kNm at 0.01 rad; case 2 of both is not admissible.
  void SetUp() override {
    for (int node : {4, 8}) {
      TKijelolesRec j;
      j.Node = node;
      j.CaseCount = 2;
      joints.push_back(j);
      results.push_back(std::vector<TOutputFileData>(2));
    }
    TOutputFileData& r = results[0][0];
    for (int k = 1; k <= 26; ++k) r.Points.push_back({60.0 * k / 26, 0, 0.01 * k / 26});
    r.PointCount = 26, r.LastMoment = 60, r.LastRotation = 0.01;
    results[1][0] = r;
    results[1][0].LastMoment = 50;
    results[0][1] = r;  // calculated, yet not admissible
    in.Joints = &joints;
    in.Results = &results;
    in.CaseNames = {"LC1", "LC2"};
    in.ResultsValid = true;
    in.Diagram.DiagramRatio = 400;
    in.Diagram.RotationRange = 10, in.Diagram.MomentRange = 4;
    in.Diagram.RotationTick = 1, in.Diagram.MomentTick = 0.4;
    in.Diagram.WeakestJoint = 1, in.Diagram.WeakestCase = 0, in.Diagram.WeakestNode = 8;
    in.Diagram.WeakestMoment = 50, in.Diagram.WeakestRotation = 0.01;
    in.Admissible = [](int32_t, int32_t c) { return c == 0; };
  }
};

TEST_F(JointDiagramTest, CurvesRunToTheirPlateauWithTheirLabels) {
  TJdgRecorder rec;
  DrawJointDiagram(in, rec);
  const auto curves = rec.Of(kDiagramCurveColour);
  ASSERT_EQ(curves.size(), 2u) << "one curve per admissible calculated case";
  const std::vector<TVector2>& c = curves[0]->pts;
  ASSERT_EQ(c.size(), 28u) << "27 segments: 26 to the points and the plateau";
  EXPECT_EQ(c.front().x, 0);
  EXPECT_EQ(c.front().y, 0);
  EXPECT_NEAR(c[26].x, 4, 1e-12);  // 0.01 rad x 400
  EXPECT_NEAR(c[27].x, 4 * 99.0 / 70, 1e-12);
  EXPECT_EQ(c[27].y, 60);
  // The label right of the plateau by the width of "A", half its height up.
  const auto label = std::find_if(rec.texts.begin(), rec.texts.end(), [](const auto& t) { return t.text == " Node 4, LC1"; });
  ASSERT_NE(label, rec.texts.end());
  EXPECT_NEAR(label->x, 4 * 99.0 / 70 + 1, 1e-12);
  EXPECT_NEAR(label->y, 60.25, 1e-12);
  EXPECT_EQ(label->colour, kDiagramWeakestColour) << "in the marker's font colour";
}

TEST_F(JointDiagramTest, TheWeakestCaseIsMarkedByItsNodeAndCase) {
  TJdgRecorder rec;
  DrawJointDiagram(in, rec);
  const auto marker = rec.Of(kDiagramWeakestColour);
  ASSERT_EQ(marker.size(), 2u);
  for (const auto* l : marker) EXPECT_TRUE(l->dotted);
  EXPECT_EQ(marker[0]->pts[0].x, 4);  // 0.01 rad x 400, from the axis up to 50 kNm
  EXPECT_EQ(marker[0]->pts[1].y, 50);
  bool named = false;
  for (const auto& t : rec.texts) named = named || t.text.find("Node 8, LC1") != std::string::npos;
  EXPECT_TRUE(named);
}

TEST_F(JointDiagramTest, AxesArrowHeadsAndTicks) {
  TJdgRecorder rec;
  DrawJointDiagramAxes(in.Diagram, rec);
  ASSERT_EQ(rec.arrows.size(), 2u);
  // L = min(0.05 x 10, 0.05 x 4) = 0.2.
  EXPECT_NEAR(rec.arrows[0].second.x - rec.arrows[0].first.x, 0.2, 1e-12);
  EXPECT_NEAR(rec.arrows[0].second.x, 10.5, 1e-12);
  EXPECT_NEAR(rec.arrows[1].second.y - rec.arrows[1].first.y, 0.2, 1e-12);
  const auto axes = rec.Of(kDiagramAxesColour);
  ASSERT_EQ(axes.size(), 2u + 20u) << "two axes, ten ticks on each";
  // The first rotation tick at 1, 2 x 0.2 / 3 long.
  EXPECT_NEAR(axes[2]->pts[0].x, 1, 1e-12);
  EXPECT_NEAR(axes[2]->pts[1].y - axes[2]->pts[0].y, 0.4 / 3, 1e-12);
}

TEST_F(JointDiagramTest, NothingWithoutValidResults) {
  in.ResultsValid = false;
  TJdgRecorder rec;
  DrawJointDiagram(in, rec);
  EXPECT_TRUE(rec.lines.empty());
  EXPECT_TRUE(rec.texts.empty());
}

TEST(JointPicture, FitsTheTallPageAtTheScreensResolution) {
  int32_t w = 0, h = 0;
  JointMetafileSize(800, 600, 96, 96, w, h);
  EXPECT_EQ(w, 718);
  EXPECT_EQ(h, 538);
}

}  // namespace
