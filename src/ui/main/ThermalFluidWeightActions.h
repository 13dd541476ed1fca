// The loads page's commands of the main window for temperatures on surface
// elements and domains, the pressure of a liquid on plates and shells, and
// self-weight, that this build carries out.
#pragma once

#include <string>

bool IsThermalFluidWeightAction(const std::string& name);
// Starts the command's tool; false for any other name.
bool ExecuteThermalFluidWeightAction(const std::string& name);
