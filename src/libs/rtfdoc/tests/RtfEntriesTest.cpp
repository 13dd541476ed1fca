// A report written through the shared library as the program writes one,
// with the template that ships beside the program, and read back by
// independent readers.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "libs/rtfdoc/tests/RtfDocTestSupport.h"
#include "platform/system/DynamicLibrary.h"
#include "platform/system/SysFiles.h"

namespace {

using rtfdoc_test::ReadWhole;
using rtfdoc_test::WriteWhole;

// The entries of the library, bound by name.
struct RtfEntriesLib {
  // The pointers below lead into this library and hold only while it stays loaded.
  sys::DynamicLibrary lib;
  // The last argument is a list of texts, each ended by a zero byte, with an empty text as its
  // end.
  int32_t (*open)(const char*, int32_t, int32_t, int32_t, const char*) = nullptr;
  int32_t (*absc)(int32_t, const char*) = nullptr;
  int32_t (*writef)(const char*) = nullptr;
  int32_t (*write)(const char*) = nullptr;
  int32_t (*close)(int32_t) = nullptr;
  int32_t (*tdef)(int32_t, const double*) = nullptr;
  int32_t (*tfrm)(int32_t) = nullptr;
  int32_t (*tt)(const char*) = nullptr;
  int32_t (*td)(const char*, double) = nullptr;
  int32_t (*ti)(const char*, int32_t) = nullptr;
  int32_t (*tend)(void) = nullptr;
  int32_t (*mesg)(const char*) = nullptr;

  bool Load() {
    if (!lib.Load(KORVAN_BIN_DIR, "zelrtfx.dll")) return false;
    // Casts each address to the type of the pointer it fills. The compiler cannot compare these
    // types with the library, so a changed signature has to be changed here by hand.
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
    bind(ti, "rtf_ti");
    bind(tend, "rtf_tend");
    bind(mesg, "zl_mesg");
    // One entry that is not found fails the whole load, so the tests call the pointers without
    // checking them.
    return open && absc && writef && write && close && tdef && tfrm && tt && td && ti && tend && mesg;
  }
};

class RtfEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = sys::CreatePrivateTempFolder("rtfdoc_entries");
    // The old value is put back in TearDown. The flag tells a variable that was unset from one
    // that was empty. The test's own folder takes its place before the library is loaded.
    if (const char* c = std::getenv("XDG_CONFIG_HOME")) hadConfig = true, oldConfig = c;
    ::setenv("XDG_CONFIG_HOME", (folder + "config").c_str(), 1);
    ASSERT_TRUE(lib.Load());
    // The space in the name is wanted: it tests the quoting in the shell commands and comes back
    // in the document's title.
    docPath = folder + "Hall Static.rtf";
    const std::string tpl = std::string(KORVAN_BIN_DIR) + "/NormalSablon.rtf";
    ASSERT_TRUE(sys::FileExists(tpl)) << tpl;
    // The option list of the report writer: texts ended by an empty one.
    const std::vector<std::string> options = {"@a=Halle \xC3\x84gyd", "@b=Statik", "@f=Hall.kvs", "nologo",
                                              "Vorlage=" + tpl, "dbl "};
    // The zero bytes become part of the string, for example "nologo\0dbl \0\0". c_str() hands over
    // all of them, although functions for C strings would stop at the first.
    for (const std::string& o : options) directives.append(o).push_back('\0');
    directives.push_back('\0');
  }
  // Runs even if an ASSERT in SetUp failed, so the environment is restored in that case too.
  void TearDown() override {
    if (hadConfig) ::setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
    sys::RemoveFolderTree(folder);
  }

  void WriteReport() {
    // A failed ASSERT leaves only this function; the calling test goes on to its own checks.
    ASSERT_GT(lib.open(docPath.c_str(), 0, 1, 1, directives.c_str()), 0);
    // The heading mixes ő, ű and ä with Greek letters, which no single Windows code page holds
    // together.
    EXPECT_EQ(lib.absc(1, "Lasten \xC5\x91 \xC5\xB1 \xC3\xA4 \xCE\xB1\xCE\xB2\xCE\xA3"), 1);
    EXPECT_EQ(lib.writef("Vorher[@Fussnote eins@] nachher\\par "), 1);
    // In centimetres: 4 / 2.54 * 1440 = 2267.7 twips, cut to the \cellx2267 expected in the file.
    const double widths[] = {4.0, 4.0};
    EXPECT_EQ(lib.tdef(2, widths), 1);
    EXPECT_EQ(lib.tfrm(2), 1);
    EXPECT_EQ(lib.tt("Zelle A"), 1);
    EXPECT_EQ(lib.tt("Zelle B"), 1);
    EXPECT_EQ(lib.tfrm(0), 1);
    // "@2" asks for two decimals, at which -0.004 comes to the digits 0.00.
    EXPECT_EQ(lib.td("@2", -0.004), 1);
    // Only the mark is replaced; the text after it stays, which gives "7 kN".
    EXPECT_EQ(lib.ti("@0 kN", 7), 1);
    EXPECT_EQ(lib.tend(), 1);
    EXPECT_EQ(lib.absc(2, "Ende"), 1);
    EXPECT_EQ(lib.close(0), 1);
  }

  // The text an outside reader makes of the document.
  std::string Run(const std::string& command, const std::string& out, const char* package) {
    // The tool's errors go to a file of their own, so they do not mix with the text that is
    // compared. The result is a wait status with the exit code in its second byte.
    const int rc = std::system((command + " > '" + out + "' 2> '" + out + ".err'").c_str());
    // 127: the shell found no such program.
    EXPECT_NE(rc, 127 << 8) << command << ": not installed (scripts/install-deps installs " << package << ")";
    EXPECT_EQ(rc, 0) << command;
    return ReadWhole(out);
  }

  static void ExpectInOrder(const std::string& text, const std::vector<std::string>& parts) {
    size_t at = 0;
    for (const std::string& p : parts) {
      // The search starts behind the previous match, so one place in the text cannot serve two
      // parts. A part that is missing leaves the offset alone, and the later parts are still
      // checked.
      const size_t found = text.find(p, at);
      EXPECT_NE(found, std::string::npos) << "\"" << p << "\" not after offset " << at << " in:\n" << text;
      if (found != std::string::npos) at = found + p.size();
    }
  }

  RtfEntriesLib lib;
  std::string folder, docPath, directives, oldConfig;
  bool hadConfig = false;
};

TEST_F(RtfEntries, ReportWithTheShippedTemplateIsWholeRtf) {
  WriteReport();
  const std::string s = ReadWhole(docPath);
  // Braces balance and close at the very end; no byte above 127 is left.
  int depth = 0;
  // The place where the depth first returns to 0. If that is the last byte, a single group
  // encloses the whole file.
  size_t closedAt = std::string::npos;
  for (size_t i = 0; i < s.size(); ++i) {
    // Skips the character after a backslash, so an escaped \{ or \} does not count as a brace.
    if (s[i] == '\\') { ++i; continue; }
    if (s[i] == '{') ++depth;
    if (s[i] == '}' && --depth == 0 && closedAt == std::string::npos) closedAt = i;
    EXPECT_GE(depth, 0);
    EXPECT_LT(static_cast<unsigned char>(s[i]), 128u) << i;
  }
  EXPECT_EQ(depth, 0);
  EXPECT_EQ(closedAt, s.size() - 1);
  ExpectInOrder(s, {"{\\header ", "Halle \\u196\\'c4gyd", "{\\footer ", "Hall.kvs", "\\titlepg {{", "\\page ",
                    "Lasten \\u337\\'3f", "{\\footnote", "Fussnote eins", "\\clbrdrb\\brdrs\\clcbpat18\\clshdng10000\\cellx2267",
                    "Zelle A", "0.00", "7 kN", "Ende", "{\\info{\\title Hall Static}"});
}

TEST_F(RtfEntries, UnrtfReadsHeadingsFootnotesAndCellsInOrder) {
  WriteReport();
  // unrtf's plain text is 8-bit; its HTML names every character it read.
  const std::string text = Run("unrtf --html '" + docPath + "'", folder + "unrtf.html", "unrtf");
  ExpectInOrder(text, {"Lasten &#337; &#369; &auml; &alpha;&beta;&Sigma;", "Vorher", "Fussnote eins",
                       "nachher", "Zelle A", "Zelle B", "0.00", "7 kN", "Ende"});
}

TEST_F(RtfEntries, LibreOfficeReadsTheLettersUnchanged) {
  WriteReport();
  // A profile of its own keeps the run apart from the user's settings and from an office that is
  // already open.
  const std::string profile = "-env:UserInstallation=file://" + folder + "lo-profile";
  // The time limit ends a converter that hangs. The text goes to a file named after the document,
  // so the log that Run returns is not used.
  Run("timeout 180 soffice --headless '" + profile + "' --convert-to 'txt:Text (encoded):UTF8' --outdir '" + folder + "' '" +
          docPath + "'",
      folder + "soffice.log", "libreoffice-writer-nogui");
  const std::string text = ReadWhole(folder + "Hall Static.txt");
  ExpectInOrder(text, {"Halle \xC3\x84gyd", "Lasten \xC5\x91 \xC5\xB1 \xC3\xA4 \xCE\xB1\xCE\xB2\xCE\xA3", "Vorher",
                       "Zelle A", "Zelle B", "0.00", "7 kN", "Ende"});
}

TEST_F(RtfEntries, ABoxThatAbortsLeavesTheOldDocumentWhole) {
  const std::string old = "{\\rtf1 the report of yesterday\\par}";
  WriteWhole(docPath, old);
  ASSERT_GT(lib.open(docPath.c_str(), 0, 1, 1, directives.c_str()), 0);
  EXPECT_EQ(lib.absc(1, "Neu"), 1);
  // The box gives -1 and marks the report as aborted; the calls after it give 0 until the next
  // open.
  EXPECT_EQ(lib.mesg("x Abbruch"), -1);
  EXPECT_EQ(lib.absc(1, "after"), 0);
  EXPECT_EQ(lib.write("after"), 0);
  EXPECT_EQ(lib.close(0), 0);
  EXPECT_EQ(ReadWhole(docPath), old);
  // The next document is written again.
  ASSERT_GT(lib.open(docPath.c_str(), 0, 1, 1, directives.c_str()), 0);
  EXPECT_EQ(lib.close(0), 1);
  // The old text is replaced, so the abort did not carry over into the new document.
  EXPECT_NE(ReadWhole(docPath), old);
}

}  // namespace
