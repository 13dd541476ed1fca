// The service dialog of the column window: grid, cursor steps, constraint
// angles, pick radius and editing precision of the window's settings record.
// It is the section editor's settings dialog with the column window's
// placement and hooks: it edits a copy of the window's record (Working);
// with immediate update the window shows a grid change at once, and closing
// gives the window its record as it was, so that OK alone keeps a change.
// The automatic intersection has no use here and is not shown.
#pragma once

#include <cstdint>
#include <functional>

#include "edit/sections/frmSzelvSzrv.h"
#include "model/core/ModelRecords.h"

// What the dialog needs of the column window.
struct TColumnSettingsHost {
  // The window takes a settings record (for the live display and at the end).
  std::function<void(const TViewSettingsRec&)> SetSettings;
  // The window's visible panels are redrawn.
  std::function<void()> InvalidatePanels;
  // The model is told that its settings changed (modified since saving).
  std::function<void()> ModelChanged;
};

class TfrmVBOSzrv : public TfrmSzelvSzrv {
 public:
  static constexpr int32_t kFormNumber = 64;

  TfrmVBOSzrv(TComponent* AOwner, const TColumnSettingsHost& host);
};

// The window's service action: the dialog on a copy of settings; after OK
// the copy is the window's (settings and the host's SetSettings). True for OK.
bool RunColumnServiceDialog(TViewSettingsRec& settings, const TColumnSettingsHost& host,
                            TComponent* owner = nullptr);
