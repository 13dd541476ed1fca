#include "foundation/settings/ProgramFolders.h"

#include "platform/system/SysFiles.h"

std::string ProgramDir;
std::string ModelDir;
std::string DocumentDir;
std::string PrintRemark;

std::string ProgramFolder() { return ProgramDir.empty() ? sys::ExecutableFolder() : ProgramDir; }

void SetProgramFolders(const std::string& programDir) {
  ProgramDir = programDir;
  if (ProgramDir.empty() || ProgramDir.back() != '/') ProgramDir += '/';
  ModelDir = ProgramDir;
  DocumentDir = ProgramDir;
}

void ClearProgramFolders() {
  ProgramDir.clear();
  ModelDir.clear();
  DocumentDir.clear();
  PrintRemark.clear();
}
