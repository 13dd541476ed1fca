// What the document writer asks of the rest of the library: run parameters,
// the settings and project files, message boxes, the clock, the aborted
// state and the PDF step. The library binds it to its services; tests give
// their own answers.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

namespace rtfdoc {

struct TRtfEnv {
  // A parameter's text (keys as the parameter service takes them:
  // "gets/Vorlage", "ZL-Name/", "Projekt", "file/dpf", ...); empty when unset.
  std::function<std::string(const std::string& key)> Param;
  // Whether an option ("pdf", "noform", "ting", ...) is given.
  std::function<bool(const std::string& name)> Option;
  // A key of the library's settings file (sections "start", "zelrtfx").
  std::function<std::string(const std::string& section, const std::string& key)> Setting;
  // A key of section "zelrtfx" of the project file of the given project.
  std::function<std::string(const std::string& project, const std::string& key)> ProjectValue;
  // A message with its kind letter in front; the box's answer (1 yes).
  std::function<int(const std::string& text)> Mesg;
  // Whether the document was aborted (a cancelled progress, an ending box).
  std::function<bool()> Aborted;
  // The local date and time the fields print.
  std::function<std::tm()> Now;
  // Writes the finished document as PDF beside it; false when that failed.
  std::function<bool(const std::string& rtfPath)> ConvertPdf;
  // Shows a document (view mode as the library's list call takes it).
  std::function<bool(const std::string& path, int viewMode)> List;
};

// The same answers whatever is asked: nothing set, no box answered yes, the
// real clock, no PDF step.
TRtfEnv QuietRtfEnv();

}  // namespace rtfdoc
