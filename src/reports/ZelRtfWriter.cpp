/*
 * Writes RTF documents through a shared library that is loaded at run time. The constructor loads
 * it from one folder and Bind collects its entry points; after a failed load libraryError_ holds
 * the message. The document methods look up their entry, return 0 if the library or the entry is
 * not there, and otherwise pass their arguments on. Options are gathered in the object and handed
 * over only when a document is opened, so they must be set before OpenDocument.
 */
#include "reports/ZelRtfWriter.h"

#include <cstddef>

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/TextProcs.h"
#include "platform/system/SysFiles.h"

namespace {

constexpr int32_t kZelRtfWriterMissingText = 15882;

using TZelRtfWriterInitFn = int32_t (*)();
using TZelRtfWriterOpenFn = int32_t (*)(const char*, int32_t, int32_t, int32_t, const char*);
using TZelRtfWriterAbscFn = int32_t (*)(int32_t, const char*);
using TZelRtfWriterBmpIncFn = int32_t (*)(const char*, int32_t);
using TZelRtfWriterPlotFn = int32_t (*)(const char*, int32_t, double, double);
using TZelRtfWriterCloseFn = int32_t (*)(int32_t);

// The cast cannot check anything: the function types above must match the library's real
// signatures, or the call is undefined.
template <typename Fn>
Fn ZelRtfWriterEntry(void* entry) {
  return reinterpret_cast<Fn>(entry);
}

// An option text reaches the library as one zero-terminated text: a zero
// byte inside it would start a second option.
std::string ZelRtfWriterOneText(const std::string& text) { return text.substr(0, text.find('\0')); }

}  // namespace

// Bind stores the address of name k in slot k, so the order must agree with the index constants
// such as zeInit and zeOpen.
const char* const TZel_RTFWriter::kEntryNames[kEntryCount] = {
    "zl_init",  "rtf_open", "rtf_write", "rtf_writef", "rtf_absc",    "rtf_bmpinc",     "rtf_rtfinc",
    "rtf_plot", "rtf_plotex", "rtf_close", "rtf_tdef", "rtf_tfrm",    "rtf_tend",       "rtf_trow",
    "rtf_ti",   "rtf_tr",   "rtf_td",    "rtf_tt",     "rtf_tp",      "zl_mesg",        "zl_lauf",
    "zl_vorl_open", "zl_vorl_select", "zl_vorl_data", "zl_info",
};

TZel_RTFWriter::TZel_RTFWriter() : TZel_RTFWriter(sys::ExecutableFolder()) {}

TZel_RTFWriter::TZel_RTFWriter(const std::string& folder) : folder_(folder) {
  // Only the program's folder: an empty folder would mean the current one.
  if (!folder_.empty() && library_.Load(folder_, kLibraryName)) {
    Bind();
    return;
  }
  std::string file = folder_;
  // The slash is added only where it is missing, and not to an empty folder, which would turn the
  // name into a root path.
  if (!file.empty() && file.back() != '/') file += '/';
  file += "libzelrtfx.so";
  libraryError_ = FormatTextArgs(ProgramText(kZelRtfWriterMissingText), {file});
  // A message that does not name the file is replaced by the bare path, so the user still learns
  // what was looked for.
  if (libraryError_.find(file) == std::string::npos) libraryError_ = file;  // no text tables
}

void TZel_RTFWriter::Bind() {
  for (int32_t k = 0; k < kEntryCount; ++k) entries_[size_t(k)] = library_.Entry(kEntryNames[k]);
  // The initialisation runs once, right after the lookup and before any document call. Its result
  // is not used.
  if (void* init = entries_[zeInit]) ZelRtfWriterEntry<TZelRtfWriterInitFn>(init)();
}

// The first two characters identify an option. A text of exactly 5 characters removes the stored
// option with the same start, a longer one replaces it or is added, and a shorter one is ignored.
void TZel_RTFWriter::SetOption(const std::string& textArg) {
  if (!Available()) return;
  const std::string text = ZelRtfWriterOneText(textArg);
  if (text.size() < 5) return;
  for (size_t k = 0; k < freeOptions_.size(); ++k) {
    if (freeOptions_[k].compare(0, 2, text, 0, 2) != 0) continue;
    if (text.size() == 5) freeOptions_.erase(freeOptions_.begin() + std::ptrdiff_t(k));
    else freeOptions_[k] = text;
    return;
  }
  // A text of 5 characters that matched nothing has nothing to remove and is not stored.
  if (text.size() > 5) freeOptions_.push_back(text);
}

// Joins the options into one block in which each text ends with a zero byte and an empty text
// closes the list. With only the contents option to report, the result is "toc" and two zero
// bytes, 5 bytes in all.
std::string TZel_RTFWriter::GetOptionList() const {
  std::string list;
  auto add = [&list](const std::string& text) {
    list += ZelRtfWriterOneText(text);
    list.push_back('\0');
  };
  for (const std::string& o : freeOptions_) add(o);
  // The head and the logo are mentioned only when switched off, the contents only when switched
  // on.
  if (!HeadOption) add("nohead");
  if (!LogoOption) add("nologo");
  if (TocOption) add("toc");
  if (!ListerOption.empty()) add("Lister=" + ListerOption);
  if (!TemplateOption.empty()) add("Vorlage=" + TemplateOption);
  if (!NameOption.empty()) add("Name=" + NameOption);
  if (!TitleOption.empty()) add("Titel=" + TitleOption);
  if (!VersionOption.empty()) add("Version=" + VersionOption);
  if (!DblOption.empty()) add("dbl" + DblOption);
  // The empty text that ends the list; an empty list is the double zero.
  if (list.empty()) list.push_back('\0');
  list.push_back('\0');
  return list;
}

std::string TZel_RTFWriter::EscapeBackslashes(const std::string& fileName) {
  std::string out;
  out.reserve(fileName.size());
  for (char c : fileName) {
    // One backslash becomes four, so a name with a single backslash grows by three characters.
    if (c == '\\') out += "\\\\\\\\";
    else out.push_back(c);
  }
  return out;
}

int32_t TZel_RTFWriter::OpenDocument(const std::string& fileName, int32_t first) {
  void* entry = entries_[zeOpen];
  if (!Available() || !entry) return 0;
  // The list is built at this moment, so later option changes do not reach the open document. The
  // local string keeps the block alive during the call.
  const std::string list = GetOptionList();
  document_ = ZelRtfWriterEntry<TZelRtfWriterOpenFn>(entry)(fileName.c_str(), first, modeFlag_ ? 3 : 1, pageStart_,
                                                   list.data());
  return document_;
}

int32_t TZel_RTFWriter::WriteLevel(int32_t level, const std::string& text) {
  void* entry = entries_[zeAbsc];
  if (!Available() || !entry) return 0;
  return ZelRtfWriterEntry<TZelRtfWriterAbscFn>(entry)(level, text.c_str());
}

int32_t TZel_RTFWriter::IncludeBitmap(const std::string& fileName, int32_t flag) {
  void* entry = entries_[zeBmpInc];
  if (!Available() || !entry) return 0;
  // The name stands inside the document's picture field: a brace in it
  // would close or open a group of the document.
  std::string name;
  // Backslashes are escaped before the braces. The other way round, the backslash put before a
  // brace would itself be multiplied. A name "a{b" is passed on as "a\{b".
  for (char c : EscapeBackslashes(ZelRtfWriterOneText(fileName))) {
    if (c == '{' || c == '}') name.push_back('\\');
    name.push_back(c);
  }
  return ZelRtfWriterEntry<TZelRtfWriterBmpIncFn>(entry)(name.c_str(), flag);
}

int32_t TZel_RTFWriter::IncludePlot(const std::string& fileName, int32_t flag, double width, double height) {
  void* entry = entries_[zePlot];
  // The 0 returned here cannot be told apart from a 0 returned by the library itself.
  if (!Available() || !entry) return 0;
  return ZelRtfWriterEntry<TZelRtfWriterPlotFn>(entry)(fileName.c_str(), flag, width, height);
}

int32_t TZel_RTFWriter::CloseDocument() {
  void* entry = entries_[zeClose];
  if (!Available() || !entry) return 0;
  // Passes closeValue_ on and leaves document_ as it was, so that field does not show whether a
  // document is still open.
  return ZelRtfWriterEntry<TZelRtfWriterCloseFn>(entry)(closeValue_);
}
