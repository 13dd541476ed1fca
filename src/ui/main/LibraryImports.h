// Materials and cross-sections taken from the libraries (or drawn in the
// section editor) into the open model: a name the model already uses is
// overwritten only when the user says so, otherwise the newcomer gets a free
// name. The library dialogs that choose them come with their own subsystem.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TKorvDataBase;
class TSzelvenyList;
struct TMaterialRec;

// What the imports need of the material library dialog, the section
// library dialog and the section editor; their owners install the
// factories. An unset factory imports nothing.
class TMaterialLibraryView {
 public:
  virtual ~TMaterialLibraryView() = default;
  // No design code to choose from: the dialog is not shown.
  virtual bool Empty() const = 0;
  virtual int32_t ShowModal() = 0;
  virtual std::vector<TMaterialRec> Chosen() const = 0;
};

class TSectionSourceView {
 public:
  virtual ~TSectionSourceView() = default;
  // No library file (the editor never is): the dialog is not shown.
  virtual bool Empty() const = 0;
  virtual int32_t ShowModal() = 0;
  virtual TSzelvenyList& Chosen() = 0;
};

extern std::function<std::unique_ptr<TMaterialLibraryView>()> CreateMaterialLibraryView;
// The section library, set to a section kind.
extern std::function<std::unique_ptr<TSectionSourceView>(int32_t kind)> CreateSectionLibraryView;
// The section editor in its mode for new model sections.
extern std::function<std::unique_ptr<TSectionSourceView>()> CreateNewSectionsView;

namespace shell {

// The library dialogs on the desktop's open model: -1 when nothing was
// imported (no model, no dialog, Cancel or nothing chosen).
int32_t ImportLibraryMaterials();
int32_t ImportLibrarySections(int32_t kind);
int32_t EditNewSections();

// Answers the index of the last material added or overwritten; -1 when none.
int32_t AddMaterialsToModel(TKorvDataBase& model, std::vector<TMaterialRec> records);
// Answers the model's section count after the last added section, or the
// index of the last overwritten one; 0 for an empty list. Sections of the
// list that are appended under a free name are renamed in the list too.
int32_t AddSectionsToModel(TKorvDataBase& model, TSzelvenyList& list);

}  // namespace shell
