// The rich hint window measures and draws its lines (bold titles, right-aligned labels, empty lines, TABs in values) and is the one the program chooses; the page control writes its tabs in its colours, bold only for the active one, and tells the dialog when it selects a page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "platform/gdi/Bitmap.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/DialogLook.h"
#include "ui/controls/KorvPageCtrl.h"
#include "ui/controls/KvHint.h"

namespace {

// Widths of texts in the hint's font, regular or bold.
int Width(const std::string& s, bool bold = false) {
  TBitmap b(1, 1);
  TFont font;
  AssignDialogFont(font);
  b.Canvas().Font.Assign(font);
  if (bold) b.Canvas().Font.Style = fsBold;
  return b.Canvas().TextWidth(s);
}

bool Ink(TColor c) { return (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF) < 3 * 160; }

// The ink of one band of a grab: pixel count and the columns it spans.
struct Band {
  int count = 0, left = 1 << 30, right = -1;
};
Band InkBandIn(const TGrab& g, int top, int bottom, int left, int right) {
  Band b;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (Ink(g.Pixel(x, y))) {
        ++b.count;
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
      }
  return b;
}

// Shows a hint over a button through the program's choice of window.
struct HintFixture : ::testing::Test {
  TForm form{nullptr};
  TButton* button = nullptr;
  TFontSettings fonts = ProgramFonts;
  void SetUp() override {
    ProgramFonts = TKorvIniFile::DefaultFonts();
    form.SetBounds(0, 0, 300, 200);
    button = new TButton(&form);
    button->SetParent(&form);
    button->SetHint("x");
    button->SetShowHint(true);
    form.Show();
  }
  void TearDown() override {
    Application->CancelHint();
    Application->OnShowHint = nullptr;
    ProgramFonts = fonts;
  }
  TKvHint* Show(const std::string& text) {
    Application->CancelHint();
    Application->OnShowHint = [text](std::string& hint, bool&, THintInfo& info) {
      info.HintWindowClass = THintWindowClassOf<TKvHint>();
      info.HintMaxWidth = 400;
      info.HideTimeout = 60000;
      hint = text;
    };
    SendHintRequest(button, 5, 5);
    return dynamic_cast<TKvHint*>(Application->ShownHintWindow());
  }
};

}  // namespace

TEST_F(HintFixture, LinesAndColumnsGiveTheSize) {
  TKvHint hint(nullptr);
  const int lh = hint.LineHeight();
  EXPECT_GT(lh, 2);
  struct Case {
    const char* what;
    std::string text;
    int lines, firstColumn, textWidth;
  } cases[] = {
      {"one line", "Node 12", 1, 0, Width("Node 12")},
      {"three lines", "a|bb|c", 3, 0, Width("bb")},
      {"empty lines", "||", 3, 0, 0},
      {"a bold title without its mark", "Beam B1\x07", 1, 0, Width("Beam B1", true)},
      {"an ampersand is a letter", "A&B", 1, 0, Width("A&B")},
      {"labels share a column, a second TAB is the value's",
       "Count\t3|Weight, total\t1.5\tkN",
       2,
       Width("Weight, total"),
       Width("Weight, total") + Width(" 1.5\tkN")},
  };
  for (const Case& c : cases) {
    for (int maxWidth : {10, 1000}) {
      TRect r = hint.CalcHintRect(maxWidth, c.text, nullptr);
      EXPECT_EQ(hint.LineCount(), c.lines) << c.what;
      EXPECT_EQ(hint.FirstColumnWidth(), c.firstColumn) << c.what;
      EXPECT_EQ(hint.TextWidth(), c.textWidth) << c.what;
      EXPECT_EQ(r, Rect(0, 0, c.textWidth + 8, c.lines * lh + 2)) << c.what << ", max width " << maxWidth;
      EXPECT_EQ(hint.Width(), c.textWidth + 8);
    }
  }
}

TEST_F(HintFixture, TheProgramsHintDrawsBoldTitlesAndRightAlignedLabels) {
  TKvHint* w = Show("Bar 7\x07||Count\t3|Weight, total\t1.5");
  ASSERT_NE(w, nullptr) << "the hint window of the program's choice";
  ASSERT_EQ(w->LineCount(), 4);
  const int lh = w->LineHeight(), fc = w->FirstColumnWidth();
  EXPECT_EQ(w->Height(), 4 * lh + 2);
  TGrab g = Grab(w);
  auto band = [&](int i, int left, int right) { return InkBandIn(g, i * lh + 2, (i + 1) * lh + 2, left, right); };

  const Band title = band(0, 3, w->Width() - 2);
  EXPECT_GT(title.count, 0);
  EXPECT_EQ(band(1, 3, w->Width() - 2).count, 0) << "an empty line draws nothing";
  // The short label ends where the long one does, at the column's edge.
  const Band count = band(2, 3, fc + 4), weight = band(3, 3, fc + 4);
  EXPECT_GT(count.left, weight.left + Width("Weight, total") - Width("Count") - 3);
  EXPECT_NEAR(count.right, weight.right, 2);
  EXPECT_GT(band(2, fc + 4, w->Width()).count, 0) << "the value after the column";

  // The title is bold: more ink than the same words in the regular style.
  const int boldWidth = w->TextWidth();
  TKvHint* plain = Show("Bar 7||Count\t3|Weight, total\t1.5");
  ASSERT_NE(plain, nullptr);
  TGrab p = Grab(plain);
  EXPECT_GT(title.count, InkBandIn(p, 2, lh + 2, 3, plain->Width() - 2).count);
  EXPECT_LE(plain->TextWidth(), boldWidth);
}

namespace {
struct PagesFixture : ::testing::Test {
  TForm form{nullptr};
  TKorvPageCtrl* pc = nullptr;
  std::vector<TTabSheet*> pages;
  int changes = 0;
  void SetUp() override {
    form.SetBounds(0, 0, 400, 200);
    form.SetColor(clWhite);
    pc = new TKorvPageCtrl(&form);
    pc->SetParent(&form);
    pc->SetBounds(0, 0, 400, 200);
    for (const char* c : {"Geometry", "Elements", "Loads"}) {
      auto* s = new TTabSheet(&form);
      s->SetPageControl(pc);
      s->SetCaption(c);
      pages.push_back(s);
    }
    pc->OnChange = [this](TObject*) { ++changes; };
    form.Show();
    Application->ProcessMessages();
  }
  // Pixels of a tab's caption: navy ones, grey ones and all ink.
  struct Caption {
    int navy = 0, grey = 0, ink = 0;
  };
  Caption Tab(int i) {
    TGrab g = Grab(pc);
    TRect r = pc->TabRect(i);
    Caption c;
    for (int y = std::max(0, r.Top - 6); y < r.Bottom; ++y)
      for (int x = r.Left + 2; x < r.Right + 6 && x < g.Width; ++x) {
        TColor p = g.Pixel(x, y);
        int red = p & 0xFF, green = (p >> 8) & 0xFF, blue = (p >> 16) & 0xFF;
        if (blue > red + 40 && blue > green + 40 && blue < 200) ++c.navy;
        if (red == green && green == blue && red > 90 && red < 180) ++c.grey;
        if (red + green + blue < 3 * 160) ++c.ink;
      }
    return c;
  }
};
}  // namespace

TEST_F(PagesFixture, DefaultsAndFonts) {
  EXPECT_EQ(pc->ColorActive(), clNavy);
  EXPECT_EQ(pc->ColorNormal(), clBtnText);
  EXPECT_EQ(pc->ColorDisabled(), clBtnShadow);
  EXPECT_TRUE(pc->BoldActive());
  EXPECT_TRUE(pc->OwnerDraw());
  // The control's font turns bold, its pages keep theirs, a page added
  // later too.
  EXPECT_TRUE(pc->Font().Style & fsBold);
  for (TTabSheet* p : pages) EXPECT_FALSE(p->Font().Style & fsBold);
  auto* later = new TTabSheet(&form);
  later->SetPageControl(pc);
  EXPECT_FALSE(later->Font().Style & fsBold);
}

TEST_F(PagesFixture, SelectingAPageTellsTheDialogSettingItDoesNot) {
  pc->SetActivePage(pages[1]);
  EXPECT_EQ(changes, 0);
  pc->SelectPage(pages[2]);
  EXPECT_EQ(pc->ActivePage(), pages[2]);
  EXPECT_EQ(changes, 1);
}

TEST_F(PagesFixture, TheActiveTabStandsOutAndDisabledPagesAreGrey) {
  const Caption active = Tab(0), other = Tab(1);
  EXPECT_GT(active.navy, 5) << "the active caption in navy";
  EXPECT_EQ(other.navy, 0);
  EXPECT_GT(other.ink, 0);

  pc->SetBoldActive(false);
  const Caption regular = Tab(0);
  EXPECT_GT(regular.navy, 5) << "without bold only coloured";
  EXPECT_LT(regular.ink, active.ink);

  pages[0]->SetEnabled(false);
  pc->InvalidateTabs();
  const Caption disabled = Tab(0);
  EXPECT_EQ(disabled.navy, 0) << "a disabled page's tab stays grey while active";
  EXPECT_GT(disabled.grey, 5);

  pc->SetColorNormal(clRed);
  pc->SetEnabled(false);
  const Caption off = Tab(1);
  EXPECT_GT(off.grey, 5) << "every tab of a disabled control is grey";
}
