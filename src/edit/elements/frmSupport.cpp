#include "edit/elements/frmSupport.h"

struct TfrmSupport::Impl {};

TfrmSupport::TfrmSupport(TComponent* AOwner) : TfrmPara(AOwner), impl_(std::make_unique<Impl>()) {
  SetName("frmSupport");
}

TfrmSupport::~TfrmSupport() = default;

void TfrmSupport::SetPage(uint8_t page) { State.Page = page; }
int32_t TfrmSupport::GetType() const { return -1; }
void TfrmSupport::SetType(int32_t) {}
void TfrmSupport::SetMode(uint8_t mode) { State.Mode = mode; }
void TfrmSupport::SetModeEnabled(bool, bool) {}
bool TfrmSupport::ModeEnabled(uint8_t) const { return false; }
TLabelMertek* TfrmSupport::StiffnessField(int32_t) const { return nullptr; }
TLabelMertek* TfrmSupport::LimitField(int32_t) const { return nullptr; }
bool TfrmSupport::IsComponentTicked(int32_t) const { return false; }
void TfrmSupport::SetComponentTicked(int32_t, bool) {}
bool TfrmSupport::IsLimitTicked(int32_t) const { return false; }
void TfrmSupport::SetLimitTicked(int32_t, bool) {}
int32_t TfrmSupport::GetBehaviour(int32_t) const { return -1; }
void TfrmSupport::SetBehaviour(int32_t, int32_t) {}
void TfrmSupport::SelectStiffness(int32_t, double) {}
void TfrmSupport::SelectLimit(int32_t, double) {}
void TfrmSupport::SetStiffnessValues(const std::array<double, 6>&) {}
bool TfrmSupport::ModifyNonlinearTicked() const { return false; }
bool TfrmSupport::NonlinearTicked() const { return false; }
void TfrmSupport::SetNonlinearTicked(bool) {}
bool TfrmSupport::TypeTicked() const { return false; }
bool TfrmSupport::ReferenceTicked() const { return false; }
bool TfrmSupport::ReferenceVisible() const { return false; }
bool TfrmSupport::ReferenceButtonEnabled() const { return false; }
int32_t TfrmSupport::ReferenceItem() const { return -1; }
void TfrmSupport::SelectReferenceItem(int32_t) {}
void TfrmSupport::SetLineValueLists() {}
TSupportDialogValues TfrmSupport::Values() const { return {}; }
bool TfrmSupport::ValuesValid() { return true; }
double TfrmSupport::StiffnessMaximum(int32_t) const { return 1e15; }
int32_t TfrmSupport::PictureIndex(int32_t) const { return -1; }
int32_t TfrmSupport::PageImage() const { return 0; }
void TfrmSupport::RunCalculator() {}
void TfrmSupport::InitDefine() {}
void TfrmSupport::InitModify() {}
void TfrmSupport::UpdateForType() {}
void TfrmSupport::UpdateComponent(int32_t) {}
void TfrmSupport::UpdateBehaviourEnabled() {}
void TfrmSupport::UpdatePicture(int32_t) {}
void TfrmSupport::UpdateNonlinearGroup() {}
void TfrmSupport::UpdateNonlinearLabels() {}
void TfrmSupport::UpdatePickButton() {}
void TfrmSupport::UpdateOK() {}
void TfrmSupport::UpdateTypeRadios() {}
bool TfrmSupport::InitialNonlinear() const { return false; }
