// The display actions of the result pages: each ends the tools and opens
// the display parameters dialog of its page over the model's views.
#pragma once

#include <cstdint>
#include <string>

class TDBSzabvanyObj;
class TModellViewDesktop;
class TResultPageControls;

bool IsResultDisplayAction(const std::string& name);
// The page of the action (0 static ... 4 steel); -1 for another action.
int32_t ResultDisplayActionPage(const std::string& name);
// Runs the dialog modally; false for another action.
bool ExecuteResultDisplayAction(const std::string& name, TModellViewDesktop* desktop);

// The min / max actions of the result pages: each ends the tools and runs
// the min / max search of the active view's result.
bool IsMinMaxAction(const std::string& name);
bool ExecuteMinMaxAction(const std::string& name, TModellViewDesktop* desktop);
// Whether the steel min / max search runs under the code: it checks steel
// members and is the Hungarian, Romanian, Eurocode or Dutch code.
bool SteelSearchAllowed(const TDBSzabvanyObj& code);

// The result dialogs reach the window's result page controls through these
// from now on (their fill, sync and case records); null takes them away.
void InstallResultPageHooks(TResultPageControls* controls);
