// Plot files turned into metafiles: scale and placement of the drawing,
// hatches, marker symbols, texts and numbers, pens from the settings, the
// companion file, and damaged files that give no picture instead of a crash
// or an endless loop. A small drawing is played onto a bitmap and kept as a
// picture beside the build.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "libs/rtfdoc/PlotFile.h"
#include "libs/rtfdoc/ZelParams.h"
#include "libs/rtfdoc/tests/PlotTestWriter.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Metafile.h"
#include "platform/system/DynamicLibrary.h"
#include "platform/system/SysFiles.h"

using namespace zelrtf;

namespace {

using rtfdoc_test::TPlotWriter;

TPlotPens PlotTestPens() {
  return PlotPensFrom([](int k) -> std::string {
    switch (k) {
      case 2: return "255 0 0 4";
      case 3: return "0 0 255 0";
      case 4: return "0 160 0 0";
      default: return "";
    }
  });
}

std::unique_ptr<TMetafile> PlotTestConvert(const TPlotWriter& w) {
  return ConvertPlotBytes(w.b.data(), w.b.size(), PlotTestPens(), nullptr);
}

// The end points of the lines, in order, of line steps and polylines.
std::vector<TPoint> PlotTestLineEnds(const TMetafile& mf) {
  std::vector<TPoint> ends;
  for (const TMetaRecord& r : mf.Records()) {
    if (r.Op == TMetaOp::LineTo) ends.push_back(r.Pts[0]);
    if (r.Op == TMetaOp::Polyline) ends.insert(ends.end(), r.Pts.begin() + 1, r.Pts.end());
  }
  return ends;
}

const TMetaRecord* PlotTestLast(const TMetafile& mf, TMetaOp op) {
  const TMetaRecord* last = nullptr;
  for (const TMetaRecord& r : mf.Records())
    if (r.Op == op) last = &r;
  return last;
}

// Drawing 100 x 50 from (0, 0): scale 100, half extents 5000 and 2500,
// margin 100; a drawing point (x, y) is at (100 x + 100, 5100 - 100 y).
constexpr float kW = 100, kH = 50;

}  // namespace

TEST(PlotFile, ScaleShrinksTenfoldUntilTheDrawingFits) {
  struct {
    double width, expect;
  } cases[] = {{16.383, 1000}, {16.384, 100}, {100, 100}, {163.84, 10}, {20000, 0.1}, {0, 1000}};
  for (const auto& c : cases)
    EXPECT_NEAR(PlotScale({0, 0, c.width, 1e-3}), c.expect, c.expect * 1e-9) << c.width;
}

TEST(PlotFile, DrawingIsCentredWithItsMarginAndPenWidthsScale) {
  TPlotWriter w;
  w.Extent(0, 0, kW, kH);
  w.Pen(2);
  w.Move(10, 10, 3);
  w.Move(90, 10, 2);
  auto mf = PlotTestConvert(w);
  ASSERT_TRUE(mf);
  EXPECT_EQ(mf->Width(), 2 * (5000 + 100) + 1);
  EXPECT_EQ(mf->Height(), 2 * (2500 + 100) + 1);
  const std::vector<TPoint> ends = PlotTestLineEnds(*mf);
  ASSERT_EQ(ends.size(), 3u);  // the two corner marks and the line
  EXPECT_EQ(ends[0], (TPoint{0, 0}));
  EXPECT_EQ(ends[1], (TPoint{10200, 5200}));
  EXPECT_EQ(ends[2], (TPoint{9100, 4100}));
  const TMetaRecord* pen = PlotTestLast(*mf, TMetaOp::Pen);
  ASSERT_TRUE(pen);
  EXPECT_EQ(pen->Color, RGB(255, 0, 0));
  EXPECT_EQ(pen->Value, 4 * 2500 / 1000);  // thousandths of the smaller half extent
}

TEST(PlotFile, HatchAngleChoosesTheBrush) {
  struct {
    float angle;
    TBrushStyle style;
  } cases[] = {{0, TBrushStyle::bsHorizontal},  {44.9f, TBrushStyle::bsHorizontal},
               {45, TBrushStyle::bsBDiagonal},  {90, TBrushStyle::bsVertical},
               {135, TBrushStyle::bsFDiagonal}, {180, TBrushStyle::bsHorizontal},
               {225, TBrushStyle::bsBDiagonal}, {-10, TBrushStyle::bsHorizontal},
               {-45, TBrushStyle::bsSolid},     {-90, TBrushStyle::bsSolid}};
  for (const auto& c : cases) {
    TPlotWriter w;
    w.Extent(0, 0, kW, kH);
    w.Pen(3);
    w.FilledPolygon(c.angle, {{10, 20}, {40, 20}, {40, 45}, {10, 45}});
    auto mf = PlotTestConvert(w);
    ASSERT_TRUE(mf) << c.angle;
    const TMetaRecord* brush = PlotTestLast(*mf, TMetaOp::Brush);
    ASSERT_TRUE(brush) << c.angle;
    EXPECT_EQ(TBrushStyle(brush->Style), c.style) << c.angle;
    EXPECT_EQ(brush->Color, RGB(0, 0, 255)) << c.angle;
    const TMetaRecord* poly = PlotTestLast(*mf, TMetaOp::Polygon);
    ASSERT_TRUE(poly);
    EXPECT_EQ(poly->Pts, (std::vector<TPoint>{{1100, 3100}, {4100, 3100}, {4100, 600}, {1100, 600}}));
  }
}

TEST(PlotFile, MarkersFromTheFieldOrTheFirstCharacterAndTexts) {
  {
    // Marker 13 from the field: a vertical stroke through the point, h = 10.
    TPlotWriter w;
    w.Extent(0, 0, kW, kH);
    w.Text(70, 30, 13, 10, 0, {}, 0);
    auto mf = PlotTestConvert(w);
    ASSERT_TRUE(mf);
    const std::vector<TPoint> ends = PlotTestLineEnds(*mf);
    ASSERT_EQ(ends.size(), 4u);
    EXPECT_EQ(ends[2], (TPoint{7100, 1600}));
    EXPECT_EQ(ends[3], (TPoint{7100, 2600}));
  }
  {
    // A first character of code 2: the triangle of marker 2, turned by 90 degrees.
    TPlotWriter w;
    w.Extent(0, 0, kW, kH);
    w.Text(50, 25, 0, 10, 90, {std::string(1, '\x02')}, 1);
    auto mf = PlotTestConvert(w);
    ASSERT_TRUE(mf);
    const std::vector<TPoint> ends = PlotTestLineEnds(*mf);
    ASSERT_EQ(ends.size(), 6u);
    // Grid (0, 0.5) turned by 90 degrees is (-0.5, 0) times 10: drawing (45, 25).
    EXPECT_NEAR(ends[2].x, 4600, 1);
    EXPECT_NEAR(ends[2].y, 2600, 1);
    EXPECT_EQ(ends[5], ends[2]);  // the triangle closes
    EXPECT_FALSE(PlotTestLast(*mf, TMetaOp::TextOut));
  }
  {
    // A text in two blocks, cut to its count; font height 1.33 times the scaled height.
    TPlotWriter w;
    w.Extent(0, 0, kW, kH);
    w.Pen(4);
    w.Text(20, 5, 0, 2, 30, {"ABC", "DEFG"}, 5);
    auto mf = PlotTestConvert(w);
    ASSERT_TRUE(mf);
    const TMetaRecord* text = PlotTestLast(*mf, TMetaOp::TextOut);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Text, "ABCDE");
    EXPECT_EQ(text->Pts[0], (TPoint{2100, 4600}));
    const TMetaRecord* font = PlotTestLast(*mf, TMetaOp::Font);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->Text, "Courier New");
    EXPECT_EQ(font->FontHeight, 266);
    EXPECT_EQ(font->FontOrientation, 300);
    const TMetaRecord* color = PlotTestLast(*mf, TMetaOp::TextColor);
    ASSERT_TRUE(color);
    EXPECT_EQ(color->Color, RGB(0, 160, 0));
  }
  {
    // Texts come in the Windows code page; font 1 is the symbol face.
    TPlotWriter w;
    w.Extent(0, 0, kW, kH);
    w.Text(20, 5, 1, 2, 0, {"M\xF6rtel \xB0"}, 8);
    auto mf = PlotTestConvert(w);
    ASSERT_TRUE(mf);
    EXPECT_EQ(PlotTestLast(*mf, TMetaOp::TextOut)->Text, "M\xC3\xB6rtel \xC2\xB0");
    EXPECT_EQ(PlotTestLast(*mf, TMetaOp::Font)->Text, "Symbol");
  }
}

TEST(PlotFile, NumbersArcsAndUnknownRecords) {
  struct {
    float value;
    int16_t width, decimals;
    const char* text;
  } cases[] = {{3.14159f, 8, 2, "    3.14"}, {-7.9f, 0, 0, "-7"}, {12.5f, 3, 1, "12.5"}};
  for (const auto& c : cases) {
    TPlotWriter w;
    w.Extent(0, 0, kW, kH);
    w.Number(10, 10, c.width, 2, c.value, c.decimals);
    auto mf = PlotTestConvert(w);
    ASSERT_TRUE(mf);
    const TMetaRecord* text = PlotTestLast(*mf, TMetaOp::TextOut);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Text, c.text);
  }
  // A quarter arc from 0 to 90 degrees round (50, 25), radius 10, with
  // records of unknown types before and after it passed over.
  TPlotWriter w;
  w.Extent(0, 0, kW, kH);
  for (int16_t type : {2, 3, 7, 8, 9, 10, 19, 300}) w.Head(14, type, 0), w.Pad(6);
  w.Arc(50, 25, 10, 0, 90);
  w.Head(8, 19, 0);
  w.Line(0, 0, 100, 50);
  auto mf = PlotTestConvert(w);
  ASSERT_TRUE(mf);
  const TMetaRecord* arc = PlotTestLast(*mf, TMetaOp::Arc);
  ASSERT_TRUE(arc);
  // From the start point (60, 25) counter-clockwise to the end point (50, 35).
  EXPECT_EQ(arc->Pts, (std::vector<TPoint>{{4100, 1600}, {6100, 3600}, {6100, 2600}, {5100, 1600}}));
  EXPECT_EQ(PlotTestLineEnds(*mf).back(), (TPoint{10100, 100}));
}

TEST(PlotFile, PensFromTheSettingsAndPensOutOfRange) {
  struct {
    const char* text;
    TColor color;
    uint32_t width;
  } cases[] = {{"000 000 000 0", RGB(0, 0, 0), 0},
               {"255 128 1 7", RGB(255, 128, 1), 7},
               {"256 257 510 3", RGB(0, 1, 254), 3},
               {"12 34", RGB(12, 34, 0), 0},
               {"rot", RGB(0, 0, 0), 0}};
  for (const auto& c : cases) {
    const TPlotPen pen = ParsePlotPen(c.text);
    EXPECT_EQ(pen.Color, c.color) << c.text;
    EXPECT_EQ(pen.Width, c.width) << c.text;
  }
  // Pen 0 and pen 17 take pen 1 (black); pen 2 is red.
  for (int16_t k : {0, 17, -3, 2}) {
    TPlotWriter w;
    w.Extent(0, 0, kW, kH);
    w.Pen(k);
    w.Line(0, 0, 10, 10);
    auto mf = PlotTestConvert(w);
    ASSERT_TRUE(mf);
    EXPECT_EQ(PlotTestLast(*mf, TMetaOp::Pen)->Color, k == 2 ? RGB(255, 0, 0) : clBlack) << k;
  }
}

TEST(PlotFile, CompanionFileGivesTheExtent) {
  struct {
    const char* plot;
    const char* companion;
  } names[] = {{"/d/plot.plt", "/d/plota"},     {"/d.x/plot.plt", "/d.x/plota"},
               {"/d/p.1.plt", "/d/pa"},         {"/d.x/noext", "/d.x/noexta"},
               {"plot", "plota"}};
  for (const auto& n : names) EXPECT_EQ(PlotCompanionPath(n.plot), n.companion) << n.plot;

  // Numbers from the character positions 8, 27, 46 and 65.
  auto companionLine = [](const char* third) {
    std::string l(72, ' ');
    l.replace(0, 7, "Extent:");
    l.replace(8, 3, "0.0");
    l.replace(27, 2, "-5");
    l.replace(46, std::strlen(third), third);
    l.replace(65, 2, "45");
    return l;
  };
  const std::string line = companionLine("100.0");
  auto e = ParsePlotCompanionLine(line);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->XMin, 0);
  EXPECT_EQ(e->YMin, -5);
  EXPECT_EQ(e->XMax, 100);
  EXPECT_EQ(e->YMax, 45);
  EXPECT_FALSE(ParsePlotCompanionLine(line.substr(0, 60)));
  EXPECT_FALSE(ParsePlotCompanionLine(companionLine("nan")));

  // A file of records only: the companion beside it gives the extent, and
  // without it there is no picture. The folder's dot is not the name's.
  const std::string folder = sys::CreatePrivateTempFolder("plot.companion");
  ASSERT_FALSE(folder.empty());
  TPlotWriter w;
  w.Line(0, -5, 100, 45);
  const std::string plot = folder + "bild.plt";
  std::ofstream(plot, std::ios::binary).write(reinterpret_cast<const char*>(w.b.data()), std::streamsize(w.b.size()));
  EXPECT_FALSE(ConvertPlotFile(plot, PlotTestPens()));
  std::ofstream(folder + "bilda") << line << "\nsecond line\n";
  auto mf = ConvertPlotFile(plot, PlotTestPens());
  ASSERT_TRUE(mf);
  EXPECT_EQ(mf->Width(), 10201);
  EXPECT_EQ(PlotTestLineEnds(*mf).back(), (TPoint{10100, 100}));
  EXPECT_FALSE(ConvertPlotFile(folder + "missing.plt", PlotTestPens()));
  sys::RemoveFolderTree(folder);
}

TEST(PlotFile, DamagedFilesGiveNoPicture) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct TCase {
    const char* what;
    std::function<void(TPlotWriter&)> write;
  };
  const TCase cases[] = {
      {"empty", [](TPlotWriter&) {}},
      {"no extent record", [](TPlotWriter& w) { w.Line(0, 0, 1, 1); }},
      {"extent of 19 bytes", [](TPlotWriter& w) { w.Head(20, 0, 0), w.Pad(11); }},
      {"short second extent", [](TPlotWriter& w) { w.Head(20, 0, 0), w.Pad(12), w.Head(12, 0, 1), w.Pad(4); }},
      {"NaN extent", [&](TPlotWriter& w) { w.Extent(0, 0, nan, 10); }},
      {"infinite extent", [&](TPlotWriter& w) { w.Extent(-inf, 0, 10, 10); }},
      {"record length below its header", [](TPlotWriter& w) { w.Extent(0, 0, kW, kH), w.Head(4, 1, 2), w.Pad(12); }},
      {"record length 0", [](TPlotWriter& w) { w.Extent(0, 0, kW, kH), w.Head(0, 1, 2), w.Pad(12); }},
      {"negative record length", [](TPlotWriter& w) { w.Extent(0, 0, kW, kH), w.Head(-20, 1, 2), w.Pad(12); }},
      {"record past the end", [](TPlotWriter& w) { w.Extent(0, 0, kW, kH), w.Head(21, 1, 2), w.Pad(12); }},
      {"pen move shorter than its fields", [](TPlotWriter& w) { w.Extent(0, 0, kW, kH), w.Head(16, 1, 2), w.Pad(8); }},
      {"polygon count beyond the record",
       [](TPlotWriter& w) {
         w.Extent(0, 0, kW, kH);
         w.FilledPolygon(0, {{0, 0}, {1, 0}, {1, 1}});
         w.b[40 + 6] = 4;  // the count says four points, the record holds three
       }},
      {"negative polygon count",
       [](TPlotWriter& w) {
         w.Extent(0, 0, kW, kH);
         w.FilledPolygon(0, {{0, 0}});
         w.b[40 + 6] = 0xFF, w.b[40 + 7] = 0xFF;
       }},
      {"text block longer than the record",
       [](TPlotWriter& w) {
         w.Extent(0, 0, kW, kH);
         w.Text(1, 1, 0, 1, 0, {"ABC"}, 3);
         w.b[40 + 38] = 200;
       }},
      {"text block length below 8",
       [](TPlotWriter& w) {
         w.Extent(0, 0, kW, kH);
         w.Text(1, 1, 0, 1, 0, {"ABC"}, 3);
         w.b[40 + 38] = 2;
       }},
      {"text block without its closing bytes",
       [](TPlotWriter& w) {
         w.Extent(0, 0, kW, kH);
         w.Head(42, 5, 3), w.F(1), w.F(1), w.Pad(8), w.I16(0), w.F(1), w.F(0), w.Pad(4), w.I32(8);
       }},
      {"second text block missing",
       [](TPlotWriter& w) { w.Extent(0, 0, kW, kH), w.Text(1, 1, 0, 1, 0, {"AB"}, 5); }},
      {"description past the end",
       [](TPlotWriter& w) { w.Extent(0, 0, kW, kH), w.Head(100, 0, 3), w.Pad(10); }},
  };
  for (const TCase& c : cases) {
    TPlotWriter w;
    c.write(w);
    EXPECT_FALSE(PlotTestConvert(w)) << c.what;
  }
  // Sound: a header cut short at the end only ends the records, and a
  // description is taken.
  TPlotWriter w;
  w.Extent(0, 0, kW, kH);
  w.Head(13, 0, 3);
  const std::string text = "Bild 1 Decke";
  w.b.insert(w.b.end(), text.begin(), text.end());
  w.b.push_back(0);
  w.Pad(4);
  w.Line(0, 0, 10, 10);
  w.Pad(5);
  auto mf = PlotTestConvert(w);
  ASSERT_TRUE(mf);
  EXPECT_EQ(mf->Description, text);
  EXPECT_EQ(PlotTestLineEnds(*mf).size(), 3u);
}

TEST(PlotFile, SmallDrawingPlayedOntoABitmap) {
  TPlotWriter w;
  w.Extent(0, 0, kW, kH);
  w.Pen(2);
  w.Move(10, 10, 3);
  w.Move(90, 10, 2);
  w.Pen(3);
  w.FilledPolygon(90, {{10, 20}, {40, 20}, {40, 45}, {10, 45}});
  w.Pen(4);
  w.Text(70, 30, 13, 10, 0, {}, 0);
  w.Text(50, 40, 0, 4, 0, {"Decke"}, 5);
  w.Pen(1);
  w.Arc(70, 30, 8, 0, 180);
  auto mf = PlotTestConvert(w);
  ASSERT_TRUE(mf);

  TBitmap bmp;
  bmp.SetSize(1020, 520);
  TCanvas& c = bmp.Canvas();
  c.Brush.Color = clWhite;
  c.FillRect({0, 0, 1020, 520});
  c.StretchDraw(TRect{0, 0, 1020, 520}, *mf);
  bmp.SaveToPng(std::string(KORVAN_BIN_DIR) + "/../plotfile.png");
  // The picture goes into documents as a metafile file: it reads back whole.
  mf->SaveToFile(std::string(KORVAN_BIN_DIR) + "/../plotfile.emf");
  TMetafile back;
  back.LoadFromFile(std::string(KORVAN_BIN_DIR) + "/../plotfile.emf");
  EXPECT_EQ(back.Width(), mf->Width());
  EXPECT_EQ(back.Height(), mf->Height());
  EXPECT_FALSE(back.Empty());

  auto near = [&](int x, int y, TColor want) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if ((c.Pixel(x + dx, y + dy) & 0xFFFFFF) == want) return true;
    return false;
  };
  // The red line at y = 410 from x = 110 to 910.
  EXPECT_TRUE(near(500, 410, RGB(255, 0, 0)));
  EXPECT_FALSE(near(950, 410, RGB(255, 0, 0)));
  // The green marker stroke at x = 710 from y = 160 to 260.
  EXPECT_TRUE(near(710, 210, RGB(0, 160, 0)));
  EXPECT_FALSE(near(710, 140, RGB(0, 160, 0)));
  // The half circle from 0 to 180 degrees round (70, 30), radius 8, is the
  // upper half: its top at (710, 130), nothing at its bottom (710, 290).
  EXPECT_TRUE(near(710, 130, clBlack));
  EXPECT_FALSE(near(710, 290, clBlack));
  // Vertical blue hatch lines in the square x 110..410, y 60..310: a row
  // inside meets them now and then, and one column is blue all down.
  int inRow = 0;
  for (int x = 150; x < 350; ++x) inRow += (c.Pixel(x, 185) & 0xFFFFFF) == RGB(0, 0, 255);
  EXPECT_GT(inRow, 10);
  EXPECT_LT(inRow, 100);
  bool column = false;
  for (int x = 150; x < 170 && !column; ++x) {
    bool all = true;
    for (int y = 100; y < 280 && all; ++y) all = (c.Pixel(x, y) & 0xFFFFFF) == RGB(0, 0, 255);
    column = all;
  }
  EXPECT_TRUE(column);
}

TEST(PlotFileEntry, LibraryConvertsWithThePensOfZelIni) {
  const std::string folder = sys::CreatePrivateTempFolder("plot.entry");
  ASSERT_FALSE(folder.empty());
  std::string oldConfig;
  const bool hadConfig = std::getenv("XDG_CONFIG_HOME") != nullptr;
  if (hadConfig) oldConfig = std::getenv("XDG_CONFIG_HOME");
  ::setenv("XDG_CONFIG_HOME", (folder + "config").c_str(), 1);
  ASSERT_TRUE(ZelIniWrite("start", "Farbe2", "000 128 255 0"));

  sys::DynamicLibrary lib;
  ASSERT_TRUE(lib.Load(KORVAN_BIN_DIR, "zelrtfx.dll"));
  auto convert = reinterpret_cast<void* (*)(const char*)>(lib.Entry("pltf2emf"));
  ASSERT_TRUE(convert);
  TPlotWriter w;
  w.Extent(0, 0, kW, kH);
  w.Pen(2);
  w.Line(0, 0, 10, 10);
  const std::string plot = folder + "bild.plt";
  std::ofstream(plot, std::ios::binary).write(reinterpret_cast<const char*>(w.b.data()), std::streamsize(w.b.size()));
  std::unique_ptr<TMetafile> mf(static_cast<TMetafile*>(convert(plot.c_str())));
  ASSERT_TRUE(mf);
  EXPECT_EQ(PlotTestLast(*mf, TMetaOp::Pen)->Color, RGB(0, 128, 255));
  EXPECT_EQ(convert((folder + "missing.plt").c_str()), nullptr);
  EXPECT_EQ(convert(nullptr), nullptr);

  if (hadConfig) ::setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
  else ::unsetenv("XDG_CONFIG_HOME");
  sys::RemoveFolderTree(folder);
}
