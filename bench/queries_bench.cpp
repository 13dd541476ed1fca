// The result queries of the model database, as hints and table rows ask
// them, on an analysed model of about 10^5 elements: a strip of 10,000
// plates beside a row of 90,000 beams on nodal supports, two load cases (a
// permanent and a variable group). Each batch asks 10^6 queries spread over
// the model (one result, the envelope, and for the displacements the
// governing combination); the model is built and analysed once and the
// envelopes and governing values are built by a first query, untimed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "analysis/AnalysisRun.h"
#include "analysis/CalcWindow.h"
#include "analysis/tests/CaseGroups.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/properties/DBAnyagObj.h"
#include "model/stores/DBErrorList.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/tests/ModelFixture.h"
#include "results/store/ElmozdulasObj.h"
#include "results/store/ResultSets.h"
#include "sections/SzelvenyRec.h"

namespace {

constexpr int32_t kPlates = 10000, kBeams = 90000, kSupportEvery = 10, kQueries = 1000000;

// Says why a run stopped.
class TTellingWindow : public TCalcWindow {
 public:
  using TCalcWindow::TCalcWindow;
  void ShowMessage(const std::string& text) override {
    TCalcWindow::ShowMessage(text);
    std::fprintf(stderr, "  %s\n", text.c_str());
  }
  void ShowErrorList(const std::string& caption) override {
    TCalcWindow::ShowErrorList(caption);
    std::fprintf(stderr, "run failed: %s (%lld errors)\n", caption.c_str(),
                 static_cast<long long>(Database().Errors().Count()));
  }
};

struct TAnalysedStrip {
  ScratchFolder folder;
  TKorvDataBase db;
  int32_t firstBeam = 0, supports = 0;
  bool ok = false;

  TAnalysedStrip() {
    // The text tables lie beside the program, in the build's bin folder.
    ProgramDir = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().string() + "/bin/";
    OpenProgramTexts();
    AskYesNoProc = [](const std::string&, int32_t) { return true; };
    ShowExceptionMessageProc = [](int32_t, const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); };
    ShowErrorProc = [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); };
    db.Create();
    TMaterialRec m{};
    m.Name.Set("C30");
    m.Ex = 3e7;
    m.Poisson = 0.2;
    db.Materials().AddMaterial(m);
    TSzelvenyRec s{};
    s.Name.Set("bar");
    s.A = 0.04, s.It = 2e-4, s.Iy = 1.3e-4, s.Iz = 1.3e-4, s.Width = s.Height = 0.2;
    db.Sections().AddSection(s);
    // The strip: two rows of nodes along x, quadrilaterals between them;
    // the plate's unused freedoms held, the first row held in z too.
    for (int32_t row = 0; row < 2; ++row)
      for (int32_t i = 0; i <= kPlates; ++i) {
        db.Nodes().AddNode({double(i), double(row), 0}, 0, false, 0);
        db.Nodes().PutDofMask(db.Nodes().Count(), uint8_t(row == 0 ? 0x27 : 0x23));
      }
    auto node = [](int32_t row, int32_t i) { return row * (kPlates + 1) + i + 1; };
    int32_t previousSide = int32_t(fixture::AddLine(db, node(0, 0), node(1, 0)));
    db.Lines().PutFpAttrByte(previousSide, 0x27);
    for (int32_t i = 0; i < kPlates; ++i) {
      const int32_t bottom = int32_t(fixture::AddLine(db, node(0, i), node(0, i + 1)));
      const int32_t top = int32_t(fixture::AddLine(db, node(1, i), node(1, i + 1)));
      const int32_t side = int32_t(fixture::AddLine(db, node(0, i + 1), node(1, i + 1)));
      db.Lines().PutFpAttrByte(bottom, 0x27);
      db.Lines().PutFpAttrByte(top, 0x23);
      db.Lines().PutFpAttrByte(side, 0x23);
      fixture::AddSurface(db, {node(0, i), node(0, i + 1), node(1, i + 1), node(1, i)},
                          {bottom, side, top, previousSide}, ekPlate, 1, 0.2f);
      previousSide = side;
    }
    // The beams: a row beside the strip, on a support at every tenth node.
    const int32_t first = int32_t(db.Nodes().Count()) + 1;
    for (int32_t i = 0; i <= kBeams; ++i) db.Nodes().AddNode({double(i), -2, 0}, 0, false, 0);
    for (int32_t i = 0; i < kBeams; ++i) {
      const int64_t l = fixture::AddLine(db, first + i, first + i + 1, lkBeam, 1);
      if (i == 0) firstBeam = int32_t(l);
      TLineAttrRec a{};
      db.Lines().GetAttr(l, a);
      a.Section = 1;
      db.Lines().PutAttr(l, a);
    }
    // One bar ties the row to the strip: the structure is one.
    const int64_t tie = fixture::AddLine(db, node(0, 0), first, lkBeam, 1);
    TLineAttrRec a{};
    db.Lines().GetAttr(tie, a);
    a.Section = 1;
    db.Lines().PutAttr(tie, a);
    for (int32_t i = 0; i <= kBeams; i += kSupportEvery) {
      TSupportRec r{};
      r.Node = first + i;
      for (double& k : r.Stiffness) k = 1e9;
      db.Supports().AddSupport(r);
    }
    supports = int32_t(db.Supports().Count());
    fixture::AddLoadCases(db, 2);
    SetPermanentAndVariableCases(db, 2);
    for (int32_t i = 1; i <= kPlates; ++i) {
      TTeherRec q = fixture::MakeLoad(1 + i % 2, i, 16);
      for (int k = 0; k < 4; ++k) SetLoadSingle(q, 41 + 4 * k, -5.0f);
      SetLoadByte(q, 57, 'G');
      db.Loads().Append(&q);
    }
    for (int32_t i = 0; i <= kBeams; i += 3) {
      TTeherRec f = fixture::MakeLoad(1 + i % 2, first + i, 1);
      SetLoadSingle(f, 17, -10.0f);
      db.Loads().Append(&f);
    }
    CreateCalcWindow = [](TKorvDataBase& d, const TSzamParamRec& p) -> std::unique_ptr<TCalcWindow> {
      return std::make_unique<TTellingWindow>(d, p);
    };
    bool started = false;
    TSzamParamRec params{};
    const bool saved = db.Save(folder.File("strip.kvs"), false);
    const bool ran = saved && RunAnalysis(db, 0, started, params);
    ok = ran && started && db.ResultSets() && db.ResultSets()->StatikaI->ResultCount() == 2;
    if (!ok)
      std::fprintf(stderr, "the strip was not analysed (%lld errors)\n", static_cast<long long>(db.Errors().Count()));
  }
};

TAnalysedStrip& Strip() {
  static TAnalysedStrip strip;
  return strip;
}

TAzonositasRec Hit(uint8_t kind, int32_t index, int32_t second) {
  TAzonositasRec h = EmptyHit();
  h.Kind = kind;
  h.Index = index;
  h.Hole = second;
  return h;
}

// Entities visited in a stride that jumps across the model, as a table
// scrolled or a pointer moved would not, so that pages are not all warm.
int32_t Spread(int64_t k, int32_t count) { return int32_t((k * 7919) % count) + 1; }

void BM_GetDisplacement(benchmark::State& state) {
  TAnalysedStrip& s = Strip();
  if (!s.ok) return state.SkipWithError("no analysed model");
  const uint8_t caseKind = uint8_t(state.range(0));
  const int32_t nodes = int32_t(s.db.Nodes().Count());
  TResultValues8 v;
  float position = 0;
  std::string name;
  s.db.GetDisplacement(Hit(qoNode, 1, 0), 1, caseKind, 1, 3, true, v, position, name);
  // A governing query's reads of combination records and of the load groups.
  const auto* governing =
      dynamic_cast<const TMertElmozdulasI*>(s.db.ResultSets()->StatikaI->GoverningDisplacements[deNodes].get());
  const int64_t reads = governing ? governing->CombinationReads() : 0, loads = governing ? governing->ModelLoads() : 0;
  for (auto _ : state)
    for (int64_t k = 0; k < kQueries; ++k) {
      s.db.GetDisplacement(Hit(qoNode, Spread(k, nodes), 0), 1, caseKind, 1 + int32_t(k & 1), 3, true, v, position,
                           name);
      benchmark::DoNotOptimize(v);
    }
  state.SetItemsProcessed(state.iterations() * kQueries);
  if (IsGoverningCaseKind(caseKind) && governing) {
    const double queries = double(state.iterations()) * kQueries;
    state.counters["records_per_query"] = double(governing->CombinationReads() - reads) / queries;
    state.counters["group_reads"] = double(governing->ModelLoads() - loads);
  }
}
BENCHMARK(BM_GetDisplacement)->Arg(0)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_GetBeamForces(benchmark::State& state) {
  TAnalysedStrip& s = Strip();
  if (!s.ok) return state.SkipWithError("no analysed model");
  const uint8_t caseKind = uint8_t(state.range(0));
  TRudIgeRec r;
  std::string name;
  s.db.GetBeamForces(Hit(qoBarPoint, s.firstBeam, 1), 1, caseKind, 1, 14, r, name);
  for (auto _ : state)
    for (int64_t k = 0; k < kQueries; ++k) {
      s.db.GetBeamForces(Hit(qoBarPoint, s.firstBeam + Spread(k, kBeams) - 1, 1 + int32_t(k % 2)), 1, caseKind,
                         1 + int32_t(k & 1), 14, r, name);
      benchmark::DoNotOptimize(r);
    }
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_GetBeamForces)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_GetSurfaceForces(benchmark::State& state) {
  TAnalysedStrip& s = Strip();
  if (!s.ok) return state.SkipWithError("no analysed model");
  const uint8_t caseKind = uint8_t(state.range(0));
  TSurfaceNodeRec r;
  std::string name;
  s.db.GetSurfaceForces(Hit(qoSurface, 1, 0), 1, caseKind, 1, 21, r, false, name);
  for (auto _ : state)
    for (int64_t k = 0; k < kQueries; ++k) {
      s.db.GetSurfaceForces(Hit(qoSurface, Spread(k, kPlates), 0), 1, caseKind, 1 + int32_t(k & 1), 21, r, false,
                            name);
      benchmark::DoNotOptimize(r);
    }
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_GetSurfaceForces)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_GetNodalSupportForces(benchmark::State& state) {
  TAnalysedStrip& s = Strip();
  if (!s.ok) return state.SkipWithError("no analysed model");
  const uint8_t caseKind = uint8_t(state.range(0));
  TResultValues8 v;
  std::string name;
  s.db.GetNodalSupportForces(Hit(qoNodalSupport, 1, 0), 1, caseKind, 1, 44, v, name);
  for (auto _ : state)
    for (int64_t k = 0; k < kQueries; ++k) {
      s.db.GetNodalSupportForces(Hit(qoNodalSupport, Spread(k, s.supports), 0), 1, caseKind, 1 + int32_t(k & 1), 44,
                                 v, name);
      benchmark::DoNotOptimize(v);
    }
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_GetNodalSupportForces)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
