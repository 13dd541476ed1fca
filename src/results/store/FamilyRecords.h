// Records shared by the result objects of every element kind: the index
// entry of a per-case store, the source record of an envelope, the
// combination records of the governing objects and the beam internal force
// record, with the member sets of load cases that the combination records
// hold.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "loads/data/DBTeherCsoportObj.h"

#pragma pack(push, 1)
// One (result, element) entry of a per-case store: its run of records.
struct TResultIndexRec {
  int32_t First;  // first data record, from 1
  uint8_t Count;  // records (sections, points) of the run
};

// Per data record of an envelope: the result that gave the extreme of each
// component.
struct TEnvelopeSourceRec {
  int16_t Result[6];
};

// Per data record of a governing object of forces: per component the
// leading case, the second leading case (accidental or seismic) and the set
// of member cases (case i is bit (i - 1) mod 8 of byte (i - 1) div 8).
struct TGoverningCombRec {
  uint8_t Leading[6];
  uint8_t Leading2[6];
  TCaseSet13 Members[6];
};

// The same for displacements, which have no second leading case.
struct TGoverningDispCombRec {
  uint8_t Leading[6];
  TCaseSet13 Members[6];
};

// One section of a beam: its place along the bar and six components.
struct TRudIgeRec {
  float x;
  float v[6];
};
#pragma pack(pop)
static_assert(sizeof(TResultIndexRec) == 5);
static_assert(sizeof(TEnvelopeSourceRec) == 12);
static_assert(sizeof(TGoverningCombRec) == 90);
static_assert(sizeof(TGoverningDispCombRec) == 84);
static_assert(sizeof(TRudIgeRec) == 28);

using TRudIgeA = std::vector<TRudIgeRec>;

// The most load cases a member set holds.
constexpr int32_t kMemberSetCases = 104;

inline bool InMemberSet(const TCaseSet13& s, int32_t loadCase) {
  return loadCase >= 1 && loadCase <= kMemberSetCases && ((s[size_t((loadCase - 1) >> 3)] >> ((loadCase - 1) & 7)) & 1);
}
inline void AddToMemberSet(TCaseSet13& s, int32_t loadCase) {
  if (loadCase >= 1 && loadCase <= kMemberSetCases)
    s[size_t((loadCase - 1) >> 3)] = uint8_t(s[size_t((loadCase - 1) >> 3)] | (1 << ((loadCase - 1) & 7)));
}
