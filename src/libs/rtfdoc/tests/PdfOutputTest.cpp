// The PDF copy of a document: LibreOffice makes it from a tiny document and
// the independent readers find its text and pages; stand-in converters on
// PATH show the arguments it gets, a converter that hangs ended at the
// limit, and every failure keeping the old PDF with its message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "libs/rtfdoc/PdfOutput.h"
#include "libs/rtfdoc/ZelMessages.h"
#include "platform/system/DynamicLibrary.h"
#include "platform/system/SysFiles.h"

using namespace zelrtf;

namespace {

// A file that cannot be opened reads as an empty string, so a PDF that has vanished fails a
// comparison with its expected content without further handling here.
std::string PdfTestRead(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What a reader prints for a file of the test's own folder (a fixed
// command with a quoted path of ours).
std::string PdfTestOutput(const std::string& command) {
  // If the command cannot be started this stays empty, and the caller's search for a word fails.
  // The exit status is dropped, which is why callers add 2>&1: a reader's complaint then shows up
  // in the failed expectation.
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

// A one-page PDF with its cross-reference table right.
std::string PdfTestSmallPdf() {
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"};
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    // The offset is taken before the object is appended, so it points at the object's number. The
    // first one is 9, the length of the header line, and becomes the entry "0000000009 00000 n ".
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  // The 4 counts the free entry 0 and the three objects, and must agree with /Size in the trailer;
  // adding an object means changing both.
  pdf += "xref\n0 4\n0000000000 65535 f \n";
  for (size_t o : offsets) {
    char line[32];
    // A cross-reference entry has to be exactly 20 bytes: 10 digits, a space, 5 digits, a space,
    // the letter, and a two-character line end. The space before the newline is therefore part of
    // the format.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
    pdf += line;
  }
  pdf += "trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

// Gives a test a folder of its own with a document and an older PDF beside it. A test calls
// FakeConverter to put a script ahead of any installed converter, then Convert, then compares
// Pdf() with what should be there; TearDown restores PATH, which is shared by the whole process.
class PdfOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = sys::CreatePrivateTempFolder("pdfout");
    ASSERT_FALSE(folder_.empty());
    std::filesystem::create_directory(folder_ + "bin");
    oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The leading dash and the space make this a name that could be mistaken for an option or
    // split in two if it were handed on carelessly.
    document_ = folder_ + "-Bericht 1.rtf";
    std::ofstream(document_) << "{\\rtf1\\ansi Hallo\\par}";
    // The failure tests compare with exactly this text to see that the earlier PDF is untouched.
    std::ofstream(folder_ + "-Bericht 1.pdf") << "old pdf";
  }
  void TearDown() override {
    ::setenv("PATH", oldPath_.c_str(), 1);
    sys::RemoveFolderTree(folder_);
  }
  // A stand-in converter named soffice first on PATH.
  void FakeConverter(const std::string& body) {
    const std::string path = folder_ + "bin/soffice";
    // The temporary stream closes at the end of the statement, so the script is complete before it
    // is run. A second call overwrites the first script, and PATH is rebuilt from oldPath_, so
    // repeated calls do not pile up folders. The old PATH stays behind it because the scripts need
    // tools such as cp and sleep.
    std::ofstream(path) << "#!/bin/sh\n" << body;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    ::setenv("PATH", (folder_ + "bin:" + oldPath_).c_str(), 1);
  }
  // Runs the conversion; the message shown, if any, comes back in message.
  TPdfOutcome Convert(std::string& message, int limitMs = 60000) {
    TPdfOptions options;
    options.LimitMs = limitMs;
    ::testing::internal::CaptureStderr();
    // Messages are expected on stderr, so the capture has to surround this call and be collected
    // before the outcome is returned.
    const TPdfOutcome outcome = WriteDocumentPdf(document_, options);
    message = ::testing::internal::GetCapturedStderr();
    return outcome;
  }
  std::string Pdf() const { return PdfTestRead(folder_ + "-Bericht 1.pdf"); }

  std::string folder_, oldPath_, document_;
};

// The converter's last argument follows --outdir and the folder.
const char* const kPdfTestOutDir =
    "out=; prev=; for a in \"$@\"; do [ \"$prev\" = --outdir ] && out=$a; prev=$a; done\n";

}  // namespace

TEST(PdfOutputPaths, PdfBesideTheDocument) {
  struct {
    const char* doc;
    const char* pdf;
  } cases[] = {{"/a/b.rtf", "/a/b.pdf"}, {"/a/b.c.rtf", "/a/b.c.pdf"}, {"/a.b/c", "/a.b/c.pdf"},
               {"bericht", "bericht.pdf"}, {"/a/.rtf", "/a/.pdf"}};
  // The extension is looked for in the last path component: "/a.b/c" gains ".pdf" instead of being
  // cut at the folder's dot, and "/a/.rtf" counts as an empty name with an extension.
  for (const auto& c : cases) EXPECT_EQ(PdfPathOf(c.doc), c.pdf) << c.doc;
}

TEST_F(PdfOutputTest, ConverterGetsAPrivateProfileAndASoundPdfReplacesTheOld) {
  const std::string good = PdfTestSmallPdf();
  std::ofstream(folder_ + "good.pdf", std::ios::binary) << good;
  // The script writes its arguments to the file args, one per line, and then delivers the sound
  // PDF under the name dokument.pdf in the folder given after --outdir.
  FakeConverter(std::string(kPdfTestOutDir) + "printf '%s\\n' \"$@\" > '" + folder_ + "args'\n" +
                "cp '" + folder_ + "good.pdf' \"$out/dokument.pdf\"\n");
  std::string message;
  EXPECT_EQ(Convert(message), TPdfOutcome::Written);
  EXPECT_EQ(message, "");
  EXPECT_EQ(Pdf(), good);

  std::vector<std::string> args;
  std::ifstream in(folder_ + "args");
  for (std::string line; std::getline(in, line);) args.push_back(line);
  // Six are the profile, the four words checked below and the document. The assertion stops the
  // test before args[0] and args.back() are read from a list too short.
  ASSERT_GE(args.size(), 6u);
  const std::string profile = "-env:UserInstallation=file://";
  ASSERT_EQ(args[0].compare(0, profile.size(), profile), 0) << args[0];
  for (const char* word : {"--headless", "--convert-to", "pdf", "--outdir"})
    EXPECT_NE(std::find(args.begin(), args.end(), word), args.end()) << word;
  // The document goes in under a plain name of the private folder, which
  // goes with the profile once the work is done.
  EXPECT_EQ(args.back().substr(args.back().rfind('/')), "/dokument.rtf");
  const std::string work = args[0].substr(profile.size(), args[0].rfind('/') - profile.size());
  EXPECT_NE(work.find("zelpdf-"), std::string::npos);
  EXPECT_FALSE(sys::FolderExists(work));
}

TEST_F(PdfOutputTest, FailuresKeepTheOldPdfAndTellTheirReason) {
  // A plain failure is the closing writer's to tell; a reason is told here.
  const std::string failed;
  struct {
    const char* what;
    std::string body;
    TPdfOutcome outcome;
    std::string message;
  } cases[] = {
      {"no output", "exit 0\n", TPdfOutcome::Failed, failed},
      {"output not a PDF", std::string(kPdfTestOutDir) + "echo garbage > \"$out/dokument.pdf\"\n",
       TPdfOutcome::Failed, failed},
      {"a bare header", std::string(kPdfTestOutDir) + "printf '%%PDF-1.4\\n' > \"$out/dokument.pdf\"\n",
       TPdfOutcome::Failed, failed},
      {"hangs with a helper",
       "sh -c 'trap \"\" TERM; while :; do sleep 1; done' &\nwhile :; do sleep 1; done\n",
       TPdfOutcome::TimedOut, "zu umfangreich\nfür eine Ausgabe im PDF-Format!"},
  };
  for (const auto& c : cases) {
    FakeConverter(c.body);
    std::string message;
    // The short limit keeps the hanging case quick. Its helper process ignores TERM, so a polite
    // request does not end it.
    EXPECT_EQ(Convert(message, 500), c.outcome) << c.what;
    // An empty message in the table demands complete silence, while a filled one need only occur
    // somewhere in the output.
    if (c.message.empty()) EXPECT_EQ(message, "") << c.what;
    else EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
    EXPECT_EQ(Pdf(), "old pdf") << c.what;
  }

  // No converter at all: the message names the package to install.
  ::setenv("PATH", (folder_ + "empty").c_str(), 1);
  // PATH now names a folder that this test does not create, so neither the script nor an installed
  // converter can be found through it.
  std::string message;
  EXPECT_EQ(Convert(message), TPdfOutcome::EngineMissing);
  EXPECT_NE(message.find("libreoffice-writer-nogui"), std::string::npos) << message;
  EXPECT_EQ(Pdf(), "old pdf");
  EXPECT_FALSE(DocumentAborted());
}

TEST(PdfOutputReaders, LibreOfficeMakesAPdfThatTheReadersRead) {
  const std::string folder = sys::CreatePrivateTempFolder("pdfreal");
  ASSERT_FALSE(folder.empty());
  const std::string doc = folder + "bericht.rtf";
  std::ofstream(doc) << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs24 "
                        "Statik Bericht\\par Decke \\u337?l\\par\\page Seite zwei\\par}";
  std::ofstream(folder + "bericht.pdf") << "old pdf";
  ::testing::internal::CaptureStderr();
  const TPdfOutcome outcome = WriteDocumentPdf(doc);
  const std::string message = ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(outcome, TPdfOutcome::Written) << message;
  EXPECT_TRUE(FileReadsAsPdf(folder + "bericht.pdf"));
  const std::string info = PdfTestOutput("pdfinfo '" + folder + "bericht.pdf' 2>&1");
  EXPECT_NE(info.find("Pages:"), std::string::npos) << info;
  // The search starts at "Pages:", and the space before the 2 keeps a count such as 12 from
  // matching.
  EXPECT_NE(info.find(" 2\n", info.find("Pages:")), std::string::npos) << info;
  const std::string text = PdfTestOutput("pdftotext '" + folder + "bericht.pdf' - 2>&1");
  EXPECT_NE(text.find("Statik Bericht"), std::string::npos) << text;
  EXPECT_NE(text.find("Decke \xC5\x91l"), std::string::npos) << text;
  EXPECT_NE(text.find("Seite zwei"), std::string::npos) << text;
  sys::RemoveFolderTree(folder);
}

namespace {

// A report closed with its PDF through the library, loaded by name as the
// program loads it.
class PdfOutputReport : public PdfOutputTest {
 protected:
  void SetUp() override {
    // The base goes first because folder_ is needed for the configuration path, which in turn is
    // set before the library is loaded.
    PdfOutputTest::SetUp();
    if (const char* c = std::getenv("XDG_CONFIG_HOME")) hadConfig_ = true, oldConfig_ = c;
    ::setenv("XDG_CONFIG_HOME", (folder_ + "config").c_str(), 1);
    ASSERT_TRUE(lib_.Load(KORVAN_BIN_DIR, "zelrtfx.dll"));
    open_ = reinterpret_cast<decltype(open_)>(lib_.Entry("rtf_open"));
    absc_ = reinterpret_cast<decltype(absc_)>(lib_.Entry("rtf_absc"));
    close_ = reinterpret_cast<decltype(close_)>(lib_.Entry("rtf_close"));
    ASSERT_TRUE(open_ && absc_ && close_);
    // Builds the form rtf_open expects: "nologo", a zero, the template directive, a zero, and then
    // one more zero as the empty text that ends the list.
    for (const std::string& d : {std::string("nologo"), "Vorlage=" + std::string(KORVAN_BIN_DIR) + "/NormalSablon.rtf"})
      directives_.append(d).push_back('\0');
    directives_.push_back('\0');
  }
  void TearDown() override {
    // The flag tells a variable that was unset from one that was empty, so the environment returns
    // to its former state.
    if (hadConfig_) ::setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
    PdfOutputTest::TearDown();
  }
  // Writes the report and closes it with its PDF (show mode 10: PDF, not shown).
  int32_t WriteAndClose(std::string& message) {
    // EXPECT is used since the ASSERT macros cannot be used in a function that returns a value.
    EXPECT_GT(open_(document_.c_str(), 0, 1, 1, directives_.c_str()), 0);
    EXPECT_EQ(absc_(1, "Lastannahmen der Decke"), 1);
    ::testing::internal::CaptureStderr();
    const int32_t r = close_(10);
    message = ::testing::internal::GetCapturedStderr();
    return r;
  }

  sys::DynamicLibrary lib_;
  int32_t (*open_)(const char*, int32_t, int32_t, int32_t, const char*) = nullptr;
  int32_t (*absc_)(int32_t, const char*) = nullptr;
  int32_t (*close_)(int32_t) = nullptr;
  std::string directives_, oldConfig_;
  bool hadConfig_ = false;
};

}  // namespace

TEST_F(PdfOutputReport, FailedPdfIsToldOnceWithItsReasonAndKeepsTheOldOne) {
  FakeConverter(std::string(kPdfTestOutDir) + "echo garbage > \"$out/dokument.pdf\"\n");
  std::string message;
  EXPECT_EQ(WriteAndClose(message), 0);
  const size_t told = message.find("fehlgeschlagen");
  EXPECT_NE(told, std::string::npos) << message;
  // Searching again from one past the first hit shows that the failure is reported a single time,
  // not once by the converter step and again by the closing.
  EXPECT_EQ(message.find("fehlgeschlagen", told + 1), std::string::npos) << message;
  EXPECT_EQ(Pdf(), "old pdf");
  // The document itself is written in full even though its PDF failed.
  EXPECT_NE(PdfTestRead(document_).find("Lastannahmen der Decke"), std::string::npos);

  ::setenv("PATH", (folder_ + "empty").c_str(), 1);
  EXPECT_EQ(WriteAndClose(message), 0);
  // Compares positions: the reason must come before the general failure. If the package name were
  // absent, find would give npos, the largest value, and the check would fail.
  EXPECT_LT(message.find("libreoffice-writer-nogui"), message.find("fehlgeschlagen")) << message;
  EXPECT_EQ(Pdf(), "old pdf");
}

TEST_F(PdfOutputReport, ReportClosedWithItsPdfReadsBack) {
  std::string message;
  // No script is installed here, so the real converter runs. Stopping on failure matters, as the
  // old file from SetUp would otherwise be handed to the reader.
  ASSERT_EQ(WriteAndClose(message), 1) << message;
  const std::string text = PdfTestOutput("pdftotext '" + folder_ + "-Bericht 1.pdf' - 2>&1");
  EXPECT_NE(text.find("Lastannahmen der Decke"), std::string::npos) << text;
}
