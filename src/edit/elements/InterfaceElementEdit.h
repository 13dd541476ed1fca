// What the interface element tools do to the model, apart from their
// dialog: the survey of the selected lines (the common values of their
// interfaces, -2 none seen, -1 the elements differ), the value lists, the
// selection rules of the node-to-node tool, the refusal of elements left
// without stiffness, and the apply steps that write node-to-node and
// line-to-line interfaces. Everything here runs without a display.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "edit/elements/BarElementEdit.h"
#include "model/nodes_lines/DBInterfaceObj.h"

class TKorvDataBase;
class TSwapFile;

constexpr int32_t kInterfaceComponents = 6;

// The stored axis rule (0..5) as the dialog's direction mode, -1 for another value.
int32_t InterfaceRuleToDialog(int32_t rule);

struct TInterfaceSurvey {
  float Position = -2;
  std::array<float, kInterfaceComponents> Stiffness{-2, -2, -2, -2, -2, -2};
  std::array<float, kInterfaceComponents> Limit{-2, -2, -2, -2, -2, -2};
  int32_t RefX = -2, RefZ = -2, ElementOrNodeX = -2, NodeZ = -2, Follow = -2;
  int32_t Direction = 7;  // 7 none seen, 6 mixed, else the common rule
  int32_t RigidBodyCount = 0, ForeignCount = 0, CollectedCount = 0;
  bool NeedsDefine = false;  // a selected line carries no interface of the kind yet
  bool NotPlain = false;     // ... and is not a plain line
  int32_t Selected = 0;
};
// Over the selected lines (kind 0) or the line-to-line interfaces on the
// selected lines (kind 1): those of the given candidate store, or without
// one those the node selection orients.
TInterfaceSurvey SurveyInterfaceSelection(TKorvDataBase& db, uint8_t kind, const TSwapFile* candidates = nullptr);

// Over every interface of the kind, ascending, values within 0.01 listed
// once: stiffnesses (each list starts with 0), limit forces and moments (above 0).
struct TInterfaceValueLists {
  std::vector<double> Stiffnesses, RotStiffnesses, LimitForces, LimitMoments;
};
TInterfaceValueLists InterfaceValueLists(TKorvDataBase& db, uint8_t kind);

// The dialog read into a record of the interface layout. Modify mode keeps
// an element's own value where the template holds stiffness -3, limit -3
// (-2: no limit), position -1, reference, element or node 0.
struct TInterfaceTemplate {
  TInterfaceRec Rec{};
  bool Modify = false;
  bool DirectionUndefined = false;
  bool KeepFollow = false;
  bool Overwrite = false;  // elements other than interfaces become interface lines
};

// The message of the refusal when elements of the kind would be left with
// no stiffness at all; empty when the apply may go ahead.
std::string ZeroStiffnessMessage(TKorvDataBase& db, const TInterfaceTemplate& t,
                                 const TSwapFile* candidates = nullptr);

// --- node-to-node selection ---
// Line-to-line interfaces and their end lines unselected, the lines of
// selected node-to-node interfaces selected, edges of surface elements and
// domains unselected. True when the selection changed.
bool SyncNodeInterfaceSelection(TKorvDataBase& db);
// The worst problem class of the selected lines: 0 none, 1 the first node
// cannot be told (or an end line of a line-to-line element), 2 an edge of a
// surface element or domain, 3 a line of a structural member.
int32_t NodeInterfaceProblem(TKorvDataBase& db);
// After a yes: member lines unselected; true when a selected plain line
// has both or neither end node selected (its element sits at 0.5).
bool ReduceNodeInterfaceSelection(TKorvDataBase& db);

TElementApplyResult ApplyNodeInterfaces(TKorvDataBase& db, const TInterfaceTemplate& t);
// One element per quadrilateral of selected lines (the candidate store
// given, else the one the node selection orients), the selected existing
// ones changed in modify mode.
TElementApplyResult ApplyLineInterfaces(TKorvDataBase& db, const TInterfaceTemplate& t,
                                        const TSwapFile* candidates = nullptr);

// --- line-to-line selection ---
// Every quadrilateral of selected lines (two long lines closed by two end
// lines, four distinct lines on four distinct corners, no diagonal) as a
// candidate record, without the node selection: line A is the long line
// with both end nodes selected, else the one at the far end of the first
// end line. Existing elements found refer to their record; the selected
// line-to-line elements not found follow with their stored lines.
std::unique_ptr<TSwapFile> FindLinePairs(TKorvDataBase& db);
// True when the store holds a candidate and every selected line is one of
// the four lines of some candidate.
bool CandidatesCoverSelection(TKorvDataBase& db, const TSwapFile& candidates);
