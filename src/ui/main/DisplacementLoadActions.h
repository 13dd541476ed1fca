// The loads page's commands of the main window for imposed displacements
// that this build carries out: support displacements and the unit
// displacement of an influence-line case.
#pragma once

#include <string>

bool IsDisplacementLoadAction(const std::string& name);
// Starts the command's tool; false for any other name.
bool ExecuteDisplacementLoadAction(const std::string& name);
