// What the drawing print dialog offers per source window and output, and the
// small conversions of its file outputs and of the column check's scales.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/DrawingOffers.h"

namespace {

constexpr uint8_t kDrawingOffersTestFiles = kDrawingOutDxf | kDrawingOutBmp | kDrawingOutWmf | kDrawingOutJpg;

}  // namespace

TEST(DrawingOffersTest, OutputsAndGroupsPerSourceAndView) {
  using O = TDrawingOutput;
  constexpr uint8_t P = kDrawingOutPrinter, S = kDrawingOutScale, M = kDrawingOutMove, D = kDrawingOutDxf;
  constexpr uint8_t F = kDrawingOffersTestFiles;
  struct Case {
    const char* what;
    int32_t kind;
    uint8_t before;
    O output;
    TDrawingSourceState state;
    uint8_t outputs;
    bool windows, scale, twoScale, full;
    int32_t header;
  };
  const std::vector<Case> cases = {
      // Model views.
      {"axis view, wireframe, printer", 0, 0, O::Printer, {}, P | F | M | S, true, true, false, false, 176},
      {"axis view, DXF", 0, 0, O::Dxf, {}, P | F | M | S, true, true, false, false, 176},
      {"perspective: no 1:N", 0, S, O::Printer, {3, 0}, P | F | M, true, true, false, false, 176},
      {"bitmap output: no 1:N", 0, S, O::Bmp, {}, P | F | M, true, true, false, false, 176},
      {"metafile output: no 1:N", 0, S, O::Wmf, {}, P | F | M, true, true, false, false, 176},
      {"JPEG output: no 1:N", 0, S, O::Jpg, {}, P | F | M, true, true, false, false, 176},
      {"hidden line: DXF, fixed", 0, 0, O::Printer, {0, 1}, P | F | S, true, true, false, false, 176},
      {"solid: DXF, fixed", 0, 0, O::Printer, {0, 2}, P | F | S, true, true, false, false, 176},
      {"rendered: no DXF, fixed", 0, 0, O::Printer, {0, 3}, P | (F & ~D) | S, true, true, false, false, 176},
      // Function diagrams: the printer kept as it was, whole figure only.
      {"internal forces, printer on", 1, P | S | M, O::Printer, {}, P | F, false, false, false, true, 112},
      {"internal forces, printer off", 1, S, O::Dxf, {}, F, false, false, false, true, 112},
      {"displacements", 2, P, O::Printer, {}, P | F, false, false, false, true, 112},
      {"stresses", 3, 0, O::Bmp, {}, F, false, false, false, true, 112},
      {"nonlinear", 5, P, O::Printer, {}, P | F, false, false, false, true, 112},
      {"utilisation", 9, 0, O::Wmf, {}, F, false, false, false, true, 112},
      // No caller: WMF, scale and moving cleared, the rest kept.
      {"kind 4", 4, 0xFF, O::Printer, {}, P | D | kDrawingOutBmp | kDrawingOutJpg, false, false, false, true, 112},
      // Column check: the two-scale group for drawing kinds 2 to 4.
      {"column kind 1", 6, 0, O::Printer, {0, 0, 1}, F | M, true, true, false, false, 176},
      {"column kind 2", 6, 0, O::Printer, {0, 0, 2}, F | M, true, false, true, false, 176},
      {"column kind 4", 6, P | S, O::Printer, {0, 0, 4}, P | S | F | M, true, false, true, false, 176},
      {"column kind 5", 6, 0, O::Printer, {0, 0, 5}, F | M, true, true, false, false, 176},
      // Section editor and beam: 1:N on paper and DXF only.
      {"section, printer", 7, 0, O::Printer, {}, P | F | M | S, false, true, false, false, 176},
      {"section, DXF", 7, 0, O::Dxf, {}, P | F | M | S, false, true, false, false, 176},
      {"section, bitmap", 7, S, O::Bmp, {}, P | F | M, false, true, false, false, 176},
      {"beam, metafile", 8, S, O::Wmf, {}, P | F | M, false, true, false, false, 176},
      // Steel joint.
      {"joint, scalable, DXF", 10, 0, O::Dxf, {0, 0, 0, true, false}, F | M | S, false, true, false, false, 176},
      {"joint, results page", 10, S, O::Dxf, {0, 0, 0, false, false}, F | M, false, true, false, false, 176},
      {"joint, raster panel", 10, 0, O::Printer, {0, 0, 0, true, true}, (F & ~D) | M | S, false, true, false, false,
       176},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TDrawingOffers o = DrawingSourceOffers(c.kind, c.before, c.output, c.state);
    EXPECT_EQ(int(o.Outputs), int(c.outputs));
    EXPECT_EQ(o.WindowsGroup, c.windows);
    EXPECT_EQ(o.ScaleGroup, c.scale);
    EXPECT_EQ(o.TwoScaleGroup, c.twoScale);
    EXPECT_EQ(o.FullFigure, c.full);
    EXPECT_EQ(o.HeaderTop, c.header);
  }
}

TEST(DrawingOffersTest, CaptionsFileFiltersAndTwoScaleUnits) {
  const std::vector<std::pair<int32_t, int32_t>> captions = {{0, 3835}, {1, 3836}, {2, 3837}, {3, 3838},
                                                             {4, 3840}, {5, 3839}, {6, 3835}, {7, 3835},
                                                             {8, 3835}, {9, 3839}, {10, 3835}};
  for (const auto& [kind, text] : captions) EXPECT_EQ(DrawingSourceCaptionText(kind), text) << kind;

  // DXF: the first filter release 2000, the second (and anything else) release 12.
  EXPECT_EQ(DrawingDxfVersion(1), 1);
  EXPECT_EQ(DrawingDxfVersion(2), 0);
  EXPECT_EQ(DrawingDxfVersion(0), 0);
  // Metafiles: the first filter a placeable WMF, the second an EMF.
  EXPECT_EQ(DrawingMetafileExtension(1), ".wmf");
  EXPECT_EQ(DrawingMetafileExtension(2), ".emf");
  const std::vector<std::pair<std::string, std::string>> names = {
      {"/m/frame.ksm", "/m/frame.emf"}, {"/m/frame", "/m/frame.emf"}, {"/m.d/frame", "/m.d/frame.emf"},
      {"frame.a.b", "frame.a.emf"}};
  for (const auto& [in, out] : names) EXPECT_EQ(DrawingOutputFileName(in, ".emf"), out) << in;

  // 10 and 50 per cm are 25.4 and 127 per inch; shown in mm they are 1 and 5.
  struct Unit {
    int32_t unit;
    double typed, perInch;
  };
  const std::vector<Unit> units = {{1, 10, 25.4}, {1, 50, 127}, {0, 1, 25.4}, {0, 5, 127}, {2, 25.4, 25.4}};
  for (const Unit& u : units) {
    EXPECT_NEAR(DrawingTwoScalePerInch(u.typed, u.unit), u.perInch, 1e-9) << u.unit << " " << u.typed;
    EXPECT_NEAR(DrawingTwoScaleShown(u.perInch, u.unit), u.typed, 1e-9) << u.unit << " " << u.perInch;
  }
}
