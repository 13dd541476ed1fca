// The joint calculator as a program of its own, beside the main program:
//   joint <input file>
// calculates the joint of the input file and writes the detail text
// (".out") and the moment-rotation points (".msf") beside it, each whole and
// only for a sound result. The result code goes to standard output as
// "code N"; the exit status is 0 for a sound result, the code itself when
// it fits an exit status (1..254), else 255. A fault here never takes the
// main program with it.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "design/steel/jointcalc/JointCalc.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/settings/UnitSystem.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/SysFiles.h"

namespace {

std::string ChangeExt(const std::string& name, const char* ext) {
  const size_t slash = name.find_last_of('/');
  const size_t dot = name.find_last_of('.');
  const bool has = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (has ? name.substr(0, dot) : name) + ext;
}

bool WriteWhole(const std::string& path, const std::vector<std::string>& lines) {
  size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 2;
  std::string bytes;
  bytes.reserve(size);
  for (const std::string& line : lines) bytes.append(line).append("\r\n");
  sys::AtomicFile file;
  if (!file.Open(path)) return false;
  // A work file: the joint window reads it back and deletes it.
  file.SkipFlush();
  return file.Write(bytes.data(), int64_t(bytes.size())) && file.Commit();
}

int Finish(int32_t code) {
  std::printf("code %d\n", int(code));
  if (code == 0) return 0;
  return code > 0 && code < 255 ? int(code) : 255;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: joint <input file>\n");
    return Finish(jrInputMissing);
  }
  const std::string input = argv[1];
  try {
    // The program folder, found once (every table and preset lies there).
    ProgramDir = sys::ExecutableFolder();
    // The detail text is worded from the document table alone, whose index
    // is read only where its texts lie; the program table (messages) is
    // opened only when there is a message to word.
    ReloadDocumentTexts(TTextIndex::Paged);
    // The units of the detail text: the default units of the program folder.
    CreateQuantityObjects();
    LoadDefaultUnits(CurrentUnits);
    ApplyUnitSystem();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return Finish(jrFailed);
  }
  // The outputs of an earlier run beside the input go first: a refused or
  // failed run leaves none that could be taken for its own, and the new ones
  // then replace nothing (on ext4 a rename over a file waits for its data).
  const std::string reportName = ChangeExt(input, ".out"), curveName = ChangeExt(input, ".msf");
  sys::RemoveFile(reportName);
  sys::RemoveFile(curveName);
  int32_t code = jrFailed;
  std::vector<std::string> report, curve;
  try {
    TJointCalc calc;
    code = calc.Execute(input, false, &report, &curve, 0);
    if (code != jrOk) {
      OpenProgramTexts();
      const std::string text = JointResultText(code, calc.ErrorLine);
      if (!text.empty()) std::fprintf(stderr, "%s\n", text.c_str());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    code = jrFailed;
  }
  if (code == jrOk) {
    if (!WriteWhole(reportName, report)) code = jeReport;
    else if (!WriteWhole(curveName, curve)) {
      code = jeCurveFile;
      sys::RemoveFile(reportName);  // both outputs or neither
    }
  }
  FreeQuantityObjects();
  CloseTextTables();
  return Finish(code);
}
