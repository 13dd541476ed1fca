// The text ids and quantity kinds the support tools share.
#pragma once

#include <cstdint>

namespace supporttext {

constexpr int32_t kWarningTitle = 472;
constexpr int32_t kNoModeTitle = 1732;
constexpr int32_t kPickTitle = 1721;
constexpr int32_t kReferenceTitle = 1608;
constexpr int32_t kDomainCount = 1706;

// Quantity kinds of the values: nodal, line (and bed), surface.
constexpr int32_t kNodalStiffness = 24, kNodalRotation = 23, kNodalForce = 30, kNodalMoment = 31;
constexpr int32_t kLineStiffness = 25, kLineRotation = 27, kLineForce = 32, kLineMoment = 33;
constexpr int32_t kSurfaceStiffness = 26, kSurfaceLimit = 34;

}  // namespace supporttext
