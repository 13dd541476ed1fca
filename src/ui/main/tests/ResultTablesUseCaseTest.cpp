// An engineer lists the results of an analysed cantilever in the table
// browser of the real main window: F12, the nodal displacements of load case
// 1 (the tip deflects as a hand calculation says), the eZ column made wider
// by dragging its border; the view switched to the envelope of both cases,
// F12 again: the table lists each component's extremes with the case that
// gives them and keeps the wider column; the display options: only eZ, only
// the minimum / maximum rows, the cursor put on the maximum. Saved and
// reopened, the model brings back the table's column layout and the table
// opens on the row the engineer left.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/stores/FlagsObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/TreeView.h"
#include "sections/SzelvenyRec.h"
#include "tables/model/ColumnLayout.h"
#include "tables/model/KVEGrid.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/ModelTreeBuilder.h"
#include "tables/model/frTulSz.h"
#include "tables/model/frmTbl.h"
#include "tables/results/LineForceTables.h"
#include "tables/results/NodalResultTables.h"
#include "tables/results/frmEredmMegjelenites.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ResultPageControls.h"
#include "ui/main/tests/AnalysedWindowUse.h"
#include "ui/controls/KvCells.h"
#include "ui/main/tests/ResultComboProbe.h"
#include "ui/main/tests/TableBrowserUse.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/TaskCursor.h"
#include "ui/tasks/Azonosit.h"
#include "ui/tasks/DefaultTaszk.h"
#include "ui/views/TaskObj.h"
#include "ui/views/ViewData.h"

namespace {

// The cantilever: a 3 m steel beam along x fixed at node 1; case 1 pushes
// the tip (node 2) down, case 2 lifts it.
constexpr double kRtSpan = 3, kRtE = 2.1e8, kRtI = 8e-6;
constexpr float kRtDown = -10, kRtUp = 4;
constexpr int32_t kRtTip = 2;
constexpr int32_t kRtNodalTable = 2000, kRtNodalLayout = 18, kRtNodalSlots = 13;
// The result component eZ.
constexpr int32_t kRtEzComponent = 3;
// Columns of the nodal table: eZ in the case set and in the envelope set;
// its layout slot and its value slot in a row record (from 0).
constexpr int32_t kRtCaseEz = 3, kRtEnvelopeEz = 6, kRtEzSlot = 6, kRtEzValue = 2;
// The beam force table of every result point, its layout; My: its column
// in the case set, its layout slot and its value slot in a row record.
constexpr int32_t kRtBeamTable = 2003, kRtBeamLayout = 21, kRtBeamSlots = 13;
constexpr int32_t kRtCaseMy = 7, kRtMySlot = 10, kRtMyValue = 4;

// The steel and the bar section of the beams.
void AddRtSteelBar(TKorvDataBase& db) {
  TMaterialRec m{};
  m.Name.Set("S235");
  m.Ex = m.Ey = kRtE;
  m.Poisson = 0.3;
  db.Materials().AddMaterial(m);
  TSzelvenyRec s{};
  s.Name.Set("bar");
  s.A = 0.01, s.It = 2e-5, s.Iy = s.Iz = kRtI, s.Width = s.Height = 0.1;
  db.Sections().AddSection(s);
}

// A beam of the bar section from node a to node b.
void AddRtBeam(TKorvDataBase& db, int32_t a, int32_t b) {
  const int64_t beam = fixture::AddLine(db, a, b, lkBeam, 1);
  TLineAttrRec attr = db.Lines().Attr(beam);
  attr.Section = 1;
  db.Lines().PutAttr(beam, attr);
}

void FixRtRoot(TKorvDataBase& db) {
  TSupportRec r{};
  r.Node = 1;
  for (double& k : r.Stiffness) k = 1e12;
  db.Supports().AddSupport(r);
}

void BuildRtCantilever(TKorvDataBase& db) {
  db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
  db.Nodes().AddNode({kRtSpan, 0, 0}, 0, false, 0);
  AddRtSteelBar(db);
  AddRtBeam(db, 1, kRtTip);
  FixRtRoot(db);
  fixture::AddLoadCases(db, 2);
  for (const auto& [loadCase, force] : {std::pair{1, kRtDown}, std::pair{2, kRtUp}}) {
    TTeherRec f = fixture::MakeLoad(loadCase, kRtTip, 1);
    SetLoadSingle(f, 17, force);
    db.Loads().AddLoad(f);
  }
}

// The same cantilever in two beams of half the span, pushed down at the
// tip (node 3) in its one case.
constexpr int32_t kRtSplitTip = 3, kRtRootBeam = 1;
void BuildRtSplitCantilever(TKorvDataBase& db) {
  for (const double x : {0.0, kRtSpan / 2, kRtSpan}) db.Nodes().AddNode({x, 0, 0}, 0, false, 0);
  AddRtSteelBar(db);
  AddRtBeam(db, 1, 2);
  AddRtBeam(db, 2, kRtSplitTip);
  FixRtRoot(db);
  fixture::AddLoadCases(db, 1);
  TTeherRec f = fixture::MakeLoad(1, kRtSplitTip, 1);
  SetLoadSingle(f, 17, kRtDown);
  db.Loads().AddLoad(f);
}

// The tip deflection of a cantilever under a tip force: P L^3 / 3EI.
double RtTipDeflection(double force) { return force * kRtSpan * kRtSpan * kRtSpan / (3 * kRtE * kRtI); }

class ResultTablesUseCase : public AnalysedWindowUse {
 protected:
  void SetUp() override {
    ownUnits_ = GetQuantityObject(20) == nullptr;
    if (ownUnits_) CreateQuantityObjects();
    AnalysedWindowUse::SetUp();
    responder_.OnShowModal = [this](TForm& f) {
      if (auto* d = dynamic_cast<TfrmEredmMegjelenites*>(&f)) {
        ++optionDialogs_;
        return options_ ? options_(*d) : int(mrOk);
      }
      if (auto* b = dynamic_cast<TfrmTbl*>(&f)) {
        ++browsers_;
        if (browse_) browse_(*b);
        b->btnOK->Click();
        return int(mrOk);
      }
      return other_ ? other_(f) : int(mrCancel);
    };
  }
  void TearDown() override {
    AnalysedWindowUse::TearDown();
    if (ownUnits_) FreeQuantityObjects();
    // What this run chose is not the next test's start.
    ClearMinMaxMemory();
    for (const int32_t layout : {kRtNodalLayout, kRtBeamLayout}) CellList().SetCell(layout, TPoint{0, 0});
  }
  std::string SettingsFileName() const override { return "User_result_tables.ini"; }

  // F12 with the browser worked by the function, then OK.
  void Browse(const std::function<void(TfrmTbl&)>& browse) { BrowseWithF12(window_, browsers_, browse_, browse); }
  // The browser opened on the view's case: a click on the nodal
  // displacements of that case in the tree.
  TCspElGrid* ShowNodalTable(TfrmTbl& b) {
    auto* g = dynamic_cast<TCspElGrid*>(ShowTable(b, kRtNodalTable));
    EXPECT_NE(g, nullptr) << "the nodal table is shown";
    return g;
  }
  // A click on the table of the view's case in the tree.
  // The options dialogs the click brought up are counted apart: the browser
  // itself first shows the view's own table, which asks too.
  TKVEGrid* ShowTable(TfrmTbl& b, int32_t tableId) {
    const int32_t dialogsBefore = optionDialogs_;
    TKVEGrid* g = ClickBrowserTable(b, tableId);
    nodalDialogs_ = optionDialogs_ - dialogsBefore;
    return g;
  }

  TControl* Control(const char* name) const { return dynamic_cast<TControl*>(window_->FindComponent(name)); }
  // Only eZ among the components, the minimum / maximum rows only.
  static int OnlyEzExtremes(TfrmEredmMegjelenites& d) {
    for (int i = 0; i < d.clbMinMax->Items()->Count(); ++i) d.clbMinMax->SetChecked(i, i == 2);
    d.cbKivonat->SetChecked(true);
    d.cbTablazat->SetChecked(false);
    d.btnOK->Click();
    return int(mrOk);
  }
  std::string Text(TCspElGrid& g, int32_t row, int32_t column) {
    std::string text;
    g.ReadCell(row, column, text);
    return text;
  }
  // The extreme rows of eZ in the table: side, node and value.
  void ExpectEzExtremes(TCspElGrid& g, const char* when) {
    SCOPED_TRACE(when);
    ASSERT_EQ(g.FirstMinMaxRow, 1) << "no table rows before the extremes";
    ASSERT_EQ(g.Cache()->Count(), 3) << "the heading, the minimum and the maximum of eZ";
    EXPECT_EQ(g.GetRowKind(1), rkMinMaxHeading);
    const double expected[2] = {RtTipDeflection(kRtDown), RtTipDeflection(kRtUp)};
    for (uint8_t side = 0; side <= 1; ++side) {
      const TCspElmRec r = g.Cache()->Record(2 + side);
      EXPECT_EQ(int(r.Side), int(side));
      EXPECT_EQ(r.Rank, 1);
      EXPECT_EQ(r.Node, kRtTip);
      EXPECT_EQ(std::abs(r.Code), 3) << "eZ's slot";
      EXPECT_NEAR(r.Values[kRtEzValue], expected[side], 1e-3 * std::fabs(expected[side]));
      EXPECT_EQ(g.CaseNames().at(size_t(r.Serial - 1)), CaseName(side + 1));
    }
  }
  std::string CaseName(int32_t loadCase) { return Db().LoadCases().CaseName(loadCase); }
  TColumnLayoutRec StoredMy() {
    const std::vector<TColumnLayoutRec> stored = ReadColumnLayout(Db().TablaParam(), kRtBeamLayout, kRtBeamSlots);
    return stored.size() == size_t(kRtBeamSlots) ? stored[size_t(kRtMySlot)] : TColumnLayoutRec{};
  }
  TColumnLayoutRec StoredEz() {
    const std::vector<TColumnLayoutRec> stored = ReadColumnLayout(Db().TablaParam(), kRtNodalLayout, kRtNodalSlots);
    return stored.size() == size_t(kRtNodalSlots) ? stored[size_t(kRtEzSlot)] : TColumnLayoutRec{};
  }

  TTestResponder responder_;
  std::function<int(TfrmEredmMegjelenites&)> options_;
  std::function<void(TfrmTbl&)> browse_;
  std::function<int(TForm&)> other_;
  int32_t optionDialogs_ = 0, nodalDialogs_ = 0, browsers_ = 0;
  bool ownUnits_ = false;
};

}  // namespace

TEST_F(ResultTablesUseCase, NodalDisplacementsCaseEnvelopeOptionsLayoutThroughSaveAndReopen) {
  BuildRtCantilever(Db());
  window_->Desktop->MarkModelChanged();
  const std::string file = folder_.File("ResultTables.kvs");
  responder_.FileNames = {file};
  Run("acMentesNevvel");
  // The model in one plane keeps every freedom of its nodes: go on.
  AskYesNoProc = [](const std::string&, int32_t) { return true; };
  Run("acStatikaI");
  Application->ProcessMessages();
  // The view shows eZ of case 1: F12 lists the nodal displacements of case 1.
  ChooseResultComboObject(Control("cmbStatEset"), window_->ResultControls->FindStaticCaseItem(1, 0, 1, 0));
  ChooseResultComboObject(Control("cmbStatKomp"), kRtEzComponent);
  Application->ProcessMessages();
  ASSERT_EQ(window_->Desktop->ActiveView()->Component, kRtEzComponent);

  // Case 1: the tip's deflection, the eZ column widened.
  int32_t widened = 0;
  Browse([&](TfrmTbl& b) {
    TCspElGrid* g = ShowNodalTable(b);
    if (!g) return;
    EXPECT_EQ(nodalDialogs_, 1) << "a new result table asks for its display options";
    EXPECT_EQ(int(g->CaseMode), 0);
    ASSERT_GE(g->FirstMinMaxRow, 3) << "both nodes listed";
    const TCspElmRec tip = g->Cache()->Record(g->Cache()->FindNode(kRtTip));
    EXPECT_NEAR(tip.Values[kRtEzValue], RtTipDeflection(kRtDown), 1e-3 * std::fabs(RtTipDeflection(kRtDown)));
    // By default every component lists its extremes after the table.
    EXPECT_EQ(g->MinMaxFlags, std::vector<bool>(8, true));
    EXPECT_EQ(g->GetRowKind(g->FirstMinMaxRow), rkMinMaxHeading);
    const int32_t before = BrowserColumnWidth(*g, kRtCaseEz);
    DragBrowserColumnBorder(*g, kRtCaseEz, 40);
    widened = BrowserColumnWidth(*g, kRtCaseEz);
    EXPECT_EQ(widened, before + 40);
  });
  ASSERT_GT(widened, 0);
  EXPECT_EQ(StoredEz().pixelWidth, widened) << "closing the table keeps its layout in the model";

  // The view shows the envelope of both cases.
  const int32_t envelope = window_->ResultControls->FindStaticCaseItem(1, 3, 0, 0);
  ASSERT_GT(envelope, 0);
  ChooseResultComboObject(Control("cmbStatEset"), envelope);
  Application->ProcessMessages();

  for (const char* opening : {"opened on the envelope", "closed and opened again"}) {
    SCOPED_TRACE(opening);
    Browse([&](TfrmTbl& b) {
      TCspElGrid* g = ShowNodalTable(b);
      if (!g) return;
      EXPECT_EQ(int(g->CaseMode), 3);
      EXPECT_EQ(BrowserColumnWidth(*g, kRtEnvelopeEz), widened) << "eZ keeps its width in the envelope's columns";
      // The tip's rows of eZ: the minimum from case 1, the maximum from case 2.
      int32_t found = 0;
      for (int32_t row = 1; row < g->FirstMinMaxRow; ++row) {
        const TCspElmRec r = g->Cache()->Record(row);
        if (r.Node != kRtTip || r.Code != 3) continue;
        ++found;
        const double expected = RtTipDeflection(r.Side == 0 ? kRtDown : kRtUp);
        EXPECT_NEAR(r.Values[kRtEzValue], expected, 1e-3 * std::fabs(expected));
        EXPECT_EQ(Text(*g, row, 3), CaseName(r.Side + 1));
      }
      EXPECT_EQ(found, 2);
    });
  }

  // Display options: only eZ, only its extremes; the cursor on the maximum.
  Browse([&](TfrmTbl& b) {
    TCspElGrid* g = ShowNodalTable(b);
    if (!g) return;
    options_ = OnlyEzExtremes;
    b.acEredmMegj->Update();
    ASSERT_TRUE(b.acEredmMegj->Enabled());
    b.acEredmMegj->Execute();
    options_ = nullptr;
    Application->ProcessMessages();
    EXPECT_EQ(int(g->ListMode), 1);
    ExpectEzExtremes(*g, "after the options");
    ASSERT_TRUE(g->MoveToCell(3 + g->FixedRows() - 1, kRtEnvelopeEz, false));
    Application->ProcessMessages();
  });
  Run("acMent");
  responder_.FileNames = {file};
  Run("acBetolt");
  Application->ProcessMessages();
  ASSERT_EQ(Db().GetFileName(), file);
  const TColumnLayoutRec ez = StoredEz();
  EXPECT_EQ(ez.pixelWidth, widened) << "the layout block came back with the model";
  EXPECT_EQ(ez.shown, 1);

  // The table opens with the choice remembered, the wide column and the
  // cursor on the row left.
  options_ = [](TfrmEredmMegjelenites& d) {
    std::vector<bool> chosen;
    d.ReadComponents(chosen);
    EXPECT_EQ(chosen, (std::vector<bool>{false, false, true, false, false, false, false, false}));
    return OnlyEzExtremes(d);
  };
  Browse([&](TfrmTbl& b) {
    TCspElGrid* g = ShowNodalTable(b);
    if (!g) return;
    EXPECT_EQ(int(g->CaseMode), 3) << "the view kept the envelope";
    ExpectEzExtremes(*g, "reopened");
    EXPECT_EQ(BrowserColumnWidth(*g, kRtEnvelopeEz), widened);
    EXPECT_EQ(g->Row(), 3 + g->FixedRows() - 1) << "the cursor on the maximum of eZ";
    EXPECT_EQ(g->LogicalColumn(g->Col()), kRtEnvelopeEz);
  });
  options_ = nullptr;
  EXPECT_EQ(nodalDialogs_, 1);
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
}

// ---- Beam forces ----------------------------------------------------------------------
// The engineer opens a cantilever of two beams, analyses it, Shift-clicks
// the root beam in the view and lists the beam forces with F12: the table
// starts from the selected elements, so only the root beam's rows show, and
// its root moment is the tip force times the span. The widened My column
// comes back with the model after saving and reopening.

TEST_F(ResultTablesUseCase, BeamForcesOfTheSelectedBeamWithTheRootMomentAndTheLayoutThroughSaveAndReopen) {
  BuildRtSplitCantilever(Db());
  window_->Desktop->MarkModelChanged();
  const std::string file = folder_.File("BeamForces.kvs");
  responder_.FileNames = {file};
  Run("acMentesNevvel");
  // The engineer opens the saved frame.
  responder_.FileNames = {file};
  Run("acBetolt");
  Application->ProcessMessages();
  AskYesNoProc = [](const std::string&, int32_t) { return true; };
  Run("acStatikaI");
  Application->ProcessMessages();
  ChooseResultComboObject(Control("cmbStatEset"), window_->ResultControls->FindStaticCaseItem(1, 0, 1, 0));
  Application->ProcessMessages();

  // A Shift-click on the middle of the root beam in the view selects it.
  // The identifier searches at the beam's point as the pointer's pass
  // would; the pointer itself goes there over the focused view.
  TViewPanel* v = window_->Desktop->ActiveView();
  v->ZoomAll();
  window_->BringToFront();
  for (int i = 0; i < 50 && !v->Focused(); ++i) {
    v->FocusPanel();
    Application->ProcessMessages();
  }
  auto* idle = dynamic_cast<TDefaultTaszk*>(TaskManager->CurrentTask);
  ASSERT_NE(idle, nullptr);
  const TVector3 middle{kRtSpan / 4, 0, 0};
  int32_t px = 0, py = 0;
  ASSERT_TRUE(idle->Cursor()->PointToPixel(middle, px, py));
  TVector3 at;
  v->ProjectPoint(middle, at);
  TModellAzonositoObj& id = *idle->Identifier();
  id.UseExplicitPoint = 1;
  id.ExplicitPoint = at;
  id.ExplicitTolerance = 0.05;
  SetCursorPos(v->ClientToScreen(Point(px, py)));
  SendMouseMove(v, px, py);
  Application->ProcessMessages();
  SendMouseDown(v, TMouseButton::mbLeft, px, py, ssShift);
  SendMouseUp(v, TMouseButton::mbLeft, px, py, ssShift);
  Application->ProcessMessages();
  id.UseExplicitPoint = 0;
  ASSERT_EQ(Db().Lines().SelectedCount(), 1);
  ASSERT_TRUE(Db().Lines().HasFlag(kRtRootBeam, kFlagsSelected));

  // F12, the beam forces of case 1 from the selected elements: the root
  // beam's rows alone, with the root moment of the tip force, P L.
  int32_t widened = 0, filterDialogs = 0;
  other_ = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmTulSzuro*>(&f);
    if (!d) return int(mrCancel);
    ++filterDialogs;
    EXPECT_TRUE(d->rbJelolt->Enabled());
    EXPECT_TRUE(d->rbJelolt->Checked()) << "the selection is the starting set";
    SendClick(d->rbJelolt, 4, 4);
    d->btnOK->Click();
    return int(mrOk);
  };
  Browse([&](TfrmTbl& b) {
    auto* g = dynamic_cast<TRudIgeGrid*>(ShowTable(b, kRtBeamTable));
    ASSERT_NE(g, nullptr) << "the beam force table is shown";
    SendKey(g, 'Q', ssCtrl);
    Application->ProcessMessages();
    EXPECT_EQ(filterDialogs, 1) << "Ctrl+Q asks for the starting set";
    EXPECT_EQ(g->StartMode, ssSelected);
    ASSERT_EQ(int(g->CaseMode), 0);
    ASSERT_GT(g->Cache()->Count(), 2);
    int32_t roots = 0;
    for (int64_t i = 1; i <= g->Cache()->Count(); ++i) {
      const TRudIgeCacheRec r = g->Cache()->Record(i);
      // Beyond the heading of the extremes (element 0) no other beam either.
      if (i < g->FirstMinMaxRow || r.Element != 0) {
        EXPECT_EQ(r.Element, kRtRootBeam) << "row " << i;
      }
      if (i >= g->FirstMinMaxRow || r.Section < 0 || r.Position != 0) continue;
      ++roots;
      const double moment = double(kRtDown) * kRtSpan;
      EXPECT_NEAR(std::fabs(r.Values[kRtMyValue]), std::fabs(moment), 1e-3 * std::fabs(moment));
    }
    EXPECT_EQ(roots, 1) << "one point at the root";
    const int32_t before = BrowserColumnWidth(*g, kRtCaseMy);
    DragBrowserColumnBorder(*g, kRtCaseMy, 40);
    widened = BrowserColumnWidth(*g, kRtCaseMy);
    EXPECT_EQ(widened, before + 40);
  });
  other_ = nullptr;
  ASSERT_GT(widened, 0);
  EXPECT_EQ(StoredMy().pixelWidth, widened);

  // Saved and reopened: the beam table's layout comes back with the model.
  Run("acMent");
  responder_.FileNames = {file};
  Run("acBetolt");
  Application->ProcessMessages();
  ASSERT_EQ(Db().GetFileName(), file);
  EXPECT_EQ(StoredMy().pixelWidth, widened);
  Browse([&](TfrmTbl& b) {
    TKVEGrid* g = ShowTable(b, kRtBeamTable);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(BrowserColumnWidth(*g, kRtCaseMy), widened);
  });
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
}
