// The drawing of a view in the solid and rendered modes: bars as prisms of
// their cross-section, domains and surface elements as slabs of their
// thickness, in the colours of their materials. Only the three-dimensional
// device draws the bodies' faces; a DXF page takes their edges as the view
// projects them, on the layers of the drawn kinds; other plane devices draw
// no bodies.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/drawing/StdDrawing.h"

struct TBarOutline;

class TLatvanyRajz : public TStdDrawing {
 public:
  TLatvanyRajz(TPaintDevice* device, TControl* owner);
  ~TLatvanyRajz() override;
  void Draw() override;

 private:
  std::vector<uint8_t> domainDrawn_, surfaceDrawn_;
  std::vector<std::vector<int32_t>> linesAtNode_;  // for the caps of continuing bars
  std::vector<std::unique_ptr<TBarOutline>> outlines_;  // by section, built on first use in a draw
  std::vector<TVector3> ring_, cap_;                   // one bar's rings, kept from bar to bar
  std::vector<TVector3> projected_;                    // a projected edge chain on a plane device
  int32_t axisX_ = 1, axisY_ = 2;                      // the view's screen axes, read at each draw

  // The bodies' primitives: on a plane device edges are projected and faces left out.
  void Edge(const TVector3& a, const TVector3& b);
  void EdgeChain(int32_t n, const TVector3* pts);
  void Face(int32_t n, const TVector3* pts);
  // The layer of a drawn kind on a plane device; the three-dimensional device keeps its state.
  void PlaneStyle(int32_t style);

  void DrawBars();
  void DrawBar(int32_t line);
  // The outline of a section's bars; null when they draw nothing.
  const TBarOutline* Outline(int32_t section);
  // Whether a bar of the same kind and properties continues this one straight on at its start or end.
  bool Continues(int32_t line, bool atStart) const;
  void DrawDomains();
  // The closed contours around cut-out elements of a domain (world points, turned against the reference vector).
  void CutOutContours(const std::vector<int32_t>& elements, const TVector3& reference, TPoliXYList& contours);
  void DrawSurfaces();
  // A closed polygon of world points as the side walls of a slab of thickness t along normal n.
  void DrawWalls(const std::vector<TVector3>& polygon, const TVector3& n, double t);
  void SetMaterial(int32_t material);
};
