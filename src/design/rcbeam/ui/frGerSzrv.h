// The service dialog of the beam reinforcement window: grid and cursor
// steps, constraint angles, automatic intersection, snapping aura and
// editing precision of the window's drawing panel. It is the section
// editor's settings dialog bound to the beam window: it edits a copy of the
// window's settings record (Working); with immediate refresh a change shows
// in the window at once, and closing gives the window its record as it was,
// so that only OK keeps a change.
#pragma once

#include <cstdint>
#include <functional>

#include "edit/sections/frmSzelvSzrv.h"
#include "model/core/ModelRecords.h"

// What the dialog needs of the beam window.
struct TGerSettingsHost {
  // The window takes a settings record (while the dialog shows a change and
  // at the end).
  std::function<void(const TViewSettingsRec&)> SetSettings;
  // The window's panel is painted again.
  std::function<void()> Repaint;
  // The model is told that it changed (modified since saving).
  std::function<void()> ModelChanged;
};

class TfrmGerSzrv : public TfrmSzelvSzrv {
 public:
  static constexpr int32_t kHelpContext = 66;

  TfrmGerSzrv(TComponent* AOwner, const TGerSettingsHost& host);
};

// The window's service action: the dialog on a copy of settings; after OK
// the copy is the window's (settings and the host's SetSettings). True for OK.
bool RunBeamServiceDialog(TViewSettingsRec& settings, const TGerSettingsHost& host, TComponent* owner = nullptr);
