// The View menu's render modes of the active view and the wireframe while
// the view moves.
#include "foundation/settings/IniFile.h"
#include "platform/vcl/Menus.h"
#include "ui/main/MainWindow.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/Views.h"

namespace {
struct TRenderItem {
  const char* Name;
  uint8_t Mode;
};
constexpr TRenderItem kRenderItems[] = {{"Drotvaz1", 0}, {"Takart1", 1}, {"Latvanyterv1", 3}};
}  // namespace

void TfrmKorv::HookRenderModeItems() {
  for (const TRenderItem& r : kRenderItems)
    if (TMenuItem* m = MenuItem(r.Name)) {
      m->SetEnabled(true);
      m->OnClick = [this, mode = r.Mode](TObject*) { SetActiveRenderMode(mode); };
    }
  if (TMenuItem* m = MenuItem("MozgataskorDrotvaz1")) {
    m->SetEnabled(true);
    m->OnClick = [this](TObject* s) { MozgataskorDrotvaz1Click(s); };
  }
  if (TMenuItem* m = MenuItem("mnNezetek")) m->OnClick = [this](TObject* s) { mnNezetekClick(s); };
}

void TfrmKorv::mnNezetekClick(TObject*) {
  const TViewPanel* v = Desktop ? Desktop->ActiveView() : nullptr;
  for (const TRenderItem& r : kRenderItems)
    if (TMenuItem* m = MenuItem(r.Name)) m->SetChecked(v && v->RenderMode == r.Mode);
  if (TMenuItem* m = MenuItem("MozgataskorDrotvaz1"))
    m->SetChecked(ProgramSettings && ProgramSettings->GetDragWireframe());
}

void TfrmKorv::SetActiveRenderMode(uint8_t mode) {
  if (TViewPanel* v = Desktop ? Desktop->ActiveView() : nullptr) v->SetRenderMode(mode);
  mnNezetekClick(this);
}

void TfrmKorv::MozgataskorDrotvaz1Click(TObject*) {
  if (ProgramSettings) ProgramSettings->SetDragWireframe(!ProgramSettings->GetDragWireframe());
  mnNezetekClick(this);
}
