#include "loads/edit/LoadDialogControls.h"

#include "platform/vcl/Buttons.h"
#include "platform/vcl/Panels.h"

namespace {

template <class T>
T* Placed(TWinControl* owner, TWinControl* parent, const char* name, int x, int y, int w, int h) {
  auto* c = new T(owner);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(x, y, w, h);
  return c;
}

}  // namespace

void SetOverwriteChoice(TRadioButton* rbOverwrite, TRadioButton* rbAdd, bool on, bool& overwrite) {
  overwrite = on;
  rbOverwrite->OnClick = nullptr;
  rbAdd->OnClick = nullptr;
  (on ? rbOverwrite : rbAdd)->SetChecked(true);
  auto handler = [&overwrite](TObject* sender) {
    auto* r = static_cast<TRadioButton*>(sender);
    if (r->Tag == 0) overwrite = r->Checked();
    else if (r->Tag == 1) overwrite = !r->Checked();
  };
  rbOverwrite->OnClick = handler;
  rbAdd->OnClick = handler;
}

TRadioButton* TLoadDialogControls::Radio(TWinControl* parent, const char* name, int x, int y, int w) const {
  return Placed<TRadioButton>(dialog_, parent, name, x, y, w, 20);
}

TLabel* TLoadDialogControls::Label(TWinControl* parent, const char* name, int x, int y, int w) const {
  return Placed<TLabel>(dialog_, parent, name, x, y, w, 17);
}

TCheckBox* TLoadDialogControls::Box(TWinControl* parent, const char* name, int x, int y) const {
  return Placed<TCheckBox>(dialog_, parent, name, x, y, 18, 18);
}

TGroupBox* TLoadDialogControls::Group(const char* name, int x, int y, int w, int h) const {
  return Placed<TGroupBox>(dialog_, dialog_, name, x, y, w, h);
}
