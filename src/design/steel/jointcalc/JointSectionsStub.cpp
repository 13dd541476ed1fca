// Placeholders of the member sections and the web and flange components,
// so the calculator links while they are built; their module replaces this
// file (delete it when adding them).
#include "design/steel/jointcalc/JointCalc.h"

void TJointCalc::ComputeSectionProperties(int32_t) {}
double TJointCalc::ComputeEffectiveSection(int32_t) { return 0; }
void TJointCalc::ComputeMomentResistanceByClass(int32_t) {}
void TJointCalc::BeamShearResistance() {}
void TJointCalc::BeamMomentUnderShear() {}
void TJointCalc::EffectiveMomentUnderShear(double) {}

void TJointCalc::BeamFlangeCompressionResistance(double&) {}
void TJointCalc::ColumnWebCompressionResistance(double&, double&, double) {}
void TJointCalc::ShearInteractionOmega(double&, double, double) {}
void TJointCalc::ShearInteractionOmegaReport(double&, double, double) {}
void TJointCalc::ColumnWebTensionResistance(double, double, double&) {}
void TJointCalc::ColumnWebTensionResistanceReport(double, double, double&) {}
void TJointCalc::BeamWebTensionResistance(double, double, double&) {}
void TJointCalc::BeamWebTensionResistanceReport(double, double, double&) {}
void TJointCalc::ColumnStress(double&) {}
