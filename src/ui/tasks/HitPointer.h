// The mouse pointer over a model view tells what lies under it: a node, a
// midpoint, a line, a surface element (three or four corners), a support, a
// reference by its kind, a crossing, a foot, a load, a ruler, a dimension;
// the shape ending in "_FED" when several hits coincide. And the kinds a
// tool's identification snaps to.
#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/geometry/AzonositasRec.h"

class TModellAzonositoObj;

// What the pointer choice reads of the objects under the hits.
class THitFacts {
 public:
  virtual ~THitFacts() = default;
  // The rigid body a line belongs to; 0 for none.
  virtual int32_t LineRigidBody(int64_t line) = 0;
  // A surface element's corner count (3 or 4).
  virtual uint8_t SurfaceCornerCount(int64_t surface) = 0;
  // A reference's kind: 0 point, 1 vector, 2 axis, 3 plane.
  virtual uint8_t ReferenceKind(int64_t reference) = 0;
};

// The pointer for the hits of a pass: the name of a model cursor, or empty
// when the pointer keeps its shape. meetsHit: no constraint is active or it
// meets hit 1 within the aura; meetsArc: the same for an arc hit.
std::string_view HitPointerName(const TModellAzonositoObj& hits, THitFacts& facts, bool meetsHit, bool meetsArc);

// The kinds a tool's identification snaps to: its own, the background
// drawing's always, the architectural model's only when the view shows it.
TAzonKindSet PickKinds(const TAzonKindSet& kinds, bool architectureShown);
