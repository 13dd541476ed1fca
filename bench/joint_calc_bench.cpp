// The joint calculator over a batch: 1000 joints x 10 cases of different
// sizes, kinds and forces. The anchor is the in-process calculation from
// memory on one thread; beside it the same with files, independent
// calculators on several threads, and the calculator as its own program.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "design/steel/jointcalc/JointCalc.h"
#include "design/steel/jointcalc/tests/JointInputLines.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "platform/system/SysFiles.h"
#include "platform/system/SysProcess.h"

namespace {

std::string Fixed(double v) { return std::to_string(v); }

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A scratch folder of its own (the marker file that reserved its name goes).
std::string ScratchFolder(const char* prefix) {
  const std::string marker = sys::CreateUniqueTempFile(sys::TempFolder(), prefix);
  std::filesystem::create_directories(marker + ".d");
  std::filesystem::remove(marker);
  return marker + ".d/";
}

// Joint j, case k: one of the four joint kinds, the beam depth and plate
// thickness by joint, the beam moment and shear by case.
std::string JointCase(int32_t j, int32_t k) {
  std::vector<std::string> lines;
  switch (j % 4) {
    case 0: lines = JointWeldedExtendedLines(); break;
    case 1: lines = JointRolledExtendedLines(); break;
    case 2: lines = JointFlushLines(); break;
    default: lines = JointSpliceLines(); break;
  }
  if (j % 4 != 1) lines[15] = Fixed(280 + (j % 7) * 10);  // beam depth
  lines[38] = Fixed(12 + (j % 5) * 2);                    // plate thickness
  const size_t end1 = lines.size() - 13;                  // end 1 M, V, N
  lines[end1] = Fixed(20 + k * 15);
  lines[end1 + 1] = Fixed(40 + k * 8);
  return JointInputText(lines);
}

const std::vector<std::string>& Batch() {
  static const std::vector<std::string> batch = [] {
    std::vector<std::string> b;
    for (int32_t j = 0; j < 1000; ++j)
      for (int32_t k = 0; k < 10; ++k) b.push_back(JointCase(j, k));
    return b;
  }();
  return batch;
}

void OpenTables() {
  static const bool done = [] {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    CreateQuantityObjects();
    return true;
  }();
  (void)done;
}

void BM_JointInMemory(benchmark::State& state) {
  OpenTables();
  const std::vector<std::string>& batch = Batch();
  std::vector<std::string> report, curve;
  TJointCalc calc;
  size_t next = size_t(state.thread_index()) * 997;
  for (auto _ : state) {
    const int32_t code = calc.ExecuteText(batch[next % batch.size()], &report, &curve, 0);
    benchmark::DoNotOptimize(code);
    ++next;
  }
  state.SetItemsProcessed(state.iterations());
}
// Beside the powers of two, one calculator on every core.
BENCHMARK(BM_JointInMemory)->ThreadRange(1, 64)->ThreadPerCpu()->UseRealTime();

void BM_JointWithFiles(benchmark::State& state) {
  OpenTables();
  const std::string folder = ScratchFolder("JCB");
  std::vector<std::string> names;
  for (int32_t j = 0; j < 100; ++j) {
    names.push_back(folder + "J" + std::to_string(j) + ".JIN");
    WriteFile(names.back(), Batch()[size_t(j) * 10]);
  }
  TJointCalc calc;
  size_t next = 0;
  for (auto _ : state) {
    // As the joint window does, the outputs of the case before are deleted
    // first (it reads them back and deletes them after each case).
    const std::string& name = names[next % names.size()];
    const std::string stem = name.substr(0, name.size() - 4);
    std::remove((stem + ".OUT").c_str());
    std::remove((stem + ".MSFI").c_str());
    benchmark::DoNotOptimize(calc.Execute(name, true, nullptr, nullptr, 0));
    ++next;
  }
  state.SetItemsProcessed(state.iterations());
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_JointWithFiles)->UseRealTime();

void BM_JointProgram(benchmark::State& state) {
  const std::string folder = ScratchFolder("JCP");
  const std::string input = folder + "J.JIN";
  WriteFile(input, Batch()[0]);
  const std::string program = std::string(KORVAN_BIN_DIR) + "/joint";
  for (auto _ : state) benchmark::DoNotOptimize(sys::RunProgramWithLimit({program, input}, 5000, true).exitCode);
  state.SetItemsProcessed(state.iterations());
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_JointProgram)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
