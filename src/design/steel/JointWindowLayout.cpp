#include "design/steel/JointWindowLayout.h"

#include <algorithm>

namespace {

constexpr intptr_t kJwlPageResults = 6, kJwlPageForces = 5;
// The room a parameter page's controls keep left of the drawing.
constexpr int kJwlControlsWidth = 255;
// The forces page keeps 148 pixels each side for the groups and 72 below
// for the page's frame and the column's group.
constexpr int kJwlForcesSide = 148, kJwlForcesBand = 72;
// The results page's table button above the diagram.
constexpr int kJwlResultsTop = 32;
// A page's frame and tab inside the page control.
constexpr int kJwlPageFrame = 35;
constexpr int kJwlSmallest = 16;

}  // namespace

bool JointForceGroupPresent(int32_t jointKind, int32_t group) {
  switch (group) {
    case 1: return true;
    case 2: return jointKind != 0 && jointKind != 1;
    case 3: return jointKind != 4;
    case 4: return jointKind != 0 && jointKind != 2 && jointKind != 4;
    default: return false;
  }
}

TJointBox JointDrawingBox(intptr_t pageTag, int pageControlWidth, int pageControlHeight) {
  TJointBox b;
  if (pageTag == kJwlPageResults) {
    b = {0, kJwlResultsTop, pageControlWidth - 16, pageControlHeight - kJwlPageFrame - kJwlResultsTop};
  } else if (pageTag == kJwlPageForces) {
    b = {kJwlForcesSide, 0, pageControlWidth - 2 * kJwlForcesSide, pageControlHeight - kJwlForcesBand};
  } else {
    b = {kJwlControlsWidth - 8, 0, pageControlWidth - kJwlControlsWidth, pageControlHeight - kJwlPageFrame};
  }
  b.Width = std::max(b.Width, kJwlSmallest);
  b.Height = std::max(b.Height, kJwlSmallest);
  return b;
}

int JointEquilibriumButtonLeft(int group3Left, int buttonWidth) { return (group3Left - buttonWidth) / 2 - 1; }

TJointBoltPageLayout JointBoltPageLayout(int pageHeight) {
  TJointBoltPageLayout l;
  l.BoltGroupHeight = (pageHeight - 120) / 2 + 128;
  l.StiffenerTop = l.BoltGroupHeight + 3;
  l.StiffenerHeight = pageHeight - l.BoltGroupHeight - 9;
  return l;
}
