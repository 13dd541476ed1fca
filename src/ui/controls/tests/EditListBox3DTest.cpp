// The 3D editable lists keep a line's picture index behind its text through every edit, draw lines bold, pictured and dotted by it, compare texts exactly, hold their editor's height near the line height, and the check list toggles its lines by the left button and Space.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/Canvas.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/CheckList3D.h"
#include "ui/controls/EditListBox.h"
#include "ui/controls/EditListBox3D.h"

namespace {

const std::string kImageMark(1, kLineImageMark);
constexpr TColor kListRed = 0x0000FF;

struct List3DFixture : ::testing::Test {
  TForm form{nullptr};
  TImageList images{nullptr};
  void SetUp() override {
    form.SetBounds(100, 100, 400, 300);
    form.Show();
    for (int i = 0; i < 2; ++i) {
      std::vector<uint32_t> px(16 * 16, i ? kListRed : 0x00FF00);
      px[15 * 16] = 0x010101;
      images.AddPixels(16, 16, px.data());
    }
    SetCursorPos(Point(5, 5));
  }
  template <class T>
  T* Make() {
    auto* l = new T(&form);
    l->SetParent(&form);
    l->SetBounds(20, 20, 240, 200);
    return l;
  }
};

}  // namespace

TEST_F(List3DFixture, ThePictureIndexStaysBehindTheText) {
  auto* l = Make<TEditListBox3D>();
  for (const std::string& s : {"Nodes" + kImageMark + "1", std::string("Bars"), "Nodes" + kImageMark + "0", std::string(" ")})
    l->Items()->Add(s);
  EXPECT_EQ(l->GetItemText(0), "Nodes");
  EXPECT_EQ(l->ImageIndexOf(0), 1);
  EXPECT_EQ(l->ImageIndexOf(1), -1);
  EXPECT_EQ(l->ImageIndexOf(9), -1);
  EXPECT_EQ(l->IndexOfText("Nodes"), 2);  // the last one
  EXPECT_EQ(l->IndexOfText("nodes"), -1);
  l->SetItemText(0, "Joints");
  EXPECT_EQ(l->Items()->Strings(0), "Joints" + kImageMark + "1");
  l->SetItemText(1, "Beams");
  EXPECT_EQ(l->Items()->Strings(1), "Beams" + kImageMark + "-1");
  EXPECT_EQ(l->ImageIndexOf(1), -1);
  l->SetItemImage(1, 0);
  EXPECT_EQ(l->Items()->Strings(1), "Beams" + kImageMark + "0");
  l->SetItemImage(7, 1);  // beyond the lines
  EXPECT_EQ(l->Items()->Count(), 4);

  // Editing a bold line: the editor is bold, and the suffix survives the write.
  l->BoldSet.set(1);
  l->EditItem(0);
  EXPECT_TRUE(l->Editor()->Font().Style & fsBold);
  l->SetEditText("Supports");
  SendKey(l->Editor(), VK_RETURN);
  EXPECT_EQ(l->Items()->Strings(0), "Supports" + kImageMark + "1");
  l->EditItem(1);
  EXPECT_FALSE(l->Editor()->Font().Style & fsBold);
  // Texts compare exactly: another letter case is no duplicate.
  l->SetEditText("SUPPORTS");
  SendKey(l->Editor(), VK_RETURN);
  EXPECT_EQ(l->GetItemText(1), "SUPPORTS");
}

TEST_F(List3DFixture, PointSpacingMustFitAQuarterOfTheWidth) {
  auto* l = Make<TEditListBox3D>();
  EXPECT_EQ(l->PointSpacing(), 6);
  l->SetPointSpacing(0);
  EXPECT_EQ(l->PointSpacing(), 6);
  l->SetPointSpacing(60);  // 240 / 4
  EXPECT_EQ(l->PointSpacing(), 6);
  l->SetPointSpacing(59);
  EXPECT_EQ(l->PointSpacing(), 59);
}

TEST_F(List3DFixture, LooksSetColoursAndLineHeights) {
  auto* l = Make<TEditListBox3D>();
  int fh = std::abs(l->Font().Height());
  EXPECT_EQ(l->ItemHeight(), fh + 8);
  EXPECT_EQ(l->ColorNormal, clBtnFace);
  l->SetEditListStyle(TEditListStyle::es2D);
  EXPECT_EQ(l->ItemHeight(), fh + 4);
  EXPECT_EQ(l->ColorSelected, clHighlight);
  EXPECT_EQ(l->Color(), clWindow);
  l->SetEditListStyle(TEditListStyle::esPoints);
  EXPECT_EQ(l->ItemHeight(), fh + 3);
  l->SetImages(&images);
  l->Loaded();
  EXPECT_EQ(l->ItemHeight(), 16 + 4);
  l->ImageAlign = TAlignment::taCenter;
  l->Loaded();
  EXPECT_FALSE(l->Editable());
}

TEST_F(List3DFixture, TheEditorsHeightStaysWithinItsLimitsAroundTheLineHeight) {
  auto* plain = Make<TEditListBox>();
  auto* flat = Make<TEditListBox3D>();
  auto* lines = Make<TEditListBox3D>();
  lines->SetEditListStyle(TEditListStyle::esLines);
  struct Case {
    TEditListBox* list;
    bool loaded;
    int below, above;  // limits around the line height
  } cases[] = {{plain, true, 0, 4}, {flat, true, 2, 2}, {lines, false, 2, 4}};
  for (const Case& c : cases) {
    if (c.loaded) c.list->Loaded();
    int ih = c.list->ItemHeight();
    TTmrEdit* e = c.list->Editor();
    EXPECT_EQ(e->Height(), ih);
    e->SetHeight(ih + 20);
    EXPECT_EQ(e->Height(), ih + c.above);
    e->SetHeight(1);
    EXPECT_EQ(e->Height(), ih - c.below);
  }
}

TEST_F(List3DFixture, TheCheckListDrawsChecksAsPicturesAndLeadersAsDots) {
  auto* l = Make<TCheckList3D>();
  l->SetColor(clWhite);
  l->ColorNormal = clWhite;
  l->SetImages(&images);
  l->Loaded();
  l->Items()->Add("Dead load" + kImageMark + "1");
  l->Items()->Add("Live load" + kImageMark + "0");
  l->Repaint();
  TGrab g = Grab(l);
  TRect r = l->ItemRect(0);
  int red = 0, dots = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = 0; x < g.Width; ++x) red += g.Pixel(x, y) == kListRed;
  for (int x = 0; x < g.Width; ++x) dots += g.Pixel(x, (r.Top + r.Bottom) / 2) == TColor(16);
  EXPECT_GT(red, 50);
  EXPECT_GT(dots, 5);
}

TEST_F(List3DFixture, TheCheckListTogglesByTheLeftButtonAndSpaceOnly) {
  auto* l = Make<TCheckList3D>();
  for (const char* s : {"Dead", "Live", "Wind"}) l->Items()->Add(std::string(s) + kImageMark + "0");
  std::vector<int> changed;
  l->OnCheckChange = [&](TObject*) { changed.push_back(l->ChangedItem()); };
  TRect r = l->ItemRect(1);
  SendMouseDown(l, TMouseButton::mbLeft, 20, r.Top + 3);
  SendMouseUp(l, TMouseButton::mbLeft, 20, r.Top + 3);
  EXPECT_TRUE(l->IsChecked(1));
  EXPECT_EQ(changed, std::vector<int>{1});
  r = l->ItemRect(2);
  SendMouseDown(l, TMouseButton::mbRight, 20, r.Top + 3);
  SendMouseUp(l, TMouseButton::mbRight, 20, r.Top + 3);
  EXPECT_FALSE(l->IsChecked(2));
  EXPECT_EQ(l->ItemIndex(), 2);
  l->SetFocus();
  SendKey(l, VK_SPACE);
  EXPECT_TRUE(l->IsChecked(2));
  EXPECT_EQ(l->CheckCount(), 2);
  l->SetCheckedQuiet(0, true);
  EXPECT_EQ(changed, (std::vector<int>{1, 2}));
  l->SetChecked(7, true);  // outside the lines: only the event
  EXPECT_EQ(l->ChangedItem(), 7);
  EXPECT_EQ(l->CheckCount(), 3);
  // No editor by double click; Enter opens it.
  l->DblClick();
  EXPECT_FALSE(l->Editing());
  SendKey(l, VK_RETURN);
  EXPECT_TRUE(l->Editing());
  EXPECT_EQ(l->EditText(), "Wind");
}
