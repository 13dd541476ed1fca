// The joint collection on a large selection: 10^3 L frames side by side
// (a 4 m column and a 5 m rafter from its top) with beam forces of 10 load
// cases; every column-top node and its rafter selected, the envelope view,
// so that every joint reads 10 cases of its two members. Timed: the whole collection (classification, agreement with the
// first joint, design forces and the admissibility warnings); anchor of the
// same run: a bare read of the same member-end forces from the result store.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "design/steel/JointCollection.h"
#include "foundation/stores/FlagsObj.h"
#include "loads/data/CodeRecords.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/MaterialRecords.h"
#include "model/tests/ModelFixture.h"
#include "results/store/ResultSets.h"
#include "results/store/RudIgeObj.h"
#include "results/store/tests/BeamResultsFixture.h"
#include "sections/SzelvenyRec.h"

namespace {

constexpr int32_t kJointFrames = 1000;
constexpr int32_t kJointSections = 5;
constexpr int32_t kJointCases = 10;

// The frames with beam forces for every case written as the analysis
// writes them (reproducible values; the collection does not care what they
// are), built once for the program's benchmarks.
struct TJointFrames {
  TKorvDataBase db;
  TJointFrames() {
    db.Create();
    TMaterialRec mat{};
    mat.Name.Set("S235");
    mat.Ex = 2.1e8, mat.Poisson = 0.3, mat.Density = 7850;
    mat.Kind = mkSteel, mat.Standard = 1;
    SetMaterialValue(mat, 173, 235000);
    db.Materials().AddMaterial(mat);
    TSzelvenyRec s{};
    s.Name.Set("I300");
    s.A = 0.005381, s.It = 2e-7, s.Iy = 8.356e-5, s.Iz = 6.04e-6, s.Width = 0.15, s.Height = 0.3;
    s.Family = kFamilyI, s.ClassCode = 1;
    s.B = 0.15, s.H = 0.3, s.WebThickness = 0.0071, s.FlangeThickness = 0.0107;
    db.Sections().AddSection(s);
    for (int32_t f = 0; f < kJointFrames; ++f) {
      const double y = 10.0 * f;
      for (const TVector3& p : {TVector3{0, y, 0}, TVector3{0, y, 4}, TVector3{5, y, 4}})
        db.Nodes().AddNode(p, 0, false, 0);
      for (const auto& [a, b] : {std::pair{1, 2}, std::pair{2, 3}}) {
        const int64_t l = fixture::AddLine(db, 3 * f + a, 3 * f + b, lkBeam, 1);
        TLineAttrRec attr = db.Lines().Attr(l);
        attr.Material = 1;
        attr.Section = 1;
        db.Lines().PutAttr(l, attr);
      }
    }
    fixture::AddLoadCases(db, kJointCases);
    db.ProcessChanges({ckLineElements, ckLineFlags, ckSupports});
    const int32_t beams = int32_t(db.Lines().Count());
    beamfix::WriteBeamForces(*db.ResultFile(), beams, kJointCases, std::vector<int32_t>(size_t(beams), kJointSections));
    db.CreateResultSets();
    db.EnvelopeFlags(false).EnsureFlags(*db.ResultSets()->StatikaI);
    for (int32_t f = 0; f < kJointFrames; ++f) {
      db.Nodes().Flags().SetFlagState(3 * f + 2, kFlagsSelected, true);
      db.Lines().SetFlag(2 * f + 2, kFlagsSelected, true);
    }
    db.PendingChanges = TDBChangeSet{};
  }
};

TJointFrames& JointFrames() {
  static TJointFrames frames;
  return frames;
}

void BM_JointCollection(benchmark::State& state) {
  TKorvDataBase& db = JointFrames().db;
  TErrorRecA errors;
  std::vector<joint::TKijelolesRec> joints;
  for (auto _ : state) {
    joint::TJointCollector collector(db, {1, 1, 1});
    if (!collector.CollectJoints(errors, joints)) {
      state.SkipWithError(errors.empty() ? "no joints" : errors.front().Text.c_str());
      break;
    }
    benchmark::DoNotOptimize(joints.data());
  }
  state.counters["joints"] = double(joints.size());
  state.counters["cases"] = joints.empty() ? 0.0 : double(joints[0].CaseCount);
}
BENCHMARK(BM_JointCollection)->Unit(benchmark::kMillisecond);

// Anchor: the two member ends of every joint, every case, straight from the
// store.
void BM_JointForcesBareRead(benchmark::State& state) {
  TKorvDataBase& db = JointFrames().db;
  TStatikaIEredmObj* set = db.ResultSets() ? db.ResultSets()->StatikaI.get() : nullptr;
  if (!set || !set->BeamForces) {
    state.SkipWithError("no results");
    return;
  }
  for (auto _ : state) {
    double sum = 0;
    TRudIgeRec rec{};
    for (int64_t l = 1; l <= 2 * kJointFrames; ++l) {
      const int32_t element = db.Lines().Attr(l).ElementNumber;
      const int32_t section = l % 2 == 1 ? set->BeamForces->GetSectionCount(element) : 1;
      for (int32_t c = 1; c <= kJointCases; ++c)
        if (set->BeamForces->GetForce(c, element, rec, section)) sum += rec.v[0] + rec.v[2] + rec.v[4];
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_JointForcesBareRead)->Unit(benchmark::kMillisecond);

}  // namespace
