// The hint texts of the loads page at the size of large models: 10^5 loads
// over 10 cases and 10^4 masses, one node's and one beam's loads per hover
// (the per-entity index built once per change, and its build alone); and the
// short names of case ids for 10^6 table cells, beside {fmt} formatting the
// same names from a prepared list; the result hint of a point on a beam of
// 20 result sections, for one case and for an envelope of ten; and the
// surface moment hint of a node where 8 plates meet, for one case and for
// an envelope of 200.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DBTomegObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/ModelRecords.h"
#include "model/tests/ModelFixture.h"
#include "results/store/ResultSets.h"
#include "results/store/SimitObj.h"
#include "results/store/tests/BeamResultsFixture.h"
#include "results/store/tests/SurfaceResultsFixture.h"
#include "results/texts/CaseNames.h"
#include "results/texts/LoadTexts.h"
#include "results/texts/ResultHints.h"
#include "results/texts/TextContext.h"

namespace {

constexpr int32_t kNodes = 20000, kBeams = 5000, kLoads = 100000, kMasses = 10000, kCases = 10;

class TBenchContext : public TTextContext {
 public:
  TKorvDataBase* Model() const override { return db.get(); }
  TTextViewState ViewState() const override { return {}; }
  void BarSectionPositions(int64_t, std::vector<double>& p) const override { p.clear(); }
  std::unique_ptr<TKorvDataBase> db;
};

void SetSingle(TTeherRec& r, size_t at, float v) { std::memcpy(reinterpret_cast<uint8_t*>(&r) + at, &v, 4); }

TBenchContext& Context() {
  static TBenchContext* context = [] {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    CreateQuantityObjects();
    auto* c = new TBenchContext;
    c->db = std::make_unique<TKorvDataBase>();
    TKorvDataBase& db = *c->db;
    db.Create();
    for (int32_t i = 0; i < kNodes; ++i) db.Nodes().AddNode({double(i % 200), double(i / 200), 0}, 0, false, 0);
    for (int32_t b = 0; b < kBeams; ++b) fixture::AddLine(db, b * 2 + 1, b * 2 + 2, lkBeam);
    fixture::AddLoadCases(db, kCases);
    for (int32_t k = 0; k < kLoads; ++k) {
      const bool bar = k % 4 == 0;
      TTeherRec r = fixture::MakeLoad(k % kCases + 1, bar ? k / 4 % kBeams + 1 : k % kNodes + 1, bar ? 4 : 1);
      SetSingle(r, bar ? 13 : 17, -10);
      if (bar) SetSingle(r, 62, -1), reinterpret_cast<uint8_t*>(&r)[57] = 'G';
      db.Loads().PutLoad(k + 1, r);
    }
    for (int32_t m = 0; m < kMasses; ++m) db.Masses().AddMass(TTomegRec{m % kNodes + 1, {1, 1, 1}, {}});
    SetTextContext(c);
    return c;
  }();
  return *context;
}

// One hover: the index stands, only the object's loads are read.
void NodeLoadsHover(benchmark::State& state) {
  Context();
  std::string text;
  int64_t node = 1;
  for (auto _ : state) {
    NodeLoadsText(node, text);
    benchmark::DoNotOptimize(text);
    node = node % kNodes + 1;
  }
}
BENCHMARK(NodeLoadsHover)->Unit(benchmark::kMicrosecond);

void LineLoadsHover(benchmark::State& state) {
  Context();
  std::string text;
  int64_t line = 1;
  for (auto _ : state) {
    LineLoadsText(line, 0, text);
    benchmark::DoNotOptimize(text);
    line = line % kBeams + 1;
  }
}
BENCHMARK(LineLoadsHover)->Unit(benchmark::kMicrosecond);

// The first hover after a change: the index of the case is built again.
void HoverAfterAChange(benchmark::State& state) {
  TKorvDataBase& db = *Context().db;
  std::string text;
  for (auto _ : state) {
    db.Changed({ckModified});
    NodeLoadsText(1, text);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(HoverAfterAChange)->Unit(benchmark::kMillisecond);

// 10^6 cells naming cases 1..10 and combinations 11..20.
void CaseNamesOfCells(benchmark::State& state) {
  Context();
  std::string text;
  for (auto _ : state) {
    for (int32_t cell = 0; cell < 1000000; ++cell) {
      GetLoadCaseName(cell % (2 * kCases) + 1, 0, text);
      benchmark::DoNotOptimize(text);
    }
  }
}
BENCHMARK(CaseNamesOfCells)->Unit(benchmark::kMillisecond);

// The same texts by {fmt} from names read beforehand.
void CaseNamesOfCellsByFmt(benchmark::State& state) {
  TKorvDataBase& db = *Context().db;
  std::vector<std::string> names;
  for (int32_t c = 1; c <= kCases; ++c) names.push_back(db.LoadCases().CaseName(c));
  const std::string combination = DocumentText(9);
  const std::string prefix = combination.substr(0, combination.find('%'));
  std::string text;
  for (auto _ : state) {
    for (int32_t cell = 0; cell < 1000000; ++cell) {
      const int32_t id = cell % (2 * kCases) + 1;
      text = id <= kCases ? fmt::format("{}", names[size_t(id - 1)]) : fmt::format("{}{}", prefix, id - kCases);
      benchmark::DoNotOptimize(text);
    }
  }
}
BENCHMARK(CaseNamesOfCellsByFmt)->Unit(benchmark::kMillisecond);


// A beam of 20 result sections over 10 results, envelopes built.
class THintBenchContext : public TTextContext {
 public:
  TKorvDataBase* Model() const override { return db.get(); }
  TTextViewState ViewState() const override { return state; }
  void BarSectionPositions(int64_t, std::vector<double>& p) const override { p = positions; }
  std::unique_ptr<TKorvDataBase> db;
  TTextViewState state;
  std::vector<double> positions;
};

constexpr int32_t kHintSections = 20, kHintResults = 10;

// Opens the written results with every one of them in the envelope, on the
// static results page.
void OpenAllInEnvelope(TKorvDataBase& db, int32_t results) {
  db.CreateResultSets();
  TStatikaIEredmObj& set = *db.ResultSets()->StatikaI;
  for (int32_t r = 1; r <= results; ++r) set.GetEnvelopeFlags()->SetValue(r, true);
  db.PendingChanges -= kResultsStale;
  db.ModelSettings.ActivePage = 3;
}

// Times the hint of the hit under the envelope kind of the benchmark's
// argument; vary(hit, state, k) moves the hit or the view before the k-th.
// Returns the last hint.
template <class Vary>
std::string TimeHint(benchmark::State& state, THintBenchContext& c, TAzonositasRec hit, Vary vary) {
  SetTextContext(&c);
  c.state.EnvelopeKind = uint8_t(state.range(0));
  std::string text;
  int32_t k = 0;
  for (auto _ : state) {
    vary(hit, c.state, k);
    ResultHintText(hit, 0, text);
    benchmark::DoNotOptimize(text);
    ++k;
  }
  SetTextContext(&Context());
  return text;
}

THintBenchContext& HintContext() {
  static THintBenchContext* context = [] {
    Context();
    auto* c = new THintBenchContext;
    c->db = std::make_unique<TKorvDataBase>();
    TKorvDataBase& db = *c->db;
    db.Create();
    beamfix::AddBeams(db, 1);
    for (int32_t r = 1; r <= kHintResults; ++r) beamfix::SetCase(db, r, "C" + std::to_string(r), 0);
    beamfix::WriteBeamForces(*db.ResultFile(), 1, kHintResults, {kHintSections});
    OpenAllInEnvelope(db, kHintResults);
    c->positions.assign(1, 0.0);
    for (int32_t k = 0; k < kHintSections; ++k) c->positions.push_back(double(k) / (kHintSections - 1));
    c->state.AnalysisKind = 1;
    c->state.Component = 14;
    return c;
  }();
  return *context;
}

void BeamHint(benchmark::State& state) {
  TAzonositasRec hit = EmptyHit();
  hit.Kind = 3;
  hit.Index = 1;
  const auto alongTheBeam = [](TAzonositasRec& h, TTextViewState&, int32_t k) {
    h.Point = TVector3{(k % 97) / 97.0, 0, 0};
  };
  const std::string text = TimeHint(state, HintContext(), hit, alongTheBeam);
  if (text.empty()) state.SkipWithError("no hint");
}
BENCHMARK(BeamHint)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);

constexpr int32_t kPlateResults = 200;

// Eight plate triangles around node 5 of a 3 x 3 grid, with forces and
// smoothing groups of 200 results, all in the envelope.
THintBenchContext& PlateHintContext() {
  static THintBenchContext* context = [] {
    Context();
    auto* c = new THintBenchContext;
    c->db = std::make_unique<TKorvDataBase>();
    TKorvDataBase& db = *c->db;
    db.Create();
    db.ModelSettings.SmoothingMode = 0;
    for (int32_t j = 0; j < 3; ++j)
      for (int32_t i = 0; i < 3; ++i) db.Nodes().AddNode({double(i), double(j), 0}, 0, false, 0);
    const int32_t ring[8] = {1, 2, 3, 6, 9, 8, 7, 4};
    int32_t spokes[8], rims[8];
    for (int32_t k = 0; k < 8; ++k) spokes[k] = int32_t(fixture::AddLine(db, 5, ring[k], lkPlainEdge));
    for (int32_t k = 0; k < 8; ++k) rims[k] = int32_t(fixture::AddLine(db, ring[k], ring[(k + 1) % 8], lkPlainEdge));
    for (int32_t k = 0; k < 8; ++k)
      fixture::AddSurface(db, {5, ring[k], ring[(k + 1) % 8]}, {spokes[k], rims[k], spokes[(k + 1) % 8]}, ekPlate, 1,
                          0.2f);
    fixture::AddLoadCases(db, kPlateResults);
    // Each plate its own values, so that the node shows all eight.
    surffix::WriteSurfaceForces(*db.ResultFile(), db, kPlateResults, [](int32_t r, int32_t s, int32_t p, int32_t k) {
      return float(100 * s + r % 50) + 0.25f * float(10 * p + k);
    });
    TSimitObj groups(db, rblk::kSmoothing);
    groups.Build(kPlateResults, nullptr, false, 10, 10, false);
    groups.SaveGroups(*db.ResultFile());
    OpenAllInEnvelope(db, kPlateResults);
    c->state.AnalysisKind = 1;
    c->state.Component = 21;
    return c;
  }();
  return *context;
}

void PlateNodeHint(benchmark::State& state) {
  TAzonositasRec hit = EmptyHit();
  hit.Kind = 0;
  hit.Index = 5;
  const auto nextResult = [](TAzonositasRec&, TTextViewState& view, int32_t k) {
    view.ResultNumber = k % kPlateResults + 1;
  };
  const std::string text = TimeHint(state, PlateHintContext(), hit, nextResult);
  // Every element's own corner value, with its case in the envelope.
  if (std::count(text.begin(), text.end(), '|') < 8) state.SkipWithError("not every plate at the node");
}
BENCHMARK(PlateNodeHint)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
