// The fixed records of the cross-section list, stored as they are in section
// library files, model files, undo snapshots and clipboard data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/text/ShortString.h"

// Shape family codes of a section record (byte 67).
enum : uint8_t {
  kFamilyGeneral = 0,
  kFamilyI = 100,
  kFamilyChannel = 101,
  kFamilyAngle = 102,
  kFamilyTube = 103,
  kFamilyCircle = 104,
  kFamilyRectangle = 105,
  kFamilyT = 110,
  kFamilyBox = 111,
};

// Geometry kinds of a directory record.
enum : uint8_t { kGeomComposed = 0, kGeomSolid = 1 };

// Contour kinds.
enum : uint8_t {
  kContourOutline = 0,
  kContourHole = 1,
  kContourCell = 2,        // its Bredt term enters the torsional constant
  kContourCellInside = 3,  // already contained in the section's own values
};

// Flag word bits of segments and stress points.
constexpr uint16_t kFlagSelected = 0x8000;

constexpr int kMaxStressPoints = 9;
constexpr int kSectionNameLength = 18;

#pragma pack(push, 1)
struct TStressPoint {
  float y;
  float z;
};

struct TSzelvenyRec {
  ShortString<18> Name;
  double A;
  double Ay;  // shear area along the first axis
  double Az;  // shear area along the second axis
  double It;
  double Iy;
  double Iz;
  uint8_t Family;
  uint8_t ClassCode;
  uint8_t StressPointCount;
  TStressPoint StressPoints[kMaxStressPoints];  // point 1 is the centroid
  int32_t GeomIndex;                            // directory record, 0 = none
  double Width;                                 // bounding box
  double Height;
  double B;  // design dimensions
  double H;
  double WebThickness;
  double FlangeThickness;
  double Iw;
  double CentroidLeft;    // from the left edge of the bounding box
  double CentroidBottom;  // from the bottom edge
  double Iyz;
  uint8_t Reserved[80];
};

struct TSzelvGeomRec {
  uint8_t Kind;
  int32_t FirstSegment;
  uint16_t SegmentCount;
  int32_t FirstPart;
  uint16_t PartCount;
  int32_t FirstContour;
  uint16_t ContourCount;
};

// A whole section placed inside a composed section, with its own properties.
struct TSzelvReszRec {
  float Rotation;  // radians
  float Y;
  float Z;
  double A, Ay, Az, It, Iy, Iz;  // bytes 19..66 of the part's section record
  double Width, Height, B, H, WebThickness, FlangeThickness, Iw, CentroidLeft,
      CentroidBottom, Iyz;  // bytes 146..225
};

struct TSzelvSzakaszRec {
  float Y1, Z1;  // start point
  float Y2, Z2;  // end point
  uint16_t Part;  // counted from the section's first part; 0 = none
  uint8_t InContour;
  uint8_t Arc;  // 1 = counter-clockwise arc about (CY, CZ)
  float T1;     // wall thickness at the start, 0 for an edge
  float T2;
  float CY, CZ;
};

struct TSzelvKonturRec {
  int32_t FirstItem;
  uint16_t ItemCount;
  uint8_t Kind;
};

struct TSzelvKonturElemRec {
  uint16_t Segment;   // counted from the section's first segment
  uint8_t Direction;  // 1 start to end, 2 end to start
};

// The library header.
struct TSzelvLibHeader {
  ShortString<40> Title;
  int16_t Family;
  uint16_t ReadOnly;
};
#pragma pack(pop)

static_assert(sizeof(TSzelvenyRec) == 306);
static_assert(offsetof(TSzelvenyRec, A) == 19);
static_assert(offsetof(TSzelvenyRec, Family) == 67);
static_assert(offsetof(TSzelvenyRec, StressPoints) == 70);
static_assert(offsetof(TSzelvenyRec, GeomIndex) == 142);
static_assert(offsetof(TSzelvenyRec, Width) == 146);
static_assert(offsetof(TSzelvenyRec, Iw) == 194);
static_assert(offsetof(TSzelvenyRec, Iyz) == 218);
static_assert(offsetof(TSzelvenyRec, Reserved) == 226);
static_assert(sizeof(TSzelvGeomRec) == 19);
static_assert(offsetof(TSzelvGeomRec, FirstContour) == 13);
static_assert(sizeof(TSzelvReszRec) == 140);
static_assert(offsetof(TSzelvReszRec, A) == 12);
static_assert(offsetof(TSzelvReszRec, Width) == 60);
static_assert(sizeof(TSzelvSzakaszRec) == 36);
static_assert(offsetof(TSzelvSzakaszRec, Part) == 16);
static_assert(offsetof(TSzelvSzakaszRec, T1) == 20);
static_assert(offsetof(TSzelvSzakaszRec, CY) == 28);
static_assert(sizeof(TSzelvKonturRec) == 7);
static_assert(sizeof(TSzelvKonturElemRec) == 3);
static_assert(sizeof(TSzelvLibHeader) == 45);

// An in-memory run of segment records.
using TGrSzelvSzakaszA = std::vector<TSzelvSzakaszRec>;
