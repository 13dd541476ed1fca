// The displacement drawing: deformed shapes of nodes and lines, lines and
// surfaces coloured by value, and value labels; and its two mode-shape
// variants, which ask the view for vibration or buckling mode shapes.
#pragma once

#include "display/ResultDrawing.h"

class TDrawElmozd : public TResultDrawing {
 public:
  using TResultDrawing::TResultDrawing;

  void DrawStructure() override;
  void DrawNode(int32_t node, bool highlight) override;
  void DrawTruss() override;
  void DrawBeam() override;
  void DrawRib() override;
  void DrawSpring() override;
  void DrawGap() override;
  void DrawRigidLine() override;
  void DrawPlainLine() override;
  void DrawEdgeLine() override;
  void DrawSurfaceFace() override;
  void DrawSurfaceCentre() override;

  // The value labels of the current line for entry i.
  void DrawLineLabels(int32_t entry);

 protected:
  void SetupResult() override;
  // The view's change bit of the drawing's displacements.
  virtual int SourceBit() const { return 14; }

 private:
  // A line in an iso display kind: true when drawn coloured by value.
  bool DrawIsoLine(int32_t style);
  // The deformed shape of each entry, with ordinates to the line when asked.
  void DrawDeformedShapes(bool withOrdinates);
  bool LineHasSectionFlag() const;
  // The values of a line's run at its points.
  void WriteRunLabels(const TLineRun& run, const std::vector<TVector3>& points);
};

class TDrawRezges : public TDrawElmozd {
 public:
  using TDrawElmozd::TDrawElmozd;

 protected:
  int SourceBit() const override { return 27; }
};

class TDrawKihajlas : public TDrawElmozd {
 public:
  using TDrawElmozd::TDrawElmozd;

 protected:
  int SourceBit() const override { return 29; }
};

// Registers drawing kinds 1, 15 and 16.
void InstallDisplacementDrawings();
