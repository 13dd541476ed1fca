// Labels of the result components in both forms with and without unit, the
// drawings' label and unit object, the special codes of the result dialog
// and the pick filters of the function diagrams.
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "results/texts/ResultLabels.h"

#include <set>

#include "results/texts/tests/TextsModelFixture.h"

namespace {

// Checks the label functions with tables whose rows pair a component id with text numbers and a
// quantity, so that the expected label is put together from the language tables through P and D. U
// adds the bracketed unit of the same quantity objects. Outputs are filled with marker content
// before many of the calls, which tells an output that was written from one left alone. Some tests
// first change state the functions read, such as a display unit or the attached design code.
class ResultLabelsTest : public TextsTest {
 protected:
  // Reads the unit name at the time of the call, so an expectation follows the display unit set at
  // that moment. The object is dereferenced unchecked, so q must be the index of an existing
  // quantity object. An empty unit name gives " []".
  static std::string U(int32_t q) { return " [" + GetQuantityObject(q)->GetUnitName() + "]"; }
};

TEST_F(ResultLabelsTest, EveryGroupInBothFormsWithAndWithoutUnit) {
  struct TCase {
    // Only the rows for 15 and 16 pass a nonzero extra; there it picks the quantity of the
    // influence value, and 4 and 5 both lead to a length.
    int32_t id, extra, program, document, quantity;  // quantity 0: no unit
  };
  // Components may share a text and differ only in their unit. Ids 1, 69 and 171 all read 557 and
  // 24, but only 1 shows a unit; 50 and 58 share 656 and 125, one with a line force and the other
  // with an area force.
  const TCase cases[] = {
      {1, 0, 557, 24, DisplacementQty},   {4, 0, 560, 27, RotationQty},      {7, 0, 563, 30, DisplacementQty},
      {8, 0, 564, 31, RotationQty},       {9, 0, 571, 39, ResultForceQty},   {14, 0, 576, 44, ResultMomentQty},
      {15, 4, 645, 114, InfluenceLengthQty}, {16, 5, 646, 115, InfluenceLengthQty}, {17, 0, 647, 116, 0},
      {18, 0, 582, 51, ResultLineForceQty}, {21, 0, 585, 54, ResultLineMomentQty}, {29, 0, 593, 62, AngleQty},
      {32, 0, 596, 65, AngleQty},         {35, 0, 599, 68, ResultLineMomentQty}, {36, 0, 600, 69, ResultLineMomentQty},
      {37, 0, 577, 45, StressQty},        {41, 0, 581, 49, StressQty},       {42, 0, 648, 117, ResultForceQty},
      {49, 0, 655, 124, ResultMomentQty}, {50, 0, 656, 125, ResultLineForceQty}, {57, 0, 663, 132, ResultLineMomentQty},
      {58, 0, 656, 125, ResultAreaForceQty}, {61, 0, 13171, 134, ResultAreaForceQty}, {62, 0, 648, 117, ResultForceQty},
      {67, 0, 653, 122, ResultMomentQty}, {68, 0, 571, 39, ResultForceQty},  {69, 0, 557, 24, 0},
      {80, 0, 568, 35, 0},                {81, 0, 664, 137, RebarAmountQty}, {87, 0, 618, 87, StressQty},
      {95, 0, 626, 95, AngleQty},         {104, 0, 635, 104, AngleQty},      {113, 0, 644, 113, AngleQty},
      {112, 0, 643, 112, StressQty},      {114, 0, 676, 157, CrackWidthQty}, {118, 0, 680, 161, AngleQty},
      {122, 0, 601, 70, PercentQty},      {155, 0, 4114, 3, UtilisationQty}, {156, 0, 682, 151, RebarLengthQty},
      {162, 0, 4116, 2, 0},               {163, 0, 670, 143, RebarAmountQty}, {169, 0, 688, 178, BedModulusQty},
      {170, 0, 689, 179, BedModulusQty},  {171, 0, 557, 24, 0},              {178, 0, 564, 31, 0},
      {179, 0, 698, 183, ResultLineMomentQty}, {188, 0, 707, 192, ResultLineMomentQty},
      {0, 0, 556, 23, 0},                 {190, 0, 709, 194, ResultLineMomentQty},
  };
  for (const TCase& c : cases) {
    // The marker must vanish with the first call. The same string then passes through all four
    // calls, so a function that appended instead of replacing would fail at the next check.
    std::string s = "left over";
    GetResultLabel(c.id, false, c.extra, s);
    EXPECT_EQ(s, P(c.program)) << c.id;
    GetResultLabel(c.id, true, c.extra, s);
    // A component without a quantity must read the same with the unit asked for: 17 gives P(647)
    // with no brackets after it.
    EXPECT_EQ(s, P(c.program) + (c.quantity ? U(c.quantity) : "")) << c.id;
    GetResultLabelDoc(c.id, false, c.extra, s);
    EXPECT_EQ(s, D(c.document)) << c.id;
    GetResultLabelDoc(c.id, true, c.extra, s);
    EXPECT_EQ(s, D(c.document) + (c.quantity ? U(c.quantity) : "")) << c.id;
  }
}

// Group 15's document form leaves out a unit without a name.
// Every reinforcement layer and the bed reaction of a surface support read a
// label of their own, in the program's and in the document's form.
TEST_F(ResultLabelsTest, ReinforcementLayersAndTheBedReactionAreTold) {
  for (auto label : {&GetResultLabel, &GetResultLabelDoc}) {
    // The set starts empty for each function, so a text may occur in both forms but not twice
    // within one.
    std::set<std::string> seen;
    for (int32_t id : {61, 81, 82, 83, 84, 85, 86}) {
      std::string s;
      label(id, false, 0, s);
      EXPECT_FALSE(s.empty()) << id;
      EXPECT_TRUE(seen.insert(s).second) << id << " reads the label of another component: " << s;
    }
  }
}

TEST_F(ResultLabelsTest, InfluenceUnitWithoutNameIsLeftOut) {
  // This changes the shared object itself, so the label functions see the nameless unit too. The
  // assertion below makes sure that 99 really yields an empty name before anything is concluded
  // from it.
  GetQuantityObject(InfluenceRatioQty)->DisplayUnit = 99;
  ASSERT_EQ(GetQuantityObject(InfluenceRatioQty)->GetUnitName(), "");
  std::string s;
  // With extra 1 component 15 takes the ratio quantity, not the length used with extra 4 above.
  GetResultLabelDoc(15, true, 1, s);
  EXPECT_EQ(s, D(114));
  GetResultLabel(15, true, 1, s);
  // The program's form keeps the empty brackets, unlike the document's form.
  EXPECT_EQ(s, P(645) + " []");
}

// Group 130 is the design code's: its names in the short form, its units.
TEST_F(ResultLabelsTest, DesignCodeNamesItsOwnGroup) {
  // The code has to be attached before its names are read, since both the expected and the actual
  // labels come from it.
  db.AttachDesignCode(db.CreateDesignCode(dcEurocode));
  const TDBSzabvanyObj& code = db.DesignCode();
  std::string want, s;
  code.ComponentName(3, true, want, true);
  ASSERT_FALSE(want.empty());
  // Ids of this group map to the code's own numbering by subtracting 129: 132 is its component 3,
  // 154 its component 25 and 130 its component 1.
  GetResultLabel(132, true, 0, s);
  EXPECT_EQ(s, want);
  code.ComponentShortName(25, false, want, true);
  GetResultLabelDoc(154, false, 0, s);
  EXPECT_EQ(s, want);
  const TMertekObj* unit = nullptr;
  code.ComponentShortName(1, false, want, true);
  ResultLabelAndUnit(130, 0, s, 0, unit);
  EXPECT_EQ(s, want);
  // Compares addresses: the drawing must get the code's own unit object, not an equal one.
  EXPECT_EQ(unit, code.ComponentUnit(1));
}

// ResultLabelAndUnit hands out the label and the unit object separately, and may write one without
// the other: 16 with extra 0 sets the label but leaves the unit.
TEST_F(ResultLabelsTest, DrawingLabelsAndUnits) {
  struct TCase {
    int32_t id, extra;
    std::string label;
    int32_t quantity;  // -1: left as it was, 0: none
  };
  // Angle components are labelled by the values they belong to. 95 has an angle unit in the
  // dialogs' labels, but here it reads D(93) and D(94) joined by a comma, with the stress unit. 69
  // and 178, which show no unit there, get quantity objects 46 and 47 here.
  const TCase cases[] = {
      {1, 0, D(24), DisplacementQty},      {8, 0, D(31), RotationQty},
      {16, 5, D(115), InfluenceLengthQty}, {16, 0, D(115), -1},
      {29, 0, D(60) + "," + D(61), ResultLineForceQty}, {32, 0, D(63) + "," + D(64), ResultLineMomentQty},
      {30, 0, D(63), ResultLineMomentQty}, {69, 0, D(24), 46},
      {95, 0, D(93) + "," + D(94), StressQty}, {113, 0, D(111) + "," + D(112), StressQty},
      {118, 0, D(157), CrackWidthQty},     {119, 0, D(158), CrackWidthQty},
      {162, 0, D(2), 0},                   {178, 0, D(31), 47},
      {77, 0, "kept", -1},                 {120, 0, "kept", -1},
      {191, 0, "kept", -1},                {0, 0, "kept", -1},
  };
  const TMertekObj* kept = GetQuantityObject(1);
  for (const TCase& c : cases) {
    std::string label = "kept";
    const TMertekObj* unit = kept;
    ResultLabelAndUnit(c.id, 3, label, c.extra, unit);
    EXPECT_EQ(label, c.label) << c.id;
    const TMertekObj* want = c.quantity < 0 ? kept : c.quantity == 0 ? nullptr : GetQuantityObject(c.quantity);
    EXPECT_EQ(unit, want) << c.id;
  }
}

TEST_F(ResultLabelsTest, SpecialCodesAndStressForms) {
  std::string s = "kept";
  GetSpecialComponentLabel(-1, true, s);
  EXPECT_EQ(s, D(172) + U(RebarAmountQty));
  GetSpecialComponentLabel(-14, false, s);
  EXPECT_EQ(s, D(56));
  GetSpecialComponentLabel(-8, true, s);
  EXPECT_EQ(s, D(165) + U(AngleQty));
  // The marker is set again because the calls above overwrote it. Neither -15, just past the code
  // -14 used above, nor 0 may touch the text, so one check serves both calls.
  s = "kept";
  GetSpecialComponentLabel(-15, true, s);
  GetSpecialComponentLabel(0, true, s);
  EXPECT_EQ(s, "kept");
  // The alternative form reads other texts for the same id: 95 gives 617 here and 626 in
  // GetResultLabel.
  GetStressLabelAlt(95, true, s);
  EXPECT_EQ(s, P(617) + U(AngleQty));
  GetStressLabelAlt(88, false, s);
  EXPECT_EQ(s, P(610));
  GetGroup37ResultName(true, s);
  EXPECT_EQ(s, D(50) + U(StressQty));
}

TEST_F(ResultLabelsTest, PickFilters) {
  struct TCase {
    int32_t id;
    uint16_t lines;
    uint8_t surfaces, nodalSupports, beddedLines, beddedSurfaces, nodes;
  };
  // The masks combine kinds bit by bit: 0x7 for component 9 sets bits 0 to 2, and 0x26 for 50 sets
  // bits 1, 2 and 5. Component 15 has a filter that picks nothing, which differs from having no
  // filter at all.
  const TCase cases[] = {
      {1, 0, 0, 0, 0, 0, 1},       {9, 0x7, 0, 0, 0, 0, 0},     {155, 0x7, 0, 0, 0, 0, 0},
      {41, 0x6, 0, 0, 0, 0, 0},    {15, 0, 0, 0, 0, 0, 0},      {20, 0, 0x16, 0, 0, 0, 0},
      {90, 0, 0x18, 0, 0, 0, 0},   {45, 0, 0, 1, 0, 0, 0},      {50, 0x26, 0, 0, 1, 0, 0},
      {60, 0, 0x1E, 0, 0, 1, 0},   {66, 0x8, 0, 0, 0, 0, 0},    {68, 0x10, 0, 0, 0, 0, 0},
      {175, 0, 0, 0, 0, 0, 1},     {170, 0, 0x1A, 0, 0, 0, 0},  {113, 0, 0x1E, 0, 0, 0, 0},
  };
  for (const TCase& c : cases) {
    TDiagramPickFilter f;
    // Filling with 0xEE exposes any field the function forgets to write, including the reserved
    // bytes, which must come back as zero.
    std::memset(&f, 0xEE, sizeof f);
    GetDiagramPickFilter(c.id, f);
    EXPECT_EQ(uint16_t(f.LineKinds), c.lines) << c.id;
    EXPECT_EQ(f.SurfaceKinds, c.surfaces) << c.id;
    EXPECT_EQ(f.NodalSupports, c.nodalSupports) << c.id;
    EXPECT_EQ(f.BeddedLines, c.beddedLines) << c.id;
    EXPECT_EQ(f.BeddedSurfaces, c.beddedSurfaces) << c.id;
    EXPECT_EQ(f.Nodes, c.nodes) << c.id;
    EXPECT_EQ(f.Reserved[0] | f.Reserved[1], 0) << c.id;
  }
  // For these ids the function must leave the caller's filter as it was, so a caller has to
  // initialise it beforehand.
  for (int32_t id : {0, 77, 120, 125, 131, 162, 179, -3}) {
    TDiagramPickFilter f;
    std::memset(&f, 0xEE, sizeof f);
    GetDiagramPickFilter(id, f);
    EXPECT_EQ(f.Nodes, 0xEE) << id;
  }
}

}  // namespace
