// How the ruler settings list the rulers: each ruler in the group of the
// axis it runs parallel to (or among the other directions), its two angles
// (alpha in the XY plane from X, beta up from the XY plane, degrees), the
// texts of its tree node, the order of the list, and the moves of the
// table that the dialog's buttons make.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "model/stores/DBVonalzokObj.h"

class TMertekObj;

// The tags of the tree's group nodes.
constexpr int32_t kRulerGroupX = -4, kRulerGroupY = -5, kRulerGroupZ = -6, kRulerGroupOther = -7;
constexpr int32_t kRulerGroups[4] = {kRulerGroupX, kRulerGroupY, kRulerGroupZ, kRulerGroupOther};

// The group of a ruler: parallel to X, Y or Z when exactly two of its
// points' coordinates agree, else the other directions.
int32_t RulerGroup(const TRulerRec& r);
// The text id of a group's node.
int32_t RulerGroupText(int32_t group);
// The angles of the ruler's line in degrees; the direction they give runs
// along the ruler's line (either way).
void RulerAngles(const TRulerRec& r, double& alpha, double& beta);
// The unit direction of two angles in degrees.
TVector3 RulerDirection(double alpha, double beta);
// The node text of a ruler: its first point's coordinates across its
// direction, or for the other directions the point and both angles.
std::string RulerNodeText(const TRulerRec& r, const TMertekObj* length, const TMertekObj* angle);
// Every ruler index in the list's order: by group (X, Y, Z, other), then by
// the first point's coordinate on the view's horizontal axis (1..3).
std::vector<int64_t> RulerDisplayOrder(const TDBVonalzokObj& rulers, int32_t horzAxis);

// A ruler moved to the line r: when another ruler already lies there, the
// moved one is deleted and the other is the result (its index one lower
// when it came after the deleted one); else r is written. Answers the
// resulting ruler's index; merged tells which of the two happened.
int64_t MoveRuler(TDBVonalzokObj& rulers, int64_t ruler, const TRulerRec& r, bool& merged);
