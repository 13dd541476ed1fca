// The loads page's commands of the main window for point, thermal,
// length-change and tension loads on bars that this build carries out.
#pragma once

#include <string>

bool IsBarLoadAction(const std::string& name);
// Starts the command's tool; false for any other name.
bool ExecuteBarLoadAction(const std::string& name);
