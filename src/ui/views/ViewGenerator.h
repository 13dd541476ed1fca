// The view picture generator: draws the model view desktop's views into a
// metafile, either the active view alone or every view at its place on a
// page of the desktop's size. Views drawn as wireframes go in as vector
// drawings; hidden-line, solid and rendered views as pictures.
#pragma once

#include <cstdint>

#include "graphics/devices/devWMF.h"

class TModellViewDesktop;
class TViewPanel;

class TViewGenerator : public TFixedViewGenerator {
 public:
  explicit TViewGenerator(TModellViewDesktop* desktop);

  TModellViewDesktop* Desktop;

  int32_t PanelCount() override;
  bool IsBitmapPanel(int32_t i) override;
  void DrawPanel(int32_t i, TPaintDevice& device) override;
  void RenderPanel(int32_t i, TCanvas& canvas, const TRect& rect) override;
  // The view's info panel, when shown, over its picture.
  void AfterPanel(int32_t i, TPaintDevice& device, int32_t dpiX, int32_t dpiY) override;
  void GetPageSize(int32_t& width, int32_t& height) override;
  void GetPanelWindow(int32_t i, double& xMin, double& xMax, double& yMin, double& yMax) override;
  bool IncludePanel(int32_t i) override;
  void GetPanelPlacement(int32_t i, float& l, float& t, float& r, float& b) override;
  void GetPanelBounds(int32_t i, TRect& rect) override;
  // The views keep their windows while they are drawn.

 private:
  // The maximised view stands for every index while one is maximised.
  TViewPanel* PanelAt(int32_t i) const;
};
