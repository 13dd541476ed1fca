/*
 * Carries the line division through as one pass inside Start: get a selection, measure it, ask for
 * mode and value in a modal dialog, divide, and free the task. The measured lengths and the
 * answers pass between these steps through one static state, not through members of the task. The
 * task can end while a modal window runs its messages, so Start asks IsLive after the selection
 * and after the dialog before it goes on.
 */
#include "edit/geometry/VonalOsztoTaszk.h"

#include <cmath>
#include <string>

#include "edit/geometry/GeometryUndo.h"
#include "edit/geometry/frmVonalFeloszto.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "foundation/text/FloatText.h"
#include "foundation/text/TextProcs.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "platform/vcl/Application.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/TaskObj.h"

namespace {

constexpr int32_t kObjKindLine = 2, kObjKindLineSupport = 25;
constexpr int32_t kLengthQuantity = 2;

// A length in the current unit with the unit's name.
std::string LengthWithUnit(double x) {
  const TMertekObj* unit = GetQuantityObject(kLengthQuantity);
  return unit ? unit->FormatValue(x, true) : FormatFloat("0.###", x);
}

}  // namespace

TVonalOsztoTaszk::TState& TVonalOsztoTaszk::State() {
  static TState state;
  return state;
}

TVonalOsztoTaszk::TVonalOsztoTaszk(int32_t level) : TGeomTaszk(level) {
  // The tool works on the selection the user made before it started.
  ClearSelectionOnStart = false;
  if (TKorvDataBase* db = Database()) State().Tolerance = db->ModelTolerance();
}

bool TVonalOsztoTaszk::IsLive() const { return Manager && Manager->IsLive(this, TTaskManager::SerialOf(this)); }

void TVonalOsztoTaszk::Start() {
  TGeomTaszk::Start();
  TKorvDataBase* db = Database();
  if (!db || db->Lines().Count() == 0) return Free();
  State().Tolerance = db->ModelTolerance();
  // A selected support stands for the line that carries it, so those lines join the selection
  // before it is counted.
  db->Supports().SelectSupportedLines();
  if (db->Lines().SelectedCount() == 0) {
    const bool ok = SelectObjectsModal(kTextSelectLines, TObjKindSet::Of({kObjKindLine, kObjKindLineSupport}));
    if (!IsLive()) return;
    if (!ok || db->Lines().SelectedCount() + db->Supports().SelectedCount() == 0) return Free();
    // The user may have picked supports alone, so their lines must be selected again before the
    // count below.
    db->Supports().SelectSupportedLines();
  }
  State().SelectedLines = int32_t(db->Lines().SelectedCount());
  // Supports of nodes alone leave no line to divide.
  if (State().SelectedLines == 0) return Free();
  MeasureSelection();
  if (AskParameters() && IsLive()) DivideLines();
  if (IsLive()) Free();
}

void TVonalOsztoTaszk::Cancel() {
  if (TModellViewDesktop* d = Desktop()) d->ClearSelection(true);
  TGeomTaszk::Cancel();
}

void TVonalOsztoTaszk::MeasureSelection() {
  TKorvDataBase* db = Database();
  if (!db) return;
  MeasureSelectedLines(*db, State().Shortest, State().Longest);
}

bool TVonalOsztoTaszk::AskParameters() {
  TState& s = State();
  TfrmVonalFeloszto* f = NewForm<TfrmVonalFeloszto>(nullptr, s.Tolerance, GetQuantityObject(kLengthQuantity));
  // Frees the dialog on both return paths, but only after Mode and Value have been read from it.
  TScopeExit freeDialog{[f] { f->Free(); }};
  f->Longest = s.Longest;
  f->Shortest = s.Shortest;
  const bool ok = f->ShowModal() == mrOk;
  Application->ProcessMessages();
  if (!ok) return false;
  s.Mode = f->Mode();
  // The dialog has one value field whose meaning depends on the mode: a ratio, a count or a
  // length. The count is rounded, so 3.9999 gives 4 parts where a plain cast would give 3. The
  // fields of the other modes keep their earlier values.
  switch (s.Mode) {
    case 0: s.Ratio = f->Value(); break;
    case 2: s.Parts = int32_t(std::lround(f->Value())); break;
    default: s.Distance = f->Value(); break;
  }
  return true;
}

void TVonalOsztoTaszk::DivideLines() {
  TKorvDataBase* db = Database();
  if (!db) return;
  const TState& s = State();
  // The step must be saved before the lines change; the value used is added to its name after the
  // division.
  SaveUndoStep(ProgramText(kTextUndo), kGeometryUndoMask);
  TLineDivisionParams p;
  p.Mode = TLineDivisionMode(s.Mode);
  p.Ratio = s.Ratio;
  p.Distance = s.Distance;
  p.Parts = s.Parts;
  const TLineDivisionResult r = DivideSelectedLines(*db, p);
  TModellViewDesktop* d = Desktop();
  if (!d) return;
  // A ratio of 0.5 gives "(0.500)", with the decimal separator adjusted afterwards. The default
  // case prints the part count reported by the division, not the one asked for.
  std::string suffix;
  switch (p.Mode) {
    case TLineDivisionMode::Ratio: suffix = PointToDecimalSeparator(Format("(%.3f)", p.Ratio)); break;
    case TLineDivisionMode::Distance: suffix = "(" + LengthWithUnit(p.Distance) + ")"; break;
    default: suffix = Format("(%d)", r.LastParts); break;
  }
  d->AppendUndoStepName(suffix);
  d->ClearSelection(true);
  InvalidateGeometry();
  RefreshAfterEdit();
}
