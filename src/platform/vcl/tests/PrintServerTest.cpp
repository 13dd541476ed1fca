// The tests' own print server: its PDF queue hands a document on unchanged
// with the job's title and copies, a document of no known kind is refused,
// the stopped queue takes no job.
#include <gtest/gtest.h>

#include <cups/cups.h>

#include <fstream>
#include <string>

#include "platform/vcl/tests/support/PrintServer.h"

namespace {

using korvan::test::SharedPrintServer;
using korvan::test::TPrintServer;

std::string PrintServerTestWrite(const std::string& name, const std::string& bytes) {
  const std::string path = SharedPrintServer().Folder() + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// A one-page PDF written by hand (offsets of the cross-reference table are exact).
std::string PrintServerTestPdf() {
  const std::string objs[] = {
      "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n",
      "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n",
      "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>\nendobj\n"};
  std::string pdf = "%PDF-1.4\n";
  std::string xref = "xref\n0 4\n0000000000 65535 f \n";
  for (const std::string& o : objs) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", pdf.size());
    xref += line;
    pdf += o;
  }
  const size_t at = pdf.size();
  return pdf + xref + "trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + std::to_string(at) + "\n%%EOF\n";
}

TEST(PrintServer, PdfQueueHandsTheDocumentOnUnchanged) {
  TPrintServer& server = SharedPrintServer();
  const std::string pdf = PrintServerTestWrite("one.pdf", PrintServerTestPdf());
  EXPECT_EQ(korvan::test::PdfPageCount(pdf), 1);
  cups_option_t* options = nullptr;
  const int n = cupsAddOption("copies", "2", 0, &options);
  const int id = cupsPrintFile(TPrintServer::kPdfQueue, pdf.c_str(), "Server test job", n, options);
  cupsFreeOptions(n, options);
  ASSERT_GT(id, 0) << cupsLastErrorString() << "\n" << server.Log();
  const korvan::test::TPrintedJob job = server.WaitForJob(id);
  EXPECT_EQ(job.Queue, TPrintServer::kPdfQueue);
  EXPECT_EQ(job.Title, "Server test job");
  EXPECT_EQ(job.Copies, 2);
  EXPECT_EQ(korvan::test::ReadWholeFile(job.File), korvan::test::ReadWholeFile(pdf));
}

TEST(PrintServer, RefusesWhatItCannotPrint) {
  TPrintServer& server = SharedPrintServer();
  const std::string garbage = PrintServerTestWrite("garbage.bin", std::string("\x01\x02\x03\xff\xfe\x00 no document", 20));
  const std::string pdf = PrintServerTestWrite("two.pdf", PrintServerTestPdf());
  struct Case {
    const char* queue;
    std::string file;
  } cases[] = {{TPrintServer::kPdfQueue, garbage}, {TPrintServer::kStoppedQueue, pdf}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.queue) + " " + c.file);
    EXPECT_EQ(cupsPrintFile(c.queue, c.file.c_str(), "refused", 0, nullptr), 0) << server.Log();
  }
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  ASSERT_EQ(count, 2) << server.Log();
  const cups_dest_t* stopped = cupsGetDest(TPrintServer::kStoppedQueue, nullptr, count, dests);
  ASSERT_NE(stopped, nullptr);
  EXPECT_STREQ(cupsGetOption("printer-state", stopped->num_options, stopped->options), "5");
  const cups_dest_t* def = cupsGetDest(nullptr, nullptr, count, dests);
  ASSERT_NE(def, nullptr);
  EXPECT_STREQ(def->name, TPrintServer::kPdfQueue);
  cupsFreeDests(count, dests);
}

}  // namespace
