// The result hints of surface elements: internal forces, stresses, bed
// reactions, reinforcement, crack widths, percentages and the bed modulus
// of every shown element at the object under the cursor.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/geometry/AzonositasRec.h"
#include "model/core/ResultQueries.h"

struct FelEredm;

void SurfaceForceHint(const TAzonositasRec& hit, std::string& text);             // group 18
void SurfaceSupportHint(const TAzonositasRec& hit, std::string& text);           // 58
void SurfaceReinforcementHint(const TAzonositasRec& hit, std::string& text);     // 81
void SurfaceStressHint(const TAzonositasRec& hit, std::string& text);            // 87
// component -1: the view's. Without header the text ends with the flags
// of the widths it shows after kHintFlagsMarkUtf8, for the direction hint.
void CrackHint(const TAzonositasRec& hit, bool withHeader, int32_t component, std::string& text);  // 114
void SurfacePercentHint(const TAzonositasRec& hit, std::string& text);           // 122
void SurfaceReinforcement2Hint(const TAzonositasRec& hit, std::string& text);    // 156
void ReinforcementCheckStateHint(const TAzonositasRec& hit, std::string& text);  // 162
void BedModulusHint(const TAzonositasRec& hit, std::string& text);               // 169

// The values of every shown element at a node or a line's mid-node (the
// elements of its smoothing point), or of the hit's element. mode: 1 forces,
// 2 stresses, 3 required reinforcement, 7 crack widths (pairs), 9 the
// second reinforcement set; component -1: the view's. Equal values are
// collected once, except crack widths.
void SurfacePointValues(const TAzonositasRec& hit, int32_t mode, int32_t component, FelEredm& values);
// The values at the centre of the hit's element (mode 1 or 2).
void SurfaceElementValues(const TAzonositasRec& hit, int32_t mode, FelEredm& values);
void SurfaceSupportValues(const TAzonositasRec& hit, FelEredm& values);
void SurfacePercentValues(const TAzonositasRec& hit, FelEredm& values);

// Required reinforcement at position 1..4: negative for a value marked by
// its status, -10 where it cannot be designed.
float ReinforcementValue(const TReinforcementPointRec& record, int32_t position);
float Reinforcement2Value(const TReinforcementPointRec& record, int32_t position);
// The crack width pair of a component (114..119); -100000 both without
// crack data of the element.
void CrackValues(const TCrackWidthPointRec& record, int64_t surface, int32_t component, float& a, float& b);

// The lines of the required reinforcement values (81..86 or, second, the
// second set 156..161): labels of the double ids, marked and undesignable
// values; empty without values.
std::string ReinforcementValueLines(const FelEredm& values, int32_t component, bool second);
// Appends the crack lines of the value pairs (widths, or for 118 and 119 the
// directions whose widths widthFlags shows) to text, each unless text holds
// it already, and a flag per pair: 1 first, 2 second, 3 both, 4 neither.
void CrackPairLines(const FelEredm& values, int32_t component, uint8_t caseKind, const std::string& widthFlags,
                    std::string& text, std::string& flags);
