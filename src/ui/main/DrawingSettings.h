// The model's drawing and editing settings as the settings dialog edits
// them: the work-plane grid, the cursor step, the constraint angles, the
// editing precision, the identification radius, the automatic actions, the
// zoom factor, the contour limit angle and the drawing scales of loads. They
// live in the model settings record; grid, grid kind and load scales reach
// the record and the views while the dialog is open, the rest on OK, and
// Cancel gives the record back as it was when the dialog was shown.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "model/core/ModelRecords.h"

class TKorvDataBase;
class TMertekObj;

// The dialog's pages, by the index kept in [Preferences] "Page".
enum TDrawingSettingsPage : int32_t { dsGridCursor = 0, dsEditing = 1, dsDrawing = 2 };
constexpr int32_t kDrawingSettingsPageCount = 3;

// The value fields by their Tag.
enum TSettingsField : int32_t {
  sfGridX = 1, sfGridY = 2, sfGridZ = 3,
  sfCursorX = 4, sfCursorY = 5, sfCursorZ = 6,
  sfCtrlFactor = 7, sfAngleStep = 8, sfCustomAngle = 9, sfPrecision = 10, sfAura = 11, sfZoom = 12,
  sfContour = 13,
  sfForceScale = 14, sfMomentScale = 15, sfLineScale = 16, sfSurfaceScale = 17,
};
constexpr int32_t kSettingsFieldCount = 17;

// The bounds of a field's value (internal units); {0, 0} for another tag.
struct TFieldBounds {
  double Min = 0;
  double Max = 0;
  bool Holds(double v) const { return v >= Min && v <= Max; }
};
TFieldBounds SettingsFieldBounds(int32_t tag);

// A field's value in the record, and writing one there.
double RecordFieldValue(const TModelSettingsRec& r, int32_t tag);
void SetRecordFieldValue(TModelSettingsRec& r, int32_t tag, double v);

// What the dialog shows and what OK stores: the value fields by Tag, the
// grid kind, the grid display and the boxes.
struct TDrawingSettingsValues {
  std::array<double, kSettingsFieldCount + 1> Field{};  // by Tag; [0] unused
  uint8_t GridKind = 0;  // 0 dots, 1 lines
  bool GridShown = false;
  bool MouseGrid = false;
  bool AutoIntersect = false;
  bool AutoParts = false;
  bool AutoRedraw = false;
  int32_t CoordKind = 0;  // 0 cylindrical, 1 spherical
};
TDrawingSettingsValues ReadDrawingSettings(const TModelSettingsRec& r);

// The page the dialog opens at (any value outside the three opens the first)
// and the help context it shows.
int32_t DrawingSettingsOpeningPage(int32_t stored);
int32_t DrawingSettingsHelpContext(int32_t stored);

// The answer to a value beyond a field's bounds: the message (0: the field
// is only focused) with what it is formatted with, and the value the field
// takes afterwards.
enum class TRangeArg : uint8_t { None, FieldMinimum, AngleMinimum, AngleMaximum };
struct TRangeReply {
  int32_t Text = 0;
  TRangeArg Arg = TRangeArg::None;
  bool Resets = false;
  double Value = 0;
};
TRangeReply RangeReply(bool overflow, int32_t tag, const TModelSettingsRec& record);
// The error box's text (title "|" message); angle: the unit the angles are
// shown in (none: degrees without a unit name).
std::string RangeMessage(const TRangeReply& reply, int32_t tag, const TMertekObj* angle);

// What the dialog changes around the model settings; an unset hook is
// skipped (the coordinate window's kind then reads as 0).
struct TDrawingSettingsViews {
  // The grid display switch of the active view; of every view.
  std::function<bool()> GridShown;
  std::function<void(bool shown)> ShowGrid;
  // Every view is marked for a full redraw.
  std::function<void()> RedrawAll;
  // The coordinate window's polar kind (0 cylindrical, 1 spherical).
  std::function<int32_t()> CoordKind;
  std::function<void(int32_t kind)> SetCoordKind;
};

// One showing of the dialog: the record as it was, the marks of what
// changed, and the rules by which changes reach the record and the views.
class TDrawingSettingsEdit {
 public:
  TDrawingSettingsEdit(TKorvDataBase& db, TDrawingSettingsViews views);

  // The views are redrawn with each live change (the immediate-update box).
  bool RefreshAtOnce = true;

  // Showing: the record copied, the grid display and the polar kind kept;
  // answers what the fields show. Live changes count once the fields show
  // them (MarkReady), with every mark cleared.
  TDrawingSettingsValues Begin();
  void MarkReady();
  bool Ready() const { return ready_; }
  bool Changed() const { return changed_; }
  bool RedrawPending() const { return redrawPending_; }
  bool Redrawn() const { return redrawn_; }
  const TModelSettingsRec& Saved() const { return saved_; }
  const TModelSettingsRec& Record() const;

  // Live changes (only once ready).
  void MarkChanged();
  void GridShownChanged(bool shown);
  void GridKindChosen(uint8_t kind);
  // Grid steps within their bounds reach the record when one differs.
  void GridStepsUpdated(const std::array<double, 3>& steps);
  void LoadScaleUpdated(int32_t tag, double value);
  // A box of the record (mouse grid, the automatic actions): changed when it
  // differs from the record.
  void BoxClicked(bool differs);
  void CoordKindChosen(int32_t kind);

  // Closing: OK stores the values when anything changed; any other way puts
  // the record, the grid display and the polar kind back.
  void Close(bool ok, const TDrawingSettingsValues& v);

 private:
  void RedrawRule();
  void Store(const TDrawingSettingsValues& v);

  TKorvDataBase& db_;
  TDrawingSettingsViews views_;
  TModelSettingsRec saved_{};
  bool savedGridShown_ = false;
  int32_t savedCoordKind_ = 0;
  bool ready_ = false;
  bool changed_ = false;
  bool redrawPending_ = false;
  bool redrawn_ = false;
};
