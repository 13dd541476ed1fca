// The cross-section outline of a bar as segments in the plane across it, and
// the steel member bracket beside the bars of a design member. The solid view
// extrudes bars from the same outline.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/devices/DevStd.h"

class TSzelvenyList;
struct TSzelvenyRec;

// At most this many points of straight parts are gathered between two arcs.
constexpr size_t kSectionOutlineBuffer = 1000;

// The outline of a section as point pairs (u, v), each pair a segment, with
// the centroid at the origin: the section's drawn geometry when it has one,
// else the schematic figure of its shape code. dotted is set for the figures
// that only stand for a section (codes 5, 6 and 7). False, with no points,
// when nothing is drawn (no such section, a code without a figure, or sizes
// that cannot be worked out).
bool SectionOutlineSegments(const TSzelvenyList& sections, int32_t section, std::vector<TPoint2D>& pairs,
                            bool& dotted);
// The schematic figure alone, from the record.
bool SchematicSectionOutline(const TSzelvenyRec& s, std::vector<TPoint2D>& pairs, bool& dotted);
// Steps of an arc of the given sweep (radians) drawn in 30-degree pieces;
// at least 1, so that a flat arc is still one chord.
int32_t SectionArcSteps(double sweep);
