// The symbols of concentrated domain loads in a plan view (looking down the
// Z axis, 50 pixels a metre): a vertical force is the rhombus mark, a force
// in the plane an arrow of 71 pixels with one head at the point, a moment a
// double arrow, or only its rear head behind a force of the same sense on
// its axis; a vertical moment an arc with a head; along a reference only
// the first components draw. A move maps the point and keeps global axes.
// Line-load pieces draw their base line, an ordinate outline per component
// across them and marks every 40 pixels for one along them.
#include <gtest/gtest.h>

#include <cmath>

#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DomainLineSplit.h"
#include "loads/edit/FelKoncLoads.h"
#include "loads/edit/RajzInfo.h"
#include "loads/edit/RegioKoncSymbols.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"

namespace {

TSymbolView PlanView() {
  TSymbolView v;
  v.Project = [](const TVector3& w, TVector3& s) {
    s = {100 + 50 * w.x, 100 - 50 * w.y, w.z};
    return true;
  };
  v.DepthIndex = 2;
  v.PixelsPerUnit = 50;
  return v;
}

struct TCount {
  int lines = 0, heads = 0, arcs = 0, momentShapes = 0;
};

TCount Count(const std::vector<TSymbolShape>& shapes) {
  TCount c;
  for (const TSymbolShape& s : shapes) {
    c.lines += s.Kind == TSymbolShape::Line;
    c.heads += s.Kind == TSymbolShape::Polygon;
    c.arcs += s.Kind == TSymbolShape::Arc;
    c.momentShapes += s.Moment;
  }
  return c;
}

class RegioKoncSymbolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    TReferenceRec ref{};
    ref.Kind = rkVector;
    ref.P2 = TVector3{0, 3, 0};  // along global Y, in the plan
    alongY = int32_t(db.References().AddReference(ref));
  }
  TTeherRec Load(std::array<float, 6> v, uint8_t mode = 0) {
    TTeherRec r = fixture::MakeLoad(1, -1, 31);
    for (int k = 0; k < 6; ++k) SetConcValue(r, k, v[size_t(k)]);
    SetLoadPoint(r, kConcPosition, {1, 1, 0});
    SetLoadByte(r, kConcDirection, mode);
    SetLoadInt(r, kConcReference, mode == 2 ? alongY : 0);
    return r;
  }
  std::vector<TSymbolShape> Symbol(const TTeherRec& r) {
    return ConcentratedLoadSymbol(r, LoadPoint(r, kConcPosition), ConcentratedLoadAxisPoints(db, r), PlanView(), true);
  }
  TKorvDataBase db;
  int32_t alongY = 0;
};

}  // namespace

TEST_F(RegioKoncSymbolsTest, EachComponentDrawsItsMark) {
  const struct {
    const char* name;
    TTeherRec load;
    TCount expected;
  } rows[] = {
      {"vertical force: the rhombus with its diagonals", Load({0, 0, -10, 0, 0, 0}), {6, 0, 0, 0}},
      {"force in the plan: one arrow", Load({5, 0, 0, 0, 0, 0}), {1, 1, 0, 0}},
      {"moment in the plan: a double arrow", Load({0, 0, 0, 0, 3, 0}), {1, 2, 0, 3}},
      {"moment behind a force of its sense: the rear head only", Load({5, 0, 0, 2, 0, 0}), {1, 2, 0, 1}},
      {"moment against its force: a whole double arrow", Load({5, 0, 0, -2, 0, 0}), {2, 3, 0, 3}},
      {"vertical moment: an arc with a head", Load({0, 0, 0, 0, 0, 4}), {0, 1, 1, 2}},
      {"along a reference: one double arrow for Mx", Load({0, 0, 0, 7, 0, 0}, 2), {1, 2, 0, 3}},
      {"along a reference the other axes draw nothing", Load({0, 9, 0, 0, 0, 0}, 2), {0, 0, 0, 0}},
      {"nothing given", Load({0, 0, 0, 0, 0, 0}), {0, 0, 0, 0}},
  };
  for (const auto& r : rows) {
    const TCount c = Count(Symbol(r.load));
    EXPECT_EQ(c.lines, r.expected.lines) << r.name;
    EXPECT_EQ(c.heads, r.expected.heads) << r.name;
    EXPECT_EQ(c.arcs, r.expected.arcs) << r.name;
    EXPECT_EQ(c.momentShapes, r.expected.momentShapes) << r.name;
  }
}

TEST_F(RegioKoncSymbolsTest, ArrowsAreSeventyOnePixelsAndPointBySign) {
  // The point projects to (150, 50); a push along +X ends there from the left.
  const auto push = Symbol(Load({5, 0, 0, 0, 0, 0}));
  ASSERT_EQ(push.front().Kind, TSymbolShape::Line);
  EXPECT_NEAR(push.front().Points[0].x, 150 - 71, 1e-9);
  EXPECT_NEAR(push.front().Points[1].x, 150, 1e-9);
  const auto pull = Symbol(Load({-5, 0, 0, 0, 0, 0}));
  EXPECT_NEAR(pull.front().Points[0].x, 150 + 71, 1e-9) << "a negative value comes from the other side";
  // A positive vertical force marks 10 pixels along the axis, here the point.
  const auto mark = Symbol(Load({0, 0, 10, 0, 0, 0}));
  EXPECT_NEAR(mark.front().Points[0].x, 150 - 6, 1e-9);
  // Along the reference (global Y, up on the screen).
  const auto ref = Symbol(Load({0, 0, 0, 7, 0, 0}, 2));
  EXPECT_NEAR(ref.front().Points[0].y, 50 + 71, 1e-9);
}

TEST_F(RegioKoncSymbolsTest, AMoveMapsThePointAndKeepsGlobalAxes) {
  const auto shift = [](const TVector3& p) { return TVector3{p.x + 2, p.y, p.z}; };
  TVector3 at;
  std::array<TVector3, 3> axes;
  MapConcentratedLoadAxes(db, Load({5, 0, 0, 0, 0, 0}), shift, at, axes);
  EXPECT_EQ(at, (TVector3{3, 1, 0}));
  EXPECT_EQ(axes[0], (TVector3{4, 1, 0}));
  // A half turn about Z turns a reference direction with it.
  const auto turn = [](const TVector3& p) { return TVector3{-p.x, -p.y, p.z}; };
  MapConcentratedLoadAxes(db, Load({0, 0, 0, 7, 0, 0}, 2), turn, at, axes);
  EXPECT_EQ(at, (TVector3{-1, -1, 0}));
  EXPECT_NEAR(axes[0].y - at.y, -1, 1e-12);
}

namespace {

// An elevation (looking along -Y, 50 pixels a metre): X to the right, Z up.
TSymbolView Elevation() {
  TSymbolView v;
  v.Project = [](const TVector3& w, TVector3& s) {
    s = {100 + 50 * w.x, 300 - 50 * w.z, -w.y};
    return true;
  };
  v.DepthIndex = 2;
  v.PixelsPerUnit = 50;
  return v;
}

// A global piece from (0,0,0) to (length,0,0) with start and end values of px, py, pz, m.
TTeherRec Piece(double length, std::array<float, 4> start, std::array<float, 4> end, uint8_t kind = kDomainLinePiece) {
  TTeherRec r = fixture::MakeLoad(1, 1, kind);
  for (int c = 0; c < 4; ++c) {
    SetLoadSingle(r, line_piece::kValues + 8 * c, start[size_t(c)]);
    SetLoadSingle(r, line_piece::kValues + 8 * c + 4, end[size_t(c)]);
  }
  SetLoadPoint(r, line_piece::kStart, {0, 0, 0});
  SetLoadPoint(r, line_piece::kEnd, {length, 0, 0});
  return r;
}

// Every ordinate 20 pixels long.
double Twenty(double) { return 20; }

}  // namespace

TEST_F(RegioKoncSymbolsTest, LinePiecesDrawOrdinatesOrMarksAlongThemselves) {
  const struct {
    const char* name;
    TTeherRec piece;
    int outlines, forceHeads, momentHeads;
  } rows[] = {
      {"pz across the piece: one ordinate outline", Piece(4, {0, 0, 5, 0}, {0, 0, -5, 0}), 1, 0, 0},
      {"px along 200 pixels: a head every 40", Piece(4, {3, 0, 0, 0}, {3, 0, 0, 0}), 0, 5, 0},
      {"px along 25 pixels: still one head", Piece(0.5, {3, 0, 0, 0}, {3, 0, 0, 0}), 0, 1, 0},
      {"a line moment: double heads every 40 pixels", Piece(4, {0, 0, 0, 2}, {0, 0, 0, 2}), 0, 0, 10},
      {"py seen end-on still has its outline", Piece(2, {0, 1, 0, 0}, {0, 1, 0, 0}), 1, 0, 0},
      {"no values: the base line only", Piece(4, {0, 0, 0, 0}, {0, 0, 0, 0}), 0, 0, 0},
  };
  for (const auto& r : rows) {
    const auto shapes = LineLoadPieceSymbol(db, r.piece, Elevation(), Twenty, true);
    ASSERT_FALSE(shapes.empty()) << r.name;
    EXPECT_EQ(shapes.front().Kind, TSymbolShape::Line) << r.name << ": the base line first";
    int outlines = 0, forceHeads = 0, momentHeads = 0;
    for (const TSymbolShape& s : shapes) {
      if (s.Kind != TSymbolShape::Polygon) continue;
      if (s.Points.size() == 4) ++outlines;
      else if (s.Moment) ++momentHeads;
      else ++forceHeads;
    }
    EXPECT_EQ(outlines, r.outlines) << r.name;
    EXPECT_EQ(forceHeads, r.forceHeads) << r.name;
    EXPECT_EQ(momentHeads, r.momentHeads) << r.name;
  }
}

TEST_F(RegioKoncSymbolsTest, OrdinatesStandAgainstTheSignAndHeadsPointByIt) {
  // pz from 5 to -5: the outline crosses the base line (y 300).
  const auto cross = LineLoadPieceSymbol(db, Piece(4, {0, 0, 5, 0}, {0, 0, -5, 0}), Elevation(), Twenty, true);
  ASSERT_EQ(cross.size(), 2u);
  const auto& o = cross[1].Points;
  EXPECT_NEAR(o[3].y, 320, 1e-9) << "a positive value's ordinate lies on the negative side";
  EXPECT_NEAR(o[2].y, 280, 1e-9);
  EXPECT_EQ(cross[1].Width, 1);
  // px falling from +3 to -3 along 200 pixels: the first heads point along
  // the piece, the last ones back; the first sits an eighth of a step from A.
  const auto along = LineLoadPieceSymbol(db, Piece(4, {3, 0, 0, 0}, {-3, 0, 0, 0}), Elevation(), Twenty, true);
  ASSERT_EQ(along.size(), 1u + 4u) << "no head where the value is 0 at the middle of its step";
  EXPECT_NEAR(along[1].Points[0].x, 105, 1e-9);
  EXPECT_GT(along[1].Points[0].x, along[1].Points[1].x) << "pointing to +X";
  EXPECT_LT(along.back().Points[0].x, along.back().Points[1].x) << "pointing to -X";
  // A piece over no region: one dotted line.
  const auto empty = EmptyLinePieceSymbol(Piece(4, {}, {}, kUncoveredLinePiece), Elevation());
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_TRUE(empty[0].Dotted);
}

TEST_F(RegioKoncSymbolsTest, TheDomainLoadContextPaintsPiecesAndLoadsInItsPens) {
  // A picture to look at: a trapezoid pz piece, a piece with px along it
  // and a line moment, a dotted piece over no region, and a concentrated
  // load of a force in the plane of the elevation and a moment about Y.
  TBitmap bmp(420, 400);
  TRegioKoncRajzInfo context;
  context.Canvas = &bmp.Canvas();
  context.Database = &db;
  context.Symbols = Elevation();
  context.Fill = true;
  context.SetColors(clBlue, clRed);
  const auto pieceAt = [](TTeherRec r, double z) {
    const TVector3 a = LoadPoint(r, line_piece::kStart), b = LoadPoint(r, line_piece::kEnd);
    SetLoadPoint(r, line_piece::kStart, {a.x, a.y, a.z + z});
    SetLoadPoint(r, line_piece::kEnd, {b.x, b.y, b.z + z});
    return r;
  };
  // The ordinates take their lengths from the case's drawing scales.
  fixture::AddLoadCases(db, 1);
  const TTeherRec trapezoid = pieceAt(Piece(5, {0, 0, -4, 0}, {0, 0, -12, 0}), 4);
  db.Loads().AddLoad(trapezoid);
  db.LoadCases().ComputeLoadDrawingScales();
  ASSERT_GT(context.LineOrdinatePixels(-12), context.LineOrdinatePixels(-4));
  DrawLineLoadPiece(trapezoid, context);
  const int32_t high = 100 - int32_t(context.LineOrdinatePixels(-12) / 2);
  EXPECT_EQ(bmp.Pixel(350, high), clBlue) << "the end ordinate stands above the piece, against the sign";
  DrawLineLoadPiece(pieceAt(Piece(5, {3, 0, 0, 2}, {3, 0, 0, 2}), 3), context);
  DrawEmptyLinePiece(pieceAt(Piece(5, {}, {}, kUncoveredLinePiece), 1.5), context);
  TTeherRec conc = fixture::MakeLoad(1, -1, 31);
  SetConcValue(conc, 0, 10);
  SetConcValue(conc, 4, 5);
  SetLoadPoint(conc, kConcPosition, {3, 0, -1.5});
  DrawConcentratedLoad(conc, context);
  int dotted = 0;
  for (int32_t x = 100; x < 350; ++x) dotted += bmp.Pixel(x, 225) == clBlue;
  EXPECT_GT(dotted, 40) << "the piece over no region lies at z = 1.5";
  EXPECT_LT(dotted, 210) << "dotted";
  bmp.SaveToPng(std::string(KORVAN_BIN_DIR) + "/../domain-load-symbols.png");
  int blue = 0, red = 0;
  for (int32_t y = 0; y < bmp.Height(); ++y)
    for (int32_t x = 0; x < bmp.Width(); ++x) {
      blue += bmp.Pixel(x, y) == clBlue;
      red += bmp.Pixel(x, y) == clRed;
    }
  EXPECT_GT(blue, 600) << "pieces and force in the force pen";
  EXPECT_GT(red, 60) << "line and concentrated moments in the moment pen";
}
