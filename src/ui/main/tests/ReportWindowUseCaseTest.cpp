// An engineer makes a report of a table, a text and a picture through the
// real main window: the saved cantilever opened and analysed; F12, the nodal
// displacements of the case added to the report (F9); F10, the report
// window: a text in "heading 1" put first, a picture dragged from the
// gallery onto the table and moved above it, page 2 previewed, the report
// printed to the PDF queue (the heading, the table's last row and the page
// numbers in the PDF), written as RTF (LibreOffice's PDF of it shows the
// same), OK. Saved and reopened, F10 shows the report; a change there and
// Cancel leave it as it was.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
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
#include "model/core/KorvDataBase.h"
#include "model/core/ReportStoreOwner.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Jpeg.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/RichEdit.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/TreeView.h"
#include "platform/vcl/tests/support/PrintServer.h"
#include "reports/PrintDialogSettings.h"
#include "reports/Printer.h"
#include "reports/ReportEditor.h"
#include "reports/ReportPreview.h"
#include "reports/ReportWindow.h"
#include "reports/Reporter.h"
#include "reports/RtfManager.h"
#include "reports/TablePrintDialog.h"
#include "sections/SzelvenyRec.h"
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

// The cantilever along x: kRwParts steel beams over kRwSpan, fixed at node 1,
// the tip (the last node, the nodal table's last row) pushed down by kRwDown
// in the one load case. The tip sinks by P L^3 / (3 E I).
constexpr int32_t kRwParts = 120;
constexpr int32_t kRwNodes = kRwParts + 1;
constexpr double kRwSpan = 3, kRwE = 2.1e8, kRwI = 8e-6;
constexpr float kRwDown = -10;
constexpr double kRwTipMetres = double(kRwDown) * kRwSpan * kRwSpan * kRwSpan / (3 * kRwE * kRwI);
constexpr int32_t kRwNodalTable = 2000;
constexpr const char* kRwHeading = "Deflection of the crane beam";
constexpr const char* kRwPicture = "Crane beam.jpg";

void BuildRwCantilever(TKorvDataBase& db) {
  for (int32_t i = 0; i <= kRwParts; ++i) db.Nodes().AddNode({kRwSpan * i / kRwParts, 0, 0}, 0, false, 0);
  TMaterialRec m{};
  m.Name.Set("S235");
  m.Ex = m.Ey = kRwE;
  m.Poisson = 0.3;
  db.Materials().AddMaterial(m);
  TSzelvenyRec s{};
  s.Name.Set("bar");
  s.A = 0.01, s.It = 2e-5, s.Iy = s.Iz = kRwI, s.Width = s.Height = 0.1;
  db.Sections().AddSection(s);
  for (int32_t a = 1; a <= kRwParts; ++a) {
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
  TTeherRec f = fixture::MakeLoad(1, kRwNodes, 1);
  SetLoadSingle(f, 17, kRwDown);
  db.Loads().AddLoad(f);
}

std::string ReadRwFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The numbers of a line of text, in turn.
std::vector<double> RwNumbers(const std::string& line) {
  std::vector<double> numbers;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (!(c == '-' || (c >= '0' && c <= '9'))) continue;
    if (i > 0 && (std::isalnum(static_cast<unsigned char>(line[i - 1])) || line[i - 1] == '.')) continue;
    char* end = nullptr;
    const double v = std::strtod(line.c_str() + i, &end);
    if (end == line.c_str() + i) continue;
    numbers.push_back(v);
    i = size_t(end - line.c_str()) - 1;
  }
  return numbers;
}

// Whether the text holds the tip's row, the table's last node: a line that
// starts with the tip's node number and holds its deflection (in metres,
// centimetres or millimetres, as the units show it) within 0.5 %.
bool HasRwTipRow(const std::string& text) {
  // Negative numbers are printed with an en dash.
  std::string plain = text;
  for (size_t at; (at = plain.find("\u2013")) != std::string::npos;) plain.replace(at, 3, "-");
  std::istringstream lines(plain);
  for (std::string line; std::getline(lines, line);) {
    const std::vector<double> n = RwNumbers(line);
    if (n.empty() || n[0] != kRwNodes) continue;
    for (size_t k = 1; k < n.size(); ++k)
      for (const double scale : {1.0, 100.0, 1000.0})
        if (std::fabs(n[k] - kRwTipMetres * scale) <= 5e-3 * std::fabs(kRwTipMetres * scale)) return true;
  }
  return false;
}

// The pages of pdftotext's output (split at its form feeds).
std::vector<std::string> RwPages(const std::string& text) {
  std::vector<std::string> pages;
  std::string::size_type start = 0;
  for (std::string::size_type ff; (ff = text.find('\f', start)) != std::string::npos; start = ff + 1)
    pages.push_back(text.substr(start, ff - start));
  if (start < text.size() && text.find_first_not_of(" \n", start) != std::string::npos) pages.push_back(text.substr(start));
  return pages;
}

// What a report holds, item by item: kind and caption.
struct TRwItem {
  int32_t Kind = 0;
  std::string Caption;
  bool operator==(const TRwItem&) const = default;
};
std::vector<TRwItem> RwItems(TReporter& store, int32_t r) {
  std::vector<TRwItem> items;
  for (int32_t i = 1; i <= store.ItemCount(r); ++i) items.push_back({store.GetItemKind(r, i), store.GetItemCaption(r, i)});
  return items;
}
std::ostream& operator<<(std::ostream& out, const TRwItem& item) {
  return out << "{" << item.Kind << ", \"" << item.Caption << "\"}";
}

// A click of the mouse on a control, as the engineer clicks.
void ClickRw(TControl* c) {
  SendClick(c, 6, c->Height() / 2);
  Application->ProcessMessages();
}

class ReportWindowUseCase : public AnalysedWindowUse {
 protected:
  void SetUp() override {
    ASSERT_NO_THROW(server_ = &korvan::test::SharedPrintServer());
    Printer().Refresh();
    Printer().SelectPrinter(-1);
    ResetPrintDialogSettings();
    ownUnits_ = GetQuantityObject(20) == nullptr;
    if (ownUnits_) CreateQuantityObjects();
    // Every model the window opens has its report store, as at start-up.
    storeFactory_ = owners::ReportStoreFactory;
    InstallReportStore();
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
      if (auto* w = dynamic_cast<TfrmReport*>(&f)) {
        ++reportWindows_;
        // The set-up the window posts itself runs once it is on screen.
        Application->ProcessMessages();
        if (!report_) return int(mrCancel);
        report_(*w);
        return int(w->ModalResult());
      }
      if (auto* e = dynamic_cast<TfrmEditor*>(&f)) {
        ++editors_;
        if (!editor_) return int(mrCancel);
        editor_(*e);
        return int(e->ModalResult());
      }
      if (auto* p = dynamic_cast<TfrmReportPreview*>(&f)) {
        ++previews_;
        if (preview_) preview_(*p);
        return int(mrOk);
      }
      if (auto* d = dynamic_cast<TfrmComposer*>(&f)) {
        ++printDialogs_;
        if (!print_) return int(mrCancel);
        print_(*d);
        return int(d->ModalResult());
      }
      return int(mrCancel);
    };
  }
  void TearDown() override {
    Printer().SelectPrinter(-1);
    ResetPrintDialogSettings();
    AnalysedWindowUse::TearDown();
    owners::ReportStoreFactory = storeFactory_;
    CurrentUnits = units_;
    ApplyUnitSystem();
    if (ownUnits_) FreeQuantityObjects();
    if (ownDocTexts_) DocumentTexts.reset();
  }
  std::string SettingsFileName() const override { return "User_report_window_use.ini"; }

  TControl* Control(const char* name) const { return dynamic_cast<TControl*>(window_->FindComponent(name)); }
  TReporter& Store() const { return *ModelReporter(Db()); }

  // The cantilever saved under a name and opened from the file, analysed,
  // the view on case 1; a photograph of the beam in the model's images
  // folder, where the engineer keeps the report's pictures.
  void OpenAnalysedCantilever(const std::string& file) {
    BuildRwCantilever(Db());
    window_->Desktop->MarkModelChanged();
    responder_.FileNames = {file};
    Run("acMentesNevvel");
    responder_.FileNames = {file};
    Run("acBetolt");
    Application->ProcessMessages();
    ASSERT_EQ(Db().GetFileName(), file);
    ASSERT_EQ(Db().Nodes().Count(), kRwNodes);
    AskYesNoProc = [](const std::string&, int32_t) { return true; };
    Run("acStatikaI");
    Application->ProcessMessages();
    for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
    ChooseResultComboObject(Control("cmbStatEset"), window_->ResultControls->FindStaticCaseItem(1, 0, 1, 0));
    Application->ProcessMessages();
    const std::string images = Db().GetImagesFolder();
    std::filesystem::create_directories(images);
    TBitmap photo(640, 480);
    photo.Canvas().Brush.Color = clSilver;
    photo.Canvas().FillRect({0, 0, 640, 480});
    photo.Canvas().Rectangle(40, 200, 600, 240);
    TJPEGImage jpeg;
    jpeg.Assign(photo);
    jpeg.SaveToFile(images + kRwPicture);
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

  // F10 with the report window worked by the function (which closes it).
  void Reports(const std::function<void(TfrmReport&)>& work) {
    report_ = work;
    const int32_t before = reportWindows_;
    window_->UpdateAllActions();
    SendKey(window_, VK_F10);
    Application->ProcessMessages();
    report_ = nullptr;
    EXPECT_EQ(reportWindows_, before + 1) << "F10 opens the report window";
  }

  // A click on a node of the report window's tree.
  static void ClickNode(TfrmReport& w, TTreeNode* n) {
    ASSERT_NE(n, nullptr);
    n->MakeVisible();
    Application->ProcessMessages();
    const TRect r = n->DisplayRect(true);
    SendMouseDown(w.tvReport, TMouseButton::mbLeft, r.Left + 4, (r.Top + r.Bottom) / 2);
    SendMouseUp(w.tvReport, TMouseButton::mbLeft, r.Left + 4, (r.Top + r.Bottom) / 2);
    Application->ProcessMessages();
  }
  // The node of report r (1-based, in tree order), or of its item i.
  static TTreeNode* ReportNode(TfrmReport& w, int32_t r) {
    TTreeNode* n = w.tvReport->Items()->GetFirstNode();
    for (int32_t k = 1; n && k < r; ++k) n = n->getNextSibling();
    return n;
  }
  static TTreeNode* ItemNode(TfrmReport& w, int32_t r, int32_t i) {
    TTreeNode* n = ReportNode(w, r);
    n = n ? n->getFirstChild() : nullptr;
    for (int32_t k = 1; n && k < i; ++k) n = n->getNextSibling();
    return n;
  }

  std::string Reader(const std::string& command, const char* package) {
    const std::string out = folder_.File("reader.out");
    const int rc = std::system(("cd '" + folder_.File("") + "' && " + command + " > '" + out + "' 2>&1").c_str());
    EXPECT_NE(rc, 127 << 8) << command << ": not installed (scripts/install-deps installs " << package << ")";
    EXPECT_EQ(rc, 0) << command << "\n" << ReadRwFile(out);
    return ReadRwFile(out);
  }

  std::vector<korvan::test::TPrintedJob> JobsAfter(size_t before, size_t count) {
    std::vector<korvan::test::TPrintedJob> jobs;
    EXPECT_NO_THROW(jobs = server_->WaitForJobs(before + count)) << server_->Log();
    if (jobs.size() < before + count) return {};
    return {jobs.begin() + std::ptrdiff_t(before), jobs.end()};
  }

  korvan::test::TPrintServer* server_ = nullptr;
  TTestResponder responder_;
  std::function<void(TfrmTbl&)> browse_;
  std::function<void(TfrmReport&)> report_;
  std::function<void(TfrmEditor&)> editor_;
  std::function<void(TfrmReportPreview&)> preview_;
  std::function<void(TfrmComposer&)> print_;
  int32_t browsers_ = 0, reportWindows_ = 0, editors_ = 0, previews_ = 0, printDialogs_ = 0;
  bool ownUnits_ = false, ownDocTexts_ = false;
  TUnitSystem units_ = CurrentUnits;
  owners::TReportStoreFactory storeFactory_ = nullptr;
};

}  // namespace

TEST_F(ReportWindowUseCase, ReportOfTableTextAndPictureIsPrintedWrittenAsRtfAndKeptThroughSaveAndCancel) {
  const std::string file = folder_.File("Crane.kvs");
  OpenAnalysedCantilever(file);

  // F12: the nodal displacements of the case shown, F9 puts them into the
  // model's report.
  std::string table;
  Browse([&](TfrmTbl& b) {
    TTreeNode* n = b.Builder().FindNodeCase(kRwNodalTable, b.LastCaseIndex);
    ASSERT_NE(n, nullptr) << "the nodal table of the case in the tree";
    n->MakeVisible();
    Application->ProcessMessages();
    const TRect r = n->DisplayRect(true);
    SendMouseDown(b.tvTablak, TMouseButton::mbLeft, r.Left + 4, (r.Top + r.Bottom) / 2);
    SendMouseUp(b.tvTablak, TMouseButton::mbLeft, r.Left + 4, (r.Top + r.Bottom) / 2);
    Application->ProcessMessages();
    auto* g = dynamic_cast<TCspElGrid*>(b.Grid);
    ASSERT_NE(g, nullptr) << "the nodal table is shown";
    table = g->Title;
    b.SetActions();
    ASSERT_TRUE(b.acReportAddTable->Enabled());
    SendKey(g, VK_F9);
    Application->ProcessMessages();
  });
  ASSERT_EQ(Store().ReportCount(), 1);
  ASSERT_EQ(Store().ItemCount(1), 1);
  const std::string reportName = Store().GetReportName(1);

  // F10: the text, the picture, the preview, the print, the RTF, OK.
  const size_t jobsBefore = server_->Jobs().size();
  const std::string rtf = folder_.File("Crane report.rtf");
  int32_t previewPage = 0, previewPages = 0;
  Reports([&](TfrmReport& w) {
    ASSERT_FALSE(w.FReadOnly);
    ASSERT_NE(ItemNode(w, 1, 1), nullptr) << "the table in the tree";
    EXPECT_EQ(ItemNode(w, 1, 1)->Text(), table);

    // A new text in "heading 1", put first: the report's node selected.
    ClickNode(w, ReportNode(w, 1));
    editor_ = [&](TfrmEditor& e) {
      // The list offers the template's default font, then its headings.
      ASSERT_EQ(e.coStyles->Items()->Count(), 5);
      EXPECT_NE(e.coStyles->Items()->Strings(1).find('1'), std::string::npos) << e.coStyles->Items()->Strings(1);
      e.coStyles->SetItemIndex(1);
      e.coStylesChange(e.coStyles);
      e.reText->SetFocus();
      SendText(e.reText, kRwHeading);
      Application->ProcessMessages();
      ClickRw(e.btnOK);
    };
    w.acAddText->Execute();
    editor_ = nullptr;
    ASSERT_EQ(editors_, 1);
    ASSERT_EQ(Store().ItemCount(1), 2);
    EXPECT_EQ(Store().GetItemKind(1, 1), rikText);
    EXPECT_EQ(Store().RTFManager().GetStyle(Store().GetItemKey(1, 1)), 1) << "heading 1";

    // The photograph dragged from the gallery onto the table: it goes
    // after it; moved up, it stands above the table.
    auto* gallery = dynamic_cast<TListView*>(w.FindComponent("lvImages"));
    ASSERT_NE(gallery, nullptr) << "the gallery beside the tree";
    TListItem* photo = nullptr;
    for (int32_t i = 0; i < gallery->Items()->Count(); ++i)
      if (gallery->Items()->Item(i)->Caption() + ".jpg" == kRwPicture) photo = gallery->Items()->Item(i);
    ASSERT_NE(photo, nullptr) << "the images folder's photograph listed";
    // Where the photograph's row is: the first point down the list's
    // left edge that hits it.
    int32_t row = -1;
    for (int32_t y = 0; y < gallery->ClientHeight() && row < 0; ++y)
      if (gallery->GetItemAt(8, y) == photo) row = y;
    ASSERT_GE(row, 0) << "the photograph's row on screen";
    TTreeNode* target = ItemNode(w, 1, 2);
    ASSERT_NE(target, nullptr);
    const TRect to = target->DisplayRect(true);
    const TPoint press{8, row + 3};
    const TPoint drop = gallery->ScreenToClient(w.tvReport->ClientToScreen({to.Left + 4, (to.Top + to.Bottom) / 2}));
    SendMouseDown(gallery, TMouseButton::mbLeft, press.x, press.y);
    SendMouseMove(gallery, press.x + 10, press.y + 10, ssLeft);
    SendMouseMove(gallery, drop.x, drop.y, ssLeft);
    SendMouseUp(gallery, TMouseButton::mbLeft, drop.x, drop.y);
    Application->ProcessMessages();
    ASSERT_EQ(Store().ItemCount(1), 3) << "the picture dropped into the report";
    ASSERT_EQ(Store().GetItemKind(1, 3), rikPicture) << "after the table";
    ASSERT_EQ(w.CurrentPosition(), 3) << "the dropped picture selected";
    ClickRw(w.sbFel);
    EXPECT_EQ((RwItems(Store(), 1)),
              (std::vector<TRwItem>{{rikText, Store().GetItemCaption(1, 1)}, {rikPicture, Store().GetItemCaption(1, 2)},
                                    {rikTable, table}}));
    EXPECT_EQ(Store().GetItemKind(1, 2), rikPicture) << "the picture above the table";
    EXPECT_EQ(w.CurrentPosition(), 2) << "the moved picture stays selected";

    // The preview on the table's node, turned to page 2.
    ClickNode(w, ItemNode(w, 1, 3));
    preview_ = [&](TfrmReportPreview& p) {
      p.tePage->SetText("2");
      Application->ProcessMessages();
      previewPage = p.tePage->Value();
      previewPages = p.FComposer ? p.FComposer->FLastPage : 0;
    };
    w.acPreview->Execute();
    preview_ = nullptr;
    EXPECT_EQ(previews_, 1);
    EXPECT_EQ(previewPage, 2);
    EXPECT_GE(previewPages, 2) << "the report fills two pages or more";

    // Printed on the default queue, every page.
    print_ = [&](TfrmComposer& d) { ClickRw(d.btnOK); };
    w.acPrint->Execute();
    print_ = nullptr;
    EXPECT_EQ(printDialogs_, 1);

    // Written as RTF under the name the engineer gives.
    responder_.FileNames = {rtf};
    w.acRTF->Execute();
    ClickRw(w.btnOK);
  });
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
  const std::vector<TRwItem> made = RwItems(Store(), 1);
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(made[0].Kind, rikText);
  EXPECT_EQ(made[1].Kind, rikPicture);
  EXPECT_EQ(made[2], (TRwItem{rikTable, table}));

  // The PDF: the heading on page 1, the tip's row, every page numbered.
  const std::vector<korvan::test::TPrintedJob> printed = JobsAfter(jobsBefore, 1);
  ASSERT_EQ(printed.size(), 1u) << "one job";
  EXPECT_EQ(printed[0].Queue, korvan::test::TPrintServer::kPdfQueue);
  const std::string pdf = korvan::test::PdfText(printed[0].File);
  const std::vector<std::string> pages = RwPages(pdf);
  ASSERT_GE(pages.size(), 2u) << pdf;
  EXPECT_EQ(int32_t(pages.size()), previewPages) << "the pages the preview showed";
  // The cover with the contents comes first, unnumbered; the text, the
  // picture and the table begin on page 2.
  EXPECT_NE(pages[0].find(kRwHeading), std::string::npos) << "in the contents\n" << pages[0];
  EXPECT_NE(pages[1].find(kRwHeading), std::string::npos) << pages[1];
  EXPECT_NE(pages[1].find(kRwPicture), std::string::npos) << "the picture's caption\n" << pages[1];
  EXPECT_TRUE(HasRwTipRow(pdf)) << "the table's last node: " << kRwNodes << ", " << kRwTipMetres << " m\n" << pdf;
  for (size_t i = 1; i < pages.size(); ++i)
    EXPECT_NE(pages[i].find("Page " + std::to_string(i + 1) + "\n"), std::string::npos) << pages[i];

  // The RTF through LibreOffice: the same heading and last row.
  ASSERT_TRUE(sys::FileExists(rtf)) << rtf;
  Reader("soffice --headless -env:UserInstallation=file://" + folder_.File("lo") + " --convert-to pdf 'Crane report.rtf'",
         "libreoffice-writer-nogui");
  const std::string converted = Reader("pdftotext -layout 'Crane report.pdf' -", "poppler-utils");
  EXPECT_NE(converted.find(kRwHeading), std::string::npos) << converted;
  EXPECT_TRUE(HasRwTipRow(converted)) << converted;

  // Saved, reopened: F10 shows the report as it was made.
  Run("acMent");
  responder_.FileNames = {file};
  Run("acBetolt");
  Application->ProcessMessages();
  ASSERT_EQ(Db().GetFileName(), file);
  ASSERT_EQ(RwItems(Store(), 1), made) << "saved with the model";
  Reports([&](TfrmReport& w) {
    ASSERT_NE(ReportNode(w, 1), nullptr);
    EXPECT_EQ(ReportNode(w, 1)->Text(), reportName);
    for (int32_t i = 1; i <= 3; ++i) {
      ASSERT_NE(ItemNode(w, 1, i), nullptr) << i;
      EXPECT_EQ(ItemNode(w, 1, i)->Text(), made[size_t(i - 1)].Caption) << i;
    }
    // A change: the table deleted (asked, Yes), then Cancel.
    w.FConfirmDelete = false;
    ClickNode(w, ItemNode(w, 1, 3));
    w.acDelete->Execute();
    EXPECT_EQ(Store().ItemCount(1), 2);
    ClickRw(w.btnCancel);
  });
  EXPECT_EQ(RwItems(Store(), 1), made) << "Cancel restores the report";
  EXPECT_EQ(Store().ReportCount(), 1);
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
}
