// An engineer edits a cantilever in the table browser of the real main
// window: F12; in the beam table the beam gets the larger section (typed)
// and a semi-rigid start about y (Enter on the release cell opens the end
// releases dialog); spring stiffnesses copied from a spreadsheet are pasted
// into the spring table; the support's vertical stiffness is raised in the
// nodal support table and the tip load in the nodal load table; OK. Linear
// static gives the tip deflection a hand calculation gives; the weights
// command shows the beam's weight; saved and reopened, every change is there.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "edit/elements/frmCsuklok.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/SysClipboard.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/TreeView.h"
#include "results/store/KvEredmFile.h"
#include "sections/SzelvenyRec.h"
#include "tables/model/BarTables.h"
#include "tables/model/CsTeherTbl.h"
#include "tables/model/ModelTreeBuilder.h"
#include "tables/model/SpringTables.h"
#include "tables/model/SupportTables.h"
#include "tables/model/WeightTables.h"
#include "tables/model/frmTbl.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"
#include "ui/main/MainWindow.h"
#include "ui/main/frKvMeN.h"
#include "ui/main/tests/AnalysedWindowUse.h"
#include "ui/views/ModelViewDesktop.h"

namespace {

// The cantilever: node 1 at the root on an elastic nodal support, node 2 the
// tip 3 m along x, node 3 a fixed point 1 m below the tip; beam 1-2, a spring
// 2-3 in the global system; a downward tip load in case 1.
constexpr double kSpan = 3, kE = 2.1e8, kDensity = 7850;
constexpr double kSmallIy = 8e-6, kLargeIy = 3.69e-5, kLargeA = 5.38e-3;
constexpr double kRigid = 1e10, kRootZ = 1e5, kRaisedRootZ = 2e5;
constexpr double kReleaseStiffness = 1e4, kSpringZ = 500;
constexpr float kTipLoad = -10, kRaisedTipLoad = -20;
constexpr int32_t kBeamTable = 5, kSpringTable = 8, kNodalSupportTable = 10, kNodalLoadsOfCase1 = 3001;

void BuildCantilever(TKorvDataBase& db) {
  for (const TVector3& p : {TVector3{0, 0, 0}, TVector3{kSpan, 0, 0}, TVector3{kSpan, 0, -1}})
    db.Nodes().AddNode(p, 0, false, 0);
  TMaterialRec m{};
  m.Name.Set("S235");
  m.Ex = m.Ey = kE;
  m.Poisson = 0.3;
  m.Density = kDensity;
  db.Materials().AddMaterial(m);
  for (const auto& [name, a, iy] : {std::tuple{"small", 0.01, kSmallIy}, std::tuple{"HEA 200", kLargeA, kLargeIy}}) {
    TSzelvenyRec s{};
    s.Name.Set(name);
    s.A = a, s.It = 2e-5, s.Iy = iy, s.Iz = 1.34e-5, s.Width = s.Height = 0.2;
    db.Sections().AddSection(s);
  }
  const int64_t beam = fixture::AddLine(db, 1, 2, lkBeam, 1);
  TLineAttrRec attr = db.Lines().Attr(beam);
  attr.Section = 1;
  db.Lines().PutAttr(beam, attr);
  const int64_t spring = fixture::AddLine(db, 2, 3, lkSpring, 1);
  attr = db.Lines().Attr(spring);
  attr.Section = 0;
  attr.Spring.SystemKind = 1;
  attr.Spring.Stiffness[2] = 100;
  db.Lines().PutAttr(spring, attr);
  for (const int32_t node : {1, 3}) {
    TSupportRec r{};
    r.Node = node;
    for (double& k : r.Stiffness) k = kRigid;
    if (node == 1) r.Stiffness[2] = kRootZ;
    db.Supports().AddSupport(r);
  }
  fixture::AddLoadCases(db, 1);
  TTeherRec f = fixture::MakeLoad(1, 2, 1);
  SetLoadSingle(f, 17, kTipLoad);
  db.Loads().AddLoad(f);
}

class CantileverTablesUseCase : public AnalysedWindowUse {
 protected:
  void SetUp() override {
    ownUnits_ = GetQuantityObject(20) == nullptr;
    if (ownUnits_) CreateQuantityObjects();
    AnalysedWindowUse::SetUp();
    // The units the program starts with: lengths in m, forces in kN, as the
    // model's internal ones.
    ownDocTexts_ = DocumentTexts == nullptr;
    if (ownDocTexts_) ReloadDocumentTexts();
    LoadDefaultUnits(CurrentUnits);
    ApplyUnitSystem();
    BuildCantilever(Db());
    window_->Desktop->MarkModelChanged();
    Application->ProcessMessages();
    responder_.OnShowModal = [this](TForm& f) { return answer_ ? answer_(f) : int(mrCancel); };
  }
  void TearDown() override {
    AnalysedWindowUse::TearDown();
    CurrentUnits = units_;
    ApplyUnitSystem();
    if (ownUnits_) FreeQuantityObjects();
    if (ownDocTexts_) DocumentTexts.reset();
  }
  std::string SettingsFileName() const override { return "User_cantilever_tables.ini"; }

  static void ClickNode(TfrmTbl& b, int32_t tableId) {
    TTreeNode* n = b.Builder().FindNode(tableId);
    ASSERT_NE(n, nullptr) << "table " << tableId << " in the tree";
    n->MakeVisible();
    Application->ProcessMessages();
    const TRect r = n->DisplayRect(true);
    ASSERT_LT(r.Top, r.Bottom);
    SendMouseDown(b.tvTablak, TMouseButton::mbLeft, r.Left + 4, (r.Top + r.Bottom) / 2);
    SendMouseUp(b.tvTablak, TMouseButton::mbLeft, r.Left + 4, (r.Top + r.Bottom) / 2);
    Application->ProcessMessages();
  }
  static void Type(TTmrDrawGrid& g, int32_t row, int32_t column, const std::string& text) {
    Application->ProcessMessages();
    ASSERT_TRUE(g.MoveToCell(row, column, false));
    g.ShowCellEditor();
    Application->ProcessMessages();
    ASSERT_TRUE(g.Editor() && g.Editor()->Visible()) << "row " << row << ", column " << column;
    g.Editor()->SetText("");
    SendText(g.Editor(), text);
    SendKey(g.Editor(), VK_RETURN);
    Application->ProcessMessages();
  }
  // The item that starts with the text chosen in the cell's choice list, and Enter.
  static void PickInCombo(TTmrDrawGrid& g, int32_t row, int32_t column, const std::string& item) {
    Application->ProcessMessages();
    ASSERT_TRUE(g.MoveToCell(row, column, false));
    Application->ProcessMessages();
    TTmrCombo* combo = g.Combo();
    ASSERT_TRUE(combo && combo->Visible()) << "row " << row << ", column " << column;
    int32_t index = -1;
    for (int i = 0; i < combo->Items()->Count(); ++i)
      if (combo->Items()->Strings(i).rfind(item, 0) == 0) index = i;
    ASSERT_GE(index, 0) << item << " in the choice list";
    combo->SetItemIndex(index);
    SendKey(combo, VK_RETURN);
    Application->ProcessMessages();
    EXPECT_FALSE(combo->Visible()) << "Enter writes the item and leaves the list";
  }
  TLineAttrRec Attr(int64_t line) { return Db().Lines().Attr(line); }
  TSupportRec Support(int64_t i) {
    TSupportRec r{};
    Db().Supports().GetSupport(i, r);
    return r;
  }
  float TipLoad() { return LoadSingle(fixture::AllLoads(Db()).at(0), 17); }
  // The tip's vertical displacement of the stored linear result.
  double TipDeflection() {
    const int32_t nodes = int32_t(Db().Nodes().Count());
    std::vector<float> stored(size_t(nodes) * 6);
    EXPECT_EQ(Db().ResultFile()->GetBlockSize(rblk::kNodeDisplacements), nodes * 24);
    if (!Db().ResultFile()->ReadBlock(rblk::kNodeDisplacements, stored.data(), nodes * 24)) return 0;
    return stored[size_t(1 * 6 + 2)];
  }
  // Everything the browser changed, as stored.
  void ExpectTheChanges(const char* when) {
    SCOPED_TRACE(when);
    const TLineAttrRec beam = Attr(1);
    EXPECT_EQ(beam.Section, 2);
    EXPECT_EQ(beam.Beam.Ends[0][4].Connection, 2) << "semi-rigid about y at the start";
    EXPECT_DOUBLE_EQ(beam.Beam.Ends[0][4].Stiffness, kReleaseStiffness);
    const TLineAttrRec spring = Attr(2);
    EXPECT_FLOAT_EQ(spring.Spring.Stiffness[0], 1000);
    EXPECT_FLOAT_EQ(spring.Spring.Stiffness[1], 1000);
    EXPECT_FLOAT_EQ(spring.Spring.Stiffness[2], float(kSpringZ));
    EXPECT_DOUBLE_EQ(Support(1).Stiffness[2], kRaisedRootZ);
    EXPECT_DOUBLE_EQ(Support(2).Stiffness[2], kRigid);
    EXPECT_FLOAT_EQ(TipLoad(), kRaisedTipLoad);
  }

  TTestResponder responder_;
  std::function<int(TForm&)> answer_;
  TUnitSystem units_ = CurrentUnits;
  bool ownUnits_ = false, ownDocTexts_ = false;
};

}  // namespace

TEST_F(CantileverTablesUseCase, EditInTablesRunWeighSaveReopen) {
  const std::string file = folder_.File("Cantilever.kvs");
  responder_.FileNames = {file};
  Run("acMentesNevvel");

  int32_t browsers = 0, releaseDialogs = 0;
  answer_ = [&](TForm& f) {
    if (auto* d = dynamic_cast<TfrmCsuklok*>(&f)) {
      ++releaseDialogs;
      // The start's rotation about y semi-rigid, with its stiffness.
      TRadioButton* semiRigid = d->Buttons[0][4][2];
      EXPECT_NE(semiRigid, nullptr);
      if (!semiRigid) return int(mrCancel);
      semiRigid->SetChecked(true);
      d->RadioClick(semiRigid->Tag, true);
      d->lmThy->SetValueExt(kReleaseStiffness);
      d->UpdateOk();
      d->btnOK->Click();
      return int(mrOk);
    }
    if (auto* box = dynamic_cast<TfrmKvMeN*>(&f)) {
      // A paste question: over the cells, not as new rows.
      if (!box->Fields.empty())
        if (auto* over = dynamic_cast<TRadioButton*>(box->Fields[0])) over->SetChecked(true);
      return int(mrOk);
    }
    auto* b = dynamic_cast<TfrmTbl*>(&f);
    if (!b) return int(mrCancel);
    ++browsers;
    // The beam: the larger section, then Enter on its start's release cell.
    ClickNode(*b, kBeamTable);
    auto* beams = dynamic_cast<TRudGrid*>(b->Grid);
    EXPECT_NE(beams, nullptr) << "the beam table";
    if (!beams) return int(mrCancel);
    PickInCombo(*beams, 1, 6, "2");
    EXPECT_TRUE(beams->MoveToCell(1, 8, false));
    Application->ProcessMessages();
    SendKey(beams, VK_RETURN);
    Application->ProcessMessages();
    EXPECT_EQ(releaseDialogs, 1) << "Enter on the release cell opens the end releases dialog";
    // The spring: three stiffnesses as a spreadsheet puts them on the clipboard.
    ClickNode(*b, kSpringTable);
    auto* springs = dynamic_cast<TRugoGrid*>(b->Grid);
    EXPECT_NE(springs, nullptr) << "the spring table";
    if (!springs) return int(mrCancel);
    sys::EmptyClipboard();
    EXPECT_TRUE(sys::SetClipboardText("1000\t1000\t" + std::to_string(int(kSpringZ)) + "\r\n"));
    EXPECT_TRUE(springs->MoveToCell(1, 5, false));
    Application->ProcessMessages();
    SendKey(springs, 'V', ssCtrl);
    Application->ProcessMessages();
    // The root's support: a heading row, then node 1's support.
    ClickNode(*b, kNodalSupportTable);
    auto* supports = dynamic_cast<TCspTam*>(b->Grid);
    EXPECT_NE(supports, nullptr) << "the nodal support table";
    if (!supports) return int(mrCancel);
    EXPECT_EQ(supports->RowToEntity(2), 1);
    Type(*supports, 2, 6, std::to_string(int(kRaisedRootZ)));
    // The tip load.
    ClickNode(*b, kNodalLoadsOfCase1);
    auto* loads = dynamic_cast<TCsTeherTbl*>(b->Grid);
    EXPECT_NE(loads, nullptr) << "the nodal load table";
    if (!loads) return int(mrCancel);
    Type(*loads, 1, 4, std::to_string(int(kRaisedTipLoad)));
    b->btnOK->Click();
    return int(mrOk);
  };
  window_->UpdateAllActions();
  SendKey(window_, VK_F12);
  Application->ProcessMessages();
  answer_ = nullptr;
  ASSERT_EQ(browsers, 1) << "F12 opens the table browser";
  ExpectTheChanges("after OK");

  // The question on a model in one plane whose nodes keep every freedom:
  // the engineer goes on (the beam and the spring hold them all).
  AskYesNoProc = [](const std::string&, int32_t) { return true; };
  Run("acStatikaI");
  Application->ProcessMessages();
  // By hand: the tip of a cantilever on a root spring (vertical k_v, rotation
  // k_r), with a rotational spring k_s between root and beam, is as soft as
  // L^3/3EI + L^2/k_s + L^2/k_r + 1/k_v; the spring under the tip adds its
  // stiffness to the cantilever's.
  const double flexibility = kSpan * kSpan * kSpan / (3 * kE * kLargeIy) + kSpan * kSpan / kReleaseStiffness +
                             kSpan * kSpan / kRigid + 1 / kRaisedRootZ;
  const double expected = kRaisedTipLoad / (1 / flexibility + kSpringZ);
  EXPECT_NEAR(TipDeflection(), expected, 1e-3 * std::fabs(expected));

  // The weights: the beam alone carries a section.
  int32_t weighed = 0;
  answer_ = [&](TForm& f) {
    auto* b = dynamic_cast<TfrmTbl*>(&f);
    if (!b) return int(mrCancel);
    auto* g = dynamic_cast<TSulyAGrid*>(b->Grid);
    EXPECT_NE(g, nullptr) << "the weights command shows the weight by material";
    if (g && !g->WeightRows.empty()) {
      ++weighed;
      EXPECT_NEAR(g->WeightRows.back().Mass, kDensity * kLargeA * kSpan, 1e-9 * kDensity);
    }
    return int(mrCancel);
  };
  Run("acSulyelem");
  Application->ProcessMessages();
  answer_ = nullptr;
  EXPECT_EQ(weighed, 1);

  Run("acMent");
  responder_.FileNames = {file};
  Run("acBetolt");
  Application->ProcessMessages();
  ASSERT_EQ(Db().GetFileName(), file);
  ExpectTheChanges("reopened");
  EXPECT_NEAR(TipDeflection(), expected, 1e-3 * std::fabs(expected));
}
