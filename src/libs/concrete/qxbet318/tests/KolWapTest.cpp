// Column and wall input check: every recorded check has its row and gives
// its code and level alone on an otherwise sound column; the message list
// keeps at most nine entries and marks an overflow in the tenth; a blocking
// message keeps the design code's column routine from running; the two wall
// checks are shown once each through the table's message slot when it has one.
#include "libs/concrete/qxbet318/KolWap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "libs/concrete/qxbet318/BetonWrapperEntries.h"
#include "libs/concrete/qxbet318/ClauseEntries.h"

namespace {

// The least dimension the table's rule gives: 200.
void KolWapLeastDimension(const int32_t*, const float*, const float*, const int32_t*, const int32_t*, const int32_t*,
                          const int32_t*, float* hmin) {
  *hmin = 200.0f;
}

// File-level, so it keeps counting across tests. A test that reads it has to zero it first, as the
// blocking test does.
int kolWapColumnRuns = 0;
// Writes nothing to the result, so whatever messages a run through BETON_KolWap_Perc leaves behind
// come from the input check and not from a column calculation.
void KolWapColumnStandIn(BetonDllTable*, KolWapInvoer*, KolWapResultaat*) { ++kolWapColumnRuns; }

// Each case owns its table, input and result, all zero-initialised by the braces, so a field the
// constructor leaves out is 0 and one case cannot affect another. Tests start from this sound
// column and change just what they are about.
struct KolWapCase {
  BetonDllTable table{};
  KolWapInvoer in{};
  KolWapResultaat out{};
  KolWapCase() {
    table.code = 1;
    BetonSetVoidEntry<beton::wrap::Vbc91>(&table, 182, &KolWapLeastDimension);
    BetonSetVoidEntry<concrete::clause::ColumnRoutineFn>(&table, 181, &KolWapColumnStandIn);
    // A sound braced rectangular column 300 x 300 under uniaxial load.
    in.length = 3000;
    in.h = 300;
    in.b = 300;
    in.memberType = 2;
    in.shape = 1;
    in.loadKind = 1;
    in.arrangement = 1;
    // The first byte is the length and the characters follow: 3, then B30. Four bytes are copied,
    // so the literal's closing zero is left out. Setting byte 0 to 0 therefore makes the name
    // empty, which is how the rows for codes 35 and 36 remove a name.
    std::memcpy(in.concreteName, "\3B30", 4);
    in.fck = 30;
    in.aggregate = 16;
    in.cover = 30;
    in.restraint[0] = in.restraint[1] = 2;
    in.bucklingFactor[0] = in.bucklingFactor[1] = 1;
    in.biaxialN = 1.5;
    std::memcpy(in.steelName, "\6FeB500", 7);
    in.fyk = 500;
    in.steelClass = 4;
    in.dm = 16;
    in.ds = 8;
    // Equal to the storey force below, so the 0.99 N comparison of code 2 holds for a sway column
    // too. The row for code 2 halves nStorey to break it.
    in.n = 1e6;
    in.nStorey = 1e6;
    // One row per direction, three moments each. The middle ones are already 0, so a row that
    // needs m2 and m3 below 1000 has to clear only moments[0][2], while m6 is moments[1][2].
    const double moments[2][3] = {{20e6, 0, 10e6}, {15e6, 0, 5e6}};
    std::memcpy(in.moments, moments, sizeof moments);
    in.da = 12;
  }
  // Runs the input check alone, without the column routine, and returns the (code, level) pairs in
  // the order they were recorded. The unary plus turns each field into a plain value, so
  // emplace_back binds its references to a temporary and not to the field itself.
  std::vector<std::pair<int, int>> Messages() {
    BETON_Kolwap_InvoerControle(&table, &in, &out);
    std::vector<std::pair<int, int>> list;
    for (int i = 0; i < out.messageCount; ++i) list.emplace_back(+out.messageCode[i], +out.messageLevel[i]);
    return list;
  }
};

// The table of checks below depends on this: only if the unchanged column is silent can a message
// be put down to the one change a row makes.
TEST(KolWap, ASoundColumnHasNoMessage) {
  KolWapCase c;
  EXPECT_TRUE(c.Messages().empty());
}

// Dimension checks have two levels. With a least dimension of 200, b = 90 is under half of it
// (100) and gives level 10, while b = 150 passes that but is under 0.99 * 200 = 198 and gives
// level 5. The fixture's 300 clears both limits.
TEST(KolWap, EveryRecordedCheck) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    const char* check;
    std::function<void(KolWapInvoer&)> change;
    std::vector<std::pair<int, int>> messages;
  } rows[] = {
      {"2: sway storey force below 0.99 N", [](KolWapInvoer& i) { i.arrangement = 2; i.nStorey = 0.5e6; }, {{2, 10}}},
      {"3: N not above 1", [](KolWapInvoer& i) { i.n = 1.0; }, {{3, 10}}},
      {"3: N not a number", [nan](KolWapInvoer& i) { i.n = nan; }, {{3, 10}}},
      {"4: b below half the least dimension 200", [](KolWapInvoer& i) { i.b = 90; }, {{4, 10}}},
      {"4: b below 0.99 of it", [](KolWapInvoer& i) { i.b = 150; }, {{4, 5}}},
      {"5: h below half of it", [](KolWapInvoer& i) { i.h = 90; }, {{5, 10}}},
      {"5: h below 0.99 of it", [](KolWapInvoer& i) { i.h = 150; }, {{5, 5}}},
      {"7: no length", [](KolWapInvoer& i) { i.length = 0; }, {{7, 10}}},
      {"11: biaxial with n not above 1", [](KolWapInvoer& i) { i.loadKind = 2; i.biaxialN = 1.0; }, {{11, 10}}},
      {"14: braced biaxial, all moments of a direction below 1000",
       [](KolWapInvoer& i) { i.loadKind = 2; i.moments[1][0] = i.moments[1][2] = 500; }, {{14, 1}}},
      {"14: sway case 2 biaxial, m2 and m3 below 1000",
       [](KolWapInvoer& i) { i.loadKind = 2; i.arrangement = 2; i.moments[0][2] = 0; }, {{14, 1}}},
      {"14: sway case 3 biaxial, m6 below 1000",
       [](KolWapInvoer& i) { i.loadKind = 2; i.arrangement = 3; i.moments[1][2] = 500; }, {{14, 1}}},
      {"15: end-moment option with end moments given", [](KolWapInvoer& i) { i.endMomentOption = 1; }, {{15, 1}}},
      {"16: braced buckling factor outside 0.49 to 1.01", [](KolWapInvoer& i) { i.bucklingFactor[1] = 1.2; },
       {{16, 8}}},
      {"17: arrangement 6 buckling factor below 0.99",
       [](KolWapInvoer& i) { i.arrangement = 6; i.bucklingFactor[0] = 0.9; }, {{17, 8}}},
      {"12: biaxial rectangle with h / b outside 0.5 to 2", [](KolWapInvoer& i) { i.loadKind = 2; i.h = 700; },
       {{12, 5}}},
      {"38: the 4/3 factor outside a braced arrangement", [](KolWapInvoer& i) { i.arrangement = 2; i.swayFactorFlag = 1; },
       {{38, 1}}},
      {"30: negative stirrup diameter of a column", [](KolWapInvoer& i) { i.ds = -1; }, {{30, 10}}},
      {"26: negative stirrup diameter of a wall", [](KolWapInvoer& i) { i.memberType = 3; i.ds = -1; }, {{26, 10}}},
      {"24: cover of exactly 5", [](KolWapInvoer& i) { i.cover = 5.0; }, {{24, 10}}},
      {"25: sway restraint not above 1", [](KolWapInvoer& i) { i.arrangement = 2; i.restraint[0] = 1.0; },
       {{25, 10}}},
      {"27: biaxial sway restraint of the second direction not above 1",
       [](KolWapInvoer& i) { i.arrangement = 3; i.loadKind = 2; i.restraint[1] = 1.0; }, {{27, 10}}},
      {"34: circular column with fewer than 4 bars", [](KolWapInvoer& i) { i.shape = 2; i.nc = 3; }, {{34, 10}}},
      {"35: no concrete strength", [](KolWapInvoer& i) { i.fck = 0; }, {{35, 10}}},
      {"35: no concrete name", [](KolWapInvoer& i) { i.concreteName[0] = 0; }, {{35, 10}}},
      {"36: no steel strength", [](KolWapInvoer& i) { i.fyk = 0; }, {{36, 10}}},
      {"36: no steel name", [](KolWapInvoer& i) { i.steelName[0] = 0; }, {{36, 10}}},
      {"46: column without main bar diameter", [](KolWapInvoer& i) { i.dm = 0; }, {{46, 10}}},
      {"90: a wall that is not rectangular", [](KolWapInvoer& i) { i.memberType = 3; i.shape = 2; i.nc = 8; },
       {{90, 10}}},
      {"91: a wall not loaded uniaxially", [](KolWapInvoer& i) { i.memberType = 3; i.loadKind = 2; }, {{91, 10}}},
  };
  // A fresh case per row keeps changes from adding up. The whole list is compared, so a row also
  // fails when its change sets off a second check; a new row must keep the other inputs sound.
  for (const Row& row : rows) {
    KolWapCase c;
    row.change(c.in);
    EXPECT_EQ(c.Messages(), row.messages) << row.check;
  }
}

TEST(KolWap, MessageListKeepsNineAndMarksTheOverflow) {
  KolWapCase c;
  // Same code at a level not above the one present: nothing; above it: a
  // second entry.
  BETON_Kolwap_Add_Error_Warning(&c.table, &c.in, &c.out, 4, 10);
  BETON_Kolwap_Add_Error_Warning(&c.table, &c.in, &c.out, 4, 5);
  EXPECT_EQ(+c.out.messageCount, 1);
  KolWapCase d;
  // The same two calls in the opposite order: level 10 is above the 5 already present, so it is
  // appended and the first entry stays, giving two.
  BETON_Kolwap_Add_Error_Warning(&d.table, &d.in, &d.out, 4, 5);
  BETON_Kolwap_Add_Error_Warning(&d.table, &d.in, &d.out, 4, 10);
  EXPECT_EQ(+d.out.messageCount, 2);
  EXPECT_EQ(+d.out.messageValue[1], 12.0);  // the input's da
  // Two entries are present, so codes 50 to 56 fill indices 2 to 8 and the count reaches 9. Code
  // 57 finds the list full and sets the marker at index 9 (code 1, level 9, value 0); codes 58 to
  // 61 change nothing more. The marker is not included in the count.
  for (int code = 50; code < 62; ++code) BETON_Kolwap_Add_Error_Warning(&d.table, &d.in, &d.out, code, 5);
  EXPECT_EQ(+d.out.messageCount, 9);
  EXPECT_EQ(+d.out.messageCode[8], 56);
  EXPECT_EQ(+d.out.messageCode[9], 1);
  EXPECT_EQ(+d.out.messageLevel[9], 9);
  EXPECT_EQ(+d.out.messageValue[9], 0.0);
  // A count the caller left beyond the list is taken as full, never written
  // past.
  KolWapCase e;
  // Taken as an index, 50 would lie far outside the ten entries. The call has to bring the count
  // back to 9 and set the overflow marker instead of storing code 3.
  e.out.messageCount = 50;
  BETON_Kolwap_Add_Error_Warning(&e.table, &e.in, &e.out, 3, 10);
  EXPECT_EQ(+e.out.messageCount, 9);
  EXPECT_EQ(+e.out.messageCode[9], 1);
}

TEST(KolWap, ABlockingMessageKeepsTheColumnRoutineFromRunning) {
  KolWapCase c;
  // Stale count from an earlier use of the result. The sound column must end with 0 messages,
  // which shows that the design empties the list before it checks.
  c.out.messageCount = 5;  // emptied first
  kolWapColumnRuns = 0;
  BETON_KolWap_Perc(&c.table, &c.in, &c.out);
  EXPECT_EQ(kolWapColumnRuns, 1);
  EXPECT_EQ(+c.out.messageCount, 0);
  // A cover of 5 gives code 24 at level 10, so the run counter stays at 1. The message count of 1
  // also shows that the list starts afresh on each call.
  c.in.cover = 5.0;
  BETON_KolWap_Perc(&c.table, &c.in, &c.out);
  EXPECT_EQ(kolWapColumnRuns, 1);
  EXPECT_EQ(+c.out.messageCount, 1);
  // A warning alone does not block.
  c.in.cover = 30;
  // Code 16 has level 8. The cover is restored first, otherwise code 24 would still block and the
  // routine would not reach its second run.
  c.in.bucklingFactor[1] = 1.2;
  BETON_KolWap_Perc(&c.table, &c.in, &c.out);
  EXPECT_EQ(kolWapColumnRuns, 2);
}

// What the table's message slot received.
struct KolWapShown {
  const BetonDllTable* table;
  std::string caption, text;
  // The table is compared by address and the strings by content, so a match also proves that the
  // slot was handed the caller's own table.
  bool operator==(const KolWapShown&) const = default;
};
std::vector<KolWapShown> kolWapShown;
// Caption and text are copied into strings, so the record does not depend on the caller's buffers
// after the call returns.
void KolWapRecordShown(BetonDllTable* table, const char* caption, const char* text) {
  kolWapShown.push_back({table, caption, text});
}

TEST(KolWap, TheTwoWallChecksAreShownOnceThroughTheMessageSlot) {
  struct Row {
    const char* check;
    int16_t shape, loadKind;
    std::vector<std::string> shown;
    std::vector<std::pair<int, int>> messages;
  };
  const Row rows[] = {
      {"a column is never shown", 1, 1, {}, {}},
      {"not rectangular", 2, 1, {"Wand <> RECHTHOEKIGE KOLOM ??"}, {{90, 10}}},
      {"not uniaxial", 1, 2, {"Wand <> EXCENTRISCH BELAST ??"}, {{91, 10}}},
      {"both, in order",
       2,
       2,
       {"Wand <> RECHTHOEKIGE KOLOM ??", "Wand <> EXCENTRISCH BELAST ??"},
       {{90, 10}, {91, 10}}},
  };
  for (const Row& row : rows) {
    KolWapCase c;
    BetonSetVoidEntry<BetonMessageEntry>(&c.table, kBetonMessageSlot, &KolWapRecordShown);
    // Only the first row, rectangular and uniaxial, is a column (2); the others are walls (3), as
    // the two shown checks concern walls.
    c.in.memberType = row.shape == 1 && row.loadKind == 1 ? 2 : 3;
    c.in.shape = row.shape;
    c.in.loadKind = row.loadKind;
    // Keeps the bar count above the minimum of 4 behind code 34, since two of the rows use the
    // circular shape.
    c.in.nc = 8;
    kolWapShown.clear();
    // Through the whole design, as a caller runs it: the check runs once.
    BETON_KolWap_Perc(&c.table, &c.in, &c.out);
    // Built per row because it holds the address of this row's table. Running the input check
    // twice within one design would show each text twice and fail the comparison.
    std::vector<KolWapShown> expected;
    for (const std::string& text : row.shown) expected.push_back({&c.table, "ERROR", text});
    EXPECT_EQ(kolWapShown, expected) << row.check;
    std::vector<std::pair<int, int>> recorded;
    for (int i = 0; i < c.out.messageCount; ++i) recorded.emplace_back(+c.out.messageCode[i], +c.out.messageLevel[i]);
    EXPECT_EQ(recorded, row.messages) << row.check;
  }
}

TEST(KolWap, WithoutAMessageSlotTheWallChecksAreRecordedOnly) {
  KolWapCase c;
  c.in.memberType = 3;
  c.in.shape = 2;
  c.in.loadKind = 2;
  c.in.nc = 8;
  // The list is shared with the test above, so it is cleared here; the final expectation that it
  // is empty would otherwise see old entries.
  kolWapShown.clear();
  EXPECT_EQ(c.Messages(), (std::vector<std::pair<int, int>>{{90, 10}, {91, 10}}));
  // No table at all: the least dimension falls back, the wall codes stay.
  KolWapResultaat out{};
  BETON_Kolwap_InvoerControle(nullptr, &c.in, &out);
  // At least two, because other checks may add messages when there is no table. The assertion also
  // stops the test before entries that were not recorded are read.
  ASSERT_GE(+out.messageCount, 2);
  EXPECT_EQ(+out.messageCode[0], 90);
  EXPECT_EQ(+out.messageCode[1], 91);
  EXPECT_TRUE(kolWapShown.empty());
}

}  // namespace

namespace {

int32_t KolWapClearSpacing(const BetonDllTable*, int32_t, double, int32_t, int32_t, double, double* spacing) {
  *spacing = 25.0;
  return 1;
}
void KolWapMaxFactor(const int32_t*, float* factor) { *factor = 1.0f; }
void KolWapLeastDiameter(const float*, const int16_t*, const int16_t*, const int32_t*, const int16_t*,
                         const int16_t*, int32_t* diameter, int32_t* status) {
  *diameter = 20;
  *status = 0;
}

// The result of a column routine for the layouts below: smax 200, bar
// diameter 16, Ac 90000, 1 % and 600 mm² required in direction 0.
struct KolWapLayout : KolWapCase {
  // Lay calls the layout directly, so the values a column routine would have left in the result
  // are filled in by hand. Slots 168 and 160 stay empty, and the layouts worked by hand expect no
  // warnings that way; the warnings test installs both.
  KolWapLayout() {
    BetonSetIntEntry<beton::wrap::Nen6720ClearSpacing>(&table, 252, &KolWapClearSpacing);
    out.smax = 200;
    out.dr = 16;
    out.ac = 90000;
    out.percentage[0] = 1.0;
    out.requiredArea[0] = 600;
    out.fykClass = 500;
  }
  std::vector<std::pair<int, int>> Lay() {
    BETON_KolWap_Ontwerp_Wap(&table, &in, &out);
    std::vector<std::pair<int, int>> list;
    for (int i = 0; i < out.messageCount; ++i) list.emplace_back(+out.messageCode[i], +out.messageLevel[i]);
    return list;
  }
};

// Relative tolerance plus a small absolute one, so an expected value of 0 still has some room. For
// 1608.495 the margin is about 1.6e-6.
void ExpectKolWapNear(double actual, double expected, const char* what) {
  EXPECT_NEAR(actual, expected, 1.0e-9 * std::fabs(expected) + 1.0e-9) << what;
}

TEST(KolWapLayout, RectangularColumnByHand) {
  // k = 2 * 30 + 2 * 8 + 16 = 92; spaces ceil((300 - 92) / 200) = 2 per
  // direction; bars 2 (2 + 1) = 6 per direction, uniaxial: 6 + 6 - 4 = 8 of
  // Ar = 201.0619: 1608.495. From the percentage 1 % of 90000 = 900 > 600:
  // missing 900 - 4 * 201.0619 = 95.75228; additional 2 ceil(ceil(95.75 /
  // 113.0973) / 2) = 2, at least 2 (2 - 1) = 2, in both directions; width 2 *
  // 0.5 * 12 + 2 * 16 = 44; clear (300 - 60 - 16 - 44) / (3 - 1) = 90; total
  // 113.0973 * 4 + 4 * 201.0619 = 1256.637.
  KolWapLayout c;
  EXPECT_TRUE(c.Lay().empty());
  ExpectKolWapNear(c.out.spaces[0], 2, "spaces");
  ExpectKolWapNear(c.out.mainBars[0], 6, "bars per direction");
  // Eight bars and not twelve: each direction counts 6, and the 4 bars that belong to both are
  // taken off once. The total area further down counts only those 4 together with the additional
  // bars, so it is smaller than this one.
  ExpectKolWapNear(c.out.mainArea[0], 1608.495438637973, "main area");
  ExpectKolWapNear(c.out.additionalArea[0], 95.7522806810133, "missing");
  ExpectKolWapNear(c.out.additionalBars[0], 2, "additional 0");
  ExpectKolWapNear(c.out.additionalBars[1], 2, "additional 1");
  ExpectKolWapNear(c.out.clear[0], 90, "clear");
  ExpectKolWapNear(c.out.clearMin, 25, "least clear spacing");
  ExpectKolWapNear(c.out.totalArea, 1256.637061435917, "total");
  // Three spaces give 2 (3 + 1) = 8 bars in the direction: smax 80,
  // ceil(208 / 80) = 3.
  KolWapLayout three;
  // Biaxial, so the bar count is checked in both directions; the section is square and each gives
  // 8. The messages of this layout are not looked at.
  three.in.loadKind = 2;
  three.out.smax = 80;
  three.Lay();
  ExpectKolWapNear(three.out.mainBars[0], 8, "three spaces");
  ExpectKolWapNear(three.out.mainBars[1], 8, "three spaces");
}

TEST(KolWapLayout, CircularColumnRoundsAdditionalBarsToTheBarCount) {
  // Diameter 400, nc 6, smax 300: spaces ceil(308 pi / 300) = 4, bars
  // max(4, 4) = 4. Required 6 * 201.0619 + 1.5 * 113.0973 = 1376.018: missing
  // 1.5 bars, ceil 2, rounded up to a multiple of 6: 6 additional bars;
  // width 6 * 12 + 16 * 6 = 168; clear (308 pi - 168) / 12 = 66.63421; total
  // 201.0619 * 6 + 113.0973 * 6 = 1884.956.
  KolWapLayout c;
  c.in.shape = 2;
  c.in.b = 400;
  c.in.nc = 6;
  c.out.smax = 300;
  // With the percentage at 0 the required area below decides. It is set 1.5 additional bars above
  // what the six main bars supply, so the rounding has something to round.
  c.out.percentage[0] = 0;
  c.out.requiredArea[0] = 1376.0175822723288;
  EXPECT_TRUE(c.Lay().empty());
  ExpectKolWapNear(c.out.additionalBars[0], 6, "additional bars");
  ExpectKolWapNear(c.out.barWidth[0], 168, "width");
  EXPECT_NEAR(+c.out.clear[0], 66.63421144213802, 1.0e-6);
  ExpectKolWapNear(c.out.totalArea, 1884.955592153875, "total");
}

TEST(KolWapLayout, WarningsOnMaximumAreaAndMinimumDiameters) {
  // The maximum 1 % of 90000 = 900 is below the total 1256.6: code 37; the
  // least diameter 20: main bars 16 (28), additional 12 (29) and stirrups 8
  // (30) are below 0.99 of it.
  KolWapLayout c;
  BetonSetVoidEntry<beton::wrap::VbcMaxWapFac>(&c.table, 168, &KolWapMaxFactor);
  BetonSetVoidEntry<beton::wrap::Vbc991>(&c.table, 160, &KolWapLeastDiameter);
  // The order is part of the expectation: the maximum area is reported before the three diameters,
  // although its code is the highest.
  const std::vector<std::pair<int, int>> expected = {{37, 5}, {28, 5}, {29, 5}, {30, 5}};
  EXPECT_EQ(c.Lay(), expected);
}

TEST(KolWapLayout, WithoutASpacingNothingIsLaidOut) {
  // NaN is the case to watch. Every ordered comparison with it is false, so a test for smax <= 0
  // would let it through, whereas one that demands smax > 0 refuses all three values.
  for (double smax : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN()}) {
    KolWapLayout c;
    c.out.smax = smax;
    // A value no layout could produce. Finding it unchanged afterwards proves that the refusal
    // comes before any spaces are written.
    c.out.spaces[0] = -3;
    const std::vector<std::pair<int, int>> expected = {{92, 10}};
    EXPECT_EQ(c.Lay(), expected) << smax;
    EXPECT_EQ(+c.out.spaces[0], -3.0);
    EXPECT_EQ(+c.out.totalArea, 0.0);
  }
  KolWapLayout wall;
  wall.in.memberType = 3;
  // The fixture still supplies smax = 200, so for a wall the refusal comes from sw and not from
  // smax.
  wall.in.sw = 0;
  const std::vector<std::pair<int, int>> expected = {{92, 10}};
  EXPECT_EQ(wall.Lay(), expected);
}

}  // namespace
