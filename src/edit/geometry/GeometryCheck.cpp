/*
 * Cleans the whole model through a single merge call and measures what it did by comparing the
 * node, line and surface element counts before and after. The tool function asks for a tolerance,
 * opens the undo step, clears the selection and then calls the plain function, which opens no undo
 * step of its own. The filled report turns itself into labelled rows for display.
 */
#include "edit/geometry/GeometryCheck.h"

#include <cmath>
#include <cstdio>

#include "edit/geometry/GeometryUndo.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/DataBaseUndo.h"
#include "model/core/KorvDataBase.h"

std::vector<TGeometryCheckReport::TRow> TGeometryCheckReport::Rows() const {
  std::vector<TRow> rows = {{kTextRemovedNodes, std::to_string(NodesRemoved)},
                            {kTextRemovedLines, std::to_string(LinesRemoved)},
                            {kTextRemovedSurfaces, std::to_string(SurfacesRemoved)}};
  if (CountsUnconnected) rows.push_back({kTextUnconnectedNodes, std::to_string(Unconnected)});
  return rows;
}

bool RunGeometryCheck(TKorvDataBase& db, uint16_t partMask, double tolerance, TGeometryCheckReport& report) {
  report = TGeometryCheckReport{};
  // Counted before the merge because the removals are plain differences: 100 nodes before and 97
  // after give 3.
  const int64_t nodes = db.NodeCount(), lines = db.LineCount(), surfaces = db.SurfaceCount();
  db.Errors().Clear();
  int32_t unconnected = 0;
  const bool changed = db.MergeCoincident(partMask, true, tolerance, unconnected);
  report.NodesRemoved = nodes - db.NodeCount();
  report.LinesRemoved = lines - db.LineCount();
  report.SurfacesRemoved = surfaces - db.SurfaceCount();
  report.CountsUnconnected = (partMask & kSelectUnconnected) != 0;
  report.Unconnected = unconnected;
  db.Errors().GetAll(report.Errors);
  return changed;
}

TGeometryCheckOutcome RunGeometryCheckTool(
    TKorvDataBase& db, const std::function<bool(double& tolerance, bool& selectUnconnected)>& askDialog,
    TGeometryCheckReport& report) {
  report = TGeometryCheckReport{};
  double tolerance = db.ModelTolerance();
  bool selectUnconnected = false;
  // Nothing in the model has been touched yet, so leaving here needs no undo; an empty callback
  // counts as cancelled.
  if (!askDialog || !askDialog(tolerance, selectUnconnected)) return TGeometryCheckOutcome::Cancelled;
  // Within a tolerance that is no positive number everything or nothing would merge.
  if (!std::isfinite(tolerance) || tolerance <= 0) return TGeometryCheckOutcome::BadTolerance;
  const uint16_t mask = selectUnconnected ? uint16_t(kGeometryCheckParts | kSelectUnconnected) : kGeometryCheckParts;
  db.UndoManager().AddStep(ProgramText(kTextGeometryCheckStep), kGeometryUndoMask);
  db.SelectAll(false);
  RunGeometryCheck(db, mask, tolerance, report);
  // Four significant digits: a tolerance of 0.00123456 joins the step name as (0.001235).
  char text[40];
  std::snprintf(text, sizeof text, "(%.4g)", tolerance);
  db.UndoManager().AppendToStepName(text);
  return TGeometryCheckOutcome::Done;
}
