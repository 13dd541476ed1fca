// The column result table window over the rows of an analysed frame: what it
// shows for a load case and for an envelope, the elements it leaves out, rows
// entered through the entry form or pasted, typed values, the go-to command
// and the column layout it keeps in the model.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/tests/AnalysedModels.h"
#include "design/rccolumn/ColumnTexts.h"
#include "design/rccolumn/ui/frmTst.h"
#include "design/rccolumn/ui/frmVasTabla.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/MinMax.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/text/FloatText.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "tables/model/frmGoTo.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCom.h"

namespace {

std::vector<std::string>& Boxes() {
  static std::vector<std::string> texts;
  return texts;
}

// Lengths and eccentricities kept in m, forces in kN, moments in kNm; the
// eccentricities shown in mm.
struct TWindowUnits {
  TKvHosszMertek length, eccentricity;
  TKvEroMertek force;
  TKvNyomatekMertek moment;
  TWindowUnits() {
    length.BaseUnit = length.DisplayUnit = 4;
    eccentricity.BaseUnit = 4;
    eccentricity.DisplayUnit = 1;
    eccentricity.Decimals = 1;
    force.BaseUnit = force.DisplayUnit = 3;
    moment.BaseUnit = moment.DisplayUnit = 18;
  }
  TColumnTableUnits Units() const { return {&length, &force, &moment, &eccentricity}; }
};

class ColumnTableWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDecimalSeparator('.');
    analysed::BuildFrame(m.db);
    ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
    Boxes().clear();
    ShowWarningProc = [](const std::string& text, int32_t) { Boxes().push_back(text); };
    ShowErrorProc = [](const std::string& text) { Boxes().push_back(text); };
    for (int32_t l : {1, 5}) m.db.Lines().SetFlag(l, kFlagsSelected, true);
  }
  void TearDown() override {
    if (window) window->Free();
    ShowWarningProc = nullptr;
    ShowErrorProc = nullptr;
  }
  TfrmVasTabla& Open(uint8_t mode, int32_t caseId = 2) {
    if (window) window->Free();
    window = NewForm<TfrmVasTabla>(nullptr, m.db, TColumnResultCase{mode, 1, mode == 0 ? caseId : 0}, units.Units());
    window->Table->SectionName = "C1";
    window->OnRowEvent = [this](TfrmVasTabla* t, int32_t row) {
      EXPECT_EQ(t, window);
      events.push_back(row);
      return 0;
    };
    return *window;
  }
  TTmrDrawGrid& G() { return *window->Grid; }
  std::string Cell(int32_t row, int32_t column) { return G().OnRead(&G(), row, column); }
  int32_t Number(int32_t line) { return m.db.Lines().Attr(line).ElementNumber; }

  analysed::TAnalysedModel m;
  TProgramTextsOpen texts;
  TTestResponder responder;
  TWindowUnits units;
  TfrmVasTabla* window = nullptr;
  std::vector<int32_t> events;
};

}  // namespace

TEST_F(ColumnTableWindowTest, ALoadCaseTableHasOneRowPerSelectedBeamAndWaitsForTheCheck) {
  Open(0);
  ASSERT_FALSE(DocumentText(kDocUnchecked).empty());
  EXPECT_EQ(window->Caption(), ProgramText(kTextTableCaption));
  ASSERT_EQ(G().ColumnCount(), kColumnTableColumns);
  EXPECT_EQ(G().DataRowCount(), 6);  // three special rows, a separator, two beams
  EXPECT_EQ(window->Table->ResultRowCount, 6);
  for (int32_t c : {2, 3, 4, 21}) EXPECT_FALSE(G().Columns[size_t(c)].Visible) << c;
  for (int32_t c : {0, 1, 5, 10, 19, 20}) EXPECT_TRUE(G().Columns[size_t(c)].Visible) << c;
  EXPECT_EQ(Cell(5, 0), std::to_string(Number(1)));
  EXPECT_EQ(Cell(6, 0), std::to_string(Number(5)));
  EXPECT_EQ(Cell(5, 20), DocumentText(kDocUnchecked));
  EXPECT_EQ(Cell(2, 5), "<invalid>");  // a special row has no forces (drawn as not applicable)
  EXPECT_NE(window->Title().find("["), std::string::npos);
  // Rows come only through the entry form; printing waits for the reports.
  EXPECT_TRUE(G().NoNewRows);
  window->SetActions();
  EXPECT_FALSE(window->acPrint->Enabled());
  EXPECT_FALSE(window->acDokFoto->Enabled());
  EXPECT_TRUE(window->acUjAdat->Enabled());
}

TEST_F(ColumnTableWindowTest, AnEnvelopeTableShowsWhereEachRowCameFrom) {
  Open(1);
  for (int32_t c : {2, 3, 4, 21}) EXPECT_TRUE(G().Columns[size_t(c)].Visible) << c;
  EXPECT_GT(G().DataRowCount(), 20);  // two beams, five blocks of two extremes
  EXPECT_EQ(Cell(5, 3), DocumentText(kDocKindN));
  EXPECT_EQ(Cell(5, 4), DocumentText(kDocMinimum));
  EXPECT_NE(Cell(5, 21), " ");
}

TEST_F(ColumnTableWindowTest, AnElementWithoutResultsIsNamedOnceWhenTheTableShows) {
  const int64_t added = fixture::AddLine(m.db, 2, 6, lkBeam, 1);
  m.db.Lines().SetFlag(added, kFlagsSelected, true);
  Open(0);
  EXPECT_EQ(G().DataRowCount(), 6);
  window->Show();
  window->Hide();
  window->Show();
  window->Hide();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find(ProgramText(kTextRowsSkippedTitle)), std::string::npos);
  EXPECT_NE(Boxes()[0].find(std::to_string(Number(int32_t(added)))), std::string::npos) << Boxes()[0];
  // The window's title names the column section and the case.
  EXPECT_NE(window->Title().find("[C1, "), std::string::npos) << window->Title();
  EXPECT_FALSE(window->btnCancel->Visible());
}

TEST_F(ColumnTableWindowTest, TheEntryFormAddsARowAndAZeroNStaysFinite) {
  Open(0);
  bool fOnShown = false;
  responder.OnShowModal = [&](TForm& f) {
    auto& form = dynamic_cast<TfrmTst&>(f);
    fOnShown = form.lmMyf->Visible() && form.teMzf->Visible();
    EXPECT_EQ(form.teNx->Text(), "0");
    form.teMya->SetText("5");
    form.teMza->SetText("-2");
    form.teMyf->SetText("7");
    form.teMzf->SetText("1.5");
    return int(mrOk);
  };
  window->acUjAdat->Execute();
  EXPECT_TRUE(fOnShown);
  ASSERT_EQ(window->Table->Rows.Count(), 7);
  EXPECT_EQ(G().DataRowCount(), 7);
  const TColumnCheckPart p = window->Table->Rows.GetCheckPart(7);
  EXPECT_EQ(p.N, -1e-10f);
  EXPECT_EQ(p.Mya, 5.0f);
  EXPECT_EQ(p.Mza, -2.0f);
  EXPECT_EQ(p.Myf, 7.0f);
  EXPECT_EQ(p.Mzf, 1.5f);
  EXPECT_EQ(events, std::vector<int32_t>{7});
  EXPECT_TRUE(window->Changed);
  EXPECT_EQ(Cell(7, 0), "\xE2\x80\x93");

  // Cancelled: nothing added, nobody told.
  responder.OnShowModal = [](TForm&) { return int(mrCancel); };
  window->acUjAdat->Execute();
  EXPECT_EQ(window->Table->Rows.Count(), 7);
  EXPECT_TRUE(window->Table->EntryCancelled);
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(ColumnTableWindowTest, TypedValuesAreTakenInTheDisplayUnitAndBadTextChangesNothing) {
  Open(0);
  const float before = window->Table->Rows.GetN(5);
  EXPECT_EQ(G().OnWriting(&G(), 5, 5, "abc"), gfRefused);
  EXPECT_EQ(window->Table->Rows.GetN(5), before);
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_FALSE(window->Changed);

  EXPECT_EQ(G().OnWriting(&G(), 5, 5, "-150"), gfRow);
  EXPECT_EQ(window->Table->Rows.GetN(5), -150.0f);
  EXPECT_EQ(events, std::vector<int32_t>{5});
  EXPECT_TRUE(window->Changed);
  // The verdict column and the eccentricities follow: -Mz a / N.
  const double mza = window->Table->Rows.GetCheckPart(5).Mza;
  EXPECT_NEAR(G().OnReadDouble(&G(), 5, 10), -mza / -150.0, 1e-9);

  EXPECT_EQ(G().OnWriting(&G(), 5, 5, "0"), gfRow);
  EXPECT_EQ(window->Table->Rows.GetN(5), -1e-10f);
  // A moment in kNm, the display unit.
  G().OnWriting(&G(), 6, 8, "12.5");
  EXPECT_EQ(window->Table->Rows.GetCheckPart(6).Myf, 12.5f);
}

TEST_F(ColumnTableWindowTest, PastedRowsAreAppendedOnceEach) {
  Open(0);
  G().BulkState = 5;
  window->StartNewRow();  // no form while pasting: the buffer is emptied
  EXPECT_TRUE(responder.ShownOf("ShowModal").empty());
  EXPECT_EQ(window->Table->Rows.Count(), 6);
  G().OnWriting(&G(), 7, 5, "-40");
  G().OnWriting(&G(), 7, 6, "3");
  EXPECT_EQ(window->EndRow(), gfAll);
  G().BulkState = 0;
  ASSERT_EQ(window->Table->Rows.Count(), 7);
  EXPECT_EQ(window->Table->Rows.GetN(7), -40.0f);
  EXPECT_EQ(window->Table->Rows.GetCheckPart(7).Mya, 3.0f);
  EXPECT_EQ(events, std::vector<int32_t>{7});
}

TEST_F(ColumnTableWindowTest, GoToFindsAnElementsFirstRowAndStaysForAnUnknownOne) {
  Open(1);
  const int32_t first5 = window->Table->FindRowOfElement(Number(5));
  ASSERT_GT(first5, 5);
  std::string typed = std::to_string(Number(5));
  responder.OnShowModal = [&](TForm& f) {
    dynamic_cast<TfrmGoTo&>(f).teRange->SetText(typed);
    return int(mrOk);
  };
  window->acGoto->Execute();
  EXPECT_EQ(G().Row(), first5);
  typed = "9999";
  window->acGoto->Execute();
  EXPECT_EQ(G().Row(), first5);
}

TEST_F(ColumnTableWindowTest, DeletedRowsLeaveTheStoreAndTheLayoutIsKeptInTheModel) {
  Open(0);
  int32_t count = 5;
  window->DeleteGridRows(5, count);
  EXPECT_EQ(count, 2);  // only two rows were there to delete
  EXPECT_EQ(window->Table->Rows.Count(), 4);
  EXPECT_TRUE(window->Changed);

  G().Columns[12].Visible = false;
  G().Columns[5].MaxLength = 11;
  window->Free();
  window = nullptr;
  EXPECT_EQ(ReadColumnLayout(m.db.TablaParam(), kColumnTableLayoutNo, kColumnTableColumns).size(),
            size_t(kColumnTableColumns));
  Open(1);
  EXPECT_FALSE(G().Columns[12].Visible);
  EXPECT_EQ(G().Columns[5].MaxLength, 11);
  // An envelope table shows where its rows came from whatever the layout says.
  for (int32_t c : {2, 3, 4}) EXPECT_TRUE(G().Columns[size_t(c)].Visible) << c;
}

TEST_F(ColumnTableWindowTest, ADamagedStoredLayoutStillOpensTheTable) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {{"a few stray bytes", std::string("\x01\x02\x03", 3)},
               {"records of impossible widths", std::string(16 * 22, '\xff')}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m.db.TablaParam().WriteBlock(kColumnTableLayoutNo, c.bytes.data(), int32_t(c.bytes.size()));
    Open(0);
    ASSERT_EQ(G().ColumnCount(), kColumnTableColumns);
    EXPECT_EQ(G().DataRowCount(), 6);
    EXPECT_EQ(Cell(5, 0), std::to_string(Number(1)));
    for (const TOszlop& column : G().Columns) {
      EXPECT_LE(column.MaxLength, 255);
      EXPECT_LE(column.Width, 4000);
    }
  }
}

TEST_F(ColumnTableWindowTest, TheDbaseExportOffersToShowHiddenColumnsFirst) {
  static std::vector<std::string> asked;
  asked.clear();
  AskYesNoProc = [](const std::string& text, int32_t) {
    asked.push_back(text);
    return true;
  };
  Open(0);  // columns 2, 3, 4 and 21 hidden
  window->acExpDBase->Execute();  // the file dialog is cancelled
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find(ProgramText(kTextExportHidden)), std::string::npos);
  for (int32_t c = 0; c < kColumnTableColumns; ++c) EXPECT_TRUE(G().Columns[size_t(c)].Visible) << c;
  // With every column shown there is nothing to ask.
  window->acExpDBase->Execute();
  EXPECT_EQ(asked.size(), 1u);
  AskYesNoProc = [](const std::string&, int32_t) { return true; };
}

// ---- Pictures on a virtual display -----------------------------------------

namespace {
struct ColumnTablePictureChild : ColumnTableWindowTest {
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    ProgramFonts = TKorvIniFile::DefaultFonts();
    ColumnTableWindowTest::SetUp();
  }
  void TearDown() override {
    if (OnVirtualDisplay()) ColumnTableWindowTest::TearDown();
    ProgramFonts = fonts;
  }
  TFontSettings fonts = ProgramFonts;
};
}  // namespace

TEST(ColumnTablePicture, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("ColumnTablePictureChild.*", why);
  ASSERT_GE(code, 0) << why;
  EXPECT_EQ(code, 0) << "the table did not show on the X display";
}

TEST_F(ColumnTablePictureChild, EnvelopeRowsWithVerdicts) {
  Open(1);
  // Every third row fails one variant, the others pass.
  for (int32_t r = 1; r <= window->Table->Rows.Count(); ++r) {
    TColumnCheckPart p = window->Table->Rows.GetCheckPart(r);
    p.Result1 = p.Result2 = p.Result3 = 1;
    if (r % 3 == 0) p.Result2 = 0;
    window->Table->Rows.PutCheckPart(r, p);
  }
  window->Table->ResultsValid = true;
  window->Show();
  ASSERT_TRUE(WaitUntilShown(window));
  Application->ProcessMessages();
  const std::string file = std::string(KORVAN_BIN_DIR) + "/../column-table-envelope.png";
  EXPECT_TRUE(GrabToPng(window, file)) << file;
  EXPECT_GE(Grab(window).ShownPixels(), 50) << file << " shows nothing";
}

TEST_F(ColumnTablePictureChild, TheEntryFormOfANewRow) {
  auto* form = NewForm<TfrmTst>(nullptr, true, &units.force, &units.moment);
  form->Show();
  ASSERT_TRUE(WaitUntilShown(form));
  Application->ProcessMessages();
  const std::string file = std::string(KORVAN_BIN_DIR) + "/../column-table-entry.png";
  EXPECT_TRUE(GrabToPng(form, file)) << file;
  EXPECT_GE(Grab(form).ShownPixels(), 50) << file << " shows nothing";
  form->Free();
}
