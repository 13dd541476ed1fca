// The result hints of surface elements: internal forces, stresses, bed
// reactions, reinforcement, crack widths, percentages and the bed modulus
// of every shown element at the object under the cursor.
#pragma once

#include <string>

#include "foundation/geometry/AzonositasRec.h"

void SurfaceForceHint(const TAzonositasRec& hit, std::string& text);             // group 18
void SurfaceSupportHint(const TAzonositasRec& hit, std::string& text);           // 58
void SurfaceReinforcementHint(const TAzonositasRec& hit, std::string& text);     // 81
void SurfaceStressHint(const TAzonositasRec& hit, std::string& text);            // 87
void CrackHint(const TAzonositasRec& hit, bool withHeader, std::string& text);   // 114
void SurfacePercentHint(const TAzonositasRec& hit, std::string& text);           // 122
void SurfaceReinforcement2Hint(const TAzonositasRec& hit, std::string& text);    // 156
void ReinforcementCheckStateHint(const TAzonositasRec& hit, std::string& text);  // 162
void BedModulusHint(const TAzonositasRec& hit, std::string& text);               // 169
