// What the line support tool does to the model, apart from its dialog: the
// selection it works on (edge lines and bars, the boundaries of selected
// domains, the lines of selected line supports and the other way round), the
// value lists, the survey of the selection and the apply step. An edge line
// carries at most one line support, global or relative to the edge: giving
// it the other type converts the support. The elastic bed of a beam or rib
// lives in its line attribute, not in the support table.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "edit/elements/SupportToolData.h"
#include "model/nodes_lines/LineRecords.h"

class TKorvDataBase;

// Line page types: 0 global (kind 5), 1 bar bed (working kind 7), 2 edge (kind 6).
constexpr uint8_t kBedKind = 7;
int32_t LineKindToType(int32_t kind);
int32_t LineTypeToKind(int32_t type);

// The elastic bed of a beam or rib: stiffness, behaviour and limit of the
// bar's local x, y, z (zeros for any other line).
struct TBarBed {
  float Stiffness[3] = {0, 0, 0};
  uint8_t Behaviour[3] = {0, 0, 0};
  float Limit[3] = {0, 0, 0};
  bool Any() const { return Stiffness[0] + Stiffness[1] + Stiffness[2] != 0; }
};
TBarBed BarBedOf(const TKorvDataBase& db, int64_t line);
void PutBarBed(TLineAttrRec& a, const TBarBed& bed);

// Bit 0 global and bit 2 edge for an edge line, bit 1 for a beam or rib.
uint8_t LineTypeFlags(TKorvDataBase& db, int64_t line, const TRibFilters& filters);

// The boundaries of the selected domains become selected; supports the line
// tool does not edit and plain lines that border nothing shown lose their
// selection; the lines of the selected line supports and the line supports
// of the selected lines become selected.
void NormaliseLineSelection(TKorvDataBase& db, const TRibFilters& filters);

struct TLineSupportLists : TSupportValueLists {
  std::vector<double> BedStiffness, BedLimit;
};
TLineSupportLists LineSupportValueLists(const TKorvDataBase& db);
// Lookups in the line page's lists: stiffnesses within 0.5, limits within 1e-4.
constexpr double kLineStiffnessTolerance = 0.5;
constexpr double kLineLimitTolerance = 1e-4;

struct TLineSupportSurvey {
  int32_t Lines = 0, Supports = 0;
  int32_t BedCount = 0, RigidLineCount = 0, CountedLineCount = 0;
  uint8_t CommonKind = 4;  // 0 global, 1 beds only, 2 edge, 3 mixed, 4 nothing
  uint8_t LineTypesAllowed = 0;
  bool OnMembraneEdge = false;
  std::array<double, 6> CommonStiffness{-2, -2, -2, -2, -2, -2};
  std::array<int32_t, 6> CommonBehaviour{-2, -2, -2, -2, -2, -2};
  std::array<double, 6> CommonLimit{-2, -2, -2, -2, -2, -2};
  std::array<double, 3> CommonBedStiffness{-2, -2, -2};
  std::array<int32_t, 3> CommonBedBehaviour{-2, -2, -2};
  std::array<double, 3> CommonBedLimit{-2, -2, -2};

  // The rigid-body message: 0 none, 1 error (every counted line rigid, no
  // support selected: the tool ends), 2 warning that all are, 3 warning that some are.
  int32_t RigidMessage = 0;
  std::array<bool, 3> AllowedTypes{};
  int32_t DefineType = -1;
  int32_t CommonType = -1;
  bool DefineEnabled = false, ModifyEnabled = false;
  int32_t Mode = 0;  // 0 define, 1 modify, 2 neither (the tool ends)
};
TLineSupportSurvey SurveyLineSupports(TKorvDataBase& db, const TRibFilters& filters = {});

// Define mode on every selected line in index order, or modify mode on the
// selected line supports (kinds 5, 6) or the selected bars' beds (kind 7).
TElementApplyResult ApplyLineSupports(TKorvDataBase& db, const TSupportInput& in, const TRibFilters& filters = {});

TZeroStiffness LineZeroStiffness(TKorvDataBase& db, const TSupportInput& in);
