// The column window's two floating information lists on an analysed frame
// whose first beam is a 400 x 400 concrete column with four bars: the
// section list shown from the start and following its action and the
// section's changes, the result list offered only with valid results on the
// check page, closed by its own button, kept per page; and pictures of both
// lists on an X display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "analysis/tests/AnalysedModels.h"
#include "design/rccolumn/ColumnInfoLines.h"
#include "design/rccolumn/tests/ColumnCheckFixture.h"
#include "design/rccolumn/VBOSurface.h"
#include "design/rccolumn/ui/VBOPictures.h"
#include "design/rccolumn/ui/VBOSurfaceView.h"
#include "design/rccolumn/ui/VBOTaskPanels.h"
#include "design/rccolumn/ui/frVBOEll.h"
#include "design/rccolumn/ui/frVBOInfoList.h"
#include "design/rccolumn/ui/frmSTASVasTabla.h"
#include "design/rccolumn/ui/tests/VBOPanelHost.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/text/FloatText.h"
#include "model/core/ColumnSectionOwner.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Buttons.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Metafile.h"
#include "platform/vcl/TestResponder.h"
#include "results/texts/TextHelpers.h"

namespace {

struct TInfoColumnListInstalled {
  TInfoColumnListInstalled() : saved(owners::ColumnSectionFactory) { InstallColumnSectionList(); }
  ~TInfoColumnListInstalled() { owners::ColumnSectionFactory = saved; }
  owners::TColumnSectionFactory saved;
};

class VBOInfoListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDecimalSeparator('.');
    TKorvDataBase& db = m.db;
    db.SetDesignCode(2);
    analysed::BuildFrame(db);
    const colfix::TConcreteValues cv = colfix::EurocodeConcrete();
    TMaterialRec mat{};
    mat.Standard = cv.standard;
    mat.Kind = kMaterialConcrete;
    mat.Name.Set("C30/37");
    mat.Ex = 3e7;
    SetMaterialValue(mat, 173, cv.alphaFcd);
    SetMaterialValue(mat, 189, cv.firstStrain);
    SetMaterialValue(mat, 205, cv.secondStrain);
    SetMaterialValue(mat, 213, cv.ultimate);
    SetMaterialValue(mat, 221, cv.fck);
    SetMaterialValue(mat, 229, cv.gammaC);
    SetMaterialValue(mat, 237, cv.alpha);
    const int32_t concrete = int32_t(db.Materials().AddMaterial(mat));
    const colfix::TSteelValues sv = colfix::EurocodeSteel();
    TRebarSteelRec st{};
    st.Standard = sv.standard;
    st.Name.Set("B500");
    st.E = sv.E;
    st.Strength = sv.fyd;
    st.Strain1 = sv.yieldStrain;
    st.Strain2 = sv.ultimateStrain;
    const int32_t steel = int32_t(db.RebarSteels().AddRebarSteel(st));
    db.Sections().AddRectangle(0, true, 0.4, 0.4);
    const int32_t section = int32_t(db.Sections().Count());
    TSzelvenyRec named{};
    db.Sections().GetSection(section, named);
    named.Name.Set("R400");
    db.Sections().PutSection(section, named);
    TLineAttrRec attr{};
    db.Lines().GetAttr(1, attr);
    attr.Section = section;
    attr.Material = concrete;
    db.Lines().PutAttr(1, attr);
    // Column section 1 "C1": 4 bars of 25 mm, 50 mm from the edges.
    TColumnSectionRec r{};
    r.Name.Set("C1");
    r.CrossSection = section;
    r.Params.Concrete = concrete;
    r.Params.RebarSteel = steel;
    r.Params.StirrupSpacing = 0.2f;
    TVBOKmtList& stored = *ModelColumnSections(db);
    stored.PutSection(1, r);
    TVBOEllSession probe(&db);
    probe.LoadCrossSection(section);
    const double* b = probe.Data.SectionBox;
    const float y1 = float(b[0] + 0.05), y2 = float(b[2] - 0.05), z1 = float(b[1] + 0.05), z2 = float(b[3] - 0.05);
    for (auto [y, z] : {std::pair{y1, z1}, {y2, z1}, {y2, z2}, {y1, z2}}) stored.AddBar(1, TColumnBarRec{y, z, 25});
    TLineRCParamRec lp{};
    db.Lines().RCParams().GetParams(1, lp);
    lp.ColumnSection = 1;
    std::memcpy(reinterpret_cast<uint8_t*>(&lp) + 4, &r.Params, sizeof r.Params);
    lp.Param32 = lp.Param36 = 1.0f;
    lp.Param40 = 1;
    db.Lines().RCParams().PutParams(1, lp);
    ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
    db.Lines().SetFlag(1, kFlagsSelected, true);
  }
  void TearDown() override {
    if (window) window->Free();
  }
  TfrmVBOEll& Open() {
    window = NewForm<TfrmVBOEll>(nullptr, &m.db);
    window->Line = 1;
    window->Show();
    return *window;
  }
  // The text of the second cell of the line whose first cell is label.
  static std::string ValueOf(const TfrmInfoListForm& list, const std::string& label) {
    for (int32_t i = 0; i < list.LineCount(); ++i) {
      const TInfoLine* l = list.List->GetLine(i);
      if (l->Cells.size() == 2 && l->Cells[0].Text == label) return l->Cells[1].Text;
    }
    return "(none)";
  }
  static std::string Label(int32_t text) { return ExpandLetterEscapes(DocumentText(text), true) + " ="; }

  TVboProgramSettings settings;
  TInfoColumnListInstalled installed;
  analysed::TAnalysedModel m;
  TTestResponder responder;
  TfrmVBOEll* window = nullptr;
};

}  // namespace

TEST_F(VBOInfoListsTest, TheSectionListShowsTheEditedSectionAndFollowsItsAction) {
  TfrmVBOEll& w = Open();
  ASSERT_NE(w.SectionInfo, nullptr);
  EXPECT_TRUE(w.acVBOKmtInfo->Enabled());
  EXPECT_TRUE(w.acVBOKmtInfo->Checked());
  EXPECT_TRUE(w.SectionInfo->Visible());
  EXPECT_FALSE(w.ResultInfo->Visible());
  EXPECT_FALSE(w.acVBOInfo->Enabled()) << "no results on the input page";
  EXPECT_EQ(ValueOf(*w.SectionInfo, Label(1259)), "R400");
  EXPECT_EQ(ValueOf(*w.SectionInfo, Label(1260)), "C1");
  // 4 bars of 25 mm on 400 x 400: 100 x 4 x pi x 0.0125² / 0.16 = 1.23 %.
  EXPECT_EQ(ValueOf(*w.SectionInfo, ExpandLetterEscapes(DocumentText(358), true) + " [%] ="), "1.23");
  // The list lies over the section panel's top-right corner.
  EXPECT_GT(w.SectionInfo->Left(), w.ClientWidth() / 2);
  EXPECT_LT(w.SectionInfo->Top(), w.ClientHeight() / 2);

  // New parameters show at once.
  const std::string before = ValueOf(*w.SectionInfo, ColumnInfoUnitLabel(1324, GetQuantityObject(53)));
  w.Dialogs.Parameters = [](TColumnParamBlock& p, TLineRCParamRec&, double&) {
    p.StirrupSpacing = 0.15f;
    return true;
  };
  ASSERT_TRUE(w.acParameterekExecute());
  EXPECT_NE(ValueOf(*w.SectionInfo, ColumnInfoUnitLabel(1324, GetQuantityObject(53))), before);
  // A bar taken away (and brought back by undo) changes the ratio shown:
  // 3 bars give 100 x 3 x pi x 0.0125² / 0.16 = 0.92 %.
  TVBOEllSession& s = *w.Session;
  s.AddUndoStep("-");
  s.Columns.SelectAll(false);
  s.Columns.SetBarFlag(s.Columns.BarIndex(1, 1), kBarSelected, true);
  s.Columns.DeleteSelectedBars(1);
  w.acUndoExecute();
  w.acRedoExecute();
  EXPECT_EQ(ValueOf(*w.SectionInfo, ExpandLetterEscapes(DocumentText(358), true) + " [%] ="), "0.92");

  // Its action hides and shows it; its own close button unchecks the action.
  w.acVBOKmtInfo->Execute();
  EXPECT_FALSE(w.SectionInfo->Visible());
  EXPECT_FALSE(w.acVBOKmtInfo->Checked());
  w.acVBOKmtInfo->Execute();
  EXPECT_TRUE(w.SectionInfo->Visible());
  w.SectionInfo->btnClose->Click();
  EXPECT_FALSE(w.SectionInfo->Visible());
  EXPECT_FALSE(w.acVBOKmtInfo->Checked());
}

TEST_F(VBOInfoListsTest, TheResultListIsOfferedWithValidResultsOnTheCheckPage) {
  TfrmVBOEll& w = Open();
  ASSERT_TRUE(w.ShowCheckPage()) << w.CheckError;
  EXPECT_TRUE(w.acVBOInfo->Enabled());
  EXPECT_FALSE(w.ResultInfo->Visible()) << "hidden until asked for";
  w.acVBOInfo->Execute();
  ASSERT_TRUE(w.ResultInfo->Visible());
  // Valid results: the values are navy, the extremes of N lie on the surface.
  const TColumnResultInfo& info = w.ResultInfo->Data();
  EXPECT_EQ(info.ResultsValid, 1);
  EXPECT_LT(info.Extremes[0][0], info.Extremes[1][0]);
  int32_t navy = 0;
  for (int32_t i = 0; i < w.ResultInfo->LineCount(); ++i)
    for (const TInfoCell& c : w.ResultInfo->List->GetLine(i)->Cells) navy += c.Colour == kInfoValueColour;
  EXPECT_GT(navy, 6);
  // The block bytes follow the active panel's mode (the N-My curve: N and My).
  TVBOEllMultiTaskPanel* p = w.ResultDesktop->ActiveResultPanel();
  ASSERT_NE(p, nullptr);
  w.tcmbAbrMod->SetItemIndex(kVBOModeNMy);
  w.tcmbAbrMod->OnChange(w.tcmbAbrMod);
  EXPECT_TRUE(w.ResultInfo->BlockFlag(1));
  EXPECT_TRUE(w.ResultInfo->BlockFlag(2));
  EXPECT_FALSE(w.ResultInfo->BlockFlag(3));
  EXPECT_FALSE(w.ResultInfo->BlockFlag(4));

  // Back on the input page it hides and comes back with the check page.
  ASSERT_TRUE(w.ShowInputPage());
  EXPECT_FALSE(w.ResultInfo->Visible());
  EXPECT_TRUE(w.acVBOInfo->Checked());
  ASSERT_TRUE(w.ShowCheckPage());
  EXPECT_TRUE(w.ResultInfo->Visible());
  // Its own close button takes the check mark away.
  w.ResultInfo->btnClose->Click();
  EXPECT_FALSE(w.ResultInfo->Visible());
  EXPECT_FALSE(w.acVBOInfo->Checked());
}

// Pictures of a result panel carry both visible lists: the clipboard
// metafile holds their texts, the panel's bitmap their images.
TEST_F(VBOInfoListsTest, PicturesOfAPanelCarryTheVisibleLists) {
  TfrmVBOEll& w = Open();
  ASSERT_TRUE(w.ShowCheckPage()) << w.CheckError;
  w.acVBOInfo->Execute();
  ASSERT_TRUE(w.ResultInfo->Visible() && w.SectionInfo->Visible());
  TVBOEllMultiTaskPanel* p = w.ResultDesktop->ActiveResultPanel();
  ASSERT_NE(p, nullptr);
  const auto texts = [&] {
    std::vector<std::string> out;
    std::unique_ptr<TMetafile> m = VBOPanelMetafile(VBOPictureContextOf(w), *p);
    for (const TMetaRecord& r : m->Records())
      if (!r.Text.empty()) out.push_back(r.Text);
    return out;
  };
  const std::string label = w.ResultInfo->List->GetLine(1)->Cells[0].Text;
  const std::string sectionLabel = w.SectionInfo->List->GetLine(1)->Cells[0].Text;
  const std::vector<std::string> with = texts();
  EXPECT_NE(std::find(with.begin(), with.end(), label), with.end()) << label;
  EXPECT_NE(std::find(with.begin(), with.end(), sectionLabel), with.end()) << sectionLabel;
  std::unique_ptr<TBitmap> shown = p->CreateSnapshotBitmap();
  {
    // Kept beside the build for a person to look at.
    const std::vector<uint8_t> png = shown->SaveToPngBytes();
    std::ofstream(std::string(KORVAN_BIN_DIR) + "/../rccolumn-panel-with-lists.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  }

  w.ResultInfo->Hide();
  w.SectionInfo->Hide();
  const std::vector<std::string> without = texts();
  EXPECT_EQ(std::find(without.begin(), without.end(), label), without.end());
  std::unique_ptr<TBitmap> bare = p->CreateSnapshotBitmap();
  ASSERT_EQ(shown->Width(), bare->Width());
  int32_t differ = 0;
  for (int32_t y = 0; y < shown->Height(); ++y)
    for (int32_t x = 0; x < shown->Width(); ++x) differ += shown->Canvas().Pixel(x, y) != bare->Canvas().Pixel(x, y);
  EXPECT_GT(differ, 500) << "the lists' images are copied into the panel's picture";
}

// The surface mode of the window's panel, from the real calculation: quads
// between the shown levels, the checked column's rows as points, and the
// rendered lists.
TEST_F(VBOInfoListsTest, TheCheckedColumnsSurfaceInThreeDimensions) {
  TfrmVBOEll& w = Open();
  ASSERT_TRUE(w.ShowCheckPage()) << w.CheckError;
  TVBOEllMultiTaskPanel* p = w.ResultDesktop->ActiveResultPanel();
  ASSERT_NE(p, nullptr);
  w.tcmbAbrMod->SetItemIndex(kVBOModeSurface);
  w.tcmbAbrMod->OnChange(w.tcmbAbrMod);
  ASSERT_EQ(p->GetMode(), kVBOModeSurface);
  const int32_t before = p->Surface->Compiled[1];
  p->InvalidateAll();
  p->PaintGL();
  EXPECT_EQ(p->Surface->Compiled[1] - before, 1) << "the wireframe list";
  TVBOSurfaceQuads quads;
  const int32_t shown = int32_t(VBOShownLevels(*w.CheckDriver(), p->ViewId()).size());
  const int32_t meridians = int32_t(VBOMeridianDirections(w.CheckDriver()->DirectionCount()).size());
  ASSERT_GT(shown, 1);
  EXPECT_EQ(p->Surface->BuildSurfaceQuads(quads), (shown - 1) * meridians);
  EXPECT_FALSE(p->Surface->Symbols().empty()) << "the selected column's rows";
  EXPECT_EQ(p->Surface->Symbols().size() % 3, 0u) << "three checks a row";
}

TEST_F(VBOInfoListsTest, EachPageKeepsWhereTheListsWere) {
  TfrmVBOEll& w = Open();
  w.SectionInfo->SetBounds(100, 120, w.SectionInfo->Width(), w.SectionInfo->Height());
  ASSERT_TRUE(w.ShowCheckPage()) << w.CheckError;
  w.SectionInfo->SetBounds(300, 200, w.SectionInfo->Width(), w.SectionInfo->Height());
  ASSERT_TRUE(w.ShowInputPage());
  EXPECT_EQ(w.SectionInfo->Left(), 100);
  EXPECT_EQ(w.SectionInfo->Top(), 120);
  ASSERT_TRUE(w.ShowCheckPage());
  EXPECT_EQ(w.SectionInfo->Left(), 300);
  EXPECT_EQ(w.SectionInfo->Top(), 200);
}

TEST_F(VBOInfoListsTest, UnderTheRomanianCodeTheTableTakesTwoLinesPerRowAndTheListHasNoBuckling) {
  m.db.SetDesignCode(1);
  TfrmVBOEll& w = Open();
  EXPECT_EQ(ValueOf(*w.SectionInfo, Label(1261)), "(none)");
  EXPECT_EQ(ValueOf(*w.SectionInfo, Label(1263)), "(none)");
  w.RunCheck();  // the table is made before the calculation, whatever it gives
  ASSERT_NE(w.Table, nullptr);
  EXPECT_NE(dynamic_cast<TfrmSTASVasTabla*>(w.Table), nullptr);
  EXPECT_FALSE(w.Table->Table->SpecialRows);
}

// ---- Pictures on a virtual display -----------------------------------------

namespace {
struct VBOInfoListsPictureChild : VBOInfoListsTest {
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    VBOInfoListsTest::SetUp();
  }
};
std::string InfoListPicture(const std::string& name) {
  return std::string(KORVAN_BIN_DIR) + "/../rccolumn-" + name + ".png";
}
}  // namespace

TEST(VBOInfoListsPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("VBOInfoListsPictureChild.*", why);
  ASSERT_GE(code, 0) << why;
  EXPECT_EQ(code, 0) << "the information lists did not show on the X display";
}

TEST_F(VBOInfoListsPictureChild, BothListsOverTheCheckPage) {
  TfrmVBOEll& w = Open();
  ASSERT_TRUE(WaitUntilShown(&w));
  ASSERT_TRUE(w.ShowCheckPage()) << w.CheckError;
  w.acVBOInfo->Execute();
  ASSERT_TRUE(w.ResultInfo->Visible());
  ASSERT_TRUE(WaitUntilShown(w.ResultInfo));
  EXPECT_TRUE(GrabToPng(w.SectionInfo, InfoListPicture("section-info")));
  EXPECT_TRUE(GrabToPng(w.ResultInfo, InfoListPicture("result-info")));
  EXPECT_TRUE(GrabToPng(&w, InfoListPicture("check-page-info-lists")));
  EXPECT_GT(Grab(w.SectionInfo).ShownPixels(), 300);
  EXPECT_GT(Grab(w.ResultInfo).ShownPixels(), 500);
}

TEST_F(VBOInfoListsPictureChild, TheCheckedColumnsSurfaceInThreeDimensions) {
  TfrmVBOEll& w = Open();
  ASSERT_TRUE(WaitUntilShown(&w));
  ASSERT_TRUE(w.ShowCheckPage()) << w.CheckError;
  w.tcmbAbrMod->SetItemIndex(kVBOModeSurface);
  w.tcmbAbrMod->OnChange(w.tcmbAbrMod);
  TVBOEllMultiTaskPanel* p = w.ResultDesktop->ActiveResultPanel();
  ASSERT_NE(p, nullptr);
  w.CheckDriver()->SetShowForceNLabels(p->ViewId(), true);
  p->InvalidateAll();
  p->ZoomAll();
  for (int i = 0; i < 8; ++i) Application->ProcessMessages();
  EXPECT_TRUE(GrabToPng(&w, InfoListPicture("check-page-surface")));
  EXPECT_GT(Grab(p).ShownPixels(), 2000);
}
