// The rectangle tool: two opposite corners clicked in an axis view give the
// four sides along the view's two axes, with their corner nodes, as one
// undo step per rectangle; the sides then join the model as every new line
// does. Its cursor draws the rectangle the next click would make.
#pragma once

#include <cstdint>
#include <string>

#include "edit/geometry/GrafCspTaszk.h"

class TGrafTeglaTaszk;

class TGrafTeglaCursor : public TGrafCspCursor {
 public:
  TGrafTeglaCursor(TGrafTeglaTaszk* task, TCursorViewInfo* viewInfo);
  void Draw() override;

 private:
  TGrafTeglaTaszk* owner_;
};

class TGrafTeglaTaszk : public TGeomTaszk {
 public:
  static constexpr int32_t kTextOppositeCorner = 1054, kTextFirstCorner = 1055, kTextStep = 1056,
                           kTextAxisViewsOnly = 1057;

  explicit TGrafTeglaTaszk(int32_t level = kLevelTool);

  void Activate() override;
  void Execute() override;
  void CoordinatesEntered(TObject* coordinateWindow) override;
  void UndoStepClosed() override;
  void Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) override;
  void GetStatusText(std::string& text) override;

  // One corner; the second makes the rectangle.
  void AddCorner(bool useHits);

 private:
  bool InPerspective() const;
};
