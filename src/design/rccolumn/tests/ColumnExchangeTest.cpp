// The column check's exchange files keep their exact text form (short and
// wide reals, CR LF), read back what was written, and refuse a damaged file
// with a message naming the file and the line, allocating nothing from a
// count the file does not back.
#include "design/rccolumn/ColumnExchange.h"
#include "design/rccolumn/ColumnExchangeError.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string>

#include "design/rccolumn/ColumnTexts.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/tests/ScratchFolder.h"
#include "foundation/text/FloatText.h"

namespace {

// Pins the short form at its turning points: fifteen significant digits (1.0 / 3 gives fifteen
// threes), no trailing zeros, no sign on negative zero, and the exponent form for 1.5E-6 while
// 0.00001 is still written out.
TEST(ColumnExchange, ShortRealTexts) {
  const struct {
    double x;
    const char* want;
  } cases[] = {
      {100, "100"},         {100.1, "100.1"},     {-0.0035, "-0.0035"},    {-0.00175, "-0.00175"},
      {1.5e-6, "1.5E-6"},   {0.00001, "0.00001"}, {-17, "-17"},            {0.0, "0"},
      {-0.0, "0"},          {435, "435"},         {1.0 / 3, "0.333333333333333"},
      {-12.5, "-12.5"},     {200000, "200000"},
  };
  for (const auto& c : cases) EXPECT_EQ(ColumnShortReal(c.x), c.want) << c.x;
}

// The separator is state of the whole program, so the test puts the old one back by hand. The
// check in between is an EXPECT: a failed ASSERT would return before the restore and leave the
// comma to later tests.
TEST(ColumnExchange, ShortRealIgnoresTheProgramsSeparator) {
  const char old = DecimalSeparator();
  SetDecimalSeparator(',');
  EXPECT_EQ(ColumnShortReal(100.1), "100.1");
  SetDecimalSeparator(old);
}

// The wide form has a fixed width: a sign column (space or minus), one digit, the point, 14
// decimals, E, the exponent's sign and four exponent digits, 1 + 1 + 1 + 14 + 1 + 1 + 4 = 23
// characters. Negative zero gets the space, like zero.
TEST(ColumnExchange, WideRealTexts) {
  const struct {
    double x;
    const char* want;
  } cases[] = {
      {1250, " 1.25000000000000E+0003"},   {-0.5, "-5.00000000000000E-0001"},
      {0.0, " 0.00000000000000E+0000"},    {-0.0, " 0.00000000000000E+0000"},
      {1e-300, " 1.00000000000000E-0300"}, {-3505398.1, "-3.50539810000000E+0006"},
      {1.0 / 3, " 3.33333333333333E-0001"}, {2.0 / 3, " 6.66666666666667E-0001"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColumnWideReal(c.x), c.want) << c.x;
    EXPECT_EQ(ColumnWideReal(c.x).size(), 23u) << c.x;
  }
}

// The wide form as the C library writes it (correctly rounded), with the
// exponent widened to four digits.
std::string ReferenceWideReal(double x) {
  char buffer[64];
  // The absolute value is printed because the sign column is put on separately below. The C
  // library writes two or three exponent digits for a double, so 1250 comes out here as
  // 1.25000000000000E+03.
  std::snprintf(buffer, sizeof buffer, "%.14E", std::fabs(x));
  std::string s(buffer);
  const size_t e = s.find('E');
  // Skipping two characters passes the E and the exponent's sign, so only digits are padded: "03"
  // becomes "0003", and the head up to and including the sign is joined on again in the return.
  std::string exponent = s.substr(e + 2);
  while (exponent.size() < 4) exponent = "0" + exponent;
  // signbit is also true for negative zero; the test against 0 keeps the minus off it, as the wide
  // form requires.
  return std::string(std::signbit(x) && x != 0 ? "-" : " ") + s.substr(0, e + 2) + exponent;
}

// Compares the writer with the C library's rounding on random bit patterns, which reach every
// exponent, and then on chosen edge values. The seed is fixed, so a failing value comes up again
// on the next run.
TEST(ColumnExchange, WideRealsAreCorrectlyRoundedOverTheWholeRange) {
  std::mt19937_64 random(115);
  int checked = 0;
  for (int i = 0; i < 200000; ++i) {
    uint64_t bits = random();
    double x;
    // Copying the bytes turns the random bits into a double without breaking the aliasing rules.
    std::memcpy(&x, &bits, sizeof x);
    // Infinities and NaN have no wide form to compare. They are the patterns whose 11 exponent
    // bits are all ones, about one in 2048, or some 98 of the 200000.
    if (!std::isfinite(x)) continue;
    // Half of them of the sizes the files hold (forces and moments).
    if (i % 2) x = std::ldexp(std::fmod(x, 1.0), int(random() % 80) - 20);
    // An ASSERT, so that a fault in the writer stops at the first wrong value instead of printing
    // up to 200000 of them.
    ASSERT_EQ(ColumnWideReal(x), ReferenceWideReal(x)) << x;
    ++checked;
  }
  // Values just beside a half of the last digit, and whole powers of ten.
  for (double x : {1.000000000000005, 1.0000000000000049, 9.999999999999995, 99999999999999.95, 1e15, 1e-5, 1e300,
                   4.9406564584124654e-324, 2.2250738585072014e-308, 1.7976931348623157e308})
    EXPECT_EQ(ColumnWideReal(x), ReferenceWideReal(x)) << x;
  // Guards the loop itself: if the skip above threw away too much, the comparisons would pass
  // without having tested anything.
  EXPECT_GT(checked, 190000);
}

// A square of 400 mm with one bar, parabola-rectangle concrete and
// elastic-plastic steel: the file the driver writes for it.
TColumnCalcInput SmallInput() {
  // The members not set here keep their defaults, and the expected text in
  // InputTextIsTheExactFormat relies on them: 72 directions, 100 strips, 100 steps, sweep mode 2,
  // concrete law 3 and steel law 1. A changed default therefore shows up in that test.
  TColumnCalcInput in;
  in.Contour = {{-200, -200}, {200, -200}, {200, 200}, {-200, 200}};
  // In the order diameter d, x, y and the whole number k, which is also the order of the bar's
  // line in the file. The -150.5 makes sure a fraction gets written.
  in.Bars = {{25, 150, -150.5, 2}};
  // Compression is negative: a positive fc is refused by the reader, and so is an epsu that lies
  // nearer to zero than eps1.
  in.fc = -17;
  in.eps1 = -0.002;
  in.epsu = -0.0035;
  in.fy = 435;
  // This is 435 / 200000, the strain at which a line of that slope reaches fy.
  in.epsy = 0.002175;
  in.ft = 435;
  in.epsus = 0.01;
  return in;
}

// Fixes the order of the fields as well as their form: the outline and the bars, each behind its
// count, then directions, strips, steps and sweep mode, then each law's code followed by its own
// values, three for the concrete and four for the steel.
TEST(ColumnExchange, InputTextIsTheExactFormat) {
  EXPECT_EQ(ColumnInputText(SmallInput()),
            "4\r\n-200 -200\r\n200 -200\r\n200 200\r\n-200 200\r\n"
            "1\r\n25 150 -150.5 2\r\n"
            "72\r\n100\r\n100\r\n2\r\n"
            "3\r\n-17\r\n-0.002\r\n-0.0035\r\n"
            "1\r\n435\r\n0.002175\r\n435\r\n0.01\r\n");
}

// Short reals keep 15 significant digits: values read back within that.
void ExpectNear15(double a, double b, const char* what) {
  // Rounding to 15 significant digits moves a value by at most 5e-15 of itself, so 1e-14 leaves a
  // factor of two. The bound scales with b: for -150.5 it is about 1.5e-12, and for 0 it is 0, so
  // a zero must come back exactly.
  EXPECT_NEAR(a, b, 1e-14 * std::fabs(b)) << what;
}

void ExpectSameInput(const TColumnCalcInput& a, const TColumnCalcInput& b) {
  // The sizes are asserted because the loops index both sides by a's length. A failed ASSERT
  // returns from this helper only; the calling test goes on.
  ASSERT_EQ(a.Contour.size(), b.Contour.size());
  for (size_t i = 0; i < a.Contour.size(); ++i) {
    ExpectNear15(a.Contour[i].x, b.Contour[i].x, "x");
    ExpectNear15(a.Contour[i].y, b.Contour[i].y, "y");
  }
  ASSERT_EQ(a.Bars.size(), b.Bars.size());
  for (size_t i = 0; i < a.Bars.size(); ++i) {
    ExpectNear15(a.Bars[i].d, b.Bars[i].d, "d");
    ExpectNear15(a.Bars[i].x, b.Bars[i].x, "bar x");
    ExpectNear15(a.Bars[i].y, b.Bars[i].y, "bar y");
    // k is a whole number in the file, as are the counts and modes below, so these are compared
    // exactly.
    EXPECT_EQ(a.Bars[i].k, b.Bars[i].k);
  }
  EXPECT_EQ(a.Directions, b.Directions);
  EXPECT_EQ(a.Strips, b.Strips);
  EXPECT_EQ(a.Steps, b.Steps);
  EXPECT_EQ(a.SweepMode, b.SweepMode);
  // Both laws must agree before going on, since b's law alone decides below which members of a and
  // b are compared.
  ASSERT_EQ(a.ConcreteLaw, b.ConcreteLaw);
  ASSERT_EQ(a.SteelLaw, b.SteelLaw);
  // A law given by a table writes no values, and the other way round.
  if (b.ConcreteLaw != kConcreteTable) {
    ExpectNear15(a.fc, b.fc, "fc");
    ExpectNear15(a.eps1, b.eps1, "eps1");
    ExpectNear15(a.epsu, b.epsu, "epsu");
  } else {
    ASSERT_EQ(a.ConcreteTable.size(), b.ConcreteTable.size());
    for (size_t i = 0; i < a.ConcreteTable.size(); ++i) {
      ExpectNear15(a.ConcreteTable[i].stress, b.ConcreteTable[i].stress, "concrete stress");
      ExpectNear15(a.ConcreteTable[i].strain, b.ConcreteTable[i].strain, "concrete strain");
    }
  }
  if (b.SteelLaw != kSteelTable) {
    ExpectNear15(a.fy, b.fy, "fy");
    ExpectNear15(a.epsy, b.epsy, "epsy");
    ExpectNear15(a.ft, b.ft, "ft");
    ExpectNear15(a.epsus, b.epsus, "epsus");
  } else {
    ASSERT_EQ(a.SteelTable.size(), b.SteelTable.size());
    for (size_t i = 0; i < a.SteelTable.size(); ++i) {
      ExpectNear15(a.SteelTable[i].stress, b.SteelTable[i].stress, "steel stress");
      ExpectNear15(a.SteelTable[i].strain, b.SteelTable[i].strain, "steel strain");
    }
  }
}

// Writes and parses two inputs that between them take both branches for each law: one with law
// values, the other with tables.
TEST(ColumnExchange, InputReadsBackWhatWasWritten) {
  TColumnCalcInput values = SmallInput();
  TColumnCalcInput tables = SmallInput();
  tables.SweepMode = 1;
  tables.Directions = 400;  // beyond 360: sized from the input
  // A negative k must survive the trip too, not only the positive one of SmallInput.
  tables.Bars.push_back({16, -150, 150, -1});
  tables.ConcreteLaw = kConcreteTable;
  // Each pair is stress, then strain, and the strains must rise strictly from point to point, here
  // from -0.0035 to 0; otherwise the reader refuses the table.
  tables.ConcreteTable = {{-17, -0.0035}, {-17, -0.002}, {-8.5, -0.0006}, {0, 0}};
  tables.SteelLaw = kSteelTable;
  // 150 points whose strain rises by 0.0002 a step, from -0.01 to -0.01 + 149 x 0.0002 = 0.0198,
  // while the stress runs from -435 to 429.2.
  for (int i = 0; i < 150; ++i) tables.SteelTable.push_back({-435 + i * 5.8, -0.01 + i * 0.0002});
  for (const TColumnCalcInput* in : {&values, &tables})
    ExpectSameInput(ParseColumnInput(ColumnInputText(*in), "euc_in.tmp"), *in);
}

TEST(ColumnExchange, InputAcceptsCommasAndLineFeeds) {
  // The text mixes points and commas as decimal marks, ends its lines with LF alone and closes
  // with an empty line. Fields are parted by blanks, so "100,5 0" is two numbers and not three.
  const TColumnCalcInput in = ParseColumnInput(
      "3\n0 0\n100,5 0\n0 100\n1\n12,5 10 10 2\n8\n10\n10\n2\n3\n-17\n-0,002\n-0,0035\n1\n435\n0,002175\n435\n0,01\n\n",
      "euc_in.tmp");
  // Exact comparison is meant: 100.5 and 12.5 are whole in binary, and -0,002 must give the same
  // nearest double as the literal -0.002.
  EXPECT_EQ(in.Contour[1].x, 100.5);
  EXPECT_EQ(in.Bars[0].d, 12.5);
  EXPECT_EQ(in.eps1, -0.002);
  EXPECT_EQ(in.Directions, 8);
}

TColumnCalcOutput SmallOutput() {
  TColumnCalcOutput out;
  // Each level is its force N and then its points as angle, Sy, Sx. The levels all have the same
  // number of points, as the reader demands, and the -0.0 checks that no minus reaches the file.
  out.Levels = {{-3505398.1, {{0, -0.0, 0}, {180, 0, 0}}},
                {-50000, {{0, 1.25e8, -3.5}, {180, -1.25e8, 3.5}}},
                {854120.3, {{0, 0, 0}, {180, 0, 0}}}};
  return out;
}

// A level's line is N in the wide form, a blank and the number of points; a point's line is the
// angle with one decimal, two blanks, Sy, one blank and Sx. The further blank seen before a
// positive value is the sign column of the wide form.
TEST(ColumnExchange, OutputTextIsTheExactFormat) {
  const std::string text = ColumnOutputText(SmallOutput());
  const std::string want =
      "3\r\n"
      "-3.50539810000000E+0006 2\r\n"
      "0.0   0.00000000000000E+0000  0.00000000000000E+0000\r\n"
      "180.0   0.00000000000000E+0000  0.00000000000000E+0000\r\n"
      "-5.00000000000000E+0004 2\r\n"
      "0.0   1.25000000000000E+0008 -3.50000000000000E+0000\r\n"
      "180.0  -1.25000000000000E+0008  3.50000000000000E+0000\r\n"
      " 8.54120300000000E+0005 2\r\n"
      "0.0   0.00000000000000E+0000  0.00000000000000E+0000\r\n"
      "180.0   0.00000000000000E+0000  0.00000000000000E+0000\r\n";
  EXPECT_EQ(text, want);
}

TEST(ColumnExchange, OutputAnglesTakeTheProgramsSeparatorAndReadEither) {
  const char old = DecimalSeparator();
  SetDecimalSeparator(',');
  const std::string text = ColumnOutputText(SmallOutput());
  // Put back before the first check, because the ASSERT below may leave the test early. The parse
  // then also runs under the old separator, so the comma in the text is read without help from the
  // setting.
  SetDecimalSeparator(old);
  // The leading line end ties the match to the start of a line, and the point in -1.25 shows that
  // the wide reals do not follow the separator as the angle does.
  EXPECT_NE(text.find("\r\n180,0  -1.25"), std::string::npos);
  const TColumnCalcOutput back = ParseColumnOutput(text, "euc_out.tmp");
  ASSERT_EQ(back.Levels.size(), 3u);
  EXPECT_EQ(back.Levels[1].Points[1].Angle, 180.0);
  // An angle written with a comma is read whatever the program's separator.
  const TColumnCalcOutput comma = ParseColumnOutput("1\r\n 1.0E+0003 1\r\n5,0   2.5E+0001 -1,5E+0000\r\n", "euc_out.tmp");
  EXPECT_EQ(comma.Levels[0].Points[0].Angle, 5.0);
  EXPECT_EQ(comma.Levels[0].Points[0].Sx, -1.5);
}

// The values come back exactly, not just nearly: none of them needs more than the wide form's 15
// significant digits. The -0.0 is written as 0, and the two compare equal.
TEST(ColumnExchange, OutputReadsBackWhatWasWritten) {
  const TColumnCalcOutput out = SmallOutput();
  const std::string text = ColumnOutputText(out);
  const TColumnCalcOutput back = ParseColumnOutput(text, "euc_out.tmp");
  ASSERT_EQ(back.Levels.size(), out.Levels.size());
  for (size_t l = 0; l < out.Levels.size(); ++l) {
    EXPECT_EQ(back.Levels[l].N, out.Levels[l].N);
    ASSERT_EQ(back.Levels[l].Points.size(), out.Levels[l].Points.size());
    for (size_t j = 0; j < out.Levels[l].Points.size(); ++j) {
      EXPECT_EQ(back.Levels[l].Points[j].Angle, out.Levels[l].Points[j].Angle);
      EXPECT_EQ(back.Levels[l].Points[j].Sy, out.Levels[l].Points[j].Sy);
      EXPECT_EQ(back.Levels[l].Points[j].Sx, out.Levels[l].Points[j].Sx);
    }
  }
  // Writing the parsed result again must give the same text, which covers what the member checks
  // above leave out, such as the count on each level's line.
  EXPECT_EQ(ColumnOutputText(back), text);
}

// The reader takes a wide real in place; what it reads must be the library's
// correctly rounded conversion of the same text, bit for bit, over the sizes
// the files hold and beyond (exponents past 10^±22 and below 10^-290 take
// other ways), with a comma for the point as well.
TEST(ColumnExchange, WideRealsReadAsTheLibraryConvertsThem) {
  std::mt19937_64 random(1150);
  // Takes the text by value because it turns the comma into a point in its own copy.
  auto libraryValue = [](std::string text) {
    for (char& c : text)
      if (c == ',') c = '.';
    // from_chars takes a leading minus but does not skip blanks, so the sign column of a positive
    // number has to be stepped over.
    const size_t skip = text[0] == ' ' ? 1 : 0;
    double v = 0;
    std::from_chars(text.data() + skip, text.data() + text.size(), v);
    return v;
  };
  for (int i = 0; i < 20000; ++i) {
    uint64_t bits = random();
    double x;
    std::memcpy(&x, &bits, sizeof x);
    if (!std::isfinite(x)) continue;
    // Three of four values are cut to their fraction and scaled by 2^-40 to 2^99; every fourth
    // keeps its raw exponent and so reaches the far ends of the range.
    if (i % 4) x = std::ldexp(std::fmod(x, 1.0), int(random() % 140) - 40);
    // The second value has the other sign and, through the division by 3, as a rule a full row of
    // digits.
    const std::string a = ColumnWideReal(x), b = ColumnWideReal(-x / 3);
    std::string commaB = b;
    // Index 2 is the decimal point: the sign column is 0 and the leading digit is 1.
    commaB[2] = ',';
    const TColumnCalcOutput back =
        ParseColumnOutput("1\r\n" + a + " 1\r\n0.0 " + a + " " + commaB + "\r\n", "euc_out.tmp");
    ASSERT_EQ(back.Levels.size(), 1u);
    // Compared as bits because == takes 0.0 and -0.0 for equal and would hide a wrong sign on
    // zero.
    ASSERT_EQ(std::bit_cast<uint64_t>(back.Levels[0].N), std::bit_cast<uint64_t>(libraryValue(a))) << a;
    ASSERT_EQ(std::bit_cast<uint64_t>(back.Levels[0].Points[0].Sy), std::bit_cast<uint64_t>(libraryValue(a))) << a;
    ASSERT_EQ(std::bit_cast<uint64_t>(back.Levels[0].Points[0].Sx), std::bit_cast<uint64_t>(libraryValue(b)))
        << commaB;
  }
  // Texts of the wide form's length that are no number are still refused.
  for (const char* bad : {"-1.2500000000000xE+0003", "1.25000000000000E+00x3", "1.25000000000000X+0003",
                          "-1.25000000000000E*0003", "--.25000000000000E+0003", "1:25000000000000E+0003",
                          "1.250:0000000000E+0003", "1.25/00000000000E+0003", "-1.2500000?000000E+0003",
                          "1.2500000000\x80" "000E+0003"}) {
    // In ASCII the / and : stand just before 0 and just after 9, so they catch a digit test that
    // is off by one. The literal with \x80 is split in two because the escape would otherwise take
    // the zeros after it as further hex digits.
    const std::string text = std::string("1\r\n 1.0E+0003 1\r\n0.0 ") + bad + " 0\r\n";
    EXPECT_THROW(ParseColumnOutput(text, "euc_out.tmp"), EColumnExchangeError) << bad;
  }
}

// The angle's line and the planes use the wide form throughout, with one blank between a plane's
// three values; the blank after "fi=" is the sign column of a positive angle.
TEST(ColumnExchange, DumpTextIsTheExactFormat) {
  TColumnDirectionDump dump;
  dump.AngleDegrees = 355;
  dump.Planes = {{-1, 2, -3}, {0.5, 0, 1e10}};
  EXPECT_EQ(ColumnDumpText(dump),
            "fi= 3.55000000000000E+0002\r\n"
            "-1.00000000000000E+0000  2.00000000000000E+0000 -3.00000000000000E+0000\r\n"
            " 5.00000000000000E-0001  0.00000000000000E+0000  1.00000000000000E+0010\r\n");
}

// ---- Damaged files ---------------------------------------------------------------

const char* const kGoodTail = "72\r\n100\r\n100\r\n2\r\n3\r\n-17\r\n-0.002\r\n-0.0035\r\n1\r\n435\r\n0.002175\r\n435\r\n0.01\r\n";

std::string Input(const std::string& head, const std::string& tail = kGoodTail) { return head + tail; }
const std::string kSquare = "4\r\n0 0\r\n400 0\r\n400 400\r\n0 400\r\n";
const std::string kOneBar = "1\r\n25 50 50 2\r\n";

struct TBadFile {
  const char* name;
  std::string text;
  int32_t line;    // the line the message names
  int32_t textId;  // why
};

TEST(ColumnExchange, DamagedInputFilesAreRefusedNamingTheLine) {
  // Held for the whole test, since the thrown messages are compared with the program's texts that
  // ProgramText returns.
  TProgramTextsOpen texts;
  const TBadFile cases[] = {
      {"negative outline count", Input("-4\r\n0 0\r\n"), 1, kTextColumnCountRange},
      {"huge outline count", Input("99999999999999\r\n"), 1, kTextColumnCountRange},
      {"count beyond a whole number", Input("99999999999999999999999\r\n"), 1, kTextColumnWholeNumber},
      {"unbacked outline count", "40000000\r\n0 0\r\n1 1\r\n", 1, kTextColumnCountUnbacked},
      {"two outline points", Input("2\r\n0 0\r\n1 1\r\n" + kOneBar), 1, kTextColumnFewPoints},
      {"missing coordinate", Input("4\r\n0 0\r\n400\r\n400 400\r\n0 400\r\n" + kOneBar), 3, kTextColumnFieldMissing},
      {"not a number", Input("4\r\n0 0\r\n400 x\r\n400 400\r\n0 400\r\n" + kOneBar), 3, kTextColumnFiniteNumber},
      {"NaN coordinate", Input("4\r\n0 0\r\n400 nan\r\n400 400\r\n0 400\r\n" + kOneBar), 3, kTextColumnFiniteNumber},
      {"infinite coordinate", Input("4\r\n0 0\r\ninf 0\r\n400 400\r\n0 400\r\n" + kOneBar), 3, kTextColumnFiniteNumber},
      {"coordinate beyond a double", Input(kSquare + "1\r\n25 1e400 50 2\r\n"), 7, kTextColumnFiniteNumber},
      {"no bar", Input(kSquare + "0\r\n"), 6, kTextColumnNoBar},
      {"negative bar count", Input(kSquare + "-1\r\n"), 6, kTextColumnCountRange},
      {"unbacked bar count", kSquare + "5000\r\n25 50 50 2\r\n", 6, kTextColumnCountUnbacked},
      {"bar without participation", Input(kSquare + "1\r\n25 50 50\r\n"), 7, kTextColumnFieldMissing},
      {"fractional participation", Input(kSquare + "1\r\n25 50 50 2.5\r\n"), 7, kTextColumnWholeNumber},
      {"huge participation", Input(kSquare + "1\r\n25 50 50 2147483647\r\n"), 7, kTextColumnCountRange},
      {"no directions", Input(kSquare + kOneBar, "0\r\n100\r\n100\r\n2\r\n"), 8, kTextColumnCountRange},
      {"too many directions", Input(kSquare + kOneBar, "3601\r\n"), 8, kTextColumnCountRange},
      {"negative strips", Input(kSquare + kOneBar, "72\r\n-100\r\n"), 9, kTextColumnCountRange},
      {"sweep mode 3", Input(kSquare + kOneBar, "72\r\n100\r\n100\r\n3\r\n"), 11, kTextColumnCountRange},
      {"concrete law 5", Input(kSquare + kOneBar, "72\r\n100\r\n100\r\n2\r\n5\r\n"), 12, kTextColumnCountRange},
      {"positive fc", Input(kSquare + kOneBar, "72\r\n100\r\n100\r\n2\r\n3\r\n17\r\n-0.002\r\n-0.0035\r\n"), 13,
       kTextColumnConcreteLaw},
      {"epsu inside eps1",
       Input(kSquare + kOneBar, "72\r\n100\r\n100\r\n2\r\n3\r\n-17\r\n-0.002\r\n-0.001\r\n"), 13,
       kTextColumnConcreteLaw},
      {"table of one point", Input(kSquare + kOneBar, "72\r\n100\r\n100\r\n2\r\n4\r\n1\r\n-17 -0.0035\r\n"), 13,
       kTextColumnCountRange},
      {"unbacked table", Input(kSquare + kOneBar, "72\r\n100\r\n100\r\n2\r\n4\r\n300\r\n-17 -0.0035\r\n"), 13,
       kTextColumnCountUnbacked},
      {"table strains falling",
       Input(kSquare + kOneBar,
             "72\r\n100\r\n100\r\n2\r\n4\r\n3\r\n-17 -0.0035\r\n-17 -0.002\r\n0 -0.002\r\n1\r\n435\r\n0.002175\r\n"
             "435\r\n0.01\r\n"),
       16, kTextColumnTableOrder},
      {"steel law 4", Input(kSquare + kOneBar, "72\r\n100\r\n100\r\n2\r\n3\r\n-17\r\n-0.002\r\n-0.0035\r\n4\r\n"), 16,
       kTextColumnCountRange},
      {"zero yield strain",
       Input(kSquare + kOneBar, "72\r\n100\r\n100\r\n2\r\n3\r\n-17\r\n-0.002\r\n-0.0035\r\n1\r\n435\r\n0\r\n435\r\n0.01\r\n"),
       17, kTextColumnSteelLaw},
      {"file ends in the steel law",
       Input(kSquare + kOneBar, "72\r\n100\r\n100\r\n2\r\n3\r\n-17\r\n-0.002\r\n-0.0035\r\n1\r\n435\r\n"), 17,
       kTextColumnFileEnds},
      {"text after the data", Input(kSquare + kOneBar) + "\r\n7\r\n", 22, kTextColumnTrailingText},
  };
  for (const TBadFile& c : cases) {
    try {
      ParseColumnInput(c.text, "euc_in.tmp");
      // Reached only when the parse did not throw, which is itself the failure.
      ADD_FAILURE() << c.name << ": read";
    } catch (const EColumnExchangeError& e) {
      EXPECT_EQ(e.File, "euc_in.tmp") << c.name;
      EXPECT_EQ(e.Line, c.line) << c.name << ": " << e.what();
      const std::string prefix = "euc_in.tmp, line " + std::to_string(c.line) + ": ";
      EXPECT_EQ(std::string(e.what()).substr(0, prefix.size()), prefix) << c.name << ": " << e.what();
      const std::string reason = ProgramText(c.textId);
      // An empty reason would be found in every message and make the search below pass for
      // nothing.
      ASSERT_FALSE(reason.empty()) << c.textId;
      // The texts carry % placeholders that the message has filled in, so only the fixed part
      // before the first one can be compared. Without a placeholder, find gives npos and the whole
      // text is taken.
      const std::string start = reason.substr(0, reason.find('%'));
      EXPECT_NE(std::string(e.what()).find(start), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

TEST(ColumnExchange, DamagedOutputFilesAreRefusedNamingTheLine) {
  TProgramTextsOpen texts;
  const std::string level = " 1.0E+0003 2\r\n0.0  1.0E+0000  2.0E+0000\r\n180.0  1.0E+0000  2.0E+0000\r\n";
  // An empty file has no line to name and gives 0. In the ragged case the second level announces
  // one direction where the first had two, and it is the level's own line, 5, that is named.
  const TBadFile cases[] = {
      {"empty file", "", 0, kTextColumnFileEnds},
      {"negative level count", "-1\r\n", 1, kTextColumnCountRange},
      {"huge level count", "4000000000000\r\n", 1, kTextColumnCountRange},
      {"unbacked level count", "1000000\r\n" + level, 1, kTextColumnCountUnbacked},
      {"unbacked direction count", "1\r\n 1.0E+0003 2000\r\n0.0  1.0E+0000  2.0E+0000\r\n", 2,
       kTextColumnCountUnbacked},
      {"negative direction count", "1\r\n 1.0E+0003 -2\r\n", 2, kTextColumnCountRange},
      {"missing direction count", "1\r\n 1.0E+0003\r\n", 2, kTextColumnFieldMissing},
      {"missing Sx", "1\r\n 1.0E+0003 1\r\n0.0  1.0E+0000\r\n", 3, kTextColumnFieldMissing},
      {"NaN level force", "1\r\n NAN 1\r\n0.0  1.0E+0000  2.0E+0000\r\n", 2, kTextColumnFiniteNumber},
      {"infinite moment", "1\r\n 1.0E+0003 1\r\n0.0  INF  2.0E+0000\r\n", 3, kTextColumnFiniteNumber},
      {"ragged levels", "2\r\n" + level + " 2.0E+0003 1\r\n0.0  1.0E+0000  2.0E+0000\r\n", 5,
       kTextColumnRaggedLevels},
      {"levels missing", "3\r\n" + level, 4, kTextColumnFileEnds},
      {"text after the levels", "1\r\n" + level + "junk\r\n", 5, kTextColumnTrailingText},
  };
  for (const TBadFile& c : cases) {
    try {
      ParseColumnOutput(c.text, "euc_out.tmp");
      ADD_FAILURE() << c.name << ": read";
    } catch (const EColumnExchangeError& e) {
      EXPECT_EQ(e.File, "euc_out.tmp") << c.name;
      EXPECT_EQ(e.Line, c.line) << c.name << ": " << e.what();
      const std::string reason = ProgramText(c.textId);
      const std::string start = reason.substr(0, reason.find('%'));
      EXPECT_NE(std::string(e.what()).find(start), std::string::npos) << c.name << ": " << e.what();
      // rfind with position 0 tries only the start of the message, so this asks whether the
      // message begins with the file's name.
      EXPECT_EQ(std::string(e.what()).rfind("euc_out.tmp", 0), 0u) << e.what();
    }
  }
}

// The same rules hold for an input that never was a file. With an empty file name the line stays 0
// and the message starts with the reason itself, without the "name, line n: " in front.
TEST(ColumnExchange, InMemoryInputIsCheckedLikeAFile) {
  TProgramTextsOpen texts;
  TColumnCalcInput noBar = SmallInput();
  noBar.Bars.clear();
  TColumnCalcInput nanPoint = SmallInput();
  nanPoint.Contour[2].y = std::numeric_limits<double>::quiet_NaN();
  TColumnCalcInput manyDirections = SmallInput();
  // Just one past the limit, so a check that lets the next value through is caught.
  manyDirections.Directions = kColumnMaxDirections + 1;
  TColumnCalcInput badTable = SmallInput();
  badTable.SteelLaw = kSteelTable;
  // Equal strains, not falling ones: the order has to be strict.
  badTable.SteelTable = {{-435, -0.01}, {435, -0.01}};
  const struct {
    const char* name;
    const TColumnCalcInput* in;
    int32_t textId;
  } cases[] = {{"no bar", &noBar, kTextColumnNoBar},
               {"NaN point", &nanPoint, kTextColumnFiniteNumber},
               {"directions", &manyDirections, kTextColumnCountRange},
               {"table", &badTable, kTextColumnTableOrder}};
  for (const auto& c : cases) {
    try {
      CheckColumnInput(*c.in, std::string());
      ADD_FAILURE() << c.name;
    } catch (const EColumnExchangeError& e) {
      EXPECT_EQ(e.Line, 0) << c.name;
      const std::string reason = ProgramText(c.textId);
      EXPECT_EQ(std::string(e.what()).rfind(reason.substr(0, reason.find('%')), 0), 0u) << c.name << ": " << e.what();
    }
  }
  // The counterpart of the cases above: the input they were made from passes, so each refusal
  // comes from the one thing that was changed.
  EXPECT_NO_THROW(CheckColumnInput(SmallInput(), std::string()));
}

// ---- Files ----------------------------------------------------------------------

TEST(ColumnExchange, FilesAreReplacedWholeAndNeverThroughALink) {
  ScratchFolder folder;
  folder.Write("elsewhere", "kept");
  const std::string path = folder.File("euc_in.tmp");
  // The link stands at the very name to be written and points to "elsewhere"; a writer that simply
  // opened the path would overwrite that file.
  std::filesystem::create_symlink(folder.File("elsewhere"), path);
  WriteColumnExchangeFile(path, ColumnInputText(SmallInput()));
  EXPECT_EQ(folder.Read("elsewhere"), "kept");
  // symlink_status looks at the entry itself. A plain status would follow a link left in place and
  // report the regular file behind it.
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)));
  ExpectSameInput(ReadColumnInput(path), SmallInput());
}

// A file written again takes the new text whole and leaves nothing beside
// it: the earlier file goes before the new one takes its name.
TEST(ColumnExchange, FilesWrittenAgainHoldTheNewTextAlone) {
  ScratchFolder folder;
  const std::string path = folder.File("euc_out.tmp");
  TColumnCalcInput second = SmallInput();
  second.Bars.push_back({16, -150, 150, 1});
  // The two inputs alternate, so the file both grows and shrinks. Writing the shorter text over
  // the longer one would show a leftover tail, which the reader refuses as text after the data.
  for (const TColumnCalcInput& in : {SmallInput(), second, SmallInput(), second}) {
    WriteColumnExchangeFile(path, ColumnInputText(in));
    ExpectSameInput(ReadColumnInput(path), in);
  }
  int entries = 0;
  // Counts what is left in the folder, so a helper file that was not renamed or removed would fail
  // both the name check and the count of one.
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    EXPECT_EQ(entry.path().filename().string(), "euc_out.tmp");
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

TEST(ColumnExchange, FilesThatCannotBeReadOrWrittenNameTheFile) {
  TProgramTextsOpen texts;
  ScratchFolder folder;
  const std::string missing = folder.File("euc_out.tmp");
  try {
    ReadColumnOutput(missing);
    ADD_FAILURE();
  } catch (const EColumnExchangeError& e) {
    // A fault of the file as a whole has no line, so the message is the full path, a colon and the
    // reason.
    EXPECT_EQ(std::string(e.what()).rfind(missing + ": ", 0), 0u) << e.what();
  }
  // A folder standing at the name is refused, never sized from what it tells.
  const std::string aFolder = folder.File("euc_in.tmp");
  std::filesystem::create_directory(aFolder);
  try {
    ReadColumnInput(aFolder);
    ADD_FAILURE();
  } catch (const EColumnExchangeError& e) {
    EXPECT_EQ(std::string(e.what()).rfind(aFolder + ": ", 0), 0u) << e.what();
  }
  // The parent folder is never created, so there is nowhere to put the file and the write must
  // throw.
  const std::string nowhere = folder.File("no folder/euc_in.tmp");
  try {
    WriteColumnExchangeFile(nowhere, "1\r\n");
    ADD_FAILURE();
  } catch (const EColumnExchangeError& e) {
    EXPECT_EQ(std::string(e.what()).rfind(nowhere + ": ", 0), 0u) << e.what();
  }
}

}  // namespace

namespace {

// A file of many levels is read on the worker threads; a fault in it is
// named as a reading in order would name it: the first.
TEST(ColumnExchange, LargeOutputFilesReadAsSmallOnes) {
  TProgramTextsOpen texts;
  TColumnCalcOutput out;
  // 120 levels of 72 directions make 1 + 120 x 73 = 8761 lines.
  out.Levels.resize(120);
  for (size_t l = 0; l < out.Levels.size(); ++l) {
    out.Levels[l].N = -1e6 + 2e4 * double(l);
    for (int a = 0; a < 72; ++a)
      out.Levels[l].Points.push_back({5.0 * a, 1e6 * std::cos(a * 0.1) * double(l), -3e5 * std::sin(a * 0.1)});
  }
  const std::string text = ColumnOutputText(out);
  // Compared as text: the cosines and sines have more digits than the wide form keeps, so the
  // values themselves need not come back equal, but their texts must.
  EXPECT_EQ(ColumnOutputText(ParseColumnOutput(text, "euc_out.tmp")), text);

  // Line of level l's direction a (1-based): 1 + l x 73 + 1 + a + 1.
  auto lineOf = [](int l, int a) { return 1 + l * 73 + 1 + a + 1; };
  // Cuts the good text into lines, replaces the given ones (counted from 1) and joins them again.
  // The number of lines stays the same, so what lineOf computes still holds, even with several
  // changes at once.
  auto damaged = [&](std::vector<std::pair<int, std::string>> changes) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
      // Always finds a line end, because the written text closes its last line with CR LF too.
      const size_t end = text.find("\r\n", at);
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    for (const auto& [line, content] : changes) lines[size_t(line - 1)] = content;
    std::string joined;
    for (const std::string& l : lines) joined += l + "\r\n";
    return joined;
  };
  const struct {
    const char* name;
    std::string text;
    int32_t line;
    int32_t textId;
  } cases[] = {
      {"two faults", damaged({{lineOf(80, 3), "5.0 nan 1"}, {lineOf(50, 70), "5.0 1"}}), lineOf(50, 70),
       kTextColumnFieldMissing},
      {"ragged level late", damaged({{1 + 100 * 73 + 1, " 1.0E+0003 71"}}), 1 + 100 * 73 + 1, kTextColumnRaggedLevels},
      {"last line", damaged({{lineOf(119, 71), "355.0 1 inf"}}), lineOf(119, 71), kTextColumnFiniteNumber},
      {"text after", text + "x\r\n", 1 + 120 * 73 + 1, kTextColumnTrailingText},
  };
  for (const auto& c : cases) {
    try {
      ParseColumnOutput(c.text, "euc_out.tmp");
      ADD_FAILURE() << c.name;
    } catch (const EColumnExchangeError& e) {
      EXPECT_EQ(e.Line, c.line) << c.name << ": " << e.what();
      const std::string reason = ProgramText(c.textId);
      EXPECT_NE(std::string(e.what()).find(reason.substr(0, reason.find('%'))), std::string::npos)
          << c.name << ": " << e.what();
    }
  }
}

}  // namespace
