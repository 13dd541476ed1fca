// An engineer opens a steel portal under the Eurocode (two columns and a
// rafter of IPE 300 from the section library), runs Linear static from the
// static page's button, turns to the steel page, Shift-clicks the three
// bars in the view and presses the steel parameter button; OK in the
// dialog makes the members. The page then draws each member's governing
// utilisation on its bars in the colour of the legend's band, for a case and
// for the envelope, and the min / max search shows the largest utilisation
// on its bar. Saved under a new name and opened again, the members keep
// their parameters and the rebuilt utilisations are the same. F12 on the
// page lists the members' utilisations and the checks of every section in
// the table browser, agreeing with the page; widened columns come back with
// the model. The page and the browser are also written as pictures on the
// X display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analysis/tests/AnalysedModels.h"
#include "design/steel/SteelDesignFormulas.h"
#include "design/steel/SteelDesignStores.h"
#include "design/steel/SzerkezetiLancKereso.h"
#include "design/steel/tests/EurocodeS235.h"
#include "design/steel/ui/SteelViewResults.h"
#include "design/steel/ui/frmAcPar.h"
#include "diagrams/SectionDrawings.h"
#include "diagrams/ui/frmFuncKihasznaltsag.h"
#include "diagrams/ui/frmFuncRudEredm.h"
#include "platform/system/SysClipboard.h"
#include "reports/DrawingPrintDialog.h"
#include "reports/DrawingSources.h"
#include "results/texts/ResultLabels.h"
#include "ui/controls/StructCombo.h"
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
#include "foundation/stores/MinMax.h"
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
#include "platform/vcl/TreeView.h"
#include "sections/SzelvenyDBFile.h"
#include "tables/model/KVEGrid.h"
#include "tables/model/ModelTreeBuilder.h"
#include "tables/model/frmTbl.h"
#include "tables/results/SteelMemberTables.h"
#include "tables/results/SteelSectionTables.h"
#include "tables/results/frmEredmMegjelenites.h"
#include "ui/controls/KvCells.h"
#include "ui/controls/TabList.h"
#include "ui/main/ResultPages.h"
#include "ui/main/frErrorList.h"
#include "ui/main/frMentes.h"
#include "ui/main/tests/AnalysedWindowUse.h"
#include "ui/main/tests/ResultComboProbe.h"
#include "ui/main/tests/TableBrowserUse.h"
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
// The steel tables of the linear static cases: the members' utilisations
// and the checks of every section; their column layouts under the Eurocode.
constexpr int32_t kSteelUseUtilisationTable = 2032, kSteelUseCheckTable = 2029;
constexpr int32_t kSteelUseUtilisationLayout = 76, kSteelUseCheckLayout = 67;
constexpr int32_t kSteelUseUtilisationSlots = 18, kSteelUseCheckSlots = 15;
// The Eurocode's six checks; check i is column 5 + i of the check table,
// the governing ratio column 7 of the utilisation table.
constexpr int32_t kSteelUseChecks = 6, kSteelUseRatioColumn = 7;

// The portal saved under the Eurocode: S235 (fy 235 N/mm²), IPE 300 of the
// shipped library, feet held; case 1 presses both knees down by 150 kN and
// pushes the left one sideways by 20 kN, case 2 presses the knees by 60 kN.
std::string SaveSteelPortal(const ScratchFolder& folder) {
  TKorvDataBase db;
  db.Create();
  LoadDefaultUnits(db.UnitSettings, std::string(KORVAN_BIN_DIR) + "/");
  db.SetDesignCode(dcEurocode);
  for (const TVector3& p : kSteelUseNodes) db.Nodes().AddNode(p, 0, false, 0);
  db.Materials().AddMaterial(EurocodeS235());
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
    // What this run chose in the tables is not the next test's start.
    ClearMinMaxMemory();
    for (const int32_t layout : {kSteelUseUtilisationLayout, kSteelUseCheckLayout})
      CellList().SetCell(layout, TPoint{0, 0});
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
    if (auto* b = dynamic_cast<TfrmTbl*>(&f)) {
      ++browsers_;
      if (browse_) browse_(*b);
      b->btnOK->Click();
      return int(mrOk);
    }
    if (auto* d = dynamic_cast<TfrmEredmMegjelenites*>(&f)) {
      ++optionDialogs_;
      return options_ ? options_(*d) : int(mrOk);
    }
    if (auto* d = dynamic_cast<TfrmAcPar*>(&f)) {
      ++parameterDialogs_;
      d->btnOK->Click();
      return int(mrNone);
    }
    if (dynamic_cast<TfrmMinMax*>(&f)) return int(mrOk);  // the offered component
    if (auto* d = dynamic_cast<TfrmDrawing*>(&f)) {
      // The print dialog of a diagram window draws that window.
      TDrawingSource source;
      if (FindDrawingSource(d->FSource, source) && UtilisationDiagramWindow &&
          source.Generator == UtilisationDiagramWindow->Generator.get())
        ++diagramPrints_;
      if (FindDrawingSource(d->FSource, source) && BarResultDiagramWindow &&
          source.Generator == BarResultDiagramWindow->Generator.get())
        ++barPrints_;
      return int(mrCancel);
    }
    if (auto* b = dynamic_cast<TfrmFuncRudEredm*>(&f)) {
      ++barWindows_;
      if (bar_) bar_(*b);
      return int(mrOk);
    }
    if (auto* u = dynamic_cast<TfrmFuncKihasznaltsag*>(&f)) {
      ++utilisationWindows_;
      if (utilisation_) utilisation_(*u);
      return int(mrOk);
    }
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

  // F12 with the browser worked by the function, then OK.
  void Browse(const std::function<void(TfrmTbl&)>& browse) { BrowseWithF12(window_, browsers_, browse_, browse); }
  // The pixel widths of a layout as the model keeps it.
  std::vector<int32_t> StoredWidths(int32_t layout, int32_t slots) const {
    std::vector<int32_t> widths;
    for (const TColumnLayoutRec& r : ReadColumnLayout(Db().TablaParam(), uint16_t(layout), slots))
      widths.push_back(r.pixelWidth);
    return widths;
  }
  // The one line of a member (each bar was made a member of its own).
  int32_t LineOfMember(int32_t member) const {
    const std::vector<int32_t> lines = Db().SteelParams().MemberLines(member);
    EXPECT_EQ(lines.size(), 1u) << member;
    return lines.empty() ? 0 : lines.front();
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
  std::function<void(TfrmTbl&)> browse_;
  std::function<int(TfrmEredmMegjelenites&)> options_;
  int32_t browsers_ = 0, optionDialogs_ = 0;
  std::function<void(TfrmFuncKihasznaltsag&)> utilisation_;
  int32_t utilisationWindows_ = 0, diagramPrints_ = 0;
  std::function<void(TfrmFuncRudEredm&)> bar_;
  int32_t barWindows_ = 0, barPrints_ = 0;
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

// A click on the left column on the steel page opens the utilisation along
// its member. Under case 2 the knees are pressed by 60 kN each and nothing
// bends the symmetric portal, so the column's first Eurocode check, N /
// (A fy / gammaM0) with gammaM0 = 1.1, is 60 / (A x 235000 / 1.1) all along
// it; the window shows it at the marker and in its summary, and it closes
// with the steel results of the page as they were, also after the envelope
// was chosen in it. Its picture copies to the clipboard and prints through
// the print dialog, and the reopened model shows the same.
TEST_F(SteelPortalUseCase, AClickOnAColumnShowsItsUtilisationAlongTheMemberAsTheHandCheck) {
  ASSERT_NO_FATAL_FAILURE(DesignPortal());
  TViewPanel* v = ShownView();
  ChooseResultComboObject(Control("cmbAcelKomp"), 130);
  ASSERT_EQ(v->Component, 130);
  v->SetResultCase(1, 2, false, 0, 1);
  Application->ProcessMessages();
  TSzelvenyRec ipe{};
  Db().Sections().GetRecord(Db().Lines().Attr(1).Section, ipe);
  const double area = ipe.A, expected = 60 / (area * 235000 / 1.1);
  ASSERT_GT(area, 0.005);  // IPE 300: 53.8 cm²
  const int32_t member = Db().Lines().Attr(1).SteelParams;
  const std::map<int32_t, TSteelUseLine> before = Shown();
  int32_t checked = 0;
  utilisation_ = [&](TfrmFuncKihasznaltsag& u) {
    EXPECT_EQ(u.Member, member);
    EXPECT_EQ(UtilisationDiagramWindow, &u) << "the print dialog finds the open window";
    ASSERT_EQ(u.FunctionDrawings.size(), 7u) << "six Eurocode checks and the summary";
    ASSERT_TRUE(u.TrackDrawing);
    EXPECT_NEAR(u.TrackDrawing->TotalLength, 4.0, 1e-9);
    const TFunctions& first = *u.Data.Sets[0];
    ASSERT_GT(first.GetPointCount(1), 1);
    for (int32_t j = 1; j <= first.GetPointCount(1); ++j) EXPECT_NEAR(first.GetY(1, j), expected, 1e-3 * expected);
    u.SetPosition(2.0);
    const std::string row = u.ListDrawings[0]->OverlayRows[4];
    EXPECT_NE(row.find(FunctionValueText(u.Data.Unit(), expected)), std::string::npos) << row;
    EXPECT_GE(u.Data.Summary()->ValueAt(u.Data.Summary()->FunctionCount(), 2.0f), first.ValueAt(1, 2.0f));
    // Copied to the clipboard as a picture others paste, and printed through the print dialog.
    sys::EmptyClipboard();
    u.tbCopy->Click();
    std::vector<uint8_t> png;
    EXPECT_TRUE(sys::GetClipboardData(sys::RegisterClipboardFormat("image/png"), png));
    EXPECT_GT(png.size(), 100u);
    u.tbPrint->Click();
    EXPECT_EQ(diagramPrints_, 1) << "the print dialog draws the utilisation window";
    // The page's cases offered, its case chosen; the envelope of both cases
    // is no smaller anywhere.
    const TDiagramCaseItem* shown = u.ChosenCase();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(+shown->CaseKind, 0);
    EXPECT_EQ(shown->CaseId, 2);
    int32_t envelope = -1;
    for (const TDiagramCaseItem& c : u.CaseItems)
      if (c.CaseKind == 3 && envelope < 0) envelope = c.Object;
    ASSERT_GT(envelope, 0) << "the page offers the envelope";
    u.cmbStatEset->SetObjectIndex(envelope);
    u.cmbStatEsetChange();
    EXPECT_EQ(+u.Case.CaseKind, 3);
    const TFunctions& enveloped = *u.Data.Sets[0];
    for (int32_t j = 1; j <= enveloped.GetPointCount(1); ++j) EXPECT_GE(enveloped.GetY(1, j), expected * (1 - 1e-4));
    ++checked;
  };
  ClickBar(1, TShiftState{});
  utilisation_ = nullptr;
  EXPECT_EQ(utilisationWindows_, 1) << "the click opens the utilisation window";
  EXPECT_EQ(checked, 1);
  EXPECT_EQ(UtilisationDiagramWindow, nullptr) << "closed, the window is no longer offered";
  TAcelMeretezoObj* steel = SteelDesignOf(Db());
  ASSERT_NE(steel, nullptr);
  EXPECT_FALSE(steel->HasSnapshot());
  const std::map<int32_t, TSteelUseLine> after = Shown();
  for (const auto& [l, line] : before) EXPECT_EQ(after.at(l).Points, line.Points) << l;
  ExpectNoMessages();

  // Saved under a new name and opened again: the same click, the same utilisation.
  const std::string saved = folder_.File("SteelPortalDiagram.kvs");
  responder_.FileNames = {saved};
  window_->Action("acMentesNevvel")->Execute();
  Open(saved);
  ShowPage(kSteelUsePage);
  v = ShownView();
  ASSERT_NE(v, nullptr);
  v->SetViewKind(kViewXZ);
  v->ZoomAll();
  window_->BringToFront();
  for (int i = 0; i < 50 && !v->Focused(); ++i) {
    v->FocusPanel();
    Application->ProcessMessages();
  }
  v->SetComponent(130);
  v->SetResultCase(1, 2, false, 0, 1);
  Application->ProcessMessages();
  int32_t reopened = 0;
  utilisation_ = [&](TfrmFuncKihasznaltsag& u) {
    ASSERT_FALSE(u.Data.Sets.empty());
    const TFunctions& first = *u.Data.Sets[0];
    ASSERT_GT(first.GetPointCount(1), 1);
    for (int32_t j = 1; j <= first.GetPointCount(1); ++j) EXPECT_NEAR(first.GetY(1, j), expected, 1e-3 * expected);
    ++reopened;
  };
  ClickBar(1, TShiftState{});
  utilisation_ = nullptr;
  EXPECT_EQ(reopened, 1) << "the reopened model's column opens its utilisation window";
  ExpectNoMessages();
}

// On the static page a click on the left column while the largest normal
// stress is shown opens the column's stress diagram: under case 2 (both
// knees pressed by 60 kN, no sway) the column carries N = -60 kN alone, so
// by hand every stress point of the IPE 300 has sigma = -60 / A along the
// whole column, and the shears are zero. The window shows the section with
// its stress points, copies its picture and prints through the print
// dialog; saved and reopened, the same click shows the same stresses.
TEST_F(SteelPortalUseCase, AClickOnAColumnOnTheStaticPageShowsItsStressesByHand) {
  const std::string file = SaveSteelPortal(folder_);
  Open(file);
  ShowPage(kFirstResultPage);
  ClickPageButton(ptStatic, "acStatikaI");
  ExpectNoMessages();
  TSzelvenyRec ipe{};
  Db().Sections().GetRecord(Db().Lines().Attr(1).Section, ipe);
  const double area = ipe.A, points = ipe.StressPointCount;
  ASSERT_GT(area, 0.005);  // IPE 300: 53.8 cm²
  ASSERT_GT(points, 1) << "the library's IPE 300 has its stress points";
  const double expected = -60 / area;
  // The column's stresses, each set's main curve and every stress point's.
  const auto check = [&](TfrmFuncRudEredm& w, bool full) {
    EXPECT_EQ(w.Data.Group, kBarGroupStresses);
    EXPECT_EQ(w.Data.Chain, (std::vector<int64_t>{1}));
    ASSERT_EQ(w.FunctionDrawings.size(), 4u);
    ASSERT_EQ(w.Data.Sets.size(), 4u);
    ASSERT_TRUE(w.TrackDrawing);
    EXPECT_NEAR(w.TrackDrawing->TotalLength, 4.0, 1e-9);
    for (size_t set = 0; set < 2; ++set) {
      const TFunctions& s = *w.Data.Sets[set];
      ASSERT_EQ(s.FunctionCount(), int32_t(points) + 1) << set;
      for (int32_t f = 1; f <= s.FunctionCount(); ++f) {
        ASSERT_GT(s.GetPointCount(f), 1);
        for (int32_t j = 1; j <= s.GetPointCount(f); ++j)
          EXPECT_NEAR(s.GetY(f, j), expected, 1e-3 * std::fabs(expected)) << "set " << set << " curve " << f;
      }
    }
    for (size_t set = 2; set < 4; ++set)
      for (int32_t j = 1; j <= w.Data.Sets[set]->GetPointCount(1); ++j)
        EXPECT_NEAR(w.Data.Sets[set]->GetY(1, j), 0, 1e-3 * std::fabs(expected)) << "shear " << set;
    if (!full) return;
    ASSERT_EQ(w.SectionDrawings.size(), 1u);
    const auto* cross = dynamic_cast<const TXSectionDrawing*>(w.SectionDrawings[0].get());
    ASSERT_NE(cross, nullptr);
    EXPECT_EQ(cross->Section, Db().Lines().Attr(1).Section);
    EXPECT_TRUE(cross->ShowPoints);
    // The table's row of the first stress point reads the hand value at the marker.
    w.SetPosition(2.0);
    const std::string row = w.ListDrawings[0]->OverlayRows[4];
    EXPECT_NE(row.find(FunctionValueText(GetQuantityObject(StressQty), float(expected))), std::string::npos) << row;
    sys::EmptyClipboard();
    w.tbCopy->Click();
    std::vector<uint8_t> png;
    EXPECT_TRUE(sys::GetClipboardData(sys::RegisterClipboardFormat("image/png"), png));
    EXPECT_GT(png.size(), 100u);
    w.tbPrint->Click();
    EXPECT_EQ(barPrints_, 1) << "the print dialog draws the stress window";
  };
  const auto clickColumn = [&](bool full) {
    TViewPanel* v = ShownView();
    ASSERT_NE(v, nullptr);
    v->SetViewKind(kViewXZ);
    v->ZoomAll();
    window_->BringToFront();
    for (int i = 0; i < 50 && !v->Focused(); ++i) {
      v->FocusPanel();
      Application->ProcessMessages();
    }
    v->SetResultCase(1, 2, false, 0, 1);
    v->SetComponent(38);
    Application->ProcessMessages();
    const int32_t before = barWindows_;
    int32_t checked = 0;
    bar_ = [&](TfrmFuncRudEredm& w) {
      EXPECT_EQ(BarResultDiagramWindow, &w) << "the print dialog finds the open window";
      check(w, full);
      ++checked;
    };
    ClickBar(1, TShiftState{});
    bar_ = nullptr;
    EXPECT_EQ(barWindows_, before + 1) << "the click opens the stress diagram";
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(BarResultDiagramWindow, nullptr) << "closed, the window is no longer offered";
  };
  ASSERT_NO_FATAL_FAILURE(clickColumn(true));
  ExpectNoMessages();

  const std::string saved = folder_.File("SteelPortalStresses.kvs");
  responder_.FileNames = {saved};
  window_->Action("acMentesNevvel")->Execute();
  Open(saved);
  ShowPage(kFirstResultPage);
  ASSERT_NO_FATAL_FAILURE(clickColumn(false));
  ExpectNoMessages();
}

// F12 on the steel page lists the members' utilisations of the shown case:
// each member's ratio is the one the page draws on its bar, and it is the
// largest value of its governing check over the member's sections in the
// check table (the checks are ratios against 1). The check table's
// min / max only option leaves the maxima of the six checks, the governing
// one the largest utilisation. Widened columns of both tables come back
// with the model after saving and reopening.
TEST_F(SteelPortalUseCase, TheSteelTablesAgreeWithThePageAndKeepTheirLayoutThroughSavingAndReopening) {
  ASSERT_NO_FATAL_FAILURE(DesignPortal());
  TViewPanel* v = ShownView();
  v->SetResultCase(1, 1, false, 0, 1);
  Application->ProcessMessages();
  const std::map<int32_t, TSteelUseLine> shown = Shown();
  ASSERT_EQ(shown.size(), 3u);

  // Member, governing check and utilisation as the utilisation table lists them.
  struct TMemberRow {
    int32_t Member, Check;
    double Value;
  };
  std::vector<TMemberRow> members;
  TMemberRow best{};
  int32_t ratioWidth = 0, checkWidth = 0;
  Browse([&](TfrmTbl& b) {
    auto* u = dynamic_cast<TAcelKihasznaltsagGrid*>(b.Grid);
    ASSERT_NE(u, nullptr) << "F12 on the utilisation opens the utilisation table";
    EXPECT_EQ(u->Tag, kSteelUseUtilisationTable);
    EXPECT_EQ(optionDialogs_, 0) << "the utilisation table opens without the display options";
    // Three members, the blank row, the row of the largest utilisation.
    ASSERT_EQ(u->FirstMinMaxRow, 4);
    ASSERT_EQ(u->DataRowCount(), 5);
    for (int32_t row = 1; row <= 3; ++row) {
      const TAcelKihasznaltsagRec r = u->Cache()->Record(row);
      const int32_t line = LineOfMember(r.Member);
      ASSERT_TRUE(shown.count(line)) << "member " << r.Member;
      const double page = double(shown.at(line).Ratio);
      EXPECT_NEAR(+r.Value, page, 1e-5 * page) << "member " << r.Member << " as the page shows it";
      EXPECT_GE(+r.Check, 1);
      EXPECT_LE(+r.Check, kSteelUseChecks);
      EXPECT_EQ(+r.Ok, r.Value <= 1.0 ? 1 : 0);
      members.push_back({r.Member, r.Check, r.Value});
      if (r.Value > best.Value) best = members.back();
    }
    const TAcelKihasznaltsagRec last = u->Cache()->Record(5);
    EXPECT_EQ(+last.Member, best.Member) << "the last row repeats the governing member";
    EXPECT_DOUBLE_EQ(+last.Value, best.Value);
    const int32_t before = BrowserColumnWidth(*u, kSteelUseRatioColumn);
    DragBrowserColumnBorder(*u, kSteelUseRatioColumn, 30);
    ratioWidth = BrowserColumnWidth(*u, kSteelUseRatioColumn);
    EXPECT_EQ(ratioWidth, before + 30);

    // The check table of the same case, tables and maxima by default.
    auto* c = dynamic_cast<TAcelVizsgGrid*>(ClickBrowserTable(b, kSteelUseCheckTable));
    ASSERT_NE(c, nullptr) << "the check table is shown";
    EXPECT_EQ(optionDialogs_, 1) << "the check table asks for its display options";
    ASSERT_GT(c->FirstMinMaxRow, 1);
    for (const TMemberRow& m : members) {
      SCOPED_TRACE(m.Member);
      float largest = -1;
      int32_t sections = 0;
      for (int32_t row = 1; row < c->FirstMinMaxRow; ++row) {
        const TAcelIgeRec r = c->Cache()->Record(row);
        if (r.Member != m.Member || r.Section <= 0) continue;
        ++sections;
        largest = std::max(largest, r.Values[m.Check - 1]);
      }
      EXPECT_GT(sections, 1) << "the member's sections are listed";
      EXPECT_NEAR(double(largest), m.Value, 1e-5 * m.Value) << "the governing check's largest value";
      EXPECT_EQ(c->MemberPasses(m.Member), m.Value <= 1.0);
    }
    // The governing check's column, scrolled to, made wider.
    const int32_t checkColumn = 5 + best.Check;
    ASSERT_TRUE(c->MoveToCell(c->FixedRows(), checkColumn, false));
    Application->ProcessMessages();
    const int32_t checkBefore = BrowserColumnWidth(*c, checkColumn);
    DragBrowserColumnBorder(*c, checkColumn, 30);
    checkWidth = BrowserColumnWidth(*c, checkColumn);
    EXPECT_EQ(checkWidth, checkBefore + 30);

    // Only the minimum / maximum rows: the blank row and the maxima of the
    // six checks, in their order (a check of equal values at several
    // sections, as the shear along a column, lists each of them).
    options_ = [](TfrmEredmMegjelenites& d) {
      d.cbKivonat->SetChecked(true);
      d.cbTablazat->SetChecked(false);
      d.btnOK->Click();
      return int(mrOk);
    };
    b.acEredmMegj->Update();
    ASSERT_TRUE(b.acEredmMegj->Enabled()) << "the check table offers the display options";
    b.acEredmMegj->Execute();
    options_ = nullptr;
    Application->ProcessMessages();
    EXPECT_EQ(int(c->ListMode), 1);
    EXPECT_EQ(c->FirstMinMaxRow, 1);
    ASSERT_GE(c->DataRowCount(), 1 + kSteelUseChecks);
    EXPECT_EQ(+c->Cache()->Record(1).Member, 0) << "the blank row";
    int32_t governing = 0, previous = 0;
    for (int32_t row = 2; row <= c->DataRowCount(); ++row) {
      const TAcelIgeRec r = c->Cache()->Record(row);
      EXPECT_EQ(r.Side, 1) << "row " << row << " is a maximum";
      EXPECT_GT(r.Section, 0) << "row " << row << " is a section's";
      EXPECT_GE(std::abs(r.Component), previous) << "row " << row;
      previous = std::abs(r.Component);
      if (std::abs(r.Component) != best.Check) continue;
      ++governing;
      EXPECT_EQ(r.Member, best.Member);
      EXPECT_NEAR(double(r.Values[best.Check - 1]), best.Value, 1e-5 * best.Value);
    }
    EXPECT_EQ(previous, kSteelUseChecks) << "every check has its maximum";
    EXPECT_EQ(governing, 1) << "one maximum row of the governing check";
    EXPECT_EQ(BrowserColumnWidth(*c, checkColumn), checkWidth) << "the options keep the widened column";
  });
  ASSERT_EQ(members.size(), 3u);
  ASSERT_GT(ratioWidth, 0);
  ASSERT_GT(checkWidth, 0);
  ExpectNoMessages();

  // Saved and opened again: the same rows in the same columns.
  window_->Action("acMent")->Execute();
  Open(Db().GetFileName());
  const std::vector<int32_t> ratios = StoredWidths(kSteelUseUtilisationLayout, kSteelUseUtilisationSlots);
  ASSERT_EQ(ratios.size(), size_t(kSteelUseUtilisationSlots)) << "the utilisation layout came back with the model";
  EXPECT_EQ(ratios[size_t(kSteelUseRatioColumn)], ratioWidth);
  const std::vector<int32_t> checks = StoredWidths(kSteelUseCheckLayout, kSteelUseCheckSlots);
  EXPECT_NE(std::find(checks.begin(), checks.end(), checkWidth), checks.end())
      << "the check layout came back with the model";
  ShowPage(kSteelUsePage);
  v = ShownView();
  ASSERT_NE(v, nullptr);
  v->SetComponent(kSteelUseRatio);
  v->SetResultCase(1, 1, false, 0, 1);
  Application->ProcessMessages();
  Browse([&](TfrmTbl& b) {
    auto* u = dynamic_cast<TAcelKihasznaltsagGrid*>(b.Grid);
    ASSERT_NE(u, nullptr);
    ASSERT_EQ(u->FirstMinMaxRow, 4);
    for (int32_t row = 1; row <= 3; ++row) {
      const TAcelKihasznaltsagRec r = u->Cache()->Record(row);
      EXPECT_EQ(+r.Member, members[size_t(row - 1)].Member);
      EXPECT_EQ(+r.Check, members[size_t(row - 1)].Check);
      EXPECT_DOUBLE_EQ(+r.Value, members[size_t(row - 1)].Value);
    }
    EXPECT_EQ(BrowserColumnWidth(*u, kSteelUseRatioColumn), ratioWidth) << "the utilisation table keeps its layout";
    auto* c = dynamic_cast<TAcelVizsgGrid*>(ClickBrowserTable(b, kSteelUseCheckTable));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(BrowserColumnWidth(*c, 5 + best.Check), checkWidth) << "the check table keeps its layout";
  });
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

// F12 on the coloured page: the browser with the members' utilisations of
// case 1 and their bars, beside the tree of tables.
TEST_F(SteelPortalPicturesChild, TheUtilisationTableInTheBrowser) {
  ASSERT_TRUE(WaitUntilShown(window_));
  ASSERT_NO_FATAL_FAILURE(DesignPortal());
  ShownView()->SetResultCase(1, 1, false, 0, 1);
  Application->ProcessMessages();
  const std::string picture = std::string(KORVAN_BIN_DIR) + "/../steel-tables-utilisation.png";
  bool grabbed = false;
  Browse([&](TfrmTbl& b) {
    ASSERT_TRUE(WaitUntilShown(&b));
    auto* u = dynamic_cast<TAcelKihasznaltsagGrid*>(b.Grid);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->DataRowCount(), 5);
    for (int i = 0; i < 10; ++i) Application->ProcessMessages();
    grabbed = GrabToPng(&b, picture);
  });
  EXPECT_TRUE(grabbed) << picture;
  ExpectNoMessages();
}
