// The labels of the force diagrams and the result curves of a chain, and
// the extremes of the result curves.
#include "design/rcbeam/beam/BeamChain.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "design/rcbeam/beam/BeamLabelRule.h"
#include "solver/WorkerPool.h"

double TBeamChain::SupportAxisX(size_t s) const {
  const TGerTamaszRec& support = Supports[s];
  if (support.Point >= 0 && size_t(support.Point) < RawPoints.Count()) return RawPoints.X[size_t(support.Point)];
  // Without its raw point the support's axis is the reduced point it ends at.
  if (s < SupportPoints.size() && SupportPoints[s] >= 0 && size_t(SupportPoints[s]) < ReducedPoints.Count())
    return ReducedPoints.X[size_t(SupportPoints[s])];
  return 0;
}

void TBeamChain::FindForceLabels() {
  const size_t n = ReducedPoints.Count();
  // Every support's faces, but the first support's left face and the last
  // support's right face: those lie at or beyond the chain's ends.
  std::vector<TLabelFace> faces;
  const size_t ns = Supports.size();
  for (size_t s = 0; s < ns; ++s) {
    const double xs = SupportAxisX(s);
    if (s > 0) faces.push_back({xs - Supports[s].ActualLeft, kLabelLeftFace});
    if (s + 1 < ns) faces.push_back({xs + Supports[s].ActualRight, kLabelRightFace});
  }
  PlaceLabelFaces(ReducedPoints.X, faces);
  if (ForceEnvelopeReduced.size() != n) {
    for (auto& list : ForceLabels) list.clear();
    return;
  }
  // The shear force and the moment are held twice (diagrams 5, 6 and 11, 12
  // repeat 3, 4 and 9, 10): a repeated diagram equal to its first, value for
  // value, takes its first's labels instead of being labelled again.
  constexpr size_t kRepeats[][2] = {{4, 2}, {5, 3}, {10, 8}, {11, 9}};
  std::array<bool, kForceDiagrams> repeated{};
  for (const auto& r : kRepeats) repeated[r[0]] = true;
  // The values of the diagrams to label, each in a column of its own, copied
  // out of the envelope in one pass over it on the workers (a pass per
  // diagram would read the whole envelope for each), which also compares
  // each repeated diagram with its first, a piece at a time; a repeated
  // diagram that differs anywhere is copied in a pass of its own. Then each
  // diagram's list is its own: the diagrams are labelled side by side.
  std::vector<size_t> labelled;
  for (size_t k = 0; k < size_t(kForceDiagrams); ++k)
    if (!repeated[k]) labelled.push_back(k);
  using TColumn = std::vector<double, TPointListAllocator<double>>;
  std::vector<TColumn> columns(labelled.size());
  for (auto& column : columns) column.resize(n);
  constexpr size_t kPointsPerPiece = 16384;
  const int64_t pieces = int64_t((n + kPointsPerPiece - 1) / kPointsPerPiece);
  std::vector<std::array<uint8_t, kForceDiagrams>> differs(static_cast<size_t>(pieces));
  solver::ParallelFor(pieces, [&](int64_t piece) {
    const size_t first = size_t(piece) * kPointsPerPiece, end = std::min(n, first + kPointsPerPiece);
    std::array<uint8_t, kForceDiagrams>& d = differs[size_t(piece)];
    d.fill(0);
    for (size_t i = first; i < end; ++i) {
      const std::array<double, kForceDiagrams>& v = ForceEnvelopeReduced[i].v;
      for (size_t q = 0; q < labelled.size(); ++q) columns[q][i] = v[labelled[q]];
      for (const auto& r : kRepeats) d[r[0]] |= uint8_t(v[r[0]] != v[r[1]]);
    }
  });
  for (const auto& d : differs)
    for (const auto& r : kRepeats)
      if (d[r[0]]) repeated[r[0]] = false;
  for (const auto& r : kRepeats) {
    if (repeated[r[0]]) continue;
    labelled.push_back(r[0]);
    TColumn& column = columns.emplace_back(n);
    for (size_t i = 0; i < n; ++i) column[i] = ForceEnvelopeReduced[i].v[r[0]];
  }
  solver::ParallelFor(int64_t(labelled.size()), [&](int64_t q) {
    FindDiagramLabels(TLabelSet::Force, ReducedPoints.X, columns[size_t(q)], faces,
                      ForceLabels[labelled[size_t(q)]]);
  });
  for (const auto& r : kRepeats)
    if (repeated[r[0]]) ForceLabels[r[0]] = ForceLabels[r[1]];
}

void TBeamChain::FindResultExtremes() {
  const size_t n = ReducedPoints.Count();
  const bool filled = n > 0 && std::all_of(ResultCurves.begin(), ResultCurves.end(),
                                           [n](const std::vector<float>& c) { return c.size() == n; });
  if (!filled) {
    for (auto& list : ResultLabels) list.clear();
    ResultMin.fill(0);
    ResultMax.fill(0);
    return;
  }
  // Interior supports only: the chain's first and last support get no
  // face labels on the result curves.
  std::vector<TLabelFace> faces;
  for (size_t s = 1; s + 1 < Supports.size(); ++s) {
    const double xs = SupportAxisX(s);
    faces.push_back({xs - Supports[s].ActualLeft, kLabelLeftFace});
    faces.push_back({xs + Supports[s].ActualRight, kLabelRightFace});
  }
  PlaceLabelFaces(ReducedPoints.X, faces);
  solver::ParallelFor(kResultCurves, [&](int64_t index) {
    const int32_t t = int32_t(index) + 1;
    std::vector<double> values(n);
    const std::vector<float>& curve = ResultCurves[size_t(t - 1)];
    const TCurveSign labelSign = ResultLabelSign(t), extremeSign = ResultExtremeSign(t);
    double lo = ApplyCurveSign(extremeSign, curve[0]), hi = lo;
    for (size_t i = 0; i < n; ++i) {
      values[i] = ApplyCurveSign(labelSign, curve[i]);
      const double e = ApplyCurveSign(extremeSign, curve[i]);
      lo = std::min(lo, e);
      hi = std::max(hi, e);
    }
    ResultMin[size_t(t - 1)] = lo;
    ResultMax[size_t(t - 1)] = hi;
    FindDiagramLabels(TLabelSet::Result, ReducedPoints.X, values, faces, ResultLabels[size_t(t - 1)]);
  });
}
