// The drop-down palettes of the quick buttons that switch what the active
// view shows: quick symbols, numbering, local systems, and the visibility
// and identification of the background layers. Each lists only the entries
// the model has something for, and a tick switches the active view at once.
// Beside them the display-mode palette of the icon panel: wireframe, hidden
// lines, solid and rendered display of the active view.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/controls/FloatPnl.h"
#include "ui/main/DisplaySettings.h"

class TAction;
class TActionList;
class TCheckBox;
class TLabel;
class TModellViewDesktop;
class TSpeedButton;

class TfrmSwitchPalette : public TFloatingTool {
 public:
  static constexpr int32_t kRowHeight = 16;

  TfrmSwitchPalette(TComponent* AOwner, TSwitchPalette kind, TModellViewDesktop* desktop);

  const TSwitchPalette Kind;
  // One control per row of the palette's table (the numbering heading is a label).
  std::vector<TControl*> Rows;
  TCheckBox* Box(const char* name) const;
  // Whether value labels apply now (a result page with its display action enabled).
  std::function<bool()> ValueLabels;

  // The rows laid out for the model and checked from the active view; the
  // palette's size follows its visible rows.
  void Prepare();
  void CheckClick(TCheckBox* box);

 private:
  TModellViewDesktop* desktop_;
  bool preparing_ = false;
};

class TfrmGyorsSzimbolum : public TfrmSwitchPalette {
 public:
  TfrmGyorsSzimbolum(TComponent* o, TModellViewDesktop* d) : TfrmSwitchPalette(o, spSymbols, d) {}
};
class TfrmSzamozas : public TfrmSwitchPalette {
 public:
  TfrmSzamozas(TComponent* o, TModellViewDesktop* d) : TfrmSwitchPalette(o, spNumbering, d) {}
};
class TfrmLokRendszer : public TfrmSwitchPalette {
 public:
  TfrmLokRendszer(TComponent* o, TModellViewDesktop* d) : TfrmSwitchPalette(o, spLocalSystems, d) {}
};
class TfrmLayerVis : public TfrmSwitchPalette {
 public:
  TfrmLayerVis(TComponent* o, TModellViewDesktop* d) : TfrmSwitchPalette(o, spLayersShown, d) {}
};
class TfrmLayerAzon : public TfrmSwitchPalette {
 public:
  TfrmLayerAzon(TComponent* o, TModellViewDesktop* d) : TfrmSwitchPalette(o, spLayersIdent, d) {}
};

// The picture of a render mode (0 wireframe, 1 hidden lines, 2 solid, 3
// and others rendered), on its palette button and on the icon column's.
std::string DisplayModeGlyph(int32_t mode);

// The render modes as toggle buttons; solid has no button of its own shown.
class TfrmAbrMod : public TFloatingTool {
 public:
  static constexpr int32_t kHelpContext = 112;
  TfrmAbrMod(TComponent* AOwner, TModellViewDesktop* desktop);

  TActionList* ActionList1 = nullptr;
  TAction *acDrotvaz = nullptr, *acTakart = nullptr, *acTest = nullptr, *acLatvany = nullptr;
  TSpeedButton *btnDrotvaz = nullptr, *btnTakart = nullptr, *btnTest = nullptr, *btnLatvany = nullptr;

  // Each action checked exactly when the active view shows its mode.
  void UpdateActions();

 private:
  TModellViewDesktop* desktop_;
};
