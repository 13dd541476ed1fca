// The pages of the value window for the reinforced concrete results of a
// surface element: required reinforcement with its design status, the plate
// design lengths and the applied reinforcement of the layers, crack widths of
// one face, and the minimum and maximum of the reinforcement check.
//
// The records come as the design stores keep one result point, in the
// request as its singles (Values1: single k from byte 4 (k - 1)) and its
// bytes (Bytes1); a value the record lacks counts as 0:
// - reinforcement (112 bytes): required amounts in singles 1 to 4, the
//   design status of each in bytes 77 to 80, the plate design lengths in
//   singles 21 to 24;
// - crack widths (206 bytes): two faces of 103 bytes, read from Bytes1; the
//   id (Number) chooses the face;
// - reinforcement check: its 17 singles (the first is not read).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "display/ErtekRows.h"

struct TErtekRequest;

constexpr int32_t kRebarComponents = 4;
// Where the design status bytes and the plate design lengths stand in a
// reinforcement point record.
constexpr int32_t kRebarStatusByte = 77;
constexpr int32_t kPlateLengthEntry = 21;
constexpr int32_t kCrackFaceBytes = 103;

// The formatted value of component k (1-4) marked by its design status in
// the record's bytes: 3 and 4 (not designed) give "???", 1 and 2 put "(-) "
// before the value.
std::string DecorateReinforcementValue(const std::string& text, int32_t k, const std::vector<uint8_t>& record);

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

// Ids 114, 116, 118 belong to face 1, ids 115, 117, 119 to face 2; their
// rows are 1 for 114 and 115, 2 for 116 and 117, 3 for 118 and 119.
int32_t CrackFaceOfId(int32_t id);
int32_t CrackRowOfId(int32_t id);
// The singles of one face of a crack point record.
std::vector<float> CrackFaceValues(const std::vector<uint8_t>& record, int32_t face);
// The direction (1 or 2) of the larger first crack width of a face.
int32_t GoverningCrackDirection(const std::vector<float>& face);
// Width, second width and angle of the governing direction of the id's face;
// "--" in all three rows when the face has no crack values. The row of the
// id is the one highlighted.
TErtekPage CrackWidthRows(const TErtekRequest& r);

// Which value sets of the reinforcement check a window shows.
enum class TCheckSets { None, Minimum, Maximum, Both };
TCheckSets ReinforcementCheckSets(int32_t minMaxKind, int32_t envelopeKind);
// The minimum and maximum of check label n (1-4 or 7-10).
float ReinforcementCheckMinimum(const std::vector<float>& values, int32_t n);
float ReinforcementCheckMaximum(const std::vector<float>& values, int32_t n);
// Whether the row of label n is marked for the displayed row (id - 178).
bool ReinforcementCheckHighlights(int32_t n, int32_t shown);
// The displayed row of the second check: id - 178 (7 to 12); a row counted
// from the second check's own first id (1 to 6) means the same component.
// Labels 1, 3, 2, 4 (second: 7, 9, 8, 10) of the sets that the min / max kind
// and the envelope kind choose; no case fields; titles over the columns.
TErtekPage ReinforcementCheckRows(const TErtekRequest& r, bool second);
