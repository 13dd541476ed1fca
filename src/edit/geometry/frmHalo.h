// The subdivision palette: quadrilateral cells, quadrilateral cells cut into
// triangles, triangle of parallelograms and triangle of triangles. A press
// starts its tool and hands it over to the main window's subdivision
// button, which repeats it (click, picture, caption and hint) until another
// is chosen.
#pragma once

#include <array>
#include <cstdint>

#include "ui/controls/FloatPnl.h"

class TAction;
class TActionList;
class TSpeedButton;
class TToolButton;

class TFrmHalo : public TFloatingTool {
 public:
  // Each button's picture index in the main window's image list.
  static constexpr int32_t kQuadImage = 7, kQuadTriangleImage = 17, kTriangleQuadImage = 19, kTriangleImage = 18;
  static constexpr int32_t kHelpContext = 180;

  // button: the main window's subdivision button (not owned); its picture
  // chooses the palette's pressed button.
  TFrmHalo(TComponent* AOwner, TToolButton* button);

  TActionList* Actions = nullptr;
  TAction *acHalo44 = nullptr, *acHalo43 = nullptr, *acHalo34 = nullptr, *acHalo33 = nullptr;
  TSpeedButton *btnHalo44 = nullptr, *btnHalo43 = nullptr, *btnHalo34 = nullptr, *btnHalo33 = nullptr;
  TToolButton* PolFeloButton = nullptr;
  // The main window's palette action: it takes the chosen picture (not owned).
  TAction* PanelAction = nullptr;

  std::array<TSpeedButton*, 4> Buttons() const { return {btnHalo44, btnHalo43, btnHalo34, btnHalo33}; }
  TSpeedButton* ButtonOfImage(int32_t image) const;
  // Enabled as the geometry commands: a tool may start.
  void UpdateActions(bool canStart);
  // All buttons up, the chosen one down; the main window's button takes
  // its tool and the palette hides.
  void GombClick(TSpeedButton* button);
  void HandOver(TSpeedButton* button);

 private:
  TAction* ActionOf(TSpeedButton* button) const;
};

// The pattern a picture index starts (0..3); -1 for another picture.
int32_t SubdivisionPatternOfImage(int32_t image);
// Starts the subdivision tool of a picture index; false for another.
bool StartSubdivisionToolOfImage(int32_t image);
