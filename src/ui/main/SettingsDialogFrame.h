// The frame the program's settings dialogs share: a page control over the
// client area and a bottom bar with OK and Cancel at its right.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "platform/vcl/Buttons.h"
#include "platform/vcl/Pages.h"
#include "platform/vcl/Panels.h"
#include "ui/controls/KorvPageCtrl.h"

struct TSettingsDialogFrame {
  TPanel* Bottom = nullptr;
  TButton* OK = nullptr;      // the default button, modal result OK
  TButton* Cancel = nullptr;  // the cancel button, modal result Cancel
  TKorvPageCtrl* Pages = nullptr;
};

// Lays the frame on form (a dialog of the given client size): the bottom bar
// of bottomHeight, the page control named pagesName above it, and one tab
// sheet per (field, name) pair in page order.
TSettingsDialogFrame MakeSettingsDialogFrame(TForm* form, int32_t clientWidth, int32_t clientHeight,
                                             int32_t bottomHeight, const char* pagesName,
                                             std::initializer_list<std::pair<TTabSheet**, const char*>> sheets);
