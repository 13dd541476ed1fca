#include "ui/main/LibraryDialogs.h"

#include <memory>

#include "foundation/settings/ProgramFolders.h"
#include "platform/vcl/Form.h"
#include "sections/dialogs/frSzvImp.h"
#include "ui/main/LibraryImports.h"

namespace {

// The section library dialog as the imports see it; the import always adds,
// so the choice of loading mode is not offered.
class TSectionLibraryDialogView : public TSectionSourceView {
 public:
  explicit TSectionLibraryDialogView(int32_t kind)
      : form_(NewForm<TfrmSzelvenyImport>(nullptr, ProgramDir)) {
    form_->SetFilterMode(kind);
    form_->HideLoadMode();
  }
  ~TSectionLibraryDialogView() override { form_->Free(); }
  TSectionLibraryDialogView(const TSectionLibraryDialogView&) = delete;
  TSectionLibraryDialogView& operator=(const TSectionLibraryDialogView&) = delete;
  bool Empty() const override { return form_->NoLibrary(); }
  int32_t ShowModal() override { return form_->ShowModal(); }
  TSzelvenyList& Chosen() override { return form_->Picked; }

 private:
  TfrmSzelvenyImport* form_;
};

}  // namespace

void BindLibraryDialogs() {
  CreateSectionLibraryView = [](int32_t kind) -> std::unique_ptr<TSectionSourceView> {
    return std::make_unique<TSectionLibraryDialogView>(kind);
  };
}

void UnbindLibraryDialogs() {
  CreateSectionLibraryView = nullptr;
  CreateMaterialLibraryView = nullptr;
}
