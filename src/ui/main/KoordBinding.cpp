/*
 * Keeps one pointer to the coordinate window and lets the rest of the program reach it through
 * function hooks. CreateCoordWindow makes the window and fills the hooks; they look the pointer up
 * at each call, so with no window they do nothing or answer false or 0. ForgetCoordWindow clears
 * the pointer and the hooks set at creation, and must run while the window still exists, since it
 * writes to it first. The two BindCoordWindow calls may come before or after creation, because
 * their callbacks test the pointer too.
 */
#include "ui/main/KoordBinding.h"

#include <utility>
#include <vector>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "graphics/drawing/DrawingView.h"
#include "model/core/ModelRecords.h"
#include "platform/vcl/Actions.h"
#include "ui/main/DrawingSettings.h"
#include "ui/main/MainWindow.h"
#include "ui/main/Preferences.h"
#include "ui/tasks/frKoord.h"
#include "ui/views/ModelViewDesktop.h"
#include "ui/views/ViewData.h"

namespace {

TfrmKoord* coordWindow = nullptr;
// The Delete shortcuts a field of the window took away, to be given back.
std::vector<std::pair<TAction*, TShortCut>> suspendedShortcuts;

// With suspend false the main window is not touched, so nullptr may be passed for it; the keys
// come from the saved list, whose actions must still exist, and an empty list makes the call do
// nothing.
void SuspendDeleteShortcuts(TfrmKorv* main, bool suspend) {
  if (!suspend) {
    for (auto& [action, key] : suspendedShortcuts) action->SetShortCut(key);
    suspendedShortcuts.clear();
    return;
  }
  for (const char* name : {"acDelete", "acpopDelete"})
    if (TAction* a = main->Action(name)) {
      // The key is saved before it is cleared, or there would be nothing to give back.
      suspendedShortcuts.emplace_back(a, a->GetShortCut());
      a->SetShortCut(scNone);
    }
}
// A preview reads another model: the window keeps the open model's state.
bool suspended = false;
// The program's coordinate length and angle quantities.
constexpr int32_t kCoordQuantity = 2, kAngleQuantity = 3;

void ShowCoordWindow(bool visible) {
  if (coordWindow) coordWindow->SetVisible(visible);
}

}  // namespace

TfrmKoord* ProgramCoordWindow() { return coordWindow; }

TfrmKoord* CreateCoordWindow(TComponent* owner, TModellViewDesktop* desktop) {
  coordWindow = new TfrmKoord(owner);
  if (auto* main = dynamic_cast<TfrmKorv*>(owner))
    coordWindow->OnSuspendDeleteShortcuts = [main](bool suspend) { SuspendDeleteShortcuts(main, suspend); };
  if (desktop) coordWindow->SetParent(desktop);
  coordWindow->PlaceDefault();
  coordWindow->SetVisible(true);
  ModelDesktopShell.GetCoordWindowState = [](TCoordWindowState& state) {
    if (!coordWindow) return false;
    coordWindow->GetWindowState(state);
    return true;
  };
  // While suspended, a state offered to the window is dropped, not kept for later; reading the
  // state above still works.
  ModelDesktopShell.SetCoordWindowState = [](const TCoordWindowState& state) {
    if (coordWindow && !suspended) coordWindow->SetWindowState(state);
  };
  ModelDesktopShell.ResetCoordWindow = [] {
    if (!coordWindow) return;
    TKoordObj& k = coordWindow->Koord();
    k.SetOrigin({});
    k.SetCurrentPoint({});
    coordWindow->PlaceDefault();
  };
  ModelDesktopShell.CoordWindowUnitsChanged = [] {
    if (!coordWindow) return;
    coordWindow->Koord().SetLengthUnit(GetQuantityObject(kCoordQuantity));
    coordWindow->Koord().SetAngleUnit(GetQuantityObject(kAngleQuantity));
  };
  CoordWindowVisibleProc = ShowCoordWindow;
  SuspendCoordinateWindowProc = [](bool suspend) { suspended = suspend; };
  DrawingHooks().RelativeOrigin = [](TVector3& origin) {
    if (!coordWindow) return false;
    origin = coordWindow->Koord().GetOrigin();
    return true;
  };
  return coordWindow;
}

void ForgetCoordWindow() {
  if (coordWindow) coordWindow->OnSuspendDeleteShortcuts = nullptr;
  // Gives back keys that are still taken away when the window is forgotten; without this the
  // Delete actions would stay without a shortcut.
  SuspendDeleteShortcuts(nullptr, false);
  CoordWindowVisibleProc = nullptr;
  SuspendCoordinateWindowProc = nullptr;
  suspended = false;
  DrawingHooks().RelativeOrigin = nullptr;
  ModelDesktopShell.GetCoordWindowState = nullptr;
  ModelDesktopShell.SetCoordWindowState = nullptr;
  ModelDesktopShell.ResetCoordWindow = nullptr;
  ModelDesktopShell.CoordWindowUnitsChanged = nullptr;
  coordWindow = nullptr;
}

void BindCoordWindow(TDrawingSettingsViews& views) {
  views.CoordKind = [] { return coordWindow ? int32_t(coordWindow->Koord().CoordKind) : 0; };
  // A kind other than 1 is passed on as 0: a call with 2 sets 0.
  views.SetCoordKind = [](int32_t kind) {
    if (coordWindow) coordWindow->Koord().SetCoordKind(kind == 1 ? 1 : 0);
  };
}

void BindCoordWindow(TPreferenceEffects& effects) {
  effects.SetCoordWindowFont = [](const TFontSetting& font) {
    if (coordWindow) coordWindow->SetWindowFont(font);
  };
}

void ToggleCoordWindow(bool checked) {
  if (coordWindow) coordWindow->SetVisible(!checked);
}
