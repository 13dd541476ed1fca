// The value lists the element dialogs offer (stiffnesses, limit moments,
// force limits, eccentricities, thicknesses): the distinct values of the
// model, a value close to one already listed counting as that one. Built by
// sorting, so a model of many elements costs n log n, not a scan of the
// list per value.
#pragma once

#include <vector>

// The distinct values of at least `minimum`, ascending; a value within
// `tolerance` of the last one kept is dropped.
std::vector<double> DistinctSorted(std::vector<double> values, double tolerance, double minimum);
// The same values, each cluster represented by its smallest member and
// listed where a member of it was first met.
std::vector<double> DistinctInOrder(const std::vector<double>& values, double tolerance, double minimum);
// The distinct values of at least 0, ascending, with `seed` always among
// them: a value counts as one already listed when it differs from it by a
// relative `tolerance` or less (0 matches only 0).
std::vector<double> DistinctRelative(std::vector<double> values, double seed, double tolerance = 1e-5);
