/*
 * Turns a number counted within one kind of element into a table index, a selection and a point on
 * screen. FindCountOf gives the range a number may lie in, and FindElement checks against it
 * before looking anything up. Its Found goes, with the same kind and number, to FoundElementPoint,
 * whose point BringPointIntoView then shows. The number has to travel along because nodes share
 * one range with the nodes lying on lines, and only the number tells which table Found indexes.
 */
#include "ui/tasks/FindElement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "foundation/stores/PackedField.h"
#include "model/core/KorvDataBase.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBSzerkVonalElemObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBMerevTestObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "graphics/devices/DevStd.h"
#include "model/core/ChangeSet.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/TaskObj.h"
#include "ui/views/Views.h"

namespace {

// The line kind of the kinds that are line elements; -1 for the others.
int32_t LineKindOf(int32_t kind) {
  // Both callers turn the result into an unsigned index or byte, so -1 must not reach them; they
  // call this only under the five line cases.
  switch (kind) {
    case fkTruss: return lkTruss;
    case fkBeam: return lkBeam;
    case fkRib: return lkRib;
    case fkGap: return lkGap;
    case fkSpring: return lkSpring;
    default: return -1;
  }
}

// A vector or axis reference is drawn as an arrow this many pixels long.
constexpr double kReferenceArrowPixels = 60;

// The surface element with surface-support number n (its elastic
// foundation's number), 0 when none.
int64_t SurfaceOfSupportNumber(TKorvDataBase& db, int64_t n) {
  // The number is not a table index, so the foundation numbers are searched in turn and the first
  // surface carrying n wins.
  TDBFeluletObj& s = db.Surfaces();
  if (n < 1 || n > s.SupportedCount()) return 0;
  TSwapLong& numbers = s.FoundationNumbers();
  // The shorter of the two tables bounds the scan, so neither is read past its end.
  for (int64_t i = 1; i <= std::min(s.Count(), numbers.Count()); ++i)
    if (numbers.GetValue(i) == n) return i;
  return 0;
}

// Halfway between the two end nodes: ends at x = 2 and x = 6 give x = 4. An end node outside the
// table gives a default vector, which callers can't tell from a real point.
TVector3 LinePoint(TKorvDataBase& db, int64_t line) {
  const TLineNodeRec r = db.Lines().Line(line);
  const TDBCspObj& nodes = db.Nodes();
  const int32_t a = Val(r.N1), b = Val(r.N2);
  if (a < 1 || a > nodes.Count() || b < 1 || b > nodes.Count()) return {};
  const TVector3 p = nodes.Coord(a), q = nodes.Coord(b);
  return {(p.x + q.x) / 2, (p.y + q.y) / 2, (p.z + q.z) / 2};
}

// HighlightLines takes the last index, not the count: three lines pass 2. An empty list returns
// first, as it would pass -1.
void SelectLines(TModellViewDesktop& desktop, const std::vector<int32_t>& lines) {
  if (lines.empty()) return;
  TFlagsObj& f = desktop.Database->Lines().Flags();
  for (int32_t l : lines) f.SetFlagState(l, kFlagsSelected, true);
  desktop.HighlightLines(lines.data(), int32_t(lines.size()) - 1, true, true, 0);
}

}  // namespace

TFindKindTexts FindKindTexts(int32_t kind) {
  // Rows follow the order of TFindKind, so a new kind needs its row at the same place. Kind 12
  // (fkGap) reads {535, 3976}; row 0 also answers for kinds out of range.
  static constexpr TFindKindTexts kTexts[kFindKindCount + 1] = {
      {0, 0},       {3958, 3964}, {3959, 3965}, {3960, 3966}, {3961, 3967}, {5084, 3968},
      {3962, 3969}, {3963, 3970}, {533, 3974},  {1400, 3971}, {1402, 3972}, {1404, 3973},
      {535, 3976},  {534, 3975},  {536, 3977},  {229, 3978},
  };
  return kind >= 1 && kind <= kFindKindCount ? kTexts[kind] : kTexts[0];
}

int64_t FindCountOf(TKorvDataBase& db, int32_t kind) {
  switch (kind) {
    // One range over two tables: with 100 nodes and 20 line nodes, 1 to 100 are nodes and 101 to
    // 120 are line nodes. FindElement splits it at the same place.
    case fkNode: return db.Nodes().Count() + db.Lines().LineNodeCount();
    case fkTruss:
    case fkBeam:
    case fkRib:
    case fkGap:
    case fkSpring: {
      // The array is indexed by line kind, not by TFindKind.
      std::array<int32_t, 10> counts{};
      db.Lines().GetKindCounts(counts);
      return counts[size_t(LineKindOf(kind))];
    }
    case fkMember: return db.Members().Count();
    case fkSurface: {
      // Adds up the element kinds from ekPlaneStress to ekShell, so a surface without one of these
      // is not counted. The loop needs the enum values between them to be consecutive.
      int64_t n = 0;
      for (uint8_t k = ekPlaneStress; k <= ekShell; ++k) n += db.Surfaces().KindCount(k);
      return n;
    }
    case fkDomain: return db.Domains().Count();
    case fkRigidBody: return db.RigidBodies().Count();
    case fkNodalSupport:
      // Support changes are processed before the count is read. FindElement relies on this too:
      // its range check comes here before it looks up a support's index.
      db.ProcessChanges({ckSupports});
      return db.Supports().NodalCount();
    case fkLineSupport:
      db.ProcessChanges({ckSupports});
      // Two ranges again: line supports first, then the lines' bed elements.
      return db.Supports().LineCount() + db.Lines().BedElementCount();
    case fkSurfaceSupport: return db.Surfaces().SupportedCount();
    case fkInterface: return db.Interfaces().Count();
    case fkReference: return db.References().Count();
    default: return 0;
  }
}

bool FindKindEnabled(TKorvDataBase& db, int32_t kind) { return FindCountOf(db, kind) > 0; }

TFindResult FindElement(TModellViewDesktop& desktop, int32_t kind, int64_t number, bool select) {
  TFindResult r;
  TKorvDataBase* dbp = desktop.Database.get();
  TViewPanel* view = desktop.ActiveView();
  // Without a model or an active view the result keeps its defaults: not valid, not shown, found
  // 0.
  if (!dbp || !view) return r;
  TKorvDataBase& db = *dbp;
  r.Valid = number > 0 && number <= FindCountOf(db, kind);
  if (!r.Valid) return r;
  // Holds for the kinds whose number is already the table index; the others overwrite it below.
  r.Found = number;
  // A line of the found index, shown and selected as a line.
  auto asLine = [&](int64_t line) {
    // Selecting does not depend on being shown: a line hidden in this view is selected all the
    // same.
    r.Found = line;
    r.Shown = line > 0 && view->IsLineShown(line);
    if (select && line > 0) SelectLines(desktop, {int32_t(line)});
  };
  auto asSupport = [&](int64_t support, bool nodal) {
    if (support < 1) return;
    const TSupportRec s = db.Supports().Support(support);
    r.Shown = view->IsSupportShown(support);
    if (select) {
      db.Supports().Flags().SetFlagState(support, kFlagsSelected, true);
      desktop.HighlightSupport(int32_t(support), true, true, 0);
    }
    // Found becomes the node or line the support stands on, not the support's own index, so that
    // FoundElementPoint can use it directly.
    r.Found = nodal ? Val(s.Node) : Val(s.Ref);
  };
  switch (kind) {
    case fkNode: {
      const int64_t nodes = db.Nodes().Count();
      // With 100 nodes, number 103 asks for line node 3, and Found is then the line carrying it.
      if (number > nodes) {
        asLine(db.Lines().FindByLineNode(int32_t(number - nodes)));
        break;
      }
      r.Shown = view->IsNodeShown(number);
      if (select) {
        db.Nodes().Flags().SetFlagState(number, kFlagsSelected, true);
        // The call wants an address and a last index; one node is a local variable and index 0.
        const int32_t node = int32_t(number);
        desktop.HighlightNodes(&node, 0, true, true, 0);
      }
      break;
    }
    case fkTruss:
    case fkBeam:
    case fkRib:
    case fkGap:
    case fkSpring:
      asLine(db.Lines().FindByElementNumber(uint8_t(LineKindOf(kind)), int32_t(number)));
      break;
    case fkMember: {
      // A member may consist of several lines. Found is the first one this view shows, or 0 when
      // none is, yet selecting takes all of them, hidden ones included.
      std::vector<int32_t> lines;
      db.Members().GetLines(int32_t(number), lines);
      r.Found = 0;
      for (int32_t l : lines)
        if (view->IsLineShown(l)) {
          r.Found = l;
          break;
        }
      r.Shown = r.Found != 0;
      if (select) SelectLines(desktop, lines);
      break;
    }
    case fkSurface: {
      // The element number skips surfaces without an element kind, so it has to be translated into
      // a table index.
      const int64_t s = db.Surfaces().FindByElementNumber(int32_t(number));
      r.Found = s;
      r.Shown = s > 0 && view->IsSurfaceShown(s);
      if (select && s > 0) {
        db.Surfaces().Flags().SetFlagState(s, kFlagsSelected, true);
        desktop.HighlightSurface(int32_t(s), true, true, 0);
      }
      break;
    }
    case fkSurfaceSupport: {
      const int64_t s = SurfaceOfSupportNumber(db, number);
      r.Found = s;
      r.Shown = s > 0 && view->IsSurfaceShown(s);
      if (select && s > 0) {
        db.Surfaces().Flags().SetFlagState(s, kFlagsSelected, true);
        desktop.HighlightSurface(int32_t(s), true, true, 0);
      }
      break;
    }
    case fkDomain:
      r.Shown = view->IsDomainShown(number);
      if (select) {
        db.Domains().SetFlag(number, kFlagsSelected, true);
        desktop.HighlightDomain(int32_t(number), 0, true, true, 0);
      }
      break;
    case fkRigidBody:
      // A rigid body is represented by its first node shown in the view; 0 means none is, and then
      // no point can be given either.
      r.Found = view->FirstShownNodeOf(int32_t(number));
      r.Shown = r.Found != 0;
      break;
    case fkNodalSupport:
      asSupport(db.Supports().IndexOfKinds(kNodalSupportKinds, number), true);
      break;
    case fkLineSupport:
      // Numbers past the support count belong to lines with bed elements. FindByLineSupport gets
      // the whole number, whereas the node case subtracts the first range. Found is a line on
      // either branch.
      if (number > db.Supports().LineCount())
        asLine(db.Lines().FindByLineSupport(int32_t(number)));
      else
        asSupport(db.Supports().IndexOfKinds(kLineSupportKinds, number), false);
      break;
    case fkInterface:
      r.Shown = view->IsInterfaceShown(number);
      if (select) {
        db.Interfaces().Flags().SetFlagState(number, kFlagsSelected, true);
        desktop.HighlightInterface(int32_t(number), true, true);
      }
      break;
    case fkReference:
      // The view is not asked here: a reference in range counts as shown.
      r.Shown = true;
      if (select) {
        db.References().Flags().SetFlagState(number, kFlagsSelected, true);
        desktop.HighlightReference(int32_t(number), true, true);
      }
      break;
    default: break;
  }
  return r;
}

bool FoundElementPoint(TModellViewDesktop& desktop, int32_t kind, int64_t number, int64_t found, TVector3& point) {
  TKorvDataBase* dbp = desktop.Database.get();
  // A found index of 0, as FindElement gives when a lookup fails, ends here.
  if (!dbp || found < 1) return false;
  TKorvDataBase& db = *dbp;
  const TDBCspObj& nodes = db.Nodes();
  switch (kind) {
    case fkNode:
      if (number > nodes.Count()) break;  // a line's own node: the line's point
      [[fallthrough]];
    case fkRigidBody:
    case fkNodalSupport:
      if (found > nodes.Count()) return false;
      point = nodes.Coord(found);
      return true;
    case fkSurface:
    case fkSurfaceSupport:
      if (found > db.Surfaces().Count()) return false;
      db.Surfaces().GetCentre(found, point);
      return true;
    case fkDomain:
      if (found > db.Domains().Count()) return false;
      db.Domains().GetCentre(found, point);
      return true;
    case fkInterface: {
      TInterfaceRec r{};
      if (!db.Interfaces().GetInterface(found, r)) return false;
      // Only the first side places the point; an interface that joins neither nodes nor lines has
      // none.
      const int32_t side = Val(r.Side1);
      if (r.Kind == ikNodes && side >= 1 && side <= nodes.Count()) {
        point = nodes.Coord(side);
        return true;
      }
      if (r.Kind == ikLines && side >= 1 && side <= db.Lines().Count()) {
        point = LinePoint(db, side);
        return true;
      }
      return false;
    }
    case fkReference: {
      TReferenceRec r{};
      if (!db.References().GetReference(found, r)) return false;
      const TVector3 p1 = r.P1, p2 = r.P2;
      switch (r.Kind) {
        case rkPoint: point = p1; return true;
        case rkVector:
        case rkAxis: {
          TViewPanel* view = desktop.ActiveView();
          // For these kinds P2 is a direction, and the point is the middle of the drawn arrow. If
          // 60 pixels span 3 model units, it is P1 + 1.5 * P2. The absolute value keeps it on the
          // arrow's side when the pixel scale is negative; without a view or device the length is
          // 0 and P1 itself is used.
          const double length = view && view->GdiDevice() ? std::abs(view->GdiDevice()->PixelsToWorldX(kReferenceArrowPixels)) : 0;
          point = {p1.x + p2.x * length / 2, p1.y + p2.y * length / 2, p1.z + p2.z * length / 2};
          return true;
        }
        // For the remaining kinds P2 is a second point, so the middle of the two is taken.
        default: point = {(p1.x + p2.x) / 2, (p1.y + p2.y) / 2, (p1.z + p2.z) / 2}; return true;
      }
    }
    default: break;
  }
  // Line elements, members, line supports and line nodes all arrive here with Found as a line
  // index.
  if (found > db.Lines().Count()) return false;
  point = LinePoint(db, found);
  return true;
}

bool BringPointIntoView(TModellViewDesktop& desktop, const TVector3& point) {
  TViewPanel* view = desktop.ActiveView();
  if (!view) return false;
  double x = 0, y = 0;
  view->ProjectPoint2D(point, x, y);
  // A projection that is not finite leaves the view where it is and returns false, but the cursor
  // is still placed below.
  const bool moved = std::isfinite(x) && std::isfinite(y) && view->EnsurePointVisible(true, x, y);
  desktop.SetCursorPoint(point);
  if (TaskManager && TaskManager->CurrentTask)
    if (TTaskCursor* c = TaskManager->CurrentTask->Cursor()) {
      // The task's cursor needs both forms: the projected point for its position and the model
      // point for its mark.
      TVector3 shown = point;
      view->ProjectPoint(point, shown);
      c->SetPoint3D(shown);
      c->SetMark(point);
    }
  return moved;
}

TFindMemory& LastFind() {
  // Created on the first call and handed out by reference, so callers store a new search by
  // writing through it.
  static TFindMemory memory;
  return memory;
}
