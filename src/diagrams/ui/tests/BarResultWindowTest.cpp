// The bar result window on an analysed beam of two elements (the second
// drawn against the chain) under a uniform load: the chain of the selected
// lines, the value table at midspan reading qL²/8 and at a support qL/2,
// the position typed ("abc" gives 0, too much the whole length), the
// viewports kept over resizes, and its picture on an X display.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "analysis/tests/AnalysedModels.h"
#include "diagrams/tests/TwoElementBeam.h"
#include "diagrams/ui/tests/BarWindowFixture.h"
#include "diagrams/ui/frmFuncRudEredm.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/StringTable.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "platform/gdi/Bitmap.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/ImageList.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/DrawBox.h"
#include "ui/controls/StructCombo.h"

namespace {

using namespace two_element_beam;

// The largest magnitude among the numbers of the value table's overlay rows.
double WinLargestValue(const TfrmFuncRudEredm& w, size_t firstRow) {
  double most = 0;
  const auto& rows = w.ListDrawings[0]->OverlayRows;
  for (size_t r = firstRow; r < rows.size(); ++r) {
    std::string cell = rows[r].substr(rows[r].rfind('|') + 1);
    for (char& c : cell)
      if (c == ',') c = '.';
    most = std::max(most, std::fabs(std::strtod(cell.c_str(), nullptr)));
  }
  return most;
}

struct BarResultWindowModel : BarWindowFixture {
  int32_t cases = 1;
  BarResultWindowModel() { chainLines = {1, 2}; }
  void BuildModel(TKorvDataBase& db) override { BuildTwoElementBeam(db, cases); }
};

TEST_F(BarResultWindowModel, ValueTableReadsTheHandCalculationAlongTheChain) {
  Open(13);  // a bending moment
  ASSERT_EQ(w->Data.Chain.size(), 2u);
  ASSERT_TRUE(w->TrackDrawing);
  EXPECT_EQ(w->TrackDrawing->Nodes, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_DOUBLE_EQ(w->TrackDrawing->TotalLength, kBeamSpan);
  EXPECT_DOUBLE_EQ(w->Position, kBeamSpan / 2);  // opens at midspan
  const double q = std::fabs(kBeamLoad), L = kBeamSpan;
  // Rows: title, rule, position, rule, then the six components, moments last.
  EXPECT_NEAR(WinLargestValue(*w, 4), q * L * L / 8, 0.01 * q * L * L / 8);
  w->SetPosition(0);
  EXPECT_NEAR(WinLargestValue(*w, 4), q * L / 2, 0.01 * q * L / 2);  // the support's shear
  w->SetPosition(L);
  EXPECT_NEAR(WinLargestValue(*w, 4), q * L / 2, 0.01 * q * L / 2);
}

TEST_F(BarResultWindowModel, TypedPositionAndResizes) {
  Open(9);
  const struct {
    const char* text;
    double position;
  } cases[] = {{"1", 1}, {"abc", 0}, {"99", kBeamSpan}};
  for (const auto& c : cases) {
    w->sePosition->SetText(c.text);
    w->PositionTyped();
    EXPECT_DOUBLE_EQ(w->Position, c.position) << c.text;
  }
  w->SetPosition(1.5);
  for (int i = 0; i < 4; ++i) {
    w->SetBounds(0, 0, 900 + 40 * i, 640 + 20 * i);
    w->FormResize();
  }
  EXPECT_EQ(w->Viewports.size(), 10u);
  EXPECT_EQ(w->FunctionDrawings.size(), 6u);
  EXPECT_DOUBLE_EQ(w->Position, 1.5);  // kept over the rebuilds
  EXPECT_EQ(w->dbPaint->HotCount(), 7);
}

TEST_F(BarResultWindowModel, AComponentOutsideTheBarResultsOpensNothing) {
  EXPECT_FALSE(w->LoadChain(m.db, 1, 60));
}

// Counts the pixels of a glyph that differ from its bottom-left one, the
// ground it is drawn on.
int BarGlyphPixelsDrawn(TBitmap& glyph) {
  const TColor ground = glyph.Canvas().Pixel(0, glyph.Height() - 1);
  int drawn = 0;
  for (int y = 0; y < glyph.Height(); ++y)
    for (int x = 0; x < glyph.Width(); ++x) drawn += glyph.Canvas().Pixel(x, y) != ground;
  return drawn;
}

// Print, copy, the report and its picture are tool buttons with glyphs of
// their own, their words in the hints; so are the two envelope buttons.
TEST_F(BarResultWindowModel, TheToolsAndTheEnvelopeButtonsShowGlyphs) {
  ASSERT_EQ(w->ToolBar1->ButtonCount(), 4);
  std::set<int> glyphs;
  for (TToolButton* b : {w->tbPrint, w->tbCopy, w->tbDok, w->tbDokFoto}) {
    TBitmap glyph;
    ASSERT_TRUE(w->ImageList1->GetBitmap(b->ImageIndex(), &glyph)) << b->Name() << " has no glyph";
    EXPECT_EQ(glyph.Width(), 22) << b->Name();
    EXPECT_EQ(glyph.Height(), 22) << b->Name();
    EXPECT_GT(BarGlyphPixelsDrawn(glyph), 40) << b->Name() << " shows an empty glyph";
    EXPECT_FALSE(b->Hint().empty()) << b->Name();
    glyphs.insert(b->ImageIndex());
  }
  EXPECT_EQ(glyphs.size(), 4u) << "each tool a glyph of its own";
  EXPECT_LE(w->tbDokFoto->Left() + w->tbDokFoto->Width() + w->ToolBar1->Left(), w->btOK->Left()) << "the tools stay left of OK";
  for (TSpeedButton* b : {w->btnBurkoltNincs, w->btnBurkoltVan}) {
    TBitmap glyph;
    glyph.LoadFromFile(b->GlyphFile());
    EXPECT_EQ(glyph.Width(), 16) << b->Name();
    EXPECT_GT(BarGlyphPixelsDrawn(glyph), 30) << b->Name() << " shows an empty glyph";
    EXPECT_TRUE(b->Caption().empty()) << b->Name();
  }
  EXPECT_EQ(w->btnBurkoltNincs->Hint(), ProgramText(5085));
  EXPECT_EQ(w->btnBurkoltVan->Hint(), ProgramText(5086));
}

struct BarResultEnvelopeModel : BarResultWindowModel {
  BarResultEnvelopeModel() { cases = 2; }
};

// The envelope buttons: with cases beside the envelope both are offered and
// the cases' curves shown; the first hides them and the lines joining the
// two extremes, the second brings them back. One case offers neither.
TEST_F(BarResultEnvelopeModel, TheEnvelopeButtonsHideAndShowTheCasesCurves) {
  w->Case = BarDiagramCaseOf(m.db, 1, 3, 1);
  Open(13);
  ASSERT_TRUE(w->btnBurkoltVan->Enabled());
  EXPECT_TRUE(w->btnBurkoltVan->Down());
  const auto caseCurvesVisible = [&] {
    int32_t visible = 0;
    for (const auto& set : w->Data.Sets)
      for (int32_t f = 1; f <= set->FunctionCount(); ++f)
        if (set->GetLineColor(f) == kBarCaseCurveColor && set->GetVisible(f)) ++visible;
    return visible;
  };
  EXPECT_EQ(caseCurvesVisible(), 12);  // two cases in each of six sets
  w->btnBurkoltNincs->Click();
  EXPECT_EQ(caseCurvesVisible(), 0);
  for (const auto& d : w->FunctionDrawings) EXPECT_FALSE(d->ShowConnections);
  w->btnBurkoltVan->Click();
  EXPECT_EQ(caseCurvesVisible(), 12);
  for (const auto& d : w->FunctionDrawings) EXPECT_TRUE(d->ShowConnections);

  w->Case = BarDiagramCaseOf(m.db, 1, 0, 1);
  w->Rebuild();
  EXPECT_FALSE(w->btnBurkoltNincs->Enabled());
  EXPECT_FALSE(w->btnBurkoltVan->Enabled());
}

// The case combo: the envelope chosen, the window reads it with the cases
// beside it and keeps the marker where it was; a header chooses nothing.
TEST_F(BarResultEnvelopeModel, TheCaseComboChoosesTheEnvelopeAndKeepsThePosition) {
  Open(13);
  w->SetCases({{"Cases", 0, 1, 0, 0}, {"_Case 1", 1, 1, 0, 1}, {"_Envelope", 2, 1, 3, 1}}, 1);
  w->SetPosition(1.0);
  w->cmbStatEset->SetObjectIndex(2);
  w->cmbStatEsetChange();
  EXPECT_EQ(w->Case.CaseKind, 3);
  EXPECT_EQ(w->Data.CaseCurves, 2);
  EXPECT_TRUE(w->btnBurkoltVan->Enabled());
  EXPECT_DOUBLE_EQ(w->Position, 1.0);
  EXPECT_EQ(w->ListDrawings[0]->ColumnWidths.size(), 4u);  // both extremes
  w->cmbStatEset->SetObjectIndex(0);
  w->cmbStatEsetChange();
  EXPECT_EQ(w->Case.CaseKind, 3);
}

TEST(BarResultWindowPicture, OnAnXDisplay) {
  if (OnVirtualDisplay()) return;  // the child below
  std::string why;
  const int code = RunOnVirtualDisplay("BarResultWindowPictureChild.*", why);
  ASSERT_GE(code, 0) << why;
  EXPECT_EQ(code, 0) << "the bar result window did not show on the X display";
}

struct BarResultWindowPictureChild : BarResultWindowModel {
  BarResultWindowPictureChild() { cases = 2; }
  void Picture(const std::string& name) {
    w->Show();
    ASSERT_TRUE(WaitUntilShown(w));
    w->SetRepaint();
    w->dbPaint->Invalidate();
    Application->ProcessMessages();
    const std::string file = std::string(KORVAN_BIN_DIR) + "/../bar-result-window-" + name + ".png";
    EXPECT_TRUE(GrabToPng(w, file));
    EXPECT_GE(Grab(w).ShownPixels(), 1000);
  }
};

TEST_F(BarResultWindowPictureChild, ForcesOfTheTwoElementBeam) {
  if (!OnVirtualDisplay()) return;  // runs in the child the test above starts
  ProgramFonts = TKorvIniFile::DefaultFonts();
  Open(13);
  Picture("forces");
}

// Both extremes of the envelope with the two cases' curves beside them, and two value columns.
TEST_F(BarResultWindowPictureChild, EnvelopeWithItsSingleCaseCurves) {
  if (!OnVirtualDisplay()) return;  // runs in the child the test above starts
  ProgramFonts = TKorvIniFile::DefaultFonts();
  w->Case = BarDiagramCaseOf(m.db, 1, 3, 1);
  ASSERT_EQ(w->Case.CaseResults.size(), 2u);
  Open(13);
  ASSERT_EQ(w->ListDrawings[0]->ColumnWidths.size(), 4u);
  Picture("envelope");
}

}  // namespace
