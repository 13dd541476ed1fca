// Rib forces of the whole T-section: the plate's share over the rib's plate
// width from the elements beside it, the ribs that keep their element
// forces, the averaging of two ribs' ends at a joint, reads outside the
// store, and the envelope and governing values with their rebuild.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/stores/PackedField.h"
#include "foundation/stores/PackedFile.h"
#include "loads/data/DBTeherCsoportObj.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"
#include "results/store/BordaIgeObj.h"
#include "results/store/BordaSimitObj.h"
#include "results/store/FeluletIgeObj.h"
#include "results/store/KvEredmFile.h"
#include "results/store/ResultSets.h"
#include "results/store/TeherKapcsObj.h"
#include "results/store/tests/BeamResultsFixture.h"

namespace {

constexpr float kRibWidth = 0.8f;

// The element forces the run stored: a reproducible value per result, rib,
// node and component.
float RibStored(int32_t r, int32_t rib, int32_t node, int32_t c) {
  return float(100 * r + 10 * rib + node) + 0.125f * float(c) * (c % 2 ? 1.0f : -1.0f);
}

// The plate forces of result r, element s, point p (1..9), value k (0..7).
float PlateValue(int32_t r, int32_t s, int32_t p, int32_t k) {
  return float(r) * (1.0f + 0.5f * float(s)) + 0.25f * float(p) - 0.375f * float(k) + float(k * k) * 0.0625f;
}

// A small model in which each case places its ribs and plates; the blocks
// of `results` results as the run writes them.
struct TRibModel : beamfix::TResultModel {
  explicit TRibModel(int32_t cases = 2) {
    db.Create();
    fixture::AddLoadCases(db, cases);
    file.Create();
  }
  int32_t Node(double x, double y, double z) {
    db.Nodes().AddNode({x, y, z}, 0, false, 0);
    return int32_t(db.Nodes().Count());
  }
  int32_t Line(int32_t a, int32_t b, uint8_t kind = lkPlain) { return int32_t(fixture::AddLine(db, a, b, kind, 1)); }
  int32_t Rib(int32_t a, int32_t b, float width = kRibWidth) {
    const int32_t l = Line(a, b, lkRib);
    TLineAttrRec attr{};
    db.Lines().GetAttr(l, attr);
    SetRibPlateWidth(&attr, width);
    db.Lines().PutAttr(l, attr);
    return l;
  }
  int32_t Plate(std::vector<int32_t> corners, std::vector<int32_t> edges, float t = 0.2f) {
    return int32_t(fixture::AddSurface(db, corners, edges, ekPlate, 1, t));
  }
  void Write(int32_t results, const std::function<float(int32_t, int32_t, int32_t, int32_t)>& rib = RibStored) {
    std::array<int32_t, 10> kinds{};
    db.Lines().GetKindCounts(kinds);
    const int32_t ribs = kinds[lkRib], S = int32_t(db.SurfaceCount());
    std::vector<float> forces, plates;
    std::vector<int32_t> index;
    for (int32_t r = 1; r <= results; ++r) {
      for (int32_t k = 1; k <= ribs; ++k)
        for (int32_t n = 1; n <= 3; ++n)
          for (int32_t c = 1; c <= 6; ++c) forces.push_back(rib(r, k, n, c));
      for (int32_t s = 1; s <= S; ++s)
        for (int32_t p = 1; p <= 9; ++p)
          for (int32_t k = 0; k < 8; ++k) plates.push_back(PlateValue(r, s, p, k));
      index.push_back(r);
      index.push_back(1);
    }
    if (!forces.empty()) file.WriteBlock(rblk::kRibForces, forces.data(), int32_t(forces.size() * 4));
    // The same forces as computed and as smoothed, whatever the model's
    // smoothing mode reads.
    for (uint16_t block : {rblk::kSurfaceForces, rblk::kSmoothedSurfaceForces})
      if (!plates.empty()) file.WriteBlock(block, plates.data(), int32_t(plates.size() * 4));
    file.WriteBlock(rblk::kResultIndex, index.data(), int32_t(index.size() * 4));
  }
  void Joints(int32_t results, const std::vector<std::pair<int32_t, TBordaSimitRec>>& at) {
    const int32_t nodes = int32_t(db.NodeCount());
    std::vector<TBordaSimitRec> all(size_t(results * nodes), TBordaSimitRec{});
    for (int32_t r = 0; r < results; ++r)
      for (const auto& [node, j] : at) all[size_t(r * nodes + node - 1)] = j;
    file.WriteBlock(rblk::kRibJoints, all.data(), int32_t(all.size() * sizeof(TBordaSimitRec)));
  }
};

// What the plate adds at one rib node, worked from the axes as a 3 x 3
// rotation of the moment and shear tensor: My and Vz.
std::array<double, 2> PlateShareAt(TKorvDataBase& db, int32_t line, int32_t surface, int32_t r, int32_t point) {
  TLocalFrame R{};
  db.Lines().GetLocalSystem(line, R);
  TLocalSystem S{};
  db.Surfaces().GetLocalSystem(surface, S);
  double T[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) T[i][j] = R[size_t(i)][0] * S[size_t(j)][0] + R[size_t(i)][1] * S[size_t(j)][1] + R[size_t(i)][2] * S[size_t(j)][2];
  auto v = [&](int k) { return double(PlateValue(r, surface, point, k)); };
  const double M[3][3] = {{v(3), v(5), v(6)}, {v(5), v(4), v(7)}, {v(6), v(7), 0}};
  double my = 0, vz = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      my += T[0][i] * M[i][j] * T[0][j];
      vz += T[0][i] * M[i][j] * T[2][j];
    }
  return {my, vz};
}

}  // namespace

// Which ribs take the plate's share and how much: the points of the element
// edge the rib lies on, in the rib's direction, over the number of
// elements beside it.
TEST(RibPlateShare, TheElementsBesideARibAddTheirMomentAndShearOverThePlateWidth) {
  struct Beside {
    int32_t surface;
    int32_t points[3];  // the points that fall on the rib's start, middle and end
  };
  struct Case {
    const char* what;
    // Builds the model; returns the rib's line and the elements that share.
    std::function<int32_t(TRibModel&, std::vector<Beside>&)> build;
  };
  // Nodes 1 (0,0) 2 (2,0) 3 (2,1) 4 (0,1) 5 (2,-1) 6 (0,-1), 7 (2,0,1) 8 (0,0,1).
  auto nodes = [](TRibModel& m) {
    for (const TVector3& p : {TVector3{0, 0, 0}, TVector3{2, 0, 0}, TVector3{2, 1, 0}, TVector3{0, 1, 0},
                              TVector3{2, -1, 0}, TVector3{0, -1, 0}, TVector3{2, 0, 1}, TVector3{0, 0, 1}})
      m.Node(p.x, p.y, p.z);
  };
  // Element above the rib: 1-2-3-4, the rib on its edge 1.
  auto above = [](TRibModel& m, int32_t rib, float t = 0.2f) {
    return m.Plate({1, 2, 3, 4}, {rib, m.Line(2, 3), m.Line(3, 4), m.Line(4, 1)}, t);
  };
  // Element below: 6-5-2-1, the rib on its edge 3 (from node 2 to node 1).
  auto below = [](TRibModel& m, int32_t rib, float t = 0.2f) {
    return m.Plate({6, 5, 2, 1}, {m.Line(6, 5), m.Line(5, 2), rib, m.Line(1, 6)}, t);
  };
  // A wall standing on the rib: 1-2-7-8.
  auto wall = [](TRibModel& m, int32_t rib) {
    return m.Plate({1, 2, 7, 8}, {rib, m.Line(2, 7), m.Line(7, 8), m.Line(8, 1)});
  };
  const Case cases[] = {
      {"a free edge of one element",
       [&](TRibModel& m, std::vector<Beside>& b) {
         nodes(m);
         const int32_t rib = m.Rib(1, 2);
         b.push_back({above(m, rib), {1, 2, 3}});
         return rib;
       }},
      {"the same edge, the rib the other way",
       [&](TRibModel& m, std::vector<Beside>& b) {
         nodes(m);
         const int32_t rib = m.Rib(2, 1);
         b.push_back({above(m, rib), {3, 2, 1}});
         return rib;
       }},
      {"two coplanar elements of one thickness",
       [&](TRibModel& m, std::vector<Beside>& b) {
         nodes(m);
         const int32_t rib = m.Rib(1, 2);
         b.push_back({above(m, rib), {1, 2, 3}});
         b.push_back({below(m, rib), {7, 6, 5}});
         return rib;
       }},
      {"two elements of different thickness",
       [&](TRibModel& m, std::vector<Beside>&) {
         nodes(m);
         const int32_t rib = m.Rib(1, 2);
         above(m, rib);
         below(m, rib, 0.3f);
         return rib;
       }},
      {"two elements at an angle",
       [&](TRibModel& m, std::vector<Beside>&) {
         nodes(m);
         const int32_t rib = m.Rib(1, 2);
         above(m, rib);
         wall(m, rib);
         return rib;
       }},
      {"three elements",
       [&](TRibModel& m, std::vector<Beside>&) {
         nodes(m);
         const int32_t rib = m.Rib(1, 2);
         above(m, rib);
         below(m, rib);
         wall(m, rib);
         return rib;
       }},
      {"no element",
       [&](TRibModel& m, std::vector<Beside>&) {
         nodes(m);
         return m.Rib(1, 2);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TRibModel m;
    std::vector<Beside> beside;
    const int32_t line = c.build(m, beside);
    m.Write(2);
    TStatikaIEredmObj& set = m.Open();
    ASSERT_TRUE(set.Prepare({36}));
    const TBordaIgeObj& f = *set.RibForces;
    ASSERT_TRUE(f.Loaded());
    ASSERT_EQ(f.ResultCount(), 2);
    EXPECT_EQ(f.Excluded(1), beside.empty());
    for (int32_t r = 1; r <= 2; ++r) {
      TBordaIgeRec rec;
      ASSERT_TRUE(f.GetForce(r, 1, rec));
      for (int32_t node = 1; node <= 3; ++node) {
        double my = 0, vz = 0;
        for (const Beside& b : beside) {
          const auto share = PlateShareAt(m.db, line, b.surface, r, b.points[node - 1]);
          my += share[0] * kRibWidth / double(beside.size());
          vz += share[1] * kRibWidth / double(beside.size());
        }
        for (int32_t k = 1; k <= 6; ++k) {
          const double add = k == 5 ? my : k == 3 ? vz : 0.0;
          EXPECT_NEAR(rec.v[node - 1][k - 1], RibStored(r, 1, node, k) + add, 1e-4)
              << "result " << r << " node " << node << " component " << k;
        }
      }
    }
  }
  // The plate and the rib lie in one plane, the rib along global x: the
  // share at the rib's start is mx of the element's first corner times the
  // width.
  TRibModel m;
  nodes(m);
  const int32_t rib = m.Rib(1, 2);
  above(m, rib);
  m.Write(1);
  TStatikaIEredmObj& set = m.Open();
  ASSERT_TRUE(set.Prepare({36}));
  TBordaIgeRec rec;
  ASSERT_TRUE(set.RibForces->GetForce(1, 1, rec));
  EXPECT_NEAR(rec.v[0][4], RibStored(1, 1, 1, 5) + PlateValue(1, 1, 1, 3) * kRibWidth, 1e-4);
}

// A plate width that is no positive number carries no plate: the rib keeps
// its element forces, whatever lies beside it.
TEST(RibPlateShare, ARibWithoutAUsablePlateWidthKeepsItsElementForces) {
  const float widths[] = {0, -0.5f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
  for (const float width : widths) {
    SCOPED_TRACE(width);
    TRibModel m;
    for (const TVector3& p : {TVector3{0, 0, 0}, TVector3{2, 0, 0}, TVector3{2, 1, 0}, TVector3{0, 1, 0}})
      m.Node(p.x, p.y, p.z);
    const int32_t rib = m.Rib(1, 2, width);
    m.Plate({1, 2, 3, 4}, {rib, m.Line(2, 3), m.Line(3, 4), m.Line(4, 1)});
    m.Write(2);
    TStatikaIEredmObj& set = m.Open();
    ASSERT_TRUE(set.Prepare({36}));
    EXPECT_TRUE(set.RibForces->Excluded(1));
    for (int32_t r = 1; r <= 2; ++r) {
      TBordaIgeRec rec;
      ASSERT_TRUE(set.RibForces->GetForce(r, 1, rec));
      for (int32_t k = 0; k < kRibValues; ++k)
        EXPECT_EQ(Val(rec.v[k / 6][k % 6]), RibStored(r, 1, k / 6 + 1, k % 6 + 1)) << r << " " << k;
    }
  }
}

// Loading reads the block as it is each time: the share is added once per
// load, never into the result file.
TEST(RibPlateShare, EveryLoadStartsFromTheStoredForces) {
  TRibModel m;
  for (const TVector3& p : {TVector3{0, 0, 0}, TVector3{2, 0, 0}, TVector3{2, 1, 0}, TVector3{0, 1, 0}})
    m.Node(p.x, p.y, p.z);
  const int32_t rib = m.Rib(1, 2);
  m.Plate({1, 2, 3, 4}, {rib, m.Line(2, 3), m.Line(3, 4), m.Line(4, 1)});
  m.Write(2);
  std::vector<uint8_t> before(size_t(m.file.GetBlockSize(rblk::kRibForces)));
  m.file.ReadBlock(rblk::kRibForces, before.data(), int32_t(before.size()));
  TStatikaIEredmObj& set = m.Open();
  TBordaIgeRec first, second;
  set.RibForces->Load();
  set.RibForces->GetForce(2, 1, first);
  set.RibForces->Load();
  set.RibForces->GetForce(2, 1, second);
  EXPECT_EQ(std::memcmp(&first, &second, sizeof first), 0);
  std::vector<uint8_t> after(before.size());
  m.file.ReadBlock(rblk::kRibForces, after.data(), int32_t(after.size()));
  EXPECT_EQ(before, after);
}

// Two ribs meeting at node 2: with smoothing on, their ends there take the
// mean (opposite Vz and Mz when both leave or both reach the node) and
// their middles the mean of their ends; otherwise nothing changes.
TEST(RibJointAverage, TwoRibsAtAJointShareTheirEndForces) {
  struct Case {
    const char* what;
    uint8_t smoothing;
    bool bothStart;      // rib 1 runs 2 -> 1, else 1 -> 2; rib 2 runs 2 -> 3
    float width2;        // rib 2's plate width
    uint8_t kind;        // of the joint record at node 2
    bool averaged;
  };
  const Case cases[] = {
      {"end to start", 1, false, kRibWidth, 2, true},
      {"both start at the node", 2, true, kRibWidth, 2, true},
      {"smoothing off", 0, false, kRibWidth, 2, false},
      {"different plate widths", 1, false, 0.5f, 2, false},
      {"no joint at the node", 1, false, kRibWidth, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TRibModel m;
    for (int i = 0; i < 3; ++i) m.Node(double(i), 0, 0);
    const int32_t rib1 = c.bothStart ? m.Rib(2, 1) : m.Rib(1, 2);
    const int32_t rib2 = m.Rib(2, 3, c.width2);
    m.db.ModelSettings.SmoothingMode = c.smoothing;
    m.Write(2);
    TBordaSimitRec j{};
    j.Kind = c.kind;
    j.Rib1 = rib1;
    j.Rib2 = rib2;
    j.End1 = c.bothStart ? 1 : 3;
    j.End2 = 1;
    m.Joints(2, {{2, j}});
    TStatikaIEredmObj& set = m.Open();
    ASSERT_TRUE(set.Prepare({36}));
    for (int32_t r = 1; r <= 2; ++r) {
      TBordaIgeRec a, b;
      ASSERT_TRUE(set.RibForces->GetForce(r, 1, a));
      ASSERT_TRUE(set.RibForces->GetForce(r, 2, b));
      const int na = c.bothStart ? 0 : 2;
      for (int k = 0; k < 6; ++k) {
        const double a0 = RibStored(r, 1, na + 1, k + 1), b0 = RibStored(r, 2, 1, k + 1);
        if (!c.averaged) {
          EXPECT_EQ(Val(a.v[na][k]), float(a0)) << r << " " << k;
          EXPECT_EQ(Val(b.v[0][k]), float(b0)) << r << " " << k;
          EXPECT_EQ(Val(a.v[1][k]), RibStored(r, 1, 2, k + 1)) << r << " " << k;
          continue;
        }
        const bool opposed = c.bothStart && (k == 2 || k == 5);
        const double mean = 0.5 * ((opposed ? -a0 : a0) + b0);
        EXPECT_NEAR(b.v[0][k], mean, 1e-4) << r << " " << k;
        EXPECT_NEAR(a.v[na][k], opposed ? -mean : mean, 1e-4) << r << " " << k;
        if (opposed) {
          EXPECT_NEAR(a.v[na][k], -b.v[0][k], 1e-4);
        }
        for (const TBordaIgeRec* x : {&a, &b})
          EXPECT_NEAR(x->v[1][k], 0.5 * (x->v[0][k] + x->v[2][k]), 1e-4) << r << " " << k;
      }
    }
  }
}

// Reads outside the store and blocks that are not whole results of the
// model's ribs give zero records and false, and empty envelopes.
TEST(RibForcesStore, ReadsOutsideAndDamagedBlocksGiveZerosAndFalse) {
  struct Damage {
    const char* what;
    int32_t cut;  // bytes taken off the block's end
    bool valid;
  };
  const Damage damages[] = {{"whole", 0, true}, {"cut inside a record", 7, false}, {"a rib short", 72, false}};
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    TRibModel m(2);
    for (int i = 0; i < 3; ++i) m.Node(double(i), 0, 0);
    m.Rib(1, 2);
    m.Rib(2, 3);
    m.Write(2);
    std::vector<uint8_t> bytes(size_t(m.file.GetBlockSize(rblk::kRibForces)));
    m.file.ReadBlock(rblk::kRibForces, bytes.data(), int32_t(bytes.size()));
    m.file.WriteBlock(rblk::kRibForces, bytes.data(), int32_t(bytes.size()) - d.cut);
    TStatikaIEredmObj& set = m.Open();
    TTeherKapcsObj* flags = set.GetEnvelopeFlags();
    ASSERT_NE(flags, nullptr);
    for (int32_t r = 1; r <= flags->Count(); ++r) flags->SetValue(r, true);
    ASSERT_TRUE(set.Prepare({36, 37, 38, 39, 40, 41}));
    EXPECT_EQ(set.RibForces->ResultCount(), d.valid ? 2 : 0);
    // Result (or extreme kind) and rib.
    const struct {
      int32_t result, extreme, rib;
    } outside[] = {{0, 0, 1}, {3, 3, 1}, {1, 1, 0}, {1, 2, 3}, {-1, -1, -1}};
    for (const auto& o : outside) {
      TBordaIgeRec r;
      std::memset(&r, 0x5a, sizeof r);
      EXPECT_FALSE(set.RibForces->GetForce(o.result, o.rib, r)) << o.result << " " << o.rib;
      for (int k = 0; k < kRibValues; ++k) EXPECT_EQ(Val(r.v[k / 6][k % 6]), 0.0f);
      EXPECT_FALSE(set.RibForceEnvelope->GetForce(o.extreme, o.rib, r));
      TBordaIgeSourceRec s;
      EXPECT_FALSE(set.RibForceEnvelope->GetSource(o.extreme, o.rib, s));
      TBordaIgeCombRec comb;
      EXPECT_FALSE(set.GoverningRibForces->GetCombinationRecord(o.extreme, o.rib, comb));
    }
    TBordaIgeRec r;
    EXPECT_EQ(set.RibForceEnvelope->GetForce(1, 1, r), d.valid);
    EXPECT_EQ(set.GoverningRibForces->GetForce(2, 2, r), d.valid);
  }
}

// The envelope takes each of the 18 values on its own, strictly, with the
// result that gave it; the governing values match the combinations their
// rebuild describes, all 18 values at once.
TEST(RibForcesStore, EnvelopeAndGoverningValuesFollowEachValueOnItsOwn) {
  TRibModel m(4);
  for (int i = 0; i < 3; ++i) m.Node(double(i), 0, 0);
  m.Rib(1, 2);
  m.Rib(2, 3);
  const int64_t permanent = beamfix::AddGroup(m.db, "G", {gkPermanent, false, {1.35, 1.0, 1, 1, 1, 1}});
  const int64_t snow = beamfix::AddGroup(m.db, "S", {gkVariable, false, {1.5, 0, 0.7, 0.5, 0.3, 1}});
  const int64_t wind = beamfix::AddGroup(m.db, "W", {gkVariable, false, {1.5, 0, 0.7, 0.5, 0.3, 1}});
  m.db.ModelSettings.DesignCode = 2;
  beamfix::SetCase(m.db, 1, "G1", uint8_t(permanent));
  beamfix::SetCase(m.db, 2, "G2", uint8_t(permanent));
  beamfix::SetCase(m.db, 3, "S1", uint8_t(snow));
  beamfix::SetCase(m.db, 4, "W1", uint8_t(wind));
  // Ties between results 1 and 3 on component 1 of node 1.
  auto value = [](int32_t r, int32_t rib, int32_t node, int32_t c) {
    if (node == 1 && c == 1) return r == 1 || r == 3 ? -5.0f : 2.0f;
    return beamfix::Value(r, rib, node, c);
  };
  m.Write(4, value);
  TStatikaIEredmObj& set = m.Open();
  TTeherKapcsObj* flags = set.GetEnvelopeFlags();
  ASSERT_NE(flags, nullptr);
  for (int32_t r = 1; r <= 4; ++r) flags->SetValue(r, r != 2);
  ASSERT_TRUE(set.Prepare({36, 37, 38}));
  const std::vector<int32_t> included = {1, 3, 4};
  for (int32_t rib = 1; rib <= 2; ++rib)
    for (int32_t k = 0; k < kRibValues; ++k) {
      const int32_t node = k / 6 + 1, c = k % 6 + 1;
      float lo = 1e30f, hi = -1e30f;
      int32_t loAt = 0, hiAt = 0;
      for (int32_t r : included) {
        const float v = value(r, rib, node, c);
        if (v < lo) lo = v, loAt = r;
        if (v > hi) hi = v, hiAt = r;
      }
      TBordaIgeRec minimum, maximum;
      TBordaIgeSourceRec minSource, maxSource;
      ASSERT_TRUE(set.RibForceEnvelope->GetForce(1, rib, minimum));
      ASSERT_TRUE(set.RibForceEnvelope->GetForce(2, rib, maximum));
      ASSERT_TRUE(set.RibForceEnvelope->GetSource(1, rib, minSource));
      ASSERT_TRUE(set.RibForceEnvelope->GetSource(2, rib, maxSource));
      EXPECT_EQ(Val(minimum.v[node - 1][c - 1]), lo);
      EXPECT_EQ(Val(maximum.v[node - 1][c - 1]), hi);
      EXPECT_EQ(Val(minSource.Result[k]), loAt) << rib << " " << k;
      EXPECT_EQ(Val(maxSource.Result[k]), hiAt) << rib << " " << k;
    }
  TBordaIgeSourceRec tie;
  set.RibForceEnvelope->GetSource(1, 1, tie);
  EXPECT_EQ(Val(tie.Result[0]), 1);  // the earlier of two equal minima

  // Governing: the permanent cases by their favourable or unfavourable
  // factor, one variable group leading at 1.5 and the other at 1.5 x 0.7
  // when unfavourable, checked against every such choice.
  const TMertBordaIgeObj& g = *set.GoverningRibForces;
  for (int32_t rib = 1; rib <= 2; ++rib)
    for (int32_t k = 0; k < kRibValues; ++k) {
      const int32_t node = k / 6 + 1, c = k % 6 + 1;
      auto v = [&](int32_t r) { return double(value(r, rib, node, c)); };
      double lo = 0, hi = 0;
      for (int32_t r = 1; r <= 2; ++r) {
        lo += v(r) < 0 ? 1.35 * v(r) : v(r);
        hi += v(r) > 0 ? 1.35 * v(r) : v(r);
      }
      double bestLo = lo, bestHi = hi;
      for (int32_t lead = 3; lead <= 4; ++lead) {
        const int32_t other = 7 - lead;
        bestLo = std::min(bestLo, lo + std::min(0.0, 1.5 * v(lead)) + std::min(0.0, 1.5 * 0.7 * v(other)));
        bestHi = std::max(bestHi, hi + std::max(0.0, 1.5 * v(lead)) + std::max(0.0, 1.5 * 0.7 * v(other)));
      }
      TBordaIgeRec minimum, maximum;
      ASSERT_TRUE(g.GetForce(1, rib, minimum));
      ASSERT_TRUE(g.GetForce(2, rib, maximum));
      EXPECT_NEAR(minimum.v[node - 1][c - 1], bestLo, 1e-3) << rib << " " << k;
      EXPECT_NEAR(maximum.v[node - 1][c - 1], bestHi, 1e-3) << rib << " " << k;
    }
  // The rebuild: the governing value at its node and component, and all 18
  // values of the same combination.
  TMertBordaIgeObj& gov = *set.GoverningRibForces;
  for (int32_t line = 1; line <= 2; ++line)
    for (int32_t kind = 1; kind <= 2; ++kind)
      for (int32_t node = 1; node <= 3; ++node)
        for (int32_t c = 1; c <= 6; ++c) {
          std::string text;
          TBordaIgeRec record, governing, combined{};
          gov.Explain(line, c, node, kind, text, record);
          gov.GetForce(kind, line, governing);
          EXPECT_FALSE(text.empty());
          EXPECT_NEAR(record.v[node - 1][c - 1], governing.v[node - 1][c - 1], 1e-3);
          TEredmBlokkV d;
          gov.GetCombination(line, c, node, kind, d);
          EXPECT_EQ(d.ExtremeKind, kind);
          EXPECT_EQ(d.Component, c);
          set.RibForces->Combine(d, line, combined);
          for (int32_t k = 0; k < kRibValues; ++k)
            EXPECT_NEAR(combined.v[k / 6][k % 6], record.v[k / 6][k % 6], 1e-3) << line << " " << k;
        }
  // A line that is no rib explains nothing.
  std::string text = "x";
  TBordaIgeRec record;
  gov.Explain(3, 1, 1, 1, text, record);
  EXPECT_TRUE(text.empty());
}

// A seed of the result file fuzzer: the rib blocks of its frame with one
// beam, design code 2 and a plate beside the rib (8 nodes, 1 rib, 1 plate,
// 6 results).
TEST(ResultFileSeeds, RibsWrittenOnRequest) {
  const char* to = std::getenv("KORVAN_RESULT_SEEDS");
  if (!to) GTEST_SKIP() << "KORVAN_RESULT_SEEDS not set";
  constexpr int32_t kNodes = 8, kResults = 6;
  TPackedFile f;
  f.Create();
  std::vector<float> forces, plates;
  std::vector<int32_t> index;
  for (int32_t r = 1; r <= kResults; ++r) {
    for (int32_t node = 1; node <= 3; ++node)
      for (int32_t c = 1; c <= 6; ++c) forces.push_back(RibStored(r, 1, node, c));
    for (int32_t p = 1; p <= 9; ++p)
      for (int32_t k = 0; k < 8; ++k) plates.push_back(PlateValue(r, 1, p, k));
    index.push_back(r);
    index.push_back(1);
  }
  f.WriteBlock(rblk::kRibForces, forces.data(), int32_t(forces.size() * 4));
  f.WriteBlock(rblk::kSurfaceForces, plates.data(), int32_t(plates.size() * 4));
  f.WriteBlock(rblk::kSmoothedSurfaceForces, plates.data(), int32_t(plates.size() * 4));
  f.WriteBlock(rblk::kResultIndex, index.data(), int32_t(index.size() * 4));
  // A joint of the rib with itself at its end node in every result.
  std::vector<TBordaSimitRec> joints(size_t(kNodes * kResults), TBordaSimitRec{});
  for (int32_t r = 0; r < kResults; ++r) joints[size_t(r * kNodes + 5)] = TBordaSimitRec{2, 4, 4, 3, 1};
  f.WriteBlock(rblk::kRibJoints, joints.data(), int32_t(joints.size() * sizeof(TBordaSimitRec)));
  std::vector<uint8_t> equilibrium(kResults * 96, 0);
  f.WriteBlock(rblk::kEquilibrium, equilibrium.data(), int32_t(equilibrium.size()));
  std::string bytes(size_t(f.Count()), '\0');
  f.GetRange(1, f.Count(), bytes.data());
  std::ofstream out(std::string(to) + "/ribs.kve", std::ios::binary);
  out.put(char(((4 * 9 + 2) << 2) | 0));
  out << bytes;
}

// A seismic case that leads the governing combination comes last in its
// rebuild: the governing component keeps its sign at every node, the other
// components take its magnitude with the sign of what came before.
TEST(RibForcesStore, ASeismicLeadingCaseKeepsTheGoverningComponentsSignAtEveryNode) {
  TRibModel m(2);
  for (int i = 0; i < 2; ++i) m.Node(double(i), 0, 0);
  m.Rib(1, 2);
  const int64_t permanent = beamfix::AddGroup(m.db, "G", {gkPermanent, false, {1.35, 1.0, 1, 1, 1, 1}});
  const int64_t seismic = beamfix::AddGroup(m.db, "E", {gkSeismic, false, {1.0, 0, 0, 0, 0, 1.0}});
  m.db.ModelSettings.DesignCode = 2;
  beamfix::SetCase(m.db, 1, "G1", uint8_t(permanent));
  beamfix::SetCase(m.db, 2, "E1", uint8_t(seismic), 2);
  // The permanent case 1 everywhere; the seismic case large, of either sign.
  auto quake = [](int32_t node, int32_t c) { return float((node + c) % 2 ? -10 * c : 7 * node); };
  m.Write(2, [&](int32_t r, int32_t, int32_t node, int32_t c) { return r == 1 ? 1.0f : quake(node, c); });
  TStatikaIEredmObj& set = m.Open();
  ASSERT_TRUE(set.Prepare({36, 38}));
  TMertBordaIgeObj& g = *set.GoverningRibForces;
  TBordaIgeCombRec comb;
  ASSERT_TRUE(g.GetCombinationRecord(1, 1, comb));
  const int32_t component = 2, node = 1, chosen = 1;  // Vy at the start: the seismic value -20
  ASSERT_TRUE(comb.Leading[chosen] == 2 || comb.Leading2[chosen] == 2);
  std::string text;
  TBordaIgeRec record, governing;
  g.Explain(1, component, node, 1, text, record);
  g.GetForce(1, 1, governing);
  EXPECT_NEAR(record.v[0][1], governing.v[0][1], 1e-4);
  EXPECT_NEAR(record.v[0][1], 1 - 20, 1e-4);
  for (int32_t n = 1; n <= 3; ++n)
    for (int32_t c = 1; c <= 6; ++c) {
      const double e = quake(n, c);
      const double want = c == component ? 1 + e : 1 + std::fabs(e);
      EXPECT_NEAR(record.v[n - 1][c - 1], want, 1e-4) << n << " " << c;
    }
}

// The second-order set reads its own blocks, averages the joints of every
// increment of every entry, and keeps no governing rib objects.
TEST(RibForcesStore, TheSecondOrderSetAveragesEveryIncrementOfItsOwnBlocks) {
  TRibModel m(2);
  for (int i = 0; i < 3; ++i) m.Node(double(i), 0, 0);
  const int32_t rib1 = m.Rib(1, 2), rib2 = m.Rib(2, 3);
  m.db.ModelSettings.SmoothingMode = 1;
  constexpr int32_t kIncrements = 3;
  std::vector<float> forces;
  for (int32_t r = 1; r <= kIncrements; ++r)
    for (int32_t k = 1; k <= 2; ++k)
      for (int32_t n = 1; n <= 3; ++n)
        for (int32_t c = 1; c <= 6; ++c) forces.push_back(RibStored(r, k, n, c));
  m.file.WriteBlock(rblk::kRibForcesII, forces.data(), int32_t(forces.size() * 4));
  // Case 1 in two increments, case 2 in one.
  const int32_t index[4] = {1, 2, 3, 1};
  m.file.WriteBlock(rblk::kResultIndexII, index, int32_t(sizeof index));
  std::vector<uint8_t> params(2 * rblk::kParamBytes, 0);
  for (int32_t e = 0; e < 2; ++e) {
    const int32_t id = e + 1;
    std::memcpy(&params[size_t(e * rblk::kParamBytes + rblk::kParamCaseId)], &id, 4);
  }
  m.file.WriteBlock(rblk::kNonlinearParams, params.data(), int32_t(params.size()));
  std::vector<TBordaSimitRec> joints(size_t(kIncrements * 3), TBordaSimitRec{});
  for (int32_t r = 0; r < kIncrements; ++r) joints[size_t(r * 3 + 1)] = TBordaSimitRec{2, rib1, rib2, 3, 1};
  m.file.WriteBlock(rblk::kRibJointsII, joints.data(), int32_t(joints.size() * sizeof(TBordaSimitRec)));
  TStatikaIIEredmObj set(m.db);
  set.Open(m.file);
  ASSERT_EQ(set.ResultCount(), kIncrements);
  EXPECT_EQ(set.GoverningRibForces, nullptr);
  EXPECT_EQ(set.GoverningRibStresses, nullptr);
  ASSERT_NE(set.RibForceEnvelope, nullptr);
  ASSERT_TRUE(set.Prepare({36, 37, 38, 39, 40, 41}));
  ASSERT_EQ(set.RibForces->ResultCount(), kIncrements);
  for (int32_t r = 1; r <= kIncrements; ++r) {
    TBordaIgeRec a, b;
    ASSERT_TRUE(set.RibForces->GetForce(r, 1, a));
    ASSERT_TRUE(set.RibForces->GetForce(r, 2, b));
    for (int k = 0; k < 6; ++k) {
      const float mean = float(0.5 * (double(RibStored(r, 1, 3, k + 1)) + RibStored(r, 2, 1, k + 1)));
      EXPECT_NEAR(a.v[2][k], mean, 1e-4) << r << " " << k;
      EXPECT_NEAR(b.v[0][k], mean, 1e-4) << r << " " << k;
    }
  }
}
