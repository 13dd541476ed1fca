// The model of the nonlinear function diagram benchmarks: one node with
// one nonlinear run of n increments written straight into the model's
// result file, and the two curves they gather.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "diagrams/NonlinearCurves.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBCspObj.h"
#include "results/store/KvEredmFile.h"

namespace nlbench {

inline void NlBenchPut(std::vector<uint8_t>& b, const void* p, size_t n) {
  const auto* c = static_cast<const uint8_t*>(p);
  b.insert(b.end(), c, c + n);
}

// A model of one node with one nonlinear run of n increments: the load
// factor grows to 1 and the node snaps back along z.
struct TNlBenchModel {
  TKorvDataBase db;
  explicit TNlBenchModel(int32_t n) {
    static bool textsOpen = false;
    if (!textsOpen) {
      ProgramDir = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().string() + "/bin/";
      OpenTextTables();
      if (!GetQuantityObject(28)) CreateQuantityObjects();
      textsOpen = true;
    }
    db.Create();
    db.Nodes().AddNode(TVector3{0, 0, 0}, 0, false, 0);
    std::vector<uint8_t> index, params(rblk::kParamBytes, 0), steps, disp;
    const int32_t first = 1, caseId = 1;
    NlBenchPut(index, &first, 4);
    NlBenchPut(index, &n, 4);
    std::memcpy(&params[rblk::kParamCaseId], &caseId, 4);
    for (int32_t i = 1; i <= n; ++i) {
      std::vector<uint8_t> step(rblk::kStepBytes, 0);
      const double factor = double(i) / n;
      std::memcpy(&step[8], &factor, 8);
      steps.insert(steps.end(), step.begin(), step.end());
      const float t = float(i) / float(n);
      const float d[6] = {0.01f * t, 0, -(3 * t - 4 * t * t * t) * 0.1f, 0, 0, 0};
      NlBenchPut(disp, d, sizeof d);
    }
    TPackedFile& f = *db.ResultFile();
    f.WriteBlock(rblk::kResultIndexII, index.data(), int32_t(index.size()));
    f.WriteBlock(rblk::kNonlinearParams, params.data(), int32_t(params.size()));
    f.WriteBlock(rblk::kStepsII, steps.data(), int32_t(steps.size()));
    f.WriteBlock(rblk::kNodeDisplacementsII, disp.data(), int32_t(disp.size()));
    db.CreateResultSets();
  }
};

inline TAzonositasRec NlBenchNode() {
  TAzonositasRec h = EmptyHit();
  h.Kind = qoNode;
  h.Index = 1;
  return h;
}

inline TCurveRequest NlBenchRequest() {
  TCurveRequest q;
  q.Axes[caX1] = {NlBenchNode(), 3, 1, "1"};
  q.Axes[caY1] = {EmptyHit(), kCurveLoadFactor, 0, ""};
  q.Axes[caX2] = {EmptyHit(), kCurveIncrementNumber, 0, ""};
  q.Axes[caY2] = {NlBenchNode(), 1, 1, "1"};
  q.Function1Valid = q.Function2Valid = q.Show1 = q.Show2 = true;
  return q;
}

}  // namespace nlbench
