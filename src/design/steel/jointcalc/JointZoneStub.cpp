// Placeholders of the tension and compression zones and the stiffness, so
// the calculator links while they are built: a pass finds no row force and
// no stiffness. Their modules replace this file (delete it when adding them).
#include "design/steel/jointcalc/JointCalc.h"

TJointCalc::TPassStep TJointCalc::ZonesAndRowForces() { return psGoOn; }
void TJointCalc::RowStiffness() {}
void TJointCalc::StiffnessAndCurve() {}
