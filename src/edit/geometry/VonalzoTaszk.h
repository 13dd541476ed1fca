// The ruler tools: placing rulers (infinite guide lines kept with the model)
// through a clicked point along the view's horizontal or vertical axis, both
// at once, or through two points (with the one square to it in the view
// plane); and dragging a ruler to another place, where it merges with a
// ruler already lying there, or off the view, which deletes it. Each
// placing or drag is one undo step of the ruler table.
#pragma once

#include <cstdint>
#include <string>

#include "edit/geometry/GrafCspTaszk.h"
#include "model/stores/DBVonalzokObj.h"

class TVonalzoTaszk;
class TVonalzoDragTaszk;
class TViewPanel;

// The undo mask of the ruler table's group.
constexpr uint16_t kRulerUndoMask = 0x100;
// The drawing colour of the rulers.
constexpr int32_t kRulerColorEntry = 110;

// The rulers the next click would make, dotted in the ruler colour.
class TVonalzoCursor : public TGrafCspCursor {
 public:
  TVonalzoCursor(TVonalzoTaszk* task, TCursorViewInfo* viewInfo);
  void Draw() override;

 private:
  TVonalzoTaszk* owner_;
};

// The dragged ruler at the cursor's offset from the pick point.
class TVonalzoDragCursor : public TGrafCspCursor {
 public:
  TVonalzoDragCursor(TVonalzoDragTaszk* task, TCursorViewInfo* viewInfo);
  void Draw() override;

 private:
  TVonalzoDragTaszk* owner_;
};

class TVonalzoTaszk : public TGeomTaszk {
 public:
  enum TKind : uint8_t { kHorizontal = 0, kVertical = 1, kBoth = 2, kSlope = 3, kSlopeSquare = 4 };
  static constexpr int32_t kTextAxisStatus = 1107, kTextFirstPoint = 1108, kTextSecondPoint = 1109,
                           kTextParallel = 1110, kTextDepthConstraintOnly = 1112;
  // The undo step names of the kinds.
  static constexpr int32_t kStepTexts[5] = {87, 88, 89, 90, 91};

  TVonalzoTaszk(int32_t level, uint8_t kind);
  ~TVonalzoTaszk() override;

  uint8_t Kind;
  int32_t ClickCount = 0;
  TVector3 LastPoint{};
  TVector3 Direction{};
  bool NoDirection = true;
  bool ParallelRequest = false;
  double Tolerance = 0;
  std::string StepName;

  void Start() override;
  void Activate() override;
  void Cancel() override;
  void Execute() override;
  void CoordinatesEntered(TObject* coordinateWindow) override;
  void QueryCoordInput(int32_t field, TVector3& point, bool& handled, bool& result) override;
  void MouseDown(TTaskPanel* panel, TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  void Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) override;
  bool ActionEnabled(int32_t action, TForm* form, intptr_t a, intptr_t b) override;
  void GetStatusText(std::string& text) override;

  // The rulers of one click at the secondary cursor's point; false when
  // none was made.
  bool MakeRulers();
  // The cursor's world point; false when the cursor holds none.
  bool PointOfCursor(TVector3& p) const { return CursorPoint(p); }
  // The active view's horizontal, vertical and depth axes (1..3).
  void ViewAxes(int32_t& h, int32_t& v, int32_t& depth) const;
  // The direction square to d in the view plane.
  TVector3 Square(const TVector3& d) const;

 private:
  void DrawNewRulers(int32_t count);
  void TakePoint();
  bool releasing_ = false;
};

class TVonalzoDragTaszk : public TGeomTaszk {
 public:
  static constexpr int32_t kTextStep = 93, kTextStatus = 1111;

  TVonalzoDragTaszk(int32_t level, int32_t ruler, const TVector3& pickPoint);

  std::string StepName;
  TVector3 Move{};
  TVector3 PickPoint{};
  int32_t Ruler = 0;
  TRulerRec Original{};
  int32_t ClickCount = 0;
  double Tolerance = 0;

  void Start() override;
  void Execute() override;
  void MouseUp(TTaskPanel* panel, TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
  void Cancel() override;
  void GetStatusText(std::string& text) override;

  // The ruler moved by the cursor's offset from the pick point, merged with
  // a ruler on its new line, or deleted; false when nothing changed.
  bool MoveRuler(bool deleteIt);
  bool PointOfCursor(TVector3& p) const { return CursorPoint(p); }
  // Whether a panel point lies outside the view's picture (off the panel or
  // on its scroll bars).
  static bool OutsideView(TTaskPanel* panel, int32_t x, int32_t y);
};
