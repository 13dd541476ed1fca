/*
 * Checks which table the browser opens for the result component on show, for the selected loads
 * and for the selected entities. The first three tests run rows of plain counts and settings
 * through ChooseResultTable, ChooseLoadTable and ChooseSelectionTable, with no database. The last
 * one builds a small model and passes what CountSelectedForTables finds on to
 * ChooseSelectionTable, so counting and choosing are tried together. Where nothing fits, results
 * and selections give back the last table passed in, while loads fall back to the general load
 * table of their case.
 */
#include "model/nodes_lines/DBCspObj.h"
#include "tables/model/TableChoice.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/stores/FlagsObj.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"

namespace {

// Passed in as the last table. No row expects 45 for another reason, so getting it back proves
// that the fallback was taken.
constexpr int32_t kLast = 45;

struct TResultCase {
  const char* what;
  // This is the component number, not the group the labels speak of: group 15 is asked for with
  // component 16, group 42 with 45.
  int32_t component;
  // Rows expect an id in the 2000s when true and in the 2100s when false, as 2001 and 2101 for
  // displacements with a beam. Components 16 and 63 expect 2000 and 2015 although it is false,
  // having one table for both.
  bool linearStatic;
  // Selected lines come first and shown ones count only when no selected line suits the result.
  // Selected trusses beside shown beams give 2002 for axial force, but 2003, the beam table, for a
  // moment.
  TLineKindCounts selected, shown;
  int32_t code;
  bool flag30;
  int32_t table;
  // Rows that fall back to the last table expect false here, so a kept table doesn't ask for case
  // zero.
  bool caseZero;
};

}  // namespace

// Rows worked from the browser's table of result groups.
TEST(TableChoice, TheShownResultChoosesItsTable) {
  // The order within the braces is trusses, beams, ribs. The tied counts are equal on purpose, so
  // that only the precedence between kinds can decide.
  const TLineKindCounts none{}, trusses{3, 0, 0}, beams{0, 2, 0}, ribs{0, 0, 1}, tied{2, 2, 2};
  const std::vector<TResultCase> cases = {
      {"displacements, no beam", 3, true, none, none, 0, false, 2000, false},
      {"displacements, a selected beam", 3, true, beams, none, 0, false, 2001, false},
      {"displacements, a shown beam, nothing selected", 3, false, none, beams, 0, false, 2101, false},
      {"displacements, selected trusses hide the shown beams", 3, true, trusses, beams, 0, false, 2000, false},
      {"axial force, selected trusses", 9, true, trusses, beams, 0, false, 2002, false},
      {"moment, trusses only selected: the shown ones count", 10, true, trusses, beams, 0, false, 2003, false},
      {"moment, nothing at all: ribs", 12, false, none, none, 0, false, 2105, false},
      {"forces, a three-way tie goes to ribs", 9, true, tied, none, 0, false, 2005, false},
      {"forces, trusses win a tie with beams", 9, true, {2, 2, 0}, none, 0, false, 2002, false},
      {"stresses of trusses up to 39", 39, true, trusses, none, 0, false, 2006, false},
      {"stresses past 39, trusses only: the shown ribs", 40, false, trusses, ribs, 0, false, 2109, false},
      {"group 15", 16, false, none, none, 0, false, 2000, false},
      {"group 18", 20, true, none, none, 0, false, 2010, false},
      {"component 35 without flag 30", 35, false, none, none, 0, false, 2110, false},
      {"component 35 with flag 30", 35, true, none, none, 0, true, 2038, true},
      {"component 36 with flag 30, not static", 36, false, none, none, 0, true, 2128, true},
      {"group 42", 45, false, none, none, 0, false, 2112, false},
      {"group 62 is one table", 63, false, none, none, 0, false, 2015, false},
      {"group 69 opens without a case", 70, true, none, none, 0, false, 2020, true},
      {"group 81", 82, false, none, none, 0, false, 2115, false},
      {"group 156 as group 81", 157, true, none, none, 0, false, 2023, false},
      {"group 114 within 114-119", 119, true, none, none, 0, false, 2025, false},
      {"group 114 past 119 keeps the last", 120, true, none, none, 0, false, kLast, false},
      {"group 122 keeps the last", 125, true, none, none, 0, false, kLast, false},
      {"steel, code 0, first range", 137, true, none, none, 0, false, 2031, false},
      {"steel, code 0, second range", 138, false, none, none, 0, false, 2119, false},
      {"steel, code 2, 136", 136, true, none, none, 2, false, 2030, false},
      {"steel, code 2, 147 is outside", 147, true, none, none, 2, false, kLast, false},
      {"steel, code 4, 133", 133, false, none, none, 4, false, 2120, false},
      {"steel, code 4, 139 is outside", 139, true, none, none, 4, false, kLast, false},
      {"steel, code 1 keeps the last", 131, true, none, none, 1, false, kLast, false},
      {"group 155", 155, false, none, none, 0, false, 2121, false},
      {"group 162 without a case", 162, false, none, none, 0, false, 2117, true},
      {"group 163 keeps the last", 165, true, none, none, 0, false, kLast, false},
      {"group 171", 175, true, none, none, 0, false, 2017, true},
      {"group 179", 180, false, none, none, 0, false, 2128, true},
  };
  for (const TResultCase& c : cases) {
    // A new query for each row keeps settings such as the design code or flag 30 from leaking into
    // the next one.
    TResultTableQuery q;
    q.Component = c.component;
    q.LinearStatic = c.linearStatic;
    q.Selected = c.selected;
    q.Shown = c.shown;
    q.DesignCode = c.code;
    q.CodeFlag30 = c.flag30;
    const TTableChoice r = ChooseResultTable(q, kLast);
    EXPECT_EQ(r.TableId, c.table) << c.what;
    EXPECT_EQ(r.CaseZero, c.caseZero) << c.what;
  }
}

// The expected id is 3000, plus 100 for each load case after the first, plus the offset of the
// winning kind: kind 30 in case 4 gives 3000 + 300 + 11 = 3311.
TEST(TableChoice, TheSelectedLoadsChooseTheLoadTableOfTheCase) {
  struct TCase {
    const char* what;
    std::vector<std::pair<int32_t, int64_t>> loads;  // kind, count
    bool mass;
    int32_t loadCase;
    int32_t table;
  };
  // In the row with kinds 26 and 1 the more numerous kind has no table of its own. The answer is
  // then 3000 for all loads, not 3001 for the runner-up.
  const std::vector<TCase> cases = {
      {"nothing selected", {}, false, 1, 3000},
      {"a mass and no load", {}, true, 2, kMassTableId},
      {"a load outweighs the mass", {{1, 1}}, true, 1, 3001},
      {"bar loads of kinds 5, 10, 22", {{5, 1}, {10, 2}, {22, 1}, {3, 1}}, false, 2, 3104},
      {"kind 22 dominant", {{22, 4}, {3, 3}}, false, 3, 3204},
      {"kind 24", {{24, 1}}, false, 1, 3003},
      {"kind 12", {{12, 1}}, false, 1, 3005},
      {"kind 11", {{11, 1}}, false, 1, 3006},
      {"kind 16", {{16, 1}}, false, 1, 3007},
      {"kind 18", {{18, 1}}, false, 1, 3008},
      {"kind 17", {{17, 1}}, false, 1, 3009},
      {"kind 30", {{30, 1}}, false, 4, 3311},
      {"a tie goes to the lower kind", {{7, 2}, {4, 2}}, false, 1, 3003},
      {"kinds without a table: all loads", {{26, 5}, {1, 1}}, false, 1, 3000},
      {"kind 33", {{33, 1}}, false, 2, 3100},
  };
  for (const TCase& c : cases) {
    // The kind is the index, so the vector must be longer than the highest kind used in the rows,
    // which is 33.
    std::vector<int64_t> counts(40, 0);
    for (auto [kind, n] : c.loads) counts[kind] += n;
    EXPECT_EQ(ChooseLoadTable(counts.data(), int32_t(counts.size()), c.mass, c.loadCase), c.table) << c.what;
  }
}

TEST(TableChoice, TheMostNumerousSelectedKindChoosesTheTable) {
  struct TCase {
    const char* what;
    std::vector<std::pair<TSelectedKind, int64_t>> selected;
    int32_t table;
  };
  // Ties follow a fixed precedence, not the table number: gaps win over springs although 9 is
  // above 8. Surface kinds aren't added up, so 2 and 2 lose to 3 domains.
  const std::vector<TCase> cases = {
      {"nothing, or nodes alone, keeps the last", {}, kLast},
      {"beams", {{skBeam, 2}, {skTruss, 1}}, 5},
      {"a tie goes to trusses", {{skBeam, 2}, {skTruss, 2}}, 4},
      {"ribs", {{skRib, 1}}, 6},
      {"gaps before springs", {{skSpring, 3}, {skGap, 3}}, 9},
      {"springs", {{skSpring, 3}}, 8},
      {"surface kinds count apart", {{skSurface1, 2}, {skSurface2, 2}, {skDomain, 3}}, 19},
      {"the third surface kind", {{skSurface3, 1}}, 7},
      {"nodal supports", {{skNodalSupport, 4}, {skReference, 4}}, 10},
      {"line supports", {{skLineSupport, 1}}, 11},
      {"supported surfaces", {{skSupportedSurface, 1}}, 12},
      {"references", {{skReference, 1}}, 3},
  };
  for (const TCase& c : cases) {
    // The braces zero every kind, so those a row doesn't name can't win by leftover values.
    TSelectedCounts counts{};
    for (auto [kind, n] : c.selected) counts[kind] = n;
    EXPECT_EQ(ChooseSelectionTable(counts, kLast), c.table) << c.what;
  }
}

TEST(TableChoice, SupportedSurfacesAndReferencesAreCounted) {
  TKorvDataBase db;
  db.Create();
  // Squaring x puts the nodes at (0,0), (1,1) and (2,4), off a common line, so the surfaces have a
  // real area.
  for (double x : {0.0, 1.0, 2.0}) db.Nodes().AddNode({x, x * x, 0}, 0, false, 0);
  // A plate on an elastic support, a plate without, and a plain element
  // whose support values count for nothing; all selected.
  fixture::AddSurface(db, {1, 2, 3}, {}, ekPlate);
  fixture::AddSurface(db, {1, 2, 3}, {}, ekPlate);
  fixture::AddSurface(db, {1, 2, 3}, {}, ekPlain);
  // Surface numbers start at 1, so this is the first plate. It counts both as a supported surface
  // and under skSurface2.
  db.Surfaces().SurfaceRef(1).Foundation[2] = 1e4f;
  // The plain element gets a support value too, to show that the value alone doesn't make a
  // supported surface.
  db.Surfaces().SurfaceRef(3).Foundation[0] = 1e4f;
  for (int64_t i = 1; i <= 3; ++i) db.Surfaces().Flags().SetFlagState(i, kFlagsSelected, true);
  // Three references, two of them selected.
  TReferenceRec ref{};
  for (int k = 0; k < 3; ++k) db.References().AddReference(ref);
  db.References().SetFlag(1, kFlagsSelected, true);
  db.References().SetFlag(3, kFlagsSelected, true);
  const TSelectedCounts counts = CountSelectedForTables(db);
  EXPECT_EQ(counts[skSupportedSurface], 1);
  EXPECT_EQ(counts[skReference], 2);
  EXPECT_EQ(counts[skSurface2], 2);
  // With the plates deselected the references are the most numerous.
  db.Surfaces().Flags().SetFlagState(2, kFlagsSelected, false);
  // Before this the plates tie with the references at two each. Afterwards only the plain element
  // is still selected, against two references.
  db.Surfaces().Flags().SetFlagState(1, kFlagsSelected, false);
  // The last table is 2 here, so 3 can only come from the references.
  EXPECT_EQ(ChooseSelectionTable(CountSelectedForTables(db), 2), 3);
}
