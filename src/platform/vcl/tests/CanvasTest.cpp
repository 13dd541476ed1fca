// Painted controls draw through their canvas: paint boxes and owner-draw items show what the handlers drew, drawing outside a paint event is shown and inverts back, and a new paint request runs the handler again.
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Panels.h"
#include "platform/vcl/TestResponder.h"

#include <gtest/gtest.h>

namespace {
struct PaintedControls : ::testing::Test {
  TForm form{nullptr};
  void SetUp() override {
    form.SetBounds(0, 0, 300, 240);
    form.Show();
  }
  template <class T>
  T* Add(int l, int t, int w, int h) {
    auto* c = new T(&form);
    c->SetParent(&form);
    c->SetBounds(l, t, w, h);
    return c;
  }
};

int CountColour(const TGrab& g, TColor c) {
  int n = 0;
  for (uint32_t p : g.Pixels) n += p == c;
  return n;
}
}  // namespace

TEST_F(PaintedControls, PaintBoxShowsWhatItsPaintHandlerDrew) {
  auto* pb = Add<TPaintBox>(10, 10, 100, 80);
  pb->SetColor(clWhite);
  int paints = 0;
  pb->OnPaint = [&](TObject*) {
    ++paints;
    TCanvas* c = pb->Canvas();
    ASSERT_NE(c, nullptr);
    c->Brush.Color = clRed;
    c->Pen.Color = clRed;
    c->Rectangle(20, 10, 60, 40);
  };
  TGrab g = Grab(pb);
  ASSERT_EQ(g.Width, 100);
  EXPECT_GT(paints, 0);
  EXPECT_EQ(g.Pixel(20, 10), clRed);
  EXPECT_EQ(g.Pixel(59, 39), clRed);
  EXPECT_EQ(g.Pixel(40, 25), clRed);
  // Outside the figure the control's own colour.
  EXPECT_EQ(g.Pixel(60, 40), clWhite);
  EXPECT_EQ(g.Pixel(5, 5), clWhite);
  EXPECT_EQ(CountColour(g, clRed), 40 * 30);
}

TEST_F(PaintedControls, InvertedDrawingOutsidePaintShowsAndDrawnTwiceRestores) {
  auto* pb = Add<TPaintBox>(10, 10, 100, 80);
  pb->SetColor(clWhite);
  int paints = 0;
  pb->OnPaint = [&](TObject*) {
    ++paints;
    pb->Canvas()->Brush.Color = clBlue;
    pb->Canvas()->FillRect(Rect(0, 0, 50, 80));
  };
  const TGrab before = Grab(pb);
  ASSERT_EQ(before.Pixel(10, 10), clBlue);
  int paintsBefore = paints;

  // A rubber band, as dragged with the mouse.
  auto band = [&] {
    TCanvas* c = pb->Canvas();
    ASSERT_NE(c, nullptr);
    c->Pen.Mode = TPenMode::pmXor;
    c->Pen.Color = clWhite;
    c->Brush.Style = TBrushStyle::bsClear;
    c->Rectangle(30, 20, 80, 60);
    c->Pen.Mode = TPenMode::pmCopy;
    c->Brush.Style = TBrushStyle::bsSolid;
  };
  band();
  TGrab once = Grab(pb);
  EXPECT_EQ(once.Pixel(30, 40), clYellow);  // blue inverted by white
  EXPECT_EQ(once.Pixel(79, 40), clBlack);   // white inverted
  EXPECT_EQ(once.Pixel(40, 40), clBlue);    // inside the band untouched
  band();
  TGrab twice = Grab(pb);
  EXPECT_EQ(twice.Pixels, before.Pixels);
  // Showing the drawing did not ask the handler to paint over it.
  EXPECT_EQ(paints, paintsBefore);

  // A paint the program asks for runs the handler again and wipes the band.
  band();
  pb->Invalidate();
  TGrab repainted = Grab(pb);
  EXPECT_GT(paints, paintsBefore);
  EXPECT_EQ(repainted.Pixels, before.Pixels);
}

TEST_F(PaintedControls, OwnerDrawListBoxItemsShowTheirColours) {
  auto* lb = Add<TListBox>(10, 10, 120, 100);
  lb->SetStyle(TListBoxStyle::lbOwnerDrawFixed);
  lb->SetItemHeight(20);
  lb->Items()->Add("red");
  lb->Items()->Add("green");
  const TColor colours[] = {clRed, clLime};
  std::vector<int> drawn;
  lb->OnDrawItem = [&](TWinControl*, int i, TRect r, TOwnerDrawState) {
    drawn.push_back(i);
    lb->Canvas()->Brush.Color = colours[i];
    lb->Canvas()->FillRect(r);
  };
  ASSERT_NE(lb->Canvas(), nullptr);  // measuring handlers need it outside paint events
  TGrab g = Grab(lb);
  ASSERT_FALSE(drawn.empty());
  // Down the middle of the list: the red item, then the green one below it.
  int firstRed = -1, firstGreen = -1, reds = 0, greens = 0;
  for (int y = 0; y < g.Height; ++y) {
    TColor p = g.Pixel(60, y);
    if (p == clRed) { ++reds; if (firstRed < 0) firstRed = y; }
    if (p == clLime) { ++greens; if (firstGreen < 0) firstGreen = y; }
  }
  EXPECT_EQ(reds, 20);
  EXPECT_EQ(greens, 20);
  EXPECT_EQ(firstGreen, firstRed + 20);
}

TEST_F(PaintedControls, DrawGridHandlerDrawsOverTheDefaultCellFace) {
  auto* g = Add<TDrawGrid>(10, 10, 200, 120);
  g->SetColCount(3);
  g->SetRowCount(3);
  g->SetColor(clWhite);
  g->OnDrawCell = [&](TObject*, int c, int r, TRect rc, TGridDrawState) {
    if (c == 2 && r == 2) {
      g->Canvas()->Brush.Color = clFuchsia;
      g->Canvas()->FillRect(Rect(rc.Left, rc.Top, rc.Left + 10, rc.Bottom));
    }
  };
  TRect cell = g->CellRect(2, 2);
  TGrab shot = Grab(g);
  int fuchsia = 0, left = shot.Width, right = -1, top = shot.Height;
  for (int y = 0; y < shot.Height; ++y)
    for (int x = 0; x < shot.Width; ++x)
      if (shot.Pixel(x, y) == clFuchsia) {
        ++fuchsia;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
      }
  EXPECT_EQ(fuchsia, 10 * cell.Height());
  EXPECT_EQ(right - left + 1, 10);
  // The rest of the cell keeps the default face.
  EXPECT_EQ(shot.Pixel(right + 5, top + cell.Height() / 2), clWhite);
}
