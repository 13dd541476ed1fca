// The page view window: the page takes the picture's aspect at the panel's
// width, a drag moves it and the release leaves it there, a wider window
// scales the offset with the page, and the painted page follows the offset.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/gdi/Canvas.h"
#include "platform/gdi/Metafile.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "reports/PageViewWindow.h"

namespace {

// A picture of w x h pixels filled black to its edges.
std::unique_ptr<TMetafile> PageViewWindowTestPage(int32_t w, int32_t h) {
  auto m = std::make_unique<TMetafile>();
  {
    TMetafileCanvas c(*m, nullptr);
    c.Brush.Color = clBlack;
    c.FillRect(TRect{0, 0, w, h});
  }
  m->SetWidth(w);
  m->SetHeight(h);
  return m;
}

class PageViewWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureApplication(); }
  void TearDown() override {
    if (view_) view_->Free();
  }
  TfrmPreview* Open(const TMetafile* page) {
    view_ = NewForm<TfrmPreview>(nullptr);
    view_->SetPage(page);
    view_->Show();
    Application->ProcessMessages();
    return view_;
  }
  TfrmPreview* view_ = nullptr;
};

}  // namespace

TEST_F(PageViewWindowTest, ThePageTakesThePicturesAspectAtThePanelsWidth) {
  auto* v = NewForm<TfrmPreview>(nullptr);
  view_ = v;
  EXPECT_DOUBLE_EQ(v->FAspect, std::sqrt(2.0));
  const int32_t w = v->opDraw->ClientWidth();
  ASSERT_GT(w, 100);
  EXPECT_EQ(v->FPageRect.Width(), w);
  EXPECT_EQ(v->FPageRect.Height(), std::lround(w * std::sqrt(2.0)));

  // A landscape page of 300 x 200: two thirds of the width high.
  auto landscape = PageViewWindowTestPage(300, 200);
  v->SetPage(landscape.get());
  EXPECT_EQ(v->FPageGraphic, landscape.get());
  EXPECT_DOUBLE_EQ(v->FAspect, 2.0 / 3.0);
  EXPECT_EQ(v->FPageRect.Top, 0);
  EXPECT_EQ(v->FPageRect.Height(), std::lround(w * 2.0 / 3.0));

  // A picture without an extent keeps the aspect in force.
  TMetafile empty;
  v->SetPage(&empty);
  EXPECT_DOUBLE_EQ(v->FAspect, 2.0 / 3.0);
  v->SetPage(nullptr);
  EXPECT_DOUBLE_EQ(v->FAspect, 2.0 / 3.0);
}

TEST_F(PageViewWindowTest, ADragMovesThePageAndAWiderWindowScalesTheOffset) {
  auto page = PageViewWindowTestPage(210, 297);
  TfrmPreview* v = Open(page.get());
  TOpenGlPanel* p = v->opDraw;
  const int32_t w = p->ClientWidth();
  const int32_t x = w / 2;
  // Before the drag the page reaches the panel's top.
  EXPECT_EQ(ColorToRGB(p->Canvas()->Pixel(x, 20)), ColorToRGB(clBlack));

  SendMouseDown(p, TMouseButton::mbLeft, x, 100);
  EXPECT_TRUE(v->FDragging);
  EXPECT_EQ(p->Cursor(), crHandPoint);
  SendMouseMove(p, x, 120);
  EXPECT_EQ(v->FDragDelta, 20);
  SendMouseMove(p, x, 140);
  EXPECT_EQ(v->FDragDelta, 40);
  EXPECT_EQ(v->FScrollOffset, 0);
  SendMouseUp(p, TMouseButton::mbLeft, x, 140);
  EXPECT_FALSE(v->FDragging);
  EXPECT_EQ(v->FScrollOffset, 40);
  EXPECT_EQ(v->FDragDelta, 0);
  EXPECT_EQ(p->Cursor(), crDefault);
  // Painted 40 pixels lower: the window colour above, the outline at 40,
  // the page below it.
  Application->ProcessMessages();
  EXPECT_EQ(ColorToRGB(p->Canvas()->Pixel(x, 20)), ColorToRGB(clWindow));
  EXPECT_EQ(ColorToRGB(p->Canvas()->Pixel(x, 40)), ColorToRGB(clGrayText));
  EXPECT_EQ(ColorToRGB(p->Canvas()->Pixel(x, 60)), ColorToRGB(clBlack));

  // Moving the mouse without a button pressed moves nothing.
  SendMouseMove(p, x, 300);
  EXPECT_EQ(v->FDragDelta, 0);
  EXPECT_EQ(v->FScrollOffset, 40);

  // Twice the width: twice the page height and twice the offset.
  const int32_t height = v->FPageRect.Height();
  v->SetClientWidth(v->ClientWidth() + w);
  Application->ProcessMessages();
  ASSERT_EQ(p->ClientWidth(), 2 * w);
  EXPECT_EQ(v->FPageRect.Height(), std::lround(2 * w * 297.0 / 210.0));
  EXPECT_NEAR(v->FPageRect.Height(), 2 * height, 1);
  EXPECT_EQ(v->FScrollOffset, 80);

  // A drag upwards moves the page back up past its start.
  SendMouseDown(p, TMouseButton::mbLeft, x, 300);
  SendMouseMove(p, x, 150);
  SendMouseUp(p, TMouseButton::mbLeft, x, 150);
  EXPECT_EQ(v->FScrollOffset, -70);
}
