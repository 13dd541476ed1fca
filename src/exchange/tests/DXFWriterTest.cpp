// The DXF paint devices: number forms, the groups of the release 12 and 2000
// files (handles, seed, tables, line weights, hatches), and files that an
// outside reader audits without error and reads back with the same entities,
// and that our own reader reads back with the same geometry.
#include "graphics/devices/DevDXF.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "exchange/import/DXFImport.h"
#include "foundation/tests/ScratchFolder.h"

namespace {

using Groups = std::vector<std::pair<int, std::string>>;

// Groups are pairs of lines, a numeric code and then its value, so the loop takes two lines at a
// time and drops a last line without a partner. The result is one flat list in file order, which
// the tests index by position and search by code. A code that is no number makes std::stoi throw
// and ends the test.
Groups ReadGroups(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  Groups g;
  std::string code, value;
  while (std::getline(in, code) && std::getline(in, value)) {
    // The file is opened in binary, so the carriage return of each CRLF is still there and goes
    // here. Blanks in a value stay, which the test of the padded handle seed relies on.
    if (!code.empty() && code.back() == '\r') code.pop_back();
    if (!value.empty() && value.back() == '\r') value.pop_back();
    g.push_back({std::stoi(code), value});
  }
  return g;
}

// The groups of every entity of that type, in file order.
std::vector<Groups> EntitiesOfType(const Groups& g, const std::string& type) {
  std::vector<Groups> out;
  bool inEntities = false;
  for (size_t i = 0; i < g.size(); ++i) {
    // The flag is set at the name of the entities section and not cleared at its end, so records
    // of that type in later sections would be found too, but those of the tables before it are
    // not.
    if (g[i].first == 2 && g[i].second == "ENTITIES") inEntities = true;
    if (!inEntities || g[i].first != 0 || g[i].second != type) continue;
    Groups e{g[i]};
    // An entity runs from its 0 group up to the next 0 group, or to the end of the file.
    for (size_t k = i + 1; k < g.size() && g[k].first != 0; ++k) e.push_back(g[k]);
    out.push_back(e);
  }
  return out;
}

// Group codes repeat within an entity, so nth picks among those of the same code, counting from
// zero. nth goes down only when the code matches, because && stops before it otherwise: with nth =
// 1 the first match is passed over and the second returned.
std::string Value(const Groups& e, int code, int nth = 0) {
  for (const auto& [c, v] : e)
    if (c == code && nth-- == 0) return v;
  return "<none>";
}

bool Has(const Groups& e, int code) { return Value(e, code) != "<none>"; }

std::string OutsideReader(const std::string& file) {
  const std::string out = file + ".ezdxf";
  // The reader's error output goes into the same file as its results, so the text returned here
  // shows why it failed when a caller prints it. The file lies beside the drawing, in the test's
  // scratch folder.
  const std::string cmd = std::string("/usr/bin/python3 ") + KORVAN_TEST_DATA + "/dxf/check_written.py " + file +
                          " > " + out + " 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(out);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The three forms part at zero and at the number of decimals. The general form writes zero as "0",
// the coordinate form as "0.0", and in the other rows the two agree. The real form keeps five
// decimals and has no exponent, so 0.0000015 is "1.5E-6" in the first two and "0.00000" in the
// third.
TEST(DXFNumbers, FormsOfTheFiles) {
  const struct {
    double v;
    const char* general;
    const char* coord;
    const char* real;
  } cases[] = {
      {0, "0", "0.0", "0.0"},
      {2.5, "2.5", "2.5", "2.50000"},
      {297, "297", "297", "297.00000"},
      {-0.5, "-0.5", "-0.5", "-0.50000"},
      {0.0000015, "1.5E-6", "1.5E-6", "0.00000"},
      {0.00001, "0.00001", "0.00001", "0.00001"},
      {297 * 0.001 / 0.02540005, "11.692890368326", "11.692890368326", "11.69289"},
      {1e20, "1E20", "1E20", "100000000000000000000.00000"},
      {1.7416, "1.7416", "1.7416", "1.74160"},
      // Rounded at the last of 15 significant digits, and at the fifth decimal.
      {1.0 / 3, "0.333333333333333", "0.333333333333333", "0.33333"},
      {-2000.0 / 3, "-666.666666666667", "-666.666666666667", "-666.66667"},
      {123456.789, "123456.789", "123456.789", "123456.78900"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DXFGeneral(c.v), c.general) << c.v;
    EXPECT_EQ(DXFCoord2000(c.v), c.coord) << c.v;
    EXPECT_EQ(DXFReal2000(c.v), c.real) << c.v;
  }
  EXPECT_EQ(DXFReal2000(1e-20), "0.00000");
}

// The general form as printf's "%.*f" with 15 significant digits gives it,
// through the standard library's exact conversion.
std::string DxfGeneralByTheLibrary(double v) {
  if (v == 0 || !std::isfinite(v)) return "0";
  const double a = std::fabs(v);
  // Outside this range the function returns the tested function's own text, so such values compare
  // equal by construction and check nothing here.
  if (a < 0.00001 || a >= 1e15) return DXFGeneral(v);  // the exponent form is not what is compared
  char buf[64];
  // The decimals are chosen to leave 15 significant digits: 123456.789 has a logarithm of 5.09, so
  // 14 - 5 = 9 decimals follow its 6 whole digits. Just below 1e15 the logarithm can round up to
  // 15, which would give -1 decimals, hence the maximum with 0. The longest text, a sign, "0." and
  // 19 decimals, fits the buffer easily.
  char* end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed,
                            std::max(0, 14 - int(std::floor(std::log10(a))))).ptr;
  // Trailing zeros go only when there is a decimal point; without this check 100 would shrink to
  // 1.
  if (std::find(buf, end, '.') != end) {
    while (end[-1] == '0') --end;
    // When all the decimals were zeros the point is left last and goes too, so 2.000 ends as 2.
    if (end[-1] == '.') --end;
  }
  return std::string(buf, end);
}

TEST(DXFNumbers, TheGeneralFormRoundsAsTheExactConversion) {
  std::vector<double> values;
  // Just beside powers of ten, where the number of digits changes.
  for (int e = -5; e <= 14; ++e) {
    const double p = std::pow(10.0, e);
    double below = p, above = p;
    // Eight neighbouring doubles on each side of the power are tried with both signs. Those just
    // below 0.00001 fall into the exponent form and are not really compared.
    for (int k = 0; k < 8; ++k) {
      below = std::nextafter(below, 0.0), above = std::nextafter(above, 1e300);
      values.insert(values.end(), {p, below, above, -below, -above});
    }
  }
  // A 5 just after the fifteenth digit and the neighbours of such values:
  // near ties, and exact ones above 10^14, where halves are whole doubles.
  for (int e = -5; e <= 14; ++e)
    for (double m : {1234567890123455.0, 9999999999999995.0, 3141592653589795.0, 1000000000000005.0}) {
      // Each m has 16 digits, mostly ending in 5, and the power shifts the point only: for e = 0
      // the first becomes about 1.234567890123455, whose last 5 stands just after the fifteenth
      // digit. The product is itself rounded, so its neighbours are tried as well.
      const double t = m * std::pow(10.0, e - 15);
      values.insert(values.end(), {t, std::nextafter(t, 0.0), std::nextafter(t, 1e300), -t});
    }
  // Exact ties go to the even digit in the library's conversion: 123456789012345.5 goes up to
  // ...346 and 123456789012346.5 goes down to the same ...346. The last value rounds up to
  // 1000000000000000, a digit longer than usual, though it is still below the limit of the
  // exponent form.
  values.insert(values.end(), {123456789012345.5, 123456789012346.5, -999999999999999.5});
  // Drawing coordinates in millimetres and random magnitudes.
  std::mt19937_64 random(20261220);
  std::uniform_real_distribution<double> mantissa(1, 10);
  std::uniform_int_distribution<int> exponent(-5, 14);
  // Each round adds one value of random magnitude, with alternating sign, and one coordinate
  // between 38000 and about 39664. The generator's seed is fixed, so a failure comes back on the
  // next run.
  for (int i = 0; i < 200000; ++i) {
    values.push_back(mantissa(random) * std::pow(10.0, exponent(random)) * (i % 2 ? 1 : -1));
    values.push_back(38000 + double(i % 997) * 297 * 0.001 / 0.02540005 / 7);
  }
  // Every mismatch is counted, but only the first five are printed, since a systematic error would
  // otherwise fill the log with hundreds of thousands of lines. The hexadecimal form shows the
  // exact double.
  int wrong = 0;
  for (double v : values)
    if (DXFGeneral(v) != DxfGeneralByTheLibrary(v) && ++wrong <= 5)
      ADD_FAILURE() << std::hexfloat << v << ": " << DXFGeneral(v) << " against " << DxfGeneralByTheLibrary(v);
  EXPECT_EQ(wrong, 0) << values.size() << " values";
}

// The weight goes in as millimetres and comes out as whole hundredths from the standard list, not
// merely rounded: 0.115 gives 13. Halfway between two standard weights, 0.14 gives the lower 13
// and 0.025 gives 0, while the float mean of 0.9 and 1.0 gives 100.
TEST(DXFNumbers, LineWeightsSnapToTheStandardOnes) {
  const struct {
    double w;
    int32_t want;
  } cases[] = {{0.115, 13}, {0.14, 13}, {0.025, 0}, {0.25, 25}, {2.11, 211}, {(0.9f + 1.0f) / 2.0, 100}, {0.175, 18}};
  for (const auto& c : cases) EXPECT_EQ(TDXFPaintDeviceR2000::SnapLineWeight(c.w), c.want) << c.w;
}

// A page of 297 x 210 mm whose window is the page in millimetres.
template <class Device>
std::unique_ptr<Device> Page(const std::string& file, int32_t unit = 1) {
  // The caller owns the device, and freeing it finishes the file. The tests therefore hold it in
  // an inner block and read the file only after that block. Layers are added between this call and
  // BeginEntities.
  auto d = std::make_unique<Device>();
  d->CreatePage(false, file, 297, 210, unit);
  d->SetWindowEx(1, 0, 0, 297, 210);
  d->BeginPaint();
  return d;
}

template <class Device>
std::unique_ptr<Device> World(const std::string& file, int32_t unit) {
  auto d = std::make_unique<Device>();
  // The window set below is 10 by 5, the same width and height as the model box, so entities are
  // given in model coordinates. Anything drawn in both modes has to fit this smaller window as
  // well as the page.
  d->CreateWorld(false, file, {0, 0, 0}, {10, 5, 3}, {5, 2.5, 0}, {5, 2.5, 10}, 0, 0, 10, 5, unit);
  d->SetWindowEx(1, 0, 0, 10, 5);
  d->BeginPaint();
  return d;
}

// The drawing is made in the inner block and checked group by group once the device is freed. Two
// cases leave no trace among the lines and circles: the line outside the page and the circle
// crossing its border. The pen of style psClear, on the other hand, still draws its line in this
// release, as a dashed one.
TEST(DXFRelease12, LayersEntitiesAndTheirOptionalGroups) {
  ScratchFolder folder;
  const std::string file = folder.File("p.dxf");
  {
    auto d = Page<TDXFPaintDeviceR12>(file);
    d->AddStyle("A", 1, 0);
    d->AddStyle("B", 5, 1);
    d->SelectStyle(1);
    d->BeginEntities();
    d->Pen.Color = 1;
    d->Line(0, 0, 297, 210);
    d->Pen.Color = 3;
    d->Pen.Style = TPenStyle::psClear;
    d->Line(10, 10, 20, 10);
    d->Line(400, 400, 500, 500);  // outside: nothing, yet the pen moves on
    // The pen position is the end of the line that was not written, so a LineTo after it would
    // start from there.
    TPoint2D pen;
    d->GetPenPos(pen);
    EXPECT_EQ(pen.x, 500);
    d->Circle(0, 100, 100, 10, 0);
    d->Circle(0, 5, 100, 10, 0);  // crosses the border
    TPoint2D tri[3] = {{0, 0}, {1, 0}, {1, 1}};
    d->Polygon(3, tri);
  }
  const Groups g = ReadGroups(file);
  ASSERT_GE(g.size(), 4u);
  EXPECT_EQ(g[g.size() - 2], (std::pair<int, std::string>{0, "ENDSEC"}));
  EXPECT_EQ(g.back(), (std::pair<int, std::string>{0, "EOF"}));
  // Header extents in millimetres of paper.
  EXPECT_EQ(g[3].second, "0");
  // These positions count from the start of the file, so a header group put in before the extents
  // would shift them all.
  EXPECT_EQ(g[6].second, "$EXTMAX");
  EXPECT_EQ(g[7].second, "297");
  EXPECT_EQ(g[8].second, "210");
  // The layer records stand before the entities section, where this search does not look. They are
  // checked below from the table's own name instead.
  const std::vector<Groups> layers = EntitiesOfType(g, "LAYER");  // none in the entities section
  EXPECT_TRUE(layers.empty());
  size_t i = 0;
  while (!(g[i].first == 2 && g[i].second == "LAYER")) ++i;
  // The group after the table's name is the number of layers, just the two added here. The ten
  // groups after it are five for each layer, in the order they were added, with style 1 written as
  // DASHED.
  EXPECT_EQ(g[i + 1], (std::pair<int, std::string>{70, "2"}));
  const Groups want = {{0, "LAYER"}, {2, "A"}, {62, "1"}, {6, "CONTINUOUS"}, {70, "0"},
                       {0, "LAYER"}, {2, "B"}, {62, "5"}, {6, "DASHED"},     {70, "0"}};
  EXPECT_EQ(Groups(g.begin() + std::ptrdiff_t(i) + 2, g.begin() + std::ptrdiff_t(i) + 12), want);
  const auto lines = EntitiesOfType(g, "LINE");
  ASSERT_EQ(lines.size(), 4u);
  // The pen matches the layer: only layer, thickness and the ends.
  EXPECT_EQ(lines[0].size(), 9u);
  EXPECT_EQ(Value(lines[0], 8), "A");
  EXPECT_EQ(Value(lines[0], 39), "0.1");
  EXPECT_EQ(Value(lines[0], 30), "0");
  EXPECT_EQ(Value(lines[1], 62), "3");
  EXPECT_EQ(Value(lines[1], 6), "DASHED");
  // The polygon: its outline as two lines, not closed.
  EXPECT_EQ(Value(lines[2], 11), Value(lines[3], 10));
  const auto circles = EntitiesOfType(g, "CIRCLE");
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_EQ(Value(circles[0], 40), "10");
}

// World mode writes metres as millimetres here, so 2.5 becomes 2500. It leaves out the thickness
// group that page mode writes, and it drops TextOut.
TEST(DXFRelease12, WorldModeAndUnits) {
  ScratchFolder folder;
  const std::string file = folder.File("w.dxf");
  {
    auto d = World<TDXFPaintDeviceR12>(file, 1);
    d->BeginEntities();
    d->Line(2.5, 0, 0, 0);
    d->FillRect(0, 0, 10, 5);
    d->TextOut("not in world mode", 1, 1, 0);
  }
  const Groups g = ReadGroups(file);
  const auto lines = EntitiesOfType(g, "LINE");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(Value(lines[0], 10), "2500");
  EXPECT_FALSE(Has(lines[0], 39));
  const auto solids = EntitiesOfType(g, "SOLID");
  ASSERT_EQ(solids.size(), 1u);
  // A SOLID lists its corners in a zigzag, not around the outline: both lower corners, then both
  // upper ones from the left again. In outline order the figure would be drawn as a bow tie.
  EXPECT_EQ(Value(solids[0], 10) + "," + Value(solids[0], 20) + " " + Value(solids[0], 11) + "," + Value(solids[0], 21) +
                " " + Value(solids[0], 12) + "," + Value(solids[0], 22) + " " + Value(solids[0], 13) + "," +
                Value(solids[0], 23),
            "0,0 10000,0 0,5000 10000,5000");
  EXPECT_TRUE(EntitiesOfType(g, "TEXT").empty());
  std::string text;
  TDXFPaintDeviceR12 inch;
  inch.CreatePage(false, folder.File("i.dxf"), 297, 210, 5);
  // Device coordinates are hundredths of a millimetre of paper: 29700 is 297 mm, and 297 / 25.4
  // gives the text below. The call needs only CreatePage before it.
  inch.DeviceCoordText(29700, text);
  EXPECT_EQ(text, "11.6929133858268");  // 297 mm in international inches
}

// The groups of every entity of the entities section, in file order.
std::vector<Groups> AllEntities(const Groups& g) {
  std::vector<Groups> out;
  size_t i = 0;
  while (i < g.size() && !(g[i].first == 2 && g[i].second == "ENTITIES")) ++i;
  // The loop starts after the section's name and stops at ENDSEC, so the objects after the
  // entities stay out. Each 0 group opens a new entity; groups before the first one would have
  // nowhere to go and are dropped.
  for (++i; i < g.size() && !(g[i].first == 0 && g[i].second == "ENDSEC"); ++i) {
    if (g[i].first == 0) out.emplace_back();
    if (!out.empty()) out.back().push_back(g[i]);
  }
  return out;
}

// World entities of both releases, group by group: the colour, line type and
// line weight only where the pen differs from the layer, the layer name
// escaped, model metres as millimetres.
template <class Device>
std::vector<Groups> DrawWorldEntities(const std::string& file) {
  {
    auto d = World<Device>(file, 1);
    d->AddStyle("Walls", 1, 0);
    d->AddStyle("Fal \xC5\x91", 5, 1);
    d->SelectStyle(1);
    d->BeginEntities();
    // Pen.Width is an index into the device's table of widths, not a width. Entry 3 is set here
    // and used from the second line on, and release 2000 writes it as weight 50.
    d->SetLineWidthEntry(3, 1.0);
    d->Pen.Color = 1;
    d->Pen.Style = TPenStyle::psSolid;
    d->Pen.Width = 1;
    // Colour and style equal those of the layer Walls, so neither release writes a colour, line
    // type or weight for this line.
    d->Line(2.5, 0, 0, 1.25);
    d->Pen.Color = 3;
    d->Pen.Style = TPenStyle::psDot;
    d->Pen.Width = 3;
    d->Line3D({0, 0, 0}, {1.0 / 3, 2.5, -0.001});
    d->Dot(2, 0.001, 2.5);
    d->SelectStyle(2);
    // The colour now matches the second layer, but the style is still psDot and the width still 3.
    // The last line therefore carries a line type but no colour.
    d->Pen.Color = 5;
    d->Point3D({1, 2, 3}, 1, 5);
    d->Face3D({0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 1});
    d->Line(0, 0, 1, 1);
  }
  return AllEntities(ReadGroups(file));
}

TEST(DXFWorldEntities, GroupsOfBothReleasesInOrder) {
  ScratchFolder folder;
  // The name's last letter is the two bytes C5 91 in UTF-8: 5 shifted left by six bits plus 11
  // hexadecimal gives 0151, the code in the escape.
  const std::string layer2 = "Fal \\U+0151";
  const std::vector<Groups> want12 = {
      {{0, "LINE"}, {8, "Walls"}, {10, "2500"}, {20, "0"}, {30, "0"}, {11, "0"}, {21, "1250"}, {31, "0"}},
      {{0, "LINE"}, {8, "Walls"}, {62, "3"}, {6, "DASHED"}, {10, "0"}, {20, "0"}, {30, "0"},
       {11, "333.333333333333"}, {21, "2500"}, {31, "-1"}},
      {{0, "POINT"}, {8, "Walls"}, {62, "2"}, {10, "1"}, {20, "2500"}, {30, "0"}},
      {{0, "POINT"}, {8, layer2}, {10, "1000"}, {20, "2000"}, {30, "3000"}},
      {{0, "3DFACE"}, {8, layer2}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1000"}, {21, "0"}, {31, "0"},
       {12, "1000"}, {22, "1000"}, {32, "1000"}, {13, "0"}, {23, "1000"}, {33, "1000"}},
      {{0, "LINE"}, {8, layer2}, {6, "DASHED"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1000"}, {21, "1000"},
       {31, "0"}},
  };
  // The last line names DASHED although its layer's style is also written as DASHED in this
  // release. The styles themselves are compared, not the names they end up with.
  EXPECT_EQ(DrawWorldEntities<TDXFPaintDeviceR12>(folder.File("w12.dxf")), want12);

  // Handles ("#" here) count up entity by entity; the owner is the model space.
  const std::vector<Groups> want2000 = {
      {{0, "LINE"}, {5, "#"}, {330, "#"}, {100, "AcDbEntity"}, {8, "Walls"}, {100, "AcDbLine"}, {10, "2500"},
       {20, "0.0"}, {30, "0.0"}, {11, "0.0"}, {21, "1250"}, {31, "0.0"}},
      {{0, "LINE"}, {5, "#"}, {330, "#"}, {100, "AcDbEntity"}, {8, "Walls"}, {6, "DOT"}, {62, "3"}, {370, "50"},
       {100, "AcDbLine"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"}, {11, "333.333333333333"}, {21, "2500"},
       {31, "-1"}},
      {{0, "POINT"}, {5, "#"}, {100, "AcDbEntity"}, {8, "Walls"}, {100, "AcDbPoint"}, {62, "2"}, {10, "1"},
       {20, "2500"}, {30, "0.0"}},
      {{0, "POINT"}, {5, "#"}, {100, "AcDbEntity"}, {8, layer2}, {100, "AcDbPoint"}, {10, "1000"}, {20, "2000"},
       {30, "3000"}},
      {{0, "3DFACE"}, {5, "#"}, {330, "#"}, {100, "AcDbEntity"}, {8, layer2}, {100, "AcDbFace"}, {10, "0.0"},
       {20, "0.0"}, {30, "0.0"}, {11, "1000"}, {21, "0.0"}, {31, "0.0"}, {12, "1000"}, {22, "1000"},
       {32, "1000"}, {13, "0.0"}, {23, "1000"}, {33, "1000"}},
      {{0, "LINE"}, {5, "#"}, {330, "#"}, {100, "AcDbEntity"}, {8, layer2}, {6, "DOT"}, {100, "AcDbLine"},
       {370, "50"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"}, {11, "1000"}, {21, "1000"}, {31, "0.0"}},
  };
  const std::string file = folder.File("w2000.dxf");
  // Besides the values, the comparison pins the places of the groups: Line3D puts the weight
  // before the AcDbLine marker and Line after it, and a POINT has no owner group.
  std::vector<Groups> got = DrawWorldEntities<TDXFPaintDeviceR2000>(file);
  const Groups all = ReadGroups(file);
  size_t model = 0;
  while (model < all.size() && all[model].second != "*MODEL_SPACE") ++model;
  // The name stands inside its record, so the walk goes back to the nearest handle before it. That
  // handle is what each entity's owner group has to repeat.
  size_t record = model;
  while (record > 0 && all[record].first != 5) --record;
  ASSERT_GT(record, 0u);
  // The variable lives across all the entities, so the handles must run on without a gap from one
  // to the next. The first one has nothing to be compared with and is only remembered.
  long previous = -1;
  for (Groups& e : got)
    for (auto& [code, value] : e) {
      if (code == 5) {
        const long h = std::stol(value, nullptr, 16);
        if (previous >= 0) {
          EXPECT_EQ(h, previous + 1) << value;
        }
        previous = h;
        // The handle is checked by now, so it is replaced by the mark that stands in the expected
        // groups; the expected list need not know the actual numbers.
        value = "#";
      } else if (code == 330) {
        EXPECT_EQ(value, all[record].second);
        value = "#";
      }
    }
  EXPECT_EQ(got, want2000);
}

// The cache of number texts gives each value's general form whatever came
// before it: values met again, values whose slots collide, zeros of both
// signs, values that are not numbers.
TEST(DXFNumbers, TheCacheGivesTheGeneralFormOfEveryValue) {
  // Texts are compared below, not numbers, so a NaN, which is unequal to itself, can be checked
  // like the others.
  std::vector<double> values = {0.0, -0.0, std::nan(""), HUGE_VAL, -HUGE_VAL, 1.5e-6, 1e20, -1e15, 0.00001};
  std::mt19937_64 random(1220);
  std::uniform_real_distribution<double> coordinate(-5000, 5000);
  // Far more values than slots, each met several times in a shuffled order.
  for (int i = 0; i < 20000; ++i) values.push_back(coordinate(random));
  // Eighths of whole numbers between -5000 and 5000 have at most 10001 different values, so 20000
  // draws repeat many of them even before the list is tripled.
  for (int i = 0; i < 20000; ++i) values.push_back(std::round(coordinate(random)) / 8);
  std::vector<double> order;
  for (int round = 0; round < 3; ++round) order.insert(order.end(), values.begin(), values.end());
  std::shuffle(order.begin(), order.end(), random);
  // One cache serves the whole run. A fresh one for each value would never meet a filled slot, and
  // that is what is being tested.
  TDXFNumberCache cache;
  int wrong = 0;
  for (double v : order) {
    char text[64];
    // GeneralTo returns the end of the text it wrote, so the string is built from the two pointers
    // and needs no terminator.
    const std::string got(text, cache.GeneralTo(text, v));
    if (got != DXFGeneral(v) && ++wrong <= 5) ADD_FAILURE() << std::hexfloat << v << ": " << got;
  }
  EXPECT_EQ(wrong, 0);
}

TEST(DXFRelease2000, HandlesSeedAndTablesOfAnEmptyDrawing) {
  ScratchFolder folder;
  const std::string file = folder.File("e.dxf");
  // The device is a temporary and is freed at the end of this statement, so the file is complete
  // before the next line reads it.
  Page<TDXFPaintDeviceR2000>(file)->BeginEntities();
  const Groups g = ReadGroups(file);
  size_t seed = 0;
  while (g[seed].second != "$HANDSEED") ++seed;
  // The seed is hexadecimal, set to the right in a field of 16 characters. The fixed width lets it
  // be filled in after the header has been written without moving anything behind it. It lies
  // above the root dictionary's handle 22, checked below.
  EXPECT_EQ(g[seed + 1].second, "              29");
  EXPECT_EQ(g[seed + 2].second, "$LTSCALE");
  EXPECT_EQ(g[seed + 3].second, "0.07425");
  size_t root = 0;
  while (g[root].second != "OBJECTS") ++root;
  EXPECT_EQ(g[root + 2], (std::pair<int, std::string>{5, "22"}));
  // The layer table holds layer "0" only.
  size_t layer = 0;
  while (!(g[layer].first == 2 && g[layer].second == "LAYER")) ++layer;
  EXPECT_EQ(Value(Groups(g.begin() + std::ptrdiff_t(layer), g.end()), 70), "1");
  // The view of the page: its centre, looking down, its height.
  size_t vport = 0;
  while (g[vport].second != "*Active") ++vport;
  const Groups v(g.begin() + std::ptrdiff_t(vport), g.begin() + std::ptrdiff_t(vport) + 60);
  // The centre is half the page, 297 / 2 and 210 / 2, and the view's height is the full 210.
  EXPECT_EQ(Value(v, 12), "148.50000");
  EXPECT_EQ(Value(v, 22), "105.00000");
  EXPECT_EQ(Value(v, 36), "1.00000");
  EXPECT_EQ(Value(v, 16), "0.0");
  EXPECT_EQ(Value(v, 40), "210.00000");

  // A file that cannot be made: no device.
  TDXFPaintDeviceR2000 nowhere;
  EXPECT_THROW(nowhere.CreatePage(false, folder.File("no/such/folder.dxf"), 297, 210, 1), std::system_error);

  // Freed before its entities: an empty file.
  const std::string none = folder.File("n.dxf");
  { Page<TDXFPaintDeviceR2000>(none); }
  EXPECT_EQ(sys::FileSize(none), 0);
}

// The five hatches come in drawing order: the rectangle, the polygon with repeated points, the
// cross hatch cut at the page's edge, and the two 3D polygons. The rectangle filled with the clear
// brush at the end adds none.
TEST(DXFRelease2000, LineWeightsAndHatches) {
  ScratchFolder folder;
  const std::string file = folder.File("h.dxf");
  {
    auto d = Page<TDXFPaintDeviceR2000>(file);
    d->AddStyle("DEFPOINTS", 0, 0);
    d->AddStyle("Defpoints", 0, 0);
    d->SelectStyle(1);
    d->BeginEntities();
    d->SetLineWidthEntry(2, 0.35);
    d->SetLineWidthEntry(3, 1.0);
    d->Line(1, 1, 2, 2);
    d->Pen.Width = 2;
    d->Line(1, 1, 2, 2);
    d->Pen.Width = 3;
    d->Line(1, 1, 2, 2);
    d->FillRect(10, 10, 20, 15);
    // The doubled first point and the closing point are dropped, so of these five points three
    // vertices remain.
    TPoint2D repeats[5] = {{0, 0}, {0, 0}, {1, 0}, {1, 1}, {0, 0}};
    d->Polygon(5, repeats);
    d->Brush.Style = TBrushStyle::bsCross;
    TPoint2D half[4] = {{-10, 50}, {10, 50}, {10, 60}, {-10, 60}};
    d->Polygon(4, half);
    // The hatch's elevation is its plane's distance from the origin along the normal. Polygon3D
    // takes metres even on a page, so z = 3 is written as 3000, while the 10 of the flat rectangle
    // stays 10.
    TVector3 square[4] = {{0, 0, 3}, {1, 0, 3}, {1, 1, 3}, {0, 1, 3}};
    d->Brush.Style = TBrushStyle::bsSolid;
    d->Polygon3D(4, square);
    TVector3 wall[4] = {{2, 0, 0}, {2, 1, 0}, {2, 1, 1}, {2, 0, 1}};
    d->Polygon3D(4, wall);
    d->Brush.Style = TBrushStyle::bsClear;
    d->FillRect(10, 10, 20, 15);
  }
  const Groups g = ReadGroups(file);
  size_t def = 0;
  while (g[def].second != "DEFPOINTS") ++def;
  // Only the name in capitals gets the group that keeps a layer from being plotted. The mixed-case
  // name has its line weight in that place.
  EXPECT_EQ(g[def + 4], (std::pair<int, std::string>{290, "0"}));
  size_t mixed = 0;
  while (g[mixed].second != "Defpoints") ++mixed;
  EXPECT_EQ(g[mixed + 4].first, 370);
  const auto lines = EntitiesOfType(g, "LINE");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_FALSE(Has(lines[0], 370));
  // The weight written is not the entry in hundredths of a millimetre: 0.35 gives 30 and 1.0 gives
  // 50. The first line, drawn before any width was chosen, has no weight group.
  EXPECT_EQ(Value(lines[1], 370), "30");
  EXPECT_EQ(Value(lines[2], 370), "50");
  const auto hatches = EntitiesOfType(g, "HATCH");
  ASSERT_EQ(hatches.size(), 5u);
  EXPECT_EQ(Value(hatches[0], 93), "4");
  // The first 10 and 20 groups of a hatch are its elevation point, so the vertices count from 1.
  // Number 3 is the corner opposite the first.
  EXPECT_EQ(Value(hatches[0], 10, 1) + "," + Value(hatches[0], 20, 1), "10,10");
  EXPECT_EQ(Value(hatches[0], 10, 3) + "," + Value(hatches[0], 20, 3), "20,15");
  EXPECT_EQ(Value(hatches[0], 47), "24.00000");
  EXPECT_EQ(Value(hatches[1], 93), "3");
  // The cross hatch covers only the part inside the page.
  EXPECT_EQ(Value(hatches[2], 77), "1");
  // Two families of pattern lines make the cross. The first is shifted only in y and the second
  // only in x, so one offset of each is zero.
  EXPECT_EQ(Value(hatches[2], 78), "2");
  EXPECT_EQ(Value(hatches[2], 45, 0), "0.0");
  EXPECT_EQ(Value(hatches[2], 46, 1), "0.00000");
  for (int k = 1; k <= 4; ++k) EXPECT_GE(std::stod(Value(hatches[2], 10, k)), 0) << k;
  EXPECT_EQ(Value(hatches[3], 30), "3000");
  EXPECT_EQ(Value(hatches[3], 230), "1.00000");
  EXPECT_EQ(Value(hatches[4], 30), "2000");
  EXPECT_EQ(Value(hatches[4], 210), "1.00000");
  // The wall's vertices are written in its own plane, whose axes for a normal along x are the
  // model's y and z. The second corner (2, 1, 0) thus becomes (1000, 0), and its x is left to the
  // elevation.
  EXPECT_EQ(Value(hatches[4], 10, 2) + "," + Value(hatches[4], 20, 2), "1000,0.0");
}

// A drawing with every kind of entity on three layers, in page or world mode.
template <class Device>
void DrawEverything(Device& d) {
  // The coordinates fit both the page and the 10 by 5 window of world mode, so nothing is clipped
  // and the counts in the test below hold for both. An entity added here changes those counts.
  d.AddStyle("Walls", 1, 0);
  d.AddStyle("Grid", 5, 1);
  d.AddStyle("Texts", 3, 3);
  d.SelectStyle(1);
  d.BeginEntities();
  d.Pen.Color = 1;
  d.Line(1, 1, 9, 1);
  d.MoveTo(1, 2);
  d.LineTo(9, 2);
  d.Pen.Style = TPenStyle::psDot;
  d.Pen.Color = 2;
  d.Pen.Width = 3;  // a line weight in release 2000
  d.SetLineWidthEntry(3, 1.0);
  d.Line(1, 3, 9, 3);
  d.Pen.Width = 1;
  d.SelectStyle(2);
  d.Circle(0, 5, 2.5, 1, 0);
  d.Arc(5, 2.5, 30, 120, 1.5);
  d.Dot(2, 4, 4);
  d.Point3D({1, 2, 3}, 1, 5);
  d.Line3D({0, 0, 0}, {1, 2, 3});
  d.Face3D({0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 1});
  // The eight brush styles, the clear one among them, each fill a square half a unit wide, one
  // unit apart. The last ends at x = 8.5, inside the world window.
  for (int s = 0; s <= 7; ++s) {
    d.Brush.Style = TBrushStyle(s);
    const double x = 1 + s;
    TPoint2D quad[4] = {{x, 0.5}, {x + 0.5, 0.5}, {x + 0.5, 1}, {x, 1}};
    d.Polygon(4, quad);
  }
  d.Brush.Style = TBrushStyle::bsSolid;
  d.FillRect(6, 3.5, 8, 4.5);
  d.SelectStyle(3);
  d.SetTextSize(3.5);
  d.Font.Color = 4;
  d.TextOut("Árvíztűrő tükörfúrógép", 2, 4, 0);
  d.TextOutPlane({1, 1, 1}, 1, 3, "αβγ Ω");
}

// The outside reader prints lines of a key, a tab and a value, perhaps with more after another
// tab. For "entity" the value starts at character 7 and ends at the next tab. Without one, the
// length computed from npos is so large that substr takes the rest of the line.
std::map<std::string, int> Counts(const std::string& outside, const std::string& key) {
  std::map<std::string, int> m;
  std::istringstream in(outside);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key + "\t", 0) != 0) continue;
    const auto tab = line.find('\t', key.size() + 1);
    ++m[line.substr(key.size() + 1, tab - key.size() - 1)];
  }
  return m;
}

// The first parameter chooses release 2000 over release 12, the second the page over world mode.
class WrittenFile : public ::testing::TestWithParam<std::tuple<bool, bool>> {};

TEST_P(WrittenFile, OpensInAnOutsideReaderAndInOurs) {
  const auto [r2000, page] = GetParam();
  ScratchFolder folder;
  const std::string file = folder.File("all.dxf");
  if (r2000) {
    auto d = page ? Page<TDXFPaintDeviceR2000>(file) : World<TDXFPaintDeviceR2000>(file, 4);
    DrawEverything(*d);
  } else {
    auto d = page ? Page<TDXFPaintDeviceR12>(file) : World<TDXFPaintDeviceR12>(file, 4);
    DrawEverything(*d);
  }
  const std::string outside = OutsideReader(file);
  // Without a clean audit the counts below would mean little, so the test stops here and shows
  // what the reader said.
  ASSERT_NE(outside.find("audit 0\n"), std::string::npos) << outside;
  const auto entities = Counts(outside, "entity");
  const int hatches = r2000 ? 8 : 0;  // every brush but the clear one, and the rectangle
  // The lines are the two calls of Line, the LineTo and the Line3D. TextOut writes nothing in
  // world mode, so only the text on a plane remains there.
  std::map<std::string, int> want = {{"LINE", 4}, {"CIRCLE", 1}, {"ARC", 1}, {"POINT", 2}, {"3DFACE", 1},
                                     {"TEXT", page ? 2 : 1}};
  if (r2000) want["HATCH"] = hatches;
  else {
    // Release 12 fills the rectangle as one SOLID. Each four-point polygon gives three lines
    // whatever its brush, even the clear one, which makes 24 more.
    want["SOLID"] = 1;
    want["LINE"] += 8 * 3;  // each polygon's outline
  }
  EXPECT_EQ(entities, want) << outside;
  // Texts with accents and Greek letters come back as they were.
  const auto texts = Counts(outside, "text");
  if (page) {
    EXPECT_EQ(texts.count("Árvíztűrő tükörfúrógép"), 1u) << outside;
  }
  EXPECT_EQ(texts.count("αβγ Ω"), 1u) << outside;
  const auto layers = Counts(outside, "layer");
  EXPECT_EQ(layers.count("Walls") + layers.count("Grid") + layers.count("Texts"), 3u);

  // Our reader: the same lines, arcs and points (texts and fills it does not read).
  TDXFImportObj r(file, page ? 1 : 4, 1e-6, 0.01);
  ASSERT_EQ(r.Read(false), 0);
  TGeomList& g = r.Geometry();
  // Our reader turns the face into four lines and the SOLID of release 12 into four more. That
  // makes 4 + 4 = 8 lines for release 2000 and 28 + 4 + 4 = 36 for release 12.
  const int64_t faceEdges = 4, solidEdges = r2000 ? 0 : 4;
  EXPECT_EQ(g.Lines().Count(), want["LINE"] + faceEdges + solidEdges);
  // The circle is read as an arc too, so it counts here along with the drawn one.
  EXPECT_EQ(g.Arcs().Count(), 2);
  EXPECT_EQ(g.Points().Count(), 2);
  EXPECT_GT(g.Layers().IndexOfName("Walls"), 0);
  if (!page) {
    // World mode keeps model coordinates: the 3D line ends at (1, 2, 3).
    bool found = false;
    for (int64_t i = 1; i <= g.Lines().Count(); ++i) {
      TGeomLineRec l;
      g.Lines().Records().Get(i, &l);
      if (std::fabs(l.P2.x - 1) + std::fabs(l.P2.y - 2) + std::fabs(l.P2.z - 3) < 1e-12) found = true;
    }
    EXPECT_TRUE(found);
  }
}

// Two values for each parameter make four runs. The function below names them, such as R2000Page
// or R12World; the names must differ and may hold no blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(ReleasesAndModes, WrittenFile,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) ? "R2000" : "R12") +
                                  (std::get<1>(info.param) ? "Page" : "World");
                         });

}  // namespace
