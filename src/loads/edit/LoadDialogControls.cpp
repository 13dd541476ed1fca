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
