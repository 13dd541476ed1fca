// Another model file merged into the open model: its entities appended,
// moved by a placement vector, with every index they hold renumbered into
// the open model; materials, rebar steels, sections, references, load
// groups and load cases of the same name and data are shared. Coincident
// geometry is joined at the end. Headless: the import task asks for the file
// and the placing.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/geometry/VectorGeom.h"

class TKorvDataBase;

// What the merge left out, so that the caller can tell the engineer.
struct TKVSMergeReport {
  // Records of the other model that named something outside its own tables.
  int64_t SkippedRecords = 0;
  // Load cases dropped because the open model has a seismic case (kind 2)
  // and they are seismic (kinds 2, 3), and the loads that went with them.
  int64_t DroppedCases = 0;
  int64_t DroppedLoads = 0;
  // Where a refused file is cut short (1-based), for kmDamaged.
  int64_t CutAt = 0;
};

// Refusals of the merge, before anything was added.
enum TKVSMergeResult : int32_t {
  kmOk = 0,
  kmOpenFailed = 1,     // the file is no readable model
  kmTooManyCases = 2,   // the combinations could not hold the merged cases
  kmDamaged = 3,        // the file is cut short: only some of its tables would come
};

// Merges fileName into db moved by shift; tolerance joins coincident
// geometry afterwards. On a refusal the open model is as it was.
TKVSMergeResult MergeModelFile(TKorvDataBase& db, const std::string& fileName, const TVector3& shift,
                               double tolerance, TKVSMergeReport& report);
