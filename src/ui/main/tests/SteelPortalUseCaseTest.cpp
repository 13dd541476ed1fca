// An engineer opens a steel portal under the Eurocode (two columns and a
// rafter of IPE 300 from the section library), runs Linear static from the
// static page's button, turns to the steel page, Shift-clicks the three
// bars in the view and presses the steel parameter button; OK in the
// dialog makes the members. The page then draws each member's governing
// utilisation on its bars in the colour of the legend's band, for a case and
// for the envelope, and the min / max search shows the largest utilisation
// on its bar. Saved under a new name and opened again, the members keep
// their parameters and the rebuilt utilisations are the same. The page is
// also written as a picture on the X display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analysis/tests/AnalysedModels.h"
#include "design/steel/SteelDesignFormulas.h"
#include "design/steel/SteelDesignStores.h"
#include "design/steel/SzerkezetiLancKereso.h"
#include "design/steel/ui/SteelViewResults.h"
#include "design/steel/ui/frmAcPar.h"
#include "display/ResultPageTasks.h"
#include "display/frColorMap.h"
#include "display/frErtek.h"
#include "display/frMinMax.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/stores/FlagsObj.h"
#include "graphics/drawing/DrawingResults.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/DesignFormulas.h"
#include "model/core/DesignStoreOwner.h"
#include "model/core/PendingOwners.h"
#include "model/core/ResultQueries.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/MaterialRecords.h"
#include "platform/gdi/Canvas.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Bars.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/TestResponder.h"
#include "sections/SzelvenyDBFile.h"
#include "ui/controls/TabList.h"
#include "ui/main/ResultPages.h"
#include "ui/main/frErrorList.h"
#include "ui/main/frMentes.h"
#include "ui/main/tests/AnalysedWindowUse.h"
#include "ui/main/tests/ResultComboProbe.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/DefaultTaszk.h"
#include "ui/views/ResultReadRecords.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/TaskObj.h"
#include "ui/views/ViewSwitches.h"
#include "ui/views/Views.h"

namespace {

constexpr int32_t kSteelUsePage = 7;
// The governing utilisation of a member.
constexpr int32_t kSteelUseRatio = 155;
// The portal: columns 1-2 and 4-3 of 4 m, rafter 2-3 of 6 m.
const TVector3 kSteelUseNodes[] = {{0, 0, 0}, {0, 0, 4}, {6, 0, 4}, {6, 0, 0}};
constexpr int32_t kSteelUseBars[3][2] = {{1, 2}, {2, 3}, {4, 3}};

// The portal saved under the Eurocode: S235 (fy 235 N/mm²), IPE 300 of the
// shipped library, feet held; case 1 presses both knees down by 150 kN and
// pushes the left one sideways by 20 kN, case 2 presses the knees by 60 kN.
std::string SaveSteelPortal(const ScratchFolder& folder) {
  TKorvDataBase db;
  db.Create();
  LoadDefaultUnits(db.UnitSettings, std::string(KORVAN_BIN_DIR) + "/");
  db.SetDesignCode(dcEurocode);
  for (const TVector3& p : kSteelUseNodes) db.Nodes().AddNode(p, 0, false, 0);
  TMaterialRec m{};
  m.Name.Set("S235");
  m.Ex = 2.1e8;
  m.Poisson = 0.3;
  m.Density = 7850;
  m.Kind = kMaterialSteel;
  m.Standard = MaterialCodeNumber(dcEurocode);
  for (int32_t offset : {173, 181, 189, 197}) SetMaterialValue(m, offset, 235000);
  db.Materials().AddMaterial(m);
  TSzelvenyDBFile library;
  library.Open(std::string(KORVAN_BIN_DIR) + "/EU_IPE.SEC");
  const int32_t ipe = library.IndexOfName("IPE 300");
  EXPECT_GT(ipe, 0) << "IPE 300 in the shipped library";
  if (ipe > 0) db.Sections().AddFrom(library, ipe);
  for (const auto& [a, b] : kSteelUseBars) analysed::AddBar(db, a, b, lkBeam);
  for (int32_t n : {1, 4}) analysed::AddNodalSupport(db, n);
  fixture::AddLoadCases(db, 2);
  analysed::AddNodalForce(db, 1, 2, 20, -150);
  analysed::AddNodalForce(db, 1, 3, 0, -150);
  analysed::AddNodalForce(db, 2, 2, 0, -60);
  analysed::AddNodalForce(db, 2, 3, 0, -60);
  const std::string file = folder.File("SteelPortal.kvs");
  EXPECT_TRUE(db.Save(file, false));
  return file;
}

// What the page showed of one line: its governing utilisation and the first
// check's utilisations at its section points.
struct TSteelUseLine {
  float Ratio = 0;
  std::vector<float> Points;
};

class SteelPortalUseCase : public AnalysedWindowUse {
 protected:
  void SetUp() override {
    ownUnits_ = GetQuantityObject(20) == nullptr;
    if (ownUnits_) CreateQuantityObjects();
    // The steel design as the program's start-up installs it.
    savedFormulas_ = ReleaseDesignFormulas();
    storeFactory_ = owners::DesignStoreFactory;
    bind_ = BindDesignResultsProc;
    chain_ = owners::StructuralChainProc;
    owners::DesignStoreFactory = nullptr;
    InstallSteelDesignFormulas();
    InstallSteelDesignStores();
    InstallStructuralChainTest();
    // Every view gets its colour legend.
    InstallColourLegend();
    AnalysedWindowUse::SetUp();
    InstallSteelViewResults();
    InstallResultValueWindow();
    AskYesNoProc = [](const std::string&, int32_t) { return true; };
    responder_.OnShowModal = [this](TForm& f) { return Answer(f); };
  }
  void TearDown() override {
    AnalysedWindowUse::TearDown();
    MakeResultValueWindow = nullptr;
    MakeViewLegend = nullptr;
    BindDesignResultsProc = bind_;
    owners::DesignStoreFactory = storeFactory_;
    owners::StructuralChainProc = chain_;
    InstallDesignFormulas(std::move(savedFormulas_));
    if (ownUnits_) FreeQuantityObjects();
  }
  std::string SettingsFileName() const override { return "User_steelportal.ini"; }

  int Answer(TForm& f) {
    if (dynamic_cast<TfrmMentes*>(&f)) return 6;  // save before the run: yes
    if (auto* d = dynamic_cast<TfrmAcPar*>(&f)) {
      ++parameterDialogs_;
      d->btnOK->Click();
      return int(mrNone);
    }
    if (dynamic_cast<TfrmMinMax*>(&f)) return int(mrOk);  // the offered component
    if (auto* d = dynamic_cast<TfrmErrorListDlg*>(&f)) {
      for (int i = 0; i < d->ListBox1->Items()->Count(); ++i) errors_.push_back(d->ListBox1->Items()->Strings(i));
      return int(mrOk);
    }
    if (auto* w = dynamic_cast<TfrmErtek*>(&f)) {
      valueHits_.push_back(w->Hit());
      std::string text = w->Caption();
      for (TTabList* list : {w->tlErtekek11, w->tlErtekek21, w->tlErtekek22, w->tlErtekek3, w->tlErtekek4})
        if (list && list->Visible())
          for (int i = 0; i < list->Items()->Count(); ++i) text += "|" + list->Items()->Strings(i);
      valueTexts_.push_back(text);
      return int(mrOk);
    }
    return int(mrCancel);
  }
  void Open(const std::string& file) {
    responder_.FileNames = {file};
    window_->Action("acBetolt")->Execute();
    ASSERT_EQ(Db().GetFileName(), file);
  }
  TControl* Control(const char* name) const { return dynamic_cast<TControl*>(window_->FindComponent(name)); }
  TViewPanel* ShownView() const { return window_->Desktop->ActiveView(); }
  // The tool button of an action on a result page's row of tools.
  TToolButton* PageButton(int32_t kind, const char* action) const {
    TToolBar* tools = window_->ResultPages->Page(kind).Tools;
    for (int i = 0; tools && i < tools->ButtonCount(); ++i)
      if (TToolButton* b = tools->Buttons(i); b->Action() == window_->Action(action)) return b;
    return nullptr;
  }
  void ClickPageButton(int32_t kind, const char* action) {
    Application->ProcessMessages();
    window_->UpdateAllActions();
    TToolButton* b = PageButton(kind, action);
    ASSERT_NE(b, nullptr) << action;
    ASSERT_TRUE(b->Enabled()) << action;
    b->Click();
    Application->ProcessMessages();
  }
  // The middle of a bar.
  static TVector3 Middle(int32_t bar) {
    const TVector3 a = kSteelUseNodes[kSteelUseBars[bar - 1][0] - 1], b = kSteelUseNodes[kSteelUseBars[bar - 1][1] - 1];
    return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
  }
  // A pixel of the view at a point of the model.
  bool Pixel(const TVector3& p, int32_t& px, int32_t& py) {
    auto* idle = dynamic_cast<TDefaultTaszk*>(TaskManager->CurrentTask);
    return idle && idle->Cursor()->PointToPixel(p, px, py);
  }
  // A click of the left button on the drawn middle of a bar with the keys
  // held: the identifier searches at the bar's point as the pointer's pass
  // would.
  void ClickBar(int32_t bar, TShiftState shift) {
    TViewPanel* v = ShownView();
    auto* idle = dynamic_cast<TDefaultTaszk*>(TaskManager->CurrentTask);
    ASSERT_NE(idle, nullptr);
    int32_t px = 0, py = 0;
    ASSERT_TRUE(Pixel(Middle(bar), px, py));
    TVector3 at;
    v->ProjectPoint(Middle(bar), at);
    TModellAzonositoObj& id = *idle->Identifier();
    id.UseExplicitPoint = 1;
    id.ExplicitPoint = at;
    id.ExplicitTolerance = 0.05;
    SetCursorPos(v->ClientToScreen(Point(px, py)));
    SendMouseMove(v, px, py);
    Application->ProcessMessages();
    SendMouseDown(v, TMouseButton::mbLeft, px, py, shift);
    SendMouseUp(v, TMouseButton::mbLeft, px, py, shift);
    Application->ProcessMessages();
    id.UseExplicitPoint = 0;
  }
  // The view redrawn; what its steel results give for each bar.
  std::map<int32_t, TSteelUseLine> Shown() {
    TViewPanel* v = ShownView();
    v->Repaint();
    Application->ProcessMessages();
    std::map<int32_t, TSteelUseLine> lines;
    const TViewDesignResults* r = v->DesignResults;
    if (!r) return lines;
    for (int32_t l = 1; l <= 3; ++l) {
      TSteelLineEntry e{};
      if (!r->SteelLineEntry(l, e)) continue;
      TSteelUseLine& s = lines[l];
      s.Ratio = e.LineValue;
      for (int32_t k = 0; k < e.Count; ++k) {
        TSteelDesignRec p{};
        if (r->SteelRecord(e.First + k, p)) s.Points.push_back(p.Pairs[0][0]);
      }
    }
    return lines;
  }
  // The bar is drawn, about its middle, in the colour of the scale that its
  // member's governing utilisation falls in.
  void ExpectColoured(int32_t bar, const TSteelUseLine& line) {
    TViewPanel* v = ShownView();
    int32_t px = 0, py = 0;
    ASSERT_TRUE(Pixel(Middle(bar), px, py));
    // The palette's colours carry the flag byte of a palette colour.
    const TColor expected = ScaleColor(v->ColourOf(line.Ratio)) & 0xFFFFFF;
    // The view's own picture: the legend, a window of its own, may lie over the bar.
    TCanvas& drawn = *v->Canvas();
    bool found = false;
    for (int dx = -3; dx <= 3 && !found; ++dx)
      for (int dy = -3; dy <= 3 && !found; ++dy) found = (drawn.Pixel(px + dx, py + dy) & 0xFFFFFF) == expected;
    EXPECT_TRUE(found) << "bar " << bar << " at " << px << ", " << py << " shows " << std::hex << drawn.Pixel(px, py)
                       << " for " << std::dec << line.Ratio << ", not " << std::hex << expected;
  }

  // The portal opened, Linear static run from the static page's button, the
  // bars Shift-clicked on the steel page, the parameter button and OK; the
  // page shows the governing utilisation coloured.
  void DesignPortal() {
    const std::string file = SaveSteelPortal(folder_);
    Open(file);
    ShowPage(kFirstResultPage);
    ClickPageButton(ptStatic, "acStatikaI");
    EXPECT_EQ(window_->ActivePageIndex(), kFirstResultPage);
    ExpectNoMessages();

    // The steel page; the portal seen from the front, the three bars picked.
    ShowPage(kSteelUsePage);
    ASSERT_EQ(window_->ActivePageIndex(), kSteelUsePage);
    TViewPanel* v = ShownView();
    ASSERT_NE(v, nullptr);
    v->SetViewKind(kViewXZ);
    v->ZoomAll();
    window_->BringToFront();
    for (int i = 0; i < 50 && !v->Focused(); ++i) {
      v->FocusPanel();
      Application->ProcessMessages();
    }
    Db().SelectAll(false);
    for (int32_t bar = 1; bar <= 3; ++bar) {
      ClickBar(bar, ssShift);
      EXPECT_TRUE(Db().Lines().HasFlag(bar, kFlagsSelected)) << "bar " << bar << " picked";
    }
    EXPECT_EQ(Db().Lines().SelectedCount(), 3);
    ClickPageButton(ptSteel, "acAcelParam");
    EXPECT_EQ(parameterDialogs_, 1);
    // A column, the rafter and a column: three members.
    const TDBAcelParamObj& params = Db().SteelParams();
    ASSERT_EQ(params.Count(), 3);
    records_.assign(3, TSteelParamBytes{});
    for (int64_t i = 1; i <= 3; ++i) {
      params.GetParams(i, records_[size_t(i - 1)]);
      EXPECT_EQ(params.MemberLines(i).size(), 1u) << i;
    }
    for (int32_t l = 1; l <= 3; ++l) EXPECT_GT(Db().Lines().Attr(l).SteelParams, 0) << l;
    ExpectNoMessages();

    // The page lists the steel checks; the governing utilisation, coloured.
    std::vector<int32_t> components = ResultComboObjects(Control("cmbAcelKomp"));
    EXPECT_NE(std::find(components.begin(), components.end(), kSteelUseRatio), components.end());
    EXPECT_NE(std::find(components.begin(), components.end(), 130), components.end());
    ChooseResultComboObject(Control("cmbAcelKomp"), kSteelUseRatio);
    ASSERT_EQ(v->Component, kSteelUseRatio);
    const std::vector<int32_t> kinds = ResultComboObjects(Control("cmbAcelAbra"));
    int32_t coloured = -1;
    for (int32_t k : kinds)
      if (k == 2 || k == 3 || k == 5) coloured = coloured < 0 ? k : coloured;
    ASSERT_GE(coloured, 0) << "the page offers a coloured display";
    ChooseResultComboObject(Control("cmbAcelAbra"), coloured);
  }

  // No box and no error list so far.
  void ExpectNoMessages() const {
    for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
    for (const std::string& e : errors_) ADD_FAILURE() << e;
  }

  TTestResponder responder_;
  bool ownUnits_ = false;
  std::unique_ptr<TDesignFormulas> savedFormulas_;
  owners::TDesignStoreFactory storeFactory_ = nullptr;
  TBindDesignResultsProc bind_ = nullptr;
  owners::TStructuralChainProc chain_ = nullptr;
  int parameterDialogs_ = 0;
  std::vector<TAzonositasRec> valueHits_;
  std::vector<std::string> valueTexts_;  // caption and labels of each value window
  std::vector<std::string> errors_;
  std::vector<TSteelParamBytes> records_;  // of the members as made
};

}  // namespace

TEST_F(SteelPortalUseCase, TheMembersUtilisationsAreColouredOnTheBarsAndKeptThroughSavingAndReopening) {
  ASSERT_NO_FATAL_FAILURE(DesignPortal());
  TViewPanel* v = ShownView();
  v->SetResultCase(1, 1, false, 0, 1);
  Application->ProcessMessages();
  const std::map<int32_t, TSteelUseLine> case1 = Shown();
  ASSERT_EQ(case1.size(), 3u) << "every bar has its utilisation";
  for (const auto& [l, line] : case1) {
    EXPECT_GT(line.Ratio, 0.0f) << l;
    EXPECT_FALSE(line.Points.empty()) << l;
    ExpectColoured(l, line);
  }
  // The envelope of both cases: no smaller than case 1 on any bar.
  v->SetResultCase(1, 1, false, 3, 1);
  Application->ProcessMessages();
  const std::map<int32_t, TSteelUseLine> envelope = Shown();
  ASSERT_EQ(envelope.size(), 3u);
  for (const auto& [l, line] : envelope) {
    EXPECT_GE(line.Ratio, case1.at(l).Ratio * (1 - 1e-6f)) << l;
    ExpectColoured(l, line);
  }

  // The min / max search of the utilisation, for the case and for the
  // envelope: its window stands on the bar of the largest governing ratio
  // and gives that ratio.
  for (const auto* shown : {&case1, &envelope}) {
    SCOPED_TRACE(shown == &case1 ? "case 1" : "envelope");
    v->SetResultCase(1, 1, false, shown == &case1 ? 0 : 3, 1);
    Application->ProcessMessages();
    valueHits_.clear();
    valueTexts_.clear();
    ClickPageButton(ptSteel, "acAcelMinMax");
    ASSERT_FALSE(valueHits_.empty()) << "the search opens no value window";
    int32_t largest = 1;
    for (const auto& [l, line] : *shown)
      if (line.Ratio > shown->at(largest).Ratio) largest = l;
    EXPECT_EQ(int32_t(valueHits_.back().Index), largest);
    char ratio[32];
    std::snprintf(ratio, sizeof ratio, "%.3f", double(shown->at(largest).Ratio));
    EXPECT_NE(valueTexts_.back().find(ratio), std::string::npos) << valueTexts_.back() << " lacks " << ratio;
  }
  ExpectNoMessages();

  // Saved under a new name and opened again.
  const std::string saved = folder_.File("SteelPortalMembers.kvs");
  responder_.FileNames = {saved};
  window_->Action("acMentesNevvel")->Execute();
  Open(saved);
  const TDBAcelParamObj& reopened = Db().SteelParams();
  ASSERT_EQ(reopened.Count(), 3);
  for (int64_t i = 1; i <= 3; ++i) {
    TSteelParamBytes p;
    reopened.GetParams(i, p);
    EXPECT_EQ(std::vector<uint8_t>(p.b, p.b + sizeof p.b),
              std::vector<uint8_t>(records_[size_t(i - 1)].b, records_[size_t(i - 1)].b + sizeof p.b))
        << i;
    for (int32_t l : reopened.MemberLines(i)) EXPECT_EQ(Db().Lines().Attr(l).SteelParams, i) << l;
  }
  ShowPage(kSteelUsePage);
  v = ShownView();
  ASSERT_NE(v, nullptr);
  v->SetComponent(kSteelUseRatio);
  v->SetResultCase(1, 1, false, 0, 1);
  Application->ProcessMessages();
  const std::map<int32_t, TSteelUseLine> again = Shown();
  ASSERT_EQ(again.size(), 3u);
  for (const auto& [l, line] : again) {
    EXPECT_FLOAT_EQ(line.Ratio, case1.at(l).Ratio) << l;
    EXPECT_EQ(line.Points, case1.at(l).Points) << l;
  }
  v->SetResultCase(1, 1, false, 3, 1);
  Application->ProcessMessages();
  for (const auto& [l, line] : Shown()) EXPECT_FLOAT_EQ(line.Ratio, envelope.at(l).Ratio) << l;
  ExpectNoMessages();
}

namespace {

std::string SteelPagePicture(const std::string& name) {
  return std::string(KORVAN_BIN_DIR) + "/../steel-page-" + name + ".png";
}

// The designed portal on the X display with the program's fonts and texts,
// its steel page written beside the build as a picture for a person to look at.
struct SteelPortalPicturesChild : SteelPortalUseCase {
  TFontSettings fonts = ProgramFonts;
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    ProgramFonts = TKorvIniFile::DefaultFonts();
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    SteelPortalUseCase::SetUp();
    OpenTextTables();
  }
  void TearDown() override {
    if (!OnVirtualDisplay()) return;
    SteelPortalUseCase::TearDown();
    CloseTextTables();
    ProgramFonts = fonts;
  }
};

}  // namespace

TEST(SteelPortalPictures, OnAnXDisplay) {
  if (OnVirtualDisplay()) GTEST_SKIP() << "running as the child";
  std::string why;
  const int code = RunOnVirtualDisplay("SteelPortalPicturesChild.*", why);
  if (code < 0) GTEST_SKIP() << why;
  EXPECT_EQ(code, 0) << "the steel page did not show coloured on the X display";
}

// The governing utilisation of case 1 on the bars with the colour legend,
// in the window of 1000 x 700 on the screen of 1024 x 768.
TEST_F(SteelPortalPicturesChild, TheColouredSteelPageWithItsLegend) {
  ASSERT_TRUE(WaitUntilShown(window_));
  ASSERT_NO_FATAL_FAILURE(DesignPortal());
  TViewPanel* v = ShownView();
  v->SetSwitch(swLegend, 1);
  Application->Post(v->Handle(), WM_VIEW_LEGEND, 0, 0);
  v->SetResultCase(1, 1, false, 0, 1);
  v->ZoomAll();
  for (int i = 0; i < 10; ++i) Application->ProcessMessages();
  ASSERT_NE(v->Legend, nullptr);
  EXPECT_TRUE(v->Legend->Visible()) << "the legend shows";
  const std::map<int32_t, TSteelUseLine> shown = Shown();
  ASSERT_EQ(shown.size(), 3u);
  for (const auto& [l, line] : shown) ExpectColoured(l, line);
  EXPECT_TRUE(GrabToPng(window_, SteelPagePicture("utilisation"))) << SteelPagePicture("utilisation");
  ExpectNoMessages();
}
