// The elements page's commands of the main window that this build carries
// out (the bar, surface element, domain, opening, support, gap and meshing
// tools), and the tools a double-click on an element starts in modify mode.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class TTaskObj;
enum class TElementTool : uint8_t;

bool IsElementAction(const std::string& name);
// Starts the command's task; false for any other name.
bool ExecuteElementAction(const std::string& name);
// The tool of that kind at level 2, or none while it is not built.
std::unique_ptr<TTaskObj> CreateBuiltElementTool(TElementTool tool);
