#include "mesher/DomainMeshing.h"

#include <algorithm>
#include <cmath>

#include "mesher/AFMesh.h"
#include "platform/system/SysFiles.h"

double MesherTolerance(const TMeshDomainInput& input, double elementSize, double modelTolerance) {
  const double model = static_cast<float>(std::max(1e-10, modelTolerance));
  // The front places points about a triangle's side apart and tells same
  // places, crossings and collinear points by the tolerance: near the sides
  // it goes wrong (a point 1 mm off a side of 11 mm counts as on it). So it
  // stays a hundredth of the element size and of the shortest boundary
  // piece longer than the model's tolerance (shorter ones are one node in
  // the model and one point for the mesher, as before).
  double shortest = std::fabs(elementSize);
  for (const TMeshPolygon& p : input.polygons)
    for (size_t k = 0; k + 1 < p.size(); ++k) {
      const double l = std::hypot(p[k + 1].X - p[k].X, p[k + 1].Y - p[k].Y);
      if (l > model) shortest = std::min(shortest, l);
    }
  return std::max(1e-10, std::min(model, shortest / 100));
}

namespace {

// Single points at a boundary point's place within the model's tolerance,
// which the mesher drops while reading at that tolerance; at its own finer
// one it would keep them beside the boundary point, and the model would
// make one node of the two.
std::vector<TTopoPoint> SinglePointsOffBoundary(const TMeshDomainInput& input, double modelTolerance) {
  const double t = static_cast<float>(std::max(1e-10, modelTolerance));
  std::vector<TTopoPoint> boundary;
  for (const TMeshPolygon& p : input.polygons)
    if (p.size() > 1) boundary.insert(boundary.end(), p.begin(), p.end() - 1);
  std::sort(boundary.begin(), boundary.end(), [](TTopoPoint a, TTopoPoint b) { return a.X < b.X; });
  std::vector<TTopoPoint> kept;
  for (const TTopoPoint& s : input.singlePoints) {
    auto it = std::lower_bound(boundary.begin(), boundary.end(), s.X - t, [](TTopoPoint a, double x) { return a.X < x; });
    bool same = false;
    for (; it != boundary.end() && it->X <= s.X + t && !same; ++it) same = std::fabs(it->Y - s.Y) <= t;
    if (!same) kept.push_back(s);
  }
  return kept;
}

}  // namespace

TMeshDomainResult MeshDomain(const TMeshExchangeFolder& folder, const TMeshDomainInput& input, double elementSize,
                             double modelTolerance, int32_t domainNumber, TMeshProgressSink* sink) {
  TMeshDomainResult result;
  folder.DeleteFiles();
  struct TCleanFiles {
    const TMeshExchangeFolder& f;
    ~TCleanFiles() { f.DeleteFiles(); }
  } clean{folder};
  bool any = false;
  for (const TMeshPolygon& p : input.polygons) any = any || p.size() > 1;
  if (!any && input.singlePoints.empty()) return result;
  const std::vector<TTopoPoint> singlePoints = SinglePointsOffBoundary(input, modelTolerance);
  WriteMeshInput(folder.InputFile(), input.polygons, singlePoints);
  TAFMesh* running = nullptr;
  auto onError = [&](int32_t code, const std::string&, const std::vector<TTopoPoint>& points) {
    result.errorPoints.insert(result.errorPoints.end(), points.begin(), points.end());
    if (running) running->SetStopped(true);
    result.code = code;
  };
  auto onProgress = [&](int32_t code, double fraction) {
    if (!sink) return;
    if (sink->StopRequested()) {
      if (running) running->SetStopped(true);
      result.code = -1;
      return;
    }
    sink->ShowProgress(domainNumber, code, fraction);
  };
  const double tolerance = MesherTolerance(input, elementSize, modelTolerance);
  // The run's own tolerance from its first step on: the mesh of a domain
  // never depends on what was meshed before it.
  TopoMath::SetTolerance(tolerance);
  auto run = [&](bool grade) {
    TAFMesh mesher("Korvan_Mesh", 30 * TopoMath::kPi / 180, 0.5, elementSize, onError, onProgress, true);
    mesher.rGradeToShortEdges = grade;
    running = &mesher;
    mesher.Run(folder.InputFile(), folder.OutputFile(), 0, 100, tolerance, false, "", "");
    running = nullptr;
    if (result.code == 0 && mesher.Stopped()) result.code = -1;
  };
  run(true);
  // Where the grading down to short edges leads the front into an error,
  // the domain is meshed as before, at the element size alone.
  if (result.code > 0) {
    result.code = 0;
    result.errorPoints.clear();
    folder.DeleteFiles();
    WriteMeshInput(folder.InputFile(), input.polygons, singlePoints);
    run(false);
  }
  if (result.code == 0 && sys::FileExists(folder.OutputFile())) {
    result.mesh = ReadMeshOutput(folder.OutputFile());
    result.meshed = true;
  }
  return result;
}

TMeshProgressState::TView TMeshProgressState::Update(int32_t domainNumber, int32_t phase, double fraction) {
  TView v;
  if (domainNumber != fLastDomain) {
    fLastDomain = domainNumber;
    v.domainChanged = true;
    v.domainText = std::to_string(domainNumber) + " / " + std::to_string(fDomainCount);
  }
  if (std::fabs(fraction - fLastFraction) < 0.005) return v;
  fLastFraction = fraction;
  v.valueChanged = true;
  v.phaseChanged = phase != fLastPhase;
  fLastPhase = phase;
  v.phase = phase;
  const double d = std::nearbyint(fraction / fFullScale * 100);
  int64_t value;
  if (phase == 1) {
    const int64_t count = std::max(1, fDomainCount);
    // MulDiv rounds to the nearest; the rest is integer division.
    const int64_t base = static_cast<int64_t>(std::nearbyint(100.0 * (domainNumber - 1) / count));
    value = base + static_cast<int64_t>(d) / count + 1;
  } else {
    value = static_cast<int64_t>(d);
  }
  v.value = static_cast<int32_t>(std::clamp<int64_t>(value, 0, 100));
  if (phase == 1) v.percentText = std::to_string(v.value) + "%";
  return v;
}
