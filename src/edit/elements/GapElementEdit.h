// What the gap element tool does to the model, apart from its dialog: the
// survey of the selected lines (their common gap properties folded into one
// value each, -2 none seen, -1 the lines differ), the value lists of the
// stiffnesses and penetration limits, and the apply step that turns the
// selected lines into gap elements or changes chosen properties of the
// selected gaps. Everything here runs without a display.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "edit/elements/BarElementEdit.h"
#include "model/nodes_lines/LineRecords.h"

class TKorvDataBase;

// The values a new gap element gets unless the user gives others.
constexpr double kGapActiveStiffness = 1e8, kGapInactiveStiffness = 1, kGapMinPenetration = 1e-8,
                 kGapMaxPenetration = 1e-5, kGapAdaptationRatio = 100;
// The least active stiffness a gap may have (internal units).
constexpr double kGapLeastActiveStiffness = 1e6;

struct TGapSurvey {
  int32_t Selected = 0;
  int32_t SingleLine = 0;  // the line when exactly one is selected
  // 3 nothing seen, 0 only gaps, 2 no gap, 1 gaps and other lines.
  int32_t Class = 3;
  int32_t RigidCount = 0;
  // The lines' lengths: of all selected lines and of the selected gaps.
  float AllLength = -2, GapLength = -2;
  int32_t StartEnd = -2;
  float Active = -2, Inactive = -2;
  // Compression only, gap from the geometry, adaptation: -2 unset, -1 mixed, 0, 1.
  int32_t KindState = -2, GeoState = -2, AdaptState = -2;
  // The initial gap, merged while the geometry state is 0; the first value kept.
  int32_t GapState = -2;
  float Gap = 0;
  // The penetration range and ratio, merged while the adaptation state is 1.
  int32_t MinState = -2, MaxState = -2, RatioState = -2;
  float Min = 0, Max = 0, Ratio = 0;
};

// Whether the line is an edge of a surface element or of a domain.
bool IsSurfaceOrDomainEdge(TKorvDataBase& db, int64_t line);
// Unselects the selected lines that are such edges; true when any was.
bool UnselectSurfaceAndDomainEdges(TKorvDataBase& db);

TGapSurvey SurveyGapSelection(TKorvDataBase& db);

struct TGapValueLists {
  std::vector<double> Active, Inactive, Min, Max;  // ascending
};
// The defaults and every distinct value of the model's gaps (the
// penetration limits of the adapting ones only).
TGapValueLists GapValueLists(TKorvDataBase& db);

// The dialog as the apply step reads it: a record cleared to zeros in
// which a stiffness of -1 and a start-end code of 0 leave the gap's own.
struct TGapValues {
  int32_t Mode = 0;  // 0 define, 1 modify (only gaps are written)
  int32_t Kind = -1;  // 0 tension only, 1 compression only, -1 unchanged
  TLineAttrRec Rec{};
  bool GapGiven = false;    // the initial gap and its geometry flag
  bool AdaptGiven = false;  // the adaptation flag, range and ratio
};

struct TGapApplyResult : TElementApplyResult {
  int32_t Skipped = 0;  // edges of surface elements or domains met
};

TGapApplyResult ApplyGapValues(TKorvDataBase& db, const TGapValues& v);
