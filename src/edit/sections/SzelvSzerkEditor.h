// The open cross-section editor as its tools, dialogs and view adapters reach
// it. There is one editor window at a time: the window fills a record of this
// kind when it is created, makes it the program-wide reference and clears the
// reference when it is freed. Tests bind a record of their own.
//
// Members are the window's objects and services the tools call; each service
// is a hook the window binds, so the tools and dialogs build and test without
// the window's form.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class TKorvTaskPanel;
class TSzelvSzerkState;

struct TSzelvSzerkEditor {
  TSzelvSzerkState* State = nullptr;  // the section list, outlines, settings, undo protocol
  TKorvTaskPanel* Panel = nullptr;    // the editor's task panel (its paint device and projection)

  // Refreshes the floating properties panel.
  std::function<void()> UpdateInfo;
  // Re-enables the window's actions after the selection or the content changed.
  std::function<void()> UpdateActions;
  // Tells the model database that its settings changed (the model is modified).
  std::function<void()> ModelSettingsChanged;
};

// The open editor, or null while none is open.
TSzelvSzerkEditor* SzelvSzerkEditor();
void SetSzelvSzerkEditor(TSzelvSzerkEditor* editor);
