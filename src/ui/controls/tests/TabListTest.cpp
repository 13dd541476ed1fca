// The tab-column list reads the style code at the end of each part, never shows it, draws bold heading rows, separators and red values by it, and sizes itself to its widest columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "foundation/text/TextMarks.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/TabList.h"

namespace {

const std::string kCodeMark(kCellCodeMarkUtf8);

struct TabListFixture : ::testing::Test {
  TForm form{nullptr};
  TTabList* list = nullptr;
  void SetUp() override {
    form.SetBounds(0, 0, 400, 300);
    form.Show();
    list = new TTabList(&form);
    list->SetParent(&form);
    list->SetBounds(10, 10, 200, 120);
    list->SetColor(clWhite);
    list->SetItemHeight(20);
  }
  int CountColour(const TGrab& g, int row, TColor c, int top = 1, int bottom = 19) const {
    int n = 0;
    for (int y = row * 20 + top; y < row * 20 + bottom; ++y)
      for (int x = 0; x < g.Width; ++x) n += g.Pixel(x, y) == c;
    return n;
  }
};

struct CodeCase {
  std::string text;
  std::string stripped;
  int32_t code;
};

}  // namespace

TEST(TabListCodes, StyleCodesAreTakenOnlyWhenSomethingFollowsTheMarker) {
  const CodeCase cases[] = {
      {"plain", "plain", 0},
      {"Head" + kCodeMark + "3", "Head", 3},
      {"N" + kCodeMark + "-12", "N", -12},
      {"x" + kCodeMark + "7tail", "x", 0},   // no number: marker gone, code 0
      {"end" + kCodeMark, "end" + kCodeMark, 0},  // a last marker is text
      {kCodeMark + "5", "", 5},
      {"a" + kCodeMark + "2" + kCodeMark + "4", "a", 0},  // the first marker holds
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TTabList::StripStyleCode(c.text), c.stripped) << c.text;
    std::string t = c.text;
    EXPECT_EQ(TTabList::TakeStyleCode(t), c.code) << c.text;
    EXPECT_EQ(t, c.stripped) << c.text;
  }
}

TEST_F(TabListFixture, ConstructionAndAlignmentProperties) {
  EXPECT_EQ(list->Align1(), TAlignment::taRightJustify);
  EXPECT_EQ(list->Align2(), TAlignment::taRightJustify);
  EXPECT_EQ(list->Style(), TListBoxStyle::lbOwnerDrawFixed);
  EXPECT_EQ(list->BorderStyle(), TBorderStyle::bsNone);
  EXPECT_TRUE(list->UseTeX());
  EXPECT_TRUE(list->UseTeXOffset());
  list->SetUseTeX(false);
  EXPECT_FALSE(list->UseTeXOffset());
  list->SetUseTeX(true);
  list->SetUseTeXOffset(false);
  EXPECT_FALSE(list->UseTeXOffset());
}

TEST_F(TabListFixture, AutoSizeTakesTheWiderOfTheOneColumnLineAndBothColumns) {
  for (bool tex : {false, true}) {
    list->SetUseTeX(tex);
    list->Items()->Clear();
    list->Items()->Add("Length|12.5 m" + kCodeMark + "5");
    list->Items()->Add("A much longer name|1" + kCodeMark + "2");
    list->Items()->Add("One line" + kCodeMark + "3");
    list->AutoSize();
    TCanvas* c = list->Canvas();
    c->Font.Assign(list->Font());
    c->Font.Style = fsBold;
    int left = c->TextWidth("A much longer name");
    int right = c->TextWidth("12.5 m");
    int line = c->TextWidth("One line");
    EXPECT_EQ(list->WidestLeft(), left) << tex;
    EXPECT_EQ(list->WidestRight(), right) << tex;
    EXPECT_EQ(list->Width(), std::max(line, left + right) + 8) << tex;
    EXPECT_EQ(list->Height(), 3 * 20);
    // A one-column line wider than both columns sets the width alone.
    list->Items()->Add("A one-column line far wider than the two columns together");
    list->AutoSize();
    c->Font.Style = fsBold;
    EXPECT_EQ(list->Width(), c->TextWidth("A one-column line far wider than the two columns together") + 8) << tex;
  }
}

TEST_F(TabListFixture, RowsAreDrawnByTheirStyleCodes) {
  list->SetUseTeX(false);
  list->LineColor = clBlue;
  list->BoldBackColor = clYellow;
  list->Items()->Add("Head" + kCodeMark + "3");           // bold, separator
  list->Items()->Add("Name|red" + kCodeMark + "5");       // red value
  list->Items()->Add("Name|plain");                   // regular
  list->Items()->Add("Name" + kCodeMark + "1|sep");       // separator only
  list->Items()->Add("Name|x" + kCodeMark + "oops");      // no number: code 0
  list->MeasureColumns();
  TGrab g = Grab(list);
  ASSERT_GT(g.Height, 100);
  // Bold row: its background; separator along its top in the line colour.
  EXPECT_GT(CountColour(g, 0, clYellow), 1000);
  // (The first row may carry the dotted focus frame over half of it.)
  EXPECT_GT(CountColour(g, 0, clBlue, 0, 1), 80);
  EXPECT_EQ(CountColour(g, 1, clYellow), 0);
  EXPECT_EQ(CountColour(g, 1, clBlue, 0, 1), 0);
  EXPECT_GT(CountColour(g, 3, clBlue, 0, 1), 150);
  // Red value on row 1 only.
  EXPECT_GT(CountColour(g, 1, clRed), 5);
  EXPECT_EQ(CountColour(g, 2, clRed), 0);
  // The code is never shown: a part with a bad code draws as the plain text.
  TTabList* other = new TTabList(&form);
  other->SetParent(&form);
  other->SetBounds(10, 150, 200, 60);
  other->SetColor(clWhite);
  other->SetItemHeight(20);
  other->SetUseTeX(false);
  other->Items()->Add("Name|x");
  other->MeasureColumns();
  TGrab h = Grab(other);
  for (int y = 1; y < 19; ++y)
    for (int x = 0; x < std::min(g.Width, h.Width); ++x)
      ASSERT_EQ(g.Pixel(x, 4 * 20 + y), h.Pixel(x, y)) << x << "," << y;
}

TEST_F(TabListFixture, BoldOneColumnLineKeepsTheDefaultColour) {
  list->SetUseTeX(false);
  list->DefaultColor = clGreen;
  list->BoldColor = clFuchsia;
  list->Items()->Add("Heading" + kCodeMark + "2");
  list->Items()->Add("Warning" + kCodeMark + "5");
  TGrab g = Grab(list);
  EXPECT_GT(CountColour(g, 0, clGreen), 5);
  EXPECT_EQ(CountColour(g, 0, clFuchsia), 0);
  EXPECT_GT(CountColour(g, 1, clRed), 5);
}

TEST_F(TabListFixture, WithoutMeasuringARightAlignedLeftPartEndsAtTwo) {
  list->SetUseTeX(false);
  list->Items()->Add("Left|right");
  TGrab g = Grab(list);
  // The left part is right-aligned into a rectangle 2 pixels wide: nothing
  // of "Left" reaches the middle of the row, only the right part at its end.
  int inkLeftHalf = 0;
  for (int y = 1; y < 19; ++y)
    for (int x = 10; x < 100; ++x) inkLeftHalf += g.Pixel(x, y) != clWhite;
  EXPECT_EQ(inkLeftHalf, 0);
  EXPECT_GT(CountColour(g, 0, clNavy), 5);
}
