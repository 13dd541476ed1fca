// Protects the info lists (columns shared by lines of as many cells, every line stretched to the widest, cell places) and the view's info panel: what it tells of a view without results, its showing by display switch 44, its close button and its image in the view's picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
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
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "model/tests/ModelFixture.h"
#include "results/store/KvEredmFile.h"
#include "results/texts/CaseNames.h"
#include "results/texts/TextContext.h"
#include "ui/views/InfoList.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/tests/ResultFileFixture.h"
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

// The texts name cases of the panel's model; the active view is the first
// view given, whatever view the panel belongs to.
class TInfoPanelTexts : public TTextContext {
 public:
  TKorvDataBase* Db = nullptr;
  const TViewPanel* Active = nullptr;
  TKorvDataBase* Model() const override { return Db; }
  TTextViewState ViewState() const override {
    TTextViewState s;
    if (Active) s.AnalysisKind = Active->AnalysisKind, s.ResultNumber = Active->ResultNumber;
    return s;
  }
  void BarSectionPositions(int64_t, std::vector<double>& positions) const override { positions.clear(); }
};

class InfoPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    db.Create();
    texts.Db = &db;
    SetTextContext(&texts);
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
    SetTextContext(nullptr);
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
  TInfoPanelTexts texts;
  TKorvDataBase db;
  TForm* form = nullptr;
  TViewPanel* view = nullptr;
};

template <typename T>
void PutInfoValue(std::vector<uint8_t>& b, size_t at, T v) {
  std::memcpy(&b[at], &v, sizeof v);
}

// A model with results of every analysis kind (the sets of the result file
// fixture) whose convergence records carry known values, shown on a result
// page.
class InfoPanelResults : public InfoPanel {
 protected:
  void SetUp() override {
    InfoPanel::SetUp();
    ownUnits = !GetQuantityObject(38);
    if (ownUnits) CreateQuantityObjects();
    fixture::BuildGrid(db, 3, 2);
    fixture::AddLoadCases(db, 3);
    fixture::WriteResultSets(db, 0b111110);
    using namespace rblk;
    TPackedFile& f = *db.ResultFile();
    std::vector<uint8_t> step(kStepBytes, 0);
    PutInfoValue(step, 16, 2.5e-7);
    PutInfoValue(step, 32, 1.25e-5);
    PutInfoValue(step, 40, 3e-12);
    f.WriteBlock(kSteps, step.data(), int32_t(step.size()));
    // Increments: result 2 (case 3, step 2) at load factor 0.5.
    std::vector<uint8_t> increments(5 * kStepBytes, 0);
    const size_t inc = kStepBytes;
    PutInfoValue(increments, inc + 8, 0.5);
    PutInfoValue(increments, inc + 16, 2e-3);  // force, over its limit
    PutInfoValue(increments, inc + 24, 1e-6);  // displacement, under its limit
    PutInfoValue(increments, inc + 32, 5e-2);  // energy, over its limit but not checked
    PutInfoValue(increments, inc + 40, 1e-9);
    f.WriteBlock(kStepsII, increments.data(), int32_t(increments.size()));
    std::vector<uint8_t> params(3 * kParamBytes, 0);
    f.ReadBlockPart(kNonlinearParams, 1, int32_t(params.size()), params.data());
    PutInfoValue(params, 34, 1e-4);
    PutInfoValue(params, 42, 1e-3);
    PutInfoValue(params, 50, 1e-3);
    params[58] = 1, params[59] = 1, params[60] = 0;
    f.WriteBlock(kNonlinearParams, params.data(), int32_t(params.size()));
    // Vibration, first order: modes 1 to 3 of case 2, then 1 and 2 of case 1.
    std::vector<uint8_t> modes(5 * kVibrationModeBytes, 0);
    const double frequencies[5] = {2.5, 4, 0, 1, 2};
    for (size_t m = 0; m < 5; ++m) {
      PutInfoValue(modes, m * kVibrationModeBytes, frequencies[m]);
      PutInfoValue(modes, m * kVibrationModeBytes + 24, m == 1 ? 1e-3 : 1e-7);  // mode 2 did not converge
      PutInfoValue(modes, m * kVibrationModeBytes + 32, 1e-5);
      PutInfoValue<int16_t>(modes, m * kVibrationModeBytes + 48, int16_t(10 + m));
    }
    f.WriteBlock(kVibrationIModes, modes.data(), int32_t(modes.size()));
    std::vector<uint8_t> buckling(2 * kBucklingModeBytes, 0);
    PutInfoValue(buckling, kBucklingModeBytes, 3.14159);
    PutInfoValue(buckling, kBucklingModeBytes + 24, 2e-6);
    PutInfoValue(buckling, kBucklingModeBytes + 32, 1e-6);
    PutInfoValue<int32_t>(buckling, kBucklingModeBytes + 40, 40);
    f.WriteBlock(kBucklingModes, buckling.data(), int32_t(buckling.size()));
    db.CreateResultSets();
    workPage = ModelDesktopShell.WorkPage;
    ModelDesktopShell.WorkPage = [this] { return page; };
  }
  void TearDown() override {
    ModelDesktopShell.WorkPage = workPage;
    InfoPanel::TearDown();
    if (ownUnits) FreeQuantityObjects();
  }
  // The panel's line of a caption: its value without ": ", colour and borders.
  struct TRow {
    std::string Value;
    TColor Colour = clBlack;
    uint8_t Borders = 0;
  };
  TRow Row(const TViewPanel& v, int32_t caption) const {
    const TInfoList& l = *v.InfoPanel->List;
    for (int32_t i = 0; i < l.LineCount(); ++i) {
      const TInfoLine& line = *l.GetLine(i);
      if (line.Cells.size() == 2 && line.Cells[0].Text == DocumentText(caption))
        return {line.Cells[1].Text.substr(2), line.Cells[1].Colour, line.Cells[1].Borders};
    }
    ADD_FAILURE() << "no line " << DocumentText(caption);
    return {};
  }
  std::string Unit(int32_t q, double x) const { return GetQuantityObject(q)->FormatValue(x, true); }

  int32_t page = 3;
  std::function<int32_t()> workPage;
  bool ownUnits = false;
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

// What the panel tells of each analysis: the title, the case, the mode of a
// mode result, the convergence of the result and the component, in order.
TEST_F(InfoPanelResults, EachAnalysisTellsItsCaseModeConvergenceAndComponent) {
  struct TCase {
    uint8_t kind;
    int32_t entry, step;
    std::vector<std::string> captions;
  };
  const std::string code = "Design code", cases = "Load case", mode = "Mode", component = "Component";
  const std::vector<TCase> table = {
      {1, 1, 1, {code, "Linear static analysis", cases, "Energy error", "Force error", "Condition error", component}},
      {2, 1, 2, {code, "Nonlinear static analysis", cases, "Displacement error", "Force error", "Energy error",
                 "Condition error", component}},
      {3, 1, 1, {code, "Vibration analysis, first order", cases, mode, "Frequency", "Period", "Circular frequency",
                 "Eigenvalue", "Error", "Iterations", component}},
      {4, 1, 1, {code, "Vibration analysis, second order", cases, mode, "Frequency", "Period", "Circular frequency",
                 "Eigenvalue", "Error", "Iterations", component}},
      // A buckling view names no component.
      {5, 1, 2, {code, "Buckling analysis", cases, mode, "Critical load factor", "Error", "Iterations"}},
  };
  for (const TCase& c : table) {
    SCOPED_TRACE(int(c.kind));
    page = 3;
    view->SetResultCase(c.kind, c.entry, true, 0, c.step);
    view->InfoPanel->Refresh();
    std::vector<std::string> captions = Captions();
    captions.erase(captions.begin() + 1);  // the title is a cell of its own
    std::vector<std::string> expected = c.captions;
    const std::string title = expected[1];
    expected.erase(expected.begin() + 1);
    EXPECT_EQ(captions, expected);
    EXPECT_EQ(view->InfoPanel->List->GetLine(1)->Cells[0].Text, title);
    // Off the result pages: no convergence and no component.
    page = 2;
    view->InfoPanel->Refresh();
    const size_t kept = c.kind >= 3 ? 4 : 3;
    EXPECT_EQ(Captions().size(), kept);
  }
}

TEST_F(InfoPanelResults, AVibrationModeShowsFrequencyPeriodAndWhetherItConverged) {
  // Mode 1 of case 2: 2.5 Hz, converged; the section starts with a border.
  view->SetResultCase(3, 1, true, 0, 1);
  view->InfoPanel->Refresh();
  EXPECT_EQ(Row(*view, 925).Value, db.LoadCases().CaseName(2));
  EXPECT_EQ(Row(*view, 11).Value, "1");
  EXPECT_EQ(Row(*view, 915).Value, Unit(38, 2.5));
  EXPECT_EQ(Row(*view, 915).Borders, kInfoBorderTop);
  EXPECT_EQ(Row(*view, 916).Value, Unit(37, 0.4));
  EXPECT_EQ(Row(*view, 916).Borders, 0);
  EXPECT_EQ(Row(*view, 914).Value, Unit(39, 2 * 3.141592653589793 * 2.5));
  EXPECT_EQ(Row(*view, 917).Value, "246.74");
  EXPECT_EQ(Row(*view, 913).Value, "1.00E-7");
  EXPECT_EQ(Row(*view, 913).Colour, TColor(0x800000));
  EXPECT_EQ(Row(*view, 918).Value, "10");
  EXPECT_EQ(Row(*view, 901).Borders, kInfoBorderTop);
  // Mode 2 missed its tolerance; mode 3 has no frequency, so no period, and
  // counts as not converged.
  view->SetResultCase(3, 1, true, 0, 2);
  view->InfoPanel->Refresh();
  EXPECT_EQ(Row(*view, 913).Colour, clRed);
  view->SetResultCase(3, 1, true, 0, 3);
  view->InfoPanel->Refresh();
  EXPECT_EQ(Row(*view, 11).Value, "3");
  EXPECT_EQ(Row(*view, 916).Value, "-");
  EXPECT_EQ(Row(*view, 913).Colour, clRed);
}

TEST_F(InfoPanelResults, NonlinearErrorsAreRedOverTheirLimitAndGreyWhenNotChecked) {
  view->SetResultCase(2, 1, true, 0, 2);
  view->InfoPanel->Refresh();
  std::string name;
  GetLoadCaseNameWithFactor(3, name, 0.5f);
  EXPECT_EQ(Row(*view, 925).Value, name);
  EXPECT_NE(name.find("(0.500)"), std::string::npos);
  EXPECT_EQ(Row(*view, 908).Value, "1.00E-6");
  EXPECT_EQ(Row(*view, 908).Colour, TColor(0x800000));
  EXPECT_EQ(Row(*view, 907).Value, "2.00E-3");
  EXPECT_EQ(Row(*view, 907).Colour, clRed);
  EXPECT_EQ(Row(*view, 906).Colour, clBtnShadow) << "not checked: grey whatever its value";
  EXPECT_EQ(Row(*view, 909).Colour, TColor(0x800000));
  // The linear run's record; a buckling mode's factor with three decimals.
  view->SetResultCase(1, 1, true, 0, 1);
  view->InfoPanel->Refresh();
  EXPECT_EQ(Row(*view, 906).Value, "1.25E-5");
  EXPECT_EQ(Row(*view, 907).Value, "2.50E-7");
  view->SetResultCase(5, 1, true, 0, 2);
  view->InfoPanel->Refresh();
  EXPECT_EQ(Row(*view, 927).Value, "3.142");
  EXPECT_EQ(Row(*view, 913).Colour, clRed);
  EXPECT_EQ(Row(*view, 918).Value, "40");
}

TEST_F(InfoPanelResults, TwoViewsShowTheirOwnModes) {
  TViewPanel* other = new TViewPanel(form, nullptr, 0, 0, 0, 1, 1, &db);
  other->SetParent(form);
  other->Create();
  view->SetResultCase(3, 1, true, 0, 1);
  other->SetResultCase(3, 1, true, 0, 3);
  texts.Active = view;
  other->InfoPanel->Refresh();
  view->InfoPanel->Refresh();
  EXPECT_EQ(Row(*view, 11).Value, "1");
  EXPECT_EQ(Row(*other, 11).Value, "3");
  EXPECT_EQ(Row(*other, 915).Value, Unit(38, 0));
}
