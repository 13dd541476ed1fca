// What the bar element tool does to the model, apart from its dialog: the
// survey of the selected lines (their common properties folded into one
// value each, -2 none seen, -1 the lines differ), the value lists of the
// releases and bar fields, and the apply step that turns the selected lines
// into trusses, beams or ribs or changes chosen properties of them. The
// dialog fills a TBarValues record; everything here runs without a display.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/nodes_lines/LineRecords.h"

class TKorvDataBase;

using TReleaseBlock = TEndReleaseRec[6];

// Property flags: what the apply step writes.
enum TBarFlag : uint16_t {
  bfMaterial = 0x01,
  bfSection = 0x02,
  bfLocalX = 0x04,
  bfZReference = 0x08,
  bfKind = 0x10,
  bfEccentricity = 0x20,
  bfReleases = 0x40,
  bfNonlinearity = 0x80,
  bfForceLimit = 0x100,
};

// The end releases of the selected beams seen one way: set 0 as the
// elements run, 1, 2, 3 as they would run with local x choice 1, 2, 3.
struct TReleaseSet {
  TReleaseBlock Start{};
  TReleaseBlock End{};
  int32_t Agreement = -2;  // 1 every beam has the same release kinds, -1 not, -2 no beam
  // Rotational stiffness about y and z, then limit moment about y and z, at
  // the start (0..3) and at the end (4..7); -2 none seen, -1 mixed.
  std::array<double, 8> Values{-2, -2, -2, -2, -2, -2, -2, -2};
};

struct TBarSurvey {
  int32_t Selected = 0;
  int32_t RigidCount = 0;
  int32_t KindSummary = 0;  // 0 none, 1 mixed, 2 truss, 3 beam, 4 rib
  int32_t Material = -2, Section = -2, StartEnd = -2, ZReference = -2;
  int32_t FirstMaterial = 0, FirstSection = 0, FirstZReference = -1;
  int32_t Nonlinear = -2, TensionOnly = -2;
  double ForceLimit = -2, FirstForceLimit = -1;
  int32_t EccentricityState = -2;
  float Eccentricity = 0, FirstEccentricity = 0;
  std::array<TReleaseSet, 4> Sets;
  bool RibOnly = false;
  bool HasNonElements = false;
  bool EccAllowedDefine = true, EccAllowedModify = true;

  // Something to edit: more lines than belong to rigid bodies.
  bool Editable() const { return Selected > RigidCount; }
  // Define mode (0) while a selected line is no bar element yet.
  int32_t Mode() const { return HasNonElements ? 0 : 1; }
  // Modify mode is offered only when a bar element is selected.
  bool ModifyAllowed() const { return KindSummary != 0; }
  // The dialog's kind in modify mode: -1 none or mixed, else 0 truss, 1 beam, 2 rib.
  int32_t ModKind() const { return KindSummary >= 2 ? KindSummary - 2 : -1; }
  // The kind define mode proposes.
  int32_t DefKind() const;
};

// Filters of the surface elements and domains a rib may attach to (the
// ones the active view shows); null: all.
struct TRibFilters {
  const std::vector<bool>* Surfaces = nullptr;
  const std::vector<bool>* Domains = nullptr;
};

TBarSurvey SurveyBarSelection(TKorvDataBase& db, const TRibFilters& filters = {});

// The release code of one end ("0" rigid, "X" released, "F" semi-rigid in
// the order ex, ey, ez, qx, qy, qz); six blanks when the set's beams differ
// or there is none.
std::string ReleaseCodeOfSet(const TReleaseSet& set, bool endBlock);
// A code the releases dialog can stand for: six characters of "0", "X",
// "F" and blanks, "F" only for qy and qz.
bool IsReleaseCode(const std::string& code);

struct TBarValueLists {
  std::vector<double> Stiffnesses;    // ascending
  std::vector<double> LimitMoments;   // in the order found
  std::vector<double> Eccentricities; // ascending, 0 first
  std::vector<double> ForceLimits;    // ascending
};
TBarValueLists BarValueLists(const TKorvDataBase& db);

// The dialog as the apply step reads it. A property that is not to be
// written holds -1 (in modify mode: its box unticked or its combo empty).
struct TBarValues {
  int32_t Mode = 0;  // 0 define: every property to every selected line; 1 modify
  int32_t Kind = 1;  // 0 truss, 1 beam, 2 rib, -1 none (plain lines in define mode)
  bool More = true;  // the kind's own properties are edited (modify mode)
  int32_t Material = -1;
  int32_t Section = -1;
  int32_t LocalX = -1;  // 0, 1 by the stored nodes, 2 automatic
  int32_t ZReference = -1;
  // Beam: the two release codes, the stiffnesses and limit moments
  // (s_y, s_z, M_y, M_z at the start, then at the end; limits 0 for none).
  bool ReleasesShown = true;
  std::string StartCode = "000000", EndCode = "000000";
  std::array<double, 8> ReleaseValues{};
  // Truss: nonlinearity 0 unticked, 1 ticked, -1 greyed; 1 tension or 2
  // compression only (0 neither chosen); the limit with its box.
  bool NonlinearShown = true;
  int32_t Nonlinear = 0;
  int32_t Direction = 0;
  int32_t LimitBox = 0;  // 0 unticked, 1 ticked, -1 greyed
  double ForceLimit = -1;  // -1 when its combo is empty
  // Rib.
  bool EccentricityShown = true;
  float Eccentricity = 0;
  bool EccentricityGiven = false;
};

// What the apply step writes of the values.
uint16_t BarEffectiveFlags(const TBarValues& v);

struct TElementApplyResult {
  bool Changed = false;     // some record really changed
  int32_t Count = 0;        // elements written
  std::string Summary;      // for the undo step's name
};

TElementApplyResult ApplyBarValues(TKorvDataBase& db, const TBarValues& v, const TRibFilters& filters = {});
// The change kinds, rebuilds and checks that follow a changed apply.
void FinishBarChanges(TKorvDataBase& db);
