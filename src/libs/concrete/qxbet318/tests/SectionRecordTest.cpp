// The cross-section record: its initial values, the outline's extents, the
// merged calculation bars, rotation about the origin, the release of an
// attached clause result by its kind, and the calculation data being reset
// or freed without touching the caller's arrays.
#include "libs/concrete/qxbet318/SectionRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "libs/concrete/qxbet318/ClauseEntries.h"
#include "libs/concrete/qxbet318/NenMaterialData.h"

namespace {

constexpr double kRoundBar12 = M_PI * 36.0;  // π·12²/4

// Each test gets its own fixture, so no record, table or rectangle carries over from one test to
// the next. The fixture owns the outlines and parts; the record only points at them.
struct SectionFixture : ::testing::Test {
  SectionFixture() {
    // With every entry zero no clause function is bound, and a test that needs one has to bind it
    // in this table first.
    std::memset(&table, 0, sizeof table);
    std::memset(&drsn, 0xAB, sizeof drsn);  // whatever the caller's memory held
    // The record is garbage at this point, so initialising may only overwrite its pointers.
    // Freeing what they seem to hold would crash here.
    QXBET_Init_Drsn(&table, &drsn);
  }
  // Runs after the test body's local variables are gone, so drsn.bars may already dangle. The
  // release therefore has to leave the bar array unread.
  ~SectionFixture() override { QXBET_Delete_Drsn_Ber(&table, &drsn); }

  // A rectangle of concrete from (x0, y0) to (x1, y1).
  void AddRectangle(double x0, double y0, double x1, double y1, MateriaalRecord* material = nullptr) {
    // The corners run counter-clockwise from (x0, y0), so index 2 is the corner (x1, y1) that the
    // rotation test follows.
    outlines.push_back({{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}});
    // Growing this vector can move it. A record that was given parts.data() earlier must be given
    // it again before it is used, as the extents test does after adding the flange.
    parts.push_back(DrsnOppervlak{});
    parts.back().material = material;
    parts.back().count = 4;
    for (size_t i = 0; i < parts.size(); ++i) parts[i].points = outlines[i].data();
  }
  // Bars share x = 50 unless a test changes it, so by default they differ in height only. The two
  // counts are separate because area1 follows count1 and area2 follows count2.
  static LangsStaaf Bar(double y, double diameter = 12, double count1 = 1, double count2 = 1,
                        MateriaalRecord* steel = nullptr, double stress = 0, int32_t type = 1) {
    LangsStaaf bar{};
    bar.x = 50;
    bar.y = y;
    bar.diameter = diameter;
    bar.barType = type;
    bar.steel = steel;
    bar.count1 = count1;
    bar.count2 = count2;
    bar.initialStress = stress;
    return bar;
  }

  BetonDllTable table;
  DrsnRecord drsn;
  std::vector<std::vector<DrsnPunt>> outlines;
  std::vector<DrsnOppervlak> parts;
};

TEST_F(SectionFixture, ANewRecordHoldsItsInitialValues) {
  EXPECT_EQ(drsn.kind, 0);
  EXPECT_EQ(drsn.partCount, 0);
  EXPECT_EQ(drsn.parts, nullptr);
  EXPECT_EQ(drsn.bars, nullptr);
  // One below the limit of -999999998 that the EC2 bending code compares with, so a new record
  // counts as having no bar positions and the levels are taken from the bars.
  EXPECT_EQ(drsn.position1, -999999999.0);
  EXPECT_EQ(drsn.position2, -999999999.0);
  EXPECT_EQ(drsn.accuracy, 0.001);
  EXPECT_EQ(drsn.angle, 0.0);
  // The extents start inverted, so the first outline point replaces both the minimum and the
  // maximum.
  EXPECT_EQ(drsn.yMin, 1e10);
  EXPECT_EQ(drsn.yMax, -1e10);
  EXPECT_EQ(drsn.height, 0.0);
  EXPECT_EQ(drsn.ber, nullptr);
  EXPECT_EQ(drsn.resultKind, 0);
  EXPECT_EQ(drsn.result, nullptr);
  for (const MnkDiagram& slot : drsn.diagrams) {
    EXPECT_EQ(slot.count, 0);
    EXPECT_EQ(slot.capacity, 0);
    EXPECT_EQ(slot.points, nullptr);
  }
}

TEST_F(SectionFixture, OutlineGivesPartAndSectionExtents) {
  AddRectangle(0, 0, 1000, 200);
  QXBET_Set_Drsn_Oppervlak(&table, &drsn, 1, 1, parts.data());
  EXPECT_EQ(drsn.kind, 1);
  EXPECT_EQ(parts[0].xMin, 0);
  EXPECT_EQ(parts[0].xMax, 1000);
  EXPECT_EQ(parts[0].yMin, 0);
  EXPECT_EQ(parts[0].yMax, 200);
  EXPECT_EQ(drsn.yMin, 0);
  EXPECT_EQ(drsn.yMax, 200);
  EXPECT_EQ(drsn.height, 200);

  AddRectangle(-100, 200, 1100, 350);  // a flange on top
  // The extents span both parts: the first covers y 0 to 200 and the flange 200 to 350, which
  // gives a height of 350.
  QXBET_Set_Drsn_Oppervlak(&table, &drsn, 1, 2, parts.data());
  EXPECT_EQ(drsn.yMin, 0);
  EXPECT_EQ(drsn.yMax, 350);
  EXPECT_EQ(drsn.height, 350);
}

TEST_F(SectionFixture, NoPartsOrANullArrayLeaveTheSectionEmpty) {
  QXBET_Set_Drsn_Oppervlak(&table, &drsn, 1, 0, nullptr);
  EXPECT_EQ(drsn.yMin, 1e10);
  EXPECT_EQ(drsn.yMax, -1e10);
  // The height is still yMax − yMin, here -1e10 − 1e10, so a negative height marks a section
  // without an outline.
  EXPECT_EQ(drsn.height, -2e10);
  // A positive count with no array counts as none, never read.
  QXBET_Set_Drsn_Oppervlak(&table, &drsn, 1, 3, nullptr);
  EXPECT_EQ(drsn.partCount, 0);
  EXPECT_EQ(drsn.height, -2e10);
  QXBET_Set_Drsn_LangsWapening(&table, &drsn, 5, nullptr);
  EXPECT_EQ(drsn.barCount, 0);
  // Having no bars is a valid outcome: the build returns 1 with an empty list.
  ASSERT_EQ(concrete::Bepaal_BerStaven(&table, &drsn), 1);
  EXPECT_EQ(drsn.berCount, 0);
  EXPECT_EQ(drsn.hasBars, 0);
}

// Each row pairs a plain bar at height 40 with a second one that differs in a single property.
// Height and diameter may differ by less than 0.001; another steel, bar type or initial stress
// keeps the bars apart.
TEST_F(SectionFixture, BarsThatActAlikeMergeWithinAThousandth) {
  MateriaalRecord steelA{}, steelB{};
  struct Row {
    const char* what;
    LangsStaaf second;
    int32_t entries;  // calculation bars of the first bar and this one
  };
  const Row rows[] = {
      {"same height", Bar(40), 1},
      {"0.0005 higher", Bar(40.0005), 1},
      {"0.002 higher", Bar(40.002), 2},
      {"other diameter", Bar(40, 16), 2},
      {"diameter 0.0005 apart", Bar(40, 12.0005), 1},
      {"other steel", Bar(40, 12, 1, 1, &steelB), 2},
      {"other bar type", Bar(40, 12, 1, 1, &steelA, 0, 2), 2},
      {"other initial stress", Bar(40, 12, 1, 1, &steelA, 1000), 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<LangsStaaf> bars = {Bar(40, 12, 1, 1, &steelA), row.second};
    // Rows that name no steel get that of the first bar, so the steel differs only in the row
    // meant to test it.
    if (bars[1].steel == nullptr) bars[1].steel = &steelA;
    // The same record serves all rows. Setting the bars drops the list of the previous row, so its
    // entries don't count towards this one.
    QXBET_Set_Drsn_LangsWapening(&table, &drsn, 2, bars.data());
    ASSERT_EQ(concrete::Bepaal_BerStaven(&table, &drsn), 1);
    ASSERT_EQ(drsn.berCount, row.entries);
    EXPECT_EQ(drsn.hasBars, 1);
    if (row.entries == 1) {
      // The area products come from the summed counts and the area of the
      // bar merged last.
      const double area = M_PI * row.second.diameter * row.second.diameter / 4;
      EXPECT_EQ(drsn.ber[0].count1, 2);
      EXPECT_EQ(drsn.ber[0].count2, 2);
      // The tolerance is tight enough to tell the diameters apart: for two bars, 12 and 12.0005
      // differ by about 0.019 in area.
      EXPECT_NEAR(drsn.ber[0].area2, 2 * area, 1e-9);
      EXPECT_NEAR(drsn.ber[0].area1, 2 * area, 1e-9);
    }
  }
}

// The input is out of order and holds two bars at height 40. These merge, the bar at 100 drops
// out, and the list comes back with the lowest bar first.
TEST_F(SectionFixture, CalculationBarsCarryTheirInputSortedByHeight) {
  MateriaalRecord steel{};
  std::vector<LangsStaaf> bars = {
      Bar(160, 12, 3, 2, &steel, 1200),
      Bar(40, 12, 2, 4, &steel),
      Bar(100, 12, 5, 0, &steel),  // carries no area: left out however many bars count 1 holds
      Bar(40, 12, 1, 1, &steel),
  };
  bars[0].layer = 2;
  QXBET_Set_Drsn_LangsWapening(&table, &drsn, 4, bars.data());
  ASSERT_EQ(concrete::Bepaal_BerStaven(&table, &drsn), 1);
  ASSERT_EQ(drsn.berCount, 2);
  EXPECT_EQ(drsn.hasBars, 1);
  // One bar with an initial stress is enough to mark the whole section as prestressed.
  EXPECT_EQ(drsn.prestressed, 1);
  const BerStaaf& low = drsn.ber[0];
  EXPECT_EQ(low.y, 40);
  // Both counts are summed over the merged bars: 2 + 1 for count1 and 4 + 1 for count2.
  EXPECT_EQ(low.count1, 3);
  EXPECT_EQ(low.count2, 5);
  EXPECT_NEAR(low.area2, 5 * kRoundBar12, 1e-9);
  EXPECT_NEAR(low.area1, 3 * kRoundBar12, 1e-9);
  const BerStaaf& high = drsn.ber[1];
  EXPECT_EQ(high.y, 160);
  EXPECT_EQ(high.steel, &steel);
  EXPECT_EQ(high.barType, 1);
  EXPECT_EQ(high.diameter, 12);
  // The one initial stress of the input is copied into three fields of the calculation bar, while
  // its strain starts at zero.
  EXPECT_EQ(high.initialStress, 1200);
  EXPECT_EQ(high.prestressLoadStress, 1200);
  EXPECT_EQ(high.integrationStress, 1200);
  EXPECT_EQ(high.zero1, 0);
  EXPECT_EQ(high.zero2, 0);
  EXPECT_EQ(high.initialStrain, 0);
  // The list has room for more than the four input bars, although only two entries came out.
  EXPECT_GT(drsn.berCapacity, 4);
}

TEST_F(SectionFixture, BarsWithBadNumbersStayOutOfTheCalculation) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Each of the first six bars has one bad number: height, diameter (twice), count1, count2 or
  // initial stress. They are skipped one by one and the build still succeeds. The last bar is kept
  // although it has no steel.
  std::vector<LangsStaaf> bars = {Bar(nan), Bar(40, nan), Bar(40, -12), Bar(40, 12, -1, 1), Bar(40, 12, 1, inf),
                                  Bar(40, 12, 1, 1, nullptr, nan), Bar(60)};
  QXBET_Set_Drsn_LangsWapening(&table, &drsn, static_cast<int32_t>(bars.size()), bars.data());
  ASSERT_EQ(concrete::Bepaal_BerStaven(&table, &drsn), 1);
  ASSERT_EQ(drsn.berCount, 1);
  EXPECT_EQ(drsn.ber[0].y, 60);
}

TEST_F(SectionFixture, RotatingByTheAngleLastAppliedDoesNothing) {
  AddRectangle(0, 0, 1000, 200);
  std::vector<LangsStaaf> bars = {Bar(40)};
  bars[0].x = 100;
  QXBET_Set_Drsn_Oppervlak(&table, &drsn, 1, 1, parts.data());
  QXBET_Set_Drsn_LangsWapening(&table, &drsn, 1, bars.data());
  QXBET_Rotate_Drsn(&table, &drsn, 30);
  EXPECT_EQ(drsn.angle, 30);
  // The angle equals the stored one, so the call leaves the points where they are.
  QXBET_Rotate_Drsn(&table, &drsn, 30);  // the same angle again: not rotated twice
  QXBET_Rotate_Drsn(&table, &drsn, 60);  // by 60 more, not to 60
  // The field holds the last angle passed in, not the total turn of 90 degrees.
  EXPECT_EQ(drsn.angle, 60);
  // 90 degrees in all: (x, y) became (−y, x).
  EXPECT_NEAR(outlines[0][2].x, -200, 1e-9);
  EXPECT_NEAR(outlines[0][2].y, 1000, 1e-9);
  // The points and bars are turned in place in the caller's own arrays: the bar at (100, 40) ends
  // at (-40, 100).
  EXPECT_NEAR(bars[0].x, -40, 1e-9);
  EXPECT_NEAR(bars[0].y, 100, 1e-9);
  // The extents are worked out again from the turned points. The 1000 wide and 200 high rectangle
  // is now 200 wide and 1000 high.
  EXPECT_NEAR(parts[0].xMin, -200, 1e-9);
  EXPECT_NEAR(parts[0].xMax, 0, 1e-9);
  EXPECT_NEAR(drsn.yMin, 0, 1e-9);
  EXPECT_NEAR(drsn.height, 1000, 1e-9);
  EXPECT_EQ(drsn.kind, 1);
}

TEST_F(SectionFixture, EverySetFunctionButTheAccuracyResetsTheCalculationData) {
  std::vector<LangsStaaf> bars = {Bar(40)};
  QXBET_Set_Drsn_LangsWapening(&table, &drsn, 1, bars.data());
  // A list has to exist first, so that a reset shows as berCount falling from 1 to 0.
  ASSERT_EQ(concrete::Bepaal_BerStaven(&table, &drsn), 1);
  BerStaaf* list = drsn.ber;
  QXBET_Set_Wap_Perc_Nauw(&table, &drsn, 0.01);
  EXPECT_EQ(drsn.accuracy, 0.01);
  // Changing the accuracy leaves the built list in use.
  EXPECT_EQ(drsn.berCount, 1);
  QXBET_Set_Drsn_Pos_LangsWapening(&table, &drsn, 40, 160);
  EXPECT_EQ(drsn.position1, 40);
  EXPECT_EQ(drsn.position2, 160);
  EXPECT_EQ(drsn.berCount, 0);
  EXPECT_EQ(drsn.ber, list);  // the list's memory is kept for the next build
  // NaN is ignored and the accuracy set before stays in force.
  QXBET_Set_Wap_Perc_Nauw(&table, &drsn, std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(drsn.accuracy, 0.01);
  QXBET_Delete_Drsn_Ber(&table, &drsn);
  EXPECT_EQ(drsn.ber, nullptr);
  EXPECT_EQ(drsn.berCapacity, 0);
  EXPECT_EQ(drsn.bars, bars.data());  // the caller's array is the caller's
  EXPECT_EQ(bars[0].y, 40);
}

// Resetting and deleting differ: the reset frees the details but keeps the point array and its
// capacity for reuse, the delete gives up the array as well.
TEST_F(SectionFixture, EmptyingADiagramSlotFreesThePointsDetails) {
  // Three points in an array of three: the count's point past the counted
  // ones is freed too, and nothing beyond the array is read.
  for (int count : {1, 3}) {
    MnkDiagram& slot = drsn.diagrams[2];
    slot.capacity = 3;
    slot.count = count;
    // The record takes over this memory. The details are freed by the reset and the array by the
    // delete below, so the test frees neither.
    slot.points = static_cast<MnkPunt*>(std::calloc(3, sizeof(MnkPunt)));
    // For a count of 1 this fills points 0 and 1, for a count of 3 the whole array, where there is
    // no further point to fill.
    for (int i = 0; i < 3 && i <= count; ++i) {
      slot.points[i].detailCount = 2;
      slot.points[i].details = std::malloc(64);
    }
    QXBET_Init_Drsn_Ber(&table, &drsn);
    EXPECT_EQ(slot.count, 0);
    EXPECT_EQ(slot.capacity, 3);
    ASSERT_NE(slot.points, nullptr);
    for (int i = 0; i < 3 && i <= count; ++i) EXPECT_EQ(slot.points[i].details, nullptr);
    QXBET_Delete_Drsn_Ber(&table, &drsn);
    EXPECT_EQ(slot.points, nullptr);
    EXPECT_EQ(slot.capacity, 0);
  }
}

// What the stand-in result releases saw.
int nenResultReleases = 0;
int ec2ResultReleases = 0;
// Does what a clause library's release is expected to do: free the result and clear both the
// pointer and the kind. The counter shows which of the two releases was called.
void StandInNenRelease(BetonDllTable*, DrsnRecord* drsn) {
  ++nenResultReleases;
  std::free(drsn->result);
  drsn->result = nullptr;
  drsn->resultKind = 0;
}
void StandInEc2Release(BetonDllTable*, DrsnRecord* drsn) {
  ++ec2ResultReleases;
  std::free(drsn->result);
  drsn->result = nullptr;
  drsn->resultKind = 0;
}

TEST_F(SectionFixture, AClauseResultIsReleasedByTheLibraryOfItsKind) {
  // Entry 190 receives the release for the NEN kinds and entry 40 the one for the other kinds that
  // aren't zero.
  BetonSetVoidEntry<concrete::clause::DeleteResultFn>(&table, 190, &StandInNenRelease);
  BetonSetVoidEntry<concrete::clause::DeleteResultFn>(&table, 40, &StandInEc2Release);
  // The rows probe the boundary: 672000001 goes to the NEN release, while 672000000 itself and a
  // small kind such as 5 go to the EC2 one. Kind 0 means nothing is attached, so neither is
  // called.
  const struct {
    int32_t kind;
    int nen, ec2;
  } rows[] = {{672000811, 1, 0}, {672000001, 1, 0}, {672000000, 0, 1}, {5, 0, 1}, {0, 0, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.kind);
    nenResultReleases = ec2ResultReleases = 0;
    drsn.resultKind = row.kind;
    drsn.result = row.kind ? std::malloc(16) : nullptr;
    QXBET_Delete_Result(&table, &drsn);
    EXPECT_EQ(nenResultReleases, row.nen);
    EXPECT_EQ(ec2ResultReleases, row.ec2);
    EXPECT_EQ(drsn.resultKind, 0);
    EXPECT_EQ(drsn.result, nullptr);
  }
}

// Nothing is bound in the table here. The reset has to keep the pointer and kind, because clearing
// them would lose memory that nobody has released.
TEST_F(SectionFixture, AResultWhoseReleaseIsNotBoundStaysAttached) {
  int block = 0;
  drsn.resultKind = 672000811;
  // This is a local variable, so an attempt to free it would crash the test.
  drsn.result = &block;
  QXBET_Init_Drsn_Ber(&table, &drsn);
  EXPECT_EQ(drsn.resultKind, 672000811);
  EXPECT_EQ(drsn.result, &block);
  // Detached by hand, because block is gone by the time the fixture's destructor releases the
  // record.
  drsn.resultKind = 0;
  drsn.result = nullptr;
}

TEST(BarsOnACircleTest, BarsGoRoundFromTheXAxis) {
  MateriaalRecord steel{};
  LangsStaaf bars[4] = {};
  // The layer and initial stress are not arguments of the function, so they are preset to show
  // that it leaves them as they were.
  for (LangsStaaf& bar : bars) bar.layer = 7, bar.initialStress = 5;
  ASSERT_EQ(QXBET_Set_Wapening_Rond(nullptr, bars, 4, &steel, 16, 1, 100), 1);
  // Four bars stand 360/4 = 90 degrees apart on a radius of 100, counter-clockwise from (100, 0).
  const double expected[4][2] = {{100, 0}, {0, 100}, {-100, 0}, {0, -100}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(bars[i].x, expected[i][0], 1e-9);
    EXPECT_NEAR(bars[i].y, expected[i][1], 1e-9);
    EXPECT_EQ(bars[i].diameter, 16);
    EXPECT_EQ(bars[i].barType, 1);
    EXPECT_EQ(bars[i].steel, &steel);
    EXPECT_EQ(bars[i].count1, 1);
    EXPECT_EQ(bars[i].count2, 1);
    EXPECT_EQ(bars[i].layer, 7);
    EXPECT_EQ(bars[i].initialStress, 5);
  }
  // A zero count, a negative diameter, a NaN radius and a missing array are each refused with 0,
  // before anything is written to the bar.
  LangsStaaf untouched{};
  EXPECT_EQ(QXBET_Set_Wapening_Rond(nullptr, &untouched, 0, &steel, 16, 1, 100), 0);
  EXPECT_EQ(QXBET_Set_Wapening_Rond(nullptr, &untouched, 1, &steel, -16, 1, 100), 0);
  EXPECT_EQ(QXBET_Set_Wapening_Rond(nullptr, &untouched, 1, &steel, 16, 1, std::nan("")), 0);
  EXPECT_EQ(QXBET_Set_Wapening_Rond(nullptr, nullptr, 4, &steel, 16, 1, 100), 0);
  EXPECT_EQ(untouched.diameter, 0);
}

TEST_F(SectionFixture, GradeAtALevelIsThatOfTheFirstPartHoldingIt) {
  auto* data = static_cast<NenBetonGegevens*>(std::calloc(1, sizeof(NenBetonGegevens)));
  data->grade = 25;
  auto* data35 = static_cast<NenBetonGegevens*>(std::calloc(1, sizeof(NenBetonGegevens)));
  data35->grade = 35;
  // The steel has no data, so its kind has to be checked before a grade is read from it.
  MateriaalRecord b25{1, 0, data}, b35{1, 0, data35}, steel{2, 0, nullptr};
  AddRectangle(0, 0, 300, 400, &b25);
  AddRectangle(0, 400, 300, 600, &b35);
  AddRectangle(-50, 500, 0, 700, &steel);
  AddRectangle(-50, 500, 350, 800, &b35);
  QXBET_Set_Drsn_Oppervlak(&table, &drsn, 1, 4, parts.data());
  // Level 400 lies on the edge of two parts and takes 25 from the first. At 650 the steel part
  // comes before the last concrete part, which gives 0 although that concrete also holds the
  // level. Levels -1 and 900 lie outside all parts.
  const struct {
    double y, grade;
  } rows[] = {{200, 25}, {400, 25}, {450, 35}, {650, 0}, {750, 35}, {-1, 0}, {900, 0}};
  for (const auto& row : rows) {
    // Starts at a value that is no grade, so an expected 0 must have been written by the call.
    double grade = -1;
    QXBET_Bepaal_Betonkwaliteit(&table, &drsn, row.y, &grade);
    EXPECT_EQ(grade, row.grade) << "y " << row.y;
  }
  std::free(data);
  std::free(data35);
}

}  // namespace
