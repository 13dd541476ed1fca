// What the meshing command does to the model, apart from its dialog and the
// views: the element size read from the settings, the check that the mesh
// of the selected domains at that size can be held before anything is
// divided, the run of the domain meshing driver inside the command's undo
// frame (all or nothing: a mesher error, a stop or a fault puts the model
// back as it was), the mesher's codes turned into messages, and the places
// where meshing failed made the selection.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mesher/DomainMeshDriver.h"

class TKorvDataBase;
class TElementStep;

constexpr double kDefaultMeshSize = 0.5;
// The size a stored value stands for: a value that is no positive number
// reads as the default.
double ReadMeshSize(double stored);

// The message of the error box for a positive result code of the mesher
// (domain: the domain the driver names).
std::string MeshErrorMessage(int32_t code, int32_t domain);

struct TMeshEstimate {
  double Divisions = 0;  // parts of the contour lines
  double Elements = 0;   // triangles of the whole mesh
  bool Fits = true;
};
// About how many parts and triangles the selected domains give at size,
// and whether that fits the memory budget in bytes (0: what the machine
// and the process limits leave).
TMeshEstimate EstimateMesh(TKorvDataBase& db, double size, uint64_t memoryBudget = 0);

struct TMeshingOutcome {
  int32_t Code = 0;      // 0 meshed, > 0 the mesher's error, < 0 abandoned
  bool Refused = false;  // the size was refused before anything was divided
  int32_t Domain = 0;    // the domain named with an error
  std::string Message;   // the error box's message, empty without one
  std::vector<TMeshLineEnds> Lines;
  std::vector<int32_t> Nodes;
};

// The driver's call: (size, failed domain, marked line ends, marked nodes)
// -> its result code.
using TMeshDriverCall =
    std::function<int32_t(double size, int32_t& domain, std::vector<TMeshLineEnds>& lines, std::vector<int32_t>& nodes)>;

// Meshes the selected domains inside the open step: committed on success,
// rolled back otherwise, also when the driver throws (the fault passes on
// after the rollback). driver: the model's domain meshing driver when
// empty.
TMeshingOutcome MeshSelectedDomains(TKorvDataBase& db, TElementStep& step, double size,
                                    const TMeshDriverCall& driver = {}, uint64_t memoryBudget = 0);

// The selection becomes the reported nodes, the lines between the reported
// pairs and every line whose two ends are then selected.
void SelectMeshFailures(TKorvDataBase& db, const TMeshingOutcome& outcome);

// The domains selected now, by index (entry 0 stands for none).
std::vector<bool> SelectedDomains(TKorvDataBase& db);

// What the mesh of the domains consists of: the surface elements that the
// meshing of one of them made, their corner nodes and their edge lines, each
// list ascending and without repeats.
struct TMeshMembers {
  std::vector<int32_t> Surfaces, Nodes, Lines;
};
TMeshMembers MeshMembersOfDomains(TKorvDataBase& db, const std::vector<bool>& domains);
