// Where a view's result drawings may label values: local extremes of nodes
// and surface points, the end labels of beams, ribs, line supports and beds
// at their joints, and the bounded reads of the buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/tests/ForcedThreadsReset.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "solver/WorkerPool.h"
#include "ui/views/ResultBufferRecords.h"
#include "ui/views/ResultWalk.h"
#include "ui/views/ViewData.h"

namespace {

class TLabelView : public TViewData {
 public:
  using TViewData::TViewData;
  int32_t DispatchChanges(const TViewChangeSet&) override { return 0; }
};

using TLabelRun = std::vector<std::pair<float, float>>;  // (position, value)

class ResultLabels : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    form = new TForm(nullptr);
    view = new TLabelView(form, nullptr, 0, 0, 0, 1, 1, &db);
    view->SetParent(form);
    view->Create();
  }
  void TearDown() override {
    form->Free();
    Application->ProcessMessages();
  }
  // Lines along x through nodes at x = 0, 1, 2, ... of the given kinds and
  // cross-sections (material 1 throughout).
  void BuildLineOfBars(const std::vector<uint8_t>& kinds, const std::vector<int32_t>& sections) {
    for (size_t k = 0; k <= kinds.size(); ++k) db.Nodes().AddNode({double(k), 0, 0}, 0, false, 0);
    for (size_t k = 0; k < kinds.size(); ++k) {
      const int64_t l = fixture::AddLine(db, int32_t(k + 1), int32_t(k + 2), kinds[k], 1);
      TLineAttrRec a{};
      db.Lines().GetAttr(l, a);
      a.Section = sections[k];
      db.Lines().PutAttr(l, a);
    }
  }
  // The line buffer: one run per line, layer after layer.
  void PutRuns(const std::vector<TLabelRun>& runs) {
    view->ClearResultBuffers();
    for (const TLabelRun& run : runs) {
      const int64_t first = view->LineValues.SubItemTotal() + 1;
      TLineValueEntry e{int32_t(first), uint8_t(run.size()), 0, 0};
      view->LineValues.IndexStore().Append(&e);
      for (size_t k = 0; k < run.size(); ++k) {
        const TLineValuePoint p{run[k].first, run[k].second};
        view->LineValues.DataStore().Put(first + int64_t(k), &p);
      }
    }
  }
  std::pair<int, int> Labels(int64_t entry) {
    TLineValueEntry e{};
    EXPECT_TRUE(ReadLineEntry(view->LineValues, entry, e));
    return {e.StartLabel, e.EndLabel};
  }
  TKorvDataBase db;
  TForm* form = nullptr;
  TLabelView* view = nullptr;
};

// Two bars meeting at node 2: one label where a continuous member peaks,
// none where its value runs on through the joint, both where the bars
// differ in value, section or kind, and never on trusses.
TEST_F(ResultLabels, EndLabelsOfBarsMeetingAtAJoint) {
  struct Case {
    const char* what;
    uint8_t kind;
    int32_t section2;
    TLabelRun first, second;
    std::pair<int, int> labels1, labels2;
  };
  const Case cases[] = {
      {"a peak at the joint: labelled once, on the later bar", lkBeam, 1, {{0, 1}, {1, 5}}, {{0, 5}, {1, 1}},
       {1, 0}, {1, 1}},
      {"a trough at the joint", lkBeam, 1, {{0, 9}, {1, 5}}, {{0, 5.1f}, {1, 9}}, {1, 0}, {1, 1}},
      {"a value rising through the joint", lkBeam, 1, {{0, 1}, {1, 5}}, {{0, 5}, {1, 9}}, {1, 0}, {0, 1}},
      {"other cross-sections", lkBeam, 2, {{0, 1}, {1, 5}}, {{0, 5}, {1, 1}}, {1, 1}, {1, 1}},
      {"values more than 3 % apart", lkBeam, 1, {{0, 1}, {1, 5}}, {{0, 6}, {1, 1}}, {1, 1}, {1, 1}},
      {"a partner with a single point is none", lkBeam, 1, {{0, 1}, {1, 5}}, {{0, 5}}, {1, 1}, {1, 1}},
      {"a partner without points is none", lkBeam, 1, {{0, 1}, {1, 5}}, {}, {1, 1}, {1, 1}},
      {"trusses are never labelled", lkTruss, 1, {{0, 1}, {1, 5}}, {{0, 5}, {1, 1}}, {0, 0}, {0, 0}},
      {"ribs peaking at the joint", lkRib, 1, {{0, 1}, {0.5f, 3}, {1, 5}}, {{0, 5}, {0.5f, 3}, {1, 1}}, {1, 0},
       {1, 1}},
      {"a rib flat into the joint, the other falling away", lkRib, 1, {{0, 1}, {0.5f, 5}, {1, 5}},
       {{0, 5}, {0.5f, 1}, {1, 1}}, {1, 0}, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db.Create();
    BuildLineOfBars({c.kind, c.kind}, {1, c.section2});
    PutRuns({c.first, c.second});
    view->BuildLineLabels();
    EXPECT_EQ(Labels(1), c.labels1);
    EXPECT_EQ(Labels(2), c.labels2);
    // The pass runs once per build.
    EXPECT_TRUE(view->LineLabelsDone);
  }
}

// Two layers (an envelope's sides) are labelled each on its own; a third
// layer is not labelled at all.
TEST_F(ResultLabels, LayersBeyondTheSecondCarryNoFlags) {
  BuildLineOfBars({lkBeam, lkBeam}, {1, 1});
  const TLabelRun peak1 = {{0, 1}, {1, 5}}, peak2 = {{0, 5}, {1, 1}}, rise = {{0, 5}, {1, 9}};
  PutRuns({peak1, peak2, peak1, rise});
  view->BuildLineLabels();
  EXPECT_EQ(Labels(2), std::make_pair(1, 1));
  EXPECT_EQ(Labels(4), std::make_pair(0, 1));
  PutRuns({peak1, peak2, peak1, peak2, peak1, peak2});
  view->BuildLineLabels();
  for (int64_t e = 3; e <= 6; ++e) EXPECT_EQ(Labels(e), std::make_pair(0, 0)) << e;
  EXPECT_EQ(Labels(1), std::make_pair(1, 0));
}

// Three line supports meet at a node with the same value there: one label,
// on the first of them in the node's list; a fourth value apart gets its
// own.
TEST_F(ResultLabels, LineSupportsMeetingAtANodeAreLabelledOncePerValue) {
  for (const TVector3& p : {TVector3{0, 0, 0}, TVector3{1, 0, 0}, TVector3{0, 1, 0}, TVector3{-1, 0, 0},
                            TVector3{0, -1, 0}})
    db.Nodes().AddNode(p, 0, false, 0);
  for (int32_t far = 2; far <= 5; ++far) {
    const int64_t l = fixture::AddLine(db, 1, far);
    TSupportRec s{};
    s.Kind = skLineGlobal;
    s.Ref = int32_t(l);
    db.Supports().AddSupport(s);
  }
  // Each support's list runs from the first end of its edge.
  std::vector<TLabelRun> runs;
  for (int64_t s = 1; s <= 4; ++s) {
    int32_t first = 0, second = 0;
    db.Supports().GetEdgeEnds(s, first, second);
    const float atCentre = s == 4 ? 9 : 5;
    runs.push_back(first == 1 ? TLabelRun{{0, atCentre}, {0.5f, 2}, {1, 1}} : TLabelRun{{0, 1}, {0.5f, 2}, {1, atCentre}});
  }
  PutRuns(runs);
  view->Component = 52;
  view->BuildSupportLineLabels();
  int labelsAtCentre = 0;
  for (int64_t s = 1; s <= 4; ++s) {
    int32_t first = 0, second = 0;
    db.Supports().GetEdgeEnds(s, first, second);
    const auto [start, end] = Labels(s);
    const int atCentre = first == 1 ? start : end, atFar = first == 1 ? end : start;
    EXPECT_EQ(atFar, 1) << s;  // alone at its far node
    labelsAtCentre += atCentre;
    if (s == 1 || s == 4) {
      EXPECT_EQ(atCentre, 1) << s;
    }
  }
  EXPECT_EQ(labelsAtCentre, 2);
}

// A node is an extreme when every neighbour along its lines is strictly
// above it, or every one below; a lone node and a tie are not.
TEST_F(ResultLabels, NodeExtremesNeedEveryNeighbourStrictlyAboveOrBelow) {
  // Nodes 1-2-3-4 in a row, node 5 without lines.
  BuildLineOfBars({lkBeam, lkBeam, lkBeam}, {1, 1, 1});
  db.Nodes().AddNode({9, 9, 9}, 0, false, 0);
  struct Case {
    std::vector<float> values;
    std::vector<uint8_t> flags;
  };
  const Case cases[] = {
      {{1, 5, 2, 2, 7}, {1, 1, 0, 0, 0}},  // node 2 a peak, 3 and 4 tie, 5 alone
      {{4, 3, 2, 1, 0}, {1, 0, 0, 1, 0}},  // only the ends of a slope
      // Two layers: the second layer's own extremes.
      {{1, 5, 2, 2, 7, 9, 1, 4, 3, 0}, {1, 1, 0, 0, 0, 1, 1, 1, 1, 0}},
      // Three layers: only the first is looked at.
      {{1, 5, 2, 2, 7, 9, 1, 4, 3, 0, 1, 5, 1, 5, 1}, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      // A buffer shorter than the node table: node 4 has no value and is
      // no neighbour of node 3, which stands below node 2 alone (the room
      // the buffer keeps after a clear still holds the last case's values).
      {{1, 5, 2}, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    view->ClearResultBuffers();
    for (const float x : c.values) view->NodeValues.Add(x);
    view->BuildNodeExtremes();
    ASSERT_EQ(view->NodeExtremes.Count(), int64_t(c.flags.size()));
    for (size_t k = 0; k < c.flags.size(); ++k)
      EXPECT_EQ(view->NodeExtremes.GetValue(int64_t(k + 1)), c.flags[k] != 0) << k;
  }
}

// Four plates meeting at a corner all peak there: the first of them alone
// carries the label; an edge shared by two keeps one label too, and a
// centre below all its element's points is a minimum.
TEST_F(ResultLabels, ASharedCornerOrEdgeIsLabelledOnTheFirstElementOnly) {
  fixture::BuildGrid(db, 3, 3, false);  // node 5 the centre; four elements
  for (int64_t s = 1; s <= 4; ++s) {
    TSurfaceRec r = db.Surfaces().Surface(s);
    r.Kind = ekPlate;
    db.Surfaces().PutSurface(s, r);
  }
  for (int64_t s = 1; s <= 4; ++s) {
    const int32_t c = db.Surfaces().IndexOfCorner(s, 5);
    ASSERT_GT(c, 0);
    TFelRajzRec r{};
    for (float& x : r.Values) x = 1;
    r.Values[2 * c - 2] = 10;  // the shared corner
    r.Values[8] = -4;          // the centre below everything
    view->SurfaceValues.Append(&r);
  }
  view->BuildSurfaceExtremes();
  for (int64_t s = 1; s <= 4; ++s) {
    const int32_t c = db.Surfaces().IndexOfCorner(s, 5);
    uint8_t flags[9];
    ASSERT_TRUE(ReadSurfaceExtremes(view->SurfaceExtremes, s, flags));
    EXPECT_EQ(flags[2 * c - 2], s == 1 ? 1 : 0) << s;
    EXPECT_EQ(flags[8], 1) << s;
  }
  // An element of type 0 is never labelled.
  TSurfaceRec r = db.Surfaces().Surface(1);
  r.Kind = ekPlain;
  db.Surfaces().PutSurface(1, r);
  view->SurfaceExtremesDone = false;
  view->BuildSurfaceExtremes();
  uint8_t flags[9];
  ReadSurfaceExtremes(view->SurfaceExtremes, 1, flags);
  for (const uint8_t f : flags) EXPECT_EQ(f, 0);
  ReadSurfaceExtremes(view->SurfaceExtremes, 2, flags);
  EXPECT_EQ(flags[2 * db.Surfaces().IndexOfCorner(2, 5) - 2], 1);
}

// An envelope's two sides are labelled each on its own: the first side
// peaks at the shared corner, the second ties there.
TEST_F(ResultLabels, EachSideOfAnEnvelopeIsLabelledOnItsOwn) {
  fixture::BuildGrid(db, 3, 3, false);
  for (int64_t s = 1; s <= 4; ++s) {
    TSurfaceRec r = db.Surfaces().Surface(s);
    r.Kind = ekPlate;
    db.Surfaces().PutSurface(s, r);
  }
  for (const float corner : {10.0f, 1.0f})
    for (int64_t s = 1; s <= 4; ++s) {
      TFelRajzRec r{};
      for (float& x : r.Values) x = 1;
      r.Values[2 * db.Surfaces().IndexOfCorner(s, 5) - 2] = corner;
      r.Values[8] = corner > 1 ? -4.0f : 5.0f;
      view->SurfaceValues.Append(&r);
    }
  view->BuildSurfaceExtremes();
  ASSERT_EQ(view->SurfaceExtremes.Count(), 8);
  for (int32_t side = 0; side < 2; ++side)
    for (int64_t s = 1; s <= 4; ++s) {
      const int32_t c = db.Surfaces().IndexOfCorner(s, 5);
      uint8_t flags[9];
      ASSERT_TRUE(ReadSurfaceExtremes(view->SurfaceExtremes, side * 4 + s, flags));
      EXPECT_EQ(flags[2 * c - 2], side == 0 && s == 1 ? 1 : 0) << side << " " << s;
      EXPECT_EQ(flags[8], 1) << side << " " << s;
    }
}

// Four plates meet at node 5 with the corner values of each case there, on
// both sides of an envelope, every other point at 1: each group of equal
// corner values is labelled once, on its first element, when it lies above
// or below the points beside it; a corner labelled on one side leaves the
// other side's corners to their own values.
TEST_F(ResultLabels, ACornerIsLabelledOnceForEachValueMetThere) {
  fixture::BuildGrid(db, 3, 3, false);
  for (int64_t s = 1; s <= 4; ++s) {
    TSurfaceRec r = db.Surfaces().Surface(s);
    r.Kind = ekPlate;
    db.Surfaces().PutSurface(s, r);
  }
  struct TCase {
    float corner[2][4];
    uint8_t label[2][4];
  };
  const TCase cases[] = {
      {{{10, 10, 3, 3}, {10, 10, 10, 10}}, {{1, 0, 1, 0}, {1, 0, 0, 0}}},
      {{{10, 10, 10, 10}, {3, 3, 10, 10}}, {{1, 0, 0, 0}, {1, 0, 1, 0}}},
      {{{10, 3, 10, 3}, {3, 10, 10, 10}}, {{1, 1, 0, 0}, {1, 1, 0, 0}}},
      // Below the points beside it, a corner is a minimum; level with
      // them, it is no extreme.
      {{{0.5f, 10, 10, 10}, {1, 1, 1, 1}}, {{1, 1, 0, 0}, {0, 0, 0, 0}}},
      {{{1, 1, 10, 1}, {10, 1, 1, 10}}, {{0, 0, 1, 0}, {1, 0, 0, 0}}},
  };
  // Alone and with the two sides on two threads.
  for (const bool shared : {false, true}) {
    for (const TCase& c : cases) {
      solver::ForcedSharing = shared;
      solver::ForcedThreadCount = shared ? 2 : 0;
      view->ClearResultBuffers();
      for (int32_t side = 0; side < 2; ++side)
        for (int64_t s = 1; s <= 4; ++s) {
          TFelRajzRec r{};
          for (float& x : r.Values) x = 1;
          r.Values[2 * db.Surfaces().IndexOfCorner(s, 5) - 2] = c.corner[side][s - 1];
          view->SurfaceValues.Append(&r);
        }
      view->BuildSurfaceExtremes();
      solver::ForcedSharing = false;
      solver::ForcedThreadCount = 0;
      for (int32_t side = 0; side < 2; ++side)
        for (int64_t s = 1; s <= 4; ++s) {
          uint8_t flags[9];
          ASSERT_TRUE(ReadSurfaceExtremes(view->SurfaceExtremes, side * 4 + s, flags));
          EXPECT_EQ(flags[2 * db.Surfaces().IndexOfCorner(s, 5) - 2], c.label[side][s - 1])
              << c.corner[0][0] << " " << c.corner[1][0] << ": side " << side << ", element " << s
              << (shared ? ", two threads" : "");
        }
    }
  }
}

// The three passes of a build run together, the lines and the layers of
// the surfaces as pieces of their own: on one, two or four threads each
// pass labels its own buffer as it does alone, and a pass with an empty
// buffer is left undone without holding back the others. Nodes 1 to 9 are
// the grid's (5 its centre, on lines to 2, 4, 6 and 8), 10-11-12 a row of
// two beams (lines 13 and 14); both sides of an envelope in every buffer.
TEST_F(ResultLabels, ThePassesOfABuildLabelAsEachDoesAlone) {
  fixture::TForcedThreadsReset reset;
  fixture::BuildGrid(db, 3, 3, false);
  ASSERT_EQ(db.Nodes().Count(), 9);
  ASSERT_EQ(db.Lines().Count(), 12);
  for (int64_t s = 1; s <= 4; ++s) {
    TSurfaceRec r = db.Surfaces().Surface(s);
    r.Kind = ekPlate;
    db.Surfaces().PutSurface(s, r);
  }
  for (const double x : {10.0, 11.0, 12.0}) db.Nodes().AddNode({x, 0, 0}, 0, false, 0);
  fixture::AddLine(db, 10, 11, lkBeam, 1);
  fixture::AddLine(db, 11, 12, lkBeam, 1);
  // Node 5 above (below) its four neighbours; node 11 a peak on the first
  // side, on a slope on the second.
  const float nodeValues[2][12] = {{0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 5, 2}, {0, 0, 0, 0, -1, 0, 0, 0, 0, 3, 2, 1}};
  const uint8_t nodeFlags[2][12] = {{0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 1}, {0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1}};
  // The beams peak at node 11 on the first side (one label, on the later
  // beam) and rise through it on the second; grid edges take no labels.
  const TLabelRun flat = {{0, 1}, {1, 1}};
  const TLabelRun beams[2][2] = {{{{0, 1}, {1, 5}}, {{0, 5}, {1, 1}}}, {{{0, 1}, {1, 5}}, {{0, 5}, {1, 9}}}};
  const std::pair<int, int> beamLabels[2][2] = {{{1, 0}, {1, 1}}, {{1, 0}, {0, 1}}};
  // The corners of the four plates at node 5, every other point at 1:
  // each group of equal corner values labelled once, on its first element.
  const float corners[2][4] = {{10, 10, 3, 3}, {10, 10, 10, 10}};
  const uint8_t cornerFlags[2][4] = {{1, 0, 1, 0}, {1, 0, 0, 0}};
  auto fill = [&](bool withNodes) {
    std::vector<TLabelRun> runs;
    for (int32_t side = 0; side < 2; ++side) {
      for (int64_t l = 1; l <= 12; ++l) runs.push_back(flat);
      runs.push_back(beams[side][0]);
      runs.push_back(beams[side][1]);
    }
    PutRuns(runs);  // clears the buffers first
    if (withNodes)
      for (int32_t side = 0; side < 2; ++side)
        for (const float x : nodeValues[side]) view->NodeValues.Add(x);
    for (int32_t side = 0; side < 2; ++side)
      for (int64_t s = 1; s <= 4; ++s) {
        TFelRajzRec r{};
        for (float& x : r.Values) x = 1;
        r.Values[2 * db.Surfaces().IndexOfCorner(s, 5) - 2] = corners[side][s - 1];
        view->SurfaceValues.Append(&r);
      }
  };
  for (const int32_t threads : {1, 2, 4})
    for (const bool withNodes : {true, false}) {
      SCOPED_TRACE(testing::Message() << threads << " threads" << (withNodes ? "" : ", no node values"));
      fill(withNodes);
      solver::ForcedSharing = true;
      solver::ForcedThreadCount = threads;
      view->BuildLabels(false);
      solver::ForcedSharing = false;
      solver::ForcedThreadCount = 0;
      EXPECT_EQ(view->NodeExtremesDone, withNodes);
      EXPECT_TRUE(view->LineLabelsDone);
      EXPECT_TRUE(view->SurfaceExtremesDone);
      ASSERT_EQ(view->NodeExtremes.Count(), withNodes ? 24 : 0);
      for (int32_t side = 0; side < 2; ++side) {
        for (int64_t n = 1; n <= 12 && withNodes; ++n)
          EXPECT_EQ(view->NodeExtremes.GetValue(side * 12 + n), nodeFlags[side][n - 1] != 0)
              << "side " << side << ", node " << n;
        for (int64_t l = 1; l <= 12; ++l) EXPECT_EQ(Labels(side * 14 + l), std::make_pair(0, 0)) << side << " " << l;
        EXPECT_EQ(Labels(side * 14 + 13), beamLabels[side][0]) << "side " << side;
        EXPECT_EQ(Labels(side * 14 + 14), beamLabels[side][1]) << "side " << side;
        for (int64_t s = 1; s <= 4; ++s) {
          uint8_t flags[9];
          ASSERT_TRUE(ReadSurfaceExtremes(view->SurfaceExtremes, side * 4 + s, flags));
          EXPECT_EQ(flags[2 * db.Surfaces().IndexOfCorner(s, 5) - 2], cornerFlags[side][s - 1])
              << "side " << side << ", element " << s;
        }
      }
    }
}

// The elements at each node and on each line follow the element table as
// it reads in each build, told of a change or not: element 4 of the grid
// given its node 9 in place of node 5 leaves node 5 and meets node 9 at the
// first of its two corners there, once for each, while its edges stay on
// their lines.
TEST_F(ResultLabels, NeighbourRowsFollowTheElementTable) {
  fixture::BuildGrid(db, 3, 3, false);
  TResultTopology topology(db);
  auto records = [&](int32_t node) {
    const TSurfaceNeighbourRows& rows = topology.NodeNeighbours();
    std::vector<std::pair<int32_t, int32_t>> out;  // (record, point)
    for (size_t k = 0; k < rows.Size(node); ++k) out.push_back({rows.Begin(node)[k].record, rows.Begin(node)[k].point});
    return out;
  };
  auto corner = [&](int64_t s, int32_t node) { return 2 * (db.Surfaces().IndexOfCorner(s, node) - 1); };
  using TRow = std::vector<std::pair<int32_t, int32_t>>;
  ASSERT_EQ(records(5), (TRow{{0, corner(1, 5)}, {1, corner(2, 5)}, {2, corner(3, 5)}, {3, corner(4, 5)}}));
  const int32_t at5 = db.Surfaces().IndexOfCorner(4, 5), at9 = db.Surfaces().IndexOfCorner(4, 9);
  ASSERT_GT(at5, 0);
  ASSERT_GT(at9, 0);
  const int32_t first9 = 2 * (std::min(at5, at9) - 1);
  const TRow before9 = records(9);
  TSurfaceRec r = db.Surfaces().Surface(4);
  r.Corners[at5 - 1] = 9;
  db.Surfaces().PutSurface(4, r);
  topology.Renew();
  // Made again with the node rows and the line rows on two threads.
  solver::ForcedSharing = true;
  solver::ForcedThreadCount = 2;
  topology.NodeNeighbours();
  solver::ForcedSharing = false;
  solver::ForcedThreadCount = 0;
  EXPECT_EQ(records(5), (TRow{{0, corner(1, 5)}, {1, corner(2, 5)}, {2, corner(3, 5)}}));
  TRow after9 = before9;
  after9.erase(std::remove_if(after9.begin(), after9.end(), [](const auto& e) { return e.first == 3; }), after9.end());
  after9.push_back({3, first9});
  after9.push_back({3, first9});
  EXPECT_EQ(records(9), after9);
  const TSurfaceNeighbourRows& onLines = topology.LineNeighbours();
  for (int32_t k = 0; k < 4; ++k) {
    const int32_t line = r.Edges[k];
    bool met = false;
    for (size_t j = 0; j < onLines.Size(line); ++j)
      met |= onLines.Begin(line)[j].record == 3 && onLines.Begin(line)[j].point == 2 * k + 1;
    EXPECT_TRUE(met) << "edge " << k;
  }
}

// Rows begun on a thread of their own, beside a build's walk, are those
// asked for: made of the element table as it read when they were begun,
// kept for the next build when their own build never asked for them, and
// made again once the table reads otherwise.
TEST_F(ResultLabels, NeighbourRowsBegunBesideAWalkAreTheRowsAskedFor) {
  fixture::TForcedThreadsReset reset;
  fixture::BuildGrid(db, 3, 3, false);
  TResultTopology topology(db);
  auto records = [&](int32_t node) {
    const TSurfaceNeighbourRows& rows = topology.NodeNeighbours();
    std::vector<int32_t> out;
    for (size_t k = 0; k < rows.Size(node); ++k) out.push_back(rows.Begin(node)[k].record);
    return out;
  };
  auto setCorner = [&](int32_t from, int32_t to) {
    TSurfaceRec r = db.Surfaces().Surface(4);
    r.Corners[db.Surfaces().IndexOfCorner(4, from) - 1] = to;
    db.Surfaces().PutSurface(4, r);
  };
  solver::ForcedSharing = true;
  solver::ForcedThreadCount = 2;
  topology.BeginNeighbours();
  EXPECT_EQ(records(5), (std::vector<int32_t>{0, 1, 2, 3}));
  // Element 4 leaves node 5; the next build begins the rows and never asks.
  setCorner(5, 9);
  topology.Renew();
  topology.BeginNeighbours();
  topology.Renew();
  EXPECT_EQ(records(5), (std::vector<int32_t>{0, 1, 2}));
  // Rows begun of the table with element 4 back at node 5, which has left
  // it again by the next build.
  setCorner(9, 5);
  topology.Renew();
  topology.BeginNeighbours();
  setCorner(5, 9);
  topology.Renew();
  EXPECT_EQ(records(5), (std::vector<int32_t>{0, 1, 2}));
  // Begun twice in a build, and on one thread: the same rows.
  setCorner(9, 5);
  topology.Renew();
  solver::ForcedThreadCount = 1;
  topology.BeginNeighbours();
  topology.BeginNeighbours();
  EXPECT_EQ(records(5), (std::vector<int32_t>{0, 1, 2, 3}));
}

// A run's count byte allows 255 points while its data may hold fewer, and
// a drawing takes at most its own limit: reads stop at both.
TEST_F(ResultLabels, LineRunsAreReadNoFurtherThanTheirDataOrTheReadersLimit) {
  TVonRajzPufObj& b = view->LineValues;
  std::vector<TLineValuePoint> points(200);
  for (size_t k = 0; k < points.size(); ++k) points[k] = {float(k), float(2 * k)};
  TLineValueEntry whole{1, 200, 0, 0};
  b.IndexStore().Append(&whole);
  b.DataStore().PutRange(1, 200, points.data());
  // A count byte past the end of the data.
  TLineValueEntry damaged{199, 255, 0, 0};
  b.IndexStore().Append(&damaged);
  std::vector<TLineValuePoint> read;
  EXPECT_EQ(ReadLinePoints(b, 1, read), 200u);
  EXPECT_EQ(ReadLinePoints(b, 1, read, 159), 159u);
  EXPECT_EQ(ReadLinePoints(b, 1, read, 79), 79u);
  EXPECT_EQ(read.back().Value, 156);
  EXPECT_EQ(ReadLinePoints(b, 2, read), 2u);
  EXPECT_EQ(read[1].Position, 199);
  EXPECT_EQ(ReadLinePoints(b, 3, read), 0u);
  float values[9];
  EXPECT_FALSE(ReadSurfaceValues(view->SurfaceValues, 1, values));
  EXPECT_EQ(values[0], 0);
}

}  // namespace
