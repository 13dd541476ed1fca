// The elements page's commands of the main window that this build carries
// out: the opening command and the meshing of the selected domains.
#pragma once

#include <string>

bool IsElementAction(const std::string& name);
// Starts the command's task; false for any other name.
bool ExecuteElementAction(const std::string& name);
