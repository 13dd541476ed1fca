// The coordinate window made with the main window over its view desktop,
// and what the desktop, the views, the settings dialogs and the window menu
// ask of it.
#pragma once

class TComponent;
class TfrmKoord;
class TModellViewDesktop;
struct TDrawingSettingsViews;
struct TPreferenceEffects;

// Creates the window over the desktop, at its default place, and fills the
// desktop's and the views' calls for it.
TfrmKoord* CreateCoordWindow(TComponent* owner, TModellViewDesktop* desktop);
// The calls back to none (the window goes with its owner).
void ForgetCoordWindow();
// The program's coordinate window; nullptr while there is none.
TfrmKoord* ProgramCoordWindow();
// The drawing settings dialog's polar kind and the preferences' font reach the window.
void BindCoordWindow(TDrawingSettingsViews& views);
void BindCoordWindow(TPreferenceEffects& effects);
// The window menu's entry: shown or hidden, opposite to the entry's check.
void ToggleCoordWindow(bool checked);
