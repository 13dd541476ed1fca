// Picking a support of the beam drawing under the mouse among many: the
// support figures ordered by their left x with a running maximum of their
// right x, so that a point finds its candidates by two binary searches
// instead of testing every support at every mouse move. The answer is the
// lowest support index whose figure the point hits, as a scan in chain
// order would give.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One support figure as the drawing placed it (world units): the rectangle
// between its faces and the x of its axis. A point hits it when it lies in
// the rectangle widened by the aura, or within the x aura of the axis.
struct TSupportPickBox {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  double AxisX = 0;
  // False for the supports added at the chain's ends: never picked.
  bool Pickable = true;
};

// The hit test of one figure with auras ax and ay.
bool SupportBoxHit(const TSupportPickBox& b, double x, double y, double ax, double ay);

// The plain scan in chain order: the first figure hit, -1 when none.
int32_t FindSupportLinear(const std::vector<TSupportPickBox>& boxes, double x, double y, double ax, double ay);

class TSupportPickIndex {
 public:
  // The figures in chain order; the index keeps a copy.
  void Build(const std::vector<TSupportPickBox>& boxes);
  void Clear();
  size_t Count() const { return boxes_.size(); }
  // The lowest index of a figure hit by (x, y), -1 when none.
  int32_t Find(double x, double y, double ax, double ay) const;

 private:
  std::vector<TSupportPickBox> boxes_;
  // Figure indices by the left end of their x extent (ties by index), the
  // left ends in that order and the running maximum of the right ends.
  std::vector<int32_t> order_;
  std::vector<double> lo_;
  std::vector<double> hiMax_;
};
