// Bed reactions under surface elements read back: the block each smoothing
// mode reads (smoothed on request with the surface forces' groups, once
// until cleared), damaged blocks, the envelope's strict extremes and
// sources, the governing values their rebuilt combinations give back with
// their labels, and what each change clears.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "model/core/ModelRecords.h"
#include "results/store/FelAgyReaObj.h"
#include "results/store/FeluletIgeObj.h"
#include "results/store/ResultSets.h"
#include "results/store/SimitObj.h"
#include "results/store/SurfaceGoverning.h"
#include "results/store/tests/BeamResultsFixture.h"

namespace {

// Surfaces 1, 2: plates on a bed side by side (nodes 1-2-5-4, 2-3-6-5); 3:
// a plate triangle on the bed (1-2-5); 4: a plate without bed. Load cases
// G1, G2 (permanent), Q1, Q2 (variable), A1 (accidental).
constexpr int32_t kBedSurfaces = 4, kBedCases = 5;

float BedValue(int32_t r, int32_t s, int32_t p, int32_t k) {
  return s == 4 ? 0.0f : beamfix::Value(r, s, p, k) * 3;
}

class SurfaceBedFixture : public ::testing::Test {
 public:
  void SetUp() override { Build(2); }
  void Build(uint8_t code, bool bedded = true) {
    set.reset();
    file_ = std::make_unique<TPackedFile>();
    db.Create();
    fixture::BuildGrid(db, 3, 2, false);
    fixture::AddSurface(db, {1, 2, 5}, {1, 4, 1}, ekPlate, 1, 0.2f);
    fixture::AddSurface(db, {2, 3, 6, 5}, {2, 5, 3, 4}, ekPlate, 1, 0.2f);
    for (int64_t s = 1; s <= kBedSurfaces; ++s) {
      TSurfaceRec r = db.Surfaces().Surface(s);
      r.Kind = ekPlate;
      r.Thickness = 0.2f;
      r.Material = 1;
      r.Foundation[2] = bedded && s != 4 ? 5000.0f : 0.0f;
      db.Surfaces().PutSurface(s, r);
    }
    beamfix::AddGroup(db, "G", {gkPermanent, false, {1.35, 1.0, 0, 0, 1.1, 1.0}});
    beamfix::AddGroup(db, "Q", {gkVariable, true, {1.5, 0, 0.7, 0.5, 0.3, 1.2}});
    beamfix::AddGroup(db, "A", {gkAccidental, false, {1.0, 0, 0, 0, 0, 1.0}});
    const char* names[kBedCases] = {"G1", "G2", "Q1", "Q2", "A1"};
    const uint8_t groups[kBedCases] = {1, 1, 2, 2, 3};
    for (int32_t c = 1; c <= kBedCases; ++c) beamfix::SetCase(db, c, names[c - 1], groups[c - 1]);
    db.ModelSettings.DesignCode = code;
    db.ModelSettings.SmoothingMode = 0;
    file().Create();
    std::vector<int32_t> index;
    for (int32_t r = 1; r <= kBedCases; ++r) index.insert(index.end(), {r, 1});
    file().WriteBlock(rblk::kResultIndex, index.data(), int32_t(index.size() * 4));
    float (*computed)(int32_t, int32_t, int32_t, int32_t) = BedValue;
    if (!bedded) computed = [](int32_t, int32_t, int32_t, int32_t) { return 0.0f; };
    WriteBeds(rblk::kSurfaceBeds, computed);
    // The analysis' smoothed block: recognisably other values.
    WriteBeds(rblk::kSmoothedSurfaceBeds, [](int32_t r, int32_t s, int32_t p, int32_t k) {
      return s == 4 ? 0.0f : 1000 + BedValue(r, s, p, k);
    });
    // The surface forces and their groups, as a run leaves them.
    std::vector<uint8_t> forces(size_t(kBedCases * kBedSurfaces) * sizeof(TFelIgeRec), 0);
    file().WriteBlock(rblk::kSurfaceForces, forces.data(), int32_t(forces.size()));
    TSimitObj smoothing(db, rblk::kSmoothing);
    smoothing.Build(kBedCases, nullptr, false, 10, 10, false);
    smoothing.SaveGroups(file());
    set = std::make_unique<TStatikaIEredmObj>(db);
    set->Open(file());
  }
  void WriteBeds(uint16_t block, float (*value)(int32_t, int32_t, int32_t, int32_t)) {
    std::vector<float> v;
    for (int32_t r = 1; r <= kBedCases; ++r)
      for (int32_t s = 1; s <= kBedSurfaces; ++s)
        for (int32_t p = 1; p <= kSurfacePoints; ++p)
          for (int32_t k = 1; k <= 3; ++k) v.push_back(s == 3 && p > 7 ? 0.0f : value(r, s, p, k));
    file().WriteBlock(block, v.data(), int32_t(v.size() * 4));
  }
  TFelAgyReaRec Reactions(const TFelAgyReaObj& o, int32_t r, int32_t s) {
    TFelAgyReaRec rec;
    o.GetReactions(r, s, rec);
    return rec;
  }
  TKorvDataBase db;
  std::unique_ptr<TPackedFile> file_;
  TPackedFile& file() { return *file_; }
  std::unique_ptr<TStatikaIEredmObj> set;
};

TEST_F(SurfaceBedFixture, EachSmoothingModeReadsItsReactions) {
  // Node 2 is point 3 of surface 1 and of the triangle, point 1 of surface 2.
  struct Case {
    uint8_t mode;
    bool computed, smoothed, agree;  // values of the block as computed / smoothed; node 2 agrees
  };
  const Case cases[] = {{0, true, false, false}, {1, false, true, false}, {2, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(+c.mode);
    Build(2);
    db.ModelSettings.SmoothingMode = c.mode;
    // The forces are opened first even when only the reactions are asked for.
    ASSERT_TRUE(set->Prepare({58}));
    ASSERT_TRUE(set->SurfaceForces->Opened());
    const TFelAgyReaObj& beds = *set->SurfaceBedReactions;
    ASSERT_EQ(beds.ResultCount(), kBedCases);
    for (int32_t r = 1; r <= kBedCases; ++r) {
      const TFelAgyReaRec a = Reactions(beds, r, 1), b = Reactions(beds, r, 2), t = Reactions(beds, r, 3);
      for (int32_t k = 0; k < 3; ++k) {
        if (c.computed) {
          EXPECT_EQ(a.p[2].v[k], BedValue(r, 1, 3, k + 1));
        }
        if (c.smoothed) {
          EXPECT_EQ(a.p[2].v[k], 1000 + BedValue(r, 1, 3, k + 1));
        }
        EXPECT_EQ(a.p[2].v[k] == b.p[0].v[k] && b.p[0].v[k] == t.p[2].v[k], c.agree) << r << " " << k;
      }
      // The triangle's unused points stay zero, and so does the element
      // without bed unless the plain mean of mode 2 takes its neighbours in.
      for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(t.p[7].v[k], 0.0f);
      if (c.mode == 2) continue;
      for (const TFelAgyReaPont& p : Reactions(beds, r, 4).p)
        for (const float v : p.v) EXPECT_EQ(v, 0.0f);
    }
    EXPECT_EQ(beds.SmoothingRuns(), c.mode == 2 ? 1 : 0);
    // Asked again: nothing is smoothed anew until the results are cleared.
    ASSERT_TRUE(set->Prepare({58}));
    EXPECT_EQ(beds.SmoothingRuns(), c.mode == 2 ? 1 : 0);
    set->ClearSurfaceForces();
    EXPECT_FALSE(beds.Opened());
    ASSERT_TRUE(set->Prepare({58}));
    EXPECT_EQ(beds.SmoothingRuns(), c.mode == 2 ? 2 : 0);
  }
  // Reads outside: zeros and false.
  TFelAgyReaRec r;
  struct Outside {
    int32_t result, surface;
  };
  for (const Outside o : {Outside{0, 1}, Outside{kBedCases + 1, 1}, Outside{1, 0}, Outside{1, kBedSurfaces + 1}}) {
    r.p[0].v[0] = 9;
    EXPECT_FALSE(set->SurfaceBedReactions->GetReactions(o.result, o.surface, r)) << o.result << " " << o.surface;
    EXPECT_EQ(r.p[0].v[0], 0.0f);
  }
  // A block cut inside a record, or a mode no choice offers: nothing.
  for (const uint8_t mode : {uint8_t(0), uint8_t(7)}) {
    Build(2);
    std::vector<uint8_t> bytes(size_t(file().GetBlockSize(rblk::kSurfaceBeds)));
    file().ReadBlock(rblk::kSurfaceBeds, bytes.data(), int32_t(bytes.size()));
    if (mode == 0) file().WriteBlock(rblk::kSurfaceBeds, bytes.data(), int32_t(bytes.size() - 5));
    db.ModelSettings.SmoothingMode = mode;
    ASSERT_TRUE(set->Prepare({58, 59, 60}));
    EXPECT_EQ(set->SurfaceBedReactions->ResultCount(), 0) << +mode;
    EXPECT_FALSE(set->SurfaceBedReactions->GetReactions(1, 1, r)) << +mode;
    EXPECT_FALSE(set->SurfaceBedEnvelope->GetReactions(1, 1, r)) << +mode;
  }
}

TEST_F(SurfaceBedFixture, TheEnvelopeKeepsTheStrictExtremeOfEveryComponentWithItsResult) {
  TTeherKapcsObj* flags = set->GetEnvelopeFlags();
  ASSERT_NE(flags, nullptr);
  for (const std::vector<bool>& included : {std::vector<bool>{true, true, true, true, true},
                                            std::vector<bool>{false, false, true, true, true},
                                            std::vector<bool>{false, true, false, false, false}}) {
    for (int32_t i = 1; i <= kBedCases; ++i) flags->SetValue(i, included[size_t(i - 1)]);
    set->ClearEnvelopes();
    ASSERT_TRUE(set->Prepare({59}));
    for (int32_t s = 1; s <= kBedSurfaces; ++s)
      for (int32_t side = 1; side <= 2; ++side) {
        TFelAgyReaRec got;
        TFelAgyReaSourceRec src;
        ASSERT_TRUE(set->SurfaceBedEnvelope->GetReactions(side, s, got));
        ASSERT_TRUE(set->SurfaceBedEnvelope->GetSource(side, s, src));
        for (int32_t p = 0; p < kSurfacePoints; ++p)
          for (int32_t k = 0; k < 3; ++k) {
            float best = 0;
            int32_t from = 0;
            for (int32_t r = 1; r <= kBedCases; ++r) {
              if (!included[size_t(r - 1)]) continue;
              const float x = s == 3 && p > 6 ? 0.0f : BedValue(r, s, p + 1, k + 1);
              if (from == 0 || (side == 1 ? x < best : x > best)) best = x, from = r;
            }
            EXPECT_EQ(got.p[p].v[k], best) << s << " " << side << " " << p << " " << k;
            EXPECT_EQ(src.Result[p][k], from) << s << " " << side << " " << p << " " << k;
          }
      }
  }
  for (int32_t i = 1; i <= kBedCases; ++i) flags->SetValue(i, false);
  set->ClearEnvelopes();
  ASSERT_TRUE(set->Prepare({59}));
  TFelAgyReaRec r;
  EXPECT_FALSE(set->SurfaceBedEnvelope->GetReactions(1, 1, r));
  TFelAgyReaSourceRec src;
  EXPECT_FALSE(set->SurfaceBedEnvelope->GetSource(2, 1, src));
}

// Every governing value is given back by its rebuilt combination, under
// each rule set; the hand-sized labels show where the leading case goes.
TEST_F(SurfaceBedFixture, GoverningReactionsAreWhatTheirCombinationsGive) {
  for (const uint8_t code : {uint8_t(2), uint8_t(0), uint8_t(1)}) {
    SCOPED_TRACE("code " + std::to_string(code));
    Build(code);
    ASSERT_TRUE(set->Prepare({60}));
    TMertFelAgyReaObj& gov = *set->GoverningSurfaceBeds;
    for (int32_t s = 1; s <= kBedSurfaces; ++s)
      for (int32_t side = 1; side <= 2; ++side) {
        TFelAgyReaRec stored;
        ASSERT_TRUE(gov.GetReactions(side, s, stored));
        for (int32_t p = 1; p <= kSurfacePoints; ++p)
          for (int32_t k = 1; k <= 3; ++k) {
            TFelAgyReaPont point;
            std::string text;
            gov.Explain(s, k, point, text, side, p);
            const float g = stored.p[p - 1].v[k - 1];
            EXPECT_NEAR(point.v[k - 1], g, 1e-5 * (1 + std::fabs(g))) << s << " " << side << " " << p << " " << k;
            if (s == 3 && p > 7) {
              EXPECT_EQ(g, 0.0f);
            }
          }
      }
    TFelAgyReaPont point;
    std::string text = "x";
    gov.Explain(1, 4, point, text, 1, 1);
    EXPECT_TRUE(text.empty());
    gov.Explain(1, 1, point, text, 1, 10);
    EXPECT_TRUE(text.empty());
    gov.Explain(1, 1, point, text, 0, 1);
    EXPECT_TRUE(text.empty());
  }
}

// Read in blocks of one surface, the governing values and combinations of
// bed reactions and stresses are those of one block for all.
TEST_F(SurfaceBedFixture, GoverningValuesDoNotDependOnTheBlocksTheyAreReadIn) {
  std::vector<uint8_t> whole[2];
  for (int pass = 0; pass < 2; ++pass) {
    const int64_t kept = GoverningBufferBytes;
    if (pass == 1) GoverningBufferBytes = 1;
    set->ClearGoverning();
    const bool built = set->Prepare({60, 63});
    GoverningBufferBytes = kept;
    ASSERT_TRUE(built);
    for (int32_t side = 1; side <= 2; ++side)
      for (int32_t s = 1; s <= kBedSurfaces; ++s) {
        TFelAgyReaRec r;
        TFelAgyReaKombRec c;
        TFelFeszRec sr;
        TFelFeszKombRec sc;
        ASSERT_TRUE(set->GoverningSurfaceBeds->GetReactions(side, s, r));
        ASSERT_TRUE(set->GoverningSurfaceBeds->GetCombination(side, s, c));
        ASSERT_TRUE(set->GoverningSurfaceStresses->GetStresses(side, s, sr));
        ASSERT_TRUE(set->GoverningSurfaceStresses->GetCombination(side, s, sc));
        for (const auto& [p, n] : {std::pair<const void*, size_t>{&r, sizeof r}, {&c, sizeof c}, {&sr, sizeof sr},
                                   {&sc, sizeof sc}})
          whole[pass].insert(whole[pass].end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
      }
  }
  EXPECT_TRUE(whole[0] == whole[1]);
}

TEST_F(SurfaceBedFixture, HandSizedGoverningReactionsAndLabels) {
  // Rz at point 1 of surface 1: G1 10, G2 -4, Q1 6, Q2 8, A1 -20.
  const float rz[kBedCases] = {10, -4, 6, 8, -20};
  struct Case {
    uint8_t code;
    float min, max;
    const char *minText, *maxText;
  };
  const Case cases[] = {
      // Eurocode: the accidental case stands apart, its leading case second.
      {2, 10 - 1.35f * 4 - 20, 13.5f - 4 + 1.5f * 8, "[G1+1.35*G2] <A1>", "[1.35*G1+G2] {1.5*Q2}"},
      // Hungarian: the accidental leading case is multiplied by gammaF mu
      // and stays in the leading part.
      {0, 10 - 1.35f * 4 - 20, 13.5f - 4 + 1.5f * 1.2f * 8, "[G1+1.35*G2] {A1}", "[1.35*G1+G2] {1.8*Q2}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(+c.code);
    Build(c.code);
    std::vector<float> v(size_t(file().GetBlockSize(rblk::kSurfaceBeds) / 4));
    file().ReadBlock(rblk::kSurfaceBeds, v.data(), int32_t(v.size() * 4));
    for (int32_t r = 1; r <= kBedCases; ++r) v[size_t((r - 1) * kBedSurfaces * 27 + 2)] = rz[r - 1];
    file().WriteBlock(rblk::kSurfaceBeds, v.data(), int32_t(v.size() * 4));
    set = std::make_unique<TStatikaIEredmObj>(db);
    set->Open(file());
    ASSERT_TRUE(set->Prepare({60}));
    TFelAgyReaRec lo, hi;
    ASSERT_TRUE(set->GoverningSurfaceBeds->GetReactions(1, 1, lo));
    ASSERT_TRUE(set->GoverningSurfaceBeds->GetReactions(2, 1, hi));
    EXPECT_NEAR(lo.p[0].v[2], c.min, 1e-4);
    EXPECT_NEAR(hi.p[0].v[2], c.max, 1e-4);
    TFelAgyReaPont point;
    std::string text;
    set->GoverningSurfaceBeds->Explain(1, 3, point, text, 1, 1);
    EXPECT_EQ(text, c.minText);
    set->GoverningSurfaceBeds->Explain(1, 3, point, text, 2, 1);
    EXPECT_EQ(text, c.maxText);
  }
  // Without a bed every governing value is zero, with member sets of the
  // permanent cases.
  Build(2, false);
  ASSERT_TRUE(set->Prepare({60}));
  for (int32_t side = 1; side <= 2; ++side) {
    TFelAgyReaRec r;
    TFelAgyReaKombRec comb;
    ASSERT_TRUE(set->GoverningSurfaceBeds->GetReactions(side, 1, r));
    ASSERT_TRUE(set->GoverningSurfaceBeds->GetCombination(side, 1, comb));
    for (int32_t p = 0; p < kSurfacePoints; ++p)
      for (int32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(r.p[p].v[k], 0.0f);
        EXPECT_EQ(comb.Members[p][k], (TCaseSet13{0x03}));
      }
  }
}

// The change notice's kinds: new surface results drop everything, envelopes
// and governing values only themselves.
TEST_F(SurfaceBedFixture, EachChangeClearsWhatDependsOnIt) {
  ASSERT_TRUE(set->Prepare({59, 60, 62, 63}));
  TStatikaIEredmObj& s = *set;
  auto state = [&] {
    return std::vector<bool>{s.SurfaceBedReactions->Opened(), s.SurfaceBedEnvelope->Opened(),
                             s.GoverningSurfaceBeds->Opened(), s.SurfaceStresses->Built(),
                             s.SurfaceStressEnvelope->Built(), s.GoverningSurfaceStresses->Built()};
  };
  EXPECT_EQ(state(), std::vector<bool>(6, true));
  s.ClearEnvelopes();
  EXPECT_EQ(state(), (std::vector<bool>{true, false, true, true, false, true}));
  s.ClearGoverning();
  EXPECT_EQ(state(), (std::vector<bool>{true, false, false, true, false, false}));
  ASSERT_TRUE(set->Prepare({59, 60, 62, 63}));
  s.ClearSurfaceForces();
  EXPECT_EQ(state(), std::vector<bool>(6, false));
  // The second-order set has no governing objects.
  TResultSets sets(db, file());
  EXPECT_FALSE(sets.StatikaII->GoverningSurfaceBeds);
  EXPECT_FALSE(sets.StatikaII->GoverningSurfaceStresses);
  ASSERT_TRUE(sets.StatikaII->SurfaceBedReactions);
  ASSERT_TRUE(sets.Prepare({58, 59, 61, 62}));
  TFelAgyReaRec r;
  EXPECT_FALSE(sets.StatikaII->SurfaceBedReactions->GetReactions(1, 1, r));
}

// The fuzzer's seed with surface blocks: the frame of one beam, its plate
// and triangle, six results of forces and bed reactions (control: one beam,
// code 2).
TEST(SurfaceResultSeeds, WrittenOnRequest) {
  const char* to = std::getenv("KORVAN_RESULT_SEEDS");
  if (!to) GTEST_SKIP() << "KORVAN_RESULT_SEEDS not set";
  TPackedFile f;
  f.Create();
  constexpr int32_t results = 6, surfaces = 2, nodes = 6;
  std::vector<int32_t> index;
  for (int32_t r = 1; r <= results; ++r) index.insert(index.end(), {r, 1});
  f.WriteBlock(rblk::kResultIndex, index.data(), int32_t(index.size() * 4));
  beamfix::WriteNodeDisplacements(f, nodes, results);
  std::vector<float> forces, beds;
  for (int32_t r = 1; r <= results; ++r)
    for (int32_t s = 1; s <= surfaces; ++s)
      for (int32_t p = 1; p <= kSurfacePoints; ++p) {
        for (int32_t k = 1; k <= kSurfaceForceValues; ++k) forces.push_back(beamfix::Value(r, s, p, k));
        for (int32_t k = 1; k <= 3; ++k) beds.push_back(beamfix::Value(r, s, p, 10 + k));
      }
  f.WriteBlock(rblk::kSurfaceForces, forces.data(), int32_t(forces.size() * 4));
  f.WriteBlock(rblk::kSmoothedSurfaceForces, forces.data(), int32_t(forces.size() * 4));
  f.WriteBlock(rblk::kSurfaceBeds, beds.data(), int32_t(beds.size() * 4));
  f.WriteBlock(rblk::kSmoothedSurfaceBeds, beds.data(), int32_t(beds.size() * 4));
  std::string bytes(size_t(f.Count()), '\0');
  f.GetRange(1, f.Count(), bytes.data());
  std::ofstream out(std::string(to) + "/surfaces.kve", std::ios::binary);
  out.put(char(2 << 2));
  out << bytes;
}

}  // namespace
