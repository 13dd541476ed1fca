// The Romanian column result table window over an analysed frame: two lines
// per beam, no rows of the code's parameters, eccentricities typed in the
// unit they are shown in, a new row on one line, deletion that keeps the
// beams' rows, the go-to command and the layout kept in its own block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/tests/AnalysedModels.h"
#include "design/rccolumn/ColumnTexts.h"
#include "design/rccolumn/ui/frmSTASVasTabla.h"
#include "design/rccolumn/ui/frmTst.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/text/FloatText.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "tables/model/ColumnLayout.h"
#include "tables/model/frmGoTo.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"

namespace {

// Lengths in m, forces in kN, moments in kNm; eccentricities kept in m and
// shown in mm.
struct TSTASWindowUnits {
  TKvHosszMertek length, eccentricity;
  TKvEroMertek force;
  TKvNyomatekMertek moment;
  TSTASWindowUnits() {
    length.BaseUnit = length.DisplayUnit = 4;
    eccentricity.BaseUnit = 4;
    eccentricity.DisplayUnit = 1;
    eccentricity.Decimals = 1;
    force.BaseUnit = force.DisplayUnit = 3;
    moment.BaseUnit = moment.DisplayUnit = 18;
  }
  TColumnTableUnits Units() const { return {&length, &force, &moment, &eccentricity}; }
};

class STASTableWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDecimalSeparator('.');
    m.db.SetDesignCode(1);
    analysed::BuildFrame(m.db);
    ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
    for (int32_t l : {1, 5}) m.db.Lines().SetFlag(l, kFlagsSelected, true);
  }
  void TearDown() override {
    if (window) window->Free();
  }
  TfrmSTASVasTabla& Open(uint8_t mode) {
    if (window) window->Free();
    window = NewForm<TfrmSTASVasTabla>(nullptr, m.db, TColumnResultCase{mode, 1, mode == 0 ? 2 : 0}, units.Units());
    window->OnRowEvent = [this](TfrmVasTabla*, int32_t row) {
      events.push_back(row);
      return 0;
    };
    return *window;
  }
  TTmrDrawGrid& G() { return *window->Grid; }
  std::string Cell(int32_t line, int32_t column) { return G().OnRead(&G(), line, column); }
  int32_t Number(int32_t line) { return m.db.Lines().Attr(line).ElementNumber; }
  static std::string TopLine(const std::string& text) { return text + "\xE2\x80\xA1-2"; }

  analysed::TAnalysedModel m;
  TProgramTextsOpen texts;
  TTestResponder responder;
  TSTASWindowUnits units;
  TfrmSTASVasTabla* window = nullptr;
  std::vector<int32_t> events;
};

}  // namespace

TEST_F(STASTableWindowTest, ALoadCaseTableShowsEachBeamOnTwoLines) {
  Open(0);
  ASSERT_EQ(G().ColumnCount(), kSTASTableColumns);
  // Two beams, no rows of the code's parameters, no separators.
  EXPECT_EQ(window->Table->ResultRowCount, 2);
  EXPECT_EQ(G().DataRowCount(), 4);
  for (int32_t c : {1, 2, 3, 15}) EXPECT_FALSE(G().Columns[size_t(c)].Visible) << c;
  for (int32_t c : {0, 4, 5, 6, 10, 13, 14}) EXPECT_TRUE(G().Columns[size_t(c)].Visible) << c;
  EXPECT_EQ(Cell(1, 0), TopLine(std::to_string(Number(1))));
  EXPECT_EQ(Cell(3, 0), TopLine(std::to_string(Number(5))));
  EXPECT_EQ(Cell(2, 0), "");
  EXPECT_EQ(Cell(2, 4), "<invalid>");
  EXPECT_EQ(Cell(2, 14), DocumentText(kDocUnchecked));
  EXPECT_TRUE(G().NoNewRows);
  // My f on the first line, My a on the second.
  const TColumnCheckPart p = window->Table->Rows.GetCheckPart(1);
  EXPECT_NEAR(G().OnReadDouble(&G(), 1, 6), p.Myf, 1e-6);
  EXPECT_NEAR(G().OnReadDouble(&G(), 2, 6), p.Mya, 1e-6);
  // An envelope shows where the rows came from.
  Open(1);
  for (int32_t c : {1, 2, 3, 15}) EXPECT_TRUE(G().Columns[size_t(c)].Visible) << c;
  EXPECT_EQ(G().DataRowCount(), 2 * window->Table->ResultRowCount);
}

TEST_F(STASTableWindowTest, TypedEccentricitiesAreReadInTheUnitTheyAreShownIn) {
  Open(0);
  // Shown in mm, the length unit is m: 25 typed is 25 mm = 0.025 m.
  EXPECT_EQ(G().OnWriting(&G(), 2, 10, "25"), gfRow);
  EXPECT_EQ(G().OnWriting(&G(), 1, 11, "40"), gfRow);
  const TColumnCheckPart p = window->Table->Rows.GetCheckPart(1);
  EXPECT_FLOAT_EQ(p.CodeValues[0], 0.025f);
  EXPECT_FLOAT_EQ(p.CodeValues[3], 0.040f);
  EXPECT_EQ(Cell(2, 10), "25.0");
  EXPECT_EQ(Cell(1, 11), TopLine("40.0"));
  EXPECT_EQ(events, (std::vector<int32_t>{1, 1}));
  EXPECT_TRUE(window->Changed);
  // Not a number: refused, nothing changes; a column of derived values is
  // not edited.
  EXPECT_EQ(G().OnWriting(&G(), 1, 10, "abc"), gfRefused);
  EXPECT_EQ(G().OnWriting(&G(), 1, 12, "5"), gfCell);
  EXPECT_EQ(events.size(), 2u);
  // Forces in their display units.
  G().OnWriting(&G(), 1, 4, "-150");
  EXPECT_EQ(window->Table->Rows.GetN(1), -150.0f);
  G().OnWriting(&G(), 2, 7, "12.5");
  EXPECT_EQ(window->Table->Rows.GetCheckPart(1).Mza, 12.5f);
}

TEST_F(STASTableWindowTest, ANewRowTakesOneLineAndDeletionKeepsTheBeamsRows) {
  Open(0);
  bool endFShown = true;
  responder.OnShowModal = [&](TForm& f) {
    auto& form = dynamic_cast<TfrmTst&>(f);
    endFShown = form.lmMyf->Visible();
    form.teNx->SetText("-300");
    form.teMya->SetText("5");
    form.teMza->SetText("-2");
    return int(mrOk);
  };
  window->acUjAdat->Execute();
  EXPECT_FALSE(endFShown) << "one pair of moments serves both ends";
  ASSERT_EQ(window->Table->Rows.Count(), 3);
  EXPECT_EQ(G().DataRowCount(), 5);
  EXPECT_EQ(G().Row(), 5);
  EXPECT_EQ(events, std::vector<int32_t>{3});
  const TColumnCheckPart p = window->Table->Rows.GetCheckPart(3);
  // One line, end f; end a the same.
  EXPECT_EQ(p.Myf, 5.0f);
  EXPECT_EQ(p.Mzf, -2.0f);
  EXPECT_EQ(p.Mya, p.Myf);
  EXPECT_EQ(p.Mza, p.Mzf);
  EXPECT_EQ(Cell(5, 4), TopLine("-300.00"));
  EXPECT_EQ(Cell(5, 6), TopLine("5.00"));
  EXPECT_EQ(Cell(5, 5), TopLine("<invalid>"));

  // Lines 1 to 4 are the beams': nothing goes.
  int32_t count = 4;
  window->DeleteGridRows(1, count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(window->Table->Rows.Count(), 3);
  // A range from line 3 over the new row removes the new row only.
  count = 3;
  window->DeleteGridRows(3, count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(window->Table->Rows.Count(), 2);
  EXPECT_EQ(G().DataRowCount(), 4);
  EXPECT_TRUE(window->Changed);
}

TEST_F(STASTableWindowTest, GoToLandsOnTheFirstLineOfTheBeam) {
  Open(0);
  std::string typed = std::to_string(Number(5));
  responder.OnShowModal = [&](TForm& f) {
    dynamic_cast<TfrmGoTo&>(f).teRange->SetText(typed);
    return int(mrOk);
  };
  window->acGoto->Execute();
  EXPECT_EQ(G().Row(), 3);  // row 2, lines 3 and 4
}

TEST_F(STASTableWindowTest, TheLayoutIsKeptInItsOwnBlock) {
  Open(0);
  G().Columns[9].Visible = false;
  window->Free();
  window = nullptr;
  EXPECT_EQ(ReadColumnLayout(m.db.TablaParam(), kSTASTableLayoutNo, kSTASTableColumns).size(),
            size_t(kSTASTableColumns));
  EXPECT_TRUE(ReadColumnLayout(m.db.TablaParam(), kColumnTableLayoutNo, kColumnTableColumns).empty());
  Open(0);
  EXPECT_FALSE(G().Columns[9].Visible);
}

// ---- Pictures on a virtual display -----------------------------------------

namespace {
struct STASTablePictureChild : STASTableWindowTest {
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    ProgramFonts = TKorvIniFile::DefaultFonts();
    STASTableWindowTest::SetUp();
  }
  void TearDown() override {
    if (OnVirtualDisplay()) STASTableWindowTest::TearDown();
    ProgramFonts = fonts;
  }
  TFontSettings fonts = ProgramFonts;
};
}  // namespace

TEST(STASTablePicture, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("STASTablePictureChild.*", why);
  ASSERT_GE(code, 0) << why;
  EXPECT_EQ(code, 0) << "the table did not show on the X display";
}

TEST_F(STASTablePictureChild, TwoLinesPerBeamWithTheirEnds) {
  Open(0);
  // Eccentricities given for both ends of the first beam; the second beam
  // fails at end a.
  G().OnWriting(&G(), 1, 10, "20");
  G().OnWriting(&G(), 2, 11, "35");
  for (int32_t r = 1; r <= window->Table->Rows.Count(); ++r) {
    TColumnCheckPart p = window->Table->Rows.GetCheckPart(r);
    p.Result1 = p.Result2 = p.Result3 = 1;
    if (r == 2) p.Result3 = 0;
    window->Table->Rows.PutCheckPart(r, p);
  }
  window->Table->ResultsValid = true;
  window->Show();
  ASSERT_TRUE(WaitUntilShown(window));
  Application->ProcessMessages();
  const std::string file = std::string(KORVAN_BIN_DIR) + "/../column-table-romanian.png";
  EXPECT_TRUE(GrabToPng(window, file)) << file;
  EXPECT_GE(Grab(window).ShownPixels(), 50) << file << " shows nothing";
}
