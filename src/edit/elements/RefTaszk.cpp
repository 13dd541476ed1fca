/*
 * Runs the interactive tools that add reference points, vectors, axes and planes to the model.
 * Each click becomes a model point through CursorPoint; the tools with several points keep the
 * earlier ones in their cursor, which draws the unfinished shape from them, and the last click
 * builds a record. AddReference then refuses duplicates, opens the undo step, stores the record
 * and refreshes the views. RunCount gathers the additions of one undo step and is written into the
 * step's name when that step closes or the tool is destroyed.
 */
#include "edit/elements/RefTaszk.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "model/core/KorvDataBase.h"
#include "platform/gdi/Canvas.h"
#include "results/texts/TextHelpers.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/DefaultTaszk.h"
#include "ui/tasks/KenyszerObj.h"
#include "ui/tasks/KoordObj.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/Views.h"

namespace {

TRect Inflated(const TRect& r, int32_t d) { return TRect{r.Left - d, r.Top - d, r.Right + d, r.Bottom + d}; }

}  // namespace

// ---- cursors ---------------------------------------------------------------------------------

TRefCursor::TRefCursor(TRefTaszk* task, TCursorViewInfo* viewInfo) : TViewCursor(task, viewInfo), Owner(task) {}

// Asks the tool the same question a click would, so the pen shows beforehand whether a click here
// would give a point.
bool TRefCursor::ValidPoint() const {
  TVector3 p;
  return Owner && Owner->CursorPoint(p);
}

void TRefCursor::SetPen(TCanvas& c) const {
  const bool valid = ValidPoint();
  c.Pen.Width = 1;
  c.Pen.Style = valid ? TPenStyle::psSolid : DrawPenStyle(kFreePenEntry);
  c.Pen.Color = ViewDrawColor(valid ? kValidColorEntry : kFreeColorEntry);
}

// Right and bottom lie one past the last pixel: for x = 10 and no inflation the square runs from 9
// to 12 and covers pixels 9, 10 and 11.
TRect TRefCursor::SquareAround(int32_t x, int32_t y, int32_t inflate) {
  return TRect{x - 1 - inflate, y - 1 - inflate, x + 2 + inflate, y + 2 + inflate};
}

void TRefCursor::ClipToView(TRect& r) const {
  TRect client;
  if (!GetClientRect(client)) {
    r = TRect{};
    return;
  }
  r = TRect{std::max(r.Left, client.Left), std::max(r.Top, client.Top), std::min(r.Right, client.Right),
            std::min(r.Bottom, client.Bottom)};
  // A rectangle wholly outside the view comes out of the clipping inverted and is made empty.
  if (r.Right < r.Left || r.Bottom < r.Top) r = TRect{};
}

void TRefCursor::Draw() {
  TTaskCursor::Draw();
  if (!PaintEnabled || !HasView()) return;
  TCanvas* c = GetCanvas();
  if (!c) return;
  c->Pen.Mode = GetDrawMode();
  SetPen(*c);
  if (PointsTaken == 0) {
    // The first corner is repeated because a polyline does not close itself.
    const TPoint pts[5] = {{X - 1, Y - 1}, {X + 1, Y - 1}, {X + 1, Y + 1}, {X - 1, Y + 1}, {X - 1, Y - 1}};
    c->Polyline(pts, 5);
  } else {
    DrawTaken(*c);
  }
  // Puts mode and style back, so that later drawing on this canvas does not inherit the cursor's
  // mode.
  c->Pen.Mode = TPenMode::pmCopy;
  c->Pen.Style = TPenStyle::psSolid;
}

void TRefCursor::GetBoundsRect(TRect& r) {
  r = TRect{};
  if (!HasView()) return;
  if (PointsTaken == 0)
    r = Inflated(TRect{X, Y, X + 1, Y + 1}, 2);
  else
    TakenBounds(r);
  ClipToView(r);
}

void TRefVektorCursor::DrawTaken(TCanvas& c) {
  int32_t fx = 0, fy = 0;
  if (!PointToPixel(FirstPoint, fx, fy)) return;
  const TPoint line[2] = {{fx, fy}, {X, Y}};
  c.Polyline(line, 2);
  // On the same pixel the length is 0 and the direction below would divide by it.
  if (fx == X && fy == Y) return;
  const double dx = X - fx, dy = Y - fy, l = std::hypot(dx, dy);
  const double ux = dx / l, uy = dy / l, px = -uy, py = ux;
  // The barbs end 12 pixels behind the tip and 3 to either side: a line from (0, 0) to (100, 0)
  // gets them at (88, 3) and (88, -3).
  const TPoint a{int32_t(std::lround(X - 12 * ux + 3 * px)), int32_t(std::lround(Y - 12 * uy + 3 * py))};
  const TPoint b{int32_t(std::lround(X - 12 * ux - 3 * px)), int32_t(std::lround(Y - 12 * uy - 3 * py))};
  const TPoint head[3] = {a, {X, Y}, b};
  c.Polyline(head, 3);
}

void TRefVektorCursor::TakenBounds(TRect& r) {
  int32_t fx = X, fy = Y;
  PointToPixel(FirstPoint, fx, fy);
  r = Inflated(SpanOf(SquareAround(X, Y, 0), SquareAround(fx, fy, 0)), 5);
}

void TRefTengelyCursor::ClipLine(TPoint a, TPoint b, int32_t w, int32_t h, TPoint& first, TPoint& second) {
  if (a.x == b.x && a.y == b.y) {
    first = a;
    second = b;
    return;
  }
  // Upright and level lines are handled apart, since one of the two slopes below would divide by
  // zero.
  if (a.x == b.x) {
    first = {a.x, h};
    second = {a.x, 0};
  } else if (a.y == b.y) {
    first = {0, a.y};
    second = {w, a.y};
  } else {
    const double e = double(b.x - a.x) / double(b.y - a.y), f = double(b.y - a.y) / double(b.x - a.x);
    // Where the line crosses the four borders. For (10, 20) and (30, 40) in a view of 100 by 80
    // both slopes are 1: y is 10 at the left and 110 at the right, x is -10 at the top and 70 at
    // the bottom.
    const double yAt0 = a.y - a.x * f, yAtW = a.y - (a.x - w) * f;
    const double xAt0 = a.x - a.y * e, xAtH = a.x - (a.y - h) * e;
    const auto px = [](double v) { return int32_t(std::lround(v)); };
    if (f > 0) {
      first = {px(xAt0), px(yAt0)};
      second = {px(xAtH), px(yAtW)};
    } else {
      first = {px(xAtH), px(yAt0)};
      second = {px(xAt0), px(yAtW)};
    }
  }
  // Of the two crossings paired in a point one lies outside the view, and clamping moves it onto
  // the border where the other holds. The example above gives (-10, 10) and (70, 110), which
  // become (0, 10) and (70, 80).
  for (TPoint* p : {&first, &second}) {
    p->x = std::clamp(p->x, 0, w);
    p->y = std::clamp(p->y, 0, h);
  }
}

void TRefTengelyCursor::DrawTaken(TCanvas& c) {
  int32_t fx = 0, fy = 0;
  TRect client;
  if (!PointToPixel(FirstPoint, fx, fy) || !GetClientRect(client)) return;
  TPoint a, b;
  ClipLine({fx, fy}, {X, Y}, client.Width(), client.Height(), a, b);
  const TPoint line[2] = {a, b};
  c.Polyline(line, 2);
}

void TRefTengelyCursor::TakenBounds(TRect& r) {
  // The axis is drawn from border to border, so the bounds are the whole client area.
  if (!GetClientRect(r)) r = TRect{};
}

void TRefSikCursor::DrawTaken(TCanvas& c) {
  int32_t fx = 0, fy = 0;
  if (!PointToPixel(FirstPoint, fx, fy)) return;
  if (PointsTaken == 1) {
    const TPoint line[2] = {{fx, fy}, {X, Y}};
    c.Polyline(line, 2);
    return;
  }
  int32_t sx = 0, sy = 0;
  if (!PointToPixel(SecondPoint, sx, sy)) return;
  // With two points taken the cursor stands for the third corner; the first is repeated to close
  // the triangle.
  const TPoint triangle[4] = {{fx, fy}, {sx, sy}, {X, Y}, {fx, fy}};
  c.Polyline(triangle, 4);
}

void TRefSikCursor::TakenBounds(TRect& r) {
  int32_t fx = X, fy = Y, sx = X, sy = Y;
  PointToPixel(FirstPoint, fx, fy);
  TRect u = SpanOf(SquareAround(X, Y, 0), SquareAround(fx, fy, 0));
  // SecondPoint may still hold a corner of the previous plane, as restarting only resets
  // PointsTaken.
  if (PointsTaken >= 2) {
    PointToPixel(SecondPoint, sx, sy);
    u = SpanOf(u, SquareAround(sx, sy, 0));
  }
  r = Inflated(u, 2);
}

// ---- the tool base ---------------------------------------------------------------------------

TRefTaszk::TRefTaszk(int32_t level) : TElemTaszk(level) { RunCount = 0; }

// The step may still be open when the tool ends, so its pending count is written here.
TRefTaszk::~TRefTaszk() { AppendRunCount(RunCount); }

// Grouping is on when there are no settings to ask.
bool TRefTaszk::GroupUndo() { return !ProgramSettings || ProgramSettings->GetGroupUndo(); }

void TRefTaszk::InstallCursor(std::unique_ptr<TRefCursor> cursor) { SetAuxCursor(std::move(cursor)); }

// Null when the auxiliary cursor is missing or of another class, so callers test it.
TRefCursor* TRefTaszk::RefCursor() const { return dynamic_cast<TRefCursor*>(AuxCursor()); }

void TRefTaszk::Activate() {
  TElemTaszk::Activate();
  if (ProgramConstraint) ProgramConstraint->Enabled = 1;
  SetPickKinds(TDefaultTaszk::DefaultPickKinds());
}

void TRefTaszk::UndoStepClosed() {
  // The count belongs to the step that is closing: it is written before the base class is told,
  // and the next step starts from 0.
  AppendRunCount(RunCount);
  RunCount = 0;
  TTaskObj::UndoStepClosed();
}

void TRefTaszk::Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) {
  if (code == 1) RunCount = 0;
  TElemTaszk::Notify(code, sender, a, b);
}

void TRefTaszk::AppendRunCount(int32_t count) {
  // A single run gets no suffix; five additions in one step append "(5x)".
  if (count <= 1 || !GroupUndo()) return;
  if (TModellViewDesktop* d = Desktop(); d && d == TModellViewDesktop::Current())
    d->AppendUndoStepName(Format("(%dx)", count));
}

bool TRefTaszk::CursorPoint(TVector3& p) const {
  if (!ViewInfo() || !ViewInfo()->IsValid()) return false;
  // A mark takes precedence over the bare position, and the auxiliary cursor's mark over the main
  // cursor's. Without a mark a point is accepted only in an axis view.
  for (TTaskCursor* c : {AuxCursor(), Cursor()})
    if (c && c->HasMark) {
      p = c->MarkPoint;
      return true;
    }
  // In the axis views the cursor keeps world coordinates.
  TModellViewDesktop* d = Desktop();
  const TViewPanel* v = d ? d->ActiveView() : nullptr;
  TTaskCursor* c = AuxCursor() ? AuxCursor() : Cursor();
  if (!v || !c || !v->IsOrthoView()) return false;
  p = c->Point;
  return true;
}

bool TRefTaszk::AddReference(const TReferenceRec& record, const std::string& description) {
  TModellViewDesktop* d = Desktop();
  TKorvDataBase* db = d ? d->Database.get() : nullptr;
  if (!db) return false;
  // Runs on each way out from here on, the refusal of a duplicate included. The callers' TakePoint
  // sets the snap point anew, so it has to come after AddReference.
  TScopeExit clearMark{[this] {
    if (TModellAzonositoObj* id = Identifier()) {
      id->SetHasSnapPoint(false);
      if (id->OnChanged) id->OnChanged(id);
    }
  }};
  TDBReferenciaObj& refs = db->References();
  if (const int64_t n = refs.FindReference(record)) {
    ShowMessage(Format(ProgramText(kTextExists) + "|" + description, int32_t(n)));
    return false;
  }
  // Drops the top bit of the kind and clamps the rest, so the index stays within the four names.
  const int32_t kind = std::clamp<int32_t>(record.Kind & 0x7F, 0, 3);
  const std::string name = ProgramText(kTextKindNames[kind]);
  // Has to precede AddReference, so that the saved state does not yet contain the new reference.
  if (d->NeedsUndoStep()) SaveUndoStep(name, kUndoMask);
  const bool grouped = GroupUndo();
  if (grouped)
    d->MarkUndoGroup();
  else
    d->ClearUndoGroup();
  const int64_t n = refs.AddReference(record);
  ++RunCount;
  // An ungrouped step is named after its one reference at once; a grouped one gets its count later
  // from AppendRunCount.
  if (!grouped) {
    std::string text;
    GetReferenceText(refs, int32_t(n), false, text);
    d->AppendUndoStepName(text);
  }
  // Shows references in the active view if they were hidden there, or the new one would not be
  // seen.
  if (TViewPanel* v = d->ActiveView(); v && !v->Switches.On(kSwitchReferences)) {
    v->SetSwitch(kSwitchReferences, 1);
    v->Invalidate({0});
  }
  d->InvalidateAllViews({0});
  return true;
}

void TRefTaszk::TakePoint(const TVector3& point) {
  if (TModellViewDesktop* d = Desktop()) d->SetCursorPoint(point);
  if (CoordWindow) CoordWindow->SetCurrentPoint(point);
  if (TModellAzonositoObj* id = Identifier()) id->SetSnapPoint(point);
  ShowConstraint();
}

// ---- point -----------------------------------------------------------------------------------

TRefPontTaszk::TRefPontTaszk(int32_t level) : TRefTaszk(level) {
  InstallCursor(std::make_unique<TRefPontCursor>(this, ViewInfo()));
}

void TRefPontTaszk::Execute() {
  TTaskObj::Execute();
  THiddenCursor hidden(AuxCursor());
  AddPoint();
}

void TRefPontTaszk::AddPoint() {
  TVector3 p;
  if (!CursorPoint(p)) return;
  TReferenceRec r{};
  r.Kind = rkPoint;
  r.P1 = p;
  // The result is not looked at: a duplicate is refused with a message, yet the point still
  // becomes the current one.
  AddReference(r, ProgramText(kTextDescription));
  NotifyHint();
  TakePoint(p);
}

void TRefPontTaszk::Cancel() {
  TKorvTaszk::Cancel();
  // The base class may already have ended the task, and then it must not be freed again.
  if (!Ended()) Free();
}

void TRefPontTaszk::GetStatusText(std::string& text) { text = ProgramText(kTextStatus); }

// ---- two and three points --------------------------------------------------------------------

void TRefKetPontTaszk::Execute() {
  TTaskObj::Execute();
  TRefCursor* c = RefCursor();
  THiddenCursor hidden(c);
  TVector3 p;
  if (!c || !CursorPoint(p)) return;
  // With three points needed, the first click fills FirstPoint, the second SecondPoint, and the
  // third goes to AddLast.
  if (c->PointsTaken + 1 < PointsNeeded()) {
    (c->PointsTaken == 0 ? c->FirstPoint : c->SecondPoint) = p;
    ++c->PointsTaken;
    NotifyHint();
  } else {
    AddLast(p);
    // Reset only after AddLast, which reads the stored points. The tool stays active and begins
    // the next reference, even when this one was refused.
    c->PointsTaken = 0;
    NotifyHint();
  }
  TakePoint(p);
}

void TRefKetPontTaszk::Cancel() {
  TKorvTaszk::Cancel();
  TRefCursor* c = RefCursor();
  // Cancels in two stages: with points taken it drops them and the tool goes on; with none it ends
  // the tool.
  if (!c || c->PointsTaken == 0) {
    if (!Ended()) Free();
    return;
  }
  THiddenCursor hidden(c);
  c->PointsTaken = 0;
  NotifyHint();
}

bool TRefKetPontTaszk::ActionEnabled(int32_t action, TForm* form, intptr_t a, intptr_t b) {
  const bool base = TRefTaszk::ActionEnabled(action, form, a, b);
  // Action 1 stays enabled whatever the base class answers, though the base is still asked.
  return action == 1 ? true : base;
}

TRefVektorTaszk::TRefVektorTaszk(int32_t level) : TRefKetPontTaszk(level) {
  InstallCursor(std::make_unique<TRefVektorCursor>(this, ViewInfo()));
}

void TRefVektorTaszk::GetStatusText(std::string& text) {
  const TRefCursor* c = RefCursor();
  text = ProgramText(c && c->PointsTaken > 0 ? kTextSecond : kTextFirst);
}

void TRefVektorTaszk::AddVector(const TVector3& cursorPoint) {
  const TRefCursor* c = RefCursor();
  if (!c) return;
  TVector3 v;
  VecBetween(c->FirstPoint, cursorPoint, v);
  // Fails when both points coincide, as they give no direction.
  if (!VecNormalize(v)) {
    ShowMessage(ProgramText(kTextNotAdded) + "|" + ProgramText(kTextCoincide));
    return;
  }
  TReferenceRec r{};
  r.Kind = rkVector;
  r.P1 = c->FirstPoint;
  // P2 holds the unit direction, not the second point: clicks at (0, 0, 0) and (0, 0, 5) store (0,
  // 0, 1), and the distance is lost.
  r.P2 = v;
  AddReference(r, ProgramText(kTextDescription));
}

TRefTengelyTaszk::TRefTengelyTaszk(int32_t level) : TRefKetPontTaszk(level) {
  InstallCursor(std::make_unique<TRefTengelyCursor>(this, ViewInfo()));
}

void TRefTengelyTaszk::GetStatusText(std::string& text) {
  const TRefCursor* c = RefCursor();
  text = ProgramText(c && c->PointsTaken > 0 ? kTextSecond : kTextFirst);
}

void TRefTengelyTaszk::AddTengely(const TVector3& cursorPoint) {
  const TRefCursor* c = RefCursor();
  if (!c) return;
  TVector3 v;
  VecBetween(c->FirstPoint, cursorPoint, v);
  if (!VecNormalize(v)) {
    ShowMessage(ProgramText(kTextNotAdded) + "|" + ProgramText(kTextCoincide));
    return;
  }
  TReferenceRec r{};
  r.Kind = rkAxis;
  r.P1 = c->FirstPoint;
  // Stored like a vector, as a point and a unit direction; only the kind tells the two apart.
  r.P2 = v;
  AddReference(r, ProgramText(kTextDescription));
}

TRefSikTaszk::TRefSikTaszk(int32_t level) : TRefKetPontTaszk(level) {
  InstallCursor(std::make_unique<TRefSikCursor>(this, ViewInfo()));
}

void TRefSikTaszk::GetStatusText(std::string& text) {
  const TRefCursor* c = RefCursor();
  const int32_t taken = c ? c->PointsTaken : 0;
  text = ProgramText(taken >= 2 ? kTextThird : taken == 1 ? kTextSecond : kTextFirst);
}

void TRefSikTaszk::AddPlane(const TVector3& cursorPoint) {
  const TRefCursor* c = RefCursor();
  if (!c) return;
  // Three points on one line fix no plane. Otherwise they are stored as clicked, without deriving
  // a normal.
  if (ArePointsCollinear(c->FirstPoint, c->SecondPoint, cursorPoint)) {
    ShowMessage(ProgramText(kTextNotAdded) + "|" + ProgramText(kTextCollinear));
    return;
  }
  TReferenceRec r{};
  r.Kind = rkPlane;
  r.P1 = c->FirstPoint;
  r.P2 = c->SecondPoint;
  r.P3 = cursorPoint;
  AddReference(r, ProgramText(kTextDescription));
}

bool StartReferenceTool(int32_t image, TControl* button) {
  // Asked before a task is made, because constructing one already installs its cursor.
  if (!TaskManager || !TaskManager->CanStart(kLevelTool)) return false;
  std::unique_ptr<TRefTaszk> task;
  switch (image) {
    case kRefPointImage: task = std::make_unique<TRefPontTaszk>(kLevelTool); break;
    case kRefVectorImage: task = std::make_unique<TRefVektorTaszk>(kLevelTool); break;
    case kRefAxisImage: task = std::make_unique<TRefTengelyTaszk>(kLevelTool); break;
    case kRefPlaneImage: task = std::make_unique<TRefSikTaszk>(kLevelTool); break;
    default: return false;
  }
  // The button that started the tool stays down while it runs.
  task->ToolButton = button;
  // The manager takes over the task, so it must not be used after this call.
  return TaskManager->StartTask(std::move(task));
}
