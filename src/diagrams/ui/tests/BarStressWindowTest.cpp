// The bar result window under stresses, on a cantilever of a rectangle
// pulled and bent about both axes at its tip: four plots, the value table's
// rows of the stress points read at the root by the hand formula, the
// cross-section with its numbered stress points and the properties table;
// the combo keeps single cases and both-extreme kinds; and its picture on
// an X display.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "analysis/tests/AnalysedModels.h"
#include "diagrams/BarResultFunctions.h"
#include "diagrams/SectionDrawings.h"
#include "diagrams/tests/StressCantilever.h"
#include "diagrams/ui/tests/BarWindowFixture.h"
#include "diagrams/ui/frmFuncRudEredm.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/settings/UnitSystem.h"
#include "platform/gdi/Bitmap.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/TestResponder.h"
#include "results/texts/ResultLabels.h"
#include "results/texts/TextContext.h"
#include "ui/controls/DrawBox.h"

namespace {

using namespace stress_cantilever;

constexpr double kSwL = 2, kSwN = 100, kSwPy = 2, kSwPz = 3;

// The number in the last cell of an overlay row, in the display unit.
double SwCellValue(const std::string& row) {
  std::string cell = row.substr(row.rfind('|') + 1);
  for (char& c : cell)
    if (c == ',') c = '.';
  return std::strtod(cell.c_str(), nullptr);
}

// The same cantilever under a second case that lifts its tip, so that the
// envelope of both cases has two curves in every plot.
void BuildSwTwoCaseCantilever(TKorvDataBase& db) {
  db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
  db.Nodes().AddNode({kSwL, 0, 0}, 0, false, 0);
  AddStressRectangle(db);
  AddStressBar(db, 1, 2);
  analysed::AddNodalSupport(db, 1);
  fixture::AddLoadCases(db, 2);
  AddTipForce(db, 1, 2, float(kSwN), float(kSwPy), float(-kSwPz));
  AddTipForce(db, 2, 2, 0, 0, float(2 * kSwPz));
}

struct BarStressWindowModel : BarWindowFixture {
  bool twoCases = false;
  void BuildModel(TKorvDataBase& db) override {
    if (twoCases) BuildSwTwoCaseCantilever(db);
    else BuildStressCantilever(db, kSwL, float(kSwN), float(kSwPy), float(kSwPz));
  }
};

TEST_F(BarStressWindowModel, PlotsTablesAndTheCrossSectionOfTheStressPoints) {
  Open(38);
  EXPECT_EQ(w->PrintKind, 3);
  EXPECT_EQ(w->Section, 2);
  EXPECT_EQ(w->Caption(), texts::Fmt(ProgramText(4579), int64_t(w->ElementNumber)));
  EXPECT_EQ(w->PrintTitle, texts::Fmt(DocumentText(1035), int64_t(w->ElementNumber)));
  EXPECT_EQ(w->Viewports.size(), 8u);
  ASSERT_EQ(w->FunctionDrawings.size(), 4u);
  ASSERT_EQ(w->ListDrawings.size(), 2u);  // values, properties
  ASSERT_EQ(w->SectionDrawings.size(), 1u);
  const auto* cross = dynamic_cast<const TXSectionDrawing*>(w->SectionDrawings[0].get());
  ASSERT_NE(cross, nullptr);
  EXPECT_EQ(cross->Section, 2);
  EXPECT_TRUE(cross->ShowPoints);
  EXPECT_TRUE(cross->NumberPoints);
  EXPECT_EQ(w->ListDrawings[1]->Rows[0], DocumentText(735) + "|S235");

  // Title, rule, position, rule, five points, rule, four sets.
  const TListDrawing& t = *w->ListDrawings[0];
  ASSERT_EQ(t.Rows.size(), 14u);
  EXPECT_EQ(t.Rows[4].rfind(DocumentText(50) + "1 [", 0), 0u) << t.Rows[4];
  EXPECT_EQ(t.Rows[9], "----");
  EXPECT_EQ(t.RowPitch, 125);
  ASSERT_EQ(t.ColumnWidths.size(), 3u);
  EXPECT_DOUBLE_EQ(t.ColumnWidths[0], 420);

  // At the root every point's stress by hand (26000 and -16000 kN/m² at two corners).
  w->SetPosition(0);
  const TMertekObj* unit = GetQuantityObject(StressQty);
  ASSERT_NE(unit, nullptr);
  ASSERT_EQ(t.OverlayRows.size(), 14u);
  for (size_t j = 1; j <= 5; ++j) {
    const double hand = HandStress(kSwN, kSwPy, kSwPz, kSwL, kStressCorners[j - 1][0], kStressCorners[j - 1][1]);
    EXPECT_NEAR(SwCellValue(t.OverlayRows[3 + j]), unit->BaseToDisplay(hand), 0.005 * unit->BaseToDisplay(26000))
        << "point " << j << ": " << t.OverlayRows[3 + j];
  }
  EXPECT_NEAR(SwCellValue(t.OverlayRows[10]), unit->BaseToDisplay(-16000), 0.005 * unit->BaseToDisplay(26000));
  EXPECT_NEAR(SwCellValue(t.OverlayRows[11]), unit->BaseToDisplay(26000), 0.005 * unit->BaseToDisplay(26000));
  // At the tip only the pull is left.
  w->SetPosition(kSwL);
  EXPECT_NEAR(SwCellValue(t.OverlayRows[4]), unit->BaseToDisplay(kSwN / kStressA), 0.005 * unit->BaseToDisplay(5000));
}

TEST_F(BarStressWindowModel, StressesOfferSingleCasesAndBothExtremesOnly) {
  EXPECT_EQ(TfrmFuncRudEredm::CaseKindsAllowed(kBarGroupStresses), (TCaseKindSet{0, 3, 6}));
  EXPECT_EQ(TfrmFuncRudEredm::CaseKindsAllowed(kBarGroupForces), kAllCaseKinds);
}

TEST(BarStressWindowPicture, OnAnXDisplay) {
  if (OnVirtualDisplay()) return;  // the child below
  std::string why;
  const int code = RunOnVirtualDisplay("BarStressWindowPictureChild.*:BarStressEnvelopePictureChild.*", why);
  ASSERT_GE(code, 0) << why;
  EXPECT_EQ(code, 0) << "the stress window did not show on the X display";
}

struct BarStressWindowPictureChild : BarStressWindowModel {};
struct BarStressEnvelopePictureChild : BarStressWindowModel {
  BarStressEnvelopePictureChild() { twoCases = true; }
};

TEST_F(BarStressWindowPictureChild, StressesOfTheCantilever) {
  if (!OnVirtualDisplay()) return;  // runs in the child the test above starts
  ProgramFonts = TKorvIniFile::DefaultFonts();
  // Areas and inertias of a section are small in metres: shown in exponent form.
  for (const int32_t kind : {6, 8}) CurrentUnits[kind] = TUnitSetting{1, 1, 3};
  ApplyUnitSystem();
  Open(38);
  w->Show();
  ASSERT_TRUE(WaitUntilShown(w));
  w->SetRepaint();
  w->dbPaint->Invalidate();
  Application->ProcessMessages();
  const std::string file = std::string(KORVAN_BIN_DIR) + "/../bar-result-window-stresses.png";
  EXPECT_TRUE(GrabToPng(w, file));
  EXPECT_GE(Grab(w).ShownPixels(), 1000);
}

// The envelope of both cases: each plot shows the two extreme curves with
// the curve of every case between them, and the table the governing points.
TEST_F(BarStressEnvelopePictureChild, EnvelopeOfTwoCasesWithEveryCasesCurves) {
  if (!OnVirtualDisplay()) return;  // runs in the child the test above starts
  ProgramFonts = TKorvIniFile::DefaultFonts();
  for (const int32_t kind : {6, 8}) CurrentUnits[kind] = TUnitSetting{1, 1, 3};
  ApplyUnitSystem();
  w->Case = BarDiagramCaseOf(m.db, 1, 3, 1);
  Open(38);
  ASSERT_EQ(w->FunctionDrawings.size(), 4u);
  EXPECT_TRUE(w->btnBurkoltVan->Enabled());
  EXPECT_TRUE(w->btnBurkoltVan->Down()) << "the cases' curves shown";
  w->Show();
  ASSERT_TRUE(WaitUntilShown(w));
  w->SetPosition(kSwL / 4);
  w->SetRepaint();
  w->dbPaint->Invalidate();
  Application->ProcessMessages();
  const std::string file = std::string(KORVAN_BIN_DIR) + "/../bar-result-window-stresses-envelope.png";
  EXPECT_TRUE(GrabToPng(w, file));
  EXPECT_GE(Grab(w).ShownPixels(), 1000);
}

}  // namespace
