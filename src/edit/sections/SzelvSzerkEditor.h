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
#include <vector>

class TAction;
class TKorvTaskPanel;
class TSzelvSzerkState;

// A solid contour (its part number) and the parts of the holes inside it.
struct TKonturLyukRec {
  int32_t Contour = 0;
  std::vector<int32_t> Holes;
};
using TKonturLyukRecList = std::vector<TKonturLyukRec>;

struct TSzelvSzerkEditor {
  TSzelvSzerkState* State = nullptr;  // the section list, outlines, settings, undo protocol
  TKorvTaskPanel* Panel = nullptr;    // the editor's task panel (its paint device and projection)

  // Refreshes the floating properties panel.
  std::function<void()> UpdateInfo;
  // Re-enables the window's actions after the selection or the content changed.
  std::function<void()> UpdateActions;
  // Tells the model database that its settings changed (the model is modified).
  std::function<void()> ModelSettingsChanged;

  // Holes kept selected together with their contour; rebuilt by the tools.
  TKonturLyukRecList ContourHoles;
  // Whole parts (on) or single elements (off) for picks and shapes; the
  // window turns it off while the walls of a closed cell are picked.
  bool WholePart = true;
  // Draws one element of section 1 (0: all) straight onto the panel, in the
  // highlight of its flag or, with normal, in the plain colour.
  std::function<void(int32_t element, bool normal)> PaintElement;
  // The window's action of a name ("acFeszPont"), nullptr when none.
  std::function<TAction*(const std::string& name)> FindAction;
  // The delete choice dialog: the offers in, the choice out; false on Cancel.
  std::function<bool(bool& elements, bool& cells, bool& points)> AskDelete;
  // The selection button of the window shown down or up.
  std::function<void(bool down)> SelectButtonDown;
  // The palettes lent to the window (true) or given back to the main window.
  std::function<void(bool toEditor)> LendPalettes;
  // The editor panel takes the focus.
  std::function<void()> FocusPanel;
  // The window's hole switch enabled or disabled (a placing tool runs).
  std::function<void(bool enabled)> EnableHoleSwitch;
};

// The open editor, or null while none is open.
TSzelvSzerkEditor* SzelvSzerkEditor();
void SetSzelvSzerkEditor(TSzelvSzerkEditor* editor);
