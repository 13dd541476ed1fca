// The printer object against the tests' own print server (a PDF queue, the
// default, and a stopped queue): its list and default, selection and device
// entries, the misuse messages, copies and orientation of the device mode,
// readiness, jobs into a file and into the queue, and print files sent and
// joined.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/tests/support/PrintServer.h"
#include "reports/PrintFiles.h"
#include "reports/Printer.h"
#include "reports/PrinterError.h"

namespace {

using korvan::test::SharedPrintServer;
using korvan::test::TPrintServer;

// Drives a TPrinter through selection, device mode and jobs, and checks the results in the PDFs
// that the jobs leave in files or in the queue. Each test has a printer object of its own, but the
// print server and its folder are shared, so job counts are compared with a count taken
// beforehand. Drawing goes through JobCanvas and needs a job opened by StartDocument, which
// FinishDocument completes and Abort drops. Misuse of the printer comes back as EPrinter, while
// the print file functions return false and fill an error text.
class PrinterFixture : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest leave out the test body, so no test runs against a
  // server that did not start.
  void SetUp() override { ASSERT_NO_THROW(SharedPrintServer()); }
  // The prefix keeps these files apart from those that other tests put into the same folder.
  std::string Path(const std::string& name) const { return SharedPrintServer().Folder() + "/pr-" + name; }
  // Gives -1 for a name not in the list. SelectPrinter takes -1 as the default printer, so a
  // missing queue would not raise an error there.
  int32_t EntryOf(const std::string& name) {
    const std::vector<std::string>& list = printer.PrinterList();
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i] == name) return int32_t(i);
    return -1;
  }
  // A print file of the given pages, each naming itself.
  std::string PrintFile(const std::string& name, int pages) {
    const std::string file = Path(name);
    // A printer of its own leaves the selection, device mode and job state of the fixture's
    // printer untouched.
    TPrinter p;
    p.FJobTitle = name;
    p.StartDocument(file);
    for (int i = 1; i <= pages; ++i) {
      // StartDocument has already opened page 1, so three pages take only two calls of NextPage.
      if (i > 1) p.NextPage();
      p.JobCanvas().TextOut(200, 200, name + " page " + std::to_string(i));
    }
    p.FinishDocument();
    return file;
  }
  TPrinter printer;
};

// The message of the printer error an action raises ("" when it raises none).
std::string PrinterTestMessage(const std::function<void()>& action) {
  // Only EPrinter is turned into a message. Another exception passes through and fails the test,
  // and an action that raises nothing gives "", which matches no expected message.
  try {
    action();
  } catch (const EPrinter& e) {
    return e.what();
  }
  return "";
}

TEST_F(PrinterFixture, ListsTheQueuesAndTakesTheDefault) {
  // The order counts too: the tests below use the literal entries 0 for the PDF queue and 1 for
  // the stopped one, and 2 as the first entry past the list.
  EXPECT_EQ(printer.PrinterList(), (std::vector<std::string>{TPrintServer::kPdfQueue, TPrintServer::kStoppedQueue}));
  EXPECT_EQ(printer.SelectedPrinter(), EntryOf(TPrintServer::kPdfQueue));
  const TPrinterDevice& d = printer.PrinterDevice(1);
  EXPECT_EQ(d.DeviceName, TPrintServer::kStoppedQueue);
  EXPECT_EQ(d.DriverName, "");
  EXPECT_EQ(d.PortName, "");
  // -1 stays until the next use, which takes the default printer again.
  printer.SelectPrinter(1);
  EXPECT_EQ(printer.SelectedPrinter(), 1);
  printer.SelectPrinter(-1);
  EXPECT_EQ(printer.SelectedPrinter(), 0);
  TPrinterInfo info;
  ASSERT_TRUE(printer.GetPrinterInfo(info));
  EXPECT_EQ(info.PrinterName, TPrintServer::kPdfQueue);
  // Compared as a whole, so a further attribute bit would fail here. The status below is masked
  // instead, because only the paused bit matters.
  EXPECT_EQ(info.Attributes, prn::PRINTER_ATTRIBUTE_DEFAULT | prn::PRINTER_ATTRIBUTE_LOCAL);
  EXPECT_EQ(info.PortName.rfind("korvanfile:", 0), 0u);
  printer.SelectPrinter(1);
  ASSERT_TRUE(printer.GetPrinterInfo(info));
  EXPECT_NE(info.Status & prn::PRINTER_STATUS_PAUSED, 0u);
}

TEST_F(PrinterFixture, MisuseRaisesItsMessage) {
  const std::string file = Path("misuse.prn");
  struct Case {
    const char* what;
    std::function<void(TPrinter&)> action;
    const char* message;
  } cases[] = {
      {"next page without a job", [](TPrinter& p) { p.NextPage(); }, "Printer is not currently printing"},
      {"finish without a job", [](TPrinter& p) { p.FinishDocument(); }, "Printer is not currently printing"},
      {"drawing without a job", [](TPrinter& p) { p.JobCanvas().LineTo(10, 10); },
       "Printer is not currently printing"},
      {"entry past the list", [](TPrinter& p) { p.SelectPrinter(2); }, "Printer index out of range"},
      {"entry below -1", [](TPrinter& p) { p.SelectPrinter(-2); }, "Printer index out of range"},
      {"device of no entry", [](TPrinter& p) { p.PrinterDevice(7); }, "Printer index out of range"},
      {"selection in a job",
       [&](TPrinter& p) {
         // In the cases with a job the first call has to succeed; the expected message comes from
         // the call after it, and the job stays open until the Abort in the loop.
         p.StartDocument(file);
         p.SelectPrinter(1);
       },
       "Printing in progress"},
      {"copies in a job",
       [&](TPrinter& p) {
         p.StartDocument(file);
         p.SetCopyCount(2);
       },
       "Printing in progress"},
      {"orientation in a job",
       [&](TPrinter& p) {
         p.StartDocument(file);
         p.SetPaperOrientation(TPrinterOrientation::poLandscape);
       },
       "Printing in progress"},
      {"a second job",
       [&](TPrinter& p) {
         p.StartDocument(file);
         p.StartDocument(file);
       },
       "Printing in progress"},
      {"a printer the system does not know",
       [](TPrinter& p) {
         // SetDevice accepts an unknown name without complaint; the error comes only when
         // InfoHandle needs the printer.
         p.SetDevice("Nowhere", "", "lpt1", nullptr);
         p.InfoHandle();
       },
       "Printer selected is not valid"},
      {"copies of a printer without device mode",
       [](TPrinter& p) {
         p.SetDevice("Nowhere", "", "lpt1", nullptr);
         p.GetCopyCount();
       },
       "Operation not supported on selected printer"},
      {"orientation of a printer without device mode",
       [](TPrinter& p) {
         p.SetDevice("Nowhere", "", "lpt1", nullptr);
         p.SetPaperOrientation(TPrinterOrientation::poLandscape);
       },
       "Operation not supported on selected printer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TPrinter p;
    EXPECT_EQ(PrinterTestMessage([&] { c.action(p); }), c.message);
    // Ends the jobs that some cases leave open. It also runs for cases that never started one, so
    // Abort must not raise without a job.
    p.Abort();
  }
}

TEST_F(PrinterFixture, WithoutPrintersTheListIsEmptyAndPagesStillLayOut) {
  const std::string file = Path("noprinter.prn");
  {
    // While this object lives no print server is seen; the end of the block brings the shared one
    // back.
    korvan::test::TNoPrintServer none;
    TPrinter p;
    EXPECT_TRUE(p.PrinterList().empty());
    // The fixture's printer builds its list here for the first time. It keeps this empty list
    // after the block, until Refresh.
    EXPECT_TRUE(printer.PrinterList().empty());
    EXPECT_FALSE(p.AnyPrinterReady());
    EXPECT_EQ(p.FirstReadyPrinter(), -1);
    EXPECT_EQ(PrinterTestMessage([&] { p.SelectedPrinter(); }), "There is no default printer currently selected");
    EXPECT_EQ(PrinterTestMessage([&] { p.StartDocument(); }), "There is no default printer currently selected");
    // The values of no printer: 300 dpi on A4.
    const prn::TDeviceValues& v = p.InfoHandle();
    EXPECT_EQ(v.DpiY, 300);
    // A4 is 297 mm high: 297 / 25.4 * 300 = 3507.9, so 3508 with one pixel left for rounding.
    EXPECT_NEAR(v.PhysicalHeight, 3508, 1);
    // A job into a file needs no printer.
    p.FJobTitle = "No printer";
    p.StartDocument(file);
    p.JobCanvas().TextOut(100, 100, "Without a printer");
    p.FinishDocument();
  }
  // The server that comes up later is seen after a refresh.
  EXPECT_TRUE(printer.PrinterList().empty());
  printer.Refresh();
  EXPECT_EQ(printer.PrinterList().size(), 2u);
  EXPECT_EQ(korvan::test::PdfPageCount(file), 1);
  EXPECT_NE(korvan::test::PdfText(file).find("Without a printer"), std::string::npos);
}

TEST_F(PrinterFixture, SetDeviceTakesThePortOfAMatchingEntryOrAddsOne) {
  const int32_t stopped = EntryOf(TPrintServer::kStoppedQueue);
  struct Case {
    const char* device;
    const char* port;
    const char* entry;   // the entry selected afterwards
    const char* entryPort;
    size_t count;        // entries afterwards
  } cases[] = {
      {TPrintServer::kStoppedQueue, "usb://one", TPrintServer::kStoppedQueue, "usb://one", 2},  // port was empty
      {TPrintServer::kStoppedQueue, "usb://one", TPrintServer::kStoppedQueue, "usb://one", 2},  // the same port
      {TPrintServer::kStoppedQueue, "lpt2", "KorvanStopped on lpt2", "lpt2", 3},                // another port
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " " + c.port);
    // The cases build on each other and must keep their order: the first fills the empty port, the
    // second finds device and port already there, and the third meets a different port and adds an
    // entry named "device on port".
    printer.SetDevice(c.device, "", c.port, nullptr);
    ASSERT_EQ(printer.PrinterList().size(), c.count);
    const int32_t n = printer.SelectedPrinter();
    EXPECT_EQ(printer.PrinterList()[size_t(n)], c.entry);
    EXPECT_EQ(printer.PrinterDevice(n).PortName, c.entryPort);
  }
  // The added entry neither moved the first one nor changed its port.
  EXPECT_EQ(printer.PrinterDevice(stopped).PortName, "usb://one");
  // The entry with the port names the same queue.
  EXPECT_EQ(printer.SelectedQueue(), TPrintServer::kStoppedQueue);
}

TEST_F(PrinterFixture, CopiesAndOrientationLiveInTheDeviceMode) {
  // No device mode is loaded yet, so no feature is reported. GetCopyCount on the next line loads
  // it, and only then do the feature bits appear.
  EXPECT_EQ(printer.Features(), 0);
  EXPECT_EQ(printer.GetCopyCount(), 1);
  EXPECT_EQ(printer.Features(), pfCopies | pfOrientation | pfCollation);
  printer.SetCopyCount(3);
  EXPECT_EQ(printer.GetCopyCount(), 3);
  struct Case {
    TPrinterOrientation set;
    int32_t stored;
  } cases[] = {{TPrinterOrientation::poLandscape, 2}, {TPrinterOrientation::poPortrait, 1}};
  std::string device, driver, port;
  TPrinterDeviceMode* mode = nullptr;
  for (const Case& c : cases) {
    printer.SetPaperOrientation(c.set);
    // Hands out a pointer to the printer's own device mode, not a copy: values written through it
    // further down are read back by the printer.
    printer.GetDevice(device, driver, port, mode);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->Orientation, c.stored);
    EXPECT_EQ(printer.GetPaperOrientation(), c.set);
  }
  // Any value but 1 reads as landscape.
  for (int32_t value : {0, 2, 3, -1}) {
    mode->Orientation = value;
    EXPECT_EQ(printer.GetPaperOrientation(), TPrinterOrientation::poLandscape) << value;
  }
  // Landscape turns the device.
  mode->Orientation = 1;
  // The loop above left the orientation at -1, so it was put back to 1 first; the portrait width
  // must return as the landscape height.
  const int32_t portraitWidth = printer.InfoHandle().PhysicalWidth;
  printer.SetPaperOrientation(TPrinterOrientation::poLandscape);
  EXPECT_EQ(printer.InfoHandle().PhysicalHeight, portraitWidth);
  // A device mode handed in becomes the printer's.
  auto given = std::make_unique<TPrinterDeviceMode>();
  given->Copies = 7;
  // The printer takes ownership, and from here on the earlier mode pointer must not be used.
  printer.SetDevice(device, driver, port, std::move(given));
  EXPECT_EQ(printer.GetCopyCount(), 7);
}

TEST_F(PrinterFixture, FirstReadyPrinterSkipsTheStoppedQueueAndKeepsTheSelection) {
  const int32_t ready = EntryOf(TPrintServer::kPdfQueue), stopped = EntryOf(TPrintServer::kStoppedQueue);
  printer.SelectPrinter(stopped);
  EXPECT_FALSE(printer.PrinterReady());
  // The search looks at the other entries but puts the selection back; SelectReadyPrinter below is
  // the call that really changes it.
  EXPECT_EQ(printer.FirstReadyPrinter(), ready);
  EXPECT_EQ(printer.SelectedPrinter(), stopped);
  EXPECT_TRUE(printer.AnyPrinterReady());
  // An entry of a printer the system does not know is not ready either.
  printer.SetDevice("Nowhere", "", "lpt1", nullptr);
  EXPECT_FALSE(printer.PrinterReady());
  EXPECT_EQ(printer.FirstReadyPrinter(), ready);
  printer.SelectReadyPrinter();
  EXPECT_EQ(printer.SelectedPrinter(), ready);
  EXPECT_TRUE(printer.PrinterReady());
}

TEST_F(PrinterFixture, JobIntoAFileIsAPdfOfItsPagesWithTheirTexts) {
  const std::string file = PrintFile("pages.prn", 3);
  EXPECT_EQ(korvan::test::PdfPageCount(file), 3);
  const std::string text = korvan::test::PdfText(file);
  // Each search starts where the last text was found, so the pages must also come in order.
  size_t at = 0;
  for (int i = 1; i <= 3; ++i) {
    const size_t found = text.find("pages.prn page " + std::to_string(i), at);
    ASSERT_NE(found, std::string::npos) << text;
    at = found;
  }
}

TEST_F(PrinterFixture, JobToThePrinterLandsInTheQueueWithItsNameCutAndItsCopies) {
  const std::string title = "A job title of more than thirty-one characters";
  printer.FJobTitle = title;
  printer.SetCopyCount(2);
  // The canvas can be taken and its font set before the job starts; only drawing needs an open
  // job.
  TPrinterCanvas& canvas = printer.JobCanvas();
  canvas.Font.Name = "DejaVu Sans";
  canvas.Font.SetSize(10);
  printer.StartDocument();
  EXPECT_EQ(printer.JobPage(), 1);
  EXPECT_TRUE(printer.Printing());
  // The font's size in points gives its height in the printer's pixels (600 dpi).
  EXPECT_EQ(canvas.Font.Height(), -83);
  EXPECT_EQ(canvas.PixelsPerInchY, 600);
  canvas.TextOut(100, 100, "First page");
  printer.NextPage();
  EXPECT_EQ(printer.JobPage(), 2);
  canvas.TextOut(100, 100, "Second page");
  printer.FinishDocument();
  EXPECT_EQ(printer.JobPage(), 0);
  EXPECT_FALSE(printer.Printing());
  ASSERT_GT(printer.LastJobId(), 0);
  // The queue works on its own time, so the job's file and attributes can be read only after this
  // wait.
  const korvan::test::TPrintedJob job = SharedPrintServer().WaitForJob(printer.LastJobId());
  EXPECT_EQ(job.Title, title.substr(0, 31));
  EXPECT_EQ(job.Copies, 2);
  // Still two pages with two copies: the copy count travels with the job and does not repeat pages
  // in the file.
  EXPECT_EQ(korvan::test::PdfPageCount(job.File), 2);
  const std::string text = korvan::test::PdfText(job.File);
  EXPECT_NE(text.find("Second page"), std::string::npos) << text;
}

TEST_F(PrinterFixture, JobNamesAreCutToThirtyOneCharacters) {
  struct Case {
    std::string title, name;
  } cases[] = {
      {"", ""},
      {"Short", "Short"},
      {std::string(31, 'x'), std::string(31, 'x')},
      {std::string(40, 'y'), std::string(31, 'y')},
      // Whole characters: thirty "é" (two bytes each) and then "ab".
      {[] { std::string s; for (int i = 0; i < 30; ++i) s += "\xC3\xA9"; return s + "abc"; }(),
       [] { std::string s; for (int i = 0; i < 30; ++i) s += "\xC3\xA9"; return s + "a"; }()},
  };
  // The limit counts characters, not bytes: thirty "é" and an "a" are 31 characters in 61 bytes.
  for (const Case& c : cases) EXPECT_EQ(PrinterJobName(c.title), c.name) << c.title;
}

TEST_F(PrinterFixture, AbortedJobPrintsNothingAndKeepsTheFile) {
  const std::string file = Path("aborted.prn");
  std::ofstream(file) << "an earlier print file";
  const size_t before = SharedPrintServer().Jobs().size();
  for (const std::string& output : {file, std::string()}) {
    printer.StartDocument(output);
    printer.JobCanvas().TextOut(10, 10, "never printed");
    printer.Abort();
    EXPECT_FALSE(printer.Printing());
  }
  // The old content survives, so a job must not touch its output file before it is finished.
  EXPECT_EQ(korvan::test::ReadWholeFile(file), "an earlier print file");
  // Without this wait a job still on its way would be missing from the count, and the test would
  // pass wrongly.
  SharedPrintServer().WaitUntilIdle();
  EXPECT_EQ(SharedPrintServer().Jobs().size(), before);
}

TEST_F(PrinterFixture, PrintFilesAreSentUnchangedAndJoinedPageByPage) {
  const std::string two = PrintFile("two.prn", 2), three = PrintFile("three.prn", 3);
  const size_t before = SharedPrintServer().Jobs().size();
  std::string error;
  // The " on port" part of an entry name is accepted as well. Two copies are sent as two separate
  // jobs, hence before + 2 below.
  ASSERT_TRUE(SendFileToPrinter(two, std::string(TPrintServer::kPdfQueue) + " on usb://one", "Sent twice", 2, &error))
      << error;
  const std::vector<korvan::test::TPrintedJob> jobs = SharedPrintServer().WaitForJobs(before + 2);
  for (size_t i = before; i < jobs.size(); ++i) {
    EXPECT_EQ(jobs[i].Title, "Sent twice");
    EXPECT_EQ(korvan::test::ReadWholeFile(jobs[i].File), korvan::test::ReadWholeFile(two));
  }
  // Adds the three pages to the file two itself, 2 + 3 = 5, so it has to come after the
  // comparisons with the file as sent.
  ASSERT_TRUE(AppendFile(two, three, &error)) << error;
  EXPECT_EQ(korvan::test::PdfPageCount(two), 5);
  const std::string garbage = Path("garbage.prn");
  std::ofstream(garbage, std::ios::binary) << std::string("\x01\x02 no document \xff", 16);
  std::ofstream(Path("empty.prn")).close();
  struct Case {
    std::string file;
  } failing[] = {{Path("missing.prn")}, {Path("empty.prn")}, {garbage}, {SharedPrintServer().Folder()}};
  for (const Case& c : failing) {
    EXPECT_FALSE(SendFileToPrinter(c.file, TPrintServer::kPdfQueue, "Refused", 1, &error)) << c.file;
    EXPECT_FALSE(error.empty()) << c.file;
  }
  // The file is good here; it is the stopped queue that refuses it.
  EXPECT_FALSE(SendFileToPrinter(two, TPrintServer::kStoppedQueue, "Refused", 1, &error));
  EXPECT_FALSE(AppendFile(two, garbage, &error));
  // A failed append leaves the target as it was.
  EXPECT_EQ(korvan::test::PdfPageCount(two), 5);
}

TEST_F(PrinterFixture, SetupDialogExchangesThePrinterAndItsDeviceMode) {
  printer.SetCopyCount(2);
  TTestResponder responder;
  std::string shownDevice;
  int32_t shownCopies = 0;
  // Stands in for the user and edits the dialog's fields; the cancelled round must not carry these
  // edits to the printer.
  responder.OnDialog = [&](TCommonDialog& d) {
    // The cast holds because the printer setup is the only dialog this test opens.
    auto& setup = static_cast<TPrinterSetupDialog&>(d);
    shownDevice = setup.Device;
    shownCopies = setup.Mode.Copies;
    setup.Device = TPrintServer::kStoppedQueue;
    setup.Mode.Copies = 4;
    setup.Mode.Orientation = 2;
  };
  // Cancelled: nothing changes.
  responder.DialogAnswers = {false, true};
  TPrinterSetupDialog dialog(nullptr);
  EXPECT_FALSE(ExecutePrinterSetup(dialog, printer));
  EXPECT_EQ(printer.SelectedQueue(), TPrintServer::kPdfQueue);
  EXPECT_EQ(printer.GetCopyCount(), 2);
  // Accepted: the chosen printer with the chosen settings.
  EXPECT_TRUE(ExecutePrinterSetup(dialog, printer));
  // The dialog object is used a second time, so it must be filled from the printer again: it shows
  // the PDF queue and 2 copies, not the values edited before.
  EXPECT_EQ(shownDevice, TPrintServer::kPdfQueue);
  EXPECT_EQ(shownCopies, 2);
  EXPECT_EQ(printer.SelectedQueue(), TPrintServer::kStoppedQueue);
  EXPECT_EQ(printer.GetCopyCount(), 4);
  EXPECT_EQ(printer.GetPaperOrientation(), TPrinterOrientation::poLandscape);
}

}  // namespace
