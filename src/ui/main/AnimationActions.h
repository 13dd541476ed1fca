// The animation actions of the result pages: each ends the tools above the
// page's idle task and plays the active view's result in the animation
// window, shown modally and freed after.
#pragma once

#include <string>

class TModellViewDesktop;

bool IsAnimationAction(const std::string& name);
// Runs the window over the active view when it shows a result; false for
// another action.
bool ExecuteAnimationAction(const std::string& name, TModellViewDesktop* desktop);
