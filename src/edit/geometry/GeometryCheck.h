// The geometry check: in one undoable step the whole model is cleaned by
// the merge of coincident objects (nodes within a tolerance, and what stands
// on top of each other with them, duplicate supports, loads and masses,
// rigid bodies repaired), optionally selecting what is not connected to the
// rest; the report says what went.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/stores/DBErrorList.h"

class TKorvDataBase;

constexpr int32_t kTextGeometryCheckStep = 16;
constexpr int32_t kTextGeometryCheckTitle = 281;
constexpr int32_t kTextRemovedNodes = 1319;
constexpr int32_t kTextRemovedLines = 1320;
constexpr int32_t kTextRemovedSurfaces = 1321;
constexpr int32_t kTextUnconnectedNodes = 1322;

// The merge's part mask of the check, and the bit that also selects what
// hangs loose.
constexpr uint16_t kGeometryCheckParts = 0x0FF;
constexpr uint16_t kSelectUnconnected = 0x100;

struct TGeometryCheckReport {
  int64_t NodesRemoved = 0;
  int64_t LinesRemoved = 0;
  int64_t SurfacesRemoved = 0;
  bool CountsUnconnected = false;  // the part mask asked for the loose ones
  int32_t Unconnected = 0;
  // What the merge put in the model's error list, shown before the summary.
  TErrorRecA Errors;
  struct TRow {
    int32_t Label;  // text id
    std::string Value;
  };
  // The summary's rows: removed nodes, lines and surface elements, and the
  // unconnected nodes when they were asked for.
  std::vector<TRow> Rows() const;
};

// Runs the merge over the whole model; true when the model changed.
bool RunGeometryCheck(TKorvDataBase& db, uint16_t partMask, double tolerance, TGeometryCheckReport& report);

enum class TGeometryCheckOutcome : uint8_t { Cancelled, BadTolerance, Done };

// The tool's work. askDialog shows the check's dialog with the model's
// editing tolerance and answers whether it closed with OK, the tolerance and
// the "select unconnected" choice. A tolerance that is not a positive number
// changes nothing.
TGeometryCheckOutcome RunGeometryCheckTool(
    TKorvDataBase& db, const std::function<bool(double& tolerance, bool& selectUnconnected)>& askDialog,
    TGeometryCheckReport& report);
