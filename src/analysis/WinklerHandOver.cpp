/*
 * Turns the solver's elastic bed results along beams, ribs and supported edges into single
 * precision records for the result processing. Beams keep their two end values; ribs and edges
 * have three, which LinearizeThreeValues replaces by a straight line before they are stored. The
 * solver's index is a position in the window's element lists, so each hook first translates it to
 * the result index or support number that places the record.
 */
#include "analysis/WinklerHandOver.h"

#include <array>
#include <cmath>

#include "analysis/CalcWindow.h"
#include "analysis/SzamModel.h"
#include "analysis/WorkStores.h"
#include "foundation/stores/IndexedFile.h"
#include "foundation/text/ValueProcs.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"

void LinearizeThreeValues(const double (&in)[3], double (&out)[3]) {
  // The parabola through (-1, in[0]), (0, in[1]), (1, in[2]) at -+1/sqrt(3).
  const double g = 1 / std::sqrt(3.0);
  auto parabola = [&](double x) { return in[1] + x * (in[2] - in[0]) / 2 + x * x * (in[0] - 2 * in[1] + in[2]) / 2; };
  const double a = parabola(-g), b = parabola(g);
  const double s = std::sqrt(3.0);
  // Extends the line through the two Gauss values to both ends. The weights, about 1.366 and
  // -0.366, sum to 1, so values already on a line come back unchanged. Input 0, 0, 3 gives a =
  // -0.366 and b = 1.366, hence -1, 0.5, 2.
  out[0] = (1 + s) / 2 * a + (1 - s) / 2 * b;
  out[1] = (a + b) / 2;
  out[2] = (1 - s) / 2 * a + (1 + s) / 2 * b;
}

namespace {

// Component j (0-based) of node i (0-based) in case c (1-based) of a per
// element array of six components per node.
double NodeValue(const double* values, int32_t i, int32_t c, int32_t cases, int j) {
  // Cases vary faster than nodes: with 3 cases, component 0 of node 1 in case 2 lies at (1 * 3 +
  // 1) * 6 = 24. The stride has to be the solver's full CaseCount even where fewer ResultCases are
  // stored.
  return values[(int64_t(i) * cases + (c - 1)) * 6 + j];
}

}  // namespace

void TSzamModel::WinklerBeamSupportResults(const double* values, int32_t index) {
  if (!StaticKind()) return;
  const auto& beds = window_.Elements.ElasticBeams;
  if (index < 1 || size_t(index) > beds.size()) return;
  const int32_t r = window_.Database().Lines().GetResultIndex(beds[size_t(index - 1)]);
  const int32_t block = window_.BeamCount();
  if (r < 1 || r > block) return;
  std::array<float, kBeamBedBytes / 4> rec{};
  for (int32_t c = 1; c <= ResultCases(); ++c) {
    // Three of the six components are kept: the start fills singles 0 to 2, the end 3 to 5.
    for (int32_t i = 0; i < 2; ++i)
      DoublesToSingles(3, values + (int64_t(i) * CaseCount + (c - 1)) * 6, rec.data() + 3 * i);
    PutInBlock(window_.Work->BeamBedForces, c, block, r, rec.data());
  }
}

void TSzamModel::WinklerTBeamSupportResults(const double* values, int32_t index) {
  if (!StaticKind()) return;
  const TCalcElementLists& e = window_.Elements;
  const auto& ribs = e.ElasticRibs;
  // Rib beds first, then the edge supports written after them.
  const int32_t ribBeds = int32_t(ribs.size());
  if (index < 1) return;
  // With 4 rib beds, index 5 is the first edge support, k = 0.
  if (index > ribBeds) {
    const size_t k = size_t(index - ribBeds - 1);
    if (k < e.Kind6Supports.size()) TakeEdgeBedForces(values, e.Kind6Supports[k]);
    return;
  }
  const int32_t r = window_.Database().Lines().GetResultIndex(ribs[size_t(index - 1)]);
  const int32_t block = window_.RibCount();
  if (r < 1 || r > block) return;
  std::array<float, kRibBedBytes / 4> rec{};
  for (int32_t c = 1; c <= ResultCases(); ++c) {
    for (int j = 0; j < 3; ++j) {
      double in[3], out[3];
      for (int32_t i = 0; i < 3; ++i) in[i] = NodeValue(values, i, c, CaseCount, j);
      LinearizeThreeValues(in, out);
      // Records run point by point, so component 1 of the middle goes to single 4.
      for (int32_t i = 0; i < 3; ++i) DoublesToSingles(1, &out[i], &rec[size_t(3 * i + j)]);
    }
    PutInBlock(window_.Work->RibBedForces, c, block, r, rec.data());
  }
}

void TSzamModel::TakeEdgeBedForces(const double* values, int32_t support) {
  const int32_t count = int32_t(window_.Database().Supports().Count());
  if (support < 1 || support > count) return;
  TByteIndexFile& store = window_.Work->SupportForces;
  for (int32_t c = 1; c <= ResultCases(); ++c) {
    // The entry has to exist before its three sub-items, start, middle and end, are put into it.
    const int64_t entry = SupportEntry(c, support);
    double lines[3][6];
    for (int j = 0; j < 6; ++j) {
      double in[3], out[3];
      for (int32_t i = 0; i < 3; ++i) in[i] = NodeValue(values, i, c, CaseCount, j);
      LinearizeThreeValues(in, out);
      for (int32_t i = 0; i < 3; ++i) lines[i][j] = out[i];
    }
    std::array<float, 6> r{};
    for (int32_t i = 0; i < 3; ++i) {
      DoublesToSingles(6, lines[i], r.data());
      store.PutSubItem(entry, i + 1, r.data());
    }
  }
}
