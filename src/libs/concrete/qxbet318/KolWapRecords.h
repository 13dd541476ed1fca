// Input and result records of the column and wall reinforcement design.
// The caller, this library and the clause library's column routine share
// them by byte offset, so both are packed with their layout fixed here;
// neither holds a pointer. Lengths in mm, areas in mm² (walls per metre),
// forces in N (compression positive), moments in Nmm. Fields that no rule
// of ours reads are kept as reserved bytes, so a caller's values there pass
// through untouched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)

struct KolWapInvoer {
  double length;        // 0: column length, must be > 0
  double h;             // 8: second dimension (wall thickness)
  double b;             // 16: first dimension (diameter of a circular column)
  int16_t memberType;   // 24: 2 column, 3 wall
  int16_t shape;        // 26: 1 rectangular, 2 circular
  int16_t loadKind;     // 28: 1 uniaxial, 2 biaxial
  int16_t arrangement;  // 30: 1 braced, 2 and 3 sway frames, 4 to 6 other
  int16_t endMomentOption;  // 32: 1 takes e1 = e0 when braced
  int16_t endCode;      // 34: end code of the end-condition factor
  int16_t swayM;        // 36: m of the sway buckling length, 1 to 5
  char concreteName[12];    // 38: must not be empty
  double fck;           // 50: concrete strength, must be > 0
  double aggregate;     // 58: aggregate size
  double cover;         // 66: concrete cover c
  double endDistance;   // 74: value a of the end-condition factor
  double restraint[2];  // 82, 90: end restraint K per direction (sway)
  double bucklingFactor[2];  // 98, 106: buckling length factor per direction (braced)
  double biaxialN;      // 114: n of the biaxial correction, must exceed 1.0
  char steelName[20];   // 122: must not be empty
  double fyk;           // 142: steel strength, must be > 0
  int16_t steelClass;   // 150: class 1 to 5
  int16_t option1;      // 152: passed to the minimum-dimension and diameter rules
  int16_t option2;      // 154: likewise
  int16_t layout;       // 156: bar layout code (4: equal bars on all sides)
  int16_t swayFactorFlag;   // 158: the 4/3 factor of sway case 3; braced only
  double dm;            // 160: main bar diameter
  double ds;            // 168: stirrup diameter
  double sw;            // 176: bar spacing of a wall
  uint8_t reserved184[64];  // 184
  double nc;            // 248: number of bars of a circular column
  uint8_t reserved256[10];  // 256
  double n;             // 266: design normal force
  double nStorey;       // 274: second normal force of a sway storey, not below n
  double moments[2][3];  // 282: end and middle moments m1, m2, m3 per direction
  double da;            // 330: diameter of the additional bars
};

struct KolWapResultaat {
  double designMoment[2][3];  // 0: per direction and point
  double momentByN[2];        // 48: largest design moment divided by N
  double shapeFactor[2];      // 64: k per direction
  double ebd;                 // 80: design modulus of the concrete
  double es;                  // 88
  double fb;                  // 96: f'b
  double fykClass;            // 104: fyk of the steel class
  double fs;                  // 112
  double epsSu;               // 120
  double epsBu;               // 128
  uint8_t reserved136[16];    // 136
  double ef;                  // 152: 333 fck
  double barDistance;         // 160: main bar centres from the face
  double ac;                  // 168: gross area of the section
  double inertia[2];          // 176, 184
  double smax;                // 192: largest centre spacing of the main bars
  double dr;                  // 200: bar diameter of the bar areas (minimum diameter)
  uint8_t reserved208[16];    // 208
  double relativeN;           // 224
  double lambdaMax[2];        // 232: limit (braced) or critical length (sway)
  double rho[2];              // 248
  double lambda[2];           // 264
  double lc[2];               // 280
  uint8_t reserved296[4];     // 296
  int16_t slender[2];         // 300: 1 not slender, 2 slender
  double emin[2];             // 304
  double e0[2];               // 320
  double e1[2];               // 336
  uint8_t reserved352[48];    // 352
  double e2[2];               // 400
  double minimumByN[2];       // 416: 0.1 h N / |N|
  double etot[2];             // 432
  char curvature[2];          // 448: '-' for double curvature, else 0
  double percentage[2];       // 450: required reinforcement percentage
  double spaces[2];           // 466
  double mainBars[2];         // 482
  double mainArea[2];         // 498
  double requiredArea[2];     // 514
  double percentageArea[2];   // 530
  double additionalArea[2];   // 546: still to be provided by additional bars
  double barWidth[2];         // 562
  double barsPerFace[2];      // 578
  double clearMin;            // 594
  double clear[2];            // 602
  double additionalBars[2];   // 618
  double totalArea;           // 634
  int16_t messageCount;       // 642: at most 10 kept
  int16_t messageCode[10];    // 644
  int16_t messageLevel[10];   // 664: 10 blocks the calculation; 8, 5, 1 warnings and notes
  double messageValue[10];    // 684
};

#pragma pack(pop)

constexpr int kKolWapMessages = 10;

static_assert(std::is_trivially_copyable_v<KolWapInvoer> && std::is_trivially_copyable_v<KolWapResultaat>);
static_assert(sizeof(KolWapInvoer) == 338);
static_assert(offsetof(KolWapInvoer, memberType) == 24 && offsetof(KolWapInvoer, swayM) == 36);
static_assert(offsetof(KolWapInvoer, concreteName) == 38 && offsetof(KolWapInvoer, fck) == 50);
static_assert(offsetof(KolWapInvoer, restraint) == 82 && offsetof(KolWapInvoer, biaxialN) == 114);
static_assert(offsetof(KolWapInvoer, steelName) == 122 && offsetof(KolWapInvoer, fyk) == 142);
static_assert(offsetof(KolWapInvoer, steelClass) == 150 && offsetof(KolWapInvoer, dm) == 160);
static_assert(offsetof(KolWapInvoer, sw) == 176 && offsetof(KolWapInvoer, nc) == 248);
static_assert(offsetof(KolWapInvoer, n) == 266 && offsetof(KolWapInvoer, nStorey) == 274);
static_assert(offsetof(KolWapInvoer, moments) == 282 && offsetof(KolWapInvoer, da) == 330);

static_assert(sizeof(KolWapResultaat) == 764);
static_assert(offsetof(KolWapResultaat, momentByN) == 48 && offsetof(KolWapResultaat, ebd) == 80);
static_assert(offsetof(KolWapResultaat, fykClass) == 104 && offsetof(KolWapResultaat, ef) == 152);
static_assert(offsetof(KolWapResultaat, ac) == 168 && offsetof(KolWapResultaat, smax) == 192);
static_assert(offsetof(KolWapResultaat, dr) == 200 && offsetof(KolWapResultaat, relativeN) == 224);
static_assert(offsetof(KolWapResultaat, lc) == 280 && offsetof(KolWapResultaat, slender) == 300);
static_assert(offsetof(KolWapResultaat, emin) == 304 && offsetof(KolWapResultaat, e1) == 336);
static_assert(offsetof(KolWapResultaat, e2) == 400 && offsetof(KolWapResultaat, etot) == 432);
static_assert(offsetof(KolWapResultaat, curvature) == 448 && offsetof(KolWapResultaat, percentage) == 450);
static_assert(offsetof(KolWapResultaat, spaces) == 466 && offsetof(KolWapResultaat, requiredArea) == 514);
static_assert(offsetof(KolWapResultaat, additionalArea) == 546 && offsetof(KolWapResultaat, clearMin) == 594);
static_assert(offsetof(KolWapResultaat, clear) == 602 && offsetof(KolWapResultaat, totalArea) == 634);
static_assert(offsetof(KolWapResultaat, messageCount) == 642 && offsetof(KolWapResultaat, messageCode) == 644);
static_assert(offsetof(KolWapResultaat, messageLevel) == 664 && offsetof(KolWapResultaat, messageValue) == 684);
