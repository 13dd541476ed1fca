// Materials and cross-sections taken from the libraries (or drawn in the
// section editor) into the open model: a name the model already uses is
// overwritten only when the user says so, otherwise the newcomer gets a free
// name. The library dialogs that choose them come with their own subsystem.
#pragma once

#include <cstdint>
#include <vector>

class TKorvDataBase;
class TSzelvenyList;
struct TMaterialRec;

namespace shell {

// Answers the index of the last material added or overwritten; -1 when none.
int32_t AddMaterialsToModel(TKorvDataBase& model, std::vector<TMaterialRec> records);
// Answers the model's section count after the last added section, or the
// index of the last overwritten one; 0 for an empty list. Sections of the
// list that are appended under a free name are renamed in the list too.
int32_t AddSectionsToModel(TKorvDataBase& model, TSzelvenyList& list);

}  // namespace shell
