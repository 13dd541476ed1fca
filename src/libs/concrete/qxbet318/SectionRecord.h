// The cross-section record of the concrete libraries: outline parts of
// concrete, longitudinal bars and reinforcement positions that its caller
// sets, and the calculation data that the section mechanics add (merged
// calculation bars, section quantities, eight moment-curvature diagram
// slots, a clause result). It crosses library boundaries, so its layout is
// part of the interface: native 64-bit, the interface's field order with
// pointer-sized slots, sizes and offsets named below.
#pragma once

#include <cstddef>
#include <cstdint>

#include "libs/concrete/qxbet318/BetonDllTable.h"
#include "libs/concrete/qxbet318/MaterialRecord.h"
#include "libs/concrete/qxbet318/QxbetExport.h"

extern "C" {

struct DrsnPunt {
  double x;
  double y;
  int32_t skip;  // nonzero: the edge ending at this point is left out
};

struct DrsnOppervlak {
  MateriaalRecord* material;
  int32_t group;   // 1: left out of the second set of section quantities
  int32_t shape;   // 0 rectangle, otherwise a general polygon
  int32_t count;
  DrsnPunt* points;
  double xMax;     // bounding box, computed
  double xMin;
  double yMax;
  double yMin;
  double weightedArea;  // computed by the section quantities
};

struct LangsStaaf {
  double x;
  double y;
  double diameter;
  int32_t barType;
  int32_t layer;
  MateriaalRecord* steel;
  double count1;
  double count2;
  int32_t unused;
  double initialStress;
};

struct BerStaaf {
  double y;
  double count1;
  double count2;
  double diameter;
  double area2;  // count-2 sum × bar area: the area that carries force
  double area1;  // count-1 sum × bar area
  int32_t barType;
  MateriaalRecord* steel;
  double initialStress;
  double prestressLoadStress;  // working copy of the prestress load
  double zero1;
  double zero2;
  double integrationStress;
  double initialStrain;
};

struct MnkPunt;

struct MnkDiagram {
  double normalForce;
  double prestressForce;
  double prestressEccentricity;
  double cachedMoment;  // -99999999999.0 when none
  int32_t detail;
  int32_t sign;
  int32_t concreteDiagram;
  int32_t steelDiagram;
  int32_t count;
  int32_t capacity;
  MnkPunt* points;
};

// A point of a moment-curvature diagram.
struct MnkPunt {
  char name[26];
  int32_t code;
  double y1;
  double eps1;
  double sigma1;
  double x;
  double epsTop;
  double epsBottom;
  double moment;
  double kappa;
  double areaCompression;
  double areaTension;
  double stiffness;
  double depth;
  double leverArm;
  int32_t trials;
  int32_t corrected;
  int32_t detailCount;
  void* details;  // heap, owned by the point
};

// The section quantities (written by the section quantities).
struct DrsnGrootheden {
  double yMinGroup0;
  double yMaxGroup0;
  double eRef;
  double centroid;
  double area;
  double areaAbove;
  double areaBelow;
  double firstMomentAbove;
  double secondMoment;
  double centroidTransformed;
  double areaTransformed;
  double secondMomentTransformed;
  double centroidGroup0;
  double areaGroup0;
  double firstMomentAboveGroup0;
  double secondMomentGroup0;
  double centroidTransformedGroup0;
  double areaTransformedGroup0;
  double secondMomentTransformedGroup0;
  int32_t diagramType;
};

constexpr int kDrsnDiagramSlots = 8;

struct DrsnRecord {
  int32_t kind;
  int32_t partCount;
  DrsnOppervlak* parts;  // caller-owned
  int32_t barCount;
  LangsStaaf* bars;      // caller-owned
  double position1;
  double position2;
  int32_t concreteTension;
  int32_t hasBars;
  int32_t prestressed;
  double accuracy;
  double angle;
  double yMin;
  double yMax;
  double height;
  DrsnGrootheden quantities;
  int32_t berCount;
  int32_t berCapacity;
  BerStaaf* ber;         // owned by the record
  int32_t auxCount;
  void* aux;             // owned by the record
  MnkDiagram diagrams[kDrsnDiagramSlots];
  int32_t resultKind;
  void* result;          // owned by the clause library that wrote it
};

}  // extern "C"

namespace concrete {

constexpr size_t kDrsnPuntSize = 24;
constexpr size_t kDrsnOppervlakSize = 72;
constexpr size_t kLangsStaafSize = 72;
constexpr size_t kBerStaafSize = 112;
constexpr size_t kMnkDiagramSize = 64;
constexpr size_t kMnkPuntSize = 160;
constexpr size_t kDrsnRecordSize = 824;
static_assert(sizeof(DrsnPunt) == kDrsnPuntSize);
static_assert(sizeof(DrsnOppervlak) == kDrsnOppervlakSize);
static_assert(offsetof(DrsnOppervlak, points) == 24);
static_assert(offsetof(DrsnOppervlak, xMax) == 32);
static_assert(offsetof(DrsnOppervlak, weightedArea) == 64);
static_assert(sizeof(LangsStaaf) == kLangsStaafSize);
static_assert(offsetof(LangsStaaf, steel) == 32);
static_assert(offsetof(LangsStaaf, count1) == 40);
static_assert(offsetof(LangsStaaf, initialStress) == 64);
static_assert(sizeof(BerStaaf) == kBerStaafSize);
static_assert(offsetof(BerStaaf, steel) == 56);
static_assert(offsetof(BerStaaf, initialStrain) == 104);
static_assert(sizeof(MnkDiagram) == kMnkDiagramSize);
static_assert(offsetof(MnkDiagram, points) == 56);
static_assert(sizeof(MnkPunt) == kMnkPuntSize);
static_assert(offsetof(MnkPunt, code) == 28);
static_assert(offsetof(MnkPunt, details) == 152);
static_assert(sizeof(DrsnRecord) == kDrsnRecordSize);
static_assert(offsetof(DrsnRecord, parts) == 8);
static_assert(offsetof(DrsnRecord, bars) == 24);
static_assert(offsetof(DrsnRecord, position1) == 32);
static_assert(offsetof(DrsnRecord, concreteTension) == 48);
static_assert(offsetof(DrsnRecord, accuracy) == 64);
static_assert(offsetof(DrsnRecord, yMin) == 80);
static_assert(offsetof(DrsnRecord, quantities) == 104);
static_assert(offsetof(DrsnRecord, berCount) == 264);
static_assert(offsetof(DrsnRecord, ber) == 272);
static_assert(offsetof(DrsnRecord, aux) == 288);
static_assert(offsetof(DrsnRecord, diagrams) == 296);
static_assert(offsetof(DrsnRecord, resultKind) == 808);
static_assert(offsetof(DrsnRecord, result) == 816);

// Result kinds above this one are NEN 6720 results, those from 1 up to it
// Eurocode results.
constexpr int32_t kResultNenAbove = 672000000;
constexpr int32_t kResultNenBending = 672000811;

constexpr double kDrsnNoPosition = -999999999.0;
constexpr double kDrsnAccuracy = 0.001;
constexpr double kMnkNoMoment = -99999999999.0;

// Builds the merged calculation bar list when it is empty: 1, or 0 when the
// list cannot be enlarged (the record keeps its old list).
int32_t Bepaal_BerStaven(BetonDllTable* table, DrsnRecord* drsn);

}  // namespace concrete

QXBET_EXPORT void QXBET_Init_Drsn(BetonDllTable* table, DrsnRecord* drsn);
// A null array with a positive count sets no parts (or bars).
QXBET_EXPORT void QXBET_Set_Drsn_Oppervlak(BetonDllTable* table, DrsnRecord* drsn, int32_t kind, int32_t count,
                                           DrsnOppervlak* parts);
QXBET_EXPORT void QXBET_Set_Drsn_LangsWapening(BetonDllTable* table, DrsnRecord* drsn, int32_t count,
                                               LangsStaaf* bars);
QXBET_EXPORT void QXBET_Set_Drsn_Pos_LangsWapening(BetonDllTable* table, DrsnRecord* drsn, double position1,
                                                   double position2);
QXBET_EXPORT void QXBET_Set_Wap_Perc_Nauw(BetonDllTable* table, DrsnRecord* drsn, double accuracy);
// Resets the calculation data and keeps its memory.
QXBET_EXPORT void QXBET_Init_Drsn_Ber(BetonDllTable* table, DrsnRecord* drsn);
// Frees the calculation data; the caller's arrays are not touched.
QXBET_EXPORT void QXBET_Delete_Drsn_Ber(BetonDllTable* table, DrsnRecord* drsn);
QXBET_EXPORT void QXBET_Delete_Result(BetonDllTable* table, DrsnRecord* drsn);
// Rotates every point and bar about the origin by the angle (degrees),
// unless it is the angle last applied.
QXBET_EXPORT void QXBET_Rotate_Drsn(BetonDllTable* table, DrsnRecord* drsn, double angle);
QXBET_EXPORT int32_t QXBET_Set_Wapening_Rond(BetonDllTable* table, LangsStaaf* bars, int32_t count,
                                             MateriaalRecord* steel, double diameter, int32_t barType,
                                             double radius);
// Empties a diagram slot, keeping its point array.
QXBET_EXPORT void QXBET_Init_MnkDiagram(DrsnRecord* drsn, int32_t diagramType);
