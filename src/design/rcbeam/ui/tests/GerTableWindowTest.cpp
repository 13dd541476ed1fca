// The beam reinforcement tables as windows: offered only after a successful
// design, two rows per design point read from the window's chain, the
// torsion columns hidden without torsion, going to a point, the column
// layout kept under the table's id, and the report snapshot that leaves a
// table file and a report entry together or neither.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis/tests/AnalysedModels.h"
#include "design/rcbeam/beam/BeamReinforcementTable.h"
#include "design/rcbeam/ui/GerTableReport.h"
#include "design/rcbeam/ui/frGerEll.h"
#include "design/rcbeam/ui/frmGerVasTabla.h"
#include "design/rcbeam/ui/tests/GerEllModels.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ProgramStartup.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/MinMax.h"
#include "loads/data/DesignFormulas.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ReportStoreOwner.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/SysDirScan.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/TestResponder.h"
#include "reports/GridManager.h"
#include "reports/TablePrintDialog.h"
#include "tables/model/frmGoTo.h"
#include "ui/controls/KvComp00.h"
#include "reports/Reporter.h"
#include "ui/controls/SajatGrid.h"

namespace {

// The two-span beam designed in the beam window; the report store is
// installed before the model is made, so that the model owns one.
class GerTableWindowTest : public ::testing::Test {
 protected:
  static std::unique_ptr<analysed::TAnalysedModel> MakeModel() {
    InstallReportStore();
    return std::make_unique<analysed::TAnalysedModel>();
  }
  void SetUp() override {
    OpenTextTables();
    int32_t concrete = 0, steel = 0;
    gerell_test::BuildTwoSpans(m->db, concrete, steel);
    ASSERT_TRUE(m->Run()) << analysed::TAnalysedModel::Error();
    for (int32_t l = 1; l <= 4; ++l) m->db.Lines().SetFlag(l, kFlagsSelected, true);
    saved_ = ReleaseDesignFormulas();
    InstallBeamDesignFormulas();
    w = NewForm<TfrmGerEll>(nullptr, &m->db);
    ASSERT_TRUE(w->ChainLoaded);
    rec = gerell_test::DesignableRecord(w->Params, concrete, steel);
    w->Dialogs.Parameters = [this](TBeamDesignRec& r) {
      r = rec;
      return true;
    };
  }
  void TearDown() override {
    if (w) w->Free();
    InstallDesignFormulas(std::move(saved_));
    ShowErrorProc = nullptr;
    owners::ReportStoreFactory = factory_;
  }

  owners::TReportStoreFactory factory_ = owners::ReportStoreFactory;
  std::unique_ptr<analysed::TAnalysedModel> m = MakeModel();
  std::unique_ptr<TDesignFormulas> saved_;
  TTestResponder responder;
  TfrmGerEll* w = nullptr;
  TBeamDesignRec rec{};
};

// The tables are offered exactly while a successful design stands.
TEST_F(GerTableWindowTest, TablesAreOfferedOnlyAfterASuccessfulDesign) {
  TAction* table = w->LaterAction("acTablazat");
  TAction* summary = w->LaterAction("acTablazatKivonat");
  w->UpdateActionStates();
  EXPECT_FALSE(table->Enabled());
  EXPECT_FALSE(summary->Enabled());
  ASSERT_TRUE(w->acGerParaExecute());
  ASSERT_TRUE(w->Chain->DesignDone);
  EXPECT_TRUE(table->Enabled());
  EXPECT_TRUE(summary->Enabled());
  // No stirrup legs: the design fails and the tables go.
  TGerParamRec damaged = TGerParamRec::FromModel(rec);
  damaged.SetLegs(0);
  rec = damaged.ToModel();
  ASSERT_TRUE(w->acGerParaExecute());
  EXPECT_FALSE(w->Chain->DesignDone);
  EXPECT_FALSE(table->Enabled());
  EXPECT_FALSE(summary->Enabled());
}

TEST_F(GerTableWindowTest, TheTableShowsTwoRowsPerPointAndHidesTorsion) {
  ASSERT_TRUE(w->acGerParaExecute());
  const int32_t n = int32_t(w->Chain->BendingResults.size());
  ASSERT_GT(n, 10);
  auto* t = NewForm<TfrmGerVasTabla>(nullptr, m->db, *w->Chain);
  t->Show();
  TTmrDrawGrid* g = t->Grid;
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->DataRowCount(), 2 * n + 1);
  EXPECT_EQ(g->ColumnCount(), 16);  // Eurocode
  EXPECT_EQ(g->LineColor, clNavy);
  EXPECT_EQ(g->TablaTipus(), ttOlvashato);
  EXPECT_EQ(t->Caption(), ProgramText(kGerTextTableCaption));
  // The beam carries no torsion: T and Asl stay hidden.
  EXPECT_FALSE(g->Columns[14].Visible);
  EXPECT_FALSE(g->Columns[15].Visible);
  EXPECT_TRUE(g->Columns[10].Visible);
  // Point 3's first row is grid row 6.
  EXPECT_TRUE(t->GoToPoint(3));
  EXPECT_EQ(g->Row(), 6);
  EXPECT_FALSE(t->GoToPoint(n + 1));
  // The layout is kept under id 120 when the window closes.
  g->Columns[3].Visible = false;
  t->DoneWindow();
  const std::vector<TColumnLayoutRec> kept = ReadColumnLayout(m->db.TablaParam(), 120, 16);
  ASSERT_EQ(kept.size(), 16u);
  EXPECT_EQ(kept[3].shown, 0);
  t->Free();
  // A new table takes the kept layout.
  auto* again = NewForm<TfrmGerVasKivonat>(nullptr, m->db, *w->Chain);
  again->Show();
  EXPECT_EQ(again->Grid->ColumnCount(), 12);
  EXPECT_EQ(again->Table->LayoutId(), 123);
  EXPECT_EQ(again->Grid->DataRowCount(), int32_t(again->Table->SignificantPoints().size()) + 1);
  again->Free();
}

// The window's actions: the beam window opens the table modally (its
// button up again afterwards), go-to takes a point number, printing hands
// the composer the grid under the window's title.
TEST_F(GerTableWindowTest, ActionsOpenTheTableGoToAPointAndPrint) {
  ASSERT_TRUE(w->acGerParaExecute());
  std::vector<std::string> captions;
  responder.OnShowModal = [&captions](TForm& f) {
    captions.push_back(f.Caption());
    return int(mrOk);
  };
  w->LaterAction("acTablazatKivonat")->Execute();
  w->LaterAction("acTablazat")->Execute();
  ASSERT_EQ(captions.size(), 2u);
  EXPECT_EQ(captions[0], ProgramText(kGerTextSummaryCaption));
  EXPECT_EQ(captions[1], ProgramText(kGerTextTableCaption));
  EXPECT_FALSE(w->btnTablazat->Down());

  auto* t = NewForm<TfrmGerVasTabla>(nullptr, m->db, *w->Chain);
  t->Show();
  responder.OnShowModal = [](TForm& f) {
    if (auto* go = dynamic_cast<TfrmGoTo*>(&f)) go->teRange->SetText("5");
    return int(mrOk);
  };
  t->acGoto->Execute();
  EXPECT_EQ(t->Grid->Row(), 10);
  bool composed = false;
  responder.OnShowModal = [&composed, t](TForm& f) {
    auto* c = dynamic_cast<TfrmComposer*>(&f);
    composed = c && c->FGrids.size() == 1 && c->FGrids[0] == t->Grid && t->Grid->TitleRequired;
    return int(mrCancel);
  };
  t->acPrint->Execute();
  EXPECT_TRUE(composed);
  EXPECT_EQ(t->Grid->Title1, t->Title());
  t->Free();
}

// The snapshot: a new table file in the images folder named by a new table
// item of the beam report; a second snapshot takes another name.
TEST_F(GerTableWindowTest, TheReportSnapshotWritesANewFileAndItsEntry) {
  ASSERT_TRUE(w->acGerParaExecute());
  TReporter* store = ModelReporter(m->db);
  ASSERT_NE(store, nullptr);
  const std::string folder = m->db.GetImagesFolder();
  auto* t = NewForm<TfrmGerVasKivonat>(nullptr, m->db, *w->Chain);
  t->Show();
  ASSERT_TRUE(t->acDokFotoStep(t)) << t->LastSnapshotError;
  const std::string first = t->LastSnapshotFile;
  EXPECT_TRUE(sys::FileExists(first));
  EXPECT_EQ(first.substr(0, folder.size()), folder);
  const int32_t r = store->IndexOfReport(DocumentText(kGerDocReportName));
  ASSERT_GT(r, 0);
  ASSERT_EQ(store->ItemCount(r), 1);
  EXPECT_EQ(store->GetItemKind(r, 1), rikTable);
  const int32_t s = store->GetItemKey(r, 1);
  EXPECT_EQ(first.substr(first.find_last_of('/') + 1), store->GridManager().GetFileName(s));
  EXPECT_EQ(store->GridManager().GetTitle(s), t->Title());
  // The report reads the table back from its file, row for row.
  {
    TGridRunState kept(m->db, store->GridManager().Link());
    TTmrDrawGrid* back = store->GridManager().LoadGrid(s);
    ASSERT_NE(back, nullptr) << store->GridManager().LastError();
    EXPECT_EQ(back->DataRows, t->Grid->DataRowCount());
    EXPECT_EQ(back->ColumnCount(), t->Grid->ColumnCount());
  }
  ASSERT_TRUE(t->acDokFotoStep(t));
  EXPECT_NE(t->LastSnapshotFile, first);
  EXPECT_EQ(store->ItemCount(r), 2);
  t->Free();
  sys::RemoveFolderTree(folder);
}

// Pictures of both windows over the designed two-span beam, in the
// program's units and fonts (looked at, not compared).
TEST_F(GerTableWindowTest, PicturesOfBothTables) {
  const TFontSettings fonts = ProgramFonts;
  const TUnitSystem units = CurrentUnits;
  ProgramFonts = TKorvIniFile::DefaultFonts();
  const bool own = GetQuantityObject(30) == nullptr;
  if (own) CreateQuantityObjects();
  LoadDefaultUnits(CurrentUnits);
  ApplyUnitSystem();
  ASSERT_TRUE(w->acGerParaExecute());
  for (bool summary : {false, true}) {
    TfrmGerVasTabla* t = summary ? NewForm<TfrmGerVasKivonat>(nullptr, m->db, *w->Chain)
                                 : NewForm<TfrmGerVasTabla>(nullptr, m->db, *w->Chain);
    t->SetWidth(1000);
    t->Show();
    const std::string name =
        std::string(KORVAN_BIN_DIR) + "/../rcbeam-" + (summary ? "summary" : "table") + ".png";
    EXPECT_TRUE(GrabToPng(t, name)) << name;
    t->Free();
  }
  CurrentUnits = units;
  ApplyUnitSystem();
  if (own) FreeQuantityObjects();
  ProgramFonts = fonts;
}

// A name taken by a link before the file could take it is never written
// through: the link's target stays untouched and the next name is used.
TEST(GerTableFileTest, ANameTakenMeanwhileIsNeverWrittenThrough) {
  OpenTextTables();
  const std::string folder = sys::CreatePrivateTempFolder("gertbl");
  ASSERT_FALSE(folder.empty());
  const std::string target = folder + "target.txt";
  {
    std::string error;
    ASSERT_FALSE(WriteNewTableFile(folder, "x", [&] { return std::string(); }, error).size());
    EXPECT_FALSE(error.empty());
  }
  {
    // A folder that is not there: nothing written, the reason told.
    std::string error;
    EXPECT_TRUE(WriteNewTableFile(folder + "missing/", "x", [&] { return folder + "missing/B0000.tbl"; }, error)
                    .empty());
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(sys::FolderExists(folder + "missing/"));
  }
  ASSERT_TRUE(sys::WriteFileWhole(target, "keep", 4).ok);
  std::filesystem::create_symlink(target, folder + "B0000.tbl");
  int32_t calls = 0;
  std::string error;
  const std::string written = WriteNewTableFile(
      folder, "table", [&] { return folder + (calls++ == 0 ? "B0000.tbl" : "B0001.tbl"); }, error);
  EXPECT_EQ(written, folder + "B0001.tbl");
  EXPECT_EQ(calls, 2);
  std::string kept(4, '\0');
  std::FILE* f = std::fopen(target.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fread(kept.data(), 1, 4, f), 4u);
  std::fclose(f);
  EXPECT_EQ(kept, "keep");
  // Nothing but the three names is left: no temporary file.
  EXPECT_EQ(sys::ListFolder(folder).size(), 3u);
  sys::RemoveFolderTree(folder);
}

}  // namespace
