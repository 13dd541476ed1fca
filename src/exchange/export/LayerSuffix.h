// Names of temporary layers: a placing task names each new layer by a prefix
// and a number after the last underscore, one higher than any before.
#pragma once

#include <cstdint>
#include <string>

class TLayerListFile;

// The largest integer that follows the last "_" of a layer name beginning
// with prefix (case-sensitive); -1 when no such name ends in an integer.
int32_t HighestLayerSuffix(const TLayerListFile& layers, const std::string& prefix);
