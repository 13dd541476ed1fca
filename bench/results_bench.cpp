// The result store on a frame of about 10^5 equations (16,667 beams in a row,
// 11 sections each) with 50 load cases in Eurocode groups and 20 user
// combinations: per-case reads in place, the envelope of all bar forces over
// the 70 results beside a plain minimum/maximum pass over the same floats in
// memory, the governing build of the bar forces, and the displacement
// envelope and governing build of the nodes; the beam stresses at the
// sections' nine stress points per case, as envelope and governing values.
// A row of as many ribs over the same results: their forces loaded, as
// envelope and governing values, and their stresses at nine stress points
// per case, as envelope and governing values; and the loading of a ribbed
// strip of 2,000 plate elements, which adds the plates' share. Governing
// displacement queries on a row of 10^5 nodes and beams: a node's, and a
// beam section's in the global axes; and governing beam stress queries on
// the frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/store/BordaFeszObj.h"
#include "results/store/BordaIgeObj.h"
#include "results/store/ElmozdulasObj.h"
#include "results/store/ResultSets.h"
#include "results/store/RudElmozObj.h"
#include "results/store/RudFeszObj.h"
#include "results/store/tests/BeamResultsFixture.h"

namespace {

constexpr int32_t kBeams = 16667, kSections = 11, kCases = 50, kResults = 70;

struct TFrame {
  TKorvDataBase db;
  TPackedFile file;
  std::unique_ptr<TStatikaIEredmObj> set;
  std::vector<float> plain;  // every component of every record, result after result

  TFrame() {
    db.Create();
    beamfix::AddBeams(db, kBeams);
    beamfix::AddFiveGroupCases(db, kCases);
    db.ModelSettings.DesignCode = 2;
    db.ModelSettings.Reserved1096 = 1;
    TSzelvenyRec section{};
    section.A = 0.01;
    section.Iy = 2e-4;
    section.Iz = 5e-5;
    section.Iyz = 1e-5;
    section.StressPointCount = 9;
    for (int i = 0; i < 9; ++i) section.StressPoints[i] = TStressPoint{0.01f * float(i - 4), 0.02f * float(4 - i)};
    const int32_t sectionNumber = db.Sections().AddSection(section);
    for (int64_t i = 1; i <= db.Lines().Count(); ++i) {
      TLineAttrRec a;
      db.Lines().GetAttr(i, a);
      a.Section = sectionNumber;
      db.Lines().PutAttr(i, a);
    }
    file.Create();
    beamfix::WriteBeamForces(file, kBeams, kResults, std::vector<int32_t>(size_t(kBeams), kSections));
    beamfix::WriteNodeDisplacements(file, kBeams + 1, kResults);
    set = std::make_unique<TStatikaIEredmObj>(db);
    set->Open(file);
    TTeherKapcsObj& flags = db.EnvelopeFlags(false);
    flags.Clear();
    for (int32_t r = 1; r <= kResults; ++r) flags.Add(true);
    plain.reserve(size_t(kResults) * kBeams * kSections * 6);
    TRudIgeRec rec;
    for (int32_t r = 1; r <= kResults; ++r)
      for (int32_t b = 1; b <= kBeams; ++b)
        for (int32_t s = 1; s <= kSections; ++s) {
          set->BeamForces->GetForce(r, b, rec, s);
          plain.insert(plain.end(), rec.v, rec.v + 6);
        }
  }
};

TFrame& Frame() {
  static TFrame frame;
  return frame;
}

void BM_PerCaseReads(benchmark::State& state) {
  TFrame& f = Frame();
  TRudIgeRec rec;
  int32_t r = 1;
  double sum = 0;
  for (auto _ : state) {
    for (int32_t b = 1; b <= kBeams; ++b)
      for (int32_t s = 1; s <= kSections; ++s) {
        f.set->BeamForces->GetForce(r, b, rec, s);
        sum += rec.v[0];
      }
    r = r % kResults + 1;
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * int64_t(kBeams) * kSections);
}
BENCHMARK(BM_PerCaseReads)->Unit(benchmark::kMillisecond);

void BM_EnvelopeOfBarForces(benchmark::State& state) {
  TFrame& f = Frame();
  for (auto _ : state) {
    f.set->BeamForceEnvelope->Clear();
    f.set->BeamForceEnvelope->Build();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kResults) * kBeams * kSections);
}
BENCHMARK(BM_EnvelopeOfBarForces)->Unit(benchmark::kMillisecond)->Iterations(3);

// Reading every run of every result whole, as the envelope build does.
void BM_RunReads(benchmark::State& state) {
  TFrame& f = Frame();
  std::vector<TResultIndexRec> entries(static_cast<size_t>(kBeams));
  std::vector<TRudIgeRec> run(255);
  double sum = 0;
  for (auto _ : state) {
    for (int32_t r = 1; r <= kResults; ++r) {
      f.set->BeamForces->IndexStore().GetRange((int64_t(r) - 1) * kBeams + 1, kBeams, entries.data());
      for (const TResultIndexRec& e : entries) {
        f.set->BeamForces->DataStore().GetRange(e.First, e.Count, run.data());
        sum += run[0].v[0];
      }
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * int64_t(kResults) * kBeams * kSections);
}
BENCHMARK(BM_RunReads)->Unit(benchmark::kMillisecond)->Iterations(3);

// The yardstick: minimum and maximum of every component over the results,
// the floats already in memory.
void BM_PlainMinMaxPass(benchmark::State& state) {
  TFrame& f = Frame();
  const size_t per = size_t(kBeams) * kSections * 6;
  std::vector<float> lo(per), hi(per);
  for (auto _ : state) {
    std::copy(f.plain.begin(), f.plain.begin() + std::ptrdiff_t(per), lo.begin());
    std::copy(f.plain.begin(), f.plain.begin() + std::ptrdiff_t(per), hi.begin());
    for (int32_t r = 1; r < kResults; ++r) {
      const float* v = f.plain.data() + size_t(r) * per;
      for (size_t i = 0; i < per; ++i) {
        lo[i] = std::min(lo[i], v[i]);
        hi[i] = std::max(hi[i], v[i]);
      }
    }
    benchmark::DoNotOptimize(lo.data());
    benchmark::DoNotOptimize(hi.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kResults) * kBeams * kSections);
}
BENCHMARK(BM_PlainMinMaxPass)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GoverningBarForces(benchmark::State& state) {
  TFrame& f = Frame();
  for (auto _ : state) f.set->GoverningBeamForces->Build();
  state.SetItemsProcessed(state.iterations() * int64_t(kCases) * kBeams * kSections);
}
BENCHMARK(BM_GoverningBarForces)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EnvelopeOfNodeDisplacements(benchmark::State& state) {
  TFrame& f = Frame();
  for (auto _ : state) {
    f.set->DisplacementEnvelopes[deNodes]->Clear();
    f.set->DisplacementEnvelopes[deNodes]->Build();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kResults) * (kBeams + 1));
}
BENCHMARK(BM_EnvelopeOfNodeDisplacements)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GoverningNodeDisplacements(benchmark::State& state) {
  TFrame& f = Frame();
  for (auto _ : state) f.set->GoverningDisplacements[deNodes]->Build();
  state.SetItemsProcessed(state.iterations() * int64_t(kCases) * (kBeams + 1));
}
BENCHMARK(BM_GoverningNodeDisplacements)->Unit(benchmark::kMillisecond)->Iterations(1);

// A row of 10^5 nodes joined by beams of two sections each, with twelve load
// cases of the frame's groups and their governing displacements built once:
// the queries of the value windows, hints and tables, spread over the row.
constexpr int32_t kRowBeams = 99999, kRowCases = 12, kQueries = 10000;

struct TQueryRow {
  TKorvDataBase db;
  TPackedFile file;
  std::unique_ptr<TStatikaIEredmObj> set;

  TQueryRow() {
    db.Create();
    beamfix::AddBeams(db, kRowBeams);
    beamfix::AddFiveGroupCases(db, kRowCases);
    db.ModelSettings.DesignCode = 2;
    db.ModelSettings.Reserved1096 = 1;
    file.Create();
    // The bar displacements take the forces' layout.
    beamfix::WriteBeamForces(file, kRowBeams, kRowCases, std::vector<int32_t>(size_t(kRowBeams), 2));
    std::vector<uint8_t> data(size_t(file.GetBlockSize(rblk::kBeamForces)));
    file.ReadBlock(rblk::kBeamForces, data.data(), int32_t(data.size()));
    file.WriteBlock(rblk::kBeamDisplacements, data.data(), int32_t(data.size()));
    beamfix::WriteNodeDisplacements(file, kRowBeams + 1, kRowCases);
    set = std::make_unique<TStatikaIEredmObj>(db);
    set->Open(file);
    set->Prepare({31});
  }
};

TQueryRow& Row() {
  static TQueryRow row;
  return row;
}

// The n-th query's place: a stride through the row, every component and both sides.
int32_t QueryPlace(int32_t n, int32_t count) { return 1 + int32_t((int64_t(n) * 7919) % count); }

void BM_GoverningNodeQueries(benchmark::State& state) {
  TQueryRow& q = Row();
  TMertElmozdulasObj& g = *q.set->GoverningDisplacements[deNodes];
  TElmozdulasRec r;
  std::string text;
  double sum = 0;
  for (auto _ : state)
    for (int32_t n = 0; n < kQueries; ++n) {
      g.GetGoverning(QueryPlace(n, kRowBeams + 1), 1 + n % 6, r, text, 1 + n % 2);
      sum += r.v[n % 6];
    }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_GoverningNodeQueries)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GoverningBarDisplacementQueries(benchmark::State& state) {
  TQueryRow& q = Row();
  TMertRudElmozObj& g = *q.set->GoverningBarDisplacements[0];
  TBarDisplacementValues v{};
  std::string text;
  double sum = 0;
  for (auto _ : state)
    for (int32_t n = 0; n < kQueries; ++n) {
      g.Explain(QueryPlace(n, kRowBeams), 1 + n % 2, 1 + n % 6, 1 + (n / 2) % 2, text, v);
      sum += v[size_t(n % 6)];
    }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_GoverningBarDisplacementQueries)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BeamStressesPerCase(benchmark::State& state) {
  TFrame& f = Frame();
  for (auto _ : state) f.set->BeamStresses->Build();
  state.SetItemsProcessed(state.iterations() * int64_t(kResults) * kBeams * kSections);
}
BENCHMARK(BM_BeamStressesPerCase)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EnvelopeOfBeamStresses(benchmark::State& state) {
  TFrame& f = Frame();
  if (f.set->BeamStresses->Empty()) f.set->BeamStresses->Build();
  for (auto _ : state) f.set->BeamStressEnvelope->Prepare();
  state.SetItemsProcessed(state.iterations() * int64_t(kResults) * kBeams * kSections);
}
BENCHMARK(BM_EnvelopeOfBeamStresses)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GoverningBeamStresses(benchmark::State& state) {
  TFrame& f = Frame();
  if (f.set->BeamStresses->Empty()) f.set->BeamStresses->Build();
  for (auto _ : state) f.set->GoverningBeamStresses->Build();
  state.SetItemsProcessed(state.iterations() * int64_t(kCases) * kBeams * kSections);
}
BENCHMARK(BM_GoverningBeamStresses)->Unit(benchmark::kMillisecond)->Iterations(1);

// 10^4 governing beam stress queries spread over the frame's sections: each
// rebuilds its combination of the 50 cases with its label.
void BM_GoverningBeamStressQueries(benchmark::State& state) {
  TFrame& f = Frame();
  if (f.set->BeamStresses->Empty()) f.set->BeamStresses->Build();
  if (f.set->GoverningBeamStresses->Empty()) f.set->GoverningBeamStresses->Build();
  std::string text;
  TRudFeszRec record{};
  int64_t found = 0;
  for (auto _ : state)
    for (int32_t n = 0; n < 10000; ++n) {
      f.set->GoverningBeamStresses->ExplainBeam(1 + int32_t((int64_t(n) * 7919) % kBeams), 37 + n % 5,
                                                1 + n % kSections, 1 + (n / 5) % 2, text, record);
      found += text.empty() ? 0 : 1;
    }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_GoverningBeamStressQueries)->Unit(benchmark::kMillisecond)->Iterations(3);

// Ribs in a row (and, for the plate share, a plate element beside each
// rib), the groups and cases of the frame, and the rib force block of every
// result.
struct TRibFrame {
  TKorvDataBase db;
  TPackedFile file;
  std::unique_ptr<TStatikaIEredmObj> set;

  TRibFrame(int32_t ribs, bool plates) {
    db.Create();
    for (int32_t i = 0; i <= ribs; ++i) db.Nodes().AddNode({double(i), 0, 0}, 0, true, 0);
    if (plates)
      for (int32_t i = 0; i <= ribs; ++i) db.Nodes().AddNode({double(i), 1, 0}, 0, true, 0);
    TSzelvenyRec section{};
    section.A = 0.08;
    section.Iy = 1e-3;
    section.Iz = 4e-4;
    section.Iyz = 1e-5;
    section.StressPointCount = 9;
    for (int i = 0; i < 9; ++i) section.StressPoints[i] = TStressPoint{0.02f * float(i - 4), 0.05f * float(4 - i)};
    const int32_t sectionNumber = db.Sections().AddSection(section);
    std::vector<int32_t> lines;
    for (int32_t i = 1; i <= ribs; ++i) {
      const int32_t l = int32_t(fixture::AddLine(db, i, i + 1, lkRib, 1));
      TLineAttrRec a;
      db.Lines().GetAttr(l, a);
      a.Section = sectionNumber;
      SetRibPlateWidth(&a, 0.8f);
      db.Lines().PutAttr(l, a);
      lines.push_back(l);
    }
    if (plates) {
      const int32_t top = ribs + 1;
      std::vector<int32_t> side(size_t(ribs) + 1);
      for (int32_t i = 0; i <= ribs; ++i) side[size_t(i)] = int32_t(fixture::AddLine(db, i + 1, top + i + 1));
      for (int32_t i = 1; i <= ribs; ++i) {
        const int32_t upper = int32_t(fixture::AddLine(db, top + i, top + i + 1));
        fixture::AddSurface(db, {i, i + 1, top + i + 1, top + i},
                            {lines[size_t(i - 1)], side[size_t(i)], upper, side[size_t(i - 1)]}, ekPlate, 1, 0.2f);
      }
    }
    beamfix::AddFiveGroupCases(db, kCases);
    db.ModelSettings.DesignCode = 2;
    file.Create();
    std::vector<float> forces;
    forces.reserve(size_t(kResults) * ribs * 18);
    std::vector<int32_t> index;
    for (int32_t r = 1; r <= kResults; ++r) {
      for (int32_t k = 1; k <= ribs; ++k)
        for (int32_t n = 1; n <= 3; ++n)
          for (int32_t c = 1; c <= 6; ++c) forces.push_back(beamfix::Value(r, k, n, c));
      index.push_back(r);
      index.push_back(1);
    }
    file.WriteBlock(rblk::kRibForces, forces.data(), int32_t(forces.size() * sizeof(float)));
    file.WriteBlock(rblk::kResultIndex, index.data(), int32_t(index.size() * sizeof(int32_t)));
    if (plates) {
      std::vector<float> v;
      v.reserve(size_t(kResults) * ribs * 72);
      for (int32_t r = 1; r <= kResults; ++r)
        for (int32_t s = 1; s <= ribs; ++s)
          for (int32_t k = 0; k < 72; ++k) v.push_back(beamfix::Value(r, s, k / 8, k % 8));
      for (uint16_t block : {rblk::kSurfaceForces, rblk::kSmoothedSurfaceForces})
        file.WriteBlock(block, v.data(), int32_t(v.size() * sizeof(float)));
    }
    set = std::make_unique<TStatikaIEredmObj>(db);
    set->Open(file);
    TTeherKapcsObj& flags = db.EnvelopeFlags(false);
    flags.Clear();
    for (int32_t r = 1; r <= kResults; ++r) flags.Add(true);
  }
};

TRibFrame& RibFrame() {
  static TRibFrame frame(kBeams, false);
  if (!frame.set->RibForces->Loaded()) frame.set->RibForces->Load();
  return frame;
}

void BM_RibForcesLoad(benchmark::State& state) {
  TRibFrame& f = RibFrame();
  for (auto _ : state) f.set->RibForces->Load();
  state.SetItemsProcessed(state.iterations() * int64_t(kResults) * kBeams);
}
BENCHMARK(BM_RibForcesLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RibForcesLoadWithPlateShare(benchmark::State& state) {
  constexpr int32_t kStrip = 2000;
  static TRibFrame f(kStrip, true);
  for (auto _ : state) f.set->RibForces->Load();
  state.SetItemsProcessed(state.iterations() * int64_t(kResults) * kStrip);
}
BENCHMARK(BM_RibForcesLoadWithPlateShare)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EnvelopeOfRibForces(benchmark::State& state) {
  TRibFrame& f = RibFrame();
  for (auto _ : state) f.set->RibForceEnvelope->Prepare();
  state.SetItemsProcessed(state.iterations() * int64_t(kResults) * kBeams * 18);
}
BENCHMARK(BM_EnvelopeOfRibForces)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GoverningRibForces(benchmark::State& state) {
  TRibFrame& f = RibFrame();
  for (auto _ : state) f.set->GoverningRibForces->Build();
  state.SetItemsProcessed(state.iterations() * int64_t(kCases) * kBeams * 18);
}
BENCHMARK(BM_GoverningRibForces)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RibStressesPerCase(benchmark::State& state) {
  TRibFrame& f = RibFrame();
  for (auto _ : state) f.set->RibStresses->Build();
  state.SetItemsProcessed(state.iterations() * int64_t(kResults) * kBeams * 3);
}
BENCHMARK(BM_RibStressesPerCase)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EnvelopeOfRibStresses(benchmark::State& state) {
  TRibFrame& f = RibFrame();
  if (f.set->RibStresses->Empty()) f.set->RibStresses->Build();
  for (auto _ : state) f.set->RibStressEnvelope->Prepare();
  state.SetItemsProcessed(state.iterations() * int64_t(kResults) * kBeams * 3);
}
BENCHMARK(BM_EnvelopeOfRibStresses)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GoverningRibStresses(benchmark::State& state) {
  TRibFrame& f = RibFrame();
  if (f.set->RibStresses->Empty()) f.set->RibStresses->Build();
  for (auto _ : state) f.set->GoverningRibStresses->Build();
  state.SetItemsProcessed(state.iterations() * int64_t(kCases) * kBeams * 3);
}
BENCHMARK(BM_GoverningRibStresses)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
