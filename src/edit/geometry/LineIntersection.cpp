/*
 * Selects the lines that carry a selected support, asks through the caller's dialog when this
 * leaves no line selected, then records one undo step and hands the selection to the integration
 * engine. Both early outcomes return before the undo step, so a cancelled run leaves none behind.
 */
#include "edit/geometry/LineIntersection.h"

#include "edit/geometry/GeometryUndo.h"
#include "edit/geometry/LineIntegration.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/DataBaseUndo.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"

TIntersectionOutcome RunLineIntersection(TKorvDataBase& db, TLineIntegration& engine,
                                         const std::function<bool()>& selectModal) {
  if (db.LineCount() == 0) return TIntersectionOutcome::NoLines;
  db.Supports().SelectSupportedLines();
  if (db.Lines().SelectedCount() == 0) {
    if (!selectModal || !selectModal()) return TIntersectionOutcome::Cancelled;
    if (db.Lines().SelectedCount() + db.Supports().SelectedCount() == 0) return TIntersectionOutcome::Cancelled;
  }
  db.UndoManager().AddStep(ProgramText(kTextIntersectionStep), kGeometryUndoMask);
  // The dialog may have left only supports selected, so their lines are picked up once more.
  db.Supports().SelectSupportedLines();
  TLineIntegrationOptions options;
  options.IncludeSelected = true;
  options.AddToShownParts = true;
  engine.IntegrateLines({}, options);
  db.SelectAll(false);
  return TIntersectionOutcome::Done;
}
