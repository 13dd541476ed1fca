// What the nodal support tool does to the model, apart from its dialog: the
// selection it works on (the nodes, and the nodes of the selected nodal
// supports), the value lists, the survey of the selection (the types a
// define may give, the kind and values the selected supports share, the
// references that can serve every selected node) and the apply step, which
// changes a node's support of the same kind, bar, edge or reference rather
// than adding a second one.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "edit/elements/SupportToolData.h"

class TKorvDataBase;

// Dialog types of the nodal page: 0 global, 1 reference, 2 bar, 3 edge.
int32_t NodalKindToType(int32_t kind);
int32_t NodalTypeToKind(int32_t type);

// Selected supports of other kinds than the nodal tool edits (and of kinds
// read from a file past the known ones) lose their selection; the nodes of
// the selected nodal supports become selected.
void NormaliseNodalSelection(TKorvDataBase& db);

TSupportValueLists NodalSupportValueLists(const TKorvDataBase& db);

struct TNodalSupportSurvey {
  int32_t Nodes = 0;     // selected nodes
  int32_t Supports = 0;  // selected nodal supports
  int32_t FirstNode = 0, FirstSupport = 0;
  uint8_t CommonKind = 0;      // 0 none selected, kind + 1, 6 mixed
  uint8_t BarEdgeAllowed = 0;  // bit 0 every node meets a bar, bit 1 an edge
  int32_t CommonReference = -1, FirstReference = -1;
  std::array<double, 6> CommonStiffness{-2, -2, -2, -2, -2, -2};
  std::array<int32_t, 6> CommonBehaviour{-2, -2, -2, -2, -2, -2};
  std::array<double, 6> CommonLimit{-2, -2, -2, -2, -2, -2};
  std::vector<int32_t> References;  // usable for every selected node, in order

  // The dialog's types, what the selected supports are, and the modes.
  std::array<bool, 4> AllowedTypes{};
  int32_t CommonType = -1;
  bool DefineEnabled = false, ModifyEnabled = false;
  int32_t Mode = 0;  // 0 define, 1 modify, 2 neither (the tool ends)
  // Define mode's reference item: the first selected reference support's,
  // else the first item.
  int32_t DefaultReference() const;
};

// Bit 0: the node meets a beam or rib; bit 1: an edge (of the lines that
// meet it and are selected, when some are).
uint8_t NodeBarEdgeFlags(TKorvDataBase& db, int32_t node, const TRibFilters& filters);
TNodalSupportSurvey SurveyNodalSupports(TKorvDataBase& db, const TRibFilters& filters = {});

// Define mode on every selected node in index order, or modify mode on every
// selected nodal support. Count: nodes (define) or supports (modify) written.
TElementApplyResult ApplyNodalSupports(TKorvDataBase& db, const TSupportInput& in, const TRibFilters& filters = {});

// Define mode: every given stiffness 0 (1710). Modify mode: the selected
// nodal supports that would end with every stiffness 0 (1711, 1712, 1714).
TZeroStiffness NodalZeroStiffness(const TKorvDataBase& db, const TSupportInput& in);
