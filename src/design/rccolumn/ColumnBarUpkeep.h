// Upkeep of the bars of the column window's working section 1 against the
// concrete outline: the bars' distances from the outline, the diameter box's
// value given to the selected bars, bars slid to the cover line (or removed)
// after the cover grew, and bars whose centre left the concrete removed.
// Every change is one undo step of the working list and makes the check
// results invalid; the window shows the messages the outcomes ask for.
#pragma once

#include <cstdint>

#include "design/rccolumn/ColumnBarGeometry.h"

class TVBOEllSession;

// Program texts.
inline constexpr int32_t kTextBarDiameterStep = 101;     // undo step and message title: the diameter applied
inline constexpr int32_t kTextRemoveOutsideStep = 102;   // undo step: bars outside the concrete removed
inline constexpr int32_t kTextUpkeepWarning = 472;
inline constexpr int32_t kTextCoverProgress = 4407;      // progress window caption
inline constexpr int32_t kTextCoverRegion = 4408;        // title of a cover region fault
inline constexpr int32_t kTextCoverQuestionTitle = 4409;
inline constexpr int32_t kTextCoverQuestion1 = 4410;
inline constexpr int32_t kTextCoverQuestion2 = 4411;
inline constexpr int32_t kTextDiameterOutside = 4453;
inline constexpr int32_t kTextDiameterOverlap = 4454;
inline constexpr int32_t kTextBarsOutsideRemoved = 4455;
inline constexpr int32_t kTextCoverRegionFailed = 48000;  // the region could not be built
inline constexpr int32_t kTextCoverMoveStep = 48001;      // undo step: bars slid to the cover line
inline constexpr int32_t kTextCoverRemoveStep = 48002;    // undo step: bars that did not fit removed

// MinBarEdgeDistance of a section without bars (m).
inline constexpr double kNoBarsEdgeDistance = 0.035;

struct TDiameterOutcome {
  int32_t Changed = 0;
  bool Outside = false;  // a bar kept its diameter: its centre is not in the concrete
  bool Overlap = false;  // a bar kept its diameter: it would overlap another bar
};

struct TCoverOutcome {
  int32_t Moved = 0;
  int32_t Removed = 0;
};

class TColumnBarUpkeep {
 public:
  explicit TColumnBarUpkeep(TVBOEllSession& session);

  // Distance (m, on the 0.0001 grid) of a bar from the nearest outline edge
  // whose foot lies on the edge, measured into the concrete: of its centre
  // (toCentre) or its clear cover (less D/2); 0 when no edge counts.
  double BarEdgeDistance(bool toCentre, double d, double y, double z) const;
  // The smallest BarEdgeDistance over the bars; 0.035 without bars.
  double MinBarEdgeDistance(bool toCentre) const;

  // Gives the selected bars the diameter d (mm), each unless its centre is
  // outside the concrete or it would overlap (touch) another bar.
  TDiameterOutcome ApplyDiameter(double d);
  // The bars break a cover of c (m): the window asks before ApplyCoverToBars.
  bool CoverQuestionDue(double c) const;
  // Slides every bar whose clear cover is below c onto the cover line; a bar
  // that cannot be placed there is removed.
  TCoverOutcome ApplyCoverToBars(double c);
  // False when a bar's centre lies outside the concrete; BadBar() names the
  // first (-1 when all pass). Without a cross-section every bar passes.
  bool AllBarsAdmissible();
  int32_t BadBar() const { return badBar_; }
  // Removes the bars outside the concrete one by one; their number.
  int32_t RemoveInadmissibleBars();

 private:
  TBarSectionOutline Outline() const;
  TVBOEllSession& s_;
  int32_t badBar_ = -1;
};
