// An engineer prints a portal frame through the real main window and its
// print dialogs: the saved frame opened, Ctrl+P over its front view at 1:100
// on the default queue, whose PDF shows the model file and the header lines;
// Ctrl+P again exports the drawing as DXF (an outside reader finds the beams
// at 1:100) and as a bitmap; F12, the nodal displacements printed from the
// browser's print dialog with the page range "1, 3" give two pages, and
// after saving and reopening the model the same print gives the same pages.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstddef>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/TreeView.h"
#include "platform/vcl/tests/support/PrintServer.h"
#include "reports/DrawingPrintDialog.h"
#include "reports/PrintDialogSettings.h"
#include "reports/Printer.h"
#include "reports/TablePrintDialog.h"
#include "sections/SzelvenyRec.h"
#include "tables/model/KVEGrid.h"
#include "tables/model/ModelTreeBuilder.h"
#include "tables/model/frmTbl.h"
#include "tables/results/NodalResultTables.h"
#include "tables/results/frmEredmMegjelenites.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ResultPageControls.h"
#include "ui/main/tests/AnalysedWindowUse.h"
#include "ui/main/tests/ResultComboProbe.h"
#include "ui/views/ModelViewDesktop.h"

namespace {

// The portal frame in the X-Z plane: two columns of kPdHeight at x = 0 and
// x = kPdSpan, fixed at their feet, joined by the beam at the top; each
// column in kPdColumnParts bars, the beam in kPdBeamParts, so that the nodes
// run as one chain from the left foot (node 1) to the right foot and the
// nodal table fills more than three pages.
constexpr double kPdSpan = 6, kPdHeight = 3;
constexpr int32_t kPdColumnParts = 60, kPdBeamParts = 120;
constexpr int32_t kPdNodes = 2 * kPdColumnParts + kPdBeamParts + 1;
constexpr int32_t kPdMidBeam = kPdColumnParts + kPdBeamParts / 2 + 1;
constexpr double kPdE = 2.1e8, kPdI = 8e-5;
constexpr float kPdDown = -20;
constexpr int32_t kPdNodalTable = 2000;
// The scale typed: 1:100, so a metre of the frame is 10 mm of paper.
constexpr int32_t kPdScale = 100;

const char* const kPdFirstHeader = "Depot C, portal frame 4";
const char* const kPdSecondHeader = "Designed by \u00C1d\u00E1m N\u00E9meth";

void BuildPdFrame(TKorvDataBase& db) {
  for (int32_t i = 0; i <= kPdColumnParts; ++i) db.Nodes().AddNode({0, 0, kPdHeight * i / kPdColumnParts}, 0, false, 0);
  for (int32_t i = 1; i < kPdBeamParts; ++i) db.Nodes().AddNode({kPdSpan * i / kPdBeamParts, 0, kPdHeight}, 0, false, 0);
  for (int32_t i = kPdColumnParts; i >= 0; --i)
    db.Nodes().AddNode({kPdSpan, 0, kPdHeight * i / kPdColumnParts}, 0, false, 0);
  TMaterialRec m{};
  m.Name.Set("S235");
  m.Ex = m.Ey = kPdE;
  m.Poisson = 0.3;
  db.Materials().AddMaterial(m);
  TSzelvenyRec s{};
  s.Name.Set("HEA 240");
  s.A = 0.00768, s.It = 4e-7, s.Iy = s.Iz = kPdI, s.Width = s.Height = 0.24;
  db.Sections().AddSection(s);
  for (int32_t a = 1; a < kPdNodes; ++a) {
    const int64_t beam = fixture::AddLine(db, a, a + 1, lkBeam, 1);
    TLineAttrRec attr = db.Lines().Attr(beam);
    attr.Section = 1;
    db.Lines().PutAttr(beam, attr);
  }
  for (const int32_t foot : {1, kPdNodes}) {
    TSupportRec r{};
    r.Node = foot;
    for (double& k : r.Stiffness) k = 1e12;
    db.Supports().AddSupport(r);
  }
  fixture::AddLoadCases(db, 1);
  TTeherRec f = fixture::MakeLoad(1, kPdMidBeam, 1);
  SetLoadSingle(f, 17, kPdDown);
  db.Loads().AddLoad(f);
  db.ProjectData.First.Set(kPdFirstHeader);
  db.ProjectData.Second.Set(kPdSecondHeader);
}

// The pages of pdftotext's output (split at its form feeds).
std::vector<std::string> PdPages(const std::string& text) {
  std::vector<std::string> pages;
  std::string::size_type start = 0;
  for (std::string::size_type ff; (ff = text.find('\f', start)) != std::string::npos; start = ff + 1)
    pages.push_back(text.substr(start, ff - start));
  if (start < text.size() && text.find_first_not_of(" \n", start) != std::string::npos) pages.push_back(text.substr(start));
  return pages;
}

// What the outside DXF reader makes of a file: its release, the audit's
// error count, whether the beams' layer is in the layer table, and the
// extents of the lines on that layer (mm of paper).
struct TPdDxf {
  bool read = false;
  std::string version, output;
  int32_t errors = -1, layers = 0, beamLines = 0;
  bool beamLayer = false;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

TPdDxf ReadPdDxf(const std::string& file, const std::string& beamLayer) {
  const std::string cmd =
      "/usr/bin/python3 -c \"import ezdxf,sys\n"
      "d=ezdxf.readfile(sys.argv[1])\n"
      "names=[l.dxf.name for l in d.layers]\n"
      "print(d.dxfversion, len(d.audit().errors), len(names), int(sys.argv[2] in names))\n"
      "xs=[];ys=[]\n"
      "for e in d.modelspace().query('LINE[layer==\\\"'+sys.argv[2]+'\\\"]'):\n"
      " xs+=[e.dxf.start.x,e.dxf.end.x];ys+=[e.dxf.start.y,e.dxf.end.y]\n"
      "print(len(xs)//2, min(xs or [0]), min(ys or [0]), max(xs or [0]), max(ys or [0]))\" '" +
      file + "' '" + beamLayer + "' 2>&1";
  TPdDxf r;
  std::FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) r.output += buf;
  const int status = ::pclose(p);
  std::istringstream in(r.output);
  int32_t hasLayer = 0;
  r.read = status == 0 && bool(in >> r.version >> r.errors >> r.layers >> hasLayer >> r.beamLines >> r.minX >> r.minY >>
                                r.maxX >> r.maxY);
  r.beamLayer = hasLayer != 0;
  return r;
}

// A value typed into a field as the user types it, the pause after typing
// ended.
template <class TField>
void TypePd(TField* field, const std::string& text) {
  field->SetFocus();
  field->SelectAll();
  SendText(field, text);
  if constexpr (requires { field->ReflectValue(); }) field->ReflectValue();
  Application->ProcessMessages();
}

// A click of the mouse on a button, a radio button or a check box.
void ClickPd(TControl* c) {
  SendClick(c, 6, c->Height() / 2);
  Application->ProcessMessages();
}

class PrintDialogsUseCase : public AnalysedWindowUse {
 protected:
  void SetUp() override {
    ASSERT_NO_THROW(server_ = &korvan::test::SharedPrintServer());
    Printer().Refresh();
    Printer().SelectPrinter(-1);
    // The print dialogs' choices of the program run start afresh.
    ResetPrintDialogSettings();
    ownUnits_ = GetQuantityObject(20) == nullptr;
    if (ownUnits_) CreateQuantityObjects();
    AnalysedWindowUse::SetUp();
    ownDocTexts_ = DocumentTexts == nullptr;
    if (ownDocTexts_) ReloadDocumentTexts();
    LoadDefaultUnits(CurrentUnits);
    ApplyUnitSystem();
    responder_.OnShowModal = [this](TForm& f) {
      if (dynamic_cast<TfrmEredmMegjelenites*>(&f)) return int(mrOk);
      if (auto* b = dynamic_cast<TfrmTbl*>(&f)) {
        ++browsers_;
        if (browse_) browse_(*b);
        b->btnOK->Click();
        return int(mrOk);
      }
      if (auto* d = dynamic_cast<TfrmDrawing*>(&f)) {
        ++drawingDialogs_;
        if (!drawing_) return int(mrCancel);
        drawing_(*d);
        return int(d->ModalResult());
      }
      if (auto* d = dynamic_cast<TfrmComposer*>(&f)) {
        ++tableDialogs_;
        if (!table_) return int(mrCancel);
        table_(*d);
        return int(d->ModalResult());
      }
      return int(mrCancel);
    };
  }
  void TearDown() override {
    Printer().SelectPrinter(-1);
    ResetPrintDialogSettings();
    AnalysedWindowUse::TearDown();
    CurrentUnits = units_;
    ApplyUnitSystem();
    if (ownUnits_) FreeQuantityObjects();
    if (ownDocTexts_) DocumentTexts.reset();
  }
  std::string SettingsFileName() const override { return "User_print_dialogs_use.ini"; }

  TControl* Control(const char* name) const { return dynamic_cast<TControl*>(window_->FindComponent(name)); }

  // The frame saved under a name, its header lines in memory cleared, then
  // opened from the file as the engineer opens it; the front view shown.
  void OpenSavedFrame(const std::string& file) {
    BuildPdFrame(Db());
    window_->Desktop->MarkModelChanged();
    responder_.FileNames = {file};
    Run("acMentesNevvel");
    ASSERT_FALSE(Db().PendingChanges.Has(ckModified)) << "saved";
    Db().ProjectData.First.Set("");
    Db().ProjectData.Second.Set("");
    responder_.FileNames = {file};
    Run("acBetolt");
    Application->ProcessMessages();
    ASSERT_EQ(Db().GetFileName(), file);
    ASSERT_EQ(Db().Nodes().Count(), kPdNodes);
    ASSERT_EQ(Db().ProjectData.First.Get(), kPdFirstHeader);
    Run("acNezetXZ");
    Application->ProcessMessages();
  }

  // Ctrl+P over the model view with the drawing print dialog worked by the
  // function (which clicks OK or Cancel).
  void PrintDrawing(const std::function<void(TfrmDrawing&)>& work) {
    drawing_ = work;
    const int32_t before = drawingDialogs_;
    window_->UpdateAllActions();
    SendKey(window_, 'P', ssCtrl);
    Application->ProcessMessages();
    drawing_ = nullptr;
    EXPECT_EQ(drawingDialogs_, before + 1) << "Ctrl+P opens the drawing print dialog";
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

  // The frame analysed, the view on case 1.
  void Analyse() {
    AskYesNoProc = [](const std::string&, int32_t) { return true; };
    Run("acStatikaI");
    Application->ProcessMessages();
    for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
    ChooseResultComboObject(Control("cmbStatEset"), window_->ResultControls->FindStaticCaseItem(1, 0, 1, 0));
    Application->ProcessMessages();
  }

  // F12, the nodal displacements of case 1 clicked in the tree, Print: the
  // table print dialog with the preview on, the range typed, OK. What the
  // dialog showed: the first page number and the range of all pages.
  struct TPdShown {
    int32_t firstPage = 0;
    std::string allPages;
  };
  TPdShown PrintNodalPages(const std::string& range) {
    TPdShown shown;
    table_ = [&](TfrmComposer& d) {
      shown.firstPage = d.edOldal->Value();
      if (!d.cbPreview->Checked()) ClickPd(d.cbPreview);
      ASSERT_TRUE(d.cbPreview->Checked());
      ASSERT_TRUE(d.rbOsszes->Checked()) << "all pages at first";
      shown.allPages = d.teTartomany->Text();
      ASSERT_TRUE(d.rbTartomany->Enabled()) << "the table has more than one page";
      ClickPd(d.rbTartomany);
      TypePd(d.teTartomany, range);
      ClickPd(d.btnOK);
    };
    const int32_t before = tableDialogs_;
    Browse([&](TfrmTbl& b) {
      TTreeNode* n = b.Builder().FindNodeCase(kPdNodalTable, b.LastCaseIndex);
      ASSERT_NE(n, nullptr) << "the nodal table of the case in the tree";
      n->MakeVisible();
      Application->ProcessMessages();
      const TRect r = n->DisplayRect(true);
      SendMouseDown(b.tvTablak, TMouseButton::mbLeft, r.Left + 4, (r.Top + r.Bottom) / 2);
      SendMouseUp(b.tvTablak, TMouseButton::mbLeft, r.Left + 4, (r.Top + r.Bottom) / 2);
      Application->ProcessMessages();
      auto* g = dynamic_cast<TCspElGrid*>(b.Grid);
      ASSERT_NE(g, nullptr) << "the nodal table is shown";
      ASSERT_GT(g->FirstMinMaxRow, kPdNodes) << "every node listed";
      b.SetActions();
      ASSERT_TRUE(b.acPrint->Enabled());
      SendKey(g, 'P', ssCtrl);
      Application->ProcessMessages();
    });
    table_ = nullptr;
    EXPECT_EQ(tableDialogs_, before + 1) << "Print in the browser opens the table print dialog";
    return shown;
  }

  // The jobs the server has finished once count more than before have.
  std::vector<korvan::test::TPrintedJob> JobsAfter(size_t before, size_t count) {
    std::vector<korvan::test::TPrintedJob> jobs;
    EXPECT_NO_THROW(jobs = server_->WaitForJobs(before + count)) << server_->Log();
    if (jobs.size() < before + count) return {};
    return {jobs.begin() + std::ptrdiff_t(before), jobs.end()};
  }

  korvan::test::TPrintServer* server_ = nullptr;
  TTestResponder responder_;
  std::function<void(TfrmTbl&)> browse_;
  std::function<void(TfrmDrawing&)> drawing_;
  std::function<void(TfrmComposer&)> table_;
  int32_t browsers_ = 0, drawingDialogs_ = 0, tableDialogs_ = 0;
  bool ownUnits_ = false, ownDocTexts_ = false;
  TUnitSystem units_ = CurrentUnits;
};

}  // namespace

// The saved frame opened, Ctrl+P over its front view: 1:100 on the printer,
// OK, one page in the default queue under the model file and the header
// lines. Ctrl+P again: DXF to a file, which the outside reader reads with the
// beams 60 x 30 mm on paper; a third time a bitmap of the size shown.
TEST_F(PrintDialogsUseCase, FrameViewPrintedAtOneToHundredThenExportedAsDxfAndBitmap) {
  const std::string file = folder_.File("Depot.kvs");
  OpenSavedFrame(file);
  const size_t before = server_->Jobs().size();

  PrintDrawing([&](TfrmDrawing& d) {
    ClickPd(d.btnNyomtato);
    ASSERT_TRUE(d.btnNyomtato->Checked()) << "the printer is ready";
    ASSERT_TRUE(d.rbArany->Enabled()) << "the front view takes a scale";
    ClickPd(d.rbArany);
    TypePd(d.edArany, std::to_string(kPdScale));
    ClickPd(d.btnOK);
  });
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
  const std::vector<korvan::test::TPrintedJob> printed = JobsAfter(before, 1);
  ASSERT_EQ(printed.size(), 1u) << "one job";
  EXPECT_EQ(printed[0].Queue, korvan::test::TPrintServer::kPdfQueue);
  EXPECT_EQ(korvan::test::PdfPageCount(printed[0].File), 1);
  const std::string text = korvan::test::PdfText(printed[0].File);
  for (const char* shown : {"Depot.kvs", kPdFirstHeader, kPdSecondHeader})
    EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;

  // DXF, release 2000 by the first filter.
  const std::string dxf = folder_.File("Depot front.dxf");
  responder_.FileNames = {dxf};
  responder_.OnDialog = [](TCommonDialog& dialog) {
    if (auto* save = dynamic_cast<TSaveDialog*>(&dialog)) save->FilterIndex = 1;
  };
  PrintDrawing([&](TfrmDrawing& d) {
    ASSERT_TRUE(d.btnDXF->Enabled()) << "a wireframe view offers DXF";
    ClickPd(d.btnDXF);
    ASSERT_TRUE(d.rbArany->Enabled());
    ClickPd(d.rbArany);
    TypePd(d.edArany, std::to_string(kPdScale));
    ClickPd(d.btnOK);
  });
  responder_.OnDialog = nullptr;
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
  const TPdDxf read = ReadPdDxf(dxf, DocumentText(943));
  ASSERT_TRUE(read.read) << read.output;
  EXPECT_EQ(read.version, "AC1015");
  EXPECT_EQ(read.errors, 0) << read.output;
  EXPECT_GE(read.layers, 90) << "the layers of the model drawing";
  EXPECT_TRUE(read.beamLayer) << read.output;
  EXPECT_GE(read.beamLines, kPdNodes - 1) << "every bar drawn\n" << read.output;
  // 6 m by 3 m at 1:100: 60 mm by 30 mm of paper.
  EXPECT_NEAR(read.maxX - read.minX, kPdSpan * 1000 / kPdScale, 0.5) << read.output;
  EXPECT_NEAR(read.maxY - read.minY, kPdHeight * 1000 / kPdScale, 0.5) << read.output;

  // A bitmap of the size the dialog shows.
  const std::string bmp = folder_.File("Depot front.bmp");
  responder_.FileNames = {bmp};
  int32_t width = 0, height = 0;
  PrintDrawing([&](TfrmDrawing& d) {
    ASSERT_TRUE(d.btnBMP->Enabled());
    ClickPd(d.btnBMP);
    width = int32_t(d.sex->Value());
    height = int32_t(d.sey->Value());
    ClickPd(d.btnOK);
  });
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
  ASSERT_GT(width, 0);
  ASSERT_GT(height, 0);
  const std::string bits = korvan::test::ReadWholeFile(bmp);
  ASSERT_GE(bits.size(), 54u) << "a bitmap file: " << bmp;
  EXPECT_EQ(bits.substr(0, 2), "BM");
  const auto word = [&bits](size_t at) {
    return int32_t(uint8_t(bits[at]) | uint8_t(bits[at + 1]) << 8 | uint8_t(bits[at + 2]) << 16 |
                   uint32_t(uint8_t(bits[at + 3])) << 24);
  };
  EXPECT_EQ(word(2), int32_t(bits.size())) << "the size in the header is the file's";
  EXPECT_EQ(word(18), width);
  EXPECT_EQ(std::abs(word(22)), height);
  EXPECT_EQ(server_->Jobs().size(), before + 1) << "nothing more printed";
}

// F12 on the analysed frame, the nodal displacements printed with the range
// "1, 3": two pages, the first and the third of the table under the header
// lines. Saved, reopened and printed again the same way: the same two pages,
// their numbers continuing after the pages the first print laid out.
TEST_F(PrintDialogsUseCase, TablePagesChosenByRangeAreTheSameAfterSaveAndReopen) {
  const std::string file = folder_.File("Depot.kvs");
  OpenSavedFrame(file);
  Analyse();
  const size_t before = server_->Jobs().size();
  const TPdShown first = PrintNodalPages("1, 3");
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
  EXPECT_EQ(first.firstPage, 1);
  int32_t laidOut = 0;
  ASSERT_EQ(std::sscanf(first.allPages.c_str(), "1-%d", &laidOut), 1) << first.allPages;
  ASSERT_GE(laidOut, 3) << "the table fills three pages or more";
  const std::vector<korvan::test::TPrintedJob> printed = JobsAfter(before, 1);
  ASSERT_EQ(printed.size(), 1u) << "one job";
  EXPECT_EQ(korvan::test::PdfPageCount(printed[0].File), 2);
  const std::vector<std::string> pages = PdPages(korvan::test::PdfText(printed[0].File));
  ASSERT_EQ(pages.size(), 2u);
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE("printed page " + std::to_string(i + 1));
    EXPECT_NE(pages[i].find(kPdFirstHeader), std::string::npos) << pages[i];
    EXPECT_NE(pages[i].find(kPdSecondHeader), std::string::npos) << pages[i];
    EXPECT_NE(pages[i].find("Depot.kvs"), std::string::npos) << pages[i];
  }
  EXPECT_NE(pages[0].find("Page 1\n"), std::string::npos) << pages[0];
  EXPECT_NE(pages[1].find("Page 3\n"), std::string::npos) << pages[1];

  Run("acMent");
  ASSERT_FALSE(Db().PendingChanges.Has(ckModified)) << "saved";
  responder_.FileNames = {file};
  Run("acBetolt");
  Application->ProcessMessages();
  ASSERT_EQ(Db().GetFileName(), file);
  const TPdShown second = PrintNodalPages("1, 3");
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
  EXPECT_EQ(second.firstPage, 1 + laidOut) << "the numbering goes on";
  EXPECT_EQ(second.allPages, first.allPages);
  const std::vector<korvan::test::TPrintedJob> again = JobsAfter(before + 1, 1);
  ASSERT_EQ(again.size(), 1u) << "one job";
  EXPECT_EQ(korvan::test::PdfPageCount(again[0].File), 2);
  std::vector<std::string> expected = pages;
  for (size_t i = 0; i < expected.size(); ++i) {
    const std::string number = "Page " + std::to_string(2 * i + 1) + "\n";
    const size_t at = expected[i].find(number);
    ASSERT_NE(at, std::string::npos);
    expected[i].replace(at, number.size(), "Page " + std::to_string(2 * i + 1 + laidOut) + "\n");
  }
  EXPECT_EQ(PdPages(korvan::test::PdfText(again[0].File)), expected) << "the same pages after reopening";
}
