// The steel design rebuild on large frames.
//
// Frames of steel members in rows (each member a chain of beams of ten
// result sections; see Frame for the sizes), with beam forces for every result written as the
// analysis writes them; every member is one steel design member. The
// rebuild asks for the envelope of all results, so every result is one
// design case. Anchors of the same run: a bare read of the same forces from
// the result store, the gathering alone, the check phase alone and the
// whole rebuild on 1 to 8 threads. The member check is a stand-in of a few
// ratios per point and case (the codes' own checks are measured apart), so
// that the rebuild's own work is what is timed. Counters: point-case checks
// per second and the members and cases of the run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "SteelBenchModel.h"
#include "design/steel/AcelMeretezo.h"
#include "design/steel/SteelDesignFormulas.h"
#include "design/steel/SteelDesignStores.h"
#include "diagrams/UtilisationFunctions.h"
#include "foundation/geometry/AzonositasRec.h"
#include "foundation/stores/SwapFile.h"
#include "foundation/settings/StringTable.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/DesignFormulas.h"
#include "model/core/ChangeSet.h"
#include "model/core/DesignStoreOwner.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/tests/ModelFixture.h"
#include "results/store/EredmBlokk.h"
#include "results/store/ResultSets.h"
#include "results/store/RudIgeObj.h"
#include "results/store/TeherKapcsObj.h"
#include "results/store/tests/BeamResultsFixture.h"
#include "sections/SzelvenyRec.h"
#include "solver/WorkerPool.h"

namespace {

constexpr int32_t kSections = 10;

// Axial and bending ratios against fixed resistances, a combined one and
// the design values: about what a code's cheapest path costs per point.
struct TBenchChecks : TDesignFormulas {
  int32_t CheckSteelMember(int32_t, const std::string&, void* handle, TMemberDesignRec& member, double) override {
    auto* pairs = static_cast<double*>(handle);
    const int32_t cases = member.CaseCount, columns = 15;
    const size_t groups = size_t(member.SectionCount) * size_t(cases);
    for (size_t g = 0; g < groups; ++g) {
      const double* f = member.Results.data() + g * 6;
      double* at = pairs + g * size_t(columns) * 2;
      const double n = std::fabs(f[0]) / 2350, my = std::fabs(f[4]) / 23.5, mz = std::fabs(f[5]) / 12.0;
      const double v = std::hypot(f[1], f[2]) / 1350;
      at[0] = n, at[1] = 1;
      at[2] = my, at[3] = 1;
      at[4] = mz, at[5] = 1;
      at[6] = n + my + mz, at[7] = 1;
      at[8] = v, at[9] = 1;
      at[12] = f[0], at[13] = 2350;
    }
    member.Report = "member";
    return 0;
  }
};

// members members of `elements(m)` beams each in rows along x, `results`
// results of made-up forces; Eurocode steel; the envelope of every result.
struct TSteelFrame {
  TKorvDataBase db;
  int64_t beams = 0;
  int32_t results = 0;

  TSteelFrame(int32_t members, int32_t elementsMin, int32_t elementsMax, int32_t resultCount) : results(resultCount) {
    OpenProgramTexts();
    db.Create();
    db.SetDesignCode(dcEurocode);
    AddSteelBenchMaterialAndSection(db);
    // Buckling length factors 1, C1 1, alpha_kr 10.
    TSteelParamBytes params{};
    for (int32_t offset : {1, 9, 17, 41}) SetField<double>(params.b, offset, 1.0);
    SetField<double>(params.b, steel::kC1, 1.0);
    SetField<double>(params.b, steel::kAlphaKr, 10.0);
    std::vector<int32_t> lines;
    for (int32_t k = 0; k < members; ++k) {
      const int32_t elements = elementsMin + k % (elementsMax - elementsMin + 1);
      const int32_t first = int32_t(db.Nodes().Count()) + 1;
      for (int32_t i = 0; i <= elements; ++i) db.Nodes().AddNode({3.0 * i, 4.0 * k, 0}, 0, false, 0);
      lines.clear();
      for (int32_t i = 0; i < elements; ++i) {
        const int64_t l = fixture::AddLine(db, first + i, first + i + 1, lkBeam, 1);
        TLineAttrRec a{};
        db.Lines().GetAttr(l, a);
        a.Section = 1;
        a.SteelParams = k + 1;
        db.Lines().PutAttr(l, a);
        lines.push_back(int32_t(l));
      }
      db.SteelParams().AddParams(params, lines.data(), int64_t(lines.size()));
    }
    beams = db.Lines().Count();
    fixture::AddLoadCases(db, results);
    db.ProcessChanges({ckLineElements, ckLineFlags, ckSupports});
    beamfix::WriteBeamForces(*db.ResultFile(), int32_t(beams), results,
                             std::vector<int32_t>(size_t(beams), kSections));
    db.CreateResultSets();
    db.EnvelopeFlags(false).EnsureFlags(*db.ResultSets()->StatikaI);
    db.PendingChanges = TDBChangeSet{};
  }
};

struct TBenchSetup {
  std::unique_ptr<TDesignFormulas> saved;
  TBenchSetup() {
    saved = ReleaseDesignFormulas();
    InstallDesignFormulas(std::make_unique<TBenchChecks>());
    owners::DesignStoreFactory = nullptr;
    InstallSteelDesignStores();
  }
};

// The frames measured: 0 ten thousand members of 2 to 5 beams over 50
// results; 1 2,500 such members over an envelope of 200 results; 2 a
// hundred thousand members of one beam (ten points) over 50 results; 3 one
// member of ten thousand beams over 10 results. One
// frame lives at a time (the largest holds some 1.4 GB of forces).
TSteelFrame& Frame(int64_t kind) {
  static TBenchSetup setup;
  static std::unique_ptr<TSteelFrame> frame;
  static int64_t made = -1;
  if (made != kind) {
    frame.reset();
    if (kind == 0) frame = std::make_unique<TSteelFrame>(10000, 2, 5, 50);
    else if (kind == 1) frame = std::make_unique<TSteelFrame>(2500, 2, 5, 200);
    else if (kind == 2) frame = std::make_unique<TSteelFrame>(100000, 1, 1, 50);
    else frame = std::make_unique<TSteelFrame>(1, 10000, 10000, 10);
    made = kind;
  }
  return *frame;
}

void Counters(benchmark::State& state, const TSteelFrame& f, double pointCases) {
  state.counters["members"] = double(f.db.SteelParams().Count());
  state.counters["cases"] = double(f.results);
  state.counters["point-cases/s"] = benchmark::Counter(pointCases, benchmark::Counter::kIsIterationInvariantRate);
}

// Every force the rebuild reads, read from the result store in the order
// it keeps them (result by result) and summed.
void BM_SteelBareRead(benchmark::State& state) {
  TSteelFrame& f = Frame(state.range(0));
  const TRudIgeObj& forces = *f.db.ResultSets()->StatikaI->BeamForces;
  double sum = 0;
  auto read = [&] {
    TRudIgeRec rec{};
    for (int32_t r = 1; r <= f.results; ++r)
      for (int32_t b = 1; b <= int32_t(f.beams); ++b)
        for (int32_t s = 1; s <= kSections; ++s)
          if (forces.GetForce(r, b, rec, s)) sum += rec.v[0] + rec.v[4];
  };
  read();  // the store's pages in, as the gathering finds them after its warm-up
  for (auto _ : state) {
    read();
    benchmark::DoNotOptimize(sum);
  }
  Counters(state, f, double(f.beams) * kSections * f.results);
}

// The gathering of every member's data on the calling thread, chunk by
// chunk as the rebuild does it.
void BM_SteelGather(benchmark::State& state) {
  TSteelFrame& f = Frame(state.range(0));
  TAcelMeretezoObj& steel = *SteelDesignOf(f.db);
  steel.Rebuild(1, 1, 1);  // sets the case selection up
  double sum = 0;
  std::vector<double> results;  // one member's, reused as a worker of the rebuild reuses it
  for (auto _ : state) {
    steel.GatherChunks([&](std::vector<TSteelMemberJob>& jobs, const TSteelChunkForces& forces) {
      for (TSteelMemberJob& job : jobs) {
        if (job.Error != 0) continue;
        job.Data.Results.swap(results);
        steel.AssembleMember(job, forces);
        sum += job.Data.Results.back();
        results.swap(job.Data.Results);
      }
    });
    benchmark::DoNotOptimize(sum);
  }
  Counters(state, f, double(f.beams) * kSections * f.results);
}

// The check phase alone (each member's design cases summed, checked and
// condensed on range(1) threads), timed chunk by chunk inside a gathering;
// range(2) 1: the Eurocode 3 member check itself in place of the stand-in.
void BM_SteelCheckPhase(benchmark::State& state) {
  TSteelFrame& f = Frame(state.range(0));
  TAcelMeretezoObj& steel = *SteelDesignOf(f.db);
  steel.Threads = int32_t(state.range(1));
  steel.Rebuild(1, 1, 1);
  std::unique_ptr<TDesignFormulas> standIn;
  if (state.range(2) == 1) {
    standIn = ReleaseDesignFormulas();
    InstallSteelDesignFormulas();
  }
  for (auto _ : state) {
    double seconds = 0;
    steel.GatherChunks([&](std::vector<TSteelMemberJob>& jobs, const TSteelChunkForces& forces) {
      const auto start = std::chrono::steady_clock::now();
      steel.CheckMembers(jobs, forces);
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    state.SetIterationTime(seconds);
  }
  if (standIn) InstallDesignFormulas(std::move(standIn));
  state.counters["threads"] = double(state.range(1) > 0 ? state.range(1) : solver::SolverThreadCount());
  Counters(state, f, double(f.beams) * kSections * f.results);
}

// The whole rebuild: range(1) threads, 0 for every processor.
void BM_SteelRebuild(benchmark::State& state) {
  TSteelFrame& f = Frame(state.range(0));
  TAcelMeretezoObj& steel = *SteelDesignOf(f.db);
  steel.Threads = int32_t(state.range(1));
  const TSwapFile& store = f.db.ResultSets()->StatikaI->BeamForces->DataStore();
  const int64_t pages = store.PageReads();
  for (auto _ : state) steel.Rebuild(1, 1, 1);
  TAcelLineResult e{};
  steel.GetLineResult(1, e);
  // The store's pages (one result each) loaded by the rebuilds, and
  // whether the store is larger than its page slots.
  state.counters["page reads"] = double(store.PageReads() - pages);
  state.counters["paged"] = store.InMemory() ? 0 : 1;
  state.counters["threads"] = double(state.range(1) > 0 ? state.range(1) : solver::SolverThreadCount());
  state.counters["ratio1"] = e.Ratio;
  Counters(state, f, double(f.beams) * kSections * f.results);
}
// The whole rebuild with the Eurocode 3 member check itself in place of the
// stand-in; failed: the lines left without results.
void BM_SteelRebuildEC3(benchmark::State& state) {
  TSteelFrame& f = Frame(state.range(0));
  TAcelMeretezoObj& steel = *SteelDesignOf(f.db);
  steel.Threads = int32_t(state.range(1));
  std::unique_ptr<TDesignFormulas> standIn = ReleaseDesignFormulas();
  InstallSteelDesignFormulas();
  for (auto _ : state) steel.Rebuild(1, 1, 1);
  InstallDesignFormulas(std::move(standIn));
  int64_t failed = 0;
  for (int64_t l = 1; l <= f.beams; ++l) failed += steel.HasResult(l) ? 0 : 1;
  state.counters["threads"] = double(state.range(1) > 0 ? state.range(1) : solver::SolverThreadCount());
  state.counters["failed"] = double(failed);
  Counters(state, f, double(f.beams) * kSections * f.results);
}

// The utilisation diagram of one member of 10^4 beams (10^5 section
// points) for one case: building its functions (every check along the
// member, the summary and its envelope, analysed for the labels) against
// reading the same section points through the model's steel result query.
constexpr int64_t kUtilisationFrame = 3;

void BM_UtilisationStoreRead(benchmark::State& state) {
  TSteelFrame& f = Frame(kUtilisationFrame);
  SteelDesignOf(f.db)->Update(1, 0, 1);
  TAzonositasRec q = EmptyHit();
  q.Kind = qoBarPoint3;
  double sum = 0;
  for (auto _ : state) {
    for (int32_t line : f.db.SteelParams().MemberLines(1)) {
      q.Index = line;
      for (int32_t s = 1; s <= kSections; ++s) {
        q.Hole = s;
        TSteelDesignSectionRec r{};
        int32_t value = 0;
        std::string name;
        f.db.GetSteelDesignResult(q, 1, 0, 1, kFirstSteelComponent, r, value, name);
        TAcelPointResult p{};
        std::memcpy(&p, r.Bytes, sizeof p);
        sum += p.Pairs[0][0];
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["points"] = double(f.beams) * kSections;
}

void BM_UtilisationBuild(benchmark::State& state) {
  TSteelFrame& f = Frame(kUtilisationFrame);
  SteelDesignOf(f.db)->Update(1, 0, 1);
  TBarDiagramCase c;
  c.CaseId = 1;
  TUtilisationFunctions u;
  for (auto _ : state) {
    u.Build(f.db, 1, c);
    benchmark::DoNotOptimize(u.Sets.data());
  }
  state.counters["points"] = double(u.Sets.empty() ? 0 : u.Sets[0]->GetPointCount(1));
}

// Frame by frame, so that each is made once: the bare read, the gathering,
// the check phase and the rebuild on 1, 2, 4 and 8 threads and on every
// thread, then both with the Eurocode 3 check on 1, 8 and every thread.
[[maybe_unused]] const bool registered = [] {
  constexpr benchmark::TimeUnit ms = benchmark::kMillisecond;
  for (int64_t kind = 0; kind <= 2; ++kind) {
    benchmark::RegisterBenchmark("BM_SteelBareRead", BM_SteelBareRead)->Arg(kind)->Unit(ms)->Iterations(1);
    benchmark::RegisterBenchmark("BM_SteelGather", BM_SteelGather)->Arg(kind)->Unit(ms)->Iterations(1);
    for (int64_t threads : {1, 2, 4, 8, 0}) {
      benchmark::RegisterBenchmark("BM_SteelCheckPhase", BM_SteelCheckPhase)
          ->Args({kind, threads, 0})
          ->Unit(ms)
          ->Iterations(1)
          ->UseManualTime();
      benchmark::RegisterBenchmark("BM_SteelRebuild", BM_SteelRebuild)->Args({kind, threads})->Unit(ms)->Iterations(1);
    }
    for (int64_t threads : {1, 8, 0}) {
      benchmark::RegisterBenchmark("BM_SteelCheckPhase", BM_SteelCheckPhase)
          ->Args({kind, threads, 1})
          ->Unit(ms)
          ->Iterations(1)
          ->UseManualTime();
      benchmark::RegisterBenchmark("BM_SteelRebuildEC3", BM_SteelRebuildEC3)->Args({kind, threads})->Unit(ms)->Iterations(1);
    }
  }
  benchmark::RegisterBenchmark("BM_UtilisationStoreRead", BM_UtilisationStoreRead)->Unit(ms);
  benchmark::RegisterBenchmark("BM_UtilisationBuild", BM_UtilisationBuild)->Unit(ms);
  return true;
}();

}  // namespace
