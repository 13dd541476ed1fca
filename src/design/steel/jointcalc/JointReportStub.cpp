// Placeholder of the detail text while it is built: the text holds no
// lines. Its module replaces this file (delete it when adding it).
#include "design/steel/jointcalc/JointCalc.h"

void TJointCalc::WriteReport() { ReportBuffer.clear(); }
void TJointCalc::WriteForceLine(std::string_view, double, double, double) {}
