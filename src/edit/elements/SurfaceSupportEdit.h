// What the surface support tool does to the model, apart from its dialog:
// the elastic bed of the selected surface elements and domains, kept in
// their element properties. Membranes carry a bed along local x and y,
// plates along z, shells along all three; elements that lie in a rigid body
// are skipped (and counted for the warning).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "edit/elements/SupportToolData.h"

class TKorvDataBase;
struct TDomainProps;

// The bed of an element property block.
struct TAreaBed {
  float Stiffness[3] = {0, 0, 0};
  uint8_t Behaviour[3] = {0, 0, 0};
  float Limit[3] = {0, 0, 0};
};
TAreaBed AreaBedOf(const TDomainProps& props);
void PutAreaBed(TDomainProps& props, const TAreaBed& bed);
// A kind 1 to 4 whose three stiffnesses sum above 0.
bool CarriesBed(const TDomainProps& props);

// Bits of the element kinds: 1 membrane, 2 plate, 4 shell; 0 no element.
uint8_t AreaKindBit(uint8_t kind);
// Every edge line of the surface element belongs to a rigid body.
bool IsRigidSurface(const TKorvDataBase& db, int64_t surface);

// The surface elements of the selected domains become selected, and a
// domain whose elements are all selected becomes selected.
void NormaliseAreaSelection(TKorvDataBase& db);

struct TAreaBedLists {
  std::vector<double> Stiffness, Limit;
};
TAreaBedLists AreaBedValueLists(const TKorvDataBase& db);

struct TAreaBedSurvey {
  uint8_t KindsPresent = 0, KindsSupported = 0;
  int32_t SurfaceCount = 0, DomainCount = 0, SupportedCount = 0, RigidSurfaceCount = 0;
  int32_t FirstSurface = 0, FirstDomain = 0;
  std::array<double, 3> CommonStiffness{-2, -2, -2};
  std::array<int32_t, 3> CommonBehaviour{-2, -2, -2};
  std::array<double, 3> CommonLimit{-2, -2, -2};

  // What stops the tool: 0 nothing, 1 membranes and plates with beds
  // together (1761, 1762), 2 every surface element rigid (1763, 1744), 3 no
  // mode possible (1773, 1774). RigidWarning: some surface elements rigid.
  int32_t Failure = 0;
  bool RigidWarning = false;
  std::array<bool, 3> Components{};  // offered: x, y, z
  std::array<bool, 3> Present{};     // x, y, z of elements that carry a bed
  bool DefineEnabled = false, ModifyEnabled = false;
  int32_t Mode = 0;  // 0 define, 1 modify, 2 neither
};
TAreaBedSurvey SurveyAreaBeds(TKorvDataBase& db);

// Count: surface elements written; Domains: domains written.
struct TAreaBedResult : TElementApplyResult {
  int32_t Domains = 0;
};
TAreaBedResult ApplyAreaBeds(TKorvDataBase& db, const TSupportInput& in);

// Define mode: the three fields sum to 0 (1710). Modify mode: the selected
// surface elements with a bed that would end without stiffness (1711,
// 1712, 1713); domains are left out of the count.
TZeroStiffness AreaZeroStiffness(const TKorvDataBase& db, const TSupportInput& in);
