/*
 * Runs the library dialogs and the section editor through their views and adds what was chosen to
 * the open model. The import calls check for a model, a factory and something to choose from
 * before the dialog is shown, then hand the choice to AddMaterialsToModel or AddSectionsToModel.
 * Those two settle name clashes record by record, mark results out of date where a replaced record
 * is in use, and check the bed division once at the end.
 */
#include "ui/main/LibraryImports.h"

#include <memory>

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "platform/vcl/Form.h"
#include "ui/main/DesktopHooks.h"
#include "ui/main/MessageBoxes.h"

std::function<std::unique_ptr<TMaterialLibraryView>()> CreateMaterialLibraryView;
std::function<std::unique_ptr<TSectionSourceView>(int32_t kind)> CreateSectionLibraryView;
std::function<std::unique_ptr<TSectionSourceView>()> CreateNewSectionsView;

namespace shell {

namespace {

// Results of the elements made of it are out of date.
const TDBChangeSet kResultsOutOfDate = TDBChangeSet::Range(19, 26);

bool AskOverwrite(int32_t title, int32_t text, int32_t question, const std::string& name) {
  return AskYesNo(ProgramText(title) + "|" + Format(ProgramText(text), name) + "\n" + ProgramText(question), 1);
}

}  // namespace

int32_t AddMaterialsToModel(TKorvDataBase& model, std::vector<TMaterialRec> records) {
  if (records.empty()) return -1;
  TDBAnyagObj& materials = model.Materials();
  // Taken before the loop, so a material added by an earlier record may lie past its end; the test
  // against Count below treats that one as unused.
  const std::unique_ptr<TSwapBool> used = materials.UsedByElements();
  int32_t answer = -1;
  bool stiffnessChanged = false;
  for (TMaterialRec& r : records) {
    const std::string name = r.Name.Get();
    // Looked up anew for each record, so names repeated within the import clash too: with two
    // records of one new name, the first is added and the second asks, and No gives it a free
    // name.
    const int64_t existing = materials.IndexOfName(name);
    if (existing > 0 && AskOverwrite(2526, 2511, 2529, name)) {
      materials.PutMaterial(existing, r);
      answer = int32_t(existing);
      if (existing <= used->Count() && used->GetValue(existing)) {
        model.Changed(kResultsOutOfDate);
        stiffnessChanged = true;
      }
      continue;
    }
    std::string free;
    materials.UniqueName(name, 0, free);
    r.Name.Set(free);
    answer = int32_t(materials.AddMaterial(r));
  }
  model.Changed({ckModified});
  // Beams and ribs on an elastic bed are divided by their wave length, which
  // follows the modulus: once for the whole import, so the engineer is asked once.
  if (stiffnessChanged) model.Lines().CheckBedDivision();
  return answer;
}

int32_t AddSectionsToModel(TKorvDataBase& model, TSzelvenyList& list) {
  TDBSzelvenyObj& sections = model.Sections();
  const std::unique_ptr<TSwapBool> used = sections.UsedSections();
  int32_t answer = 0;
  bool stiffnessChanged = false;
  for (int32_t i = 1; i <= list.Count(); ++i) {
    const std::string name = list.GetName(i);
    const int32_t existing = sections.IndexOfName(name);
    if (existing > 0 && AskOverwrite(2568, 2569, 2570, name)) {
      const bool inUse = existing <= used->Count() && used->GetValue(existing);
      sections.ReplaceFrom(inUse, existing, i, list);
      answer = existing;
      if (inUse) {
        model.Changed(kResultsOutOfDate);
        stiffnessChanged = true;
      }
    } else {
      // AddFrom takes the section out of the list, so the free name has to be written back there
      // first.
      if (existing > 0) {
        std::string free;
        sections.MakeUniqueName(name, 0, free);
        TSzelvenyRec rec;
        list.GetSection(i, rec);
        rec.Name.Set(free);
        list.PutSection(i, rec);
      }
      sections.AddFrom(list, i);
      answer = sections.Count();
    }
    model.Changed({ckModified});
  }
  if (stiffnessChanged) model.Lines().CheckBedDivision();  // the inertias set the wave length
  return answer;
}

namespace {

// Owns the view until the sections are added, because Chosen answers a reference that may lead
// into the dialog.
int32_t ImportSections(std::unique_ptr<TSectionSourceView> view) {
  TKorvDataBase* model = DesktopOpenModel();
  if (!model || !view || view->Empty()) return -1;
  if (view->ShowModal() != mrOk || view->Chosen().Count() < 1) return -1;
  return AddSectionsToModel(*model, view->Chosen());
}

}  // namespace

int32_t ImportLibraryMaterials() {
  TKorvDataBase* model = DesktopOpenModel();
  if (!model || !CreateMaterialLibraryView) return -1;
  const std::unique_ptr<TMaterialLibraryView> view = CreateMaterialLibraryView();
  if (!view || view->Empty()) return -1;
  if (view->ShowModal() != mrOk) return -1;
  // An OK with nothing selected ends as -1 too, through the empty check in AddMaterialsToModel.
  return AddMaterialsToModel(*model, view->Chosen());
}

int32_t ImportLibrarySections(int32_t kind) {
  // The view is made before the model is looked for; with no model it is dropped without being
  // shown.
  return CreateSectionLibraryView ? ImportSections(CreateSectionLibraryView(kind)) : -1;
}

int32_t EditNewSections() { return CreateNewSectionsView ? ImportSections(CreateNewSectionsView()) : -1; }

}  // namespace shell
