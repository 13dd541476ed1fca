// The colour legend window of a view as the view sees it. The result display
// builds the window; the view creates it through MakeViewLegend, tells it to
// reload after a change of result or scale, and has it draw itself into the
// view's pictures.
#pragma once

#include <cstdint>
#include <memory>

#include "ui/controls/Floatfrm.h"

class TBitmap;
class TPaintDevice;
class TViewPanel;

class TViewLegendForm : public TFloatingForm {
 public:
  using TFloatingForm::TFloatingForm;
  // Everything the legend shows, from its view.
  virtual void LoadFromView() = 0;
  // The legend into a picture of the view, at its place in the view.
  virtual void DrawOnDevice(TPaintDevice* device, int32_t dpi) = 0;
  // The window's image as the screen shows it.
  virtual std::unique_ptr<TBitmap> Picture() = 0;
};

// Creates the legend of a view: owner and parent the view, hidden. Unset
// until the result display installs it: a view without a legend.
using TViewLegendMaker = TViewLegendForm* (*)(TViewPanel* view);
extern TViewLegendMaker MakeViewLegend;
