// The open model's design code by id and by name, and the names of the
// material kinds, for the dialogs of every subsystem.
#pragma once

#include <cstdint>
#include <string>

namespace shell {

// The open model's design code id; 0 (the first code) with no model open.
int32_t GetModelCodeId();
std::string GetCodeName();
std::string GetCodeShortName();
// The short name up to its first "(", without blanks around it.
std::string GetCodeAbbrev();
std::string CodeAbbrevOf(const std::string& shortName);
// Material kinds 0 to 4; empty for any other.
std::string MaterialKindText(int32_t kind);

}  // namespace shell
