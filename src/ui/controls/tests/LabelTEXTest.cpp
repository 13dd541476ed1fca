// The markup label: sized to its caption (keeping its right edge when right-aligned) and showing the caption in its font colour on its own colour, greyed while disabled.
#include <gtest/gtest.h>

#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/LabelTEX.h"

namespace {
int CountInk(const TGrab& g, TColor c) {
  int n = 0;
  for (uint32_t p : g.Pixels) n += p == c;
  return n;
}
}  // namespace

TEST(LabelTEX, SizesToTheCaptionAndDrawsItInTheFontColour) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 120);
  form.Show();
  auto* l = new TLabelTEX(&form);
  EXPECT_EQ(l->Width(), 200);
  EXPECT_EQ(l->Height(), 30);
  l->SetParent(&form);
  l->SetLeft(10);
  l->SetColor(clYellow);
  l->Font().SetHeight(-20);
  l->Font().Color = clBlue;
  l->SetCaption("A_s f_y^2");
  int w = l->Width();
  EXPECT_GT(w, 40);
  EXPECT_GT(l->Height(), 20);
  // A longer caption widens it; right-aligned, the right edge stays.
  l->SetAlignment(TAlignment::taRightJustify);
  int right = l->Right();
  l->SetCaption("A_s f_y^2 \\s");
  EXPECT_GT(l->Width(), w);
  EXPECT_EQ(l->Right(), right);

  TGrab g = Grab(l);
  EXPECT_GT(CountInk(g, clBlue), 20);
  EXPECT_GT(CountInk(g, clYellow), g.Width * g.Height / 3);

  l->SetEnabled(false);
  g = Grab(l);
  EXPECT_EQ(CountInk(g, clBlue), 0);
  EXPECT_GT(CountInk(g, ColorToRGB(clBtnShadow)), 20);
}
