/*
 * Turns a click on an identified object into the start of the tool that edits it. EditObject lets
 * the base task act first, then chooses by the hit's kind number, and goes on only while the
 * elements page is the active one. Nodes and lines are handled by this class itself; the openers
 * for the other kinds come from outside it.
 */
#include "edit/elements/ElemDefaultTaszk.h"

#include "edit/elements/ElemTaszk.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "ui/tasks/TaskHooks.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ScopeExit.h"

namespace {

constexpr int32_t kElementsPage = 1;

}  // namespace

TElemDefaultTaszk::TElemDefaultTaszk(int32_t level) : TDefaultTaszk(level) {
  DraggableKinds = TAzonKindSet::Of({28, 39, 40});
  PaletteKinds = TObjKindSet::Of({0, 1, 2, 13, 18, 22, 23, 27, 40});
  PickKinds = TElemTaszk::ElementPickKinds();
  PageIdle = true;
}

TElemDefaultTaszk::~TElemDefaultTaszk() = default;

void TElemDefaultTaszk::Start() { TDefaultTaszk::Start(); }

void TElemDefaultTaszk::EditObject(const TAzonositasRec& hit) {
  TDefaultTaszk::EditObject(hit);
  TModellViewDesktop* d = Desktop();
  TKorvDataBase* db = Database();
  if (!d || !db) return;
  const bool busy = d->Busy;
  // The busy state is lifted while the tool opens, and the scope exit puts the earlier state back
  // on every later way out, the page test's return included.
  d->SetBusy(false);
  TScopeExit restore{[d, busy] { d->SetBusy(busy); }};
  if (db->ModelSettings.ActivePage != kElementsPage) return;
  switch (hit.Kind) {
    case 0:
    case 1: EditNodeOrLine(hit); break;
    case 2:
    case 3:
      // Line indexes are 1-based, so 0 and anything past the table's count are ignored.
      if (hit.Index >= 1 && hit.Index <= db->Lines().Count()) EditLine(hit);
      break;
    case 4:
    case 41: EditSurface(hit); break;
    case 5:
    case 6:
    case 42: EditDomain(hit); break;
    case 7: EditNodalSupport(hit); break;
    case 8: EditLineSupport(hit); break;
    case 24: EditInterface(hit); break;
    case 25: EditReference(hit); break;
    case 28: EditRuler(hit); break;
    case 39:
    case 40: EditDimension(hit); break;
    default: break;
  }
}

void TElemDefaultTaszk::EditNodeOrLine(const TAzonositasRec& hit) {
  if (IsUnselected(hit)) {
    ClearSelection();
    PickObject(hit, true);
  }
  if (auto tool = CreateElementTool(TElementTool::DegreesOfFreedom); tool && Manager)
    Manager->StartTask(std::move(tool));
}
