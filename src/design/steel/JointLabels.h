// The letters of the dimension lines on the end plate and bolt pages, and
// the members' names on the other model pages: each text with its anchor in
// the model's coordinates before the model was centred. A splice writes the
// letters on the other side and has no column to name.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "design/steel/JointModel.h"
#include "design/steel/JointParams.h"
#include "foundation/geometry/VectorGeom.h"

namespace joint {

struct TJointLabel {
  std::string Text;
  // Written with the markup routine ("_" sets an index).
  bool Markup = false;
  TVector3 Anchor{};
};

// The width and height of a text as it will be written.
using TJointTextSize = std::function<void(const std::string& text, bool markup, double& w, double& h)>;

// The labels of a page (by its Tag): the letters on pages 2 and 3, the
// member names on pages 1, 4 and 5, none on any other.
std::vector<TJointLabel> JointPageLabels(const TJointParams& j, const TJointModel& model, intptr_t pageTag,
                                         const TJointTextSize& size);

// point := m × (point − pivot) + pivot.
void RotateAboutPoint(const TVector3& pivot, const TMatrix3& m, TVector3& point);

}  // namespace joint
