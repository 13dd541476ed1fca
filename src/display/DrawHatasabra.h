// The influence line drawing: the response of the structure to a moving unit
// action drawn like a deformed shape whose ordinates are the influence values,
// hatched to the undeformed lines, with the labels moved only along the
// influence component's axis.
#pragma once

#include "display/ResultDrawing.h"

// Paint style and drawing colour of influence values.
constexpr int32_t kInfluenceLabelStyle = 68;
constexpr int32_t kInfluenceShapeStyle = 67;

class TDrawHatasabra : public TResultDrawing {
 public:
  using TResultDrawing::TResultDrawing;

  // The view's scale multiplier and the model's scale factor of component 7
  // are those of the shown component for the pass, and their own afterwards.
  void DrawStructure() override;
  void DrawNode(int32_t node, bool highlight) override;
  void DrawTruss() override;
  void DrawBeam() override;
  void DrawRib() override;
  void DrawSpring() override;
  void DrawGap() override;
  void DrawRigidLine() override;
  void DrawPlainLine() override;
  void DrawSurfaceFace() override;
  void DrawSurfaceCentre() override;

  // The value labels along the current line for entry i, on its displaced shape.
  void DrawLineLabels(int32_t entry);
  // The current line coloured by its first entry's values; with labels at every point.
  void DrawColoredLine(int32_t style, bool labels);

 protected:
  void SetupResult() override;

 private:
  // The line's points at the positions of a run (displaced of the entry, or undeformed).
  bool RunPoints(const TLineRun& run, bool displaced, int32_t entry, std::vector<TVector3>& points) const;
  // In the iso display kinds: true when the line was drawn (plain when selected, else coloured).
  bool DrawIsoLine(int32_t style, bool labels);
  void DrawShapes(bool highlightToo);
  bool LineHasSectionFlag() const;
};

// Registers drawing kind 12.
void InstallInfluenceDrawing();
