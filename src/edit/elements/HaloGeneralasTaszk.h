// The meshing command of the elements page: asks for the element size and
// meshes the selected domains as one undo step; a failure leaves the model
// as it was and selects the places the mesher reports.
#pragma once

#include <cstdint>
#include <vector>

#include "edit/elements/ElemTaszk.h"

class THaloGeneralasTaszk : public TElemTaszk {
 public:
  explicit THaloGeneralasTaszk(int32_t level = kLevelTool);
  void Start() override;

 private:
  // When the active view shows parts, the mesh of the domains joins every
  // part it shows, so that the new elements stay in sight.
  void AddMeshToShownParts(const std::vector<bool>& domains);
};

// The elements page's opening command: selected domains become holes of
// the domains around them, closed loops of selected lines become holes.
class TNyilasTaszk : public TElemTaszk {
 public:
  explicit TNyilasTaszk(int32_t level = kLevelTool);
  ~TNyilasTaszk() override;
  void Start() override;

 private:
  bool skipped_ = true;
};
