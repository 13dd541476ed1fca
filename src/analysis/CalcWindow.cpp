/*
 * Decides how the passes of a run store their results and sets up the calculation model that
 * preparation, solver and result processing share. The constructor fixes from the parameters and
 * the design code whether the code's own passes are run. For each pass Execute calls
 * OpenWorkStores, which rebuilds the model copies in Calc and takes the counts in Work from them;
 * CloseWorkStores drops Work and leaves Calc. The pass questions are answered from Pass, so it
 * must be set before they are asked.
 */
#include "analysis/CalcWindow.h"

#include <algorithm>
#include <cmath>

#include "analysis/PrepErrors.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/LoadRecords.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "platform/system/SysMemory.h"
#include "results/store/KvEredmFile.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"

// The returned number is an index into Nodes and NodeAttrs. It fits Owner only if Owner was as
// long as Nodes before the call, and FillModelCopies leaves Owner with just its unused element.
int32_t TCalcModelStores::AddNode(const TVector3& at, const TNodeAttrRec& attr, int32_t owner) {
  Nodes.push_back(at);
  NodeAttrs.push_back(attr);
  Owner.push_back(owner);
  return NodeCount();
}

int32_t TCalcModelStores::AddLine(int32_t a, int32_t b) {
  Lines.push_back({a, b});
  return LineCount();
}

TCalcWindow::TCalcWindow(TKorvDataBase& database, const TSzamParamRec& params)
    : database_(database), params_(params) {
  Calc.LoadStore.Create(int32_t(sizeof(TTeherRec)));
  // A nonlinear run takes the placed reinforcement into account when asked
  // and when the design code places reinforcement in some surface kind.
  constexpr int kParamReinforcement = 63;
  const TCodeFlags code = database.DesignCode().GetFlags();
  // Read by byte offset, so a change to the record's layout must keep this byte in place.
  const bool asked = reinterpret_cast<const uint8_t*>(&params)[kParamReinforcement] != 0;
  NonlinearWithReinforcement = params.Type == 1 && asked && (code.Has(16) || code.Has(17) || code.Has(18));
  const int32_t caseId = params.CaseId;
  MultiPass = NonlinearWithReinforcement && caseId >= -6 && caseId <= -4;
  DesignCodePass = MultiPass;
}

bool TCalcWindow::KeepsPassResult() {
  // The design code gets the address of a copy, so the run's own Pass stays as it is.
  int32_t pass = Pass;
  return !MultiPass || database_.DesignCode().HasExtraResultPass(&pass);
}

bool TCalcWindow::StoresPass() { return !MultiPass || Pass == PassCount || KeepsPassResult(); }

int32_t TCalcWindow::PassRepeats() {
  if (!MultiPass || Pass != PassCount) return 1;
  // With 2 extra results the last pass gives 3 when it is kept itself, else 2.
  return database_.DesignCode().ExtraResultCount() + (KeepsPassResult() ? 1 : 0);
}

TCalcWindow::~TCalcWindow() { RemoveWorkFolder(); }

void TCalcWindow::OpenWorkStores() {
  // Must come first: the counts below are read from Calc while it holds only the model's own nodes
  // and lines. RunSolver later tells extra nodes by an index above NodeCount + MiddleCount.
  FillModelCopies();
  Work = std::make_unique<TCalcWorkStores>();
  Work->NodeCount = Calc.NodeCount();
  Work->LineCount = Calc.LineCount();
  int32_t middles = 0;
  for (const int32_t k : Calc.MiddleOrdinal) middles = std::max(middles, k);
  Work->MiddleCount = middles;
  // Quadrilateral plates and shells carry a centre node.
  const TDBFeluletObj& surfaces = database_.Surfaces();
  Work->SurfaceCount = int32_t(surfaces.Count());
  for (int64_t i = 1; i <= surfaces.Count(); ++i) {
    const TSurfaceRec& r = surfaces.Surface(i);
    if (r.CornerCount == 4 && (r.Kind == ekPlate || r.Kind == ekShell)) ++Work->CentreCount;
  }
}

void TCalcWindow::CloseWorkStores() { Work.reset(); }

static bool HasMiddleNode(const TDBVonalObj& lines, int64_t i) {
  const uint8_t kind = lines.GetKind(i);
  return kind == lkRib || kind == lkElementEdge || lines.HasFlag(i, kLineElementEdge);
}

void TCalcWindow::FillModelCopies() {
  TKorvDataBase& db = database_;
  db.ProcessChanges({ckLineElements, ckLineFlags, ckSurfaceElements, ckSupports});
  const TDBCspObj& nodes = db.Nodes();
  const TDBVonalObj& lines = db.Lines();
  const int64_t n = nodes.Count();
  // Cut back to the unused element first, so that nodes added in an earlier pass don't survive
  // into this one.
  Calc.Nodes.assign(1, TVector3{});
  Calc.NodeAttrs.assign(1, TNodeAttrRec{});
  Calc.Owner.assign(1, 0);
  Calc.Markers.clear();
  Calc.Nodes.resize(size_t(n) + 1);
  Calc.NodeAttrs.resize(size_t(n) + 1);
  for (int64_t i = 1; i <= n; ++i) {
    nodes.GetCoord(i, Calc.Nodes[size_t(i)]);
    const TVector3& p = Calc.Nodes[size_t(i)];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) RefuseEntity(12601, {i});
    nodes.GetAttr(i, Calc.NodeAttrs[size_t(i)]);
  }
  const int64_t m = lines.Count();
  Calc.Lines.resize(size_t(m) + 1);
  Calc.MiddleOrdinal.assign(size_t(m) + 1, 0);
  int64_t middles = 0;
  for (int64_t i = 1; i <= m; ++i) {
    TLineNodeRec r{};
    lines.GetLine(i, r);
    if (r.N1 < 1 || r.N1 > n) RefuseEntity(12600, {i, r.N1});
    if (r.N2 < 1 || r.N2 > n) RefuseEntity(12600, {i, r.N2});
    Calc.Lines[size_t(i)] = r;
    if (HasMiddleNode(lines, i)) ++middles;
  }
  // The middle nodes follow the model's nodes in the order of the lines'
  // own numbers, which the results use too: each number once, none missing.
  std::vector<bool> taken(size_t(middles) + 1, false);
  for (int64_t i = 1; i <= m; ++i) {
    if (!HasMiddleNode(lines, i)) continue;
    const int32_t k = lines.GetFpAttrId(i);
    // RefuseEntity has to leave the function here, since k is used as an index next. As many lines
    // as numbers, all in range and without a repeat, leave no gap: 1, 3, 3 for three lines is
    // refused at the third.
    if (k < 1 || k > middles || taken[size_t(k)]) RefuseEntity(12605, {i});
    taken[size_t(k)] = true;
    Calc.MiddleOrdinal[size_t(i)] = k;
  }
}

bool TCalcWindow::StoredPositions(int32_t count, std::vector<int32_t>& positions) const {
  const TPackedFile* file = database_.ResultFile();
  if (!file || count <= 0 || file->GetBlockSize(rblk::kNodeOrder) != int64_t(count) * 4) return false;
  // Entry 0 stays unused, so the block is read in from entry 1. From here on a false return can
  // leave unusable entries in positions; use them only on true.
  positions.assign(size_t(count) + 1, 0);
  if (!file->ReadBlock(rblk::kNodeOrder, positions.data() + 1, count * 4)) return false;
  // A damaged block gives a fresh order rather than positions outside the maps.
  std::vector<bool> taken(size_t(count) + 1, false);
  for (int32_t j = 1; j <= count; ++j) {
    const int32_t p = positions[size_t(j)];
    if (p < 1 || p > count || taken[size_t(p)]) return false;
    taken[size_t(p)] = true;
  }
  return true;
}

void TCalcWindow::PhysicalMemory(double& totalMB, double& availableMB) const {
  // The shift gives whole kilobytes, the division megabytes: 8589934592 bytes become 8388608, then
  // 8192.
  const double total = double(sys::PhysicalMemoryReported() >> 10) / 1024;
  const double available = double(sys::AvailableMemoryBytes() >> 10) / 1024;
  totalMB = total;
  availableMB = std::min(available, total);
}
