// The interaction surface of a result panel in display mode 1: the scene
// built by the data library (VBOSurface) drawn into the panel's OpenGL
// display lists (axes, wireframe, filled surface, surface outline), or
// projected with the panel's projector onto a flat device (printing,
// pictures), or only measured. The force-row points' symbol and label
// records are kept here and drawn over the OpenGL picture by the column
// drawing, each label only where nothing of the surface lies in front of it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>

#include "design/rccolumn/VBOSurface.h"
#include "graphics/devices/GlPanel.h"
#include "platform/types/GraphicsTypes.h"

class TGlPaintDevice;
class TPaintDevice;
class TProjector;
class TVBOEllMultiTaskPanel;

// The projected extents of what was drawn (the window coordinates of the
// panel's view); empty until a point is added.
struct TVBOExtent2D {
  double XMin = std::numeric_limits<double>::infinity(), YMin = std::numeric_limits<double>::infinity();
  double XMax = -std::numeric_limits<double>::infinity(), YMax = -std::numeric_limits<double>::infinity();
  void Add(double x, double y);
  bool Empty() const { return XMin > XMax; }
};

// Where an operation draws: into the OpenGL list being compiled (Device the
// panel's OpenGL device, both flags off), projected onto a flat device
// (OnDevice), or nowhere (ExtentsOnly).
struct TVBODrawTarget {
  TPaintDevice* Device = nullptr;
  bool OnDevice = false;
  bool ExtentsOnly = false;
};

// The surface colours: 1 wireframe, 3 axes, 5 satisfied, 6 failed, 7 fill,
// 8 outline (the column drawing's colours of the same numbers).
struct TVBOSurfaceColors {
  TColor Wireframe = clNavy, Axes = clBlack, Satisfied = clGreen, Failed = clRed, Fill = clSilver,
         Outline = clGray;
};

// What the view reads of the panel it serves, each asked when needed.
struct TVBOSurfaceHost {
  std::function<TVBOSurfaceSource()> Source;
  // The corners of the scene box.
  std::function<void(TVector3& lo, TVector3& hi)> SceneBox;
  // The panel shows the surface now (display mode 1).
  std::function<bool()> Active;
  // The OpenGL panel: its projector and depth buffer.
  TGlPanel* Panel = nullptr;
  // The device the lists are compiled through and called by.
  std::function<TGlPaintDevice*()> ListDevice;
  // List number of slot 0..3 (axes, wireframe, filled surface, outline).
  std::function<uint32_t(int32_t slot)> ListId;
};

class TVBOSurfaceView {
 public:
  explicit TVBOSurfaceView(TVBOSurfaceHost host) : host_(std::move(host)) {}
  // Serving a result panel of the column window.
  explicit TVBOSurfaceView(TVBOEllMultiTaskPanel* panel);

  // The force-row records of the last drawing of the points.
  const TNMMPtSymbolRecArray& Symbols() const { return points_.Symbols; }
  const TNMMSzovegRecArray& Labels() const { return points_.Labels; }
  const TVBOForcePoints& ForcePoints() const { return points_; }
  // How many times each list was compiled, and how many labels the last
  // overlay showed (tests).
  std::array<int32_t, 4> Compiled{};
  int32_t LabelsShown = 0;

  // The scene's source and colours as the panel has them now.
  TVBOSurfaceSource Source() const;
  TVBOSurfaceColors Colors() const;

  void DrawWireframe(TVBOExtent2D& ext, const TVBODrawTarget& t);
  void DrawAxes(TVBOExtent2D& ext, const TVBODrawTarget& t);
  void DrawForcePoints(TVBOExtent2D& ext, const TVBODrawTarget& t);
  int32_t BuildSurfaceQuads(TVBOSurfaceQuads& quads) const;
  void DrawSurfaceFilled(const TVBOSurfaceQuads& quads, TVBOExtent2D& ext, const TVBODrawTarget& t);
  void DrawSurfaceOutline(const TVBOSurfaceQuads& quads, TVBOExtent2D& ext, const TVBODrawTarget& t);

  // The panel's list events in mode 1: bit 1 axes and wireframe, bit 2 axes
  // and outline, bit 0 the filled surface; each handled bit leaves pending.
  void BuildGLLists(TGLPanelStatusSet kinds, TGLPanelStatusSet& pending);
  void DrawGLLists(TGLPanelStatusSet kinds, TGLPanelStatusSet& pending);

  // What the axes and the wireframe cover on the screen (extents only).
  TVBOExtent2D Extents();

  // Whether nothing of the picture lies in front of the scene point.
  bool IsPointVisible(const TVector3& p);

  // The whole surface as lines on a flat device (wireframe, axes, points),
  // then the points' markers and labels: printing and pictures.
  void DrawOnDevice(TPaintDevice& device);
  // Over the panel's own OpenGL picture: the markers of the points and the
  // labels not hidden by the surface.
  void DrawOverlay(TPaintDevice& device, bool testVisibility);

 private:
  void Line(TVBOExtent2D& ext, const TVBODrawTarget& t, const TVector3& a, const TVector3& b);
  void Polyline(TVBOExtent2D& ext, const TVBODrawTarget& t, int32_t n, const TVector3* pts);
  void Quad(TVBOExtent2D& ext, const TVBODrawTarget& t, const TVector3* v, bool filled);
  void Arrow(TVBOExtent2D& ext, const TVBODrawTarget& t, const TVBOArrowHead& h);
  void Project(const TVector3& p, double& x, double& y) const;
  void SetPen(const TVBODrawTarget& t, TColor c);
  uint32_t ListId(int32_t k) const;
  void Compile(int32_t k, const std::function<void(const TVBODrawTarget&)>& draw);

  TVBOSurfaceHost host_;
  TVBOForcePoints points_;
};
