// An engineer puts a result table into the model's report through the real
// main window: a cantilever of two beams with the root beam in a part, the
// part shown in the view, analysed; F12 lists the beam forces of the shown
// part (Ctrl+Q), F9 adds the table to the report the browser made for the
// model. Saved and reopened, the report is there with its table; the part
// deleted in the parts dialog takes the table it alone chose with it, the
// report stays. The same table exported as RTF from the browser: unrtf reads
// it, LibreOffice converts it to PDF and pdftotext finds the root moment.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/stores/FlagsObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ReportStoreOwner.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/TreeView.h"
#include "reports/Reporter.h"
#include "sections/SzelvenyRec.h"
#include "tables/model/KVEGrid.h"
#include "tables/model/KorvFilter.h"
#include "tables/model/ModelTreeBuilder.h"
#include "tables/model/TableHooks.h"
#include "tables/model/frTulSz.h"
#include "tables/model/frmTbl.h"
#include "tables/results/LineForceTables.h"
#include "tables/results/frmEredmMegjelenites.h"
#include "ui/controls/SpdTrig.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ResultPageControls.h"
#include "ui/main/StatusButtons.h"
#include "ui/main/frGyResz.h"
#include "ui/main/frKvMeN.h"
#include "ui/main/frResz.h"
#include "ui/main/tests/AnalysedWindowUse.h"
#include "ui/main/tests/ResultComboProbe.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ViewData.h"
#include "ui/views/ViewSwitches.h"

namespace {

// The cantilever: two steel beams of 1.5 m along x, fixed at node 1, the
// tip (node 3) pushed down by 10 kN in the one load case.
constexpr double kRuSpan = 3, kRuE = 2.1e8, kRuI = 8e-6;
constexpr float kRuDown = -10;
constexpr int32_t kRuTip = 3, kRuRootBeam = 1;
// The beam force table of every result point; My's value slot in a row.
constexpr int32_t kRuBeamTable = 2003, kRuMyValue = 4;
// The root moment of a tip force on a cantilever: P L (30 kNm).
constexpr double kRuRootMoment = double(kRuDown) * kRuSpan;
// The report the browser makes for a model without reports.
constexpr int32_t kRuDefaultReportText = 5238;

void BuildRuCantilever(TKorvDataBase& db) {
  for (const double x : {0.0, kRuSpan / 2, kRuSpan}) db.Nodes().AddNode({x, 0, 0}, 0, false, 0);
  TMaterialRec m{};
  m.Name.Set("S235");
  m.Ex = m.Ey = kRuE;
  m.Poisson = 0.3;
  db.Materials().AddMaterial(m);
  TSzelvenyRec s{};
  s.Name.Set("bar");
  s.A = 0.01, s.It = 2e-5, s.Iy = s.Iz = kRuI, s.Width = s.Height = 0.1;
  db.Sections().AddSection(s);
  for (int32_t a = 1; a <= 2; ++a) {
    const int64_t beam = fixture::AddLine(db, a, a + 1, lkBeam, 1);
    TLineAttrRec attr = db.Lines().Attr(beam);
    attr.Section = 1;
    db.Lines().PutAttr(beam, attr);
  }
  TSupportRec r{};
  r.Node = 1;
  for (double& k : r.Stiffness) k = 1e12;
  db.Supports().AddSupport(r);
  fixture::AddLoadCases(db, 1);
  TTeherRec f = fixture::MakeLoad(1, kRuTip, 1);
  SetLoadSingle(f, 17, kRuDown);
  db.Loads().AddLoad(f);
  // The root beam with its two nodes is the part "Root".
  db.Parts().AddNamedPart("Root", {{pmNode, 1}, {pmNode, 2}, {pmLine, kRuRootBeam}});
}

std::string ReadRuFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Whether the text holds a number within 0.1 % of the value (either sign
// when absolute), as a word of its own.
bool HasRuNumber(const std::string& text, double value, bool absolute) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!(c == '-' || (c >= '0' && c <= '9'))) continue;
    if (i > 0 && (std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '.')) continue;
    char* end = nullptr;
    const double v = std::strtod(text.c_str() + i, &end);
    if (end == text.c_str() + i) continue;
    const double got = absolute ? std::fabs(v) : v, want = absolute ? std::fabs(value) : value;
    if (std::fabs(got - want) <= 1e-3 * std::fabs(want)) return true;
    i = size_t(end - text.c_str());
  }
  return false;
}

class ReportUseCase : public AnalysedWindowUse {
 protected:
  void SetUp() override {
    ownUnits_ = GetQuantityObject(20) == nullptr;
    if (ownUnits_) CreateQuantityObjects();
    // Every model the window opens has its report store, as at start-up.
    storeFactory_ = owners::ReportStoreFactory;
    InstallReportStore();
    AnalysedWindowUse::SetUp();
    // The column captions come from the document texts and the units the
    // program starts with, as in the program.
    ownDocTexts_ = DocumentTexts == nullptr;
    if (ownDocTexts_) ReloadDocumentTexts();
    LoadDefaultUnits(CurrentUnits);
    ApplyUnitSystem();
    responder_.OnShowModal = [this](TForm& f) {
      if (dynamic_cast<TfrmEredmMegjelenites*>(&f)) return int(mrOk);
      if (auto* d = dynamic_cast<TfrmTulSzuro*>(&f)) {
        // The shown part is the starting set.
        EXPECT_TRUE(d->rbReszlet->Enabled()) << "the view shows a part";
        SendClick(d->rbReszlet, 4, 4);
        d->btnOK->Click();
        return int(mrOk);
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
    owners::ReportStoreFactory = storeFactory_;
    CurrentUnits = units_;
    ApplyUnitSystem();
    if (ownUnits_) FreeQuantityObjects();
    if (ownDocTexts_) DocumentTexts.reset();
  }
  std::string SettingsFileName() const override { return "User_report_use.ini"; }

  TControl* Control(const char* name) const { return dynamic_cast<TControl*>(window_->FindComponent(name)); }

  // The cantilever saved under a name, its part shown in the view through
  // the parts palette, analysed, the view on case 1.
  void OpenAnalysedCantilever(const std::string& file) {
    BuildRuCantilever(Db());
    window_->Desktop->MarkModelChanged();
    responder_.FileNames = {file};
    Run("acMentesNevvel");
    // The engineer opens the saved model.
    responder_.FileNames = {file};
    Run("acBetolt");
    Application->ProcessMessages();
    auto* button = dynamic_cast<TSpeedTrig*>(window_->StatusButtons->Button(qbParts));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->OnRoll);
    button->OnRoll(button);
    TfrmGyResz& palette = *window_->FrmGyResz;
    ASSERT_EQ(palette.Boxes.size(), 1u);
    // A new part shows at first: off and on again, as the engineer clicks.
    if (palette.Boxes[0]->Checked()) palette.Boxes[0]->SetChecked(false);
    palette.Boxes[0]->SetChecked(true);
    palette.HidePalette();
    ASSERT_EQ(window_->Desktop->ActiveView()->GetSwitch(swPartsDisplay), 1) << "the view shows the part";
    AskYesNoProc = [](const std::string&, int32_t) { return true; };
    Run("acStatikaI");
    Application->ProcessMessages();
    for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
    ChooseResultComboObject(Control("cmbStatEset"), window_->ResultControls->FindStaticCaseItem(1, 0, 1, 0));
    Application->ProcessMessages();
  }

  // F12 with the browser worked by the function, then OK.
  void Browse(const std::function<void(TfrmTbl&)>& browse) {
    browse_ = browse;
    const int32_t before = browsers_;
    window_->UpdateAllActions();
    SendKey(window_, VK_F12);
    Application->ProcessMessages();
    browse_ = nullptr;
    EXPECT_EQ(browsers_, before + 1) << "F12 opens the table browser";
  }

  // A click on the beam force table of the view's case in the tree, then
  // Ctrl+Q for the shown part: the root beam's rows alone, its root moment P L.
  TRudIgeGrid* ShowRootBeamForces(TfrmTbl& b) {
    TTreeNode* n = b.Builder().FindNodeCase(kRuBeamTable, b.LastCaseIndex);
    EXPECT_NE(n, nullptr) << "the beam force table of the case in the tree";
    if (!n) return nullptr;
    n->MakeVisible();
    Application->ProcessMessages();
    const TRect r = n->DisplayRect(true);
    SendMouseDown(b.tvTablak, TMouseButton::mbLeft, r.Left + 4, (r.Top + r.Bottom) / 2);
    SendMouseUp(b.tvTablak, TMouseButton::mbLeft, r.Left + 4, (r.Top + r.Bottom) / 2);
    Application->ProcessMessages();
    auto* g = dynamic_cast<TRudIgeGrid*>(b.Grid);
    EXPECT_NE(g, nullptr) << "the beam force table is shown";
    if (!g) return nullptr;
    SendKey(g, 'Q', ssCtrl);
    Application->ProcessMessages();
    EXPECT_EQ(g->StartMode, ssCurrentPart);
    int32_t roots = 0;
    for (int64_t i = 1; i < g->FirstMinMaxRow; ++i) {
      const TRudIgeCacheRec row = g->Cache()->Record(i);
      EXPECT_EQ(row.Element, kRuRootBeam) << "row " << i;
      if (row.Section < 0 || row.Position != 0) continue;
      ++roots;
      EXPECT_NEAR(std::fabs(row.Values[kRuMyValue]), std::fabs(kRuRootMoment), 1e-3 * std::fabs(kRuRootMoment));
    }
    EXPECT_EQ(roots, 1) << "one point at the root";
    return g;
  }

  // What an outside reader prints, run in the test's folder; a reader that
  // is not installed fails the test.
  std::string Reader(const std::string& command, const char* package) {
    const std::string out = folder_.File("reader.out");
    const int rc = std::system(("cd '" + folder_.File("") + "' && " + command + " > '" + out + "' 2>&1").c_str());
    EXPECT_NE(rc, 127 << 8) << command << ": not installed (scripts/install-deps installs " << package << ")";
    EXPECT_EQ(rc, 0) << command << "\n" << ReadRuFile(out);
    return ReadRuFile(out);
  }

  // The model's reports: the default one alone and current, its one item
  // the table under its title.
  void ExpectReport(const std::string& title, const char* when) {
    SCOPED_TRACE(when);
    TReporter* store = ModelReporter(Db());
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(store->ReportCount(), 1);
    EXPECT_EQ(store->GetReportName(1), ProgramText(kRuDefaultReportText));
    EXPECT_EQ(store->CurrentReport(), 1);
    ASSERT_EQ(store->ItemCount(1), 1);
    EXPECT_EQ(store->GetItemKind(1, 1), rikTable);
    EXPECT_EQ(store->GetItemCaption(1, 1), title);
  }
  // The default report is there without items.
  void ExpectReportEmptied() {
    TReporter* store = ModelReporter(Db());
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(store->ReportCount(), 1);
    EXPECT_EQ(store->GetReportName(1), ProgramText(kRuDefaultReportText));
    EXPECT_EQ(store->ItemCount(1), 0);
  }

  TTestResponder responder_;
  std::function<void(TfrmTbl&)> browse_;
  std::function<int(TForm&)> other_;
  int32_t browsers_ = 0;
  bool ownUnits_ = false, ownDocTexts_ = false;
  TUnitSystem units_ = CurrentUnits;
  owners::TReportStoreFactory storeFactory_ = nullptr;
};

}  // namespace

TEST_F(ReportUseCase, ResultTableOfAPartInTheReportThroughSaveAndReopenGoesWithItsPart) {
  const std::string file = folder_.File("Report.kvs");
  OpenAnalysedCantilever(file);

  // F12: the browser gives the model its default report; F9 adds the
  // shown part's beam forces to it.
  std::string title;
  Browse([&](TfrmTbl& b) {
    TRudIgeGrid* g = ShowRootBeamForces(b);
    if (!g) return;
    title = g->Title;
    b.SetActions();
    ASSERT_TRUE(b.acReportAddTable->Enabled()) << "the report store takes tables";
    SendKey(g, VK_F9);
    Application->ProcessMessages();
    // The report menu lists the one report, checked as the current one.
    b.Dokumentacio1Click(nullptr);
    ASSERT_EQ(b.miReportSet->Count(), 1);
    EXPECT_EQ(b.miReportSet->Items(0)->Caption(), ProgramText(kRuDefaultReportText));
    EXPECT_TRUE(b.miReportSet->Items(0)->Checked());
  });
  ASSERT_FALSE(title.empty());
  ExpectReport(title, "added");

  Run("acMent");
  responder_.FileNames = {file};
  Run("acBetolt");
  Application->ProcessMessages();
  ASSERT_EQ(Db().GetFileName(), file);
  ExpectReport(title, "reopened");

  // The reopened report written as RTF beside the model: its table is
  // rebuilt from the model with the part it was added with, and LibreOffice's
  // PDF of the document shows the title, the root moment P L and half of it.
  {
    TReporter* store = ModelReporter(Db());
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->WriteRTF(1)) << store->LastError();
    const std::string rtf = store->RtfFileName(1);
    ASSERT_TRUE(sys::FileExists(rtf)) << rtf;
    const std::string name = rtf.substr(rtf.find_last_of('/') + 1);
    Reader("soffice --headless -env:UserInstallation=file://" + folder_.File("lo") + " --convert-to pdf '" + name +
               "'",
           "libreoffice-writer-nogui");
    const std::string pdf =
        Reader("pdftotext -layout '" + name.substr(0, name.size() - 4) + ".pdf' -", "poppler-utils");
    EXPECT_NE(pdf.find(title), std::string::npos) << pdf;
    EXPECT_TRUE(HasRuNumber(pdf, kRuRootMoment, true)) << pdf;
    EXPECT_TRUE(HasRuNumber(pdf, kRuRootMoment / 2, true)) << pdf;
  }

  // The parts dialog deletes Root (its question answered OK): the table
  // it alone chose goes from the report; the report stays.
  int32_t partsDialogs = 0, questions = 0;
  other_ = [&](TForm& f) {
    if (dynamic_cast<TfrmKvMeN*>(&f)) {
      ++questions;
      return int(mrOk);
    }
    auto* parts = dynamic_cast<TfrmResz*>(&f);
    if (!parts) return int(mrCancel);
    ++partsDialogs;
    EXPECT_EQ(parts->chlReszletek->Items()->Strings(0), "Root");
    parts->chlReszletek->SetItemIndex(0);
    parts->btnTorClick();
    EXPECT_EQ(parts->chlReszletek->Items()->Count(), 0);
    return int(mrOk);
  };
  Run("acReszlet");
  other_ = nullptr;
  EXPECT_EQ(partsDialogs, 1);
  EXPECT_EQ(questions, 1) << "the parts dialog asks before deleting";
  EXPECT_EQ(Db().Parts().Count(), 0);
  ExpectReportEmptied();
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
}

TEST_F(ReportUseCase, ResultTableExportedAsRtfReadsInUnrtfAndAsPdf) {
  const std::string file = folder_.File("Export.kvs");
  OpenAnalysedCantilever(file);
  const std::string rtf = folder_.File("Beam forces.rtf");
  std::string title;
  Browse([&](TfrmTbl& b) {
    TRudIgeGrid* g = ShowRootBeamForces(b);
    if (!g) return;
    title = g->Title;
    b.SetActions();
    ASSERT_TRUE(b.acExpRTF->Enabled()) << "the RTF writer is installed";
    responder_.FileNames = {rtf};
    b.acExpRTF->Execute();
  });
  ASSERT_TRUE(sys::FileExists(rtf));
  // The table under its title: the root moment P L and, at the end of the
  // root beam, half of it.
  const auto expectTable = [&](const std::string& read, const char* reader) {
    SCOPED_TRACE(reader);
    EXPECT_NE(read.find(title), std::string::npos) << read;
    EXPECT_TRUE(HasRuNumber(read, kRuRootMoment, true)) << read;
    EXPECT_TRUE(HasRuNumber(read, kRuRootMoment / 2, true)) << read;
    // The column headings with their units.
    EXPECT_NE(read.find("[kNm]"), std::string::npos) << read;
  };
  expectTable(Reader("unrtf --text 'Beam forces.rtf'", "unrtf"), "unrtf");
  // LibreOffice converts it in a profile of its own.
  Reader("soffice --headless -env:UserInstallation=file://" + folder_.File("lo") +
             " --convert-to pdf 'Beam forces.rtf'",
         "libreoffice-writer-nogui");
  const std::string pdf = Reader("pdftotext -layout 'Beam forces.pdf' -", "poppler-utils");
  expectTable(pdf, "pdftotext");
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
}

// The report menu of the browser lists the model's reports by name and
// chooses the one tables go to; with none chosen, a table goes to the first
// by name, which becomes the current one.
TEST_F(ReportUseCase, TheReportMenuChoosesTheReportTablesGoTo) {
  BuildRuCantilever(Db());
  TReporter* store = ModelReporter(Db());
  ASSERT_NE(store, nullptr);
  const int32_t walls = store->AddReport("Walls");
  const int32_t beams = store->AddReport("Beams");
  ASSERT_EQ(store->CurrentReport(), beams) << "the report added last is current";
  Browse([&](TfrmTbl& b) {
    TTreeNode* n = b.Builder().FindNode(2);
    ASSERT_NE(n, nullptr) << "the node table in the tree";
    n->MakeVisible();
    Application->ProcessMessages();
    const TRect r = n->DisplayRect(true);
    SendMouseDown(b.tvTablak, TMouseButton::mbLeft, r.Left + 4, (r.Top + r.Bottom) / 2);
    SendMouseUp(b.tvTablak, TMouseButton::mbLeft, r.Left + 4, (r.Top + r.Bottom) / 2);
    Application->ProcessMessages();
    ASSERT_NE(b.Grid, nullptr);
    b.Dokumentacio1Click(nullptr);
    ASSERT_EQ(b.miReportSet->Count(), 2);
    EXPECT_EQ(b.miReportSet->Items(0)->Caption(), "Beams");
    EXPECT_EQ(b.miReportSet->Items(1)->Caption(), "Walls");
    EXPECT_TRUE(b.miReportSet->Items(0)->Checked());
    EXPECT_FALSE(b.miReportSet->Items(1)->Checked());
    b.miReportSet->Items(1)->Click();
    EXPECT_EQ(store->CurrentReport(), walls);
    b.acReportAddTable->Execute();
    // No report chosen: the first by name takes the table.
    store->SetCurrentReport(0);
    b.acReportAddTable->Execute();
  });
  EXPECT_EQ(store->ItemCount(walls), 1);
  EXPECT_EQ(store->ItemCount(beams), 1);
  EXPECT_EQ(store->CurrentReport(), beams);
  EXPECT_EQ(store->ReportCount(), 2) << "no report added";
}
