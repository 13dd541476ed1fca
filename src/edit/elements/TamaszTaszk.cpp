#include "edit/elements/TamaszTaszk.h"

#include "edit/elements/frmSupport.h"
#include "model/core/KorvDataBase.h"
#include "ui/views/ModelViewDesktop.h"

TTamaszTaszk::TTamaszTaszk(int32_t level) : TElemTaszk(level) {
  ClearSelectionOnStart = false;
  PickedIndex = 0;
}

TTamaszTaszk::~TTamaszTaszk() = default;

void TTamaszTaszk::Cancel() {
  TKorvTaszk::Cancel();
  Free();
}

void TTamaszTaszk::Start() {
  TKorvTaszk::Start();
  UnselectOtherSupports();
  RunCycle();
}

TKorvDataBase* TTamaszTaszk::Model() const {
  TModellViewDesktop* d = Desktop();
  return d ? d->Database.get() : nullptr;
}

void TTamaszTaszk::UnselectOtherSupports() {}
void TTamaszTaszk::UnselectPlainLines() {}
bool TTamaszTaszk::IsEdge(int32_t) const { return false; }
void TTamaszTaszk::ComponentName(int32_t, bool, std::string& text) { text.clear(); }
void TTamaszTaszk::LimitName(int32_t, bool, std::string& text) { text.clear(); }
uint8_t TTamaszTaszk::PickFlags(const TfrmSupport&) const { return 0; }
bool TTamaszTaszk::CheckZeroStiffness(TfrmSupport&, std::string& message) {
  message.clear();
  return false;
}
void TTamaszTaszk::AfterChange(TKorvDataBase&) {}
bool TTamaszTaszk::PickReference(TfrmSupport&) { return true; }
std::string TTamaszTaszk::StepSummary() const { return {}; }
bool TTamaszTaszk::RunDialog(TfrmSupport&) { return true; }
void TTamaszTaszk::ApplyInStep(TfrmSupport&) {}
void TTamaszTaszk::RunCycle() { Free(); }
