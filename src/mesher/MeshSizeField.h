// The element size that short boundary edges allow around them: a boundary
// edge much shorter than the element size (a small step in an outline, a
// small opening) needs triangles of about its own length at it, growing
// steadily with the distance from it, or the front closes it with a sliver.
#pragma once

#include <cstdint>
#include <vector>

#include "mesher/TopoGrid.h"
#include "mesher/TopoMath.h"

class TMeshSizeField {
 public:
  // Growth of the size per unit of distance from a short edge.
  static constexpr double kGrowth = 0.3;
  // Edges shorter than this share of the element size are short; the even
  // division of a boundary line never gives pieces below three quarters.
  static constexpr double kShortShare = 0.7;

  TMeshSizeField() = default;
  // segments: the boundary's segments; elementSize: the size asked for.
  void Build(const std::vector<std::pair<TTopoPoint, TTopoPoint>>& segments, double elementSize);
  bool Empty() const { return fEdges.empty(); }
  // The size at place: the element size, or less near short edges.
  double SizeAt(TTopoPoint place) const;

 private:
  struct TEdge {
    TTopoPoint a, b;
    double length;
  };
  std::vector<TEdge> fEdges;
  TTopoGrid fGrid;
  double fElementSize = 0;
  double fReach = 0;  // distance beyond which no short edge lowers the size
};
