// Print files sent from the print file dialog to a print server of the
// test's own: every copy is a job of its own whose document is the file's
// bytes unchanged, the progress runs over files times copies, sent files
// leave the list; files the queue cannot take (empty, not a document it
// accepts) and a queue that refuses jobs give one error box per try and the
// file stays listed. The printer lines show the selected queue's name, state
// and port; the capability tree shows the queue's papers, bins and
// resolutions and is saved as a text report.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/text/CheckedFormat.h"
#include "platform/system/SysFiles.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/tests/support/PrintServer.h"
#include "reports/PrintFileDialog.h"
#include "reports/PrintFileList.h"
#include "reports/PrintFileSend.h"
#include "reports/PrinterCapabilities.h"
#include "ui/controls/KvComp00.h"

namespace {

using korvan::test::TPrintServer;

std::vector<std::string> PrintFileSendBoxes;

// A one-page PDF document with one line of text.
std::string PrintFileSendPdf(const std::string& text) {
  const std::string stream = "BT /F1 24 Tf 72 720 Td (" + text + ") Tj ET";
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
      "<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t o : offsets) {
    char line[24];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

struct PrintFileSendTest : ::testing::Test {
  TTestResponder answers;
  std::string folder;
  TForm* barForm = nullptr;
  double barMax = 0;
  void SetUp() override {
    ASSERT_NO_THROW(korvan::test::SharedPrintServer());
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    PrintFileSendBoxes.clear();
    ShowErrorProc = [](const std::string& text) { PrintFileSendBoxes.push_back(text); };
    ShowWarningProc = [](const std::string& text, int32_t) { PrintFileSendBoxes.push_back(text); };
    folder = sys::CreatePrivateTempFolder("printfilesend");
    barForm = NewForm<TForm>(nullptr);
    ProcessBar = new TProcessBar(barForm);
    ProcessBar->SetParent(barForm);
    ProcessBar->OnProgress = [this](TObject*) { barMax = std::max(barMax, ProcessBar->Max()); };
    ASSERT_TRUE(SelectPrintFileQueue(TPrintServer::kPdfQueue));
  }
  void TearDown() override {
    if (barForm) barForm->Free();
    ProcessBar = nullptr;
    SelectPrintFileQueue(TPrintServer::kPdfQueue);
    ShowErrorProc = nullptr;
    ShowWarningProc = nullptr;
    sys::RemoveFolderTree(folder);
    CloseTextTables();
    ProgramDir.clear();
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string file = folder + name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }
  // Runs the dialog with the files listed and the copies typed, presses OK
  // once and answers the modal result it closed with (cancel when it stayed
  // open and was cancelled).
  TModalResult Run(TfrmPrintFileDlg* d, const std::vector<std::string>& files, int copies) {
    answers.FileNames.push_back(files.front());
    answers.OnDialog = [files](TCommonDialog& dialog) {
      auto& open = dynamic_cast<TOpenDialog&>(dialog);
      for (const std::string& f : files) open.Files()->Add(f);
    };
    int rounds = 0;
    answers.OnShowModal = [&, d, copies](TForm&) {
      if (++rounds > 1) return int(mrCancel);
      d->sbBrowse->Click();
      d->edCopy->SetValue(copies);
      return int(mrOk);
    };
    return d->ShowModal();
  }
};

TEST_F(PrintFileSendTest, EachCopyOfEachFileReachesTheQueueUnchanged) {
  TPrintServer& server = korvan::test::SharedPrintServer();
  const size_t before = server.Jobs().size();
  const std::string first = Write("first.prn", PrintFileSendPdf("First print file"));
  const std::string second = Write("second.prn", PrintFileSendPdf("Second print file"));
  TfrmPrintFileDlg* d = NewForm<TfrmPrintFileDlg>(nullptr);
  // Before each copy: the position and the files still listed.
  std::vector<std::pair<int, size_t>> steps;
  ProcessBar->OnProgress = [&](TObject*) {
    barMax = std::max(barMax, ProcessBar->Max());
    if (ProcessBar->Position() > 0) steps.push_back({int(ProcessBar->Position()), d->ListedFiles().size()});
  };
  // Chosen first, second: listed second, first.
  EXPECT_EQ(Run(d, {first, second}, 3), mrOk);
  EXPECT_EQ(barMax, 6);
  // The file sent first leaves the list after its third copy.
  const std::vector<std::pair<int, size_t>> expected = {{1, 2}, {2, 2}, {3, 2}, {4, 1}, {5, 1}, {6, 1}};
  EXPECT_EQ(steps, expected);
  EXPECT_TRUE(d->ListedFiles().empty());
  EXPECT_TRUE(PrintFileSendBoxes.empty());
  d->Free();
  const std::vector<korvan::test::TPrintedJob> jobs = server.WaitForJobs(before + 6);
  ASSERT_EQ(jobs.size(), before + 6);
  for (size_t k = 0; k < 6; ++k) {
    const korvan::test::TPrintedJob& job = jobs[before + k];
    EXPECT_EQ(job.Queue, TPrintServer::kPdfQueue);
    EXPECT_EQ(job.Copies, 1);
    EXPECT_EQ(korvan::test::ReadWholeFile(job.File), korvan::test::ReadWholeFile(k < 3 ? second : first)) << k;
  }
  EXPECT_NE(korvan::test::PdfText(jobs[before].File).find("Second print file"), std::string::npos);
}

TEST_F(PrintFileSendTest, FilesTheQueueDoesNotTakeStayListedWithOneBoxPerTry) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* queue;
    int copies;
    size_t boxes;
  };
  const Case cases[] = {
      {"an empty file", "", TPrintServer::kPdfQueue, 1, 1},
      {"bytes that are no document the queue takes", std::string("\x01\x02\x03\xFE\xFF binary", 12), TPrintServer::kPdfQueue, 1, 1},
      {"a queue that refuses jobs", PrintFileSendPdf("refused"), TPrintServer::kStoppedQueue, 1, 1},
      {"every copy is tried", "", TPrintServer::kPdfQueue, 2, 2},
  };
  TPrintServer& server = korvan::test::SharedPrintServer();
  for (const Case& c : cases) {
    PrintFileSendBoxes.clear();
    server.WaitUntilIdle();
    const size_t before = server.Jobs().size();
    ASSERT_TRUE(SelectPrintFileQueue(c.queue)) << c.what;
    const std::string file = Write("bad.prn", c.bytes);
    TfrmPrintFileDlg* d = NewForm<TfrmPrintFileDlg>(nullptr);
    EXPECT_EQ(Run(d, {file}, c.copies), mrCancel) << c.what << ": the dialog stayed open";
    EXPECT_EQ(d->ListedFiles(), std::vector<std::string>{file}) << c.what;
    ASSERT_EQ(PrintFileSendBoxes.size(), c.boxes) << c.what;
    for (const std::string& box : PrintFileSendBoxes)
      EXPECT_NE(box.find(Format(ProgramText(4933), file)), std::string::npos) << c.what << ": " << box;
    d->Free();
    server.WaitUntilIdle();
    EXPECT_EQ(server.Jobs().size(), before) << c.what << ": nothing was printed";
  }
}

TEST_F(PrintFileSendTest, ThePrinterLinesShowTheSelectedQueue) {
  struct Case {
    const char* queue;
    int32_t state;
  };
  const Case cases[] = {{TPrintServer::kPdfQueue, 3781}, {TPrintServer::kStoppedQueue, 3797}};
  korvan::test::SharedPrintServer().WaitUntilIdle();
  for (const Case& c : cases) {
    ASSERT_TRUE(SelectPrintFileQueue(c.queue));
    TfrmPrintFileDlg* d = NewForm<TfrmPrintFileDlg>(nullptr);
    d->Show();
    EXPECT_EQ(d->Label13->Caption(), std::string(" ") + c.queue);
    EXPECT_EQ(d->FPrinterName, c.queue);
    const std::string status = d->Label14->Caption();
    EXPECT_EQ(status.substr(status.size() - ProgramText(c.state).size()), ProgramText(c.state)) << status;
    EXPECT_GT(d->Label15->Caption().size(), 1u) << "the port";
    EXPECT_TRUE(d->Button1->Enabled());
    EXPECT_TRUE(d->edCopy->Enabled());
    d->Free();
  }
}

TEST_F(PrintFileSendTest, TheCapabilityTreeOfTheQueueAndItsReport) {
  TfrmPrinterCapabilities* d = NewForm<TfrmPrinterCapabilities>(nullptr);
  d->laPrinter->SetCaption(std::string("  ") + TPrintServer::kPdfQueue + " ");
  EXPECT_EQ(d->Caption(), ProgramText(4497));
  EXPECT_FALSE(d->btnCancel->Visible());
  const std::vector<TCapsNode> rows = d->TreeRows();
  auto has = [&rows](const std::string& text, int level) {
    for (const TCapsNode& r : rows)
      if (r.Text == text && r.Level == level) return true;
    return false;
  };
  EXPECT_TRUE(has("A4 (210 x 297 mm)", 1));
  EXPECT_TRUE(has("Letter (216 x 279 mm)", 1));
  EXPECT_TRUE(has("A3 (297 x 420 mm)", 1));
  // The device's upper tray is the print server's "top" source.
  EXPECT_TRUE(has("Top", 1));
  EXPECT_TRUE(has("Manual", 1));
  EXPECT_TRUE(has("300 x 300 dpi", 2));
  EXPECT_TRUE(has("600 x 600 dpi", 2));
  for (const TCapsNode& r : rows) {
    if (r.Text == ProgramText(4568)) {
      EXPECT_TRUE(r.Supported) << "two-sided printing";
    }
  }
  // Every top-level node starts collapsed.
  for (TTreeNode* n = d->tvCapabilities->Items()->GetFirstNode(); n; n = n->getNextSibling())
    EXPECT_FALSE(n->Expanded()) << n->Text();

  // Saved under another extension: written as ".txt".
  answers.FileNames.push_back(folder + "caps.doc");
  d->btnSave->Click();
  std::ifstream in(folder + "caps.txt");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), rows.size() + 2);
  EXPECT_EQ(lines[0], TPrintServer::kPdfQueue);
  EXPECT_EQ(lines[1], std::string(std::string(TPrintServer::kPdfQueue).size(), '-'));
  EXPECT_EQ(lines[2].rfind(ProgramText(4508) + ": ", 0), 0u) << lines[2];
  bool curveRow = false;
  for (const std::string& l : lines)
    if (l == "    (*) " + ProgramText(4533)) curveRow = true;
  EXPECT_TRUE(curveRow) << "a check row at depth 2: 4 blanks and its mark";
  EXPECT_FALSE(sys::FileExists(folder + "caps.doc"));

  // A folder that does not exist: the warning box names the file.
  answers.FileNames.push_back(folder + "missing/caps.txt");
  d->btnSave->Click();
  ASSERT_EQ(PrintFileSendBoxes.size(), 1u);
  EXPECT_EQ(PrintFileSendBoxes[0], ProgramText(4577) + "|" + Format(ProgramText(4578), folder + "missing/caps.txt"));
  d->Free();
}

}  // namespace
