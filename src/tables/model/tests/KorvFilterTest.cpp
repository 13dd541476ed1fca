// The element filter: starting sets, the property criteria, the histogram,
// the row lists and their notes, and the filter as the model owns it.
#include <gtest/gtest.h>

#include "foundation/tests/ProgramTextsOpen.h"
#include "model/properties/DBAcelParamObj.h"
#include "tables/model/tests/FilterFixture.h"

namespace {

using KorvFilterTest = FilterTestBase;

}  // namespace

// Before the kinds are set, the filter's own masks let nothing through, so even the widest kind
// argument yields no rows. The starting set is reported back all the same, because a caller needs
// it for the text of an empty table.
TEST_F(KorvFilterTest, ANewFilterListsNothingUntilATableSetsItsKinds) {
  for (uint8_t set : {ssWhole, ssCurrentPart, ssSelected}) {
    filter.SetStartingSet(set);
    filter.Rebuild(true);
    TSwapLong rows;
    rows.Create();
    std::string note;
    // A junk value, so that the comparison with the set passes only if GetLineRows writes its last
    // argument even when it lists nothing.
    uint8_t shown = 9;
    filter.GetLineRows(rows, 0xFFFF, note, shown);
    EXPECT_EQ(rows.Count(), 0);
    EXPECT_EQ(shown, set);
    filter.GetSurfaceRows(rows, 0xFF, note, shown);
    EXPECT_EQ(rows.Count(), 0);
    filter.GetDomainRows(rows, 0xFF, note, shown);
    EXPECT_EQ(rows.Count(), 0);
  }
}

TEST_F(KorvFilterTest, ObjectKindsGiveTheKindMasks) {
  struct TCase {
    std::initializer_list<int> kinds;
    uint16_t lines;
    uint8_t surfaces, domains;
  };
  // Bit n of a mask stands for element kind n. Object kind 2 covers what 3, 4, 5 and 6 give
  // together: 0x01 | 0x22 | 0x04 = 0x27, bits 0, 1, 2 and 5. In the same way 13 joins 14 to 16
  // (0x06 | 0x18 = 0x1E), and 18 joins 19 to 21 (0x16 | 0x08 = 0x1E). The last row holds kinds
  // that must set no bit in these masks.
  const TCase cases[] = {
      {{2}, 0x27, 0, 0},         {{3}, 0x01, 0, 0},     {{4, 6}, 0x22, 0, 0},    {{5}, 0x04, 0, 0},
      {{13}, 0, 0x1E, 0},        {{14}, 0, 0x06, 0},    {{15, 16}, 0, 0x18, 0},  {{18}, 0, 0, 0x1E},
      {{19, 21}, 0, 0, 0x16},    {{20}, 0, 0, 0x08},    {{0, 1, 23, 28}, 0, 0, 0},
  };
  // One filter goes through all the cases, so new kinds must replace the old masks and not add to
  // them: {3} straight after {2} has to leave 0x01, not 0x27.
  for (const TCase& c : cases) {
    Kinds(c.kinds);
    EXPECT_EQ(filter.LineKindMask, c.lines);
    EXPECT_EQ(filter.SurfaceKindMask, c.surfaces);
    EXPECT_EQ(filter.DomainKindMask, c.domains);
  }
}

TEST_F(KorvFilterTest, StartingSetsChooseTheLinesAndTheirExtremes) {
  Kinds({2, 13, 18});
  // The part and the selection stay the same for the whole loop and share no line, so the rows
  // alone show which of them the starting set used.
  view.Lines = {2, 3};
  Select(4);
  struct TCase {
    uint8_t set;
    bool parts;
    std::vector<int32_t> lines;
    double min, max;
  };
  // The spring (line kind 3) is outside the mask of object kind 2.
  const TCase cases[] = {
      {ssWhole, false, {1, 2, 3, 4}, 1, 4},
      {ssCurrentPart, true, {2, 3}, 2, 3},
      {ssCurrentPart, false, {1, 2, 3, 4}, 1, 4},  // parts display off: everything is shown
      {ssSelected, false, {4}, 4, 4},
  };
  for (const TCase& c : cases) {
    view.Parts = c.parts;
    filter.SetStartingSet(c.set);
    filter.Rebuild(true);
    EXPECT_EQ(filter.StartLines(), c.lines) << int(c.set);
    EXPECT_DOUBLE_EQ(filter.MinLineLength, c.min);
    EXPECT_DOUBLE_EQ(filter.MaxLineLength, c.max);
    // Rebuild(true) also has to pull the length range onto the new extremes. Between the last two
    // cases it goes from 1 to 4 down to 4 to 4; a range left over from the wider set would fail
    // here.
    EXPECT_DOUBLE_EQ(filter.RangeLow, c.min);
    EXPECT_DOUBLE_EQ(filter.RangeHigh, c.max);
  }
  // Only the selected beam: material 2 and section 2 are present, no other.
  EXPECT_EQ(filter.MaterialPresent, (std::vector<bool>{false, true}));
  EXPECT_EQ(filter.SectionPresent, (std::vector<bool>{false, true}));
  // Domains hold material 2 but take no part in the thickness extremes.
  filter.SetStartingSet(ssWhole);
  // The present marks are worked out afresh with false as well: after the selected beam only
  // material 2 was marked, and the whole model brings material 1 back.
  filter.Rebuild(false);
  EXPECT_EQ(filter.MaterialPresent, (std::vector<bool>{true, true}));
  EXPECT_FLOAT_EQ(float(filter.MinThickness), 0.2f);
  EXPECT_FLOAT_EQ(float(filter.MaxThickness), 0.3f);
}

TEST_F(KorvFilterTest, HistogramBinsRoundHalvesToEvenAndStayWithin0To99) {
  struct TCase {
    double max, length;
    int32_t bin;
  };
  // The bin is length / longest * 99, rounded and then held within 0 to 99. So 3 of 4 gives 74.25
  // and bin 74, 1 of 10 gives 9.9 and bin 10, while 150 of 99 and -3 of 99 stop at the ends. A
  // longest length of 0 must give bin 0 without a division.
  const TCase cases[] = {
      // 1 of 2 is bin 49.5 exactly: the even neighbour.
      {2, 1, 50},    {99, 99, 99},  {99, 150, 99}, {99, -3, 0},    {10, 1, 10},
      {4, 3, 74},    {4, 0, 0},     {0, 0, 0},     {0, 7, 0},
  };
  for (const TCase& c : cases) {
    filter.MaxLineLength = c.max;
    EXPECT_EQ(filter.HistogramBin(c.length), c.bin) << c.max << " " << c.length;
  }
  filter.MemberMode = true;
  filter.MaxLineLength = 10;
  // The two maxima differ on purpose: against the line maximum of 10, a length of 5 would give
  // 49.5 and so bin 50, while a member maximum of 0 gives bin 0.
  filter.MaxMemberLength = 0;
  EXPECT_EQ(filter.HistogramBin(5), 0);  // member mode: against the longest member
}

TEST_F(KorvFilterTest, InRangeAllowsTheToleranceOnBothSides) {
  filter.Tolerance = 0.01;
  struct TCase {
    float value, low, high;
    bool in;
  };
  // With a tolerance of 0.01 the range 2 to 3 accepts 1.99 to 3.01. The values keep clear of those
  // exact limits, where float rounding would decide. Limits given the wrong way round, 6 to 4, are
  // not swapped and contain nothing.
  const TCase cases[] = {
      {2, 2, 3, true}, {3, 2, 3, true}, {1.995f, 2, 3, true}, {3.005f, 2, 3, true},
      {1.98f, 2, 3, false}, {3.02f, 2, 3, false}, {5, 6, 4, false},
  };
  for (const TCase& c : cases) EXPECT_EQ(filter.InRange(c.value, c.low, c.high), c.in) << c.value;
}

TEST_F(KorvFilterTest, CriteriaOnLines) {
  Kinds({2, 5, 11});
  filter.Rebuild(true);
  struct TCase {
    std::vector<bool> materials, sections;
    bool length;
    double low, high;
    std::vector<int32_t> rows;
    std::string note;
  };
  // Lengths 1, 2, 3, 4; materials 1, 2, 1, 2; sections 1, 1, 2, 2.
  const TCase cases[] = {
      {{false, false}, {false, false}, false, 1, 4, {1, 2, 3, 4}, ""},
      {{true, true}, {true, true}, false, 1, 4, {1, 2, 3, 4}, ""},
      {{true, false}, {false, false}, false, 1, 4, {1, 3}, "material"},
      {{false, false}, {false, true}, false, 1, 4, {3, 4}, "cross-section"},
      {{false, true}, {true, false}, false, 1, 4, {2}, "material, cross-section"},
      {{false, false}, {false, false}, true, 2, 3, {2, 3}, "length"},
      {{false, false}, {false, false}, true, 1, 4, {1, 2, 3, 4}, ""},
      {{true, false}, {false, false}, true, 2, 4, {3}, "material, length"},
  };
  const TProgramTextsOpen texts;
  for (const TCase& c : cases) {
    filter.MaterialChecked = c.materials;
    filter.SectionChecked = c.sections;
    filter.LengthCriterion = c.length;
    filter.RangeLow = c.low;
    filter.RangeHigh = c.high;
    TSwapLong rows;
    rows.Create();
    // Stale text on purpose: the cases with an empty note pass only if the call clears what the
    // caller handed in.
    std::string note = "old";
    uint8_t set = 9;
    // The argument has every kind bit set, so only the filter's own mask and criteria limit the
    // rows. The call also runs the criteria, and LineCount and LineIncluded below read the result
    // it leaves behind.
    filter.GetLineRows(rows, 0xFFFF, note, set);
    EXPECT_EQ(Rows(rows), c.rows) << c.note;
    EXPECT_EQ(note, c.note);
    EXPECT_EQ(filter.LineCount, int32_t(c.rows.size()));
    // The spring is in the starting set but never passes the criteria.
    EXPECT_FALSE(filter.LineIncluded(5));
  }
}

TEST_F(KorvFilterTest, TheHistogramCountsWhatPassesMaterialAndSectionBeforeTheLength) {
  Kinds({2});
  filter.Rebuild(true);
  filter.LengthCriterion = true;
  filter.RangeLow = 2;
  filter.RangeHigh = 2;
  filter.MaterialChecked = {false, true};  // lines 2 and 4
  EXPECT_EQ(filter.ApplyCriteria(kFamilyLines), 1);
  // Bins of lengths 2 and 4 against 4: 49.5 rounds to 50, 99.
  std::array<int32_t, 100> expected{};
  expected[50] = 1;
  expected[99] = 1;
  EXPECT_EQ(filter.Histogram, expected);
  // Surfaces alone empty the histogram and leave it empty.
  filter.ApplyCriteria(kFamilySurfaces);
  EXPECT_EQ(filter.Histogram, (std::array<int32_t, 100>{}));
}

TEST_F(KorvFilterTest, CriteriaOnSurfacesAndDomains) {
  Kinds({13, 18});
  filter.Rebuild(true);
  const TProgramTextsOpen texts;
  struct TCase {
    std::vector<bool> materials;
    bool thickness;
    float low, high;
    std::vector<int32_t> surfaces, domains;
    std::string note;
  };
  // Surface 1 is 0.2 thick and surface 2 is 0.3, while the domain passes both thickness ranges. In
  // the last case surface 1 fails on material and surface 2 on thickness, so no surface is left,
  // but the domain of material 2 remains.
  const TCase cases[] = {
      {{false, false}, false, 0, 0, {1, 2}, {1}, ""},
      {{true, false}, false, 0, 0, {1}, {}, "material"},
      {{false, false}, true, 0.25f, 0.3f, {2}, {1}, "thickness"},
      {{false, true}, true, 0.2f, 0.25f, {}, {1}, "material, thickness"},
  };
  for (const TCase& c : cases) {
    filter.MaterialChecked = c.materials;
    filter.ThicknessCriterion = c.thickness;
    filter.ThicknessLow = c.low;
    filter.ThicknessHigh = c.high;
    TSwapLong rows;
    rows.Create();
    std::string note;
    uint8_t set = 0;
    filter.GetSurfaceRows(rows, 0x1E, note, set);
    EXPECT_EQ(Rows(rows), c.surfaces) << c.note;
    EXPECT_EQ(note, c.note);
    // The store still holds the surface rows here. The first case expects {1} after {1, 2}, so
    // each call must empty the store before it fills it.
    filter.GetDomainRows(rows, 0x1E, note, set);
    EXPECT_EQ(Rows(rows), c.domains) << c.note;
  }
  // The kind set argument narrows the rows: kind 4 only.
  filter.MaterialChecked = {false, false};
  filter.ThicknessCriterion = false;
  TSwapLong rows;
  rows.Create();
  std::string note;
  uint8_t set = 0;
  filter.GetSurfaceRows(rows, 0x10, note, set);
  EXPECT_EQ(Rows(rows), (std::vector<int32_t>{2}));
}

TEST_F(KorvFilterTest, TickChecksOnTheMaterialArrays) {
  filter.MaterialPresent = {true, false, true};
  struct TCase {
    std::vector<bool> checked;
    bool none, uniform;
  };
  // Element 0 belongs to material 1. Both checks look only at present materials, here 1 and 3:
  // uniform means that these are all ticked or all unticked, so {true, false, false} is mixed.
  const TCase cases[] = {
      {{false, false, false}, true, true},
      {{true, false, true}, false, true},
      {{false, true, false}, true, true},  // an absent material's tick counts for nothing
      {{true, false, false}, false, false},
  };
  for (const TCase& c : cases) {
    filter.MaterialChecked = c.checked;
    EXPECT_EQ(filter.NoMaterialChecked(), c.none);
    EXPECT_EQ(filter.MaterialsUniform(), c.uniform);
  }
  filter.MaterialChecked = {false, false, false};
  filter.CheckAllMaterials();
  EXPECT_EQ(filter.MaterialChecked, (std::vector<bool>{true, false, true}));
  filter.MaterialPresent = {false, false, false};
  // With no material present there is nothing to agree, and the answer must be false; a check that
  // merely searched for a difference would say true.
  EXPECT_FALSE(filter.MaterialsUniform());
}

TEST_F(KorvFilterTest, MembersOfTheStartingSetNeedAllTheirLines) {
  // Member 1: lines 1 and 2 (a truss first: its kind, material, section);
  // member 2: lines 3 and 4.
  const int32_t first[2] = {1, 2}, second[2] = {3, 4};
  // Lines have lengths 1 to 4, so member 1 is 1 + 2 = 3 long and member 2 is 3 + 4 = 7. These sums
  // are the member lengths expected below.
  db.SteelParams().AddParams(TSteelParamBytes{}, first, 2);
  db.SteelParams().AddParams(TSteelParamBytes{}, second, 2);
  filter.SelectAll();
  Kinds({2});
  filter.SetMemberMode(true);
  view.Parts = true;
  view.Lines = {1, 3, 4};
  filter.SetStartingSet(ssCurrentPart);
  filter.Rebuild(false);
  EXPECT_EQ(filter.StartMembers(), (std::vector<int32_t>{2}));
  EXPECT_DOUBLE_EQ(filter.MaxMemberLength, 7);
  Select(1);
  Select(3);
  Select(4);
  filter.SetStartingSet(ssSelected);
  filter.Rebuild(false);
  EXPECT_EQ(filter.StartMembers(), (std::vector<int32_t>{2}));
  filter.SetStartingSet(ssWhole);
  filter.Rebuild(false);
  // In member mode the range comes from the member lengths, 3 and 7, not from the line lengths 1
  // and 4.
  filter.ResetRange();
  EXPECT_DOUBLE_EQ(filter.RangeLow, 3);
  EXPECT_DOUBLE_EQ(filter.RangeHigh, 7);
  // Member mode marks the members' materials: member 2 starts with line 3.
  filter.SectionChecked = {false, true};
  TSwapLong rows;
  rows.Create();
  std::string note;
  uint8_t set = 0;
  filter.GetMemberRows(rows, 7, note, set);
  EXPECT_EQ(Rows(rows), (std::vector<int32_t>{2}));
  EXPECT_EQ(filter.MatchCount, 1);
}

TEST_F(KorvFilterTest, InclusionArraysFollowTheCountsWithoutASelectAll) {
  Kinds({2, 13});
  filter.Rebuild(true);
  // Lines and surfaces added after the last SelectAll.
  fixture::AddLine(db, 1, 6, lkBeam);
  fixture::AddSurface(db, {1, 2, 6}, {}, ekPlate, 1, 0.2f);
  filter.Rebuild(false);
  TSwapLong rows;
  rows.Create();
  std::string note;
  uint8_t set = 0;
  filter.GetLineRows(rows, 0xFFFF, note, set);
  EXPECT_EQ(Rows(rows), (std::vector<int32_t>{1, 2, 3, 4, 6}));
  filter.GetSurfaceRows(rows, 0xFF, note, set);
  EXPECT_EQ(Rows(rows), (std::vector<int32_t>{1, 2, 3}));
  // Element numbers start at 1, so 0 and negative numbers are answered with false and must never
  // reach the arrays as an index.
  EXPECT_FALSE(filter.LineIncluded(0));
  EXPECT_FALSE(filter.DomainIncluded(-1));
  // A line drawn after the last rebuild is not judged yet, so it is not kept
  // out of the selection.
  EXPECT_TRUE(filter.LineIncluded(1000));
}

// The default goes by priority: a selection in the table's own family, then the current part if
// parts are displayed, then the whole model. Parts stay on through the last checks, so the
// selected domain has to win over them.
TEST_F(KorvFilterTest, DefaultStartingSetAndSurfaceFamilies) {
  Kinds({18});
  filter.InitStartingSet();
  EXPECT_EQ(filter.StartingSet, ssWhole);
  view.Parts = true;
  filter.InitStartingSet();
  EXPECT_EQ(filter.StartingSet, ssCurrentPart);
  // A selected line does not count for a domain table; a selected domain does.
  Select(1);
  filter.InitStartingSet();
  EXPECT_EQ(filter.StartingSet, ssCurrentPart);
  db.Domains().SetFlag(1, kFlagsSelected, true);
  filter.InitStartingSet();
  EXPECT_EQ(filter.StartingSet, ssSelected);

  int32_t families = -1;
  filter.SurfaceResultFamilies(families);
  EXPECT_EQ(families, 6);  // kinds 3 and 4, none of 1 and 2
  // 0x18 is 8 + 16, bits 3 and 4, numbered by kind as in the masks.
  EXPECT_EQ(filter.SurfaceKindsPresent(), 0x18);
}

TEST_F(KorvFilterTest, TheModelOwnsTheFilterAndResetsItWhenAMaterialGoes) {
  // A third material that no element uses, so that it goes without asking.
  TMaterialRec m{};
  m.Name.Set("M3");
  db.Materials().AddMaterial(m);
  TKorvFilter& f = EnsureModelFilter(db);
  EXPECT_EQ(&f, &EnsureModelFilter(db));
  EXPECT_EQ(ModelFilter(db), &f);
  // The arrays get their three entries first; the criteria set next are there so that a reset can
  // be seen.
  f.SelectAll();
  f.LengthCriterion = true;
  f.MaterialChecked = {true, true, true};
  ASSERT_TRUE(db.Materials().DeleteMaterial(3));
  // The same filter object lives on but must have dropped its criterion and its third tick by
  // itself. Ticks go by position, so an array of the old length would no longer match the
  // materials.
  EXPECT_FALSE(f.LengthCriterion);
  EXPECT_EQ(f.MaterialChecked, (std::vector<bool>{true, true}));
  // The model gives up its filter here, so the reference f must not be used after this call.
  db.SetElementFilter(nullptr);
  EXPECT_EQ(ModelFilter(db), nullptr);
}
