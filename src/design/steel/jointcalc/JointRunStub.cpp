// Placeholders of the iteration and the two outputs, so the calculator
// links while they are built: the calculation stops after reading its
// input. Their module replaces this file (delete it when adding them).
#include "design/steel/jointcalc/JointCalc.h"

int32_t TJointCalc::Calculate(const std::string& inputFileName) { return StartCalculation(inputFileName); }
void TJointCalc::WriteReport() {}
void TJointCalc::WriteForceLine(std::string_view, double, double, double) {}
void TJointCalc::WriteMomentRotationFile() {}
