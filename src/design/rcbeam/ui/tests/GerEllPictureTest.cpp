// The beam window's copied picture and its page: the picture is drawn with
// the line widths of printed drawings and without output flag 8; the list
// of the parameters appears in it only while the list shows on the panel;
// the shown page has its margins and the panel's device takes the program's
// drawing font; a chain of eccentric ribs is announced when the window
// opens. The list itself names the record's section, steels and code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/tests/AnalysedModels.h"
#include "design/rcbeam/beam/BeamDesignRecords.h"
#include "design/rcbeam/beam/BeamParams.h"
#include "design/rcbeam/ui/GerEllPanel.h"
#include "design/rcbeam/ui/GerEllRajz.h"
#include "design/rcbeam/ui/GerInfoList.h"
#include "design/rcbeam/ui/frGerEll.h"
#include "design/rcbeam/ui/tests/BeamDrawingFixture.h"
#include "design/rcbeam/ui/tests/GerEllModels.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/FlagsObj.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/DesignFormulas.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/MaterialRecords.h"
#include "platform/gdi/Metafile.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/TestResponder.h"
#include "results/texts/TextHelpers.h"

namespace {

// Besides every figure, the pen it was drawn with, the line width the
// device gives that pen (millimetres) and the device's output flags.
class TPictureDevice : public beamdraw_test::TFigureDevice {
 public:
  struct TPenUse {
    int32_t Pen;
    double Width;
    uint8_t Flags;
  };
  std::vector<TPenUse> uses;

  void Line(double x1, double y1, double x2, double y2) override {
    Keep();
    TFigureDevice::Line(x1, y1, x2, y2);
  }
  void Polyline(int32_t n, const TPoint2D* p) override {
    Keep();
    TFigureDevice::Polyline(n, p);
  }
  void MarkupTextOut(const std::string& t, double x, double y) override {
    Keep();
    TFigureDevice::MarkupTextOut(t, x, y);
  }
  bool HasText(const std::string& t) const { return TextOf(t) != nullptr; }

 private:
  void Keep() { uses.push_back({Pen.Width, GetLineWidthEntry(Pen.Width), OutputFlags}); }
};

bool MetafileHasText(const TMetafile& m, const std::string& text) {
  for (const TMetaRecord& r : m.Records())
    if (r.Op == TMetaOp::TextOut && r.Text.find(text) != std::string::npos) return true;
  return false;
}

// The two spans of the window's tests, analysed, every beam selected, with
// the beam design installed and the program's printed line widths.
class GerEllPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenTextTables();
    ownQuantities_ = GetQuantityObject(10) == nullptr;
    if (ownQuantities_) CreateQuantityObjects();
    for (int32_t w = 1; w <= 3; ++w) ProgramReals[11 + w] = kDefaultPenWidths[w - 1];
    gerell_test::BuildTwoSpans(m.db, concrete, steel);
    ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
    for (int32_t l = 1; l <= 4; ++l) m.db.Lines().SetFlag(l, kFlagsSelected, true);
    savedFormulas_ = ReleaseDesignFormulas();
    InstallBeamDesignFormulas();
    window = NewForm<TfrmGerEll>(nullptr, &m.db);
    ASSERT_TRUE(window->ChainLoaded);
    window->Show();
    window->Panel->SetBounds(0, 0, 800, 400);
    window->Panel->ZoomAll();
  }
  void TearDown() override {
    if (window) window->Free();
    InstallDesignFormulas(std::move(savedFormulas_));
    ProgramReals = savedReals_;
    if (ownQuantities_) FreeQuantityObjects();
  }
  void GiveDesignableParameters() {
    window->Dialogs.Parameters = [this](TBeamDesignRec& r) {
      r = gerell_test::DesignableRecord(r, concrete, steel);
      return true;
    };
    ASSERT_TRUE(window->acGerParaExecute());
    ASSERT_EQ(window->DesignCode, 0);
  }
  // The picture on a recording device that starts with output flag 8 set.
  std::unique_ptr<TPictureDevice> Picture() {
    auto d = std::make_unique<TPictureDevice>();
    d->OutputFlags |= 8;
    window->DrawPicture(*d, 718, 359);
    return d;
  }

  analysed::TAnalysedModel m;
  TTestResponder responder;
  TfrmGerEll* window = nullptr;
  int32_t concrete = 0, steel = 0;

 private:
  std::unique_ptr<TDesignFormulas> savedFormulas_;
  TRealSettings savedReals_ = ProgramReals;
  bool ownQuantities_ = false;
};

TEST_F(GerEllPictureTest, ThePictureIsDrawnWithThePrintedLineWidthsAndWithoutFlag8) {
  GiveDesignableParameters();
  const std::unique_ptr<TPictureDevice> d = Picture();
  ASSERT_GT(d->uses.size(), 50u) << "the bands, the beam and their labels";
  // Pens 1, 2, 3 and 5 of a picture: 0.15, 0.3, 0.5 and 0.075 mm.
  const struct {
    int32_t pen;
    double mm;
  } widths[] = {{1, 0.15}, {2, 0.3}, {3, 0.5}, {5, 0.075}};
  int32_t seen[6] = {};
  for (const TPictureDevice::TPenUse& u : d->uses) {
    EXPECT_EQ(u.Flags & 8, 0) << "pen " << u.Pen;
    for (const auto& w : widths)
      if (u.Pen == w.pen) {
        EXPECT_DOUBLE_EQ(u.Width, w.mm) << "pen " << u.Pen;
        ++seen[w.pen];
      }
  }
  EXPECT_GT(seen[1], 0) << "thin lines were drawn";
  EXPECT_GT(seen[2], 0) << "the curves of the bands were drawn with pen 2";
  EXPECT_DOUBLE_EQ(d->GetLineWidthEntry(5), 0.075);
}

// The list of the parameters appears after they were given, in the picture
// as on the panel; hidden through the Windows menu it leaves the picture too.
TEST_F(GerEllPictureTest, TheParameterListIsInThePictureOnlyWhileItShows) {
  const std::string title = DocumentText(1374);
  ASSERT_FALSE(title.empty());
  ASSERT_NE(window->InfoList, nullptr);
  EXPECT_FALSE(window->InfoList->Visible()) << "nothing to list before the parameters were given";
  EXPECT_FALSE(Picture()->HasText(title));
  window->mnAblakokClick();
  EXPECT_FALSE(window->miGerInfo->Enabled());

  GiveDesignableParameters();
  ASSERT_TRUE(window->InfoList->Visible());
  // At the panel's right edge, 4 pixels in.
  EXPECT_EQ(window->InfoList->Left() + window->InfoList->Width(), window->Panel->Width() - 4);
  std::unique_ptr<TPictureDevice> shown = Picture();
  // The title, the concrete, the steel of the bars and stirrups, the code.
  TRebarSteelRec bars{};
  m.db.RebarSteels().GetRebarSteel(TGerParamRec::FromModel(window->Params).Steel(), bars);
  ASSERT_FALSE(bars.Name.Get().empty());
  for (const std::string& t : {title, std::string("C30/37"), bars.Name.Get(), GetCodeAbbrev(dcEurocode)})
    EXPECT_TRUE(shown->HasText(t)) << t;
  std::unique_ptr<TMetafile> copied = window->MakePicture();
  ASSERT_NE(copied, nullptr);
  EXPECT_TRUE(MetafileHasText(*copied, title)) << "the copied picture carries the list";

  window->mnAblakokClick();
  EXPECT_TRUE(window->miGerInfo->Enabled());
  EXPECT_TRUE(window->miGerInfo->Checked());
  window->miGerInfoClick();
  EXPECT_FALSE(window->InfoList->Visible());
  EXPECT_FALSE(Picture()->HasText(title));
  EXPECT_FALSE(MetafileHasText(*window->MakePicture(), title));
  window->miGerInfoClick();
  EXPECT_TRUE(window->InfoList->Visible());
}

// Page 0 (the one shown) is the drawing's extent with 10 % of its width and
// 5 % of its height on each side; page 1 has no margin. The panel's device
// takes the character set, size, pitch and style of the drawing font.
TEST_F(GerEllPictureTest, ThePageWindowHasItsMarginsAndTheDrawingFont) {
  const TFontSettings savedFonts = ProgramFonts;
  TFontSetting& f = ProgramFonts[feScreen];
  f.charset = 238;
  f.size = 13;
  f.pitch = 2;
  f.style = 1;
  const struct {
    int32_t page;
    double mx, my;
  } cases[] = {{0, 0.1, 0.05}, {1, 0, 0}};
  for (const auto& c : cases) {
    const TGerEllRajz& d = *window->Drawing;
    const double x1 = d.GetMinX(c.page), x2 = d.GetMaxX(c.page), y1 = d.GetMinY(c.page), y2 = d.GetMaxY(c.page);
    ASSERT_GT(x2, x1) << c.page;
    ASSERT_GT(y2, y1) << c.page;
    double w[4] = {};
    ASSERT_TRUE(window->GetPageWindow(c.page, w));
    EXPECT_DOUBLE_EQ(w[0], x1 - c.mx * (x2 - x1)) << c.page;
    EXPECT_DOUBLE_EQ(w[2], x2 + c.mx * (x2 - x1)) << c.page;
    EXPECT_DOUBLE_EQ(w[1], y1 - c.my * (y2 - y1)) << c.page;
    EXPECT_DOUBLE_EQ(w[3], y2 + c.my * (y2 - y1)) << c.page;
  }
  const TFont& font = window->Panel->GdiDevice()->Font;
  EXPECT_EQ(font.Charset, 238);
  EXPECT_EQ(font.Size(), 13);
  EXPECT_EQ(font.Pitch, TFontPitch(2));
  EXPECT_EQ(font.Style, 1);
  double w[4];
  EXPECT_FALSE(window->GetPageWindow(2, w)) << "the drawing has two pages";
  ProgramFonts = savedFonts;
}

// The list's lines for each section shape: the glyph, and t and b1 for the
// T-sections only; every line of sizes ends its label with the unit.
TEST_F(GerEllPictureTest, TheListNamesTheSectionOfEachShape) {
  const TMertekObj* length = GetQuantityObject(10);
  ASSERT_NE(length, nullptr);
  const std::string suffix = "[" + length->GetUnitName() + "]=";
  const struct {
    TBeamShape shape;
    std::string glyph;
    bool flange;
  } cases[] = {{bsRectangle, "\u25AD", false},
               {bsTFlangeTop, "T", true},
               {bsTFlangeBottom, "\u22A5", true}};
  for (const auto& c : cases) {
    TGerParamRec r = TGerParamRec::FromModel(gerell_test::DesignableRecord(window->Params, concrete, steel));
    r.SetShape(c.shape);
    r.SetB1(0.9);
    TInfoList list;
    FillGerInfoList(list, &m.db, r);
    std::vector<std::string> labels;
    bool glyph = false;
    for (const auto& line : list.Lines) {
      if (line->Cells.size() == 2) labels.push_back(line->Cells[0].Text);
      if (line->Cells.size() == 1 && line->Cells[0].Text == c.glyph) glyph = true;
    }
    EXPECT_TRUE(glyph) << int(c.shape);
    const auto has = [&labels](const std::string& l) {
      return std::find(labels.begin(), labels.end(), l) != labels.end();
    };
    EXPECT_TRUE(has(DocumentText(1342) + suffix)) << int(c.shape);
    EXPECT_TRUE(has(DocumentText(1343) + suffix)) << int(c.shape);
    EXPECT_EQ(has(DocumentText(1344) + suffix), c.flange) << int(c.shape);
    EXPECT_EQ(has(DocumentText(1345) + suffix), c.flange) << int(c.shape);
    EXPECT_TRUE(has(DocumentText(1372) + "=")) << int(c.shape);
    EXPECT_FALSE(has(DocumentText(1138) + " =")) << "the limit of the compression depth is the Romanian code's";
  }
}

// Under the Romanian code the list also names the working-condition factors
// that differ from 1 (written "%f"), the limit of the compression depth and
// the beam type of the code's settings, "--" for a type it does not know.
TEST_F(GerEllPictureTest, TheListNamesTheRomanianValues) {
  m.db.SetDesignCode(dcRomanian);
  TGerParamRec r = TGerParamRec::FromModel(gerell_test::DesignableRecord(window->Params, concrete, steel));
  r.SetMbc(0.85);
  r.SetMbt(1.0);
  r.SetXi0(0.55);
  const struct {
    int32_t type;
    std::string text;
  } cases[] = {{6, DocumentText(1386)}, {3, DocumentText(1389)}, {-1, DocumentText(1393)}, {9, "--"}};
  for (const auto& c : cases) {
    m.db.DesignCode().SetBeamOption(c.type);
    ASSERT_EQ(m.db.DesignCode().GetBeamOption(), c.type);
    TInfoList list;
    FillGerInfoList(list, &m.db, r);
    std::vector<std::pair<std::string, std::string>> values;
    for (const auto& line : list.Lines)
      if (line->Cells.size() == 2) values.emplace_back(line->Cells[0].Text, line->Cells[1].Text);
    const auto valueOf = [&values](const std::string& label) {
      for (const auto& [l, v] : values)
        if (l == label) return v;
      return std::string("(none)");
    };
    EXPECT_EQ(valueOf(ExpandLetterEscapes(DocumentText(1136), true) + " ="), "0.850000") << c.type;
    EXPECT_EQ(valueOf(ExpandLetterEscapes(DocumentText(1137), true) + " ="), "(none)") << "mbt = 1 is not listed";
    EXPECT_NE(valueOf(DocumentText(1138) + " ="), "(none)") << c.type;
    ASSERT_FALSE(list.Lines.empty());
    EXPECT_EQ(list.Lines.back()->Cells[0].Text, c.text) << c.type;
  }
}

// A rib on the edge of a shell with an eccentricity: the window says at
// opening that the chain's ribs are eccentric, title 3211, then 4927 and
// 4928 joined by a line feed and a carriage return. A chain of beams opens
// without it.
std::vector<std::string> eccentricWarnings;

TEST(GerEllEccentricRibTest, TheWarningShowsWhenTheChainHasEccentricRibs) {
  std::vector<std::string>& warnings = eccentricWarnings;
  warnings.clear();
  ShowWarningProc = [](const std::string& text, int32_t) { eccentricWarnings.push_back(text); };
  TTestResponder responder;
  {
    analysed::TAnalysedModel m;
    const int32_t rib = gerell_test::BuildEccentricRib(m.db);
    ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
    m.db.Lines().SetFlag(rib, kFlagsSelected, true);
    auto* w = NewForm<TfrmGerEll>(nullptr, &m.db);
    EXPECT_TRUE(w->ChainLoaded);
    EXPECT_TRUE(w->EccentricRibs);
    w->Free();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], ProgramText(3211) + "|" + ProgramText(4927) + "\n\r" + ProgramText(4928));
  }
  warnings.clear();
  {
    analysed::TAnalysedModel m;
    int32_t concrete = 0, steel = 0;
    gerell_test::BuildTwoSpans(m.db, concrete, steel);
    ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
    for (int32_t l = 1; l <= 4; ++l) m.db.Lines().SetFlag(l, kFlagsSelected, true);
    auto* w = NewForm<TfrmGerEll>(nullptr, &m.db);
    EXPECT_TRUE(w->ChainLoaded);
    EXPECT_FALSE(w->EccentricRibs);
    w->Free();
    EXPECT_TRUE(warnings.empty());
  }
  ShowWarningProc = nullptr;
}

}  // namespace
