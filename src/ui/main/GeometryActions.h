// The geometry page's commands of the main window: the node tool, the
// intersection of the selected lines, the geometry check and the surface
// finder; and the geometry page's idle task as the page's own.
#pragma once

#include <string>

class TControl;
class TModellViewDesktop;

// The geometry actions this build carries out.
bool IsGeometryAction(const std::string& name);
// Runs one of them on the desktop's model; false for any other name. The
// tool's button, when given, shows pressed while the tool runs.
bool ExecuteGeometryAction(const std::string& name, TModellViewDesktop* desktop, TControl* button = nullptr);
// The geometry page starts its idle task unless a factory is set already;
// the unbinding takes back only what the binding set.
void BindGeometryPage();
void UnbindGeometryPage();
