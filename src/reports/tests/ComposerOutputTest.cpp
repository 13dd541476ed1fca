// The preview page of a report: chosen by page or by report item, drawn
// with its pieces under the page header, and without a header on the
// contents pages; the rendered pages of a print job by number.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/Metafile.h"
#include "platform/vcl/Application.h"
#include "reports/Composer.h"
#include "foundation/tests/ScratchFolder.h"
#include "platform/gdi/Bitmap.h"
#include "reports/ImageManager.h"
#include "reports/PageList.h"
#include "reports/RtfManager.h"
#include "reports/tests/ReporterFixture.h"

namespace {

// Every text the metafile draws, joined.
std::string ComposerOutputTestTexts(const TMetafile& mf) {
  std::string all;
  for (const TMetaRecord& r : mf.Records())
    if (r.Op == TMetaOp::TextOut) all += r.Text + "|";
  return all;
}

struct ComposerOutputTestApplication {
  ComposerOutputTestApplication() { EnsureApplication(); }
};

class ComposerOutputTest : public ReporterFixture {
 protected:
  ComposerOutputTest() {
    composer.SetDevice(TComposerDevice{});
    composer.FReporter = &store();
  }
  // A text piece of its own block on the page, for the report item.
  void AddSheet(const std::string& name, int32_t page, int32_t item) {
    const std::string text = "Sheet " + name;
    TComposerPiece piece{};
    piece.Page = page;
    piece.X = composer.LeftEdge();
    piece.Y = composer.TopEdge() + composer.TenthsToPixelsY(600);
    piece.ItemKey = item;
    piece.Kind = cpkText;
    piece.Source = store().RTFManager().AddRtf("{\\rtf1 " + text + "}", text, 0);
    piece.Second = int32_t(text.size());
    composer.FPieces.Add(piece);
    composer.FLastPage = std::max(composer.FLastPage, page);
  }

  ComposerOutputTestApplication application;
  TComposer composer{nullptr};
};

}  // namespace

TEST_F(ComposerOutputTest, PreviewShowsThePageOfTheChosenItem) {
  // Items 1, 2 and 4 begin on pages 1, 2 and 3; item 3 is a page break.
  AddSheet("A", 1, 1);
  AddSheet("B", 2, 2);
  AddSheet("C", 3, 4);
  composer.FPieces.BuildItemFirstPages(4);
  struct Case {
    bool byItem;
    int32_t item, page;  // page asked for when not by item
    int32_t shown;
    const char* sheet;
  };
  const Case cases[] = {
      {false, 0, 0, 1, "Sheet A"},  // page 0: the first page
      {false, 0, 3, 3, "Sheet C"},
      {true, 0, 3, 1, "Sheet A"},   // item 0: page 1
      {true, 2, 0, 2, "Sheet B"},
      {true, 4, 0, 3, "Sheet C"},
      {true, 9, 0, 3, "Sheet C"},   // beyond the items: the last item's page
      {true, 3, 0, 1, "Sheet A"},   // a page break has no page of its own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.item) + "/" + std::to_string(c.page));
    composer.FPreviewByItem = c.byItem;
    composer.FPreviewItem = c.item;
    composer.FPreviewPage = c.page;
    TMetafile* mf = composer.RenderPreviewPage(false, false);
    ASSERT_NE(mf, nullptr);
    EXPECT_EQ(composer.FPreviewPage, c.shown);
    EXPECT_EQ(mf->Width(), composer.PageMetafileWidth());
    EXPECT_EQ(mf->Height(), composer.PageMetafileHeight());
    const std::string texts = ComposerOutputTestTexts(*mf);
    EXPECT_NE(texts.find(c.sheet), std::string::npos) << texts;
    EXPECT_EQ(texts.find("Sheet", texts.find(c.sheet) + 1), std::string::npos) << texts;
    // The header is drawn: its banner names the program.
    EXPECT_NE(texts.find("Korvan"), std::string::npos) << texts;
    EXPECT_FALSE(composer.FInPreview);
  }
  // Header only: the page's pieces stay out.
  composer.FPreviewByItem = false;
  composer.FPreviewPage = 2;
  const std::string header = ComposerOutputTestTexts(*composer.RenderPreviewPage(false, true));
  EXPECT_EQ(header.find("Sheet"), std::string::npos) << header;
  EXPECT_NE(header.find("Korvan"), std::string::npos) << header;
}

TEST_F(ComposerOutputTest, ContentsPagesHaveNoHeader) {
  AddSheet("T", 1, -1);
  AddSheet("A", 2, 1);
  composer.FPreviewPage = 1;
  const std::string contents = ComposerOutputTestTexts(*composer.RenderPreviewPage(false, false));
  EXPECT_NE(contents.find("Sheet T"), std::string::npos) << contents;
  EXPECT_EQ(contents.find("Korvan"), std::string::npos) << contents;
  composer.FPreviewPage = 2;
  const std::string body = ComposerOutputTestTexts(*composer.RenderPreviewPage(false, false));
  EXPECT_NE(body.find("Korvan"), std::string::npos) << body;
  // Without a report store or grids there is nothing to preview.
  TComposer empty(nullptr);
  EXPECT_EQ(empty.RenderPreviewPage(false, false), nullptr);
  EXPECT_EQ(empty.GetPageGraphic(1), nullptr);
}

TEST_F(ComposerOutputTest, PicturesFillTheirSizeInMillimetresWithTheCaptionBelow) {
  ScratchFolder folder;
  TBitmap picture(40, 30);
  picture.Canvas().Brush.Color = clRed;
  picture.Canvas().FillRect({0, 0, 40, 30});
  picture.SaveToFile(folder.File("plan.bmp"));
  TImageManager& images = store().ImageManager();
  images.ImagesFolderSource = [&folder] { return folder.Path(); };
  const int32_t withCaption = images.AddPicture("plan.bmp", "Ground floor", 40, 30, 0);
  const int32_t missing = images.AddPicture("gone.bmp", "Gone", 40, 30, 0);
  struct Case {
    int32_t picture;
    bool drawn;
    const char* caption;
  };
  const Case cases[] = {{withCaption, true, "Ground floor"}, {missing, false, "Gone"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    composer.FPieces.ClearPieces();
    TComposerPiece piece{};
    piece.Page = 1;
    piece.X = composer.LeftEdge();
    piece.Y = composer.TopEdge() + 1000;
    piece.ItemKey = 1;
    piece.Kind = cpkPicture;
    piece.Source = c.picture;
    piece.First = 40;   // mm
    piece.Second = 30;  // mm
    composer.FPieces.Add(piece);
    composer.FPreviewPage = 1;
    const TMetafile& mf = *composer.RenderPreviewPage(false, false);
    int bitmaps = 0;
    for (const TMetaRecord& r : mf.Records())
      if (r.Op == TMetaOp::Bitmap) {
        ++bitmaps;
        // 40 x 30 mm at 300 dpi, at the piece's place.
        const TRect box = r.Box();
        EXPECT_EQ(box.Left, piece.X);
        EXPECT_EQ(box.Top, piece.Y);
        EXPECT_EQ(box.Right - box.Left, 472);
        EXPECT_EQ(box.Bottom - box.Top, 354);
      }
    EXPECT_EQ(bitmaps, c.drawn ? 1 : 0);
    EXPECT_NE(ComposerOutputTestTexts(mf).find(c.caption), std::string::npos);
    // The flow goes on below the caption.
    EXPECT_GT(composer.FFlowY, piece.Y + 354);
  }
  images.ImagesFolderSource = nullptr;
}

TEST_F(ComposerOutputTest, APagedTextShowsOnEachPageItsOwnRangeOfCharacters) {
  const std::string text = "Alpha beta. Gamma delta.";
  const int32_t b = store().RTFManager().AddRtf("{\\rtf1 " + text + "}", text, 0);
  for (int32_t page : {1, 2}) {
    TComposerPiece piece{};
    piece.Page = page;
    piece.X = composer.LeftEdge();
    piece.Y = composer.TopEdge() + composer.TenthsToPixelsY(600);
    piece.ItemKey = 1;
    piece.Kind = cpkText;
    piece.Source = b;
    piece.First = page == 1 ? 0 : 12;
    piece.Second = page == 1 ? 12 : int32_t(text.size());
    composer.FPieces.Add(piece);
  }
  composer.FLastPage = 2;
  struct Case {
    int32_t page;
    const char* shown;
    const char* notShown;
  };
  const Case cases[] = {{2, "Gamma", "Alpha"}, {1, "Alpha", "Gamma"}, {2, "delta.", "beta."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    composer.FPreviewPage = c.page;
    const std::string texts = ComposerOutputTestTexts(*composer.RenderPreviewPage(false, false));
    EXPECT_NE(texts.find(c.shown), std::string::npos) << texts;
    EXPECT_EQ(texts.find(c.notShown), std::string::npos) << texts;
  }
}
