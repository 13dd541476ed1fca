// Placeholders of the T-stub geometry, effective lengths, bolt rows and
// bolts, so the calculator links while they are built; their module
// replaces this file (delete it when adding them).
#include "design/steel/jointcalc/JointCalc.h"

void TJointCalc::ComputeTStubGeometry() {}
void TJointCalc::AlphaFromChart(double, double&, double&) {}
void TJointCalc::EffectiveLengths(double, double, TJointLeffTable&, TJointLeffTable&, double) {}
void TJointCalc::EndPlateEffectiveLengths() {}

void TJointCalc::TStubResistance(double&, double, char, int32_t, double&, double, double, double, double,
                                 double, double, double, double) {}
void TJointCalc::BoltRowResistances(double, double, double, double, double, double, char, TJointLeffTable&,
                                    TJointLeffTable&) {}
void TJointCalc::SelectRowResistances() {}
void TJointCalc::SelectGroupLengths(TJointLeffTable&, TJointLeffTable&) {}
void TJointCalc::CountBoltRow(int32_t&) {}
void TJointCalc::BoltGroupShear() {}
void TJointCalc::SumRowMoments() {}
