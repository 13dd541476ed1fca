// Which table the table browser opens on: the table of the result the
// active view shows, or the table of what the engineer has selected.
// Pure choices over counts the caller takes from the model and the view.
#pragma once

#include <array>
#include <cstdint>

// Line elements by kind.
struct TLineKindCounts {
  int64_t Trusses = 0;
  int64_t Beams = 0;
  int64_t Ribs = 0;
  bool Empty() const { return Trusses == 0 && Beams == 0 && Ribs == 0; }
};

struct TResultTableQuery {
  int32_t Component = 0;      // result component of the active view
  bool LinearStatic = true;   // the view shows linear static results
  TLineKindCounts Selected;   // selected line elements
  TLineKindCounts Shown;      // line elements shown in the active view
  int32_t DesignCode = 0;     // the model's design code
  bool CodeFlag30 = false;    // the design code's flag 30
};

struct TTableChoice {
  int32_t TableId = 0;
  bool CaseZero = false;  // the table opens without a result case
};

// The result table for the shown component; lastTableId where no row applies.
TTableChoice ChooseResultTable(const TResultTableQuery& q, int32_t lastTableId);

// The table id of one kind of load table of a load case (1-based case).
constexpr int32_t LoadTableId(int32_t loadCase, int32_t tableKind) { return 3000 + 100 * (loadCase - 1) + tableKind; }
// The masses table.
constexpr int32_t kMassTableId = 16;

// The load table of the loads page: the load kind found most often among the
// selected elements' loads of the case (counts indexed by load kind; the
// first kind wins a tie); the masses table when no load is counted and a
// selected node carries a mass; else the table of all loads of the case.
int32_t ChooseLoadTable(const int64_t* countsByKind, int32_t kindCount, bool selectedMass, int32_t loadCase);

// Selected entities by the kind that names a model table, in the order that
// wins a tie.
enum TSelectedKind : uint8_t {
  skTruss,
  skBeam,
  skRib,
  skGap,
  skSpring,
  skSurface1,
  skSurface2,
  skSurface3,
  skDomain,
  skNodalSupport,
  skLineSupport,
  skSupportedSurface,
  skReference,
  skKindCount
};
using TSelectedCounts = std::array<int64_t, skKindCount>;

class TKorvDataBase;
// The selected entities of the model by these kinds: line elements by kind,
// surface elements as membranes, plates and shells, domains, nodal and line
// support records, surface elements on an elastic support, references.
TSelectedCounts CountSelectedForTables(const TKorvDataBase& db);

// The model table of the most numerous selected kind; lastTableId when
// nothing of these kinds is selected (nodes alone included).
int32_t ChooseSelectionTable(const TSelectedCounts& counts, int32_t lastTableId);
