// The outline that a bar's prism runs along, in its section's (y, z): the
// ring of points, its side faces and which of their edges are drawn, the
// lines at a capped end and the faces that close both ends. Built once per
// section from its shape code and box, or from its geometry (the outline
// graph of a solid section, the thin-walled parts of a composed one).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class TSzelvenyList;

struct TBarOutline {
  using TPoint = std::pair<double, double>;  // (y, z)
  std::vector<TPoint> Points;
  std::vector<std::pair<int32_t, int32_t>> Faces;  // side faces between two points
  bool FaceEdges = false;                          // each side face draws its two longitudinal edges
  bool PlateEnds = false;                          // each side face draws its end edges at a capped end
  std::vector<int32_t> Tips;                       // points with a longitudinal edge of their own
  std::vector<std::vector<int32_t>> CapLines;      // polylines of points drawn at a capped end
  bool CapFilled = false;                          // the ring is filled at a capped end
  std::vector<TPoint> EndFaces;                    // triangles (three points each) closing both ends

  bool Empty() const { return Faces.empty() && EndFaces.empty(); }
};

// The outline of section i of the list; false (and an empty outline) when
// its bars draw nothing: a shape code without an outline, a geometry of no
// points, or a damaged one.
bool BuildBarOutline(TSzelvenyList& sections, int32_t i, TBarOutline& out);
