// The joint window's pictures for the print dialog and the report: the view
// panel is the one panel of the page. On the parameter pages the 3D model
// goes in as a rendered picture; on the results page the diagram is drawn
// as vectors. The panel keeps its view while a scaled picture is made.
#pragma once

#include <cstdint>

#include "graphics/devices/devWMF.h"

class TfrmJoint;

class TJointMetafileGenerator : public TMetafileGenerator {
 public:
  explicit TJointMetafileGenerator(TfrmJoint* window);

  TfrmJoint* Window;

  bool IsBitmapPanel(int32_t panel) override;
  void DrawPanel(int32_t panel, TPaintDevice& device) override;
  void RenderPanel(int32_t panel, TCanvas& canvas, const TRect& rect) override;
  void GetPageSize(int32_t& width, int32_t& height) override;
  void GetPanelWindow(int32_t panel, double& xMin, double& xMax, double& yMin, double& yMax) override;
  void RestorePanelView(int32_t panel) override;
  void SavePanelView(int32_t panel) override;
  void SetPanelZoom(int32_t panel, double scale, double width, double height) override;
};
