// The print system against the tests' own print server: its queues, their
// state bits, device values, jobs drawn as PDF into a file or a queue with
// their texts as text, raw sends that reach the queue byte for byte or fail
// with a reason, and print files joined page by page.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>
#include <string>

#include "platform/gdi/Metafile.h"
#include "platform/vcl/PrintSystem.h"
#include "platform/vcl/tests/support/PrintServer.h"

namespace {

using korvan::test::SharedPrintServer;
using korvan::test::TPrintServer;

// Runs queue queries, print jobs, raw sends and PDF joining against one shared print server, and
// reads the results back through PDF tools or byte by byte. Tests write under the server's folder
// by way of Path, and Document prints the small PDFs that later steps read, send or join. A job
// goes from Start through drawing on its Canvas, with NewPage between pages, to Finish or Abort,
// and its output is looked at after that. Jobs sent to a queue are awaited by their id before the
// printed file is opened.
class PrintSystemTest : public ::testing::Test {
 protected:
  // A server that cannot start is a fatal failure here, so gtest skips the test's body instead of
  // letting it run without queues.
  void SetUp() override { ASSERT_NO_THROW(SharedPrintServer()); }
  // The folder is shared by the tests, so a name used by two of them would mean the same file.
  std::string Path(const std::string& name) const { return SharedPrintServer().Folder() + "/ps-" + name; }
  // A document of the given pages, each with its number written on it.
  std::string Document(const std::string& name, int pages, const std::string& queue = {}) {
    prn::TPrintJob job;
    const std::string file = Path(name);
    // ASSERT macros return void and cannot stand in a function that returns a string, hence
    // ADD_FAILURE and an early return of the path.
    if (!job.Start(queue, "Pages of " + name, file, prn::TDeviceMode{})) {
      ADD_FAILURE() << job.ErrorText();
      return file;
    }
    for (int p = 1; p <= pages; ++p) {
      // Start already opens the first page, so three pages take two NewPage calls.
      if (p > 1) {
        EXPECT_TRUE(job.NewPage());
      }
      // The file's name is part of the text, so pages of two files can still be told apart after
      // they are joined.
      job.Canvas().TextOut(100, 100, name + " page " + std::to_string(p));
    }
    EXPECT_TRUE(job.Finish()) << job.ErrorText();
    return file;
  }
};

TEST_F(PrintSystemTest, ListsTheServersQueuesWithTheirState) {
  const std::vector<prn::TPrintQueue> queues = prn::ListQueues();
  ASSERT_EQ(queues.size(), 2u);
  EXPECT_EQ(prn::DefaultQueue(), TPrintServer::kPdfQueue);
  for (const prn::TPrintQueue& q : queues) {
    // Comparing the two truth values checks both directions: the PDF queue is marked as default
    // and the other queue is not.
    EXPECT_EQ(q.IsDefault, q.Name == TPrintServer::kPdfQueue) << q.Name;
    EXPECT_FALSE(q.Network) << q.Name;
    EXPECT_EQ(q.MakeModel, "Korvan PDF Printer");
    // With a start position of 0, rfind can match only at the beginning, so a result of 0 means
    // the address has this prefix.
    EXPECT_EQ(q.DeviceUri.rfind("korvanfile:", 0), 0u) << q.DeviceUri;
  }
  const prn::TQueueState ready = prn::QueueState(TPrintServer::kPdfQueue);
  EXPECT_TRUE(ready.Found && ready.Accepting && !ready.Stopped);
  EXPECT_EQ(ready.Status, 0u);
  EXPECT_EQ(ready.Attributes, prn::PRINTER_ATTRIBUTE_DEFAULT | prn::PRINTER_ATTRIBUTE_LOCAL);
  const prn::TQueueState stopped = prn::QueueState(TPrintServer::kStoppedQueue);
  EXPECT_TRUE(stopped.Found && !stopped.Accepting && stopped.Stopped);
  // Only the paused bit is compared; the stopped queue may carry other status bits as well.
  EXPECT_EQ(stopped.Status & prn::PRINTER_STATUS_PAUSED, prn::PRINTER_STATUS_PAUSED);
  EXPECT_EQ(stopped.Attributes, prn::PRINTER_ATTRIBUTE_LOCAL);
  EXPECT_FALSE(prn::QueueState("NoSuchQueue").Found);
}

// Each row is compared for equality, so a bit too many fails as much as a missing one. The rows
// show that an "-error" ending adds the error bit to the reason's own, while "-warning" and
// "-report" add nothing, and that an unknown reason is ignored.
TEST_F(PrintSystemTest, StatusBitsOfStatesAndReasons) {
  struct Case {
    int state;
    std::vector<std::string> reasons;
    uint32_t bits;
  } cases[] = {
      {3, {}, 0},
      {4, {}, prn::PRINTER_STATUS_PRINTING},
      {5, {"paused"}, prn::PRINTER_STATUS_PAUSED},
      {3, {"media-empty-error"}, prn::PRINTER_STATUS_PAPER_OUT | prn::PRINTER_STATUS_ERROR},
      {3, {"media-needed-warning", "offline-report"}, prn::PRINTER_STATUS_PAPER_OUT | prn::PRINTER_STATUS_OFFLINE},
      {3, {"toner-low-report", "cover-open"}, prn::PRINTER_STATUS_TONER_LOW | prn::PRINTER_STATUS_DOOR_OPEN},
      {3, {"media-jam-error"}, prn::PRINTER_STATUS_PAPER_JAM | prn::PRINTER_STATUS_ERROR},
      {3, {"something-unheard-of"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    EXPECT_EQ(prn::StatusBits(c.state, c.reasons), c.bits);
  }
}

TEST_F(PrintSystemTest, DeviceValuesFollowPaperOrientationAndResolution) {
  struct Case {
    // Empty means the queue's default paper, which the first two rows expect to be A4.
    std::string paper;
    // Orientation 2 swaps the sides: A4 of 210 x 297 mm is expected as 297 x 210. A dpi of 0
    // leaves the resolution to the queue.
    int orientation, dpi;
    int widthMm, heightMm;  // of the sheet as it lies
  } cases[] = {{"", 1, 0, 210, 297}, {"", 2, 300, 297, 210}, {"Letter", 1, 300, 216, 279}, {"A3", 2, 600, 420, 297}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paper + " " + std::to_string(c.orientation));
    prn::TDeviceMode mode;
    mode.Paper = c.paper;
    mode.Orientation = c.orientation;
    mode.Resolution = c.dpi;
    const prn::TDeviceValues v = prn::QueryDevice(TPrintServer::kPdfQueue, mode);
    const int dpi = c.dpi ? c.dpi : 600;  // the queue's default resolution
    EXPECT_EQ(v.DpiX, dpi);
    EXPECT_EQ(v.DpiY, dpi);
    // The tolerance is one millimetre in pixels, since the table holds whole millimetres. At 600
    // dpi, 210 mm is 4960.6 pixels, give or take 23.6.
    EXPECT_NEAR(v.PhysicalWidth, c.widthMm * dpi / 25.4, dpi / 25.4);
    EXPECT_NEAR(v.PhysicalHeight, c.heightMm * dpi / 25.4, dpi / 25.4);
    // Margins of 5 mm (14.17 points) all round.
    EXPECT_NEAR(v.OffsetX, 5 * dpi / 25.4, 2);
    EXPECT_NEAR(v.OffsetY, 5 * dpi / 25.4, 2);
    // The offset is taken off twice because the right margin is as wide as the left one.
    EXPECT_NEAR(v.PageWidth, v.PhysicalWidth - 2 * v.OffsetX, 2);
    // The size in millimetres is that of the printable area: 210 mm of A4 less two margins of 5 mm
    // gives 200.
    EXPECT_NEAR(v.HorzSizeMm, c.widthMm - 10, 1);
    EXPECT_NEAR(v.VertSizeMm, c.heightMm - 10, 1);
  }
  const prn::TDeviceValues v = prn::QueryDevice(TPrintServer::kPdfQueue, prn::TDeviceMode{});
  ASSERT_EQ(v.Papers.size(), 3u);
  // A4 of 595 x 842 points.
  EXPECT_EQ(v.Papers[0].Text, "A4");
  // Paper sizes are in tenths of a millimetre. 595 points are 595 * 254 / 72 = 2099.0, which is
  // why 2100 needs a tolerance of 1.
  EXPECT_NEAR(v.Papers[0].Width, 2100, 1);
  EXPECT_NEAR(v.Papers[0].Height, 2970, 1);
  EXPECT_EQ(v.Papers[1].Text, "Letter");
  EXPECT_EQ(v.Bins, (std::vector<std::string>{"Top", "Manual"}));
  // The default mode names the paper by its long media name, while the list of papers shows the
  // same sheet as "A4".
  EXPECT_EQ(prn::DefaultDeviceMode(TPrintServer::kPdfQueue).Paper, "iso_a4_210x297mm");
  EXPECT_EQ(prn::DefaultDeviceMode(TPrintServer::kPdfQueue).Resolution, 600);
  EXPECT_EQ(v.Resolutions, (std::vector<int32_t>{300, 600}));
  EXPECT_TRUE(v.Duplex);
  EXPECT_GT(v.MaxCopies, 1);
  EXPECT_EQ(v.Technology, 2);
  // No printer: 300 dpi on A4.
  const prn::TDeviceValues none = prn::QueryDevice("", prn::TDeviceMode{});
  EXPECT_EQ(none.DpiX, 300);
  // 210 mm / 25.4 * 300 dpi = 2480.3 pixels, and 297 mm gives 3507.9.
  EXPECT_NEAR(none.PhysicalWidth, 2480, 1);
  EXPECT_NEAR(none.PhysicalHeight, 3508, 1);
}

TEST_F(PrintSystemTest, JobToAFileIsAPdfWithItsPagesAndTexts) {
  const std::string file = Document("file.pdf", 3);
  EXPECT_EQ(korvan::test::PdfPageCount(file), 3);
  const std::string text = korvan::test::PdfText(file);
  for (int p = 1; p <= 3; ++p) EXPECT_NE(text.find("file.pdf page " + std::to_string(p)), std::string::npos) << text;
  // The job's title ends up in the PDF's own document information, which pdfinfo prints.
  const std::string info = korvan::test::RunTool({"pdfinfo", file});
  EXPECT_NE(info.find("Pages of file.pdf"), std::string::npos) << info;
}

TEST_F(PrintSystemTest, JobToTheQueueLandsThereWithTitleAndCopies) {
  prn::TPrintJob job;
  prn::TDeviceMode mode;
  mode.Copies = 2;
  mode.Orientation = 2;
  // With an empty file name the output goes to the queue rather than into a file.
  ASSERT_TRUE(job.Start(TPrintServer::kPdfQueue, "Queue job", "", mode)) << job.ErrorText();
  job.Canvas().TextOut(50, 50, "Printed to the queue");
  ASSERT_TRUE(job.Finish()) << job.ErrorText();
  // The wait below looks the job up by this id, so going on without a valid one makes no sense.
  ASSERT_GT(job.JobId(), 0);
  const korvan::test::TPrintedJob printed = SharedPrintServer().WaitForJob(job.JobId());
  EXPECT_EQ(printed.Title, "Queue job");
  EXPECT_EQ(printed.Copies, 2);
  EXPECT_EQ(korvan::test::PdfPageCount(printed.File), 1);
  EXPECT_NE(korvan::test::PdfText(printed.File).find("Printed to the queue"), std::string::npos);
  // Landscape: the page is wider than high.
  const std::string info = korvan::test::RunTool({"pdfinfo", printed.File});
  // A4 is 595 x 842 points upright; turned on its side, pdfinfo lists the width of 842 first.
  EXPECT_NE(info.find("842 x 595"), std::string::npos) << info;
}

TEST_F(PrintSystemTest, PagesRecordedAsMetafilesPrintWithTheirTexts) {
  // A page drawn once into a picture at 96 pixels per inch, then played
  // onto the printer's page twice as large: the texts stay texts.
  TMetafile page;
  {
    // The recording canvas lives in its own block, so it is gone before the picture's size is read
    // and the picture is played.
    TMetafileCanvas rec(page, nullptr);
    rec.Font.Name = "DejaVu Sans";
    rec.Font.SetSize(12);
    rec.Rectangle(10, 10, 300, 60);
    rec.TextOut(20, 20, "Recorded heading");
    rec.TextOut(20, 80, "Second line 12.5 kN");
  }
  const std::string file = Path("played.prn");
  prn::TPrintJob job;
  ASSERT_TRUE(job.Start("", "Played", file, prn::TDeviceMode{})) << job.ErrorText();
  TCanvas& c = job.Canvas();
  c.StretchDraw(TRect{0, 0, page.Width() * 2, page.Height() * 2}, page);
  ASSERT_TRUE(job.Finish()) << job.ErrorText();
  const std::string text = korvan::test::PdfText(file);
  // A missing heading gives npos, which is never less than anything, so this also proves the
  // heading is there. A missing second line would slip through, hence the check after it.
  EXPECT_LT(text.find("Recorded heading"), text.find("Second line 12.5 kN")) << text;
  EXPECT_NE(text.find("Second line 12.5 kN"), std::string::npos) << text;
}

TEST_F(PrintSystemTest, TextsTakeOnThePageTheWidthTheCanvasMeasures) {
  // Columns are cut to the widths the canvas measures: the printed words
  // must not be wider. pdftotext's boxes are in points (72 per inch).
  const std::string file = Path("measured.prn");
  prn::TPrintJob job;
  prn::TDeviceMode mode;
  // The same 600 is used for the font's pixels per inch, for the conversion to points and for the
  // one inch offset; they have to change together.
  mode.Resolution = 600;
  ASSERT_TRUE(job.Start(TPrintServer::kPdfQueue, "Measured", file, mode)) << job.ErrorText();
  TCanvas& c = job.Canvas();
  struct Case {
    const char* face;
    int points;
    const char* word;
  } cases[] = {{"DejaVu Sans", 10, "Loadcombinationenvelope"},
               {"DejaVu Sans", 7, "Displacement-12.345"},
               {"DejaVu Serif", 12, "WWWWiiiiMMMM"}};
  std::vector<double> measured;
  int y = 200;
  for (const Case& cs : cases) {
    c.Font.Name = cs.face;
    c.Font.PixelsPerInch = 600;
    c.Font.SetSize(cs.points);
    // Pixels to points: a word 1200 pixels wide gives 1200 * 72 / 600 = 144 points, the unit of
    // the boxes read back later.
    measured.push_back(c.TextWidth(cs.word) * 72.0 / 600);
    c.TextOut(600, y, cs.word);
    y += 400;
  }
  ASSERT_TRUE(job.Finish()) << job.ErrorText();
  const std::string boxes = korvan::test::RunTool({"pdftotext", "-bbox", file, "-"});
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].word);
    // The brackets around the word make sure that the whole word was kept in one box. The words
    // have no spaces, at which pdftotext would split them.
    const size_t at = boxes.find(std::string(">") + cases[i].word + "<");
    ASSERT_NE(at, std::string::npos) << boxes;
    // Searching backwards from the word finds the tag that opens its own box, not that of an
    // earlier word.
    const size_t open = boxes.rfind("<word", at);
    double xMin = 0, xMax = 0;
    // The starred field reads yMin without storing or counting it, so two conversions are a full
    // match.
    ASSERT_EQ(std::sscanf(boxes.c_str() + open, "<word xMin=\"%lf\" yMin=\"%*f\" xMax=\"%lf\"", &xMin, &xMax), 2);
    // The word starts one inch into the printable area (margin 5 mm = 14.17 points).
    EXPECT_NEAR(xMin, 72 + 14.17, 1.0);
    // The printed word may be at most 2 % wider and 5 % narrower than measured: for 144 points,
    // between 136.8 and 146.9.
    EXPECT_LE(xMax - xMin, measured[i] * 1.02);
    EXPECT_GE(xMax - xMin, measured[i] * 0.95);
  }
}

TEST_F(PrintSystemTest, AbortedJobLeavesTheFileAsItWas) {
  const std::string file = Path("kept.prn");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // job starts.
  std::ofstream(file) << "earlier";
  prn::TPrintJob job;
  ASSERT_TRUE(job.Start(TPrintServer::kPdfQueue, "Aborted", file, prn::TDeviceMode{}));
  job.Canvas().TextOut(10, 10, "never");
  job.Abort();
  EXPECT_EQ(korvan::test::ReadWholeFile(file), "earlier");
}

TEST_F(PrintSystemTest, RawSendReachesTheQueueUnchanged) {
  const std::string file = Document("raw.prn", 2);
  std::string error;
  int32_t id = 0;
  ASSERT_TRUE(prn::SendRawFile(file, TPrintServer::kPdfQueue, "Raw send", 1, error, &id)) << error;
  const korvan::test::TPrintedJob printed = SharedPrintServer().WaitForJob(id);
  EXPECT_EQ(printed.Title, "Raw send");
  // The bytes are compared, not the page count, so a queue that rewrote the PDF would fail here.
  EXPECT_EQ(korvan::test::ReadWholeFile(printed.File), korvan::test::ReadWholeFile(file));
}

TEST_F(PrintSystemTest, RawSendFailsWithAReason) {
  const std::string good = Document("good.prn", 1);
  const std::string empty = Path("empty.prn");
  std::ofstream(empty).close();
  const std::string garbage = Path("garbage.prn");
  // The explicit length of 20 is 5 control and high bytes plus 15 characters of text, without the
  // closing zero.
  std::ofstream(garbage, std::ios::binary) << std::string("\x01\x02\x03\xfe\xff not a document", 20);
  const std::string folder = Path("folder.prn");
  std::filesystem::create_directories(folder);
  struct Case {
    // The reason is a part of the message to look for. An empty one is found in any string, so for
    // the unknown queue only the check for a non-empty message counts.
    std::string file, queue, reason;
  } cases[] = {
      {Path("missing.prn"), TPrintServer::kPdfQueue, "does not exist"},
      {empty, TPrintServer::kPdfQueue, "is empty"},
      {folder, TPrintServer::kPdfQueue, "cannot be read"},
      {garbage, TPrintServer::kPdfQueue, "format"},
      {good, TPrintServer::kStoppedQueue, "not accepting"},
      {good, "NoSuchQueue", ""},
  };
  const size_t before = SharedPrintServer().Jobs().size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " to " + c.queue);
    std::string error;
    EXPECT_FALSE(prn::SendRawFile(c.file, c.queue, "Refused", 1, error));
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // A job that was queued in spite of the error could still be on its way; waiting first makes the
  // count below meaningful.
  SharedPrintServer().WaitUntilIdle();
  EXPECT_EQ(SharedPrintServer().Jobs().size(), before);
}

TEST_F(PrintSystemTest, AppendJoinsPagesAndKeepsTheTargetOnFailure) {
  const std::string two = Document("two.prn", 2), three = Document("three.prn", 3);
  std::string error;
  ASSERT_TRUE(prn::AppendPdfPages(two, three, error)) << error;
  EXPECT_EQ(korvan::test::PdfPageCount(two), 5);
  const std::string text = korvan::test::PdfText(two);
  // The target's last page comes before the source's first one, so the pages were added at the
  // end.
  EXPECT_LT(text.find("two.prn page 2"), text.find("three.prn page 1")) << text;
  // A target that does not exist becomes a copy of the source.
  const std::string fresh = Path("fresh.prn");
  ASSERT_TRUE(prn::AppendPdfPages(fresh, three, error)) << error;
  EXPECT_EQ(korvan::test::PdfPageCount(fresh), 3);
  // A source that is no document, or missing: the target stays as it was.
  const std::string garbage = Path("nopdf.prn");
  std::ofstream(garbage) << "no document";
  // Taken after the successful join, so the failing calls must leave the five-page file alone, not
  // the original two pages.
  const std::string before = korvan::test::ReadWholeFile(two);
  for (const std::string& source : {garbage, Path("absent.prn")}) {
    EXPECT_FALSE(prn::AppendPdfPages(two, source, error)) << source;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(korvan::test::ReadWholeFile(two), before);
  }
  // A target that is no document is not overwritten.
  EXPECT_FALSE(prn::AppendPdfPages(garbage, three, error));
  EXPECT_EQ(korvan::test::ReadWholeFile(garbage), "no document");
}

}  // namespace

namespace {

// The grey value (0 black, 255 white) of a point of the printed page, given
// in the canvas's pixels, on the page rendered at 50 pixels per inch; the
// printable area starts 5 mm into the paper.
int PrintSystemTestGrey(const std::vector<uint8_t>& pgm, int width, int dataStart, double dpi, int x, int y) {
  const double r = 50, margin = 5 / 25.4;
  // Pixels become inches, the margin is added, and inches become pixels of the rendering. At 300
  // dpi, x = 600 gives (2 + 0.197) * 50 = 109.8, so column 109.
  const int ix = int((x / dpi + margin) * r), iy = int((y / dpi + margin) * r);
  // One byte per pixel, rows without padding, counted from the end of the header; at() throws if
  // the point lies outside the image.
  return pgm.at(size_t(dataStart + iy * width + ix));
}

}  // namespace

TEST_F(PrintSystemTest, EachStepIsClippedByTheClipInForceThen) {
  // Three bars, each across both halves of the same width: the first and the
  // last clipped to the left half, the middle one not; a text between them
  // moves nothing. The clip given twice alike and the clip taken away must
  // each hold for the steps after them.
  const std::string file = Path("clipped.prn");
  prn::TPrintJob job;
  ASSERT_TRUE(job.Start("", "Clipped", file, prn::TDeviceMode{})) << job.ErrorText();
  TCanvas& c = job.Canvas();
  const double dpi = c.PixelsPerInchX;
  const int inch = int(dpi);
  // The clip covers inches 1 to 3 and the bars run from 1 to 5, so each bar has two inches inside
  // it and two outside.
  const TRect left{inch, 0, 3 * inch, 10 * inch};
  c.Brush.Color = clBlack;
  c.Brush.Style = TBrushStyle::bsSolid;
  const int rows[3] = {inch, 3 * inch, 5 * inch};
  c.SelectClipRect(&left);
  c.FillRect(TRect{inch, rows[0], 5 * inch, rows[0] + inch});
  c.SelectClipRect(nullptr);
  // Drawn at 7 inches, below the last bar's end at 6, so its ink cannot touch the points sampled
  // later.
  c.TextOut(inch, 7 * inch, "between the bars");
  c.FillRect(TRect{inch, rows[1], 5 * inch, rows[1] + inch});
  c.SelectClipRect(&left);
  c.SelectClipRect(&left);
  c.FillRect(TRect{inch, rows[2], 5 * inch, rows[2] + inch});
  ASSERT_TRUE(job.Finish()) << job.ErrorText();

  const std::string image = Path("clipped");
  korvan::test::RunTool({"pdftoppm", "-singlefile", "-gray", "-r", "50", file, image});
  const std::string bytes = korvan::test::ReadWholeFile(image + ".pgm");
  int width = 0, height = 0, depth = 0, used = 0;
  // %n stores how many characters were read and does not add to the result, so 3 means all header
  // numbers were found.
  ASSERT_EQ(std::sscanf(bytes.c_str(), "P5 %d %d %d%n", &width, &height, &depth, &used), 3) << bytes.substr(0, 20);
  const std::vector<uint8_t> pgm(bytes.begin(), bytes.end());
  // Exactly one whitespace byte separates the header from the pixels in a binary PGM.
  const int start = used + 1;
  const bool rightShown[3] = {false, true, false};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("bar " + std::to_string(i + 1));
    const int y = rows[i] + inch / 2;
    // Two inches lies in the clipped half and four in the other, both well away from the edges.
    // The limits of 64 and 192 leave room for smoothing.
    EXPECT_LT(PrintSystemTestGrey(pgm, width, start, dpi, 2 * inch, y), 64);
    const int right = PrintSystemTestGrey(pgm, width, start, dpi, 4 * inch, y);
    if (rightShown[i]) EXPECT_LT(right, 64);
    else EXPECT_GT(right, 192);
  }
}
