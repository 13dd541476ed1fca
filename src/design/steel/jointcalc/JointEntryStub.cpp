// Placeholders of the entry, the input reading and the text procedures,
// so the calculator links while they are built.
#include "design/steel/jointcalc/JointCalc.h"

int32_t JointResultTextId(int32_t) { return 0; }
int32_t TJointCalc::Execute(const std::string& inputFileName, bool, std::vector<std::string>*,
                            std::vector<std::string>*, int32_t) {
  return Calculate(inputFileName);
}
int32_t TJointCalc::ExecuteText(std::string_view, std::vector<std::string>*, std::vector<std::string>*,
                                int32_t) {
  return Calculate(std::string());
}
int32_t TJointCalc::StartCalculation(const std::string&) { return 0; }
void TJointCalc::ResetRun() {}
int32_t TJointCalc::ReadInput(std::string_view) { return 0; }
void TJointCalc::CompleteInput() {}
int32_t TJointCalc::PosFrom(int32_t, std::string_view, std::string_view) { return 0; }
std::string TJointCalc::ExpandTabs(std::string_view text) { return std::string(text); }
std::string TJointCalc::FormatWithUnits(std::string_view format, std::span<const TFormatArg>) {
  return std::string(format);
}
std::string TJointCalc::FormatQuantity(int32_t, double) { return {}; }
void TJointCalc::FormatReal(std::string_view, std::string&, double) {}
double TJointCalc::TruncReal(double x) { return x; }
double TJointCalc::FloorReal(double x) { return x; }
void TJointCalc::NumberedText(std::string_view, double, std::string&, std::string_view) {}
std::string TJointCalc::ReportText(int32_t) { return {}; }
