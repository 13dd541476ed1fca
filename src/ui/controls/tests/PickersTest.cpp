// Line weights, pen styles and colours are picked as the lists and grids show them: the nearest weight, ByLayer, sample lines of the right width, tiles moved by keys and clicks with their cross, and the picker window that answers a palette-relative colour or the one it was given.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/ColorBox.h"
#include "ui/controls/LineweightCombo.h"

namespace {

struct PickerFixture : ::testing::Test {
  TForm form{nullptr};
  void SetUp() override {
    form.SetBounds(0, 0, 400, 300);
    form.Show();
  }
};
using Lineweights = PickerFixture;

// Rows of the bitmap's column x that are not white.
int InkRows(const TBitmap& b, int x) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y) n += b.Pixel(x, y) != clWhite;
  return n;
}

}  // namespace

TEST_F(Lineweights, TheNearestWeightIsChosenAndByLayerReadsMinusOne) {
  auto* c = new TLineweightCombo2(&form);
  c->SetParent(&form);
  EXPECT_EQ(c->Items()->Count(), 24);
  EXPECT_EQ(c->Items()->Strings(7), "0.25");
  EXPECT_EQ(c->ItemHeight, std::abs(c->Font().Height()) + 7);
  EXPECT_EQ(c->ItemIndex(), 0);
  const struct {
    bool byLayer;
    float written, read;
  } cases[] = {{false, 0.07f, 0.05f}, {false, 5, 2.11f}, {false, -1, 0}, {false, 0.25f, 0.25f},
               {false, 0.115f, 0.13f},  // a tie between 0.09 and 0.13 goes to the later one
               {true, -1, -1},          {true, 0.5f, 0.5f}};
  for (const auto& k : cases) {
    c->SetHasByLayerStyle(k.byLayer);
    EXPECT_EQ(c->Items()->Count(), k.byLayer ? 25 : 24);
    c->SetLineweight(k.written);
    EXPECT_FLOAT_EQ(c->Lineweight(), k.read) << k.written << (k.byLayer ? " with ByLayer" : "");
  }
  c->SetItemIndex(-1);
  EXPECT_EQ(c->Lineweight(), -1);
}

TEST_F(Lineweights, SampleLinesTakeTheirWidthFromTheWeight) {
  auto* c = new TLineweightCombo2(&form);
  c->SetParent(&form);
  std::string shown;
  c->OnGetString = [&](TObject*, std::string& text, float w) {
    shown = text;
    if (w > 2) text = "thick";
  };
  TBitmap b(130, 20);
  auto draw = [&](int item, TOwnerDrawState state) {
    b.Canvas().Brush.Color = clWhite;
    b.Canvas().FillRect(Rect(0, 0, 130, 20));
    TCanvas* old = c->Canvas();
    c->SetCanvas(&b.Canvas());
    c->DrawItem(item, Rect(0, 0, 130, 20), state);
    c->SetCanvas(old);
  };
  draw(0, 0);  // 0.00 mm: width 0, made odd
  EXPECT_EQ(InkRows(b, 20), 1);
  EXPECT_EQ(shown, "0.00 mm");
  draw(23, 0);  // 2.11 mm: round(10.55) = 11, cut to 20 / 2 - 2 = 8, made odd
  EXPECT_EQ(InkRows(b, 20), 9);
  EXPECT_EQ(shown, "2.11 mm");
  draw(7, 0);  // 0.25 mm: round(1.25) = 1
  EXPECT_EQ(InkRows(b, 20), 1);
  // Selected: highlight behind the line and a dotted frame.
  draw(7, odSelected);
  EXPECT_EQ(b.Pixel(125, 17), ColorToRGB(clHighlight));
}

TEST_F(Lineweights, PenStylesAndByLayer) {
  auto* p = new TPenStyleCombo(&form);
  p->SetParent(&form);
  EXPECT_EQ(p->Items()->CommaText(), "0,1,2,3,4");
  p->SetPenStyle(TPenStyle::psDashDot);
  EXPECT_EQ(p->ItemIndex(), 3);
  EXPECT_EQ(p->StyleOrByLayer(), 3);
  p->SetHasByLayerStyle(true);
  EXPECT_EQ(p->Items()->Count(), 6);
  p->SetStyleOrByLayer(-1);
  EXPECT_EQ(p->ItemIndex(), 0);
  EXPECT_EQ(p->PenStyle(), TPenStyle::psSolid);
  EXPECT_EQ(p->StyleOrByLayer(), -1);
  p->SetStyleOrByLayer(2);
  EXPECT_EQ(p->PenStyle(), TPenStyle::psDot);
  // Without ByLayer an item 1024 put in by a form still reads as ByLayer.
  p->SetHasByLayerStyle(false);
  p->Items()->AddObject("x", reinterpret_cast<TObject*>(uintptr_t(1024)));
  p->SetItemIndex(5);
  EXPECT_EQ(p->StyleOrByLayer(), -1);
  // A dotted sample leaves gaps; a solid one none.
  TBitmap b(100, 16);
  auto gaps = [&](int item) {
    b.Canvas().Brush.Color = clWhite;
    b.Canvas().FillRect(Rect(0, 0, 100, 16));
    TCanvas* old = p->Canvas();
    p->SetCanvas(&b.Canvas());
    p->DrawItem(item, Rect(0, 0, 100, 16), 0);
    p->SetCanvas(old);
    int n = 0;
    for (int x = 10; x < 90; ++x) n += b.Pixel(x, 8) == clWhite;
    return n;
  };
  EXPECT_EQ(gaps(0), 0);
  EXPECT_GT(gaps(2), 20);
}

namespace {
using Colours = PickerFixture;

TColorBox* ColorGrid(TForm& form) {
  auto* g = new TColorBox(&form);
  g->SetParent(&form);
  for (int i = 0; i < 256; ++i) g->Colours[size_t(i)] = RGB(uint8_t(i), uint8_t(255 - i), uint8_t(i * 7));
  return g;
}
}  // namespace

TEST_F(Colours, TheGridMovesByKeysAndClicksAndWrapsOnce) {
  auto* g = ColorGrid(form);
  EXPECT_EQ(g->Width(), 154);
  EXPECT_EQ(g->Height(), 140);
  g->SetOszlop(11);
  EXPECT_EQ(g->Width(), 11 * 14 + 1);
  EXPECT_EQ(g->Height(), 10 * 14 + 1);
  EXPECT_EQ(g->TileRect(13), Rect(2 * 14 + 1, 14 + 1, 2 * 14 + 12, 14 + 12));
  EXPECT_EQ(g->TileRect(110), Rect(-2, -2, -1, -1));
  int changes = 0;
  g->OnChangeColor = [&](TObject*) { ++changes; };
  g->SetFocus();
  const struct {
    int from;
    WORD key;
    int to;
  } moves[] = {{0, VK_LEFT, 109}, {100, VK_NEXT, 34}, {5, VK_UP, 104}, {109, VK_RIGHT, 0},
               {50, VK_HOME, 0},  {50, VK_END, 109},  {3, VK_PRIOR, 69}, {-1, VK_LEFT, 108}};
  for (const auto& m : moves) {
    g->Cursor = m.from;
    SendKey(g, m.key);
    EXPECT_EQ(g->Cursor, m.to) << m.from << " key " << m.key;
  }
  EXPECT_EQ(changes, 8);
  SendClick(g, 30, 15);
  EXPECT_EQ(g->Cursor, 13);
  EXPECT_EQ(g->AktualisSzin(), g->Colours[13]);
  // A press beside the tiles names no colour: nothing changes.
  changes = 0;
  SendClick(g, 160, 150);
  EXPECT_EQ(g->Cursor, 13);
  EXPECT_EQ(changes, 0);
  // A colour outside the grid: no tile, reads black.
  g->SetAktualisSzin(RGB(1, 2, 3));
  EXPECT_EQ(g->Cursor, -1);
  EXPECT_EQ(g->AktualisSzin(), clBlack);
  g->SetAktualisSzin(g->Colours[20] | kPaletteFlag);  // the top byte does not count
  EXPECT_EQ(g->Cursor, 20);
}

TEST_F(Colours, TheCrossIsWhiteOnDarkTilesAndBlackOnLightOnes) {
  auto* g = ColorGrid(form);
  g->Colours[0] = RGB(200, 200, 40);   // 440: light
  g->Colours[1] = RGB(144, 144, 144);  // 432: dark
  g->Cursor = 0;
  TGrab grab = Grab(g);
  TRect r = g->TileRect(0);
  int mx = (r.Left + r.Right) / 2, my = (r.Top + r.Bottom) / 2;
  EXPECT_EQ(grab.Pixel(mx, r.Top + 1), clBlack);
  EXPECT_EQ(grab.Pixel(r.Left + 1, my), clBlack);
  EXPECT_EQ(grab.Pixel(r.Left + 1, r.Top + 1), g->Colours[0]);
  g->Cursor = 1;
  g->Invalidate();
  grab = Grab(g);
  r = g->TileRect(1);
  EXPECT_EQ(grab.Pixel((r.Left + r.Right) / 2, r.Top + 1), clWhite);
  EXPECT_EQ(grab.Pixel(r.Left + 1, r.Top + 1), g->Colours[1]);
  // Grid lines between the tiles.
  EXPECT_EQ(grab.Pixel(14, 5), ColorToRGB(clBtnShadow));
  EXPECT_EQ(grab.Pixel(13, 5), ColorToRGB(clBtnHighlight));
}

TEST_F(Colours, ThePanelAnswersPaletteRelativeColours) {
  auto* p = new TColorPanel(&form);
  p->SetParent(&form);
  EXPECT_EQ(p->Width(), p->FCB->Width() + 8);
  EXPECT_EQ(p->Height(), p->FCB->Height() + 40);
  for (int i = 0; i < 256; ++i) p->SetPaletteColor(i, RGB(uint8_t(i), 0, 0));
  p->SetPaletteColor(300, clWhite);  // ignored
  int changes = 0;
  p->OnColorChange = [&](TObject*) { ++changes; };
  p->SetColor(RGB(7, 0, 0));
  EXPECT_EQ(p->Color(), RGB(7, 0, 0) | kPaletteFlag);
  EXPECT_EQ(p->FCB->Cursor, 7);
  SendKey(p->FCB, VK_RIGHT);
  EXPECT_EQ(p->Color(), RGB(8, 0, 0) | kPaletteFlag);
  EXPECT_EQ(changes, 2);
  std::vector<TModalResult> closed;
  p->OnClose = [&](TObject*, TModalResult r) { closed.push_back(r); };
  SendKey(p->FCB, VK_ESCAPE);
  SendKey(p->FCB, VK_RETURN);
  SendDoubleClick(p->FCB, 5, 5);
  EXPECT_EQ(closed, (std::vector<TModalResult>{mrCancel, mrOk, mrOk}));
  // The system dialog's colour, when confirmed.
  TTestResponder responder;
  responder.DialogAnswers.push_back(true);
  responder.OnDialog = [](TCommonDialog& d) { static_cast<TColorDialog&>(d).Color = RGB(1, 2, 3); };
  p->DialogButton->Click();
  EXPECT_EQ(p->Color(), RGB(1, 2, 3) | kPaletteFlag);
  EXPECT_EQ(p->FCB->Cursor, -1);
  // Without the dialog button and the preview the panel is lower.
  p->SetDialogAllowed(false);
  p->SetPreviewLabel(false);
  EXPECT_EQ(p->Height(), p->FCB->Height() + 8);
  p->SetSorSz(4);
  EXPECT_EQ(p->FCB->Height(), 4 * 14 + 1);
  EXPECT_EQ(p->OKButton->Top(), p->Height() - 32);
}

TEST_F(Colours, ThePickerOpensBesideThePointAndAnswersOnlyWhenAccepted) {
  TTestResponder responder;
  TRect where;
  TModalResult answer = mrOk;
  responder.OnShowModal = [&](TForm& f) {
    where = f.BoundsRect();
    auto& picker = dynamic_cast<TfrmColor&>(f);
    picker.ColorPanel1->SetColor(clRed);
    if (answer == mrCancel) SendKey(picker.ColorPanel1->FCB, VK_ESCAPE);
    else picker.ColorPanel1->OKButton->Click();
    return mrNone;
  };
  TPoint lowerRight = Point(Screen->Width() - 10, Screen->Height() - 10);
  EXPECT_EQ(PickColor(lowerRight, clBlue), TColor(0x020000FF));
  EXPECT_EQ(where.Right, lowerRight.x - 2);
  EXPECT_EQ(where.Bottom, lowerRight.y - 2);
  PickColor(Point(10, 10), clBlue);
  EXPECT_EQ(where.Left, 10);
  EXPECT_EQ(where.Top, 10);
  answer = mrCancel;
  EXPECT_EQ(PickColor(Point(10, 10), clBlue), clBlue);
}
