// The utilisation window on an analysed and steel-checked frame: the value
// table reads the truss member's axial check by hand, every plot reaches the
// limit 1.0 however low the utilisation, the marker opens on the peak, the
// member combo switches members, the steel design results are given back
// untouched on closing, and its picture on an X display.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>
#include <string>

#include "design/steel/tests/SteelTestModel.h"
#include "diagrams/ui/frmFuncKihasznaltsag.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Metafile.h"
#include "platform/system/Strings.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/TestResponder.h"
#include "ui/controls/DrawBox.h"
#include "ui/controls/StructCombo.h"

namespace {

// The number after the last "|" of an overlay row.
double UtilCellValue(const std::string& row) {
  std::string cell = row.substr(row.rfind('|') == std::string::npos ? 0 : row.rfind('|') + 1);
  for (char& c : cell)
    if (c == ',') c = '.';
  return std::strtod(cell.c_str(), nullptr);
}

struct UtilisationWindowModel : steeltest::SteelModelTest {
  TfrmFuncKihasznaltsag* w = nullptr;
  void SetUp() override {
    OpenTextTables();
    ApplyColorScheme(0, 0);
    CreateQuantityObjects();
    ApplyUnitSystem();
    SteelModelTest::SetUp();
    w = NewForm<TfrmFuncKihasznaltsag>(nullptr);
    w->SetBounds(0, 0, 1000, 720);
  }
  void TearDown() override {
    if (w) w->Free();
    EXPECT_EQ(UtilisationDiagramWindow, nullptr);
    SteelModelTest::TearDown();
    FreeQuantityObjects();
    CloseTextTables();
  }
  void OpenMember(int32_t member, int32_t result) {
    TBarDiagramCase c;
    c.CaseId = result;
    w->Open(db(), c);
    w->SetMember(member);
    w->Rebuild();
  }
};

// Case 1 presses node 2 down by 10 kN; the truss 2-4 carries N = P kt /
// (kt + kb) beside the fixed-ended beams, and the stand-in check's first
// column is |N| all along it.
TEST_F(UtilisationWindowModel, TheValueTableReadsTheTrussAxialCheckAndThePlotsReachTheLimit) {
  OpenMember(2, 1);
  ASSERT_EQ(w->FunctionDrawings.size(), 7u);  // six checks and the summary
  ASSERT_TRUE(w->TrackDrawing);
  EXPECT_DOUBLE_EQ(w->TrackDrawing->TotalLength, 3.0);
  const double kt = 2.1e8 * 0.01 / 3, kb = 24 * 2.1e8 * 8e-6 / 27, n = 10 * kt / (kt + kb);
  w->SetPosition(1.5);
  // Rows: title, rule, position, rule, the six checks, rule, the summary's name, its value.
  const auto& rows = w->ListDrawings[0]->OverlayRows;
  ASSERT_EQ(rows.size(), 13u);
  EXPECT_NEAR(UtilCellValue(rows[4]), n, 2e-3);
  EXPECT_NEAR(UtilCellValue(rows[12]), n, 2e-3);  // the governing check
  for (const auto& d : w->FunctionDrawings) EXPECT_GE(d->MaxValue, 1.0f);
  w->AddCodeToCaption();
  EXPECT_NE(w->Caption().find(ProgramText(5081)), std::string::npos) << w->Caption();
  EXPECT_EQ(w->coSzerkElem->Items()->Count(), 2);
  EXPECT_EQ(w->coSzerkElem->ItemIndex(), 1);
  EXPECT_EQ(w->dbPaint->HotCount(), 8);
}

// Case 2 pushes node 2 along x: the truss stays without force, every check
// is 0 and still each plot reaches 1.0; the marker opens on the first plot's
// peak, which for a constant curve is the member's middle.
TEST_F(UtilisationWindowModel, AnUnstressedMemberStillShowsTheLimitAndOpensOnTheFirstPlot) {
  OpenMember(2, 2);
  for (const auto& d : w->FunctionDrawings) EXPECT_FLOAT_EQ(d->MaxValue, 1.0f);
  EXPECT_NEAR(w->PeakPosition, 1.5, 1e-6);
  EXPECT_NEAR(w->Position, 1.5, 1e-6);
}

TEST_F(UtilisationWindowModel, TheMemberComboSwitchesMembersAndClosingGivesTheResultsBack) {
  OpenMember(2, 1);
  const int64_t rebuilds = steel().RebuildCount();
  ASSERT_TRUE(steel().HasSnapshot());
  w->coSzerkElem->SetItemIndex(0);
  w->coSzerkElemChange();
  EXPECT_EQ(w->Member, 1);
  EXPECT_DOUBLE_EQ(w->TrackDrawing->TotalLength, 6.0);
  EXPECT_EQ(w->TrackDrawing->Nodes, (std::vector<int32_t>{1, 2, 3}));
  for (int i = 0; i < 3; ++i) {
    w->SetBounds(0, 0, 900 + 40 * i, 640 + 20 * i);
    w->FormResize();
  }
  EXPECT_EQ(w->Viewports.size(), 11u);
  EXPECT_EQ(steel().RebuildCount(), rebuilds);  // the same case: nothing recomputed
  w->Free();
  w = nullptr;
  EXPECT_FALSE(steel().HasSnapshot());
}

// The case combo: case 2 leaves the truss without force, so its check falls
// to 0; choosing it again recomputes nothing; closed, the window gives the
// steel design of case 1 back, answering case 1 without a new computation.
TEST_F(UtilisationWindowModel, AnotherCaseRecomputesTheDesignAndClosingGivesTheOpeningCaseBack) {
  steel().Update(1, 0, 1);  // as the steel page shows case 1
  OpenMember(2, 1);
  TAcelLineResult e{};
  ASSERT_TRUE(steel().GetLineResult(3, e));
  TAcelPointResult opening{};
  ASSERT_TRUE(steel().GetPointResult(e.First, opening));
  w->SetCases({{"Case 1", 1, 1, 0, 1}, {"Case 2", 2, 1, 0, 2}}, 1);
  const int64_t rebuilds = steel().RebuildCount();
  w->cmbStatEset->SetObjectIndex(2);
  w->cmbStatEsetChange();
  EXPECT_EQ(w->Case.CaseId, 2);
  EXPECT_EQ(steel().RebuildCount(), rebuilds + 1);
  w->SetPosition(1.5);
  EXPECT_NEAR(UtilCellValue(w->ListDrawings[0]->OverlayRows[4]), 0.0, 1e-3);
  w->cmbStatEsetChange();
  EXPECT_EQ(steel().RebuildCount(), rebuilds + 1);
  w->Free();
  w = nullptr;
  TAcelPointResult closed{};
  ASSERT_TRUE(steel().GetPointResult(e.First, closed));
  const float before = opening.Pairs[0][0], after = closed.Pairs[0][0];
  EXPECT_FLOAT_EQ(after, before);
  steel().Update(1, 0, 1);
  EXPECT_EQ(steel().RebuildCount(), rebuilds + 1);
}

// The frame under the Hungarian code: eight checks, plot 4 showing the
// sixth and plot 7 the fifth, their eight plots, the summary and the track
// in the code's own layout.
struct HungarianUtilisationModel : UtilisationWindowModel {
  void SetUp() override {
    UtilisationWindowModel::SetUp();
    db().SetDesignCode(dcHungarian);
    // The steel as the Hungarian code's own.
    TMaterialRec steel{};
    db().Materials().GetMaterial(1, steel);
    steel.Standard = MaterialCodeNumber(dcHungarian);
    db().Materials().PutMaterial(1, steel);
    checks_->columns = db().DesignCode().GetResultComponentCount();
    ASSERT_TRUE(model.Run()) << analysed::TAnalysedModel::Error();
  }
};

TEST_F(HungarianUtilisationModel, EightChecksInTheCodesLayoutWithTheFifthAndSixthSwapped) {
  OpenMember(2, 1);
  ASSERT_EQ(w->Data.CheckCount(), 8);
  ASSERT_EQ(w->FunctionDrawings.size(), 9u);
  EXPECT_EQ(w->Viewports.size(), 13u);
  EXPECT_EQ(w->FunctionDrawings[4]->Functions, w->Data.Sets[5].get());
  EXPECT_EQ(w->FunctionDrawings[7]->Functions, w->Data.Sets[4].get());
  EXPECT_GT(w->Data.Sets[0]->GetPointCount(1), 1);
  EXPECT_EQ(w->ListDrawings[0]->Rows.size(), 15u);  // title, rules, position, eight checks, summary
}

TEST(UtilisationWindowPicture, OnAnXDisplay) {
  if (OnVirtualDisplay()) return;  // the child below
  std::string why;
  const int code = RunOnVirtualDisplay("UtilisationWindowPictureChild.*:HungarianUtilisationPictureChild.*", why);
  ASSERT_GE(code, 0) << why;
  EXPECT_EQ(code, 0) << "the utilisation window did not show on the X display";
}

// The window with its code in the caption, shown and painted, written beside
// the build under the file name.
void ShowAndGrabUtilisationWindow(TfrmFuncKihasznaltsag* w, const char* file) {
  w->AddCodeToCaption();
  w->Show();
  ASSERT_TRUE(WaitUntilShown(w));
  w->SetRepaint();
  w->dbPaint->Invalidate();
  Application->ProcessMessages();
  EXPECT_TRUE(GrabToPng(w, std::string(KORVAN_BIN_DIR) + "/../" + file));
  EXPECT_GE(Grab(w).ShownPixels(), 1000);
}

struct UtilisationWindowPictureChild : UtilisationWindowModel {};

TEST_F(UtilisationWindowPictureChild, TheBeamMemberUnderTheEurocode) {
  if (!OnVirtualDisplay()) return;  // runs in the child the test above starts
  ProgramFonts = TKorvIniFile::DefaultFonts();
  OpenMember(1, 1);
  ShowAndGrabUtilisationWindow(w, "utilisation-window-ec3.png");
  // The copied picture: the position written beside the track's marker, the frame.
  std::unique_ptr<TMetafile> m = w->MakeMetafile();
  ASSERT_TRUE(m);
  TBitmap played(m->Width(), m->Height());
  m->Play(played.Canvas(), TRect{0, 0, played.Width(), played.Height()});
  const std::vector<uint8_t> png = played.SaveToPngBytes();
  std::ofstream(std::string(KORVAN_BIN_DIR) + "/../utilisation-window-copied.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

struct HungarianUtilisationPictureChild : HungarianUtilisationModel {};

TEST_F(HungarianUtilisationPictureChild, TheTrussMemberUnderMSZ15024) {
  if (!OnVirtualDisplay()) return;  // runs in the child the test above starts
  ProgramFonts = TKorvIniFile::DefaultFonts();
  OpenMember(2, 1);
  ShowAndGrabUtilisationWindow(w, "utilisation-window-msz.png");
}

}  // namespace
