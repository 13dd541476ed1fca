/*
 * Falls back to the running executable's folder while ProgramDir is empty.
 */
#include "foundation/ProgramFolders.h"

#include "platform/system/SysFiles.h"

std::string ProgramDir;

std::string ProgramFolder() { return ProgramDir.empty() ? sys::ExecutableFolder() : ProgramDir; }
