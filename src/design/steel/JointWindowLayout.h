// Where the joint window puts its parts as it is sized and which force
// groups a joint has: the drawing beside a parameter page's controls, below
// the results page's table button or inside the forces page's four groups;
// on the bolts page the bolt group over the stiffener list.
#pragma once

#include <cstdint>

// The window is never smaller than this, either way.
constexpr int kJointWindowMinSize = 448;

// The force groups of the forces page: the beams G1 and G2, the column
// below (O3) and above (O4) the joint.
constexpr int32_t kJointForceGroups = 4;
// Whether a joint kind has force group `group` (1 G1 ... 4 O4): without a
// second beam there is no G2, without a column above no O4, and a splice
// has no column at all.
bool JointForceGroupPresent(int32_t jointKind, int32_t group);

struct TJointBox {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};

// The drawing box on the page of Tag pageTag in a page control of that
// size: the results page over its width below the table button, the forces
// page between the beams' groups and above the column's, a parameter page
// right of its controls.
TJointBox JointDrawingBox(intptr_t pageTag, int pageControlWidth, int pageControlHeight);
// Left of the equilibrium button: centred left of the column-below group.
int JointEquilibriumButtonLeft(int group3Left, int buttonWidth);

// The bolts page: the bolt group's height and the stiffener list's group
// below it, from the page's height.
struct TJointBoltPageLayout {
  int BoltGroupHeight = 0;
  int StiffenerTop = 0;
  int StiffenerHeight = 0;
};
TJointBoltPageLayout JointBoltPageLayout(int pageHeight);
