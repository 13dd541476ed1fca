/*
 * Wraps the two library dialogs in the narrow view interfaces the imports work with.
 * BindLibraryDialogs installs factories that make a new dialog at each call; the returned view
 * owns its form and frees it when the import lets the view go. UnbindLibraryDialogs empties the
 * factories, after which a library import answers -1 without a dialog.
 */
#include "ui/main/LibraryDialogs.h"

#include <memory>

#include "foundation/settings/ProgramFolders.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Panels.h"
#include "sections/dialogs/frAnyagImport.h"
#include "sections/dialogs/frSzvImp.h"
#include "ui/main/DesktopHooks.h"
#include "ui/main/LibraryImports.h"

namespace {

// The section library dialog as the imports see it; the import always adds,
// so the choice of loading mode is not offered.
class TSectionLibraryDialogView : public TSectionSourceView {
 public:
  explicit TSectionLibraryDialogView(int32_t kind)
      : form_(NewForm<TfrmSzelvenyImport>(nullptr, ProgramFolder())) {
    form_->SetFilterMode(kind);
    form_->HideLoadMode();
  }
  // The form was made with no owner, so the view has to free it; copying is deleted because two
  // views would free one form twice.
  ~TSectionLibraryDialogView() override { form_->Free(); }
  TSectionLibraryDialogView(const TSectionLibraryDialogView&) = delete;
  TSectionLibraryDialogView& operator=(const TSectionLibraryDialogView&) = delete;
  bool Empty() const override { return form_->NoLibrary(); }
  int32_t ShowModal() override { return form_->ShowModal(); }
  // Refers to the list inside the form, so the view must live until the sections are in the model.
  TSzelvenyList& Chosen() override { return form_->Picked; }

 private:
  TfrmSzelvenyImport* form_;
};

// The material library dialog on the open model's design code; the import
// always adds.
class TMaterialLibraryDialogView : public TMaterialLibraryView {
 public:
  TMaterialLibraryDialogView() {
    const TKorvDataBase* model = DesktopOpenModel();
    // With no open model the dialog gets design code 0.
    form_ = NewForm<TfrmAnyagImport>(nullptr, model ? int32_t(model->GetDesignCode()) : 0);
    form_->gbMod->SetVisible(false);
    form_->lbMod->SetVisible(false);
  }
  ~TMaterialLibraryDialogView() override { form_->Free(); }
  TMaterialLibraryDialogView(const TMaterialLibraryDialogView&) = delete;
  TMaterialLibraryDialogView& operator=(const TMaterialLibraryDialogView&) = delete;
  bool Empty() const override { return form_->NoLibrary(); }
  int32_t ShowModal() override { return form_->ShowModal(); }
  // A copy, which may outlive the dialog.
  std::vector<TMaterialRec> Chosen() const override { return form_->SelectedMaterials; }

 private:
  TfrmAnyagImport* form_ = nullptr;
};

}  // namespace

void BindLibraryDialogs() {
  CreateMaterialLibraryView = []() -> std::unique_ptr<TMaterialLibraryView> {
    return std::make_unique<TMaterialLibraryDialogView>();
  };
  CreateSectionLibraryView = [](int32_t kind) -> std::unique_ptr<TSectionSourceView> {
    return std::make_unique<TSectionLibraryDialogView>(kind);
  };
}

void UnbindLibraryDialogs() {
  CreateSectionLibraryView = nullptr;
  CreateMaterialLibraryView = nullptr;
}
