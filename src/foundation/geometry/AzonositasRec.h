// The hit record of identification: which object lies under the cursor, in
// what form (point, segment, arc, plane) and the point the cursor snaps to;
// and the two kind sets of picking: the 48 identification kinds and the 56
// selectable object kinds. Entity and result texts read hits too, so they
// live down here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "foundation/geometry/PackedVector.h"

// A set of kinds 0 .. 8 * Bytes - 1 in Bytes bytes: kind k is bit k mod 8 of
// byte k div 8, as the settings and the palettes store it. Kinds outside the
// range are never members.
template <int Bytes>
struct TKindSet {
  static constexpr int kMembers = 8 * Bytes;
  uint8_t Bits[Bytes];

  static TKindSet Of(std::initializer_list<int> kinds) {
    TKindSet s = None();
    for (int k : kinds) s.Include(k);
    return s;
  }
  static TKindSet None() {
    TKindSet s;
    for (uint8_t& b : s.Bits) b = 0;
    return s;
  }
  bool Has(int k) const { return k >= 0 && k < kMembers && (Bits[k >> 3] >> (k & 7) & 1) != 0; }
  void Include(int k) {
    if (k >= 0 && k < kMembers) Bits[k >> 3] |= uint8_t(1u << (k & 7));
  }
  void Exclude(int k) {
    if (k >= 0 && k < kMembers) Bits[k >> 3] &= uint8_t(~(1u << (k & 7)));
  }
  bool Empty() const {
    for (uint8_t b : Bits)
      if (b) return false;
    return true;
  }
  // Whether any kind of other is a member.
  bool Meets(const TKindSet& other) const {
    for (int i = 0; i < Bytes; ++i)
      if (Bits[i] & other.Bits[i]) return true;
    return false;
  }
  TKindSet operator|(const TKindSet& o) const {
    TKindSet s;
    for (int i = 0; i < Bytes; ++i) s.Bits[i] = Bits[i] | o.Bits[i];
    return s;
  }
  TKindSet operator&(const TKindSet& o) const {
    TKindSet s;
    for (int i = 0; i < Bytes; ++i) s.Bits[i] = Bits[i] & o.Bits[i];
    return s;
  }
  // The members of this set that are not in o.
  TKindSet operator-(const TKindSet& o) const {
    TKindSet s;
    for (int i = 0; i < Bytes; ++i) s.Bits[i] = Bits[i] & uint8_t(~o.Bits[i]);
    return s;
  }
  bool operator==(const TKindSet& o) const {
    for (int i = 0; i < Bytes; ++i)
      if (Bits[i] != o.Bits[i]) return false;
    return true;
  }
};

// Identification kinds 0..47 (what a search may return).
using TAzonKindSet = TKindSet<6>;
// Selectable object kinds 0..55 of the selection palette and the filters.
using TObjKindSet = TKindSet<7>;
static_assert(sizeof(TAzonKindSet) == 6 && sizeof(TObjKindSet) == 7);

// Forms of a hit.
constexpr uint8_t kHitPoint = 0, kHitSegment = 1, kHitArc = 2, kHitPlanar = 4;

// One hit, 191 bytes as stored in the hit lists. The fields are byte-aligned
// (TVector3P), so they are read and written in place at any offset.
#pragma pack(push, 1)
struct TAzonositasRec {
  uint8_t Form;        // kHitPoint, kHitSegment (ends valid), kHitArc, kHitPlanar (normal valid)
  uint8_t Kind;        // identification kind; the derived steps overwrite it
  uint8_t FoundKind;   // the kind the hit was first made with
  int32_t Index;       // 1-based in the object's table; 0 for none
  TVector3P Point;     // snapped point, world
  TVector3P ViewPoint;  // the snapped point in view coordinates
  TVector3P EndA;      // segment start (world); arc: the centre
  TVector3P EndB;      // segment end (world); arc: its start point
  TVector3P ViewEndA;
  TVector3P ViewEndB;
  TVector3P Normal;    // planar: unit normal; arc: its axis
  double ArcAngle;     // arc: sweep from EndB about Normal, radians
  int32_t SubIndex;    // vertex, segment, edge line or part number; 0 when not used
  // Domain edges: 0 outer contour, else the hole number. The result texts
  // keep a bar's result section index here for a position on a bar.
  int32_t Hole;

  // All zeros (form point, kind 0, no index).
  void Clear();
};
#pragma pack(pop)
static_assert(sizeof(TAzonositasRec) == 191);
static_assert(offsetof(TAzonositasRec, Form) == 0);
static_assert(offsetof(TAzonositasRec, Kind) == 1);
static_assert(offsetof(TAzonositasRec, FoundKind) == 2);
static_assert(offsetof(TAzonositasRec, Index) == 3);
static_assert(offsetof(TAzonositasRec, Point) == 7);
static_assert(offsetof(TAzonositasRec, ViewPoint) == 31);
static_assert(offsetof(TAzonositasRec, EndA) == 55);
static_assert(offsetof(TAzonositasRec, EndB) == 79);
static_assert(offsetof(TAzonositasRec, ViewEndA) == 103);
static_assert(offsetof(TAzonositasRec, ViewEndB) == 127);
static_assert(offsetof(TAzonositasRec, Normal) == 151);
static_assert(offsetof(TAzonositasRec, ArcAngle) == 175);
static_assert(offsetof(TAzonositasRec, SubIndex) == 183);
static_assert(offsetof(TAzonositasRec, Hole) == 187);

// A zeroed hit.
TAzonositasRec EmptyHit();
