// Any report template, however damaged, gives a whole document: it opens,
// takes headings, marked texts, sections and a table, closes, and its braces
// balance; the marks and styles it yields stay within their fields.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "libs/rtfdoc/RtfDocument.h"
#include "libs/rtfdoc/RtfEnv.h"
#include "platform/system/SysFiles.h"

namespace {

bool RtfFuzzBalanced(const std::string& s) {
  int depth = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\') {
      ++i;
    } else if (s[i] == '{') {
      ++depth;
    } else if (s[i] == '}' && --depth < 0) {
      return false;
    }
  }
  return depth == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = sys::CreatePrivateTempFolder("rtfdoc_template_fuzz");
  const std::string tpl = folder + "tpl.rtf";
  const std::string out = folder + "doc.rtf";
  if (FILE* f = std::fopen(tpl.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  rtfdoc::TRtfEnv env = rtfdoc::QuietRtfEnv();
  env.Param = [&](const std::string& key) { return key == "gets/Vorlage" ? tpl : std::string(); };
  env.Now = [] { return std::tm{}; };
  rtfdoc::TRtfDocument doc(env);
  if (doc.Open(out, 0, 1, 1, {"dbl ", "ebl", "tocX", "@q=Q"}) <= 0) std::abort();
  for (const std::string& m : doc.Marks())
    if (m.size() > rtfdoc::kRtfMarkChars) std::abort();
  for (const std::string& s : doc.Styles())
    if (s.size() > rtfdoc::kRtfStyleChars) std::abort();
  doc.Absc(1, "Heading");
  doc.Writef("a \\cf1 b \\cf12 c \\f2 d [@note \\cf3 x@] e");
  doc.Sect(-3, {"@q=R"});
  const double widths[] = {2.0, 3.0};
  doc.TableDef(2, widths);
  doc.TableFrame(1);
  doc.TableText("x");
  doc.TableNumber("@2", -0.001);
  doc.TableFrame(2);
  doc.TableText("y");
  doc.TableEnd();
  if (doc.Close(0) != 1) std::abort();
  std::ifstream in(out, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!RtfFuzzBalanced(text.str())) std::abort();
  std::remove(out.c_str());
  return 0;
}
