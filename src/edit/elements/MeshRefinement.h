// What the refinement tools do to the model, apart from their dialogs and
// the views: the checks of the selection, the stored ratio and size read
// into their ranges, and the local refinements of a surface element mesh
// in place (around the selected nodes, along the selected lines, halving
// the selected elements). Each run splits the lines it needs, keeps the
// line-to-line interfaces on the split lines paired across, rebuilds every
// element with a split edge from the pieces and removes the replaced
// elements and lines in one call each. The caller owns the undo step.
#pragma once

#include <cstdint>
#include <stdexcept>

class TKorvDataBase;

constexpr double kDefaultRefinementRatio = 0.5;
constexpr double kMinRefinementRatio = 0.2, kMaxRefinementRatio = 0.8;
constexpr double kDefaultRefinementSize = 0.5;
constexpr double kMinRefinementSize = 1e-6;
// The most surface elements a refinement may leave in the model.
constexpr double kMaxRefinedElements = 1e7;

// A stored value outside the dialog's range (or no number) reads as the default.
double ReadRefinementRatio(double stored);
double ReadRefinementSize(double stored);

// The checks: 0 when the run may go on, else the text of the refusal.
// Around nodes: no two selected nodes may be neighbouring corners of an
// element, and one selected node at least is a corner.
int32_t CheckNodeRefinement(TKorvDataBase& db);
// Along lines: no unselected line (other than an interface's end line)
// may join two ends of selected lines, and one selected line at least is
// a rib or a surface element edge. The node selection is left empty.
int32_t CheckLineRefinement(TKorvDataBase& db);
// Both lines of a line-to-line interface are selected when one is.
void SelectInterfacePartners(TKorvDataBase& db);

struct TRefinementResult {
  int64_t SplitLines = 0;     // old lines replaced by their pieces
  int64_t Replaced = 0;       // old elements replaced by their pieces
  int64_t Interfaces = 0;     // line-to-line interfaces replaced by two
};

// The lines at the selected nodes split at ratio t from the node.
TRefinementResult RefineAroundNodes(TKorvDataBase& db, double t);
// The lines leaving the ends of the selected lines split at ratio t from
// the selected line; the selected lines keep their length.
TRefinementResult RefineAlongLines(TKorvDataBase& db, double t);
// Every edge of the selected elements split at its middle.
TRefinementResult HalveSelectedSurfaces(TKorvDataBase& db);

// The uniform refinement would leave more surface elements than the bound:
// nothing was changed. Elements: how many it would leave.
class TRefinementTooLarge : public std::runtime_error {
 public:
  explicit TRefinementTooLarge(double elements);
  double Elements;
};

// The selected elements refined so that no side is longer than h: every
// edge of a selected element divided into int(L/h + 0.9999) equal parts,
// spread to the opposite edges of quadrilaterals, round triangles and
// across line-to-line interfaces; triangles that would be refined are
// first cut in four. Throws TRefinementTooLarge before any change when
// the mesh would pass kMaxRefinedElements.
TRefinementResult RefineToLargestSide(TKorvDataBase& db, double h);
