// What the views show, switch by switch: the rows of the quick symbol,
// numbering, local-system and layer palettes with the model content each
// needs, and one showing of the display settings dialog (the active view's
// switches as they were, the work copy its boxes edit, and the rules by
// which a tick reaches one view or every view at once or at OK).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "ui/views/ViewSwitches.h"

class TKorvDataBase;
class TModellViewDesktop;

// One check box of a palette: its name, the switch it stands for (0 for the
// numbering palette's heading) and its caption's text.
struct TSwitchRow {
  const char* Name;
  int32_t Switch;
  int32_t Text;
};

enum TSwitchPalette : int32_t { spSymbols, spNumbering, spLocalSystems, spLayersShown, spLayersIdent };

const std::vector<TSwitchRow>& SwitchPaletteRows(TSwitchPalette palette);

// Which rows a palette shows for the model: the row's switch has something
// to show; the numbering palette's value-label rows only when value labels
// apply (a result page whose display action is enabled), its surface value
// row only with its surface row, its domain value row never.
std::vector<bool> ShownSwitchRows(TSwitchPalette palette, const TKorvDataBase& db, bool valueLabels);

// The check state of a row of a palette in the active view's switches;
// the visibility palette asks whether the kind of layer shows anything.
struct TLayerVisibility {
  bool Own = false, Dxf = false, Arch = false;
};
bool SwitchRowChecked(TSwitchPalette palette, const TSwitchRow& row, const TViewSwitches& switches,
                      const TLayerVisibility& layers);

// The effects on the program that the dialog's rules reach beyond the views.
struct TDisplaySettingsEffects {
  std::function<bool()> CoordWindowVisible;
  std::function<void(bool shown)> ShowCoordWindow;
};

class TDisplaySettingsEdit {
 public:
  static constexpr int32_t kUndoText = 7;
  static constexpr uint16_t kUndoMask = 0xC00;

  TDisplaySettingsEdit(TModellViewDesktop& desktop, TDisplaySettingsEffects effects);

  bool Immediate = true;
  bool AllViews = false;
  // The boxes have been filled: ticks before it do nothing.
  bool Shown = false;
  TViewSwitches Work, Saved;

  // The undo step is begun (at the dialog's creation).
  void Begin();
  // The work and saved copies from the active view at the show.
  void TakeActiveView();
  // A box of switch tag ticked or cleared.
  void Check(int32_t tag, bool on);
  // Immediate update or all views turned on: the work copy reaches the views.
  void ApplyWork();
  // The dialog closes: accepted (OK or the close box) or cancelled.
  void Close(bool accepted);

 private:
  TModellViewDesktop& desktop_;
  TDisplaySettingsEffects effects_;
  bool begun_ = false;
};
