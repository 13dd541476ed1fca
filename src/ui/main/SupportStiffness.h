// The support stiffnesses of a column or wall of the desktop's open model.
#pragma once

#include <cstdint>

#include "model/properties/SupportStiffness.h"

// The same on the desktop's open model; zeros when no model is open.
void WallSupportStiffness(int32_t material, uint8_t turnAxes, uint8_t hinge1, double thickness, double height,
                          uint8_t hinge2, TSupportStiffness& result);
void ColumnSupportStiffness(int32_t material, int32_t section, uint8_t turnAxes, double length, uint8_t hinge1End1,
                            uint8_t hinge1End2, uint8_t hinge2End1, uint8_t hinge2End2, TSupportStiffness& result);
