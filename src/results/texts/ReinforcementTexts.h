// Texts and areas of the reinforcement placed on surface elements: an item's
// text and area per length, a layer's items with their sum, the placed bars
// of a hit and the summary of an element's layers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/geometry/AzonositasRec.h"
#include "loads/data/CodeRecords.h"

void RebarKindText(int32_t kind, std::string& result);
void RebarKindTag(int32_t kind, std::string& result);
void RebarItemText(const TVasItemRec& item, std::string& result);
// pi d^2 / (4 s) for a spacing above the geometric tolerance, else 0.
float RebarItemArea(const TVasItemRec& item);
float RebarTotalArea(const std::vector<TVasItemRec>& items);
// A layer's items (the design code's item texts) joined with "+|", with its
// label and the sum when the sum is above 0.
void LayerText(int64_t surface, int32_t layer, std::string& result);
// Position 1..4 one layer, 5 layers 1 and 3, 6 layers 2 and 4; only for a
// hit on a surface element.
void PlacedReinforcementText(const TAzonositasRec& hit, int32_t position, std::string& result);
// The element's number and its layers 4 to 1 that hold reinforcement.
void SurfaceReinforcementSummary(const TAzonositasRec& hit, std::string& result);
