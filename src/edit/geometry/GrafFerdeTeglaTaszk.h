// The skew rectangle tool: the first two points give one side in any
// direction, the third the width, held square to that side by a plane
// constraint of the cursor through the second point. The four sides and
// the fourth corner are made in one undo step per rectangle and join the
// model as every new line does. Its cursor draws the rectangle the next
// click would make.
#pragma once

#include <cstdint>
#include <string>

#include "edit/geometry/GrafCspTaszk.h"

class TGrafFerdeTeglaTaszk;

class TGrafFerdeTeglaCursor : public TGrafCspCursor {
 public:
  TGrafFerdeTeglaCursor(TGrafFerdeTeglaTaszk* task, TCursorViewInfo* viewInfo);
  void Draw() override;

 private:
  TGrafFerdeTeglaTaszk* owner_;
};

class TGrafFerdeTeglaTaszk : public TGeomTaszk {
 public:
  static constexpr int32_t kTextFirstPoint = 1060, kTextFirstEdgeEnd = 1058, kTextOppositeEdge = 1059,
                           kTextStep = 1061;
  // The holder by which the tool knows the square constraint as its own.
  static constexpr uint8_t kSquareHolder = 4;

  explicit TGrafFerdeTeglaTaszk(int32_t level = kLevelTool);
  ~TGrafFerdeTeglaTaszk() override;

  void Execute() override;
  void CoordinatesEntered(TObject* coordinateWindow) override;
  // With the first side placed, a typed value gives the width: it is taken
  // along the line from p2 towards the cursor, square to the side; without a
  // cursor point to give that line the input is refused.
  void QueryCoordInput(int32_t field, TVector3& point, bool& handled, bool& result) override;
  void Cancel() override;
  void UndoStepClosed() override;
  void Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) override;
  bool ActionEnabled(int32_t action, TForm* form, intptr_t a, intptr_t b) override;
  void GetStatusText(std::string& text) override;

  // One point: the first side's ends, then the width.
  void AddSkewPoint(bool useHits);
  // The corner across from p2: p1 moved by the offset of p from the line p1-p2.
  static TVector3 FourthCorner(const TVector3& p1, const TVector3& p2, const TVector3& p);
  // The plane through p2 square to the side p2-p1, as the constraint's frame
  // (origin p2); false for a side too short to give a direction.
  // A point of the line from p2 towards the cursor held square to the side
  // p1-p2; false when the cursor gives no such direction (it stands on the
  // side's line).
  static bool WidthLinePoint(const TVector3& p1, const TVector3& p2, const TVector3& cursor, TVector3& towards);
  static bool SquarePlane(const TVector3& p1, const TVector3& p2, TMatrix3& frame);

 private:
  void SetSquareConstraint();
  void ReleaseSquareConstraint();
  bool settingConstraint_ = false;
};
