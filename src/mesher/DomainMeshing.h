// The domain meshing driver's work that needs no model: one domain's
// boundary in its own plane through the exchange files and the mesher, with
// progress and a stop request served by a sink (the meshing window), and
// the progress arithmetic of that window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mesher/MeshExchange.h"

// What the meshing window offers the driver.
class TMeshProgressSink {
 public:
  virtual ~TMeshProgressSink() = default;
  // Phase 1: the front advances; phase 2: compaction and smoothing.
  virtual void ShowProgress(int32_t domainNumber, int32_t phase, double fraction) = 0;
  // The stop button was pressed.
  virtual bool StopRequested() = 0;
};

struct TMeshDomainInput {
  std::vector<TMeshPolygon> polygons;  // outer boundary counterclockwise, holes clockwise
  std::vector<TTopoPoint> singlePoints;
};

struct TMeshDomainResult {
  // 0, -1 when stopped, else the mesher's error code.
  int32_t code = 0;
  // Where the mesher reported its error, in the domain's plane.
  std::vector<TTopoPoint> errorPoints;
  bool meshed = false;
  TMeshOutput mesh;
};

// The mesher's point tolerance for a domain: max(1e-10, model tolerance) in
// single precision, but no more than a hundredth of the element size and of
// the shortest boundary piece that is longer than the model's tolerance.
double MesherTolerance(const TMeshDomainInput& input, double elementSize, double modelTolerance);

// Meshes one domain with the driver's settings: minimum angle 30 degrees,
// minimum distance factor 0.5, the element size in use, 100 improvement
// steps of Laplacian smoothing and the tolerance of MesherTolerance. The files live in the exchange folder and are gone
// afterwards, whatever the outcome. Nothing is meshed for an empty boundary.
TMeshDomainResult MeshDomain(const TMeshExchangeFolder& folder, const TMeshDomainInput& input, double elementSize,
                             double modelTolerance, int32_t domainNumber, TMeshProgressSink* sink);

// The meshing window's progress state: what its labels and bars show.
class TMeshProgressState {
 public:
  TMeshProgressState(double fullScale, int32_t domainCount) : fFullScale(fullScale), fDomainCount(domainCount) {}

  struct TView {
    bool domainChanged = false;
    std::string domainText;  // "%d / %d"
    bool valueChanged = false;
    int32_t phase = -1;
    int32_t value = 0;       // 0..100
    std::string percentText;  // phase 1
    bool phaseChanged = false;
  };
  TView Update(int32_t domainNumber, int32_t phase, double fraction);

 private:
  double fFullScale;
  int32_t fDomainCount;
  int32_t fLastDomain = -1;
  double fLastFraction = 0;
  int32_t fLastPhase = -1;
};
