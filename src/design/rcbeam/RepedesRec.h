// The crack width results of a surface element as the crack store keeps
// them: nine result points, each with a record for the bottom face and one
// for the top face; and the choice of the governing direction of a face.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// One face of one result point. Values of the principal stress direction of
// the face (1) and perpendicular to it (2) come in pairs.
struct TRepedesOldalRec {
  float Area[4];  // placed reinforcement per unit width: x bottom, y bottom, x top, y top
  float Forces[6];          // nx, ny, nxy, mx, my, mxy of the governing case
  float CrackDirection;     // principal direction + 90°, in (-90°, 90°]
  float PrincipalDirection;
  float W1, W2;    // crack width at the reinforcement
  float Ws1, Ws2;  // crack width at the concrete surface
  float X1, X2;    // depth of the compression zone of the cracked section
  float Ss1, Ss2;  // steel stress
  float Sc1, Sc2;  // tensile stress of the uncracked section at the tension face
  uint8_t Case;    // the case, or the first case byte of the governing combination
  uint8_t Case2;   // the second case byte of the governing combination
  uint8_t Cases[13];  // load cases of the governing combination, bit i-1 for case i
};

// One result point: face 1 the bottom, face 2 the top.
struct TRepedesPontRec {
  TRepedesOldalRec Face[2];
};

// One surface element: corner j is point 2j-1, the middle of edge j point
// 2j, the centre point 2n+1; the points after it are zero.
struct TRepedesRec {
  TRepedesPontRec Points[9];
};
#pragma pack(pop)

static_assert(sizeof(TRepedesOldalRec) == 103);
static_assert(offsetof(TRepedesOldalRec, Forces) == 16);
static_assert(offsetof(TRepedesOldalRec, CrackDirection) == 40);
static_assert(offsetof(TRepedesOldalRec, W1) == 48);
static_assert(offsetof(TRepedesOldalRec, Sc2) == 84);
static_assert(offsetof(TRepedesOldalRec, Case) == 88);
static_assert(offsetof(TRepedesOldalRec, Cases) == 90);
static_assert(sizeof(TRepedesPontRec) == 206);
static_assert(sizeof(TRepedesRec) == 1854);

// The governing direction of a face: 1 when the crack width at the
// reinforcement in the principal direction is not below the one
// perpendicular to it (so 1 on a tie), otherwise 2. The tables and the
// drawing take every pair of the face in this direction.
int32_t GoverningCrackSide(const TRepedesOldalRec& face);
// The same for face 1 or 2 of a point record; any other face gives 1.
int32_t GoverningCrackSide(const TRepedesPontRec& point, int32_t face);
