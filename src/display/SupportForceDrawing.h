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

// Registers drawing kind 4.
void InstallSupportForceDrawings();
