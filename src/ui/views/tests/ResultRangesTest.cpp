// The value ranges and value buffers of a view, against the result store
// read directly on models run through the real analysis, and the rules of
// the range tables on results given by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "foundation/stores/PackedField.h"
#include "model/core/LocalFrame.h"
#include "model/core/ModelRecords.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "results/store/ResultSets.h"
#include "results/store/TeherKapcsObj.h"
#include "ui/views/ResultBufferRecords.h"
#include "ui/views/StoreResultObjects.h"
#include "ui/views/ViewData.h"
#include "ui/views/tests/AnalysedModels.h"
#include "ui/views/tests/ResultFileFixture.h"

namespace {

class TRangeView : public TViewData {
 public:
  using TViewData::TViewData;
  int32_t DispatchChanges(const TViewChangeSet&) override { return 0; }
};

// A view of a model on a form of its own.
struct TRangeViewHolder {
  explicit TRangeViewHolder(TKorvDataBase& db) {
    form = new TForm(nullptr);
    view = new TRangeView(form, nullptr, 0, 0, 0, 1, 1, &db);
    view->SetParent(form);
    view->Create();
  }
  ~TRangeViewHolder() {
    form->Free();
    Application->ProcessMessages();
  }
  // Shows component id of a result (linear static unless said).
  void Show(int32_t id, int32_t result, uint8_t envelope = 0, uint8_t kind = 1) {
    view->SetResultCase(kind, result, true, envelope, 1);
    view->Component = id;
    view->UpdateLayerCount();
    view->ClearRanges();
    view->ClearResultBuffers();
  }
  TForm* form = nullptr;
  TRangeView* view = nullptr;
};

struct TRangeMinMax {
  float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
  void Add(float v) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
};

std::vector<TLineValuePoint> RangeLinePoints(TViewData& v, int64_t entry) {
  std::vector<TLineValuePoint> p;
  ReadLinePoints(v.LineValues, entry, p);
  return p;
}

// The z translation of a beam's section in global axes, as the store holds
// it in the bar's axes.
float RangeGlobalZ(TKorvDataBase& db, int64_t line, const TRudIgeRec& r) {
  TLocalFrame f{};
  db.Lines().GetLocalSystem(line, f);
  return float(f[0][2] * r.v[0] + f[1][2] * r.v[1] + f[2][2] * r.v[2]);
}

class ResultRangesOfAnalysedModels : public ::testing::Test {
 protected:
  void SetUp() override { BindResultObjectsProc = BindStoreResultObjects; }
  void TearDown() override { BindResultObjectsProc = nullptr; }
};

// The frame's displacements, beam, truss and spring forces, nodal support
// forces and bed reactions: each range over the model is the smallest and
// largest stored value of its elements, and each buffer holds them in place.
TEST_F(ResultRangesOfAnalysedModels, TheFramesRangesAndBuffersAreTheStoresValues) {
  analysed::TAnalysedModel m;
  analysed::BuildFrame(m.db);
  ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
  TKorvDataBase& db = m.db;
  TStatikaIEredmObj& set = *db.ResultSets()->StatikaI;
  ASSERT_TRUE(set.Prepare({29, 49}));
  TRangeViewHolder h(db);
  TViewData& v = *h.view;
  const int64_t nodes = db.Nodes().Count(), lines = db.Lines().Count();
  TRangeMinMax bothCases;  // My over both cases
  ASSERT_EQ(nodes, 6);
  ASSERT_EQ(lines, 5);
  for (int32_t r = 1; r <= 2; ++r) {
    SCOPED_TRACE(r);
    // uz over nodes and beam sections (turned to global axes).
    {
      h.Show(3, r);
      v.UpdateRanges();
      v.BuildResultBuffers();
      TRangeMinMax e;
      for (int64_t n = 1; n <= nodes; ++n) {
        TElmozdulasRec d{};
        ASSERT_TRUE(set.Displacements[0]->GetDisplacement(r, int32_t(n), d));
        e.Add(d.v[2]);
        EXPECT_EQ(v.NodeValues.GetValue(n), d.v[2]) << n;
      }
      for (int64_t l : {1, 2, 5}) {
        TResultIndexRec ix{};
        ASSERT_TRUE(set.BarDisplacements->GetIndexEntry(r, db.Lines().GetResultIndex(l), ix));
        const auto points = RangeLinePoints(v, l);
        ASSERT_EQ(points.size(), size_t(ix.Count)) << l;
        for (int32_t k = 0; k < int32_t(ix.Count); ++k) {
          TRudIgeRec s{};
          ASSERT_TRUE(set.BarDisplacements->GetRecord(Val(ix.First) + k, s));
          const float z = RangeGlobalZ(db, l, s);
          e.Add(z);
          EXPECT_EQ(points[size_t(k)].Position, s.x);
          EXPECT_NEAR(points[size_t(k)].Value, z, 1e-12 + 1e-6 * std::fabs(z));
        }
      }
      // The deformed shape of a beam takes its displacement sections also
      // while its forces are shown.
      std::vector<TBarSection> shape;
      BindStoreResultObjects(&db, 1, 0)->BarSections(1, r, 9, shape);
      TResultIndexRec first{};
      ASSERT_TRUE(set.BarDisplacements->GetIndexEntry(r, db.Lines().GetResultIndex(1), first));
      ASSERT_EQ(shape.size(), size_t(first.Count));
      TRudIgeRec last{};
      set.BarDisplacements->GetRecord(Val(first.First) + first.Count - 1, last);
      EXPECT_EQ(shape.back().Translation.z, double(last.v[2]));
      // The truss runs between its end nodes' values.
      const auto truss = RangeLinePoints(v, 3);
      ASSERT_EQ(truss.size(), 2u);
      EXPECT_EQ(truss[0].Value, v.NodeValues.GetValue(2));
      EXPECT_EQ(truss[1].Value, v.NodeValues.GetValue(5));
      EXPECT_NEAR(v.ModelRanges[2].Min, e.lo, 1e-6 * std::fabs(e.lo));
      EXPECT_NEAR(v.ModelRanges[2].Max, e.hi, 1e-12 + 1e-6 * std::fabs(e.hi));
      EXPECT_LT(v.ModelRanges[2].Min, 0);
    }
    // Axial force (truss and beams) and bending moment My (beams).
    for (const int32_t id : {9, 13}) {
      SCOPED_TRACE(id);
      h.Show(id, r);
      v.UpdateRanges();
      v.BuildResultBuffers();
      TRangeMinMax e;
      if (id == 9) {
        const float f = set.TrussForces->GetForce(r, db.Lines().GetResultIndex(3));
        e.Add(f);
        const auto points = RangeLinePoints(v, 3);
        ASSERT_EQ(points.size(), 2u);
        EXPECT_EQ(points[0].Value, f);
        EXPECT_EQ(points[1].Position, float(3));
      }
      for (int64_t l : {1, 2, 5}) {
        TResultIndexRec ix{};
        ASSERT_TRUE(set.BeamForces->GetIndexEntry(r, db.Lines().GetResultIndex(l), ix));
        const auto points = RangeLinePoints(v, l);
        ASSERT_EQ(points.size(), size_t(ix.Count));
        for (int32_t k = 0; k < int32_t(ix.Count); ++k) {
          TRudIgeRec s{};
          ASSERT_TRUE(set.BeamForces->GetRecord(Val(ix.First) + k, s));
          const float x = std::fabs(s.v[id - 9]) < 1e-16f ? 0.0f : s.v[id - 9];
          e.Add(s.v[id - 9]);
          EXPECT_EQ(points[size_t(k)].Value, x);
        }
      }
      EXPECT_EQ(v.ModelRanges[size_t(id - 1)].Min, e.lo);
      EXPECT_EQ(v.ModelRanges[size_t(id - 1)].Max, e.hi);
      EXPECT_LT(e.lo, e.hi);
      if (id == 13) bothCases.Add(e.lo), bothCases.Add(e.hi);
    }
    // Nodal support forces at their nodes; other nodes read 0.
    {
      h.Show(44, r);
      v.UpdateRanges();
      v.BuildResultBuffers();
      TRangeMinMax e;
      std::vector<float> expected(size_t(nodes + 1), 0);
      for (int64_t s = 1; s <= db.Supports().Count(); ++s) {
        TTamIgeRec f{};
        ASSERT_TRUE(set.SupportForces->GetPoint(r, int32_t(s), 1, f));
        e.Add(f.v[2]);
        expected[size_t(Val(db.Supports().Support(s).Node))] = f.v[2];
      }
      for (int64_t n = 1; n <= nodes; ++n) EXPECT_EQ(v.NodeValues.GetValue(n), expected[size_t(n)]) << n;
      EXPECT_EQ(v.ModelRanges[43].Min, e.lo);
      EXPECT_EQ(v.ModelRanges[43].Max, e.hi);
      EXPECT_LT(e.lo, 0);
    }
    // The spring's force along its axis, and the bedded beam's reactions.
    {
      h.Show(62, r);
      v.UpdateRanges();
      v.BuildResultBuffers();
      TRugoIgeRec f{};
      ASSERT_TRUE(set.SpringForces->GetValues(r, db.Lines().GetResultIndex(4), f));
      EXPECT_EQ(v.ModelRanges[61].Min, f.v[0]);
      EXPECT_EQ(v.ModelRanges[61].Max, f.v[0]);
      const auto points = RangeLinePoints(v, 4);
      ASSERT_EQ(points.size(), 2u);
      EXPECT_EQ(points[1].Value, f.v[0]);
      EXPECT_TRUE(RangeLinePoints(v, 1).empty());
    }
    {
      h.Show(52, r);
      v.UpdateRanges();
      v.BuildResultBuffers();
      // The bed reactions as the store holds them (none where the analysis
      // stores none: the range then stays unset and the list reads zeros).
      TRudAgyReaRec b{};
      const bool stored = set.BeamBedReactions->GetValues(r, 3, b);  // the third beam
      EXPECT_EQ(v.ModelRanges[51].Min, stored ? std::min(b.v[2], b.v[5]) : 1e10f);
      EXPECT_EQ(v.ModelRanges[51].Max, stored ? std::max(b.v[2], b.v[5]) : -1e10f);
      const auto points = RangeLinePoints(v, 5);
      ASSERT_EQ(points.size(), 2u);
      EXPECT_EQ(points[0].Value, b.v[2]);
      EXPECT_EQ(points[1].Value, b.v[5]);
    }
  }
  // The envelope of both cases: the view asks the store to build it, and its
  // two sides span what the cases span.
  TTeherKapcsObj* flags = set.GetEnvelopeFlags();
  ASSERT_NE(flags, nullptr);
  flags->SetValue(1, true);
  flags->SetValue(2, true);
  h.Show(13, 1, 3);
  ASSERT_EQ(v.LayerCount, 2);
  v.UpdateRanges();
  EXPECT_EQ(v.ModelRanges[12].Min, bothCases.lo);
  EXPECT_EQ(v.ModelRanges[12].Max, bothCases.hi);
  v.BuildResultBuffers();
  EXPECT_EQ(v.LineValues.Count(), 2 * lines);
}

// Plates and shells: the surface forces of every point in result-point
// order, the displacements of corners, edges and centres, and their ranges.
TEST_F(ResultRangesOfAnalysedModels, ASlabsSurfaceBuffersHoldItsPointsInResultPointOrder) {
  for (const uint8_t kind : {uint8_t(ekPlate), uint8_t(ekShell)}) {
    SCOPED_TRACE(int(kind));
    analysed::TAnalysedModel m;
    analysed::BuildSlab(m.db, 3, kind);
    ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
    TKorvDataBase& db = m.db;
    TStatikaIEredmObj& set = *db.ResultSets()->StatikaI;
    ASSERT_TRUE(set.Prepare({29, 42}));
    TRangeViewHolder h(db);
    TViewData& v = *h.view;
    const int64_t surfaces = db.SurfaceCount();
    ASSERT_EQ(surfaces, 9);
    for (const int32_t id : {21, 22, 24}) {
      h.Show(id, 1);
      v.UpdateRanges();
      v.BuildResultBuffers();
      ASSERT_EQ(v.SurfaceValues.Count(), surfaces);
      TRangeMinMax e;
      for (int64_t s = 1; s <= surfaces; ++s) {
        TFelIgeRec f{};
        ASSERT_TRUE(set.SurfaceForces->GetForces(1, int32_t(s), f));
        float values[9];
        ASSERT_TRUE(ReadSurfaceValues(v.SurfaceValues, s, values));
        for (int p = 0; p < 9; ++p) {
          const float x = f.p[p].v[id - 18];
          e.Add(x);
          EXPECT_EQ(values[p], std::fabs(x) < 1e-16f ? 0.0f : x) << s << " " << p;
        }
      }
      EXPECT_EQ(v.ModelRanges[size_t(id - 1)].Min, e.lo) << id;
      EXPECT_EQ(v.ModelRanges[size_t(id - 1)].Max, e.hi) << id;
    }
    // The centre element's mx peaks in the middle of the slab.
    h.Show(21, 1);
    v.BuildResultBuffers();
    float centre[9];
    ReadSurfaceValues(v.SurfaceValues, 5, centre);
    EXPECT_LT(centre[8], 0);
    h.Show(3, 1);
    v.BuildResultBuffers();
    for (int64_t s = 1; s <= surfaces; ++s) {
      const TSurfaceRec r = db.Surfaces().Surface(s);
      float values[9];
      ASSERT_TRUE(ReadSurfaceValues(v.SurfaceValues, s, values));
      for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(values[2 * i], v.NodeValues.GetValue(Val(r.Corners[i])));
        EXPECT_EQ(values[2 * i + 1], RangeLinePoints(v, Val(r.Edges[i]))[1].Value);
      }
      TElmozdulasRec d{};
      ASSERT_TRUE(set.Displacements[2]->GetDisplacement(1, int32_t(s), d));
      EXPECT_EQ(values[8], std::fabs(d.v[2]) < 1e-16f ? 0.0f : d.v[2]);
    }
  }
}

// The derived surface values the view shows are worked out from the stored
// forces, read a run of elements at a time: over more elements than one run,
// each buffer point is the point's derived value, each range its extremes,
// and a single point read gives what the whole record holds.
TEST_F(ResultRangesOfAnalysedModels, ASlabsDerivedSurfaceValuesAreThoseOfItsForces) {
  analysed::TAnalysedModel m;
  analysed::BuildSlab(m.db, 33, ekPlate);
  ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
  TKorvDataBase& db = m.db;
  TStatikaIEredmObj& set = *db.ResultSets()->StatikaI;
  ASSERT_TRUE(set.Prepare({29, 42}));
  const int64_t surfaces = db.SurfaceCount();
  ASSERT_GT(surfaces, 1024);
  TRangeViewHolder h(db);
  TViewData& v = *h.view;
  // Shear resultant, principal moments and direction, design moments.
  for (const int32_t id : {26, 30, 31, 32, 35, 36}) {
    SCOPED_TRACE(id);
    h.Show(id, 1);
    v.UpdateRanges();
    v.BuildResultBuffers();
    ASSERT_EQ(v.SurfaceValues.Count(), surfaces);
    TRangeMinMax e;
    for (int64_t s = 1; s <= surfaces; ++s) {
      TFelIgeRec f{};
      ASSERT_TRUE(set.SurfaceForces->GetForces(1, int32_t(s), f));
      float values[9];
      ASSERT_TRUE(ReadSurfaceValues(v.SurfaceValues, s, values));
      for (int p = 0; p < 9; ++p) {
        TFelIgeDerivPont d{};
        DeriveSurfacePoint(db, f.p[p], d);
        const float x = d.v[id - 26];
        // The directions are ranged by the centre's principal moments.
        if (id != 32) e.Add(x);
        else if (p == 8) e.Add(d.v[4]), e.Add(d.v[5]);
        ASSERT_EQ(values[p], std::fabs(x) < 1e-16f ? 0.0f : x) << s << " " << p;
      }
    }
    EXPECT_EQ(v.ModelRanges[size_t(id - 1)].Min, e.lo);
    EXPECT_EQ(v.ModelRanges[size_t(id - 1)].Max, e.hi);
  }
  for (const uint8_t envelope : {uint8_t(0), uint8_t(3)}) {
    SCOPED_TRACE(int(envelope));
    const TViewResultObjects* objects = BindStoreResultObjects(&db, 1, envelope);
    ASSERT_NE(objects, nullptr);
    if (envelope != 0) {
      ASSERT_TRUE(set.Prepare({43}));
    }
    std::vector<TFelIgeDerivRec> run(static_cast<size_t>(surfaces));
    std::vector<uint8_t> ok(static_cast<size_t>(surfaces));
    objects->SurfaceDerivedRun(1, int32_t(surfaces), 1, run.data(), ok.data());
    for (int64_t s = 1; s <= surfaces; ++s) {
      TFelIgeDerivRec one{};
      ASSERT_TRUE(objects->SurfaceDerived(s, 1, one));
      ASSERT_EQ(ok[size_t(s - 1)], 1);
      ASSERT_EQ(std::memcmp(&run[size_t(s - 1)], &one, sizeof one), 0) << s;
      for (int32_t p = 0; p < 9; ++p) {
        TFelIgeDerivPont at{};
        ASSERT_TRUE(objects->SurfaceDerivedAt(s, 1, p, at));
        ASSERT_EQ(std::memcmp(&at, &one.p[p], sizeof at), 0) << s << " " << p;
      }
    }
  }
}

// A line support carries its three force records along its edge line.
TEST_F(ResultRangesOfAnalysedModels, ALineSupportsRecordsRunAlongItsLine) {
  analysed::TAnalysedModel m;
  analysed::BuildSupportedRib(m.db);
  ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
  TKorvDataBase& db = m.db;
  TStatikaIEredmObj& set = *db.ResultSets()->StatikaI;
  TRangeViewHolder h(db);
  TViewData& v = *h.view;
  h.Show(52, 1);
  v.UpdateRanges();
  v.BuildResultBuffers();
  const auto points = RangeLinePoints(v, 1);
  ASSERT_EQ(points.size(), 3u);
  TRangeMinMax e;
  for (int32_t k = 0; k < 3; ++k) {
    TTamIgeRec f{};
    ASSERT_TRUE(set.SupportForces->GetPoint(1, 1, k + 1, f));
    EXPECT_EQ(points[size_t(k)].Value, f.v[2]);
    e.Add(f.v[2]);
  }
  EXPECT_EQ(points[2].Position, 4.0f);
  EXPECT_EQ(v.ModelRanges[51].Min, e.lo);
  EXPECT_EQ(v.ModelRanges[51].Max, e.hi);
  // One supported line: both its ends are labelled.
  TLineValueEntry entry{};
  ASSERT_TRUE(ReadLineEntry(v.LineValues, 1, entry));
  EXPECT_EQ(entry.StartLabel, 1);
  EXPECT_EQ(entry.EndLabel, 1);
}

// Mode shapes of vibration (ids 171 to 178) and buckling (69 to 76): mode r
// of node n reads record (r - 1) x nodes + n of the set's shape block.
TEST_F(ResultRangesOfAnalysedModels, ModeShapesAreReadByModeNumber) {
  TKorvDataBase db;
  db.Create();
  fixture::BuildGrid(db, 3, 2, false);
  fixture::AddLoadCases(db, 2);
  const int32_t counts[3] = {int32_t(db.NodeCount()), int32_t(db.LineCount()), int32_t(db.SurfaceCount())};
  // Shape value: 1000 k + 100 r + 10 c + e for entity e of kind k, mode r,
  // component c; five vibration modes, two buckling modes.
  auto shape = [](int k, int r, int c, int e) { return float(1000 * k + 100 * r + 10 * c + e); };
  for (const auto& [block, modes] : {std::pair{rblk::kVibrationIShapes, 5}, std::pair{rblk::kBucklingShapes, 2}})
    for (int k = 0; k < 3; ++k) {
      std::vector<float> b;
      for (int r = 1; r <= modes; ++r)
        for (int e = 1; e <= counts[k]; ++e)
          for (int c = 0; c < 6; ++c) b.push_back(shape(k, r, c, e));
      db.ResultFile()->WriteBlock(uint16_t(block + k), b.data(), int32_t(b.size() * 4));
    }
  fixture::WriteResultSets(db, (1 << 3) | (1 << 5));
  TRangeViewHolder h(db);
  TViewData& v = *h.view;
  struct Case {
    uint8_t kind;
    int32_t id, entry;
  };
  for (const Case& c : {Case{3, 173, 1}, Case{3, 171, 2}, Case{5, 70, 1}}) {
    SCOPED_TRACE(c.id);
    h.Show(c.id, c.entry, 0, c.kind);
    const int32_t r = v.ResultNumber, comp = (c.id - 69) % 102;
    ASSERT_GE(r, 1);
    v.UpdateRanges();
    v.BuildResultBuffers();
    ASSERT_EQ(v.NodeValues.Count(), counts[0]);
    for (int e = 1; e <= counts[0]; ++e) EXPECT_EQ(v.NodeValues.GetValue(e), shape(0, r, comp, e)) << e;
    // Over nodes and surface centres (the grid's lines have no midpoints).
    EXPECT_EQ(v.ModelRanges[size_t(c.id - 1)].Min, shape(0, r, comp, 1));
    EXPECT_EQ(v.ModelRanges[size_t(c.id - 1)].Max, shape(2, r, comp, counts[2]));
  }
}

// ---- the rules of the range tables, on results given by hand ----

// Node n of result r: translations (n r, -n, n - 3), rotations 0, resultant
// (10 n, 1); node 2 of result 2 has no value (a mechanism).
class TRangeFakeResults : public TViewResultObjects {
 public:
  mutable int reads = 0;
  bool Translation(int32_t, int64_t, int32_t, TVector3&) const override { return false; }
  void BarSections(int64_t, int32_t, int32_t, std::vector<TBarSection>& s) const override { s.clear(); }
  bool Displacement(int32_t kind, int64_t n, int32_t r, TDisplacementValues& v) const override {
    ++reads;
    v = TDisplacementValues{};
    if (kind != 0) return false;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    v.v[0] = n == 2 && r == 2 ? nan : float(n * r);
    v.v[1] = float(-n);
    v.v[2] = float(n - 3);
    v.Resultant[0] = float(10 * n);
    v.Resultant[1] = 1;
    return true;
  }
  void BeamStresses(int32_t, int32_t r, std::vector<TRudFeszRec>& s) const override {
    ++reads;
    TRudFeszRec rec{};
    float stresses[kStressPointSlots] = {};
    for (int k = 0; k < kStressPointSlots; ++k) stresses[k] = float(k + 1) * float(r);
    std::memcpy(reinterpret_cast<uint8_t*>(&rec) + offsetof(TRudFeszRec, Stress), stresses, sizeof stresses);
    rec.MinPoint = 1, rec.MaxPoint = 9;
    s.assign(2, rec);
  }
  // Support s: three records of (s, 10 s + k) for a line support, one of
  // (s) for a nodal one.
  void SupportForces(int64_t s, int32_t, std::vector<TSupportForceValues>& f) const override {
    f.clear();
    const bool line = s > 2;
    for (int k = 0; k < (line ? 3 : 1); ++k) {
      TSupportForceValues v{};
      for (float& x : v.v) x = float(line ? 10 * s + k : s);
      f.push_back(v);
    }
  }
  // Gap g: -g times the result number.
  bool GapForce(int32_t g, int32_t r, float& f) const override {
    f = float(-g * r);
    return true;
  }
  bool BeamBed(int32_t, int32_t, TRudAgyReaRec& r) const override {
    for (int k = 0; k < 6; ++k) r.v[k] = float(100 + k);
    return true;
  }
  // Every point of element s: value p + 10 s for each force.
  bool SurfaceForces(int64_t s, int32_t, TFelIgeRec& r) const override {
    for (int p = 0; p < 9; ++p)
      for (float& x : r.p[p].v) x = float(p + 10 * s);
    return true;
  }
};

class TRangeFakeDesign : public TViewDesignResults {
 public:
  mutable int reads = 0;
  int32_t steelRecords = 0;
  bool DesignsSurface(int64_t) const override {
    ++reads;
    return true;
  }
  bool Reinforcement(int64_t, TSurfaceRebarRec& r) const override {
    std::memset(&r, 0, sizeof r);
    return true;  // every amount 0
  }
  bool SteelLineEntry(int64_t line, TSteelLineEntry& e) const override {
    std::memset(&e, 0, sizeof e);
    if (line != 1 || steelRecords == 0) return false;
    e.First = 1;
    e.Count = uint8_t(steelRecords);
    return true;
  }
  bool SteelRecord(int64_t, TSteelDesignRec& r) const override {
    std::memset(&r, 0, sizeof r);
    for (int k = 0; k < 25; ++k) r.Pairs[k][0] = -1, r.Pairs[k][1] = 2;
    return true;
  }
};

class ResultRangeRules : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    fixture::BuildGrid(db, 3, 2, false);  // nodes 1..6, lines 1..7, surfaces 1..2
    fixture::AddLoadCases(db, 3);
    fixture::WriteResultSets(db, 0b10);
    static TRangeFakeResults* current = nullptr;
    current = &fake;
    BindResultObjectsProc = [](TKorvDataBase*, uint8_t kind, uint8_t) -> const TViewResultObjects* {
      return kind == 0 ? nullptr : current;
    };
    holder = std::make_unique<TRangeViewHolder>(db);
    holder->view->DesignResults = &design;
  }
  void TearDown() override {
    holder.reset();
    BindResultObjectsProc = nullptr;
  }
  TViewData& View() { return *holder->view; }
  TKorvDataBase db;
  TRangeFakeResults fake;
  TRangeFakeDesign design;
  std::unique_ptr<TRangeViewHolder> holder;
};

TEST_F(ResultRangeRules, DisplacementRangesOverTheModelAndTheShownParts) {
  TViewData& v = View();
  holder->Show(1, 1);
  v.UpdateRanges();
  // Ids 1 to 8 over the six nodes of result 1.
  struct Case {
    int32_t id;
    float lo, hi;
  };
  for (const Case& c : {Case{1, 1, 6}, Case{2, -6, -1}, Case{3, -2, 3}, Case{4, 0, 0}, Case{7, 10, 60}, Case{8, 1, 1}}) {
    EXPECT_EQ(v.ModelRanges[size_t(c.id - 1)].Min, c.lo) << c.id;
    EXPECT_EQ(v.ModelRanges[size_t(c.id - 1)].Max, c.hi) << c.id;
  }
  // With the parts display off the two tables agree; with nodes 1 and 2
  // alone in the parts the part table narrows and stays inside the model's.
  for (int32_t id = 1; id <= 8; ++id) {
    EXPECT_EQ(v.PartRanges[size_t(id - 1)].Min, v.ModelRanges[size_t(id - 1)].Min) << id;
    EXPECT_EQ(v.PartRanges[size_t(id - 1)].Max, v.ModelRanges[size_t(id - 1)].Max) << id;
  }
  v.Switches.Set(swPartsDisplay, 1);
  for (int64_t n = 1; n <= 2; ++n) v.SetNodeInPart(n, true);
  v.ClearRanges();
  v.UpdateRanges();
  EXPECT_EQ(v.PartRanges[0].Min, 1);
  EXPECT_EQ(v.PartRanges[0].Max, 2);
  for (int32_t id = 1; id <= 8; ++id) {
    EXPECT_GE(v.PartRanges[size_t(id - 1)].Min, v.ModelRanges[size_t(id - 1)].Min) << id;
    EXPECT_LE(v.PartRanges[size_t(id - 1)].Max, v.ModelRanges[size_t(id - 1)].Max) << id;
  }
  // A computed group is read again only once the tables are cleared.
  const int before = fake.reads;
  v.Component = 3;
  v.UpdateRanges();
  EXPECT_EQ(fake.reads, before);
}

// Ids that belong to a group but name no stored value fill no buffer and
// no range.
TEST_F(ResultRangeRules, IdsWithoutAStoredValueShowNothing) {
  TViewData& v = View();
  for (const int32_t id : {61, 77, 80, 120, 121}) {
    holder->Show(id, 1);
    v.UpdateRanges();
    v.BuildResultBuffers();
    EXPECT_EQ(v.NodeValues.Count() + v.LineValues.Count() + v.SurfaceValues.Count(), 0) << id;
    EXPECT_FALSE(v.RangesComputed(id)) << id;
  }
}

TEST_F(ResultRangeRules, EnvelopesTwoLayersAndValuesThatAreNotNumbers) {
  TViewData& v = View();
  // Result 2 holds no value at node 2's x: the range leaves it out.
  holder->Show(1, 2);
  v.UpdateRanges();
  EXPECT_EQ(v.ModelRanges[0].Min, 2);
  EXPECT_EQ(v.ModelRanges[0].Max, 12);
  // Envelopes of both sides walk two layers (results 1 and 2); the
  // resultants get no values: minimum 1e10 and maximum -1e10.
  holder->Show(1, 1, 3);
  ASSERT_EQ(v.LayerCount, 2);
  v.UpdateRanges();
  EXPECT_EQ(v.ModelRanges[0].Min, 1);
  EXPECT_EQ(v.ModelRanges[0].Max, 12);
  EXPECT_EQ(v.ModelRanges[6].Min, 1e10f);
  EXPECT_EQ(v.ModelRanges[6].Max, -1e10f);
  // The node buffer holds both layers; node 2 of result 2 keeps its NaN
  // for the drawing to skip.
  v.BuildResultBuffers();
  ASSERT_EQ(v.NodeValues.Count(), 12);
  EXPECT_TRUE(std::isnan(v.NodeValues.GetValue(6 + 2)));
  EXPECT_EQ(v.NodeValues.GetValue(6 + 3), 6);
}

TEST_F(ResultRangeRules, BeamStressesOfId39WalkTwoLayersOfTheSameResult) {
  TViewData& v = View();
  db.Lines().SetKind(1, lkBeam);
  holder->Show(39, 1);
  v.EnvelopeKind = 0;
  v.LayerCount = 1;
  v.UpdateRanges();
  // Minimum-point stresses 1 (id 37), maximum-point stresses 9 (id 38).
  EXPECT_EQ(v.ModelRanges[36].Min, 1);
  EXPECT_EQ(v.ModelRanges[37].Max, 9);
  EXPECT_EQ(v.ModelRanges[38].Min, 1);
  EXPECT_EQ(v.ModelRanges[38].Max, 9);
  // The buffer of id 39: layer 0 the minimum-point, layer 1 the
  // maximum-point stress, both of result 1.
  v.BuildResultBuffers();
  const int64_t lines = db.Lines().Count();
  ASSERT_EQ(v.LineValues.Count(), 2 * lines);
  EXPECT_EQ(RangeLinePoints(v, 1)[0].Value, 1);
  EXPECT_EQ(RangeLinePoints(v, lines + 1)[0].Value, 9);
}

TEST_F(ResultRangeRules, DesignGroupsWithoutValuesAndTheReinforcementCheckCodes) {
  TViewData& v = View();
  // Group 162 has fixed levels: its tables are left alone.
  v.ModelRanges[161] = {5, 7};
  holder->Show(162, 1);
  v.ModelRanges[161] = {5, 7};
  v.UpdateRanges();
  EXPECT_EQ(v.ModelRanges[161].Min, 5);
  EXPECT_EQ(v.ModelRanges[161].Max, 7);
  // No reinforcement anywhere: every entry of group 81 is 0, and the group
  // counts as computed (the designs are not walked again) with the same
  // answers.
  holder->Show(81, 1);
  v.UpdateRanges();
  const int walked = design.reads;
  EXPECT_GT(walked, 0);
  for (int32_t id = 81; id <= 86; ++id) {
    EXPECT_EQ(v.ModelRanges[size_t(id - 1)].Min, 0) << id;
    EXPECT_EQ(v.ModelRanges[size_t(id - 1)].Max, 0) << id;
  }
  v.UpdateRanges();
  EXPECT_EQ(design.reads, walked);
  EXPECT_TRUE(v.RangesComputed(84));
  // Zeroing the group's entries (new design results) computes it again.
  for (int32_t id = 81; id <= 86; ++id) v.ModelRanges[size_t(id - 1)] = TResultRange{};
  EXPECT_FALSE(v.RangesComputed(84));
  v.UpdateRanges();
  EXPECT_GT(design.reads, walked);
  // Steel design: no record gives (0, 0) everywhere; one record gives id
  // 155 the range (0, 1).
  holder->Show(140, 1);
  v.UpdateRanges();
  for (int32_t id : {130, 140, 155}) {
    EXPECT_EQ(v.ModelRanges[size_t(id - 1)].Min, 0) << id;
    EXPECT_EQ(v.ModelRanges[size_t(id - 1)].Max, 0) << id;
  }
  design.steelRecords = 1;
  db.Lines().SetKind(1, lkBeam);
  v.ClearRanges();
  v.UpdateRanges();
  EXPECT_EQ(v.ModelRanges[154].Min, 0);
  EXPECT_EQ(v.ModelRanges[154].Max, 1);
  EXPECT_EQ(v.ModelRanges[139].Min, -1);
  EXPECT_EQ(v.ModelRanges[139].Max, 2);
  // A line with exactly one steel record gets no points.
  v.BuildResultBuffers();
  EXPECT_TRUE(RangeLinePoints(v, 1).empty());
}

// Supports and beds: a later support at a node wins; a line support's three
// records and a bed's two points share the line's list, the support's first.
TEST_F(ResultRangeRules, SupportAndBedValuesInTheirBuffers) {
  TViewData& v = View();
  for (int32_t node : {2, 2}) {
    TSupportRec r{};
    r.Node = node;
    db.Supports().AddSupport(r);
  }
  TSupportRec line{};
  line.Kind = skLineGlobal;
  line.Ref = 1;
  db.Supports().AddSupport(line);
  db.Lines().SetKind(1, lkBeam);
  TLineAttrRec a{};
  db.Lines().GetAttr(1, a);
  a.Beam.Bed[2] = 1e4f;
  db.Lines().PutAttr(1, a);
  holder->Show(44, 1);
  v.BuildResultBuffers();
  ASSERT_EQ(v.NodeValues.Count(), 6);
  for (int64_t n = 1; n <= 6; ++n) EXPECT_EQ(v.NodeValues.GetValue(n), n == 2 ? 2.0f : 0.0f) << n;
  holder->Show(52, 1);
  v.BuildResultBuffers();
  const auto points = RangeLinePoints(v, 1);
  ASSERT_EQ(points.size(), 5u);
  const float expected[5] = {30, 31, 32, 102, 105};
  for (size_t k = 0; k < 5; ++k) EXPECT_EQ(points[k].Value, expected[k]) << k;
  EXPECT_EQ(points[1].Position, 0.5f);
  v.UpdateRanges();
  EXPECT_EQ(v.ModelRanges[51].Min, 30);
  EXPECT_EQ(v.ModelRanges[51].Max, 105);
}

// Gaps: their force at both ends of their line; other lines get no points.
TEST_F(ResultRangeRules, GapForcesRunAlongTheirLines) {
  TViewData& v = View();
  for (int64_t l : {2, 5}) db.Lines().SetKind(l, lkGap);
  db.Changed({ckLineElements});
  holder->Show(68, 2, 3);  // both sides of an envelope: results 1 and 2
  v.UpdateRanges();
  EXPECT_EQ(v.ModelRanges[67].Min, -4);
  EXPECT_EQ(v.ModelRanges[67].Max, -1);
  v.BuildResultBuffers();
  const int64_t lines = db.Lines().Count();
  ASSERT_EQ(v.LineValues.Count(), 2 * lines);
  EXPECT_TRUE(RangeLinePoints(v, 1).empty());
  const auto second = RangeLinePoints(v, lines + 5);  // gap 2, result 2
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0].Value, -4);
  EXPECT_EQ(second[1].Position, 1);
}

// Elements of type 0 show no displacement, but their forces; the variation
// of a force against a reference of 0 is 0 everywhere, and its diagram scale
// comes from the smallest magnitude.
TEST_F(ResultRangeRules, PlainElementsAndVariationsWithoutAReference) {
  TViewData& v = View();
  holder->Show(3, 1);
  v.BuildResultBuffers();
  float values[9];
  ASSERT_TRUE(ReadSurfaceValues(v.SurfaceValues, 2, values));
  for (const float x : values) EXPECT_EQ(x, 0);
  holder->Show(21, 1);
  v.BuildResultBuffers();
  ASSERT_TRUE(ReadSurfaceValues(v.SurfaceValues, 2, values));
  for (int p = 0; p < 9; ++p) EXPECT_EQ(values[p], float(p + 20)) << p;
  // The forces' variations are not there: the percentages are all 0.
  db.ModelSettings.PercentReference = 2;
  db.ModelSettings.PercentValue = 0;
  holder->Show(125, 1);
  v.BuildResultBuffers();
  ASSERT_EQ(v.SurfaceValues.Count(), 2);
  ASSERT_TRUE(ReadSurfaceValues(v.SurfaceValues, 1, values));
  for (const float x : values) EXPECT_EQ(x, 0);
  // 8 % of the model's diagonal (2 by 1) over 1e-10.
  EXPECT_FLOAT_EQ(db.ModelSettings.ResultScales[124], float(0.08 * std::sqrt(5.0) / 1e-10));
}

}  // namespace
