// The values of one joint that the calculation input takes from the model:
// the strengths of the members' and the end plate's materials by their
// standard, the beam's and the lower column's section values, and the
// detail text's language.
#pragma once

#include <cstdint>

#include "design/steel/JointInputFile.h"
#include "design/steel/JointList.h"

class TKorvDataBase;
struct TMaterialRec;

namespace joint {

// fy and fu in N/mm2 of a steel of standard 1 (fu in the third design
// value) or 2 (fu in the second); false and zeros for any other material.
bool JointMaterialStrengths(const TMaterialRec& material, double& fy, double& fu);

// The calculator's output language from the documentation language: 3 for
// 1, 2 for 2, otherwise 1.
uint8_t JointOutputLanguage(int32_t documentLanguage);

// The input record of joint for the end-plate material plateMaterial
// (1-based in the model's materials; 0 or less: no plate strengths). The
// column values stay zero and the column name "Oszlop" without a lower
// column.
TInputFileData FillJointInputData(const TKorvDataBase& db, const TKijelolesRec& joint, int32_t plateMaterial,
                                  int32_t documentLanguage);

}  // namespace joint
