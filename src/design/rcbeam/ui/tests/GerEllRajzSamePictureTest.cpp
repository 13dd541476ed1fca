// Protects the beam drawing's short cuts against changing the picture: the
// two-span chain (before and after a design) and a dense chain whose
// supports lie closer than a pixel, each drawn into a bitmap once with
// supports on the same pixels drawn once and once with every support drawn,
// must give the same pixels. The dense chain also has selected supports,
// added end supports and windows that cut supports at its edges. The wide
// lines the canvas stamps give the pixels of stroking each of them, and the
// curves reduced in pieces on threads and the force bands reduced together
// those of one piece and of each band alone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "design/rcbeam/ui/GerEllRajz.h"
#include "design/rcbeam/ui/tests/BeamDrawingFixture.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "graphics/devices/DevWPnl.h"
#include "platform/gdi/Bitmap.h"

namespace {

using namespace beamdraw_test;

// A chain of `beams` equal spans of 5 m under a uniform load, `points`
// points along it, a support 0.3 m wide at every node.
void BuildDenseChain(TBeamChain& c, int32_t beams, size_t points) {
  constexpr double L = 5.0;
  c.RawPoints.Resize(size_t(beams) + 1, 1);
  c.Supports.clear();
  for (int32_t b = 0; b <= beams; ++b) {
    c.RawPoints.X[size_t(b)] = b * L;
    c.Supports.push_back({b, 0.15, 0.15, 0.15, 0.15});
  }
  c.ReducedPoints.Resize(points, 1);
  c.ForceEnvelopeReduced.assign(points, {});
  for (size_t i = 0; i < points; ++i) {
    const double x = beams * L * double(i) / double(points - 1);
    c.ReducedPoints.X[i] = x;
    const double u = std::fmod(x, L), q = 20 + 5 * std::sin(x);
    const double V = q * (L / 2 - u), M = q * u * (L - u) / 2 - q * L * L / 12;
    const double comp[6] = {0, V, V, 0.1 * V, M, M};
    for (size_t k = 0; k < 6; ++k) {
      c.ForceEnvelopeReduced[i].v[2 * k] = 1.2 * comp[k] - 1;
      c.ForceEnvelopeReduced[i].v[2 * k + 1] = 0.8 * comp[k] + 1;
    }
  }
  c.PlainPoints = c.ReducedPoints;
  c.ForceEnvelopePlain = c.ForceEnvelopeReduced;
  for (size_t k = 0; k < 12; ++k) {
    double lo = 1e300, hi = -1e300;
    for (const TForceEnvelopeRec& e : c.ForceEnvelopeReduced) {
      lo = std::min(lo, e.v[k]);
      hi = std::max(hi, e.v[k]);
    }
    c.PlainExtremes.Min[k] = c.ReducedExtremes.Min[k] = lo;
    c.PlainExtremes.Max[k] = c.ReducedExtremes.Max[k] = hi;
  }
  SetParamsHeight(c.Request.Params, 0.5, 0);
}

class BeamDrawingSamePicture : public ::testing::Test {
 protected:
  void SetUp() override {
    ownUnits = !GetQuantityObject(30);
    if (ownUnits) {
      CreateQuantityObjects();
      savedUnits = CurrentUnits;
      LoadDefaultUnits(CurrentUnits);
      ApplyUnitSystem();
    }
    ApplyColorScheme(0, 0);
  }
  void TearDown() override {
    if (!ownUnits) return;
    FreeQuantityObjects();
    CurrentUnits = savedUnits;
  }

  struct TPicture {
    std::vector<TColor> Pixels;
    int32_t Merged = 0, Texts = 0;
  };
  // The chain drawn into a bitmap of w x h pixels: the page's extent widened
  // as the window shows it, or the window (x1, x2) of the band's x when given.
  TPicture Draw(const TBeamChain& c, bool merge, bool results, int32_t w, int32_t h, double x1 = 0, double x2 = 0,
                const std::vector<uint8_t>* selected = nullptr, bool strokeWide = false, const char* png = nullptr,
                bool stampWide = true, size_t piecePoints = 32768, bool together = true) {
    TBitmap b;
    b.SetSize(w, h);
    b.Canvas().StampWideLines = stampWide;
    b.Canvas().Brush.Color = clWhite;
    b.Canvas().FillRect(TRect{0, 0, w, h});
    TPnlPaintDevice dev;
    dev.Create(&b.Canvas(), w, h, true);
    dev.SetOutputFlags(kOutputBitmap);
    dev.StrokeWideLines = strokeWide;
    TGerEllRajz d(&dev, nullptr);
    d.Chain = &c;
    d.SupportSelected = selected;
    d.MergeCoincidentSupports = merge;
    d.PiecePoints = piecePoints;
    d.ReduceBandsTogether = together;
    if (results) {
      d.VisibleOptions.fill(1);
      d.LabelOptions.fill(1);
    }
    d.Layout(false, results);
    const double ew = d.GetMaxX(0) - d.GetMinX(0), eh = d.GetMaxY(0) - d.GetMinY(0);
    if (x2 > x1)
      dev.SetWindowEx(1, x1, d.GetMinY(0), x2, d.GetMaxY(0));
    else
      dev.SetWindowEx(0, d.GetMinX(0) - 0.1 * ew, d.GetMinY(0) - 0.05 * eh, d.GetMaxX(0) + 0.1 * ew,
                      d.GetMaxY(0) + 0.05 * eh);
    dev.BeginPaint();
    d.Draw();
    dev.EndPaint();
    if (png) b.SaveToPng(std::string(KORVAN_BIN_DIR) + "/../" + png);
    TPicture p;
    p.Merged = d.Drawn.SupportsMerged;
    p.Texts = d.Drawn.TextsWritten;
    p.Pixels.reserve(size_t(w) * size_t(h));
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) p.Pixels.push_back(b.Pixel(x, y));
    return p;
  }
  // The first pixel where two pictures differ, for the message.
  static std::string FirstDifference(const TPicture& a, const TPicture& b, int32_t w) {
    for (size_t i = 0; i < a.Pixels.size() && i < b.Pixels.size(); ++i)
      if (a.Pixels[i] != b.Pixels[i])
        return "pixel " + std::to_string(int64_t(i) % w) + "," + std::to_string(int64_t(i) / w);
    return "sizes";
  }

  TProgramTextsOpen texts;
  bool ownUnits = false;
  TUnitSystem savedUnits{};
};

TEST_F(BeamDrawingSamePicture, TwoSpanChainBeforeAndAfterADesign) {
  TBeamChain c;
  BuildTwoSpanChain(c);
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) FakeDesign(c);
    const TPicture once = Draw(c, true, pass == 1, 800, pass == 0 ? 600 : 1000);
    const TPicture each = Draw(c, false, pass == 1, 800, pass == 0 ? 600 : 1000);
    // Three supports a few hundred pixels apart: none shares its pixels.
    EXPECT_EQ(once.Merged, 0) << pass;
    EXPECT_EQ(once.Texts, each.Texts) << pass;
    EXPECT_TRUE(once.Pixels == each.Pixels) << pass << " " << FirstDifference(once, each, 800);
  }
}

TEST_F(BeamDrawingSamePicture, DenseChainWholeAndZoomed) {
  // 4 000 spans of 5 m (20 km) on a band about 530 pixels wide: some forty
  // metres, eight supports, to a pixel.
  TBeamChain c;
  BuildDenseChain(c, 4000, 40000);
  std::vector<uint8_t> selected(c.Supports.size(), 0);
  for (size_t i = 1400; i < 1520; ++i) selected[i] = 1;  // a run of selected supports
  selected[3000] = 1;                                  // and one alone among the others
  const double band = 4.0;                             // the band's width in the page's units
  struct TCase {
    const char* name;
    bool startAdded, endAdded;
    const std::vector<uint8_t>* selection;
    double x1, x2;  // the window's x (0, 0: the whole page)
    bool stroke;    // wide lines stroked across their direction
    bool merges;    // whether some supports share their pixels
  };
  const TCase cases[] = {
      {"whole", false, false, nullptr, 0, 0, false, true},
      {"whole, added ends, selection", true, true, &selected, 0, 0, false, true},
      {"whole, wide lines stroked", false, false, &selected, 0, 0, true, true},
      // Windows whose edges cut supports: those are drawn each.
      {"left part", false, false, &selected, 0.3, 3.0, false, true},
      {"a few spans", false, false, nullptr, 1.0, 1.0 + band * 20 / 4000, false, false},
  };
  for (const TCase& k : cases) {
    c.StartSupportAdded = k.startAdded;
    c.EndSupportAdded = k.endAdded;
    const bool first = &k == &cases[0];
    const TPicture once =
        Draw(c, true, false, 640, 480, k.x1, k.x2, k.selection, k.stroke, first ? "beam-drawing-dense-chain.png" : nullptr);
    const TPicture each = Draw(c, false, false, 640, 480, k.x1, k.x2, k.selection, k.stroke);
    EXPECT_EQ(once.Merged > 0, k.merges) << k.name << " " << once.Merged;
    EXPECT_EQ(each.Merged, 0) << k.name;
    EXPECT_EQ(once.Texts, each.Texts) << k.name;
    EXPECT_TRUE(once.Pixels == each.Pixels) << k.name << " " << FirstDifference(once, each, 640);
  }
}

TEST_F(BeamDrawingSamePicture, StampedWideLinesAreTheStrokedOnes) {
  TBeamChain two, dense;
  BuildTwoSpanChain(two);
  BuildDenseChain(dense, 4000, 40000);
  std::vector<uint8_t> selected(dense.Supports.size(), 0);
  for (size_t i = 1400; i < 1520; ++i) selected[i] = 1;
  struct TCase {
    const char* name;
    const TBeamChain* chain;
    bool results;
    int32_t h;
    double x1, x2;
    const std::vector<uint8_t>* selection;
  };
  TBeamChain designed;
  BuildTwoSpanChain(designed);
  FakeDesign(designed);
  const TCase cases[] = {
      {"two spans", &two, false, 600, 0, 0, nullptr},
      {"two spans designed", &designed, true, 1000, 0, 0, nullptr},
      {"dense chain, selection", &dense, false, 480, 0, 0, &selected},
      {"dense chain, left part", &dense, false, 480, 0.3, 3.0, &selected},
      {"dense chain, a few spans", &dense, false, 480, 1.0, 1.02, nullptr},
  };
  for (const TCase& k : cases) {
    const TPicture stamped = Draw(*k.chain, true, k.results, 800, k.h, k.x1, k.x2, k.selection);
    const TPicture stroked = Draw(*k.chain, true, k.results, 800, k.h, k.x1, k.x2, k.selection, false, nullptr, false);
    EXPECT_EQ(stamped.Texts, stroked.Texts) << k.name;
    EXPECT_TRUE(stamped.Pixels == stroked.Pixels) << k.name << " " << FirstDifference(stamped, stroked, 800);
  }
}

TEST_F(BeamDrawingSamePicture, CurvesReducedInPiecesAndTogetherAreReducedWholeAndApart) {
  // A designed dense chain: every force and result band, curves of 40 000
  // points in pieces of about 3 000 (columns of some 70 points).
  TBeamChain c;
  BuildDenseChain(c, 4000, 40000);
  FakeDesign(c);
  struct TCase {
    const char* name;
    bool results;  // off: the torsion band is a force band too
    double x1, x2;
  };
  const TCase cases[] = {{"whole", true, 0, 0},
                         {"whole, force bands only", false, 0, 0},
                         {"left part", true, 0.3, 3.0},
                         {"a few spans", true, 1.0, 1.02}};
  for (const TCase& k : cases) {
    const TPicture pieces = Draw(c, true, k.results, 640, 900, k.x1, k.x2, nullptr, false, nullptr, true, 3000);
    const TPicture whole =
        Draw(c, true, k.results, 640, 900, k.x1, k.x2, nullptr, false, nullptr, true, size_t(1) << 40, false);
    EXPECT_EQ(pieces.Texts, whole.Texts) << k.name;
    EXPECT_TRUE(pieces.Pixels == whole.Pixels) << k.name << " " << FirstDifference(pieces, whole, 640);
  }
}

}  // namespace
