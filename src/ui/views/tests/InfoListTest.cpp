// Protects the info lists (columns shared by lines of as many cells, every line stretched to the widest, cell places) and the view's info panel: what it tells of a view without results, its showing by display switch 44, its close button and its image in the view's picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/StringTable.h"
#include "loads/data/DBTeherEsetObj.h"
#include "model/core/KorvDataBase.h"
#include "model/stores/DBReszletObj.h"
#include "foundation/text/ValueProcs.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Metafile.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "ui/views/InfoList.h"
#include "ui/views/ScopeExit.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

TEST(InfoList, LinesStretchToTheWidestAndLinesOfAsManyCellsShareTheirColumns) {
  TInfoList list;
  TWidthTable& t = *list.WidthTables[0];
  t.Widen(1, 1, 200);  // a title
  t.Widen(2, 1, 60);   // the widest texts of the two-cell lines
  t.Widen(2, 2, 90);
  list.Equalise();
  EXPECT_FLOAT_EQ(list.TotalWidth, 200);
  EXPECT_FLOAT_EQ(t.GetWidth(2, 1), 80);
  EXPECT_FLOAT_EQ(t.GetWidth(2, 2), 120);
  EXPECT_FLOAT_EQ(t.CellLeft(2, 2), 80);

  // Lines of five and of six cells keep a width of their own for every cell;
  // a seventh cell has none.
  TWidthTable w;
  for (int32_t c = 1; c <= 5; ++c) w.SetWidth(5, c, float(c));
  for (int32_t c = 1; c <= 6; ++c) w.SetWidth(6, c, float(10 * c));
  w.SetWidth(7, 1, 99);
  for (int32_t c = 1; c <= 5; ++c) EXPECT_FLOAT_EQ(w.GetWidth(5, c), float(c));
  for (int32_t c = 1; c <= 6; ++c) EXPECT_FLOAT_EQ(w.GetWidth(6, c), float(10 * c));
  EXPECT_EQ(w.GetWidth(7, 1), 0);
  int32_t n = 0;
  EXPECT_FLOAT_EQ(w.WidestRow(n), 210);
  EXPECT_EQ(n, 6);
  w.EqualiseRows();
  EXPECT_FLOAT_EQ(w.RowTotal(5), 210);
  EXPECT_FLOAT_EQ(w.GetWidth(5, 5) / w.GetWidth(5, 1), 5);

  // Lines of another group have their own columns; a bad group is group 0.
  list.SelectGroup(3);
  TInfoList::AddCell(list.AddLine(), "x", 'R', 0, clBlack);
  EXPECT_EQ(list.GetLine(0)->Group, 3);
  EXPECT_NE(list.WidthTables[3], nullptr);
  list.SelectGroup(12);
  EXPECT_EQ(list.Group, 3);
  EXPECT_EQ(TInfoLine(12).Group, 0);
  EXPECT_EQ(list.GetLine(1), nullptr);
  EXPECT_EQ(list.GetLine(0)->Cells[0].Alignment, kInfoAlignRight);
}

TEST(InfoList, CellPlacesRoundHalvesToEvenAndFollowTheLineHeight) {
  TInfoList list;
  TInfoLine& line = list.AddLine();
  TInfoList::AddCell(line, "a", 'L', 0, clBlack);
  TInfoList::AddCell(line, "b", 'L', 0, clBlack);
  list.AddLine();
  list.WidthTables[0]->SetWidth(2, 1, 10.5f);
  list.WidthTables[0]->SetWidth(2, 2, 2.0f);
  list.LineHeight = 15;
  EXPECT_EQ(list.GetCellRect(0, 0), Rect(0, 0, 10, 15));
  EXPECT_EQ(list.GetCellRect(0, 1), Rect(10, 0, 12, 15));  // 12.5 to 12
  EXPECT_EQ(list.GetCellRect(1, 0).Top, 15);
  EXPECT_EQ(list.GetCellRect(5, 0), TRect{});
}

namespace {

class InfoPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    db.Create();
    form = new TForm(nullptr);
    form->SetBounds(30, 30, 500, 400);
    view = new TViewPanel(form, nullptr, 0, 0, 0, 1, 1, &db);
    view->SetParent(form);
    view->Create();
    view->SetBounds(0, 0, 400, 300);
    form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    form->Free();
    Application->ProcessMessages();
    CloseTextTables();
    ProgramDir.clear();
  }
  std::vector<std::string> Captions() const {
    std::vector<std::string> c;
    const TInfoList& l = *view->InfoPanel->List;
    for (int32_t i = 0; i < l.LineCount(); ++i) c.push_back(l.GetLine(i)->Cells[0].Text);
    return c;
  }
  TKorvDataBase db;
  TForm* form = nullptr;
  TViewPanel* view = nullptr;
};

}  // namespace

TEST_F(InfoPanel, AViewWithoutResultsToldItsCodeCaseAndParts) {
  ASSERT_GE(db.LoadCases().Count(), 1);
  view->SetSwitch(swPartsDisplay, 0);
  view->InfoPanel->Refresh();
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Design code", "Load case"}));
  db.Parts().AddNamedPart("Ground floor", {});
  db.Parts().AddNamedPart("Roof", {});
  while (view->PartsShown.Count() < 2) view->PartsShown.Add(false);
  view->PartsShown.SetValue(2, true);
  view->SetSwitch(swPartsDisplay, 1);
  view->InfoPanel->Refresh();
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Design code", "Load case", "Parts"}));
  const TInfoList& l = *view->InfoPanel->List;
  EXPECT_EQ(l.GetLine(1)->Cells[1].Text, ": " + db.LoadCases().CaseName(1));
  EXPECT_EQ(l.GetLine(1)->Cells[0].Borders, kInfoBorderTop);
  EXPECT_EQ(l.GetLine(2)->Cells[1].Text, ": Roof");
  view->PartsShown.SetValue(1, true);
  view->InfoPanel->Refresh();
  EXPECT_EQ(view->InfoPanel->List->GetLine(2)->Cells[1].Text, ": 2 parts");
}

TEST_F(InfoPanel, SwitchShowsItTheCloseButtonTurnsTheSwitchOffAndThePictureHoldsIt) {
  view->SetSwitch(swInfoPanel, 0);
  Application->ProcessMessages();
  EXPECT_FALSE(view->InfoPanelVisible());
  view->SetSwitch(swInfoPanel, 1);
  Application->ProcessMessages();
  ASSERT_TRUE(view->InfoPanelVisible());
  EXPECT_EQ(view->InfoPanel->Left(), 4);
  EXPECT_EQ(view->InfoPanel->Top(), 4);
  EXPECT_GT(view->InfoPanel->Width(), 20) << "sized to its list";

  // In the view's picture at its place: the header's colour.
  view->MarkInvalid(kGLAll);
  view->PaintGL();
  std::unique_ptr<TBitmap> b = view->GetBitmap();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Pixel(8, 6), ColorToRGB(view->InfoPanel->Header->Color()));

  view->InfoPanel->btnClose->Click();
  Application->ProcessMessages();
  EXPECT_FALSE(view->Switches.On(swInfoPanel));
  EXPECT_FALSE(view->InfoPanelVisible());
}

TEST_F(InfoPanel, ItsImageGoesIntoTheViewsMetafileAtItsPlaceAndTheWindowKeepsItsSize) {
  view->SetSwitch(swInfoPanel, 1);
  Application->ProcessMessages();
  ASSERT_TRUE(view->InfoPanelVisible());
  const int32_t width = view->InfoPanel->Width();
  std::unique_ptr<TMetafile> m = view->CreateViewMetafile();
  ASSERT_NE(m, nullptr);
  TBitmap played(m->Width(), m->Height());
  played.Canvas().Brush.Color = clWhite;
  played.Canvas().FillRect(Rect(0, 0, m->Width(), m->Height()));
  m->Play(played.Canvas(), Rect(0, 0, m->Width(), m->Height()));
  // The list's light grey box, near the top left corner as the window is.
  int grey = 0, left = m->Width(), top = m->Height();
  for (int y = 0; y < played.Height(); ++y)
    for (int x = 0; x < played.Width(); ++x)
      if (played.Pixel(x, y) == MakeColorRef(224, 224, 224)) ++grey, left = std::min(left, x), top = std::min(top, y);
  EXPECT_GT(grey, 100);
  EXPECT_LT(left, m->Width() / 8);
  EXPECT_LT(top, m->Height() / 8);
  EXPECT_EQ(view->InfoPanel->Width(), width) << "measured again on its own canvas";
}

// The cells of the panel are measured as their texts are drawn: each shows
// its whole text, as many dark pixels as the same text drawn with room to
// spare, never cut at the cell's edge.
TEST_F(InfoPanel, EveryCellShowsItsWholeText) {
  db.Parts().AddNamedPart("Ground floor and the long name of its walls", {});
  while (view->PartsShown.Count() < 1) view->PartsShown.Add(false);
  view->PartsShown.SetValue(1, true);
  view->SetSwitch(swPartsDisplay, 1);
  view->SetSwitch(swInfoPanel, 1);
  Application->ProcessMessages();
  TfrmCommonInfo* info = view->InfoPanel;
  info->Refresh();
  const std::unique_ptr<TBitmap> shown = info->Picture();
  TInfoList& l = *info->List;
  ASSERT_GE(l.LineCount(), 3);
  const auto dark = [](const TBitmap& b, const TRect& r) {
    int n = 0;
    for (int y = std::max(0, r.Top); y < std::min(b.Height(), r.Bottom); ++y)
      for (int x = std::max(0, r.Left); x < std::min(b.Width(), r.Right); ++x) {
        const TColor c = b.Pixel(x, y);
        n += GetRValue(c) + GetGValue(c) + GetBValue(c) < 300;
      }
    return n;
  };
  for (int32_t i = 0; i < l.LineCount(); ++i)
    for (int32_t j = 0; j < int32_t(l.GetLine(i)->Cells.size()); ++j) {
      const TInfoCell& cell = l.GetLine(i)->Cells[size_t(j)];
      TRect r = l.GetCellRect(i, j);
      // The same text alone, drawn by the list's renderer in the list's font
      // and followed by blanks, so that nothing of it is cut.
      TBitmap alone(r.Width() + 300, r.Height());
      TCanvas& c = alone.Canvas();
      c.Brush.Color = clBtnFace;
      c.FillRect(Rect(0, 0, alone.Width(), alone.Height()));
      c.Font.Assign(info->PaintBox1->Font());
      c.Font.Color = cell.Colour;
      l.Renderer.SetDC(&c);
      l.Renderer.DrawInRect(Rect(0, 0, alone.Width(), alone.Height()), cell.Text + "    ", 4);
      int32_t inkRight = 0;
      for (int32_t y = 0; y < alone.Height(); ++y)
        for (int32_t x = 0; x < alone.Width(); ++x)
          if (dark(alone, Rect(x, y, x + 1, y + 1))) inkRight = std::max(inkRight, x + 1);
      // Left-aligned after the margin, inside the right border.
      EXPECT_LE(l.CellMargin + inkRight, r.Width() - 1) << cell.Text << ": measured narrower than drawn";
      // Inside the cell's borders.
      r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom};
      r.Left += info->PaintBox1->Left(), r.Right += info->PaintBox1->Left();
      r.Top += info->PaintBox1->Top(), r.Bottom += info->PaintBox1->Top();
      EXPECT_EQ(dark(*shown, r), dark(alone, Rect(0, 0, alone.Width(), alone.Height()))) << "cut: " << cell.Text;
    }
}
