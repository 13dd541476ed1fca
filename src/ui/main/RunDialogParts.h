// What the parameter dialogs of the nonlinear, vibration and buckling runs
// share: their case lists' names and item objects, the case the active
// view shows, the pick of a node in the views, the limits of their number
// fields, and the hook through which a run reaches them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class TObject;
class TTmrEdit;
class TTmrSpinEdit;

// A case's long name in the dialogs' lists.
std::string RunCaseName(int32_t caseId);
// A case id kept as a list item's object, and back.
TObject* CaseObject(int32_t caseId);
int32_t ObjectCase(TObject* object);
// The result case kind and case id of the active view (0 and 0 without one).
void ActiveViewCase(uint8_t& caseKind, int32_t& caseId);
// Lets the user pick one node in a model view: the pick runs locked until
// a node is clicked or the pick is cancelled; picked gets the node.
void PickNodeInView(const std::function<void(int32_t node)>& picked);
// A spin edit or edit that leaves its limits goes back to the limit it left
// (integers rounded).
void ClampOnLimits(TTmrSpinEdit* edit);
void ClampOnLimits(TTmrEdit* edit);

// The runs' parameter dialogs: nonlinear static, vibration and buckling.
void InstallAnalysisParamsDialogs();
