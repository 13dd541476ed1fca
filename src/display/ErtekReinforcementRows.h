// The pages of the value window for the reinforced concrete results of a
// surface element: required reinforcement with its design status, the plate
// design lengths and the applied reinforcement of the layers, crack widths of
// one face, and the minimum and maximum of the reinforcement check.
//
// Values come as the singles of the design store's point record, 1-based;
// an entry the record lacks counts as 0:
// - reinforcement: singles 1 to 19, then the four plate design lengths as
//   entries 20 to 23; the four status bytes in Bytes1;
// - crack widths: the singles of one face, Number the component id;
// - reinforcement check: its 17 singles (the first is not read).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "display/ErtekRows.h"

struct TErtekRequest;

constexpr int32_t kRebarComponents = 4;
// Where the four plate design lengths stand among the reinforcement values.
constexpr int32_t kPlateLengthEntry = 20;

// The formatted value of component k (1-4) marked by its design status: 3
// and 4 (not designed) give "???", 1 and 2 put "(-) " before the value.
std::string DecorateReinforcementValue(const std::string& text, int32_t k, const std::vector<uint8_t>& status);

// A negative or invalid amount or length shows as zero.
float ShownAmount(float v);

// Required reinforcement, with the parameters button. Its one title is the
// request's second title (the second extreme's).
TErtekPage SurfaceReinforcementRows(const TErtekRequest& r);
// Plate design lengths and the applied reinforcement of layers 1 to 4
// (Values1): rows only under the Dutch design code, the one that keeps
// them; no "*" rule.
TErtekPage PlateDesignLengthRows(const TErtekRequest& r, uint8_t designCode);
TErtekPage AppliedReinforcementRows(const TErtekRequest& r, uint8_t designCode);

// Ids 114, 116, 118 belong to face 1, ids 115, 117, 119 to face 2.
int32_t CrackFaceOfId(int32_t id);
// The direction (1 or 2) of the larger first crack width of a face.
int32_t GoverningCrackDirection(const std::vector<float>& face);
// Width, second width and angle of the governing direction; "--" in all three
// rows when the face has no crack values.
TErtekPage CrackWidthRows(const TErtekRequest& r);

// Which value sets of the reinforcement check a window shows.
enum class TCheckSets { None, Minimum, Maximum, Both };
TCheckSets ReinforcementCheckSets(int32_t minMaxKind, int32_t envelopeKind);
// The minimum and maximum of check label n (1-4 or 7-10).
float ReinforcementCheckMinimum(const std::vector<float>& values, int32_t n);
float ReinforcementCheckMaximum(const std::vector<float>& values, int32_t n);
// Whether the row of label n is marked for the displayed row (id - 178).
bool ReinforcementCheckHighlights(int32_t n, int32_t shown);
// Labels 1, 3, 2, 4 (second: 7, 9, 8, 10) of the sets that the min / max kind
// and the envelope kind choose; no case fields; titles over the columns.
TErtekPage ReinforcementCheckRows(const TErtekRequest& r, bool second);
