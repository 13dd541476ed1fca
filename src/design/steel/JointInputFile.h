// The joint calculator's input: one text file per joint and case, a value a
// line in a fixed order, numbers always with "." as decimal point whatever
// the regional settings; and the alpha chart file the outside calculator
// reads beside it. Values come from the joint parameters, the joint list
// with its design forces and the record the run fills from the model's
// section and material tables.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "design/steel/JointList.h"
#include "design/steel/JointParams.h"

namespace joint {

// The values of the current joint the run takes from the model. Strengths
// in N/mm2; the column values are zero without a lower column.
struct TInputFileData {
  uint8_t SectionKind = 1;     // 2 rolled beam section, 1 welded
  uint8_t OutputLanguage = 1;  // 1, 2 or 3
  double BeamFy = 0, BeamFu = 0;
  double ColumnFy = 0, ColumnFu = 0;
  // Beam: weld or root radius in mm, area in mm2, half-section first moment
  // in m3, second moment in mm4.
  double BeamWeld = 0, BeamArea = 0, BeamHalfMoment = 0, BeamSecondMoment = 0;
  // Column: weld or root radius in m, area in mm2, first moment in m3,
  // second moment in mm4.
  double ColumnWeld = 0, ColumnArea = 0, ColumnHalfMoment = 0, ColumnSecondMoment = 0;
  double PlateFy = 0, PlateFu = 0;
  std::string BeamSectionName;
  std::string ColumnSectionName = "Oszlop";
};

// An input that cannot be written faithfully (a name holding a line break,
// a value that is no finite number, a joint or case the list lacks), or a
// file that cannot be written; nothing is written then.
class EJointInput : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// S = (hw/2 + tf/2)·b·tf + (hw/2·t_web)·hw/4 with hw = h − 2·tf.
double HalfSectionMoment(double b, double h, double tWeb, double tf);

// "%.6X%.2X.JIN" of the 0-based joint and case index.
std::string JointInputFileName(int32_t jointIndex, int32_t caseIndex);

// "%1.7f" with "." as decimal point; a zero is never written "-0".
std::string JointRealText(double value);

// The lines of the input of joint jointIndex (0-based in joints) and case
// caseIndex, from the window's parameters.
std::vector<std::string> JointInputLines(const TJointParams& params, const TInputFileData& data,
                                         const std::vector<TKijelolesRec>& joints, int32_t jointIndex,
                                         int32_t caseIndex);

// The lines ended by CR LF into fileName, replacing an existing file whole
// (a link standing there is replaced, never followed). Throws EJointInput.
void WriteJointInput(const std::string& fileName, const TJointParams& params, const TInputFileData& data,
                     const std::vector<TKijelolesRec>& joints, int32_t jointIndex, int32_t caseIndex);

constexpr const char* kAlphaChartName = "alpha.in";
// The fixed alpha chart text (15 rows and an empty line, CR LF).
const std::string& AlphaChartText();
// Writes the chart as "alpha.in" into folder (with or without a trailing
// separator). Throws EJointInput.
void WriteAlphaChart(const std::string& folder);

}  // namespace joint
