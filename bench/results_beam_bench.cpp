// The result store's beams and supports on frames of about 10^5 equations.
//
// The store steps of the result processing for beams and supports on a
// building frame of about 10^5 equations (28 by 28 bays, 20 storeys, some
// 49,000 beams on 17,661 nodes): what the solver would hand over is made up
// (end forces, node displacements, support forces for every case, and a
// uniform load on every girder in every case), then the beam step turns it
// into forces and displacements at eleven sections per beam and the support
// step stores the reactions. Counters: sections per second through the beam
// step, and the store's size. Then the readers: envelopes of the section
// displacements (global and local) and of the reactions, their governing
// builds and per-case reads of the reactions.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis/CalcWindow.h"
#include "analysis/SzamFeld.h"
#include "analysis/WorkStores.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "loads/data/DBTeherObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/SysFiles.h"
#include "results/store/KvEredmFile.h"
#include "results/store/ResultSets.h"
#include "results/store/TeherKapcsObj.h"
#include "results/store/tests/BeamResultsFixture.h"
#include "sections/SzelvenyRec.h"

namespace {

// Columns and girders of bays by bays over storeys, on supports; case c
// loads every girder uniformly.
void BuildStoreFrame(TKorvDataBase& db, int bays, int storeys, int cases) {
  // A side has one more node than bays: 28 bays give 29, so 20 storeys with the base level make 29
  // * 29 * 21 = 17,661 nodes.
  const int side = bays + 1;
  // Computes a node's number from its grid place instead of looking it up, so it must follow the
  // order of the AddNode loops below: i fastest, then j, then k, counted from 1. With side 29,
  // node(2, 1, 3) is 3 * 841 + 29 + 2 + 1 = 2555.
  auto node = [&](int i, int j, int k) { return int32_t(k * side * side + j * side + i + 1); };
  for (int k = 0; k <= storeys; ++k)
    for (int j = 0; j < side; ++j)
      for (int i = 0; i < side; ++i) db.Nodes().AddNode({6.0 * i, 6.0 * j, 3.5 * k}, 0, false, 0);
  TMaterialRec m{};
  m.Name.Set("C30");
  m.Ex = 3.3e7;
  m.Poisson = 0.2;
  db.Materials().AddMaterial(m);
  TSzelvenyRec s{};
  s.Name.Set("400x400");
  s.A = 0.16, s.It = 3.6e-3, s.Iy = s.Iz = 2.13e-3, s.Width = s.Height = 0.4;
  db.Sections().AddSection(s);
  fixture::AddLoadCases(db, cases);
  // Adds one line and gives it section 1, the only one added. The attributes are read, changed and
  // written back so that what AddLine set stays. Columns return early and so carry no loads.
  auto beam = [&](int32_t a, int32_t b, bool girder) {
    const int64_t l = fixture::AddLine(db, a, b, lkBeam, 1);
    TLineAttrRec attr{};
    db.Lines().GetAttr(l, attr);
    attr.Section = 1;
    db.Lines().PutAttr(l, attr);
    if (!girder) return;
    for (int c = 1; c <= cases; ++c) {
      TTeherRec q = fixture::MakeLoad(c, int32_t(l), 4);
      // The same value goes into both places, which keeps the load uniform, and it grows with the
      // case: -11 in case 1, -15 in case 5.
      SetLoadSingle(q, 17, -10.0f - c);
      SetLoadSingle(q, 41, -10.0f - c);
      SetLoadByte(q, 57, 'G');
      SetLoadSingle(q, 58, 0);
      SetLoadSingle(q, 62, 6);
      db.Loads().Append(&q);
    }
  };
  // Starts at level 1 because a column reaches down to level k - 1; the base level thus gets no
  // girders. The i + 1 and j + 1 tests stop at the last row, which has no neighbour. With 28 bays
  // a storey has 841 columns and 2 * 28 * 29 = 1624 girders, so 20 storeys make 49,300 beams.
  for (int k = 1; k <= storeys; ++k)
    for (int j = 0; j < side; ++j)
      for (int i = 0; i < side; ++i) {
        beam(node(i, j, k - 1), node(i, j, k), false);
        if (i + 1 < side) beam(node(i, j, k), node(i + 1, j, k), true);
        if (j + 1 < side) beam(node(i, j, k), node(i, j + 1, k), true);
      }
  // One support under each column foot, equally stiff in every component.
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) {
      TSupportRec r{};
      r.Node = node(i, j, 0);
      for (double& k : r.Stiffness) k = 1e12;
      db.Supports().AddSupport(r);
    }
}

// What the solver hands over, made up but of the right sizes, and the
// sections and loads the preparation would give.
void FillWork(TCalcWindow& w, int cases) {
  TKorvDataBase& db = w.Database();
  // Has to come before the next lines, which dereference w.Work and take the node count from it.
  w.OpenWorkStores();
  TCalcWorkStores& work = *w.Work;
  const int32_t nodes = work.NodeCount;
  std::array<float, 6> d{};
  // Records run through all nodes of case 1, then all of case 2, and so on; the beam and support
  // forces below keep the same case-first order.
  for (int c = 1; c <= cases; ++c)
    for (int32_t n = 1; n <= nodes; ++n) {
      // A repeatable pattern between 0 and 16e-4: node 1 in case 1 starts with (7 + 13 + 0) % 17 =
      // 3, so 3e-4.
      for (size_t k = 0; k < 6; ++k) d[k] = 1e-4f * float((n * 7 + c * 13 + int(k)) % 17);
      work.NodeDisplacements.Append(d.data());
    }
  // Entry 0 of these three lists is a filler, so that the push_back calls below put beam l at
  // index l, counted from 1 like the lines.
  w.BeamLines.assign(1, 0);
  w.BeamPositions.assign(1, {});
  w.BeamSectionsCut.assign(1, 0);
  // One entry more than there are lines, because it is indexed directly by line number.
  w.Calc.LineLoads.assign(size_t(db.Lines().Count()) + 1, {});
  for (int64_t i = 1; i <= db.Loads().Count(); ++i) {
    TTeherRec r{};
    db.Loads().GetLoad(i, r);
    w.Calc.LoadStore.Append(&r);
    w.Calc.LineLoads[size_t(r.Entity)].push_back(int32_t(i));
  }
  for (int64_t l = 1; l <= db.Lines().Count(); ++l) {
    const float L = float(db.Lines().GetLength(l));
    std::vector<float> at;
    // Eleven positions from end to end in tenths of the length: 0, 0.6, ... 6 on a girder and 0,
    // 0.35, ... 3.5 on a column. The section counter in BM_StoreBeamsAndSupports relies on this
    // eleven.
    for (int i = 0; i <= 10; ++i) at.push_back(L * float(i) / 10);
    w.BeamLines.push_back(int32_t(l));
    w.BeamPositions.push_back(at);
    w.BeamSectionsCut.push_back(0);
  }
  // Every line of this frame is a beam, so the line count serves as the beam count.
  const int32_t beams = int32_t(db.Lines().Count());
  w.SetBeamCount(beams);
  std::array<float, 12> f{};
  for (int c = 1; c <= cases; ++c)
    for (int32_t b = 1; b <= beams; ++b) {
      // Whole numbers from -5 to 5, so both signs occur: beam 1 in case 1 starts with 4 % 11 - 5 =
      // -1.
      for (size_t k = 0; k < 12; ++k) f[k] = float((b * 3 + c + int(k)) % 11) - 5;
      work.BeamForces.Append(f.data());
    }
  const int64_t supports = db.Supports().Count();
  const std::array<float, 6> r{1, 2, 3, 4, 5, 6};
  for (int c = 1; c <= cases; ++c)
    for (int64_t s = 1; s <= supports; ++s) {
      uint8_t header[5] = {};
      // Add supplies the item that the six values are then attached to, so each support gets an
      // item of its own in each case.
      work.SupportForces.AddSubItem(work.SupportForces.Add(header), r.data());
    }
}

void BM_StoreBeamsAndSupports(benchmark::State& state) {
  const int bays = int(state.range(0)), storeys = int(state.range(1)), cases = int(state.range(2));
  // Goes two levels up from the running executable and into bin beside its folder: /x/bench/prog
  // gives /x/bin/. It reads /proc, so it works on Linux only, and it is set before the program
  // texts are opened.
  ProgramDir = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().string() + "/bin/";
  OpenProgramTexts();
  // The temporary file only reserves a unique name; the folder takes that name with .d added, and
  // the file can go once the folder exists.
  const std::string marker = sys::CreateUniqueTempFile(sys::TempFolder(), "rbb");
  const std::string folder = marker + ".d/";
  std::filesystem::create_directories(folder);
  sys::RemoveFile(marker);
  TKorvDataBase db;
  db.Create();
  BuildStoreFrame(db, bays, storeys, cases);
  // The reopening is tried only if the save succeeded; on failure the benchmark is reported as
  // skipped and the timed loop is never entered.
  if (!db.Save(folder + "frame.kvs", false) || !db.ReopenForWrite()) {
    state.SkipWithError("the frame cannot be saved");
    return;
  }
  TSzamParamRec params{};
  TCalcWindow w(db, params);
  // The made-up solver output is filled in before the loop, so the timing covers just the two
  // store steps.
  FillWork(w, cases);
  TSzamFeldObj processing(w);
  int64_t sections = 0;
  for (auto _ : state) {
    processing.StoreBeamResults();
    processing.StoreSupportForces();
    // Must match the eleven positions per beam in FillWork. For 49,300 beams and five cases one
    // pass adds 2,711,500 sections.
    sections += int64_t(cases) * w.BeamCount() * 11;
  }
  // Six unknowns per node: 6 * 17,661 = 105,966.
  state.counters["equations"] = double(6 * db.Nodes().Count());
  state.counters["beams"] = double(w.BeamCount());
  // kIsRate makes the library divide the total by the measured time.
  state.counters["sections_per_s"] = benchmark::Counter(double(sections), benchmark::Counter::kIsRate);
  state.counters["store_MB"] = double(db.ResultFile()->GetBlockSize(rblk::kBeamForces) +
                                      db.ResultFile()->GetBlockSize(rblk::kBeamDisplacements)) / 1e6;
  // The counters above still need the beam count and the result file, so closing and clearing
  // follow them. The folder goes last, as the database was saved in it.
  w.CloseWorkStores();
  db.Clear();
  std::filesystem::remove_all(folder);
}

// The readers on a frame of about 10^5 equations as the result store's own
// benchmark builds it (16,667 beams in a row, 11 sections, 50 cases in
// Eurocode groups and 20 combinations: 70 results), with the section
// displacements in their block and a support at every eighth node.
constexpr int32_t kReadBeams = 16667, kReadSections = 11, kReadCases = 50, kReadResults = 70, kSupportStep = 8;

// The model, its packed result file and the result set opened on both. Members are destroyed in
// reverse order, so set goes before the file and database it was built on; keep it declared after
// them.
struct TReadFrame {
  TKorvDataBase db;
  TPackedFile file;
  std::unique_ptr<TStatikaIEredmObj> set;
  int32_t supports = 0;

  TReadFrame() {
    db.Create();
    beamfix::AddBeams(db, kReadBeams);
    // The order of these calls matters: the case loop below refers to the groups by number, 1 for
    // G to 4 for A.
    beamfix::AddGroup(db, "G", {gkPermanent, false, {1.35, 1.0, 0, 0, 1.0, 1.0}});
    beamfix::AddGroup(db, "Q1", {gkVariable, true, {1.5, 0, 0.7, 0.5, 0.3, 1.0}});
    beamfix::AddGroup(db, "Q2", {gkVariable, false, {1.5, 0, 0.6, 0.2, 0.0, 1.0}});
    beamfix::AddGroup(db, "A", {gkAccidental, false, {1.0, 0, 0, 0, 0, 1.0}});
    for (int32_t c = 1; c <= kReadCases; ++c) {
      // Cases 1 to 10 go to G, 11 to 25 to Q1, 26 to 45 to Q2 and 46 to 50 to A.
      const uint8_t g = c <= 10 ? 1 : c <= 25 ? 2 : c <= 45 ? 3 : 4;
      beamfix::SetCase(db, c, "C" + std::to_string(c), g);
    }
    db.ModelSettings.DesignCode = 2;
    db.ModelSettings.Reserved1096 = 1;
    // Nodes 1, 9, 17 and so on up to 16,665 of the 16,668 in the row, which makes 2084 supports.
    for (int32_t n = 1; n <= kReadBeams + 1; n += kSupportStep) {
      TSupportRec r{};
      r.Node = n;
      db.Supports().AddSupport(r);
      ++supports;
    }
    file.Create();
    const std::vector<int32_t> sections(size_t(kReadBeams), kReadSections);
    // Written first only to obtain a block in the beam layout, with other values than the forces;
    // its bytes are copied to the displacement block, and the real forces are written afterwards.
    beamfix::WriteBeamForces(file, kReadBeams, kReadResults, sections, [](int32_t r, int32_t b, int32_t s, int32_t k) {
      return beamfix::Value(r + 100, b, s, k) / 1000;
    });
    // The sizes are narrowed to int32_t here and below, so a block has to stay under 2^31 bytes if
    // the frame is enlarged.
    std::vector<uint8_t> bytes(size_t(file.GetBlockSize(rblk::kBeamForces)));
    file.ReadBlock(rblk::kBeamForces, bytes.data(), int32_t(bytes.size()));
    file.WriteBlock(rblk::kBeamDisplacements, bytes.data(), int32_t(bytes.size()));
    beamfix::WriteBeamForces(file, kReadBeams, kReadResults, sections);
    std::vector<uint8_t> index;
    std::vector<float> data;
    for (int32_t r = 1; r <= kReadResults; ++r)
      for (int32_t s = 1; s <= supports; ++s) {
        // The record about to be added, counted from 1. It is taken before the six floats are
        // pushed: for result 2, support 1, the 2084 records of result 1 are in place, so first is
        // 2085.
        const int32_t first = int32_t(data.size() / 6) + 1;
        uint8_t header[5];
        // The five-byte index entry holds the first record's number in four bytes and then the
        // count, here one. It is packed by hand because a struct of these fields could be padded.
        std::memcpy(header, &first, 4);
        header[4] = 1;
        index.insert(index.end(), header, header + 5);
        for (int32_t k = 1; k <= 6; ++k) data.push_back(beamfix::Value(r, s, 0, k));
      }
    file.WriteBlock(rblk::kSupportIndex, index.data(), int32_t(index.size()));
    file.WriteBlock(rblk::kSupportForces, data.data(), int32_t(data.size() * 4));
    // Opened only after the model is complete and all blocks are written.
    set = std::make_unique<TStatikaIEredmObj>(db);
    set->Open(file);
    TTeherKapcsObj& flags = db.EnvelopeFlags(false);
    flags.Clear();
    // One flag per result, all switched on, so the envelopes take in all 70.
    for (int32_t r = 1; r <= kReadResults; ++r) flags.Add(true);
  }
};

TReadFrame& ReadFrame() {
  // Built on the first call and then shared by all reader benchmarks. They call it ahead of their
  // loops, so the set-up is not timed, but what one leaves in the set is seen by the next.
  static TReadFrame frame;
  return frame;
}

void BM_SectionDisplacementEnvelopes(benchmark::State& state) {
  TReadFrame& f = ReadFrame();
  for (auto _ : state) {
    // Drops what an earlier pass or benchmark left, so that each pass starts without envelopes.
    f.set->ClearEnvelopes();
    f.set->Prepare({30});
  }
  state.counters["records"] = double(f.set->BarDisplacements->SubItemTotal());
  // Counted twice because the envelopes are made in both global and local axes.
  state.SetItemsProcessed(state.iterations() * 2 * f.set->BarDisplacements->SubItemTotal());
}

void BM_ReactionEnvelope(benchmark::State& state) {
  TReadFrame& f = ReadFrame();
  for (auto _ : state) {
    f.set->ClearEnvelopes();
    f.set->Prepare({50});
  }
  state.counters["supports"] = f.supports;
  state.SetItemsProcessed(state.iterations() * f.set->SupportForces->SubItemTotal());
}

void BM_GoverningSectionDisplacements(benchmark::State& state) {
  TReadFrame& f = ReadFrame();
  for (auto _ : state) {
    // Clears the governing values, not the envelopes, as these are what this benchmark builds.
    f.set->ClearGoverning();
    f.set->Prepare({31});
  }
}

void BM_GoverningReactions(benchmark::State& state) {
  TReadFrame& f = ReadFrame();
  for (auto _ : state) {
    f.set->ClearGoverning();
    f.set->Prepare({51});
  }
}

void BM_PerCaseReactionReads(benchmark::State& state) {
  TReadFrame& f = ReadFrame();
  TTamIgeRec r;
  double sum = 0;
  int32_t result = 1;
  for (auto _ : state) {
    for (int32_t s = 1; s <= f.supports; ++s) {
      f.set->SupportForces->GetPoint(result, s, 1, r);
      sum += r.v[0];
    }
    // Each pass reads one result and the next pass moves on, wrapping from 70 to 70 % 70 + 1 = 1,
    // so the number stays within 1 to 70.
    result = result % kReadResults + 1;
  }
  // Keeps the sum in use, so the compiler cannot drop the reads.
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * f.supports);
}

}  // namespace

BENCHMARK(BM_SectionDisplacementEnvelopes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReactionEnvelope)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GoverningSectionDisplacements)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GoverningReactions)->Unit(benchmark::kMillisecond)->Iterations(1);
// No fixed iteration count, unlike the slow builds above: the library repeats this short read
// until the timing is steady enough.
BENCHMARK(BM_PerCaseReactionReads)->Unit(benchmark::kMillisecond);

// The arguments are bays, storeys and cases, in the order state.range reads them. Each set builds
// its own frame from scratch.
BENCHMARK(BM_StoreBeamsAndSupports)
    ->Args({28, 20, 1})
    ->Args({28, 20, 5})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
