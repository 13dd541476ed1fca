// The results an envelope or governing build of the rib, truss and surface
// objects walks: those the engineer included, up to the per-case store's count.
#pragma once

#include <cstdint>
#include <vector>

class TStatikaIEredmObj;

// The included results 1..available (and within the set's envelope flags),
// in result order; empty when the set has no flags.
std::vector<int32_t> EnvelopedResults(const TStatikaIEredmObj& set, int32_t available);
