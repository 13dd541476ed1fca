// What the section editor's settings dialog decides, apart from its
// controls: the record being edited and the one it started from, whether a
// value changed and whether a change was shown in the editor at once, the
// limits of each field with its message and the value it is set back to, and
// what closing does to the editor and the model. The dialog's controls call
// it; the tests drive it alone.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "model/core/ModelRecords.h"

// Tags of the dialog's limited fields.
enum : int32_t {
  kSzrvGridY = 2,
  kSzrvGridZ = 3,
  kSzrvCursorY = 5,
  kSzrvCursorZ = 6,
  kSzrvCtrl = 7,
  kSzrvAngleStep = 8,
  kSzrvCustomAngle = 9,
  kSzrvPrecision = 10,
  kSzrvAura = 11,
};

struct TSzrvLimits {
  double Min = 0, Max = 0;
};
// The limits of a tag in internal units (metres, degrees, pixels).
TSzrvLimits SzrvLimits(int32_t tag);

// What the controls show, in internal units.
struct TSzrvValues {
  double GridY = 0, GridZ = 0, CursorY = 0, CursorZ = 0, Ctrl = 0, AngleStep = 0, CustomAngle = 0, Precision = 0;
  int32_t Aura = 0;
  uint8_t GridKind = 0;  // 0 dots, 1 lines
  bool GridShown = false, MouseGrid = false, AutoOverlap = false;
};
TSzrvValues SzrvValuesOf(const TViewSettingsRec& rec);
// The controls' values into a record: the grid's x step 0, the cursor's x
// step and the flags nobody edits as they were.
void PutSzrvValues(const TSzrvValues& v, TViewSettingsRec& rec);

// The answer to a value beyond a limit: a message (program text, 0 for none;
// the message keeps its argument) and the value the field gets (when Resets).
struct TSzrvRangeReply {
  int32_t Text = 0;
  std::string Message;  // "title|message", ready for the error box
  bool Resets = false;
  double Value = 0;
};
// angleText: the minimum of the angle step written in the angle unit with
// its name.
TSzrvRangeReply SzrvRangeReply(bool overflow, int32_t tag, const TViewSettingsRec& working,
                               const std::string& angleText);

class TSzelvSzrvEdit {
 public:
  // The editor's settings and its redraw, bound by the opener.
  std::function<void(const TViewSettingsRec&)> SetEditorSettings;
  std::function<void()> NotifyEditor;
  // The model's settings were changed (reported to the model as modified).
  std::function<void()> ModelChanged;

  TViewSettingsRec Working{};
  TViewSettingsRec Initial{};
  bool Ready = false, Changed = false, Previewed = false, RedrawPending = false;
  // The immediate-refresh box.
  bool RefreshAtOnce = false;

  // Showing: Initial from Working; the controls may be filled from the result.
  TSzrvValues Begin();
  void MarkReady();

  void GridShownClicked(bool shown);
  void GridKindChosen(uint8_t kind);
  void GridStepsUpdated(double y, double z);
  void ValueTyped() {
    if (Ready) Changed = true;
  }
  void MouseGridClicked(bool on);
  void AutoOverlapClicked(bool on);
  // Closing: the editor back to Initial; with OK and changes the shown values
  // into Working and the model told; the redraw the editor still needs.
  void Close(bool ok, const TSzrvValues& shown);

 private:
  void RefreshRule();
};
