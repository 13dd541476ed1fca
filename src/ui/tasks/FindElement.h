// Finding element N of a kind in the model shown by the view desktop: how
// many there are of each kind, whether a number names one and whether the
// active view shows it, selecting it, and bringing it into the view with the
// cursor on it. The find dialog asks these; the kind and number of the last
// successful search are kept for the program run.
#pragma once

#include <cstdint>

#include "foundation/geometry/VectorGeom.h"

class TKorvDataBase;
class TModellViewDesktop;

// The kinds, in the order of the dialog's radio buttons.
enum TFindKind : int32_t {
  fkNone = 0,
  fkNode = 1,
  fkTruss = 2,
  fkBeam = 3,
  fkRib = 4,
  fkMember = 5,
  fkSurface = 6,
  fkDomain = 7,
  fkRigidBody = 8,
  fkNodalSupport = 9,
  fkLineSupport = 10,
  fkSurfaceSupport = 11,
  fkGap = 12,
  fkSpring = 13,
  fkInterface = 14,
  fkReference = 15,
};
constexpr int32_t kFindKindCount = 15;

struct TFindKindTexts {
  int32_t Caption;  // the radio button's caption
  int32_t Word;     // the kind word of the messages
};
// The texts of kind 1..15 (zeros outside).
TFindKindTexts FindKindTexts(int32_t kind);

// The number of elements of a kind (0 for an unknown kind).
int64_t FindCountOf(TKorvDataBase& db, int32_t kind);
// Whether the kind can be searched: it has elements; surfaces need one
// that carries an element kind.
bool FindKindEnabled(TKorvDataBase& db, int32_t kind);

struct TFindResult {
  bool Valid = false;  // 0 < number <= the kind's count
  bool Shown = false;  // the active view shows the element
  // The table index of the found object: a node, line, surface element,
  // domain, support's node or line, interface or reference, by kind.
  int64_t Found = 0;
};

// Looks number up among the kind's elements; with select the found element
// is selected (in addition to the selection) and highlighted. Rigid bodies
// are never selected.
TFindResult FindElement(TModellViewDesktop& desktop, int32_t kind, int64_t number, bool select);
// The model point of a found element (false when the kind gives none).
bool FoundElementPoint(TModellViewDesktop& desktop, int32_t kind, int64_t number, int64_t found, TVector3& point);
// Centres the active view on the point when it lies outside the window
// (the scale kept), then puts the view cursor and the current task's main
// cursor on it. True when the view moved.
bool BringPointIntoView(TModellViewDesktop& desktop, const TVector3& point);

// The kind and number of the last successful search (1 and 1 at start).
struct TFindMemory {
  int32_t Kind = fkNode;
  int64_t Number = 1;
};
TFindMemory& LastFind();
