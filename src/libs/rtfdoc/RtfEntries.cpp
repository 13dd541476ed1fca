// The document writer's C entries: one document per process, bound to the
// library's parameters, settings and messages.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "libs/rtfdoc/RtfDocument.h"
#include "libs/rtfdoc/RtfEnv.h"
#include "libs/rtfdoc/RtfList.h"
#include "libs/rtfdoc/RtfPdfStep.h"
#include "libs/rtfdoc/ZelMessages.h"
#include "libs/rtfdoc/ZelParams.h"
#include "libs/rtfdoc/ZelRtf.h"
#include "platform/gdi/Metafile.h"
#include "platform/system/MemIniFile.h"
#include "platform/system/SysFiles.h"

namespace {

// The project file of a project: in the data file's folder. A name that
// would lead elsewhere is no project.
std::string RtfEntryProjectValue(const std::string& project, const std::string& key) {
  // Any ".." is refused, even inside a name such as "Haus..2". An empty result looks to FieldValue
  // like a key without a value.
  if (project.empty() || project.find('/') != std::string::npos || project.find('\\') != std::string::npos ||
      project.find("..") != std::string::npos)
    return {};
  // The slash is added only where it is missing: "/daten" and "Haus" give "/daten/Haus.prj". The
  // file is opened anew for each value, so nothing is kept between calls.
  std::string folder = zelrtf::ParamText("file/dp");
  if (folder.empty()) folder = sys::CurrentFolder();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  TMemIniFile prj(folder + project + ".prj");
  return prj.ReadString("zelrtfx", key, "");
}

// The functions ask the library at the time of the call, not when the document is made. So the one
// document sees parameters, options and settings that change between two opens.
rtfdoc::TRtfEnv RtfEntryEnv() {
  rtfdoc::TRtfEnv env;
  env.Param = [](const std::string& key) { return zelrtf::ParamText(key); };
  env.Option = [](const std::string& name) { return zelrtf::HasOption(name); };
  env.Setting = [](const std::string& section, const std::string& key) { return zelrtf::ZelIniRead(section, key); };
  env.ProjectValue = RtfEntryProjectValue;
  env.Mesg = [](const std::string& text) { return zelrtf::Message(text); };
  env.Aborted = [] { return zelrtf::DocumentAborted(); };
  env.Now = [] {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
  };
  env.ConvertPdf = [](const std::string& path) { return rtfdoc::WritePdfOfDocument(path); };
  // Only the result 1 counts as listed.
  env.List = [](const std::string& path, int mode) { return rtfdoc::ListDocument(path, mode) == 1; };
  return env;
}

// Made at the first call and kept to the end of the process, so state carries over from one entry
// to the next. Its destructor discards a document that was never closed.
rtfdoc::TRtfDocument& RtfEntryDocument() {
  static rtfdoc::TRtfDocument document(RtfEntryEnv());
  return document;
}

// Null becomes an empty text, so rtf_write with null still returns 1 on an open document. The view
// does not copy: the caller's text must last for the call.
std::string_view RtfEntryText(const char* text) { return text ? std::string_view(text) : std::string_view(); }

// A directive list: zero-terminated texts ended by an empty one.
std::vector<std::string> RtfEntryDirectives(const char* list) {
  std::vector<std::string> out;
  if (!list) return out;
  // Each step skips a text and its zero: "toc" moves p by 4 and "nohead" by 7. Only the empty text
  // stops the loop, so a list must end with two zeros in a row.
  for (const char* p = list; *p; p += std::string_view(p).size() + 1) out.emplace_back(p);
  return out;
}

}  // namespace

extern "C" {

ZELRTF_EXPORT int32_t rtf_open(const char* path, int32_t append, int32_t kind, int32_t startPage,
                               const char* directives) {
  // Writable asks for this flag at each call; one left from the last document would discard the
  // new one at its first write. A null path goes on as empty, which makes Open take the path from
  // the parameters.
  zelrtf::SetDocumentAborted(false);
  return RtfEntryDocument().Open(path ? path : "", append, kind, startPage, RtfEntryDirectives(directives));
}

ZELRTF_EXPORT int32_t rtf_write(const char* text) { return RtfEntryDocument().Write(RtfEntryText(text)); }
ZELRTF_EXPORT int32_t rtf_writef(const char* text) { return RtfEntryDocument().Writef(RtfEntryText(text)); }
ZELRTF_EXPORT int32_t rtf_print(const char* text) { return RtfEntryDocument().Print(RtfEntryText(text)); }
ZELRTF_EXPORT int32_t rtf_absc(int32_t level, const char* text) {
  return RtfEntryDocument().Absc(level, RtfEntryText(text));
}
ZELRTF_EXPORT int32_t rtf_sect(int32_t mode, const char* directives) {
  return RtfEntryDocument().Sect(mode, RtfEntryDirectives(directives));
}
// The document object stays after closing, and rtf_open can start the next document with it.
ZELRTF_EXPORT int32_t rtf_close(int32_t show) { return RtfEntryDocument().Close(show); }
ZELRTF_EXPORT int32_t rtf_list(const char* path, int32_t mode) { return rtfdoc::ListDocument(path ? path : "", mode); }
ZELRTF_EXPORT int32_t rtf_drawpatt(int32_t value) { return value > 0 ? 1 : 0; }

ZELRTF_EXPORT int32_t rtf_tdef(int32_t columns, const double* widths) {
  return RtfEntryDocument().TableDef(columns, widths);
}
ZELRTF_EXPORT int32_t rtf_tfrm(int32_t frame) { return RtfEntryDocument().TableFrame(frame); }
ZELRTF_EXPORT int32_t rtf_trow(void) { return RtfEntryDocument().TableRow(); }
ZELRTF_EXPORT int32_t rtf_tend(void) { return RtfEntryDocument().TableEnd(); }
ZELRTF_EXPORT int32_t rtf_tt(const char* text) { return RtfEntryDocument().TableText(RtfEntryText(text)); }
// The three number entries share TableNumber. A double holds each int32_t and float exactly, but a
// float keeps its own rounding: 0.1f arrives as 0.100000001490116.
ZELRTF_EXPORT int32_t rtf_td(const char* format, double value) {
  return RtfEntryDocument().TableNumber(RtfEntryText(format), value);
}
ZELRTF_EXPORT int32_t rtf_tr(const char* format, float value) {
  return RtfEntryDocument().TableNumber(RtfEntryText(format), double(value));
}
ZELRTF_EXPORT int32_t rtf_ti(const char* format, int32_t value) {
  return RtfEntryDocument().TableNumber(RtfEntryText(format), double(value));
}

ZELRTF_EXPORT int32_t rtf_tp(const char* path, int32_t deleteFile, double w, double h) {
  // A null path is refused here, unlike a null text, because a std::string cannot be made from
  // null.
  if (!path) return 0;
  return RtfEntryDocument().TablePicture(path, deleteFile, w, h);
}

// Metafile handles are the library's own metafiles (pltf2emf); the caller
// keeps them.
ZELRTF_EXPORT int32_t rtf_emf(void* metafile, double w, double h) {
  // The cast is not checked: the handle must be a TMetafile pointer as pltf2emf returns it, and
  // must not have been freed. The picture is taken as const and stays with the caller.
  if (!metafile) return 0;
  return RtfEntryDocument().Picture(*static_cast<const TMetafile*>(metafile), w, h);
}
ZELRTF_EXPORT int32_t rtf_emfEx(void* metafile, double w, double h, int32_t left, int32_t top, int32_t right,
                                int32_t bottom, int32_t cell) {
  if (!metafile) return 0;
  // Any value but 0 puts the picture in a table cell.
  return RtfEntryDocument().PictureEx(*static_cast<const TMetafile*>(metafile), w, h, left, top, right, bottom,
                                      cell != 0);
}
ZELRTF_EXPORT int32_t rtf_plot(const char* path, int32_t deleteFile, double w, double h) {
  if (!path) return 0;
  return RtfEntryDocument().Plot(path, deleteFile, w, h);
}
ZELRTF_EXPORT int32_t rtf_plotEx(const char* path, int32_t deleteFile, double w, double h, double x) {
  if (!path) return 0;
  return RtfEntryDocument().PlotAt(path, deleteFile, w, h, x);
}
ZELRTF_EXPORT int32_t rtf_bmpinc(const char* reference, int32_t caption) {
  return RtfEntryDocument().LinkBitmap(RtfEntryText(reference), caption);
}
ZELRTF_EXPORT int32_t rtf_rtfinc(const char* path, int32_t mode) {
  if (!path) return 0;
  return RtfEntryDocument().IncludeDocument(path, mode);
}
ZELRTF_EXPORT int32_t rtf_rtfincEx(const char* path, const char* caption, int32_t section, int32_t level) {
  // Only the path is tested; a null caption goes on as null, so it stays distinct from an empty
  // one.
  if (!path) return 0;
  return RtfEntryDocument().IncludeDocumentEx(path, caption, section, level);
}

}  // extern "C"
