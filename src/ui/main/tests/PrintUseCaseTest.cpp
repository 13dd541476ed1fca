// An engineer prints through the real main window: File, Header takes the
// model's two header lines, typed, and the model keeps them through save and
// reopen; the nodal displacements of an analysed cantilever, printed with
// Ctrl+P from the table browser, reach a print queue whose PDF shows the
// header lines, the page numbers and the table's last rows; File, Print file
// sends that PDF to the queue again, two copies, its bytes unchanged.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstddef>
#include <deque>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/settings/QuantityObjects.h"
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
#include "platform/vcl/Edits.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/TreeView.h"
#include "platform/vcl/tests/support/PrintServer.h"
#include "reports/HeaderDialog.h"
#include "reports/PrintDialogSettings.h"
#include "reports/PrintFileDialog.h"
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

// The cantilever: kPuBeams steel beams along x over kPuSpan, fixed at node
// 1, the tip pushed down by 10 kN in the one load case. Long enough for the
// nodal table to fill more than one page.
constexpr int32_t kPuBeams = 90, kPuTip = kPuBeams + 1;
constexpr double kPuSpan = 4.5, kPuE = 2.1e8, kPuI = 8e-5;
constexpr float kPuDown = -10;
constexpr int32_t kPuNodalTable = 2000;
// The tip deflection of a cantilever under a tip force: P L^3 / 3EI (m).
constexpr double kPuTipDeflection = double(kPuDown) * kPuSpan * kPuSpan * kPuSpan / (3 * kPuE * kPuI);

// The two header lines the engineer types: the second one with letters
// outside ASCII.
const char* const kPuFirstHeader = "Hall B, frame axis 3";
const char* const kPuSecondHeader = "Checked by \u00C9va Kov\u00E1cs";

void BuildPuCantilever(TKorvDataBase& db) {
  for (int32_t i = 0; i <= kPuBeams; ++i) db.Nodes().AddNode({kPuSpan * i / kPuBeams, 0, 0}, 0, false, 0);
  TMaterialRec m{};
  m.Name.Set("S235");
  m.Ex = m.Ey = kPuE;
  m.Poisson = 0.3;
  db.Materials().AddMaterial(m);
  TSzelvenyRec s{};
  s.Name.Set("bar");
  s.A = 0.01, s.It = 2e-4, s.Iy = s.Iz = kPuI, s.Width = s.Height = 0.2;
  db.Sections().AddSection(s);
  for (int32_t a = 1; a <= kPuBeams; ++a) {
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
  TTeherRec f = fixture::MakeLoad(1, kPuTip, 1);
  SetLoadSingle(f, 17, kPuDown);
  db.Loads().AddLoad(f);
}

// The pages of pdftotext's output (split at its form feeds).
std::vector<std::string> PuPages(const std::string& text) {
  std::vector<std::string> pages;
  std::string::size_type start = 0;
  for (std::string::size_type ff; (ff = text.find('\f', start)) != std::string::npos; start = ff + 1)
    pages.push_back(text.substr(start, ff - start));
  if (start < text.size() && text.find_first_not_of(" \n", start) != std::string::npos) pages.push_back(text.substr(start));
  return pages;
}

// Whether the text holds a number within 0.1 % of the value (either sign),
// as a word of its own.
bool HasPuNumber(const std::string& text, double value) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!(c == '-' || (c >= '0' && c <= '9'))) continue;
    if (i > 0 && (std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '.')) continue;
    char* end = nullptr;
    const double v = std::strtod(text.c_str() + i, &end);
    if (end == text.c_str() + i) continue;
    if (std::fabs(std::fabs(v) - std::fabs(value)) <= 1e-3 * std::fabs(value)) return true;
    i = size_t(end - text.c_str());
  }
  return false;
}

class PrintUseCase : public AnalysedWindowUse {
 protected:
  void SetUp() override {
    // The program prints on the default queue of a print server of the
    // test's own.
    ASSERT_NO_THROW(server_ = &korvan::test::SharedPrintServer());
    Printer().Refresh();
    Printer().SelectPrinter(-1);
    ownUnits_ = GetQuantityObject(20) == nullptr;
    if (ownUnits_) CreateQuantityObjects();
    AnalysedWindowUse::SetUp();
    ownDocTexts_ = DocumentTexts == nullptr;
    if (ownDocTexts_) ReloadDocumentTexts();
    LoadDefaultUnits(CurrentUnits);
    ApplyUnitSystem();
    // The print dialogs' choices of an earlier test (the first page number) do not carry over.
    ResetPrintDialogSettings();
    responder_.OnShowModal = [this](TForm& f) {
      if (dynamic_cast<TfrmEredmMegjelenites*>(&f)) return int(mrOk);
      if (auto* b = dynamic_cast<TfrmTbl*>(&f)) {
        ++browsers_;
        if (browse_) browse_(*b);
        b->btnOK->Click();
        return int(mrOk);
      }
      // The table print dialog: confirmed as it opens (every page), then
      // cancelled when it stays open after a failed print.
      if (dynamic_cast<TfrmComposer*>(&f)) {
        ++printDialogs_;
        if (printAnswers_.empty()) return int(mrCancel);
        const int answer = printAnswers_.front();
        printAnswers_.pop_front();
        return answer;
      }
      return other_ ? other_(f) : int(mrCancel);
    };
  }
  void TearDown() override {
    Printer().SelectPrinter(-1);
    AnalysedWindowUse::TearDown();
    CurrentUnits = units_;
    ApplyUnitSystem();
    if (ownUnits_) FreeQuantityObjects();
    if (ownDocTexts_) DocumentTexts.reset();
  }
  std::string SettingsFileName() const override { return "User_print_use.ini"; }

  TControl* Control(const char* name) const { return dynamic_cast<TControl*>(window_->FindComponent(name)); }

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

  // The cantilever saved under a name and analysed, the view on case 1.
  void AnalyseCantilever(const std::string& file) {
    BuildPuCantilever(Db());
    window_->Desktop->MarkModelChanged();
    responder_.FileNames = {file};
    Run("acMentesNevvel");
    AskYesNoProc = [](const std::string&, int32_t) { return true; };
    Run("acStatikaI");
    Application->ProcessMessages();
    for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
    ChooseResultComboObject(Control("cmbStatEset"), window_->ResultControls->FindStaticCaseItem(1, 0, 1, 0));
    Application->ProcessMessages();
  }

  // A click on the nodal displacements of the view's case in the tree.
  TCspElGrid* ShowNodalTable(TfrmTbl& b) {
    TTreeNode* n = b.Builder().FindNodeCase(kPuNodalTable, b.LastCaseIndex);
    EXPECT_NE(n, nullptr) << "the nodal table of the case in the tree";
    if (!n) return nullptr;
    n->MakeVisible();
    Application->ProcessMessages();
    const TRect r = n->DisplayRect(true);
    SendMouseDown(b.tvTablak, TMouseButton::mbLeft, r.Left + 4, (r.Top + r.Bottom) / 2);
    SendMouseUp(b.tvTablak, TMouseButton::mbLeft, r.Left + 4, (r.Top + r.Bottom) / 2);
    Application->ProcessMessages();
    auto* g = dynamic_cast<TCspElGrid*>(b.Grid);
    EXPECT_NE(g, nullptr) << "the nodal table is shown";
    return g;
  }

  // File, Header: the two lines typed over what the fields show, then OK or
  // Cancel.
  void TypeHeader(const std::string& first, const std::string& second, bool ok) {
    int32_t shown = 0;
    other_ = [&](TForm& f) {
      auto* d = dynamic_cast<TfrmHeader*>(&f);
      if (!d) return int(mrCancel);
      ++shown;
      for (const auto& [edit, text] : {std::pair{d->Edit1, first}, std::pair{d->Edit2, second}}) {
        edit->SetFocus();
        edit->SelectAll();
        SendText(edit, text);
      }
      (ok ? d->btnOK : d->btnCancel)->Click();
      return ok ? int(mrOk) : int(mrCancel);
    };
    Run("acFejlec");
    other_ = nullptr;
    EXPECT_EQ(shown, 1) << "File, Header opens the header dialog";
  }
  void ExpectHeader(const std::string& first, const std::string& second, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(Db().ProjectData.First.Get(), first);
    EXPECT_EQ(Db().ProjectData.Second.Get(), second);
  }

  // Ctrl+P on the nodal table of the browser; the table's window title.
  std::string PrintNodalTable() {
    std::string title;
    Browse([&](TfrmTbl& b) {
      TCspElGrid* g = ShowNodalTable(b);
      if (!g) return;
      b.SetActions();
      ASSERT_TRUE(b.acPrint->Enabled());
      printAnswers_ = {mrOk};
      const int32_t dialogs = printDialogs_;
      SendKey(g, 'P', ssCtrl);
      Application->ProcessMessages();
      EXPECT_GT(printDialogs_, dialogs) << "Ctrl+P opens the table print dialog";
      title = b.Title();
    });
    return title;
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
  std::function<int(TForm&)> other_;
  // What the table print dialog is answered with, one answer per round.
  std::deque<int> printAnswers_;
  int32_t printDialogs_ = 0;
  int32_t browsers_ = 0;
  bool ownUnits_ = false, ownDocTexts_ = false;
  TUnitSystem units_ = CurrentUnits;
};

}  // namespace

// File, Header: the two lines typed and kept with OK mark the model changed
// and come back with the saved model; Cancel keeps what the model had.
TEST_F(PrintUseCase, HeaderLinesTypedInFileHeaderAreKeptThroughSaveAndReopen) {
  const std::string file = folder_.File("Header.kvs");
  BuildPuCantilever(Db());
  window_->Desktop->MarkModelChanged();
  responder_.FileNames = {file};
  Run("acMentesNevvel");
  ASSERT_FALSE(Db().PendingChanges.Has(ckModified)) << "saved";

  TypeHeader(kPuFirstHeader, kPuSecondHeader, true);
  ExpectHeader(kPuFirstHeader, kPuSecondHeader, "typed, OK");
  EXPECT_TRUE(Db().PendingChanges.Has(ckModified)) << "the header lines belong to the model";
  TypeHeader("Other project", "Other engineer", false);
  ExpectHeader(kPuFirstHeader, kPuSecondHeader, "typed, Cancel");

  Run("acMent");
  ASSERT_FALSE(Db().PendingChanges.Has(ckModified)) << "saved";
  // The lines in memory overwritten, so that only the file can bring them back.
  Db().ProjectData.First.Set("");
  Db().ProjectData.Second.Set("");
  responder_.FileNames = {file};
  Run("acBetolt");
  Application->ProcessMessages();
  ASSERT_EQ(Db().GetFileName(), file);
  ExpectHeader(kPuFirstHeader, kPuSecondHeader, "reopened");
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
}

// Ctrl+P in the table browser prints the nodal displacements of the analysed
// cantilever on the default queue: every page under the typed header lines
// with its number, the tip's deflection P L^3 / 3EI on the last page with
// the table's last row as the grid shows it. File, Print file then sends that
// PDF to the queue with two copies: two jobs, each the file's bytes unchanged.
TEST_F(PrintUseCase, ResultTablePrintedFromTheBrowserThenSentAgainAsPrintFile) {
  const std::string file = folder_.File("Hall.kvs");
  AnalyseCantilever(file);
  TypeHeader(kPuFirstHeader, kPuSecondHeader, true);
  const size_t before = server_->Jobs().size();

  std::string title;
  std::vector<std::string> lastRow;
  Browse([&](TfrmTbl& b) {
    TCspElGrid* g = ShowNodalTable(b);
    if (!g) return;
    ASSERT_GT(g->FirstMinMaxRow, kPuTip) << "every node listed";
    // The table's last row as the grid prints it.
    const int32_t last = g->RowCount() - 1;
    for (int32_t c = 0; c < g->ColCount(); ++c) {
      int32_t code = 0;
      std::string text;
      g->GetCellText(last, c, true, code, text);
      if (!text.empty()) lastRow.push_back(text);
    }
    b.SetActions();
    ASSERT_TRUE(b.acPrint->Enabled());
    printAnswers_ = {mrOk};
    SendKey(g, 'P', ssCtrl);
    Application->ProcessMessages();
    // The table's caption is the window's title.
    title = b.Title();
    EXPECT_EQ(g->TableCaption(), title);
  });
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
  ASSERT_FALSE(lastRow.empty());
  ASSERT_FALSE(title.empty());

  const std::vector<korvan::test::TPrintedJob> printed = JobsAfter(before, 1);
  ASSERT_EQ(printed.size(), 1u) << "one job";
  const korvan::test::TPrintedJob& job = printed[0];
  EXPECT_EQ(job.Queue, korvan::test::TPrintServer::kPdfQueue);
  // The job is named by the model file and the table, cut to 31 characters.
  EXPECT_EQ(job.Title, ("Hall.kvs, " + title).substr(0, 31));
  const std::vector<std::string> pages = PuPages(korvan::test::PdfText(job.File));
  ASSERT_GE(pages.size(), 2u) << "the table fills more than one page";
  EXPECT_EQ(size_t(korvan::test::PdfPageCount(job.File)), pages.size());
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE("page " + std::to_string(i + 1));
    const std::string& page = pages[i];
    EXPECT_NE(page.find(kPuFirstHeader), std::string::npos) << page;
    EXPECT_NE(page.find(kPuSecondHeader), std::string::npos) << page;
    EXPECT_NE(page.find("Page " + std::to_string(i + 1)), std::string::npos) << page;
    EXPECT_NE(page.find("Hall.kvs"), std::string::npos) << "the model file";
    EXPECT_NE(page.find(title), std::string::npos) << page;
  }
  // The last page: the tip's deflection, and the last row's cells on one
  // line in the grid's order.
  const std::string& end = pages.back();
  EXPECT_TRUE(HasPuNumber(end, kPuTipDeflection * 1000)) << end;
  bool rowFound = false;
  std::istringstream lines(end);
  for (std::string line; !rowFound && std::getline(lines, line);) {
    size_t at = 0;
    bool all = true;
    for (const std::string& cell : lastRow) {
      const size_t hit = line.find(cell, at);
      if (hit == std::string::npos) {
        all = false;
        break;
      }
      at = hit + cell.size();
    }
    rowFound = all;
  }
  EXPECT_TRUE(rowFound) << "the last row on the last page\n" << end;

  // File, Print file: that PDF chosen, two copies, OK.
  const std::string pdf = korvan::test::ReadWholeFile(job.File);
  ASSERT_FALSE(pdf.empty());
  const std::string prn = folder_.File("Hall table.prn");
  {
    std::ofstream out(prn, std::ios::binary);
    out << pdf;
  }
  int32_t dialogs = 0;
  other_ = [&](TForm& f) {
    auto* d = dynamic_cast<TfrmPrintFileDlg*>(&f);
    if (!d) return int(mrCancel);
    ++dialogs;
    responder_.FileNames = {prn};
    d->sbBrowse->Click();
    d->edCopy->SetValue(2);
    d->btnOK->Click();
    return int(d->ModalResult());
  };
  Run("acPrintFile");
  other_ = nullptr;
  EXPECT_EQ(dialogs, 1) << "File, Print file opens the print file dialog";
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
  const std::vector<korvan::test::TPrintedJob> sent = JobsAfter(before + 1, 2);
  ASSERT_EQ(sent.size(), 2u) << "one job per copy";
  for (const korvan::test::TPrintedJob& copy : sent) {
    EXPECT_EQ(copy.Queue, korvan::test::TPrintServer::kPdfQueue);
    EXPECT_TRUE(korvan::test::ReadWholeFile(copy.File) == pdf) << "the print file's bytes unchanged: " << copy.File;
  }
}

// A printer that takes no jobs: Ctrl+P ends in one error box, nothing reaches
// a queue, and the next print on the default printer goes through.
TEST_F(PrintUseCase, ATableSentToAStoppedPrinterEndsInAnErrorBox) {
  AnalyseCantilever(folder_.File("Stopped.kvs"));
  const std::vector<std::string>& printers = Printer().PrinterList();
  int32_t stopped = -1;
  for (size_t i = 0; i < printers.size(); ++i)
    if (printers[i].rfind(korvan::test::TPrintServer::kStoppedQueue, 0) == 0) stopped = int32_t(i);
  ASSERT_GE(stopped, 0) << "the stopped queue is listed";
  Printer().SelectPrinter(stopped);
  server_->WaitUntilIdle();
  const size_t before = server_->Jobs().size();
  ShownWindowBoxes().clear();
  const int32_t dialogs = printDialogs_;
  PrintNodalTable();
  EXPECT_EQ(printDialogs_, dialogs + 2) << "the dialog stays open after the failed print, then is cancelled";
  ASSERT_EQ(ShownWindowBoxes().size(), 1u) << "one error box";
  EXPECT_NE(ShownWindowBoxes()[0].find(korvan::test::TPrintServer::kStoppedQueue), std::string::npos)
      << "the box names the printer: " << ShownWindowBoxes()[0];
  server_->WaitUntilIdle();
  EXPECT_EQ(server_->Jobs().size(), before) << "no job printed";

  ShownWindowBoxes().clear();
  Printer().SelectPrinter(-1);
  const std::string title = PrintNodalTable();
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
  const std::vector<korvan::test::TPrintedJob> printed = JobsAfter(before, 1);
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].Queue, korvan::test::TPrintServer::kPdfQueue);
  EXPECT_EQ(printed[0].Title, ("Stopped.kvs, " + title).substr(0, 31));
}
