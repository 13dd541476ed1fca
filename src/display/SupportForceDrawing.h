// The support force drawings of a view: the forces and moments of nodal
// supports as arrows, end-on crosses and moment arcs at the support (or the
// symbol coloured by its value), and the forces along line supports on
// surface edges and along bedded beams and ribs as diagrams beside the line
// (or the line coloured by value).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "display/ResultDrawing.h"

class TDrawCsTamIge : public TResultDrawing {
 public:
  using TResultDrawing::TResultDrawing;

  void DrawSupport(int32_t support, bool highlight) override;

  // What the last DrawForceArrow drew, for the label beside it.
  enum TArrowFigure : uint8_t { afNone, afStraight, afCross, afArcAbove, afArcBelow };
  // One force or moment value of the shown component as an arrow that ends at
  // `end`, pointing from `start` to `end` (view coordinates on a plane device,
  // world ones on a three-dimensional one); the end-on view of a force is a
  // cross, a short moment an arc round the end point. Its far end goes to FarEnd.
  TArrowFigure DrawForceArrow(const TVector3& start, const TVector3& end, bool moment, double value);
  TVector3 FarEnd{};

 protected:
  void SetupResult() override;
  int32_t ShownComponent = 0;

 private:
  void DrawEntryLabel(int32_t entry, int32_t entries, double value, TArrowFigure figure, const TVector3& node,
                      const TVector3& nodeWorld);
  void DrawBandedSymbol(int32_t support, bool highlight, double value);
};

class TDrawVTamIge : public TResultDrawing {
 public:
  using TResultDrawing::TResultDrawing;

  void DrawSupport(int32_t support, bool highlight) override;
  void DrawBeam() override;
  void DrawRib() override;
  void DrawSurfaceFace() override;

  // The five points of an edge support's diagram in entry i (world points):
  // the edge's first node, its first node, midpoint and second node each
  // moved by the offset of its value, the edge's second node; with the three
  // (position, value) ordinates and the end-label flags, all in the edge's
  // direction. False without a run of three finite values.
  bool GetEdgePoints(int32_t support, int32_t entry, std::array<TVector3, 5>& points,
                     std::array<float, 6>& ordinates, std::array<bool, 2>& ends) const;
  // The bed reaction diagram of the current beam or rib in entry i: world
  // points beside the line and their ordinates, at most 79.
  bool GetDiagramPoints(int32_t entry, std::vector<TVector3>& points, TLineRun& run) const;

 protected:
  void SetupResult() override;
  int32_t ShownComponent = 0;

 private:
  void DrawEdgeSupport(int32_t support, bool highlight);
  void DrawBed();
};

// Registers drawing kinds 4 and 5.
void InstallSupportForceDrawings();
