// The domain meshing driver: meshes the chosen domains of a model into
// triangular surface elements, in table order. Per domain it prepares the
// boundary in the domain's plane, runs the mesher through the exchange files
// and turns the mesh into model nodes, lines and surfaces; the meshes of
// several domains are made side by side on worker threads ahead of their
// turn, and taken where they are the ones the turn would make. The meshing
// window, made through a factory the interface installs, shows the progress
// and can stop the run; only the calling thread touches the model and the
// window.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "mesher/DomainMeshing.h"

class TKorvDataBase;
struct TMeshJob;

// The node pair of a line found in the way of meshing.
struct TMeshLineEnds {
  int32_t n1 = 0, n2 = 0;
  bool operator==(const TMeshLineEnds&) const = default;
};

// The meshing window of one run: it keeps the main window disabled while it
// lives. Unset, the run shows nothing and cannot be stopped.
using TMeshWindowFactory = std::function<std::unique_ptr<TMeshProgressSink>(double fullScale, int32_t domainCount)>;
extern TMeshWindowFactory CreateMeshWindow;

// What one domain puts before the mesher, with the model lines and nodes
// behind it.
struct TMeshBoundary {
  TMeshDomainInput input;
  std::vector<int32_t> dividedLines;  // contour and internal lines divided into more than one part
  std::vector<int32_t> divisions;     // their division counts
};

class TDomainMeshDriver {
 public:
  explicit TDomainMeshDriver(TKorvDataBase& db) : fDb(db) {}

  // Meshes domain `domain`, or every selected domain for 0, with elements of
  // about |elementSize|. 0 when all were meshed or nothing was to be done,
  // -1 for a boundary that cannot be meshed (its message shown) or a stop,
  // else the mesher's error code. failedDomain: the domain whose mesher run
  // failed or was stopped. A domain that fails, and those after it, keep
  // what they had; those meshed before keep their new mesh.
  int32_t MeshDomains(int64_t domain, double elementSize, int32_t& failedDomain,
                      std::vector<TMeshLineEnds>& markedLines, std::vector<int32_t>& markedNodes);

  // Domain d's outline with its holes, internal lines and single points in
  // its plane; false (with the error box shown and the faulty lines marked)
  // when lines in the way forbid meshing. Changes nothing in the model.
  bool BuildMeshBoundary(int64_t d, double elementSize, TMeshBoundary& boundary);
  // The model nodes at the points the mesher reported in the current
  // domain's plane are marked.
  void MeshError(const std::vector<TTopoPoint>& points);
  // The mesh becomes nodes, lines and surface elements of domain d.
  void ReadMeshOutput(int64_t d, const TMeshOutput& mesh);

  const std::vector<TMeshLineEnds>& MarkedLines() const { return fMarkedLines; }
  const std::vector<int32_t>& MarkedNodes() const { return fMarkedNodes; }

 private:
  // Meshes one domain; its result code. ran: the mesher ran on it. A mesh
  // made ahead of time (may be null) is taken when it was made from the
  // very boundary the domain has now.
  int32_t MeshOne(int64_t d, double elementSize, const TMeshExchangeFolder& folder, TMeshProgressSink* window,
                  bool& ran, TMeshJob* ahead, bool& tookAhead);
  // Meshes the domains chosen[first ...] of a wave side by side, each from
  // the boundary it has in the model as it stands (the old meshes of the
  // wave left out): the meshes that the run in table order then finds made
  // from the same boundary need not be made again.
  void MeshAhead(const std::vector<int64_t>& chosen, size_t first, double elementSize, int32_t threads,
                 TMeshProgressSink* window, std::vector<std::unique_ptr<TMeshJob>>& ahead);
  void MarkLine(int32_t line);

  TKorvDataBase& fDb;
  int32_t fDomainCount = 0;
  int32_t fDomainNumber = 0;
  int64_t fCurrent = 0;
  double fPlaneOffset = 0;
  std::vector<TMeshLineEnds> fMarkedLines;
  std::vector<int32_t> fMarkedNodes;
  // While boundaries are read ahead of time: no message, no marks.
  bool fQuiet = false;
};
