// What the spring element tool does to the model, apart from its dialog:
// the survey of the selected lines (the springs' properties folded into one
// value each, -2 none seen, -1 the springs differ), the value lists of the
// stiffness and limit fields, the checks of references and nodes that can
// fix a spring's local system, the refusal of springs without stiffness, and
// the apply step that turns the selected lines into springs or changes
// chosen properties of selected springs. Everything here runs without a
// display.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "edit/elements/BarElementEdit.h"
#include "foundation/geometry/VectorGeom.h"
#include "model/nodes_lines/LineRecords.h"

class TKorvDataBase;

constexpr int32_t kSpringComponents = 6;

// The stored direction mode of a spring (0 by geometry with a z reference,
// 1 global, 2 two references, 3 line element relative, 4 surface element
// relative, 5 two nodes) and the dialog's (0 global, 1 by geometry, 2 by
// references, 3 relative to an element, 4 relative to two nodes).
int32_t SpringDirModeToDialog(int32_t stored);  // -1 for another value
int32_t SpringDialogToDirMode(int32_t dialog);  // 1 for another value
int32_t ValidSpringDirMode(int32_t stored);     // 7 for another value

struct TSpringSurvey {
  int32_t Selected = 0;
  int32_t RigidCount = 0;
  bool HasNonSprings = false;  // a selected line outside rigid bodies is no spring
  std::array<float, kSpringComponents> Stiffness{-2, -2, -2, -2, -2, -2};
  std::array<int32_t, kSpringComponents> LimitState{-2, -2, -2, -2, -2, -2};  // of limit > 0
  std::array<float, kSpringComponents> Limit{-2, -2, -2, -2, -2, -2};
  int32_t StartEnd = 0;   // the common start-end code, 0 none or differing
  int32_t Direction = 7;  // 7 none, 6 the springs differ, else the stored mode
  int32_t RefX = -2, RefZ = -2;
  int32_t ElementOrNodeX = -2, NodeZ = -2, Follow = -2;
  bool Editable() const { return Selected > RigidCount; }
};
TSpringSurvey SurveySpringSelection(const TKorvDataBase& db);

// A selected line that is an edge of a surface element or of a domain
// cannot be a spring; unselects them and answers how many.
int32_t UnselectSurfaceEdges(TKorvDataBase& db);

// Over every spring of the model, ascending, values within 0.01 listed
// once: translational and rotational stiffnesses (each list starts with 0),
// limit forces and limit moments (above 0 only). Built by sorting.
struct TSpringValueLists {
  std::vector<double> Stiffnesses, RotStiffnesses, LimitForces, LimitMoments;
};
TSpringValueLists SpringValueLists(const TKorvDataBase& db);

// The dialog as the apply step reads it: one attribute record in which a
// stiffness or limit of -1 and a start-end code, reference, element or node
// of 0 leave the spring's own value.
struct TSpringValues {
  int32_t Mode = 0;  // 0 define (every property to every selected line), 1 modify (springs only)
  TLineAttrRec Record{};
  bool DirUnchanged = false;     // direction mode and what depends on it stay
  bool FollowUnchanged = false;  // the follow byte stays
};

// The OK check: springs whose six resulting stiffnesses would all be 0.
// Counts the selected lines the apply would write (outside rigid bodies;
// in modify mode springs only).
struct TZeroSpringCheck {
  int32_t Selected = 0;  // selected lines
  int32_t Zero = 0;      // of them, springs without stiffness
  bool Refused() const { return Zero > 0; }
  // The message of the refusal (the text of its box, without the title).
  std::string Message() const;
};
TZeroSpringCheck CheckZeroSprings(const TKorvDataBase& db, const TSpringValues& v);

struct TSpringApplyResult : TElementApplyResult {
  int32_t Skipped = 0;  // surface or domain edges met and left
};
TSpringApplyResult ApplySpringValues(TKorvDataBase& db, const TSpringValues& v);

// ---- local system checks (the dialog offers only what fixes a valid system) ----

// The lines a check runs over: every selected line (define) or the
// selected springs (modify).
std::vector<int32_t> SpringCheckLines(const TKorvDataBase& db, int32_t mode);
// The direction from the spring's base node (item 0 of the start choice:
// the line's first node, item 1 the second) to a point reference, or a
// vector reference's vector; false for another item or reference kind.
bool SpringReferenceDirection(const TKorvDataBase& db, int32_t line, int32_t startItem, int32_t reference,
                              TVector3& direction);
// Normalised, the two directions are not parallel (|cos| at most 0.9999);
// a zero direction fails.
bool DirectionsNotParallel(TVector3 a, TVector3 b);
// The reference can give the local x axis of every line: a vector always;
// a point at least the tolerance from the base node and, with a z
// reference chosen (> 0), not parallel to it.
bool RefXQualifiesFor(const TKorvDataBase& db, const std::vector<int32_t>& lines, int32_t startItem,
                      int32_t reference, int32_t chosenZ, double tolerance);
// The reference can give the local z axis: with no x reference in use
// (xRow false), one the line table accepts for springs (scope 0 every
// selected line, -1 the selected springs); else not parallel to the chosen
// x reference for every line (any reference when none is chosen).
bool RefZQualifiesFor(const TKorvDataBase& db, const std::vector<int32_t>& lines, int32_t startItem,
                      int32_t reference, bool xRow, int32_t chosenX, int32_t mode);
// The node gives a direction from every line's base node, not parallel to
// the other node's (when the other is above 0).
bool NodeQualifiesFor(const TKorvDataBase& db, const std::vector<int32_t>& lines, int32_t startItem, int32_t node,
                      int32_t otherNode);
