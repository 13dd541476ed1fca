// The load of an influence-line case (load kind 20, one per case): a unit
// relative displacement or rotation at one cross-section of one truss or
// beam, whose analysis gives the influence line of the matching internal
// force there. The values the influence-line dialog opens with, and the
// step that writes the load over the case's first one; it runs without a
// display.
#pragma once

#include <cstdint>
#include <string>

#include "loads/data/LoadRecords.h"

class TKorvDataBase;

constexpr uint8_t kInfluenceLoadKind = 20;
// The first of the six components, the position and its flag.
constexpr int kInfluenceFirst = 9, kInfluencePosition = 33, kInfluenceHasPosition = 37;

struct TRHatasabraValues {
  // --- Set by the tool before the dialog shows ---
  int32_t Bar = 0;
  bool Truss = false;  // a truss has e_x only and no position
  double Length = 0;
  int32_t ElementNumber = 0;
  bool Reversed = false;  // the bar element starts at the line's second node
  bool HasExisting = false;
  int32_t Component = 0;  // 1..6 of the case's load, 0 none
  float Value = 0;
  float Position = 0;  // as stored: from the line's first node, a ratio negated

  // --- Read back from the dialog on OK ---
  int32_t NewComponent = 1;
  float NewValue = 0;
  float NewPosition = 0;  // as stored
};

struct TRHatasabraApplied {
  bool Changed = false;
  std::string StepText;
};

class TRHatasabraTeherLoads {
 public:
  TRHatasabraTeherLoads(TKorvDataBase& db, int32_t loadCase);

  // The case's first influence-line load; 0 when it has none.
  int64_t ExistingLoad() const { return existing_; }
  // The last selected truss or beam; 0 when none is.
  int32_t SelectedBar() const;
  // The selected bar and the case's load into the values.
  void SurveyInfluenceLoad(TRHatasabraValues& v) const;

  TTeherRec NewRecord(const TRHatasabraValues& v) const;
  // Writes the load over the case's first one, or appends it.
  TRHatasabraApplied ApplyLoads(const TRHatasabraValues& v);

 private:
  std::string StepText(const TTeherRec& written) const;

  TKorvDataBase& db_;
  int32_t case_;
  int64_t existing_ = 0;
};

// A position typed in the dialog (measured from the bar's start: a length,
// or a ratio) as stored, from the line's first node.
float InfluencePosition(bool ratio, double typed, double length, bool reversed);
// A stored position as the dialog shows it: whether it is a ratio, and the
// value measured from the bar's start.
void InfluencePositionShown(float stored, double length, bool reversed, bool& ratio, double& shown);
