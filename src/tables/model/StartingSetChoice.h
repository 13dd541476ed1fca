// The starting-set choice of the small dialogs of the tables whose rows are
// not bars, surfaces or domains (nodes, supports, springs, gaps, loads,
// masses): whole structure, current part, or selected elements. Until the
// user picks a button the default is recomputed at every read: selected
// elements when there are any, else the current part when the parts display
// is on, else the whole structure. Also the row lists those tables build
// from the choice.
#pragma once

#include <array>
#include <cstdint>

class TChainFile;
class TFilterView;
class TKorvDataBase;
class TSwapLong;

class TStartingSetChoice {
 public:
  uint8_t ShownChoice = 0;
  bool ChoiceChanged = false;
  bool UserChose = false;
  // What the buttons hold: the checked one, and whether the current-part
  // and selected-elements buttons are enabled.
  uint8_t Checked = 0;
  bool PartEnabled = false, SelectedEnabled = false;

  void EnableChoices(bool partsDisplay, bool hasSelection);
  void SetDefaultChoice();
  uint8_t GetChoice();
  // A disabled button is not checked.
  void SetChoice(uint8_t choice);
  // A button pressed by the user.
  void Click(uint8_t choice);
  void Show(bool partsDisplay, bool hasSelection);
  void Close(bool ok);
};

// The remembered choices of the load, mass, spring, gap and interface
// tables, one per layout number 5..130; numbers outside are never chosen
// for and are ignored.
class TLayoutChoices {
 public:
  static constexpr int32_t kFirst = 5, kLast = 130;
  void Clear();
  bool ChoseFor(int32_t layout) const;
  uint8_t ChoiceFor(int32_t layout) const;
  void Remember(int32_t layout, uint8_t choice);
  void MarkChosen(int32_t layout);
  void Forget(int32_t layout);

 private:
  static bool In(int32_t layout) { return layout >= kFirst && layout <= kLast; }
  std::array<bool, kLast - kFirst + 1> chose_{};
  std::array<uint8_t, kLast - kFirst + 1> choice_{};
};

// The choice of the dialog that serves the load, mass, spring, gap and
// interface tables: one remembered choice per table (layout number).
class TTableChoices : public TStartingSetChoice {
 public:
  int32_t LayoutNumber = 35;
  int32_t CaseNumber = 0;
  TLayoutChoices Choices;
  void ClearChoices();
  // The current table; its remembered choice is checked when it has one.
  void SetTable(int32_t layout, bool partsDisplay, bool hasSelection);
  // The default until the user has chosen for the current table.
  uint8_t GetTableChoice();
  void ShowTable(bool partsDisplay, bool hasSelection);
  void ClickTable(uint8_t choice);
  // Cancel leaves the table as unchosen as it was when shown.
  void CloseTable(bool ok);

 private:
  bool shownChose_ = false;
};

// The caption text of the dialog's group for a layout number; current when
// the number names none.
int32_t LayoutGroupText(int32_t layout, int32_t current);

// Row lists by choice (0 all, 1 shown in the current part, 2 selected).
void GetNodeRows(TKorvDataBase& db, TFilterView& view, uint8_t choice, TSwapLong& rows);
// Nodal supports of kinds 0 to 3 in groups by kind, each non-empty later
// group after a break (-2); a break first when there is any; total: the
// supports listed.
void GetNodalSupportResultRows(TKorvDataBase& db, TFilterView& view, uint8_t choice, TSwapLong& rows,
                               int32_t& total);

// The surface elements of kinds 1 to 4 shown in the current part, under
// each of their corner nodes (nodeSurfaces, one entry per node) and edge
// lines (edgeSurfaces, one per line), so that a selected node or line brings
// in every shown surface element around it. Both maps are emptied first and
// stay empty when no surface element, node or line (second flag table) is
// selected. True when a surface element is selected, or a selected node or
// line touches a shown surface element.
bool PrepareSurfacePointMaps(TKorvDataBase& db, TFilterView& view, TChainFile& nodeSurfaces,
                             TChainFile& edgeSurfaces);

// The result points of the surface result tables by choice.
struct TSurfacePointRows {
  TSwapLong* points = nullptr;  // nodes, then edge mid-points + the node count
  TSwapLong* lines = nullptr;   // the line of each mid-point, in the same order
  TChainFile* nodeChain = nullptr;  // per node: the chosen surface elements at it
  TChainFile* edgeChain = nullptr;  // per line: the chosen surface elements along it
  int32_t nodeRowCount = 0;     // point rows that are nodes
  uint8_t surfaceKinds = 0;     // bit k: surface kind k (1 to 4) is in the model
};
// The chains are made anew with one entry per node and per line. With
// choice 2 the prepared maps add the shown elements around selected nodes
// and lines that no selected element brought in.
void GetSurfacePointRows(TKorvDataBase& db, TFilterView& view, uint8_t choice, TChainFile& nodeSurfaces,
                         TChainFile& edgeSurfaces, TSurfacePointRows& out);
