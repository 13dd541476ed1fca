/*
 * Keeps the choice of starting set for a table (whole model, current part or selection) and builds
 * the row lists that follow from it. TStartingSetChoice holds a single choice, and TTableChoices
 * adds a memory per layout number through TLayoutChoices. A dialog runs in the order show, click,
 * close: showing records the choice in ShownChoice, and closing either compares with it or goes
 * back to it. The row functions then walk the model's stores, refreshing the view's part flags
 * before they ask what is shown. For a selection, GetSurfacePointRows reads the chains filled by
 * PrepareSurfacePointMaps, which must therefore run first.
 */
#include "tables/model/StartingSetChoice.h"

#include <algorithm>
#include <vector>

#include "foundation/stores/ChainFile.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/SwapFile.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "tables/model/KorvFilter.h"

void TStartingSetChoice::EnableChoices(bool partsDisplay, bool hasSelection) {
  PartEnabled = partsDisplay;
  SelectedEnabled = hasSelection;
}

// The later line wins: with both options enabled the result is ssSelected, with neither it is
// ssWhole.
void TStartingSetChoice::SetDefaultChoice() {
  Checked = ssWhole;
  if (PartEnabled) Checked = ssCurrentPart;
  if (SelectedEnabled) Checked = ssSelected;
}

// Until the user has chosen, the default is worked out anew on each call and so follows the
// options enabled at that moment.
uint8_t TStartingSetChoice::GetChoice() {
  if (!UserChose) SetDefaultChoice();
  return Checked;
}

// A choice that is not enabled, or is unknown, leaves Checked as it was.
void TStartingSetChoice::SetChoice(uint8_t choice) {
  if (choice == ssWhole) Checked = ssWhole;
  if (choice == ssCurrentPart && PartEnabled) Checked = ssCurrentPart;
  if (choice == ssSelected && SelectedEnabled) Checked = ssSelected;
}

void TStartingSetChoice::Click(uint8_t choice) {
  SetChoice(choice);
  UserChose = true;
}

// The options must be enabled first, because the default taken by GetChoice depends on them.
void TStartingSetChoice::Show(bool partsDisplay, bool hasSelection) {
  EnableChoices(partsDisplay, hasSelection);
  ShownChoice = GetChoice();
}

void TStartingSetChoice::Close(bool ok) {
  if (ok) {
    // ShownChoice still holds what Show recorded, so clicking away and back again counts as no
    // change.
    ChoiceChanged = GetChoice() != ShownChoice;
    if (ChoiceChanged) UserChose = true;
  } else {
    Checked = ShownChoice;
  }
}

void TLayoutChoices::Clear() {
  chose_.fill(false);
  choice_.fill(0);
}

// Layouts outside the table's range count as never chosen, so they get the default each time.
bool TLayoutChoices::ChoseFor(int32_t layout) const { return In(layout) && chose_[size_t(layout - kFirst)]; }

// The 0 for a layout out of range cannot be told from a stored 0, so ask ChoseFor first.
uint8_t TLayoutChoices::ChoiceFor(int32_t layout) const { return In(layout) ? choice_[size_t(layout - kFirst)] : 0; }

void TLayoutChoices::Remember(int32_t layout, uint8_t choice) {
  if (!In(layout)) return;
  chose_[size_t(layout - kFirst)] = true;
  choice_[size_t(layout - kFirst)] = choice;
}

void TTableChoices::ClearChoices() {
  Choices.Clear();
  CaseNumber = 0;
}

// The options are enabled before the remembered choice is set, since SetChoice drops one that is
// not available: a remembered ssSelected is not taken when nothing is selected.
void TTableChoices::SetTable(int32_t layout, bool partsDisplay, bool hasSelection) {
  LayoutNumber = layout;
  EnableChoices(partsDisplay, hasSelection);
  if (Choices.ChoseFor(layout)) SetChoice(Choices.ChoiceFor(layout));
}

uint8_t TTableChoices::GetTableChoice() {
  if (!Choices.ChoseFor(LayoutNumber)) SetDefaultChoice();
  return Checked;
}

void TTableChoices::ShowTable(bool partsDisplay, bool hasSelection) {
  EnableChoices(partsDisplay, hasSelection);
  ShownChoice = GetTableChoice();
  // Kept so that a cancelled dialog can tell a mark made by its own clicks from an earlier one.
  shownChose_ = Choices.ChoseFor(LayoutNumber);
}

void TTableChoices::ClickTable(uint8_t choice) {
  SetChoice(choice);
  // Only the flag is set here; the value is written when the dialog is accepted. Without the flag,
  // GetTableChoice would overwrite the click with the default.
  Choices.MarkChosen(LayoutNumber);
}

void TTableChoices::CloseTable(bool ok) {
  if (ok) {
    ChoiceChanged = GetTableChoice() != ShownChoice;
    // A pressed button counts as chosen even when it is the shown one.
    if (ChoiceChanged || Choices.ChoseFor(LayoutNumber)) Choices.Remember(LayoutNumber, Checked);
  } else {
    Checked = ShownChoice;
    // The mark is removed only when it was made during this showing. A layout chosen earlier keeps
    // its mark and its remembered value.
    if (!shownChose_) Choices.Forget(LayoutNumber);
  }
}

void TLayoutChoices::MarkChosen(int32_t layout) {
  if (In(layout)) chose_[size_t(layout - kFirst)] = true;
}

// The stored value stays behind, but SetTable does not read it while the flag is off.
void TLayoutChoices::Forget(int32_t layout) {
  if (In(layout)) chose_[size_t(layout - kFirst)] = false;
}

// Layouts 43 and 44 are the spring and gap tables. As examples, 43 gives 3138, 60 gives 3140, and
// a layout outside the groups, such as 50, keeps the current text.
int32_t LayoutGroupText(int32_t layout, int32_t current) {
  if (layout == 33 || (layout >= 54 && layout <= 62) || (layout >= 77 && layout <= 79)) return 3140;
  if (layout == 35 || layout == 43) return 3138;
  if (layout == 36 || layout == 44) return 3139;
  if (layout == 45) return 3141;
  return current;
}

void GetNodeRows(TKorvDataBase& db, TFilterView& view, uint8_t choice, TSwapLong& rows) {
  rows.Clear();
  // The flags are refreshed once before the loop, because NodeShown is then asked for each node.
  if (choice == ssCurrentPart) view.UpdatePartFlags();
  const TDBCspObj& nodes = db.Nodes();
  for (int64_t i = 1; i <= nodes.Count(); ++i) {
    if (choice == ssCurrentPart && !view.NodeShown(i)) continue;
    if (choice == ssSelected && !nodes.HasFlag(i, kFlagsSelected)) continue;
    rows.Add(int32_t(i));
  }
}

// Lists the supports grouped by kind, with a row of -2 ahead of each group that is not empty. If
// supports 1 and 3 have kind 2 and support 2 has kind 0, the rows are -2, 2, -2, 1, 3 and total is
// 3.
void GetNodalSupportResultRows(TKorvDataBase& db, TFilterView& view, uint8_t choice, TSwapLong& rows,
                               int32_t& total) {
  rows.Clear();
  if (choice == ssCurrentPart) view.UpdatePartFlags();
  const TDBTamaszObj& supports = db.Supports();
  const int64_t nodeCount = db.Nodes().Count();
  std::vector<int32_t> groups[4];
  for (int64_t i = 1; i <= supports.Count(); ++i) {
    const TSupportRec& s = supports.Support(i);
    if (s.Kind > 3) continue;
    // The node number is checked against the model before the view is asked, so a support without
    // a valid node is left out of the current part.
    if (choice == ssCurrentPart && !(s.Node >= 1 && s.Node <= nodeCount && view.NodeShown(s.Node))) continue;
    if (choice == ssSelected && !supports.HasFlag(i, kFlagsSelected)) continue;
    groups[s.Kind].push_back(int32_t(i));
  }
  // Counts supports only, so it is smaller than the number of rows whenever anything is listed.
  total = int32_t(groups[0].size() + groups[1].size() + groups[2].size() + groups[3].size());
  if (total > 0) rows.Add(-2);
  bool listed = false;
  for (const std::vector<int32_t>& g : groups) {
    if (g.empty()) continue;
    if (listed) rows.Add(-2);
    for (int32_t s : g) rows.Add(s);
    listed = true;
  }
}

namespace {

// A chain store of one empty entry per item.
void ResetSurfaceChain(TChainFile& chain, int64_t n) {
  // The old chains are dropped first; with no items the store simply stays empty.
  chain.Clear();
  if (n > 0) chain.ZeroRange(1, n);
}

bool SurfaceOfPointKind(const TSurfaceRec& r) { return r.Kind >= 1 && r.Kind <= 4; }

// Appends surface s under each of its corner nodes and edge lines that lie
// inside the chains; with marks, marks them.
void ChainSurface(const TSurfaceRec& r, int32_t s, TChainFile& nodes, TChainFile& lines,
                  std::vector<uint8_t>* nodeMarks, std::vector<uint8_t>* lineMarks) {
  // Corner and edge slots are read in pairs. Numbers outside the chains, such as 0, are skipped.
  // The mark vectors are indexed by the number itself, so they need one entry more than the chains
  // have.
  const int corners = TDBFeluletObj::CornersOf(r);
  for (int k = 0; k < corners; ++k) {
    const int32_t node = r.Corners[k], line = r.Edges[k];
    if (node >= 1 && node <= nodes.Count()) {
      nodes.Append(node, &s);
      if (nodeMarks) (*nodeMarks)[size_t(node)] = 1;
    }
    if (line >= 1 && line <= lines.Count()) {
      lines.Append(line, &s);
      if (lineMarks) (*lineMarks)[size_t(line)] = 1;
    }
  }
}

// Chain i of from appended to chain i of to.
void AppendChainOf(TChainFile& from, TChainFile& to, int64_t i) {
  for (int32_t s : from.ChainValues(i)) to.Append(i, &s);
}

}  // namespace

// Chains the shown surfaces under their nodes and edge lines, and tells whether the selection
// touches any surface. When nothing at all is selected it returns early with both stores empty.
bool PrepareSurfacePointMaps(TKorvDataBase& db, TFilterView& view, TChainFile& nodeSurfaces,
                             TChainFile& edgeSurfaces) {
  nodeSurfaces.Clear();
  edgeSurfaces.Clear();
  const TDBFeluletObj& surfaces = db.Surfaces();
  const TDBCspObj& nodes = db.Nodes();
  const TDBVonalObj& lines = db.Lines();
  if (surfaces.SelectedCount() == 0 && nodes.SelectedCount() == 0 && lines.SelectedCount2() == 0) return false;
  ResetSurfaceChain(nodeSurfaces, nodes.Count());
  ResetSurfaceChain(edgeSurfaces, lines.Count());
  view.UpdatePartFlags();
  for (int64_t i = 1; i <= surfaces.Count(); ++i) {
    const TSurfaceRec& r = surfaces.Surface(i);
    if (SurfaceOfPointKind(r) && view.SurfaceShown(i))
      ChainSurface(r, int32_t(i), nodeSurfaces, edgeSurfaces, nullptr, nullptr);
  }
  if (surfaces.SelectedCount() > 0) return true;
  // A selected node counts only if a shown surface meets it; the lines below follow the same rule.
  for (int64_t i = 1; i <= nodes.Count(); ++i)
    if (nodes.HasFlag(i, kFlagsSelected) && nodeSurfaces.GetChainCount(i) > 0) return true;
  for (int64_t i = 1; i <= lines.Count(); ++i)
    if (lines.HasFlag2(i, kFlagsSelected) && edgeSurfaces.GetChainCount(i) > 0) return true;
  return false;
}

// Puts the node rows first and the edge mid-points after them in points, with nodeRowCount as the
// border. The line list runs beside the second part: its first entry belongs to the first row
// after the nodes.
void GetSurfacePointRows(TKorvDataBase& db, TFilterView& view, uint8_t choice, TChainFile& nodeSurfaces,
                         TChainFile& edgeSurfaces, TSurfacePointRows& out) {
  TSwapLong& points = *out.points;
  TSwapLong& lineRows = *out.lines;
  TChainFile& nodeChain = *out.nodeChain;
  TChainFile& edgeChain = *out.edgeChain;
  points.Clear();
  lineRows.Clear();
  const TDBFeluletObj& surfaces = db.Surfaces();
  const TDBCspObj& nodes = db.Nodes();
  const TDBVonalObj& lines = db.Lines();
  const int64_t nodeCount = nodes.Count(), lineCount = lines.Count();
  ResetSurfaceChain(nodeChain, nodeCount);
  ResetSurfaceChain(edgeChain, lineCount);
  std::vector<uint8_t> nodeMarks(size_t(nodeCount + 1), 0), lineMarks(size_t(lineCount + 1), 0);
  const bool selected = choice == ssSelected;
  if (choice == ssCurrentPart) view.UpdatePartFlags();

  out.surfaceKinds = 0;
  for (int64_t i = 1; i <= surfaces.Count(); ++i) {
    const TSurfaceRec& r = surfaces.Surface(i);
    if (!SurfaceOfPointKind(r)) continue;
    // One bit per kind, set before the choice filters anything: kinds 1 and 3 give 2 + 8 = 10,
    // even if none of those surfaces is listed.
    out.surfaceKinds |= uint8_t(1u << r.Kind);
    if (choice == ssCurrentPart && !view.SurfaceShown(i)) continue;
    if (selected && !surfaces.HasFlag(i, kFlagsSelected)) continue;
    ChainSurface(r, int32_t(i), nodeChain, edgeChain, selected ? &nodeMarks : nullptr,
                 selected ? &lineMarks : nullptr);
  }

  // A selected node or line brings in every shown element around it, not
  // only the selected ones.
  if (selected) {
    // Marked nodes are passed over because their chain already comes from the selected surfaces,
    // and appending again would list a surface twice. The smaller count is the limit, since the
    // prepared chains may be empty or shorter.
    for (int64_t i = 1; i <= std::min(nodeCount, nodeSurfaces.Count()); ++i)
      if (!nodeMarks[size_t(i)] && nodes.HasFlag(i, kFlagsSelected)) AppendChainOf(nodeSurfaces, nodeChain, i);
  }
  for (int64_t i = 1; i <= nodeCount; ++i)
    if (nodeChain.GetChainCount(i) > 0) points.Add(int32_t(i));
  // Must be taken before the lines add their mid-points to the same list.
  out.nodeRowCount = int32_t(points.Count());

  if (selected) {
    for (int64_t i = 1; i <= std::min(lineCount, edgeSurfaces.Count()); ++i)
      if (!lineMarks[size_t(i)] && lines.HasFlag2(i, kFlagsSelected)) AppendChainOf(edgeSurfaces, edgeChain, i);
  }
  TLineFpAttrRec fp{};
  for (int64_t i = 1; i <= lineCount; ++i) {
    if (edgeChain.GetChainCount(i) == 0) continue;
    // A line without its attribute record has no mid-point to list.
    if (!lines.GetFpAttr(i, fp)) continue;
    // Mid-points are numbered on from the nodes: with 100 nodes, edge number 7 becomes 107. Both
    // lists grow together after the two tests above, which keeps them in step.
    points.Add(int32_t(fp.EdgeNumber + nodeCount));
    lineRows.Add(int32_t(i));
  }
}
