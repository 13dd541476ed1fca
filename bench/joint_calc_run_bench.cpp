// The joint window's calculation run over 100 joints x 10 cases (a welded
// 300 beam on a 200 column, the beam moment and shear by case): written into
// the work folder, calculated and read back. Timed: the run through the
// calculator program and with an in-process calculator per case, each with
// one worker and with one per processor. Anchor of the same inputs:
// the calculator alone in process on one thread, from the written files.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "design/steel/JointCalculationRun.h"
#include "design/steel/JointCollection.h"
#include "design/steel/JointInputData.h"
#include "design/steel/JointInputFile.h"
#include "design/steel/JointParams.h"
#include "design/steel/jointcalc/JointCalc.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "loads/data/CodeRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/MaterialRecords.h"
#include "platform/system/SysFiles.h"
#include "platform/system/SysProcess.h"
#include "sections/SzelvenyRec.h"

namespace {

constexpr int32_t kJcrbJoints = 100, kJcrbCases = 10;

// One scene serves the run benchmarks and the anchor alike, so all of them calculate the same
// joints, cases and parameters. The 100 joint records are equal except for their node number.
struct TJcrbScene {
  TKorvDataBase db;
  std::vector<joint::TKijelolesRec> joints;
  TEredmBlokkList cases;
  joint::TJointParams params;
  std::string folder;
  TJcrbScene() {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    CreateQuantityObjects();
    db.Create();
    TMaterialRec m{};
    m.Name.Set("S235");
    m.Kind = mkSteel, m.Standard = 2, m.Ex = 2.1e8;
    SetMaterialValue(m, 173, 235000);
    SetMaterialValue(m, 181, 360000);
    db.Materials().AddMaterial(m);
    TSzelvenyRec s{};
    s.Family = kFamilyI, s.ClassCode = 2;
    s.Name.Set("W300");
    s.B = 0.15, s.H = 0.3, s.WebThickness = 0.0071, s.FlangeThickness = 0.0107, s.A = 0.005381, s.Iy = 8.356e-5;
    db.Sections().AddSection(s);
    s.Name.Set("W200");
    s.B = 0.2, s.H = 0.2, s.WebThickness = 0.009, s.FlangeThickness = 0.015, s.A = 0.007808, s.Iy = 5.696e-5;
    db.Sections().AddSection(s);
    for (int32_t c = 0; c < kJcrbCases; ++c) {
      TEredmBlokkV b;
      b.Text = "LC" + std::to_string(c + 1);
      cases.push_back(b);
    }
    for (int32_t j = 0; j < kJcrbJoints; ++j) {
      joint::TKijelolesRec r;
      r.Node = j + 1;
      r.JointKind = 1;
      r.Line = {1, 0, 2, 3};
      // Sections count from 1 in the order they were added: 1 is W300, 2 is W200. Material 1 is
      // the only one added.
      r.Section = {1, 1, 2, 2};
      r.Material = {1, 1, 1, 1};
      r.CaseCount = kJcrbCases;
      // Each slot gets one zeroed entry per case before the loop below writes by index; slots it
      // doesn't write stay at zero.
      for (auto& f : r.Forces) f.assign(kJcrbCases, {});
      for (int32_t c = 0; c < kJcrbCases; ++c) {
        // Only this slot varies by case: the second value runs from 40 in case 0 to 112 in case 9,
        // the third from 20 to 47.
        r.Forces[joint::kSlotG1][size_t(c)] = {-10, 40.0 + 8 * c, 20.0 + 3 * c};
        r.Forces[joint::kSlotO3][size_t(c)] = {300, 20, 50};
        r.Forces[joint::kSlotO4][size_t(c)] = {200, 10, 40};
      }
      joints.push_back(r);
    }
    joint::TJointParams& p = params;
    p.P.JointKind = 1;
    joint::TFormInputData data;
    joint::TJointCollector(db, joint::TJointView{}).LoadJoints(joints, p, data);
    // These values are set between LoadJoints and ApplyInputData, so they are in the data when it
    // is applied to the parameters.
    data.G1Lengths.assign(size_t(kJcrbJoints), 6.0);
    data.GammaM0 = 1.0, data.GammaMb = 1.25;
    p.ApplyInputData(data);
    // The settings from here on are written straight into the parameters, after ApplyInputData, so
    // that it can't replace them.
    p.P.AutoPosition = false;
    p.P.ExtBoltRow = true;
    p.P.RowCount = 3;
    // Sized for the largest row count, though only the first RowCount entries, three here, are
    // given positions.
    p.P.RowPos = std::vector<double>(joint::kMaxRows, 0.0);
    p.P.RowPos[0] = 0.040, p.P.RowPos[1] = 0.1457, p.P.RowPos[2] = 0.2257;
    p.P.RowStiffener = std::vector<bool>(joint::kMaxRows, false);
    p.P.RowStiffener[1] = true;
    p.P.BoltSize = 2, p.P.BoltGrade = 2, p.P.PlateMaterial = 1;
    p.Edit[joint::kTagThickness].Value = 0.015;
    p.Edit[joint::kTagWeld].Value = 0.005;
    p.Edit[joint::kTagA].Value = 0.150;
    p.Edit[joint::kTagB].Value = 0.085;
    p.Edit[joint::kTagC].Value = 0.400;
    p.Edit[joint::kTagD].Value = 0.090;
    p.Edit[joint::kTagWebShear].Value = 0.0018;
    folder = sys::CreatePrivateTempFolder("jointrunbench");
  }
  ~TJcrbScene() {
    // The scene is a static object, so the folder goes at program exit, after the last benchmark
    // has used it.
    if (!folder.empty()) sys::RemoveFolderTree(folder);
  }
};

TJcrbScene& JcrbScene() {
  // Built on the first call, which each benchmark makes before its timed loop, so the setup isn't
  // measured.
  static TJcrbScene scene;
  return scene;
}

// The setup is taken by value, as the scene's folder is filled in here.
void JcrbRun(benchmark::State& state, joint::TJointRunSetup setup) {
  TJcrbScene& s = JcrbScene();
  setup.Folder = s.folder;
  joint::TJointCollector collector(s.db, joint::TJointView{});
  TErrorRecA errors;
  joint::TJointResults results;
  int32_t computed = 0;
  for (auto _ : state) {
    // A new run for each iteration, so the count and validity read below belong to that iteration
    // alone.
    joint::TJointRun run(setup);
    run.Run({s.db, collector, s.cases, s.joints, s.params}, nullptr, errors, results);
    computed = run.ComputedCount;
    if (!run.ResultsValid) {
      state.SkipWithError(errors.empty() ? "no results" : errors.front().Text.c_str());
      // SkipWithError doesn't leave the loop by itself, so the break is needed.
      break;
    }
  }
  state.counters["cases"] = computed;
  // Items are cases, not runs: 3 iterations of 1000 computed cases count as 3000.
  state.SetItemsProcessed(state.iterations() * computed);
}

void BM_JointRunProgram(benchmark::State& state) {
  joint::TJointRunSetup setup;
  setup.Program = std::string(KORVAN_BIN_DIR) + "/joint";
  // Argument 0 stands for one worker per processor; any other value is the worker count itself.
  setup.Workers = state.range(0) == 0 ? sys::ProcessorCount() : int32_t(state.range(0));
  state.counters["workers"] = setup.Workers;
  JcrbRun(state, setup);
}
// Real time, because the calculation happens in child processes, which this thread's CPU time
// would leave out.
BENCHMARK(BM_JointRunProgram)->Arg(1)->Arg(0)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_JointRunInProcess(benchmark::State& state) {
  joint::TJointRunSetup setup;
  setup.InProcess = [](const std::string& input) {
    // A calculator of its own for each call, so workers share no calculator state.
    TJointCalc calc;
    return calc.Execute(input, true, nullptr, nullptr, 0);
  };
  setup.Workers = state.range(0) == 0 ? sys::ProcessorCount() : int32_t(state.range(0));
  state.counters["workers"] = setup.Workers;
  JcrbRun(state, setup);
}
BENCHMARK(BM_JointRunInProcess)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

// Anchor: the calculator alone on the same input files.
void BM_JointRunAnchor(benchmark::State& state) {
  TJcrbScene& s = JcrbScene();
  std::vector<std::string> names;
  // Filled once from the first joint and used for every file, which holds because the joints share
  // sections, materials and forces.
  const joint::TInputFileData data = joint::FillJointInputData(s.db, s.joints[0], 1, 0);
  for (int32_t j = 0; j < kJcrbJoints; ++j)
    for (int32_t c = 0; c < kJcrbCases; ++c) {
      names.push_back(s.folder + joint::JointInputFileName(j, c));
      joint::WriteJointInput(names.back(), s.params, data, s.joints, j, c);
    }
  TJointCalc calc;
  for (auto _ : state)
    for (const std::string& name : names) benchmark::DoNotOptimize(calc.Execute(name, true, nullptr, nullptr, 0));
  // One iteration goes through all the files, 100 x 10 = 1000 items.
  state.SetItemsProcessed(state.iterations() * int64_t(names.size()));
  for (const std::string& name : names) {
    const std::string stem = name.substr(0, name.size() - 4);
    // The folder belongs to the shared scene and outlives this benchmark, so the inputs and
    // outputs are removed here.
    for (const char* ext : {".JIN", ".OUT", ".MSFI"}) sys::RemoveFile(stem + ext);
  }
}
BENCHMARK(BM_JointRunAnchor)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
