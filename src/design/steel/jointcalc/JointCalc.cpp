// The entry of the joint calculator: the run's names and sinks, then the
// calculation; and the texts of its result codes.
#include "design/steel/jointcalc/JointCalc.h"

#include <string>
#include <string_view>
#include <vector>

#include "foundation/settings/StringTable.h"
#include "foundation/text/CheckedFormat.h"

namespace {

// The name with its extension (after the last "." of the file's own name)
// replaced; a name without one gets it added.
std::string ChangeFileExt(const std::string& name, std::string_view ext) {
  const size_t slash = name.find_last_of('/');
  const size_t dot = name.find_last_of('.');
  const bool has = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (has ? name.substr(0, dot) : name) + std::string(ext);
}

std::string FolderOf(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

}  // namespace

int32_t JointResultTextId(int32_t code) {
  switch (code) {
    case jrFailed: return 48440;
    case jrInputMissing: return 48441;
    case jrInputShort: return 48442;
    case jrInputNotNumber: return 48443;
    case jrInputNotInteger: return 48444;
    case jrInputBadValue: return 48445;
    case jrInputBadLetter: return 48446;
    case jrInputTooManyRows: return 48447;
    case jrInputBadText: return 48448;
    case jrIterationLimit: return 48449;
    case jrNotConverged: return 48450;
    default: return 0;
  }
}

std::string JointResultText(int32_t code, int32_t line) {
  const int32_t id = JointResultTextId(code);
  if (id == 0 || !ProgramTexts) return {};
  const std::string text = ProgramTexts->GetText(id);
  const bool withLine = code > jrInputMissing && code <= kJointLastInputCode;
  try {
    return withLine ? Format(text, line) : text;
  } catch (const std::exception&) {
    return text;  // a translation without its field still says what failed
  }
}

int32_t TJointCalc::Execute(const std::string& inputFileName, bool writeToFiles,
                            std::vector<std::string>* reportLines, std::vector<std::string>* curveLines,
                            int32_t language) {
  InputFileName = inputFileName;
  ReportFileName = ChangeFileExt(inputFileName, ".OUT");
  CurveFileName = ChangeFileExt(inputFileName, ".MSFI");
  // Every file is named by its full path beside the input; the current
  // folder is never changed.
  WorkFolder = FolderOf(inputFileName);
  WriteToFiles = writeToFiles;
  ReportLines = reportLines;
  CurveLines = curveLines;
  Language = language;
  // The lists are emptied first; their lines lend their storage to this
  // run's.
  if (!writeToFiles) {
    if (reportLines) RecycleLines(*reportLines);
    if (curveLines) RecycleLines(*curveLines);
  }
  InputFromText = false;
  InputText = {};
  ErrorCode = Calculate(inputFileName);
  return ErrorCode;
}

int32_t TJointCalc::ExecuteText(std::string_view inputText, std::vector<std::string>* reportLines,
                                std::vector<std::string>* curveLines, int32_t language) {
  InputFileName.clear();
  ReportFileName.clear();
  CurveFileName.clear();
  WorkFolder.clear();
  WriteToFiles = false;
  ReportLines = reportLines;
  CurveLines = curveLines;
  Language = language;
  if (reportLines) RecycleLines(*reportLines);
  if (curveLines) RecycleLines(*curveLines);
  InputFromText = true;
  InputText = inputText;
  const int32_t code = Calculate(std::string());
  // The text belongs to the caller and may go after this call.
  InputFromText = false;
  InputText = {};
  ErrorCode = code;
  return code;
}
