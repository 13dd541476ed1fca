// The metafile panel (the zoom in effect, the page rectangle and the scroll
// bars for percentages, page width and whole page; scrolling; the painted
// view) and the report preview over a report of the store: paging by
// buttons, keys and a typed page, the caption's page numbers, the zoom list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/text/CheckedFormat.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Metafile.h"
#include "platform/vcl/Application.h"
#include "reports/Composer.h"
#include "reports/MetafilePanel.h"
#include "reports/ReportPreview.h"
#include "reports/RtfManager.h"
#include "reports/tests/ReporterFixture.h"

namespace {

// An A4 page at 300 pixels per inch (210 x 297 mm), filled red.
std::unique_ptr<TMetafile> ReportPreviewRedPage() {
  auto page = std::make_unique<TMetafile>();
  page->SetWidth(2480);
  page->SetHeight(3508);
  TBitmap reference(1, 1);
  reference.Canvas().PixelsPerInchX = 300;
  reference.Canvas().PixelsPerInchY = 300;
  {
    TMetafileCanvas cv(*page, &reference.Canvas());
    cv.Brush.Color = clRed;
    cv.FillRect(Rect(0, 0, 2480, 3508));
  }
  return page;
}

struct ReportPreviewApplication {
  ReportPreviewApplication() { EnsureApplication(); }
};

// A panel whose view is 820 x 600 pixels: 254 mm wide at 82 pixels per inch.
class ReportPreviewPanelTest : public ::testing::Test {
 protected:
  ReportPreviewPanelTest() {
    panel = std::make_unique<TMetafilePanel>(nullptr);
    panel->SetBounds(0, 0, 820 + 1 + panel->FVScrollBar->Width(), 600 + 1 + panel->FHScrollBar->Height());
  }
  ReportPreviewApplication application;
  std::unique_ptr<TMetafile> page = ReportPreviewRedPage();
  std::unique_ptr<TMetafilePanel> panel;
};

}  // namespace

TEST_F(ReportPreviewPanelTest, ZoomGivesThePageRectangleAndTheScrollBars) {
  ASSERT_EQ(panel->FViewWidth, 820);
  ASSERT_EQ(panel->FViewHeight, 600);
  EXPECT_EQ(panel->FVScrollBar->Left(), 821);
  EXPECT_EQ(panel->FHScrollBar->Top(), 600 + 1);
  EXPECT_EQ(panel->FZoom, 100);
  panel->SetMetafile(page.get());
  EXPECT_EQ(panel->FPageWidthMM, 210);
  EXPECT_EQ(panel->FPageHeightMM, 297);
  // View: 254 x 186 mm (600 x 254 / 820 = 185.9). Right = 820 x zoom x 210 /
  // 25400 - 1; bottom = 600 x zoom x 297 / 18600 - 1; a bar's maximum is the
  // edge less the view, its large step a quarter of that, its small step a
  // sixteenth of the large one.
  struct Case {
    int32_t zoom, actual, right, bottom;
    int32_t hMax, hLarge, hSmall;  // hMax 0: bar disabled
    int32_t vMax, vLarge, vSmall;
  };
  const Case cases[] = {
      {100, 100, 677, 957, 0, 0, 0, 357, 89, 5},
      {0, 121, 819, 1158, 0, 0, 0, 558, 139, 8},     // page width: 254 x 100 / 210
      {-1, 63, 426, 603, 0, 0, 0, 3, 1, 1},          // whole page: 186 x 100 / 297
      {10, 10, 67, 95, 0, 0, 0, 0, 0, 0},
      {200, 200, 1355, 1915, 535, 133, 8, 1315, 328, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    panel->SetZoom(c.zoom);
    EXPECT_EQ(panel->FActualZoom, c.actual);
    EXPECT_EQ(panel->FPageRect, Rect(0, 0, c.right, c.bottom));
    EXPECT_EQ(panel->FHScrollBar->Enabled(), c.hMax > 0);
    EXPECT_EQ(panel->FVScrollBar->Enabled(), c.vMax > 0);
    if (c.hMax > 0) {
      EXPECT_EQ(panel->FHScrollBar->Max(), c.hMax);
      EXPECT_EQ(panel->FHScrollBar->LargeChange(), c.hLarge);
      EXPECT_EQ(panel->FHScrollBar->SmallChange(), c.hSmall);
    }
    if (c.vMax > 0) {
      EXPECT_EQ(panel->FVScrollBar->Max(), c.vMax);
      EXPECT_EQ(panel->FVScrollBar->LargeChange(), c.vLarge);
      EXPECT_EQ(panel->FVScrollBar->SmallChange(), c.vSmall);
    }
    EXPECT_EQ(panel->FPlayRect, panel->FPageRect);
  }
}

TEST_F(ReportPreviewPanelTest, ThePageFollowsTheBarsButNotADraggedThumb) {
  panel->SetMetafile(page.get());
  panel->SetZoom(200);
  int pos = 100;
  panel->ScrollBarScroll(panel->FHScrollBar, TScrollCode::scTrack, pos);
  EXPECT_EQ(panel->FPlayRect, panel->FPageRect) << "the thumb is still held";
  panel->ScrollBarScroll(panel->FHScrollBar, TScrollCode::scPosition, pos);
  EXPECT_EQ(panel->FPlayRect, Rect(-100, 0, 1255, 1915)) << "released";
  EXPECT_EQ(panel->FHScrollPos, 100);
  pos = 20;
  panel->ScrollBarScroll(panel->FVScrollBar, TScrollCode::scLineDown, pos);
  EXPECT_EQ(panel->FPlayRect, Rect(-100, -20, 1255, 1895));
  // A new zoom keeps the bars' positions where they still fit.
  panel->FHScrollBar->SetPosition(100);
  panel->FVScrollBar->SetPosition(20);
  panel->SetZoom(150);
  EXPECT_EQ(panel->FPlayRect.Left, -100);
  EXPECT_EQ(panel->FPlayRect.Top, -20);
  // Back to a page that fits: no bar, no shift.
  panel->SetZoom(-1);
  EXPECT_EQ(panel->FPlayRect.Left, 0);
  EXPECT_FALSE(panel->FHScrollBar->Enabled());
}

TEST_F(ReportPreviewPanelTest, TheViewIsWhiteFramedWithThePageAndThePanelColourBesideIt) {
  // Without a page: white inside a black frame; nothing is laid out.
  panel->PaintBuffer();
  ASSERT_EQ(panel->FBuffer->Width(), 820);
  ASSERT_EQ(panel->FBuffer->Height(), 600);
  EXPECT_EQ(panel->FBuffer->Pixel(0, 0), clBlack);
  EXPECT_EQ(panel->FBuffer->Pixel(819, 599), clBlack);
  EXPECT_EQ(panel->FBuffer->Pixel(400, 300), clWhite);
  // At 10 % the page covers 0..67 x 0..95; right of and below it the panel's colour.
  panel->SetMetafile(page.get());
  panel->SetZoom(10);
  panel->PaintBuffer();
  struct Case {
    int32_t x, y;
    TColor colour;
  } cases[] = {{30, 40, clRed}, {67, 95, clRed}, {68, 40, clBtnFace}, {30, 96, clBtnFace},
               {400, 300, clBtnFace}, {0, 300, clBlack}, {819, 300, clBlack}};
  const TColor face = ColorToRGB(clBtnFace);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    const TColor want = c.colour == clBtnFace ? face : c.colour;
    EXPECT_EQ(ColorToRGB(panel->FBuffer->Pixel(c.x, c.y)), want);
  }
}

// ---- The preview ----------------------------------------------------------------------------

namespace {

std::string ReportPreviewErrors;

class ReportPreviewTest : public ReporterFixture {
 protected:
  ReportPreviewTest() {
    savedFonts_ = ProgramFonts;
    ProgramFonts = TKorvIniFile::DefaultFonts();
    savedError_ = ShowErrorProc;
    ShowErrorProc = [](const std::string& text) { ReportPreviewErrors += text + "\n"; };
    ReportPreviewErrors.clear();
    composer.SetReporter(&store());
    composer.SetDevice(TComposerDevice{});
    // Five chapters, each after a page break but the first: page 1 holds
    // the contents, chapter k is on page k + 1.
    composer.FReportIndex = store().AddReport("Paged");
    for (int32_t k = 1; k <= 5; ++k) {
      if (k > 1) store().AppendItem(composer.FReportIndex, TReportItemRec{rikPageBreak, 0, {}});
      const std::string words = "Chapter " + std::to_string(k);
      const int32_t key = store().RTFManager().AddRtf("{\\rtf1 " + words + "}", words, 0);
      store().AppendItem(composer.FReportIndex, TReportItemRec{rikText, key, {}});
    }
    preview = NewForm<TfrmReportPreview>(nullptr);
    preview->FComposer = &composer;
    preview->FTitle = "Paged";
  }
  ~ReportPreviewTest() override {
    preview->Free();
    ShowErrorProc = savedError_;
    ProgramFonts = savedFonts_;
  }
  // The page the shown chapter is on (1: no chapter, the contents).
  int32_t ShownPage() const {
    const TMetafile* mf = preview->MetafilePanel1->FMetafile;
    if (!mf) return 0;
    int32_t chapter = 0;
    for (const TMetaRecord& r : mf->Records())
      if (r.Op == TMetaOp::TextOut && r.Text.rfind("Chapter ", 0) == 0) chapter = std::stoi(r.Text.substr(8));
    return chapter + 1;
  }
  std::string Caption(int32_t page, int32_t last) const {
    return "Paged - " + Format(ProgramText(3814), page, last);
  }

  ReportPreviewApplication application;
  TComposer composer{nullptr};
  TfrmReportPreview* preview = nullptr;

 private:
  TFontSettings savedFonts_;
  TErrorBoxProc savedError_ = nullptr;
};

}  // namespace

TEST_F(ReportPreviewTest, ShowingLaysTheReportOutAndShowsTheFirstPageAtPageWidth) {
  preview->Show();
  ASSERT_EQ(ReportPreviewErrors, "");
  ASSERT_EQ(composer.FFirstPage, 1);
  ASSERT_EQ(composer.FLastPage, 6);
  EXPECT_EQ(composer.FPreviewPage, 1);
  EXPECT_EQ(ShownPage(), 1);
  EXPECT_EQ(preview->Caption(), Caption(1, 6));
  EXPECT_EQ(preview->tePage->MinValue(), 1);
  EXPECT_EQ(preview->tePage->MaxValue(), 6);
  EXPECT_EQ(preview->tePage->Text(), "1");
  // The zoom list: page width chosen, its text with the zoom in effect.
  const TMetafilePanel& panel = *preview->MetafilePanel1;
  ASSERT_EQ(preview->coZoom->Items()->Count(), 24);
  EXPECT_EQ(preview->coZoom->ItemIndex(), 0);
  EXPECT_EQ(panel.FZoom, 0);
  const int32_t widthMM = TComposer::MulDiv(panel.FViewWidth, 254, 820);
  EXPECT_EQ(panel.FActualZoom, TComposer::MulDiv(widthMM, 100, 210));
  EXPECT_EQ(preview->coZoom->Items()->Strings(0),
            ProgramText(5230) + " (" + std::to_string(panel.FActualZoom) + "%)");
  EXPECT_EQ(preview->coZoom->Items()->Strings(1), ProgramText(5235));
  EXPECT_EQ(preview->coZoom->Items()->Strings(2), "10%");
  EXPECT_EQ(preview->coZoom->Items()->Strings(23), "500%");
  // The OK button's right edge meets the panel's; the tool bar is left of it.
  EXPECT_EQ(preview->btnOK->Left() + preview->btnOK->Width(), panel.Left() + panel.Width());
  EXPECT_EQ(preview->ToolBar1->Left() + preview->ToolBar1->Width() + 12, preview->btnOK->Left());
}

TEST_F(ReportPreviewTest, ZoomEntriesSetThePanelAndTheirTexts) {
  preview->Show();
  TMetafilePanel& panel = *preview->MetafilePanel1;
  struct Case {
    int index, zoom;
  } cases[] = {{1, -1}, {5, 50}, {11, 100}, {23, 500}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    preview->coZoom->SetItemIndex(c.index);
    preview->coZoomChange(preview->coZoom);
    EXPECT_EQ(panel.FZoom, c.zoom);
    if (c.zoom > 0) {
      EXPECT_EQ(panel.FActualZoom, c.zoom);
    }
    const std::string actual = " (" + std::to_string(panel.FActualZoom) + "%)";
    EXPECT_EQ(preview->coZoom->Items()->Strings(0), ProgramText(5230) + (c.zoom == 0 ? actual : ""));
    EXPECT_EQ(preview->coZoom->Items()->Strings(1), ProgramText(5235) + (c.zoom < 0 ? actual : ""));
    EXPECT_EQ(preview->coZoom->ItemIndex(), c.index);
  }
  // Nothing chosen: the page width.
  preview->coZoom->SetItemIndex(-1);
  preview->coZoomChange(preview->coZoom);
  EXPECT_EQ(panel.FZoom, 0);
  EXPECT_EQ(preview->coZoom->ItemIndex(), 0);
  // A wider window: the panel grows with it and the page width's text
  // follows the new zoom.
  const int32_t before = panel.FActualZoom;
  preview->SetWidth(preview->Width() + 300);
  Application->ProcessMessages();
  EXPECT_GT(panel.FActualZoom, before);
  EXPECT_EQ(panel.FActualZoom, TComposer::MulDiv(TComposer::MulDiv(panel.FViewWidth, 254, 820), 100, 210));
  EXPECT_EQ(preview->coZoom->Items()->Strings(0),
            ProgramText(5230) + " (" + std::to_string(panel.FActualZoom) + "%)");
}

TEST_F(ReportPreviewTest, ButtonsPageOnlyWhereThereIsAPageToGoTo) {
  preview->Show();
  struct Step {
    TToolButton* button;
    int32_t page;
  };
  const Step steps[] = {
      {preview->tbStart, 1}, {preview->tbPrev, 1},   // on the first page: nothing
      {preview->tbNext, 2},  {preview->tbNext, 3},   {preview->tbFinal, 6},
      {preview->tbNext, 6},  {preview->tbFinal, 6},  // on the last page: nothing
      {preview->tbPrev, 5},  {preview->tbStart, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.button->Name());
    s.button->Click();
    EXPECT_EQ(composer.FPreviewPage, s.page);
    EXPECT_EQ(ShownPage(), s.page);
    EXPECT_EQ(preview->Caption(), Caption(s.page, 6));
    EXPECT_EQ(preview->tePage->Text(), std::to_string(s.page));
  }
  EXPECT_FALSE(preview->Paging(rppPrevious));
  EXPECT_TRUE(preview->Paging(rppLast));
}

TEST_F(ReportPreviewTest, PageKeysNavigateOnlyWithoutShiftCtrlOrAlt) {
  preview->Show();
  struct Case {
    WORD key;
    TShiftState shift;
    int32_t page;  // the page shown after the key
  };
  const Case cases[] = {
      {VK_NEXT, 0, 2},         {VK_END, 0, 6},          {VK_PRIOR, 0, 5},         {VK_HOME, 0, 1},
      {VK_END, ssShift, 1},    {VK_NEXT, ssCtrl, 1},    {VK_END, ssAlt, 1},       {VK_END, 0, 6},
      {VK_HOME, ssCtrl, 6},    {VK_PRIOR, ssShift, 6},  {VK_NEXT, 0, 6},          {VK_PRIOR, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.key) + "/" + std::to_string(c.shift));
    WORD key = c.key;
    preview->FormKeyDown(preview, key, c.shift);
    EXPECT_EQ(composer.FPreviewPage, c.page);
    EXPECT_EQ(ShownPage(), c.page);
    EXPECT_EQ(key, c.shift ? c.key : WORD(0)) << "consumed only when it navigates";
  }
}

TEST_F(ReportPreviewTest, ATypedPageIsClampedToTheReport) {
  preview->Show();
  struct Case {
    const char* typed;
    int32_t page;
  } cases[] = {{"3", 3}, {"99", 6}, {"1", 1}, {"0", 1}, {"4", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    preview->tePage->SetText(c.typed);
    EXPECT_EQ(composer.FPreviewPage, c.page);
    EXPECT_EQ(ShownPage(), c.page);
    EXPECT_EQ(preview->tePage->Text(), std::to_string(c.page));
    EXPECT_EQ(preview->Caption(), Caption(c.page, 6));
  }
}

TEST_F(ReportPreviewTest, TheChosenItemsPageComesFirstThenPagingGoesByPage) {
  // Item 5 is the third chapter (items: text, break, text, break, text, ...).
  composer.FPreviewByItem = true;
  composer.FPreviewItem = 5;
  preview->Show();
  EXPECT_EQ(composer.FPreviewPage, 4);
  EXPECT_EQ(ShownPage(), 4);
  EXPECT_FALSE(composer.FPreviewByItem);
  preview->tbNext->Click();
  EXPECT_EQ(ShownPage(), 5);
}
