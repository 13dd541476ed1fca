// Beams and ribs on elastic beds through the whole run, read back through
// the result sets: a free bar on its bed carries its load by the bed alone,
// so the reactions along it integrate to the load, and under a point load
// the infinite beam's peak reaction P beta / 2 appears under the load.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "analysis/CalcWindow.h"
#include "analysis/tests/FrameModels.h"
#include "analysis/tests/ModelRunTest.h"
#include "analysis/tests/SlabModels.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/LoadRecords.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/tests/ModelFixture.h"
#include "results/store/ElementValueObj.h"
#include "results/store/KvEredmFile.h"
#include "results/store/ResultSets.h"
#include "sections/SzelvenyRec.h"

namespace {

constexpr double kBedE = 2.1e8, kBedI = 8e-6, kBedModulus = 1e4, kBedLength = 20;
constexpr double kBedUniform = -3, kBedPoint = -10;
constexpr int32_t kBedElements = 40;

class BedReactionRoadTest : public ModelRunMessagesTest {
 protected:

  // A bar of kBedElements lines of one kind along x on a bed across it (local
  // y and z), every other line stored from its second node, and a last
  // line without a bed hanging beyond it. Nothing holds it but the bed (and
  // the freedoms along and about it at node 1). Case 1 a uniform load along
  // every line, case 2 a point load at the middle node; both in global z.
  void BuildBeddedBar(uint8_t kind) {
    TMaterialRec m{};
    m.Name.Set("S235");
    m.Ex = kBedE;
    m.Poisson = 0.3;
    m.Density = 0;
    db.Materials().AddMaterial(m);
    TSzelvenyRec s{};
    s.Name.Set("bar");
    s.A = 0.01, s.Ay = s.Az = 0.008, s.It = 2e-5, s.Iy = kBedI, s.Iz = kBedI, s.Width = s.Height = 0.1;
    db.Sections().AddSection(s);
    const double h = kBedLength / kBedElements;
    for (int32_t i = 0; i <= kBedElements + 1; ++i) db.Nodes().AddNode({h * i, 0, 0}, 0, false, 0);
    db.Nodes().PutDofMask(1, 0x09);
    fixture::AddLoadCases(db, 2);
    for (int32_t i = 1; i <= kBedElements + 1; ++i) {
      const bool turned = i % 2 == 0;
      const int64_t l = fixture::AddLine(db, turned ? i + 1 : i, turned ? i : i + 1, kind, 1);
      TLineAttrRec a{};
      db.Lines().GetAttr(l, a);
      a.Section = 1;
      if (i <= kBedElements) {
        // The bed values are packed: written by value, never through a pointer.
        const float modulus = float(kBedModulus);
        if (kind == lkRib) {
          a.Rib.Bed[1] = modulus;
          a.Rib.Bed[2] = modulus;
        } else {
          a.Beam.Bed[1] = modulus;
          a.Beam.Bed[2] = modulus;
        }
      }
      db.Lines().PutAttr(l, a);
      lines.push_back(l);
      TTeherRec q = fixture::MakeLoad(1, int32_t(l), kind == lkRib ? 24 : 4);
      SetLoadSingle(q, 17, float(kBedUniform));
      SetLoadSingle(q, 41, float(kBedUniform));
      SetLoadByte(q, 57, 'G');
      SetLoadSingle(q, 58, 0);
      SetLoadSingle(q, 62, float(db.Lines().GetLength(l)));
      db.Loads().Append(&q);
    }
    TTeherRec point = fixture::MakeLoad(2, kBedElements / 2 + 1, 1);
    SetLoadSingle(point, 17, float(kBedPoint));
    db.Loads().Append(&point);
  }
  bool RunLinear() {
    if (!db.Save(folder.File("bed.kvs"), false)) return false;
    bool started = false;
    TSzamParamRec params{};
    return RunAnalysis(db, 0, started, params) && db.ResultSets();
  }

  ScratchFolder folder;
  std::vector<int64_t> lines;
};

// Bed reactions of a bar's lines in one result: per line its values at the
// points, three components each.
struct TBarBeds {
  int32_t points;
  std::vector<std::vector<float>> perLine;
};

template <int32_t N>
TBarBeds ReadBarBeds(TKorvDataBase& db, const TElementValueObj<N>& store, const std::vector<int64_t>& lines,
                     int32_t result) {
  TBarBeds out{N / 3, {}};
  for (const int64_t l : lines) {
    TElementValueRec<N> r{};
    EXPECT_TRUE(store.GetValues(result, db.Lines().GetResultIndex(l), r)) << l;
    out.perLine.emplace_back(r.v, r.v + N);
  }
  return out;
}

// The reactions integrated along the bar, each line's end values joined
// by a straight line.
double IntegratedBed(const TBarBeds& b, int component) {
  const double h = kBedLength / kBedElements;
  double total = 0;
  for (const auto& v : b.perLine) total += (v[size_t(component)] + v[size_t(3 * (b.points - 1) + component)]) / 2 * h;
  return total;
}

}  // namespace

// Beams give their ends, ribs their start, middle and end; either way the
// bed carries the whole load, the line without a bed has zero records, and
// under the point load the reaction is the infinite beam's P beta / 2.
TEST_F(BedReactionRoadTest, TheBedUnderABarCarriesItsLoad) {
  for (const uint8_t kind : {lkBeam, lkRib}) {
    SCOPED_TRACE(kind == lkRib ? "rib" : "beam");
    db.Create();
    lines.clear();
    BuildBeddedBar(kind);
    ASSERT_TRUE(RunLinear()) << RunMessage();
    const TStatikaIEredmObj& set = *db.ResultSets()->StatikaI;
    const bool rib = kind == lkRib;
    const int32_t results = rib ? set.RibBedReactions->ResultCount() : set.BeamBedReactions->ResultCount();
    ASSERT_EQ(results, 2);
    const double beta = std::pow(kBedModulus / (4 * kBedE * kBedI), 0.25);
    const double uniformTotal = kBedUniform * (kBedLength + kBedLength / kBedElements);
    for (int32_t result = 1; result <= 2; ++result) {
      SCOPED_TRACE("result " + std::to_string(result));
      const TBarBeds b = rib ? ReadBarBeds(db, *set.RibBedReactions, lines, result)
                             : ReadBarBeds(db, *set.BeamBedReactions, lines, result);
      // Load and bed act along z only.
      for (size_t k = 0; k < b.perLine.size(); ++k)
        for (int32_t p = 0; p < b.points; ++p)
          EXPECT_NEAR(b.perLine[k][size_t(3 * p + 1)], 0, 1e-4) << k << " " << p;
      for (const float v : b.perLine.back()) EXPECT_EQ(v, 0.0f) << "the line without a bed";
      const double load = result == 1 ? uniformTotal : kBedPoint;
      EXPECT_NEAR(IntegratedBed(b, 2), load, 0.01 * std::fabs(load));
      if (result == 2) {
        // The load's node starts lines 20 (stored turned) and 21. A rib's
        // straight line through its Gauss points cuts the peak a little.
        for (const size_t k : {size_t(kBedElements / 2 - 1), size_t(kBedElements / 2)})
          EXPECT_NEAR(b.perLine[k][2] / (kBedPoint * beta / 2), 1, rib ? 0.04 : 0.01) << k;
      } else {
        // Far from the line without a bed the bar sinks evenly.
        EXPECT_NEAR(b.perLine[2][2], kBedUniform, 0.01 * std::fabs(kBedUniform));
      }
    }
  }
}

// A slab resting on elastic beds along its edges and nothing else: the
// support forces of each edge (per length at its start, middle and end, a
// straight line along it) carry the whole load of each case. The solver
// takes such an edge as a rib's foundation that names no rib.
TEST_F(BedReactionRoadTest, ASlabOnBeddedEdgesIsCarriedByThem) {
  constexpr int32_t n = 4;
  constexpr double a = 6, t = 0.2, q[] = {-10, 4};
  const TSlabGrid g = BuildSquareSlab(db, n, a, float(t), ekPlate, false);
  HoldUnusedFreedoms(db, g, kPlateUnused);
  SupportSlabEdges(db, g, skLineEdge, 1e5);  // per metre of edge
  fixture::AddLoadCases(db, 2);
  LoadSlabUniformly(db, g, 1, float(q[0]));
  LoadSlabUniformly(db, g, 2, float(q[1]));
  ASSERT_TRUE(db.Save(folder.File("slab.kvs"), false));
  std::vector<std::array<float, 6>> reactions;
  ASSERT_TRUE(RunRecordingReactions(db, reactions)) << RunMessage();
  const size_t records = g.edges.size() * 3;
  ASSERT_EQ(reactions.size(), 2 * records);
  const double h = a / n;
  for (int c = 0; c < 2; ++c) {
    std::array<double, 6> total{};
    for (size_t e = 0; e < g.edges.size(); ++e) {
      const auto& start = reactions[size_t(c) * records + 3 * e];
      const auto& middle = reactions[size_t(c) * records + 3 * e + 1];
      const auto& end = reactions[size_t(c) * records + 3 * e + 2];
      for (size_t k = 0; k < 6; ++k) {
        EXPECT_NEAR(middle[k], (start[k] + end[k]) / 2, 1e-4 * std::fabs(q[c]) * a) << c << " " << e << " " << k;
        total[k] += (start[k] + end[k]) / 2 * h;
      }
    }
    for (size_t k = 0; k < 6; ++k)
      EXPECT_NEAR(total[k], k == 2 ? q[c] * a * a : 0.0, 1e-4 * std::fabs(q[c]) * a * a) << "case " << c + 1 << " " << k;
  }
}

// A second-order run of the point load case, the whole load in one
// increment: the bar's bed reactions go to the second-order block and
// still carry the load.
TEST_F(BedReactionRoadTest, ASecondOrderRunStoresItsBedReactions) {
  for (const uint8_t kind : {lkBeam, lkRib}) {
    SCOPED_TRACE(kind == lkRib ? "rib" : "beam");
    db.Create();
    lines.clear();
    BuildBeddedBar(kind);
    ASSERT_TRUE(db.Save(folder.File("bed.kvs"), false));
    TSzamParamRec params = OneIncrementNonlinearParams(2);
    ASSERT_TRUE(db.ReopenForWrite());
    TCalcWindow w(db, params);
    const bool ok = w.Execute();
    db.ReopenCurrent();
    ASSERT_TRUE(ok) << RunMessage();
    ASSERT_TRUE(db.ResultSets());
    const TStatikaIEredmObj& set = *db.ResultSets()->StatikaII;
    const bool rib = kind == lkRib;
    ASSERT_EQ(rib ? set.RibBedReactions->ResultCount() : set.BeamBedReactions->ResultCount(), 1);
    const TBarBeds beds =
        rib ? ReadBarBeds(db, *set.RibBedReactions, lines, 1) : ReadBarBeds(db, *set.BeamBedReactions, lines, 1);
    EXPECT_NEAR(IntegratedBed(beds, 2), kBedPoint, 0.01 * std::fabs(kBedPoint));
    EXPECT_LE(db.ResultFile()->GetBlockSize(rib ? rblk::kRibBeds : rblk::kBeamBeds), 0);
  }
}
