// The value buffers, end-label flags and local-extreme flags of a view stay
// what they were when the walk over the model changes its shape: a grid of
// plates with beams along some of its lines, with smooth results (so that
// joints, plateaus and shared corners meet every rule) large enough that
// every buffer is written in several chunks, digested per store. The
// digests were taken from the buffers before the walk was reworked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "ui/views/ResultBufferRecords.h"
#include "ui/views/ViewData.h"

namespace {

class TDigestView : public TViewData {
 public:
  using TViewData::TViewData;
  int32_t DispatchChanges(const TViewChangeSet&) override { return 0; }
};

// A smooth field over the plane, rounded to 1/16 so that neighbours often
// tie (plateaus) and beams running through a joint continue their value.
float Field(double x, double y, int32_t result) {
  const double f = 4 * std::sin(x / 9.0 + result) * std::cos(y / 7.0) + 0.05 * x;
  return float(std::round(f * 16) / 16);
}

class TDigestResults : public TViewResultObjects {
 public:
  explicit TDigestResults(TKorvDataBase& db) : db_(db) {
    TDBVonalObj& lines = db.Lines();
    lines.GetResultIndex(1);
    for (int64_t l = 1; l <= lines.Count(); ++l)
      if (lines.GetKind(l) == lkBeam) {
        const int32_t k = lines.Attr(l).ElementNumber;
        if (size_t(k) >= beams_.size()) beams_.resize(size_t(k) + 1, 0);
        beams_[size_t(k)] = l;
      }
  }
  bool Translation(int32_t, int64_t, int32_t, TVector3&) const override { return false; }
  void BarSections(int64_t, int32_t, int32_t, std::vector<TBarSection>& s) const override { s.clear(); }
  bool Displacement(int32_t kind, int64_t i, int32_t r, TDisplacementValues& v) const override {
    TVector3 p{};
    if (kind == 0) db_.Nodes().GetCoord(i, p);
    else if (kind == 1) p = Mid(i);
    else p = Centre(i);
    const float x = Field(p.x, p.y, r);
    for (int k = 0; k < 6; ++k) v.v[k] = x * float(k + 1);
    v.Resultant[0] = std::fabs(x), v.Resultant[1] = 1;
    return true;
  }
  void BeamSections(int32_t beam, int32_t r, int32_t, std::vector<TBeamSectionValues>& s) const override {
    s.clear();
    if (beam < 1 || size_t(beam) >= beams_.size() || beams_[size_t(beam)] == 0) return;
    const TLineNodeRec& e = db_.Lines().Line(beams_[size_t(beam)]);
    TVector3 a{}, b{};
    db_.Nodes().GetCoord(e.N1, a);
    db_.Nodes().GetCoord(e.N2, b);
    s.resize(5);
    for (size_t k = 0; k < s.size(); ++k) {
      const double t = double(k) / 4;
      s[k] = TBeamSectionValues{};
      s[k].Position = float(t);
      const float x = Field(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), r);
      for (int c = 0; c < 6; ++c) s[k].v[c] = x * float(c + 1);
      s[k].Resultant[0] = std::fabs(x);
    }
  }
  bool SurfaceForces(int64_t s, int32_t r, TFelIgeRec& f) const override {
    const TSurfaceRec& rec = db_.Surfaces().Surface(s);
    TVector3 c[4];
    for (int k = 0; k < 4; ++k) db_.Nodes().GetCoord(rec.Corners[k], c[k]);
    TVector3 pts[9];
    for (int k = 0; k < 4; ++k) {
      pts[2 * k] = c[k];
      const TVector3& n = c[(k + 1) % 4];
      pts[2 * k + 1] = {(c[k].x + n.x) / 2, (c[k].y + n.y) / 2, 0};
    }
    pts[8] = Centre(s);
    for (int p = 0; p < 9; ++p)
      for (int k = 0; k < 8; ++k) f.p[p].v[k] = Field(pts[p].x + k, pts[p].y, r);
    return true;
  }

 private:
  TVector3 Mid(int64_t l) const {
    const TLineNodeRec& e = db_.Lines().Line(l);
    TVector3 a{}, b{};
    db_.Nodes().GetCoord(e.N1, a);
    db_.Nodes().GetCoord(e.N2, b);
    return {(a.x + b.x) / 2, (a.y + b.y) / 2, 0};
  }
  TVector3 Centre(int64_t s) const {
    const TSurfaceRec& rec = db_.Surfaces().Surface(s);
    TVector3 m{};
    for (int k = 0; k < 4; ++k) {
      TVector3 c{};
      db_.Nodes().GetCoord(rec.Corners[k], c);
      m.x += c.x / 4, m.y += c.y / 4;
    }
    return m;
  }
  TKorvDataBase& db_;
  std::vector<int64_t> beams_;
};

// FNV-1a over every record of a store.
uint64_t Digest(const TSwapFile& store) {
  uint64_t h = 1469598103934665603ull;
  std::vector<uint8_t> record(size_t(store.RecordSize()));
  for (int64_t i = 1; i <= store.Count(); ++i) {
    store.Get(i, record.data());
    for (uint8_t b : record) h = (h ^ b) * 1099511628211ull;
  }
  return h ^ uint64_t(store.Count());
}

// Non-zero bytes of a store: flags set.
int64_t SetBytes(const TSwapFile& store) {
  int64_t n = 0;
  std::vector<uint8_t> record(size_t(store.RecordSize()));
  for (int64_t i = 1; i <= store.Count(); ++i) {
    store.Get(i, record.data());
    for (uint8_t b : record) n += b != 0;
  }
  return n;
}

// Label flags set in the index of the line lists (start and end bytes).
int64_t LabelFlags(TVonRajzPufObj& lines) {
  int64_t n = 0;
  for (int64_t i = 1; i <= lines.IndexStore().Count(); ++i) {
    TLineValueEntry e{};
    lines.IndexStore().Get(i, &e);
    n += (e.StartLabel != 0) + (e.EndLabel != 0);
  }
  return n;
}

class ResultBuffersDigest : public ::testing::Test {
 protected:
  virtual int32_t Side() const { return 181; }
  void SetUp() override {
    EnsureApplication();
    db.Create();
    // 181 x 181 nodes: 64,800 lines and 32,400 plates, more than one chunk of each buffer.
    fixture::BuildGrid(db, Side(), Side(), false);
    // Beams along every fifth row, running on through their joints, and a few loose ones.
    for (int64_t l = 1; l <= db.Lines().Count(); ++l) {
      const TLineNodeRec& e = db.Lines().Line(l);
      TVector3 a{}, b{};
      db.Nodes().GetCoord(e.N1, a);
      db.Nodes().GetCoord(e.N2, b);
      if ((a.y == b.y && int(a.y) % 5 == 0) || l % 97 == 0) db.Lines().SetKind(l, lkBeam);
    }
    for (int64_t s = 1; s <= db.SurfaceCount(); ++s) {
      TSurfaceRec r = db.Surfaces().Surface(s);
      r.Kind = ekPlate;
      db.Surfaces().PutSurface(s, r);
    }
    results = std::make_unique<TDigestResults>(db);
    form = new TForm(nullptr);
    view = new TDigestView(form, nullptr, 0, 0, 0, 1, 1, &db);
    view->SetParent(form);
    view->Create();
    view->ResultObjects = results.get();
  }
  void TearDown() override {
    form->Free();
    Application->ProcessMessages();
  }
  // The flags set (node extremes, end labels, surface extremes), then the
  // digests of the buffers and flags: nodes, line entries, line points,
  // surfaces, node extremes, surface extremes.
  std::string Build(int32_t component, bool envelope) {
    view->AnalysisKind = 1;
    view->EnvelopeKind = envelope ? 3 : 0;
    view->ResultNumber = 1;
    view->Component = component;
    view->UpdateLayerCount();
    view->ClearRanges();
    view->ClearResultBuffers();
    view->BuildResultBuffers();
    char text[260];
    std::snprintf(text, sizeof text, "%lld %lld %lld %016llx %016llx %016llx %016llx %016llx %016llx",
                  (long long)SetBytes(view->NodeExtremes), (long long)LabelFlags(view->LineValues),
                  (long long)SetBytes(view->SurfaceExtremes),
                  (unsigned long long)Digest(view->NodeValues), (unsigned long long)Digest(view->LineValues.IndexStore()),
                  (unsigned long long)Digest(view->LineValues.DataStore()), (unsigned long long)Digest(view->SurfaceValues),
                  (unsigned long long)Digest(view->NodeExtremes), (unsigned long long)Digest(view->SurfaceExtremes));
    return text;
  }
  TKorvDataBase db;
  std::unique_ptr<TDigestResults> results;
  TForm* form = nullptr;
  TDigestView* view = nullptr;
};

TEST_F(ResultBuffersDigest, BuffersAndFlagsAreThoseOfTheFormerWalk) {
  struct TCase {
    int32_t component;
    bool envelope;
    const char* digests;
  };
  const TCase cases[] = {
      {3, false,
       "11 1278 3194 49b4cad09b336d8d 28fa2dc1f0f777f4 82715ddd2b1e675f dcf6323e1d6fc4bb b1293423d44f4be7 517253a15ae8bc09"},
      {3, true,
       "21 2554 6527 bdd8fc7be6f4dff3 41044970ce2db68d 04103e315645a14c 942f7e45d22746c0 f5c81b475af08ac0 bcef4c0dbc8c9d2e"},
      {7, false,
       "135 1288 3895 9716b7f228e23edc 0495cc2be1c36470 a572398a47bf38c5 cf2cd7e617e6c243 613f4a9ee3f53df3 5ea2f53cdb9e4b3c"},
      {13, false,
       "0 1278 0 14650fb0739d0383 630a09444b77d062 07e0b7f7aa79d79b 14650fb0739d0383 14650fb0739d0383 14650fb0739d0383"},
      {21, false,
       "0 0 2811 14650fb0739d0383 14650fb0739d0383 14650fb0739d0383 7ded4cca17d01a6c 14650fb0739d0383 e785de40cde8c106"},
      {21, true,
       "0 0 5649 14650fb0739d0383 14650fb0739d0383 14650fb0739d0383 73c310e97311657c 14650fb0739d0383 92e7b27e498834a0"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(Build(c.component, c.envelope), c.digests) << "component " << c.component << (c.envelope ? " envelope" : "");
}

// A view builds every component into the memory of its former builds: after
// the model changes, its buffers are those of a view that never built any.
TEST_F(ResultBuffersDigest, AViewRebuildingAfterAModelChangeMatchesAFreshView) {
  const std::string before = Build(3, true);
  Build(21, false);
  // Every third line a beam more, the results read again for the new element numbers.
  for (int64_t l = 3; l <= db.Lines().Count(); l += 3) db.Lines().SetKind(l, lkBeam);
  db.Changed({ckLineElements});
  results = std::make_unique<TDigestResults>(db);
  view->ResultObjects = results.get();
  for (int32_t component : {3, 7, 13, 21}) {
    const std::string rebuilt = Build(component, component == 3);
    TDigestView* fresh = new TDigestView(form, nullptr, 0, 0, 0, 1, 1, &db);
    fresh->SetParent(form);
    fresh->Create();
    fresh->ResultObjects = results.get();
    std::swap(view, fresh);
    const std::string first = Build(component, component == 3);
    std::swap(view, fresh);
    EXPECT_EQ(rebuilt, first) << "component " << component;
  }
  EXPECT_NE(Build(3, true), before) << "the model change did not reach the buffers";
}

// The same grid of 41 x 41 nodes, for tests that build many times.
class ResultBuffersDigestSmall : public ResultBuffersDigest {
 protected:
  int32_t Side() const override { return 41; }
};

// A view keeps the chains it made of the model's connectivity from one
// build to the next: a change that keeps every count (elements made plain,
// an element's corners turned, lines reconnected, nodes moved, lines made
// beams), told to the model or not, reaches its next build, which then
// matches that of a view that never built any. The changes add up.
TEST_F(ResultBuffersDigestSmall, AViewsKeptConnectivityFollowsEveryChangeThatKeepsTheCounts) {
  struct TChange {
    const char* what;
    void (*apply)(TKorvDataBase&, int64_t from);
    TDBChangeSet notice;
  };
  const TChange changes[] = {
      {"plates made plain",
       [](TKorvDataBase& db, int64_t from) {
         for (int64_t s = from; s <= db.SurfaceCount(); s += 7) {
           TSurfaceRec r = db.Surfaces().Surface(s);
           r.Kind = 0;
           db.Surfaces().PutSurface(s, r);
         }
       },
       {ckSurfaceElements}},
      {"corners turned",
       [](TKorvDataBase& db, int64_t from) {
         for (int64_t s = from; s <= db.SurfaceCount(); s += 5) {
           TSurfaceRec r = db.Surfaces().Surface(s);
           // The record is packed: its arrays are turned in aligned copies.
           int32_t corners[4], edges[4];
           std::memcpy(corners, r.Corners, sizeof corners);
           std::memcpy(edges, r.Edges, sizeof edges);
           std::rotate(corners, corners + 1, corners + 4);
           std::rotate(edges, edges + 1, edges + 4);
           std::memcpy(r.Corners, corners, sizeof corners);
           std::memcpy(r.Edges, edges, sizeof edges);
           db.Surfaces().PutSurface(s, r);
         }
       },
       {ckSurfacesAtNodes, ckSurfacesOnLines}},
      {"lines reconnected",
       [](TKorvDataBase& db, int64_t from) {
         for (int64_t l = from + 3; l <= db.Lines().Count(); l += 11) {
           TLineNodeRec r = db.Lines().Line(l);
           r.N2 = int32_t(1 + (l * 7) % db.Nodes().Count());
           db.Lines().PutLine(l, r);
         }
       },
       {ckLinesAtNodes}},
      {"nodes moved",
       [](TKorvDataBase& db, int64_t from) {
         for (int64_t n = from; n <= db.Nodes().Count(); n += 3) {
           TVector3 p{};
           db.Nodes().GetCoord(n, p);
           db.Nodes().SetCoord(n, {p.x + 0.25, p.y + 0.125 * double(n % 5), p.z});
         }
       },
       kModelChanged},
      {"lines made beams",
       [](TKorvDataBase& db, int64_t from) {
         for (int64_t l = from + 1; l <= db.Lines().Count(); l += 3) db.Lines().SetKind(l, lkBeam);
       },
       {ckLineElements}},
  };
  for (bool told : {false, true})
    for (const TChange& c : changes) {
      SCOPED_TRACE(testing::Message() << c.what << (told ? ", told" : ""));
      const std::string before = Build(3, true);
      Build(21, true);
      c.apply(db, told ? 2 : 1);
      if (told) db.Changed(c.notice);
      results = std::make_unique<TDigestResults>(db);
      view->ResultObjects = results.get();
      for (int32_t component : {3, 21, 7}) {
        const std::string rebuilt = Build(component, component != 7);
        TDigestView* fresh = new TDigestView(form, nullptr, 0, 0, 0, 1, 1, &db);
        fresh->SetParent(form);
        fresh->Create();
        fresh->ResultObjects = results.get();
        std::swap(view, fresh);
        const std::string first = Build(component, component != 7);
        std::swap(view, fresh);
        EXPECT_EQ(rebuilt, first) << "component " << component;
      }
      EXPECT_NE(Build(3, true), before) << "the change did not reach the buffers";
    }
}

// A view that takes the values of another one showing the same result holds
// what its own walk would have built; one that shows something else, or a
// part of the model, takes nothing.
TEST_F(ResultBuffersDigest, AViewTakingTheValuesOfAnotherHoldsWhatItsOwnWalkBuilds) {
  TDigestView* second = new TDigestView(form, nullptr, 0, 0, 0, 1, 1, &db);
  second->SetParent(form);
  second->Create();
  second->ResultObjects = results.get();
  auto show = [](TViewData& v, int32_t component, bool envelope) {
    v.AnalysisKind = 1;
    v.EnvelopeKind = envelope ? 3 : 0;
    v.ResultNumber = 1;
    v.Component = component;
    v.UpdateLayerCount();
    v.ClearRanges();
    v.ClearResultBuffers();
  };
  for (int32_t component : {3, 7, 13, 21})
    for (bool envelope : {false, true}) {
      SCOPED_TRACE(testing::Message() << "component " << component << (envelope ? " envelope" : ""));
      const std::string own = Build(component, envelope);
      view->UpdateRanges();
      show(*second, component, envelope);
      ASSERT_TRUE(second->TakeResultBuffersOf(*view));
      EXPECT_FALSE(second->TakeResultBuffersOf(*view)) << "it held its values already";
      second->UpdateRanges();
      second->BuildResultBuffers();
      std::swap(view, second);
      char text[260];
      std::snprintf(text, sizeof text, "%lld %lld %lld %016llx %016llx %016llx %016llx %016llx %016llx",
                    (long long)SetBytes(view->NodeExtremes), (long long)LabelFlags(view->LineValues),
                    (long long)SetBytes(view->SurfaceExtremes), (unsigned long long)Digest(view->NodeValues),
                    (unsigned long long)Digest(view->LineValues.IndexStore()),
                    (unsigned long long)Digest(view->LineValues.DataStore()),
                    (unsigned long long)Digest(view->SurfaceValues), (unsigned long long)Digest(view->NodeExtremes),
                    (unsigned long long)Digest(view->SurfaceExtremes));
      std::swap(view, second);
      EXPECT_EQ(text, own);
      EXPECT_EQ(std::memcmp(second->ModelRanges.data(), view->ModelRanges.data(), sizeof view->ModelRanges), 0);
    }
  Build(3, false);
  view->UpdateRanges();
  struct TRefusal {
    const char* what;
    void (*change)(TViewData&);
  };
  const TRefusal refusals[] = {
      {"another component", [](TViewData& v) { v.Component = 4; }},
      {"another case", [](TViewData& v) { v.ResultNumber = 2; }},
      {"an envelope", [](TViewData& v) { v.EnvelopeKind = 3, v.UpdateLayerCount(); }},
      {"a part shown", [](TViewData& v) { v.SetSwitch(swPartsDisplay, 1); }},
      {"other result objects", [](TViewData& v) { v.ResultObjects = nullptr; }},
  };
  for (const TRefusal& r : refusals) {
    show(*second, 3, false);
    r.change(*second);
    EXPECT_FALSE(second->TakeResultBuffersOf(*second)) << "itself";
    EXPECT_FALSE(second->TakeResultBuffersOf(*view)) << r.what;
    EXPECT_EQ(second->NodeValues.Count(), 0) << r.what;
    second->SetSwitch(swPartsDisplay, 0);
    second->ResultObjects = results.get();
  }
  // Nor from a view whose values were made stale.
  show(*second, 3, false);
  view->Invalidate({vcResultBuffers});
  EXPECT_FALSE(second->TakeResultBuffersOf(*view));
}

}  // namespace
