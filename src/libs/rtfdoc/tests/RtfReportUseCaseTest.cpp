// The report as the program writes it: the library loaded by name, the
// template that ships beside the program, headings, text, a table and a
// drawing from a plot file, closed with its PDF; the documents read back by
// independent readers.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "libs/rtfdoc/tests/PlotTestWriter.h"
#include "libs/rtfdoc/tests/RtfDocTestSupport.h"
#include "platform/system/DynamicLibrary.h"
#include "platform/system/SysFiles.h"

namespace {

using rtfdoc_test::ReadWhole;
using rtfdoc_test::TPlotWriter;
using rtfdoc_test::WriteWhole;

struct RtfUseCaseLib {
  sys::DynamicLibrary lib;
  int32_t (*open)(const char*, int32_t, int32_t, int32_t, const char*) = nullptr;
  int32_t (*absc)(int32_t, const char*) = nullptr;
  int32_t (*writef)(const char*) = nullptr;
  int32_t (*write)(const char*) = nullptr;
  int32_t (*close)(int32_t) = nullptr;
  int32_t (*tdef)(int32_t, const double*) = nullptr;
  int32_t (*tfrm)(int32_t) = nullptr;
  int32_t (*tt)(const char*) = nullptr;
  int32_t (*td)(const char*, double) = nullptr;
  int32_t (*tend)(void) = nullptr;
  int32_t (*plot)(const char*, int32_t, double, double) = nullptr;
  int32_t (*info)(const char*, char*, int32_t) = nullptr;

  bool Load() {
    if (!lib.Load(KORVAN_BIN_DIR, "zelrtfx.dll")) return false;
    auto bind = [this](auto& fn, const char* name) { fn = reinterpret_cast<std::decay_t<decltype(fn)>>(lib.Entry(name)); };
    bind(open, "rtf_open");
    bind(absc, "rtf_absc");
    bind(writef, "rtf_writef");
    bind(write, "rtf_write");
    bind(close, "rtf_close");
    bind(tdef, "rtf_tdef");
    bind(tfrm, "rtf_tfrm");
    bind(tt, "rtf_tt");
    bind(td, "rtf_td");
    bind(tend, "rtf_tend");
    bind(plot, "rtf_plot");
    bind(info, "zl_info");
    return open && absc && writef && write && close && tdef && tfrm && tt && td && tend && plot && info;
  }
};

class RtfReportUseCase : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = sys::CreatePrivateTempFolder("rtfdoc_usecase");
    if (const char* c = std::getenv("XDG_CONFIG_HOME")) hadConfig = true, oldConfig = c;
    ::setenv("XDG_CONFIG_HOME", (folder + "config").c_str(), 1);
    ASSERT_TRUE(lib.Load());
  }
  void TearDown() override {
    if (hadConfig) ::setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
    sys::RemoveFolderTree(folder);
  }

  // What an outside reader prints, run in the test's folder.
  std::string Reader(const std::string& command, const char* package) {
    const std::string out = folder + "reader.out";
    const int rc = std::system(("cd '" + folder + "' && " + command + " > '" + out + "' 2>&1").c_str());
    EXPECT_NE(rc, 127 << 8) << command << ": not installed (scripts/install-deps installs " << package << ")";
    EXPECT_EQ(rc, 0) << command << "\n" << ReadWhole(out);
    return ReadWhole(out);
  }

  static void ExpectInOrder(const std::string& text, const std::vector<std::string>& parts) {
    size_t at = 0;
    for (const std::string& p : parts) {
      const size_t found = text.find(p, at);
      EXPECT_NE(found, std::string::npos) << "\"" << p << "\" not after offset " << at << " in:\n" << text;
      if (found != std::string::npos) at = found + p.size();
    }
  }

  // The report: a title page, loads with their table, and a drawing from a
  // plot file on a page of its own. The plot file is deleted once embedded.
  void WriteReport(const std::string& doc) {
    // A drawing of a frame 10 x 5 with a diagonal.
    TPlotWriter w;
    w.Extent(0, 0, 10, 5);
    w.Pen(1);
    w.Line(0, 0, 10, 0);
    w.Line(10, 0, 10, 5);
    w.Line(10, 5, 0, 5);
    w.Line(0, 5, 0, 0);
    w.Line(0, 0, 10, 5);
    const std::string plt = folder + "Rahmen.plt";
    WriteWhole(plt, std::string(w.b.begin(), w.b.end()));

    std::string directives;
    for (const std::string& d : {std::string("@a=Lagerhalle"), std::string("@f=Halle.kvs"), std::string("nologo"),
                                 std::string("dbl "), "Vorlage=" + std::string(KORVAN_BIN_DIR) + "/NormalSablon.rtf"})
      directives.append(d).push_back('\0');
    directives.push_back('\0');
    ASSERT_GT(lib.open(doc.c_str(), 0, 1, 1, directives.c_str()), 0);
    EXPECT_EQ(lib.absc(1, "Lastannahmen"), 1);
    EXPECT_EQ(lib.writef("Eigengewicht der Decke und Schnee auf dem Dach.\\par "), 1);
    const double widths[] = {3.0, 4.0, 4.0};
    EXPECT_EQ(lib.tdef(3, widths), 1);
    EXPECT_EQ(lib.tfrm(2), 1);
    EXPECT_EQ(lib.tt("Knoten"), 1);
    EXPECT_EQ(lib.tt("Fx [kN]"), 1);
    EXPECT_EQ(lib.tt("Fz [kN]"), 1);
    EXPECT_EQ(lib.tfrm(0), 1);
    for (int k = 1; k <= 12; ++k) {
      EXPECT_EQ(lib.tt(("K" + std::to_string(k)).c_str()), 1);
      EXPECT_EQ(lib.td("@2", 1.25 * k), 1);
      EXPECT_EQ(lib.td("@2", -10.5 * k), 1);
    }
    EXPECT_EQ(lib.tend(), 1);
    EXPECT_EQ(lib.write("\\par\\page "), 1);
    EXPECT_EQ(lib.absc(1, "Systemskizze"), 1);
    EXPECT_EQ(lib.plot(plt.c_str(), 1, 12.0, 0), 1);
    EXPECT_EQ(lib.writef("Ende der Skizze.\\par "), 1);
    EXPECT_FALSE(sys::FileExists(plt));
  }

  RtfUseCaseLib lib;
  std::string folder, oldConfig;
  bool hadConfig = false;
};

TEST_F(RtfReportUseCase, ReportWithTableAndDrawingClosedAsPdf) {
  const std::string doc = folder + "Halle.rtf";
  WriteReport(doc);
  ::testing::internal::CaptureStderr();
  const int32_t closed = lib.close(10);  // with its PDF, not shown
  const std::string messages = ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(closed, 1) << messages;
  const std::string rtf = ReadWhole(doc);
  EXPECT_NE(rtf.find("{\\pict\\wmetafile8\\picw"), std::string::npos);

  // Title page, the table's page, the drawing's page.
  const std::string info = Reader("pdfinfo Halle.pdf", "poppler-utils");
  const size_t pages = info.find("Pages:");
  ASSERT_NE(pages, std::string::npos) << info;
  EXPECT_GE(std::atoi(info.c_str() + pages + 6), 3) << info;
  const std::string text = Reader("pdftotext -layout Halle.pdf -", "poppler-utils");
  ExpectInOrder(text, {"Lagerhalle", "Lastannahmen", "Eigengewicht der Decke", "Knoten", "Fx [kN]", "Fz [kN]", "K1",
                       "1.25", "-10.50", "K12", "15.00", "-126.00", "Systemskizze", "Ende der Skizze."});
  // unrtf reads the text up to the picture and finds the picture; it loses
  // what follows picture bytes given raw ("\\bin").
  std::string html = Reader("unrtf --html --nopict Halle.rtf", "unrtf");
  ExpectInOrder(html, {"Lagerhalle", "Lastannahmen", "Eigengewicht der Decke", "Knoten", "K12", "-126.00",
                       "Systemskizze", "picture data found, WMF type is MM_ANISOTROPIC"});
  // With the pictures as hexadecimal digits it reads the whole report.
  char none[1] = {0};
  lib.info("seto/hexgraf", none, 0);
  WriteReport(folder + "Hex.rtf");
  EXPECT_EQ(lib.close(0), 1);
  lib.info("delo/hexgraf", none, 0);
  html = Reader("unrtf --html --nopict Hex.rtf", "unrtf");
  ExpectInOrder(html, {"Lagerhalle", "Lastannahmen", "Eigengewicht der Decke", "Knoten", "K12", "-126.00",
                       "Systemskizze", "picture data found", "Ende der Skizze."});
}

}  // namespace
