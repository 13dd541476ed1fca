// The design-force row of the column check: the forces of one column element
// (N and the moments at both ends), the values the design code derives from
// them and the three check results. The check part is what the check driver
// and the design code read and write; the rest says where the row came from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "loads/data/DesignRecords.h"

// Element field values of rows that do not belong to a beam element.
enum : int32_t {
  kRowUser = 0,          // entered by the user
  kRowSeparator = -1,    // separator between the rows of two elements
  kRowSpecialFirst = -5  // -5, -4, -3: rows that show the code's column parameters
};

// How a row was found (kind field).
enum : int32_t {
  rkLoadCase = 0,  // forces of one load case
  rkExtremeN = 1,  // extreme of N over both ends
  rkExtremeMya = 2,
  rkExtremeMza = 3,
  rkExtremeMyf = 4,
  rkExtremeMzf = 5
};

// Extreme field values.
enum : uint8_t { exMinimum = 0, exMaximum = 1, exNone = 2 };

#pragma pack(push, 1)
struct TColumnCheckPart {
  uint8_t Result3;  // check result of variant 3
  uint8_t Result1;  // variant 1
  uint8_t Result2;  // variant 2
  float N;          // internal force unit, compression negative
  float Mya;        // moment about y at end a (the element's first result section)
  float Myf;        // about y at end f (its last result section)
  float Mza;
  float Mzf;
  float CodeValues[6];  // what the design code derives from the row; lengths internal
  uint8_t Reserve[4];
};

struct TColumnForceRow {
  int32_t Serial;   // running number while the rows are built
  int32_t Element;  // line index (1 or more), or kRowUser, kRowSeparator, -5..-3
  TColumnCheckPart Check;
  int32_t Kind;     // rk...
  float Position;   // along the element, internal length unit
  uint8_t Extreme;  // ex...
  int32_t Index;    // among the rows of the same extreme, from 0; -1 for a load-case row
};
#pragma pack(pop)

static_assert(sizeof(TColumnCheckPart) == 51);
static_assert(offsetof(TColumnCheckPart, N) == 3);
static_assert(offsetof(TColumnCheckPart, Mzf) == 19);
static_assert(offsetof(TColumnCheckPart, CodeValues) == 23);
static_assert(sizeof(TColumnForceRow) == 72);
static_assert(offsetof(TColumnForceRow, Check) == 8);
static_assert(offsetof(TColumnForceRow, Kind) == 59);
static_assert(offsetof(TColumnForceRow, Extreme) == 67);

// The design code reads the check part through its own force record, which
// has the same layout for the first 47 bytes.
static_assert(offsetof(TColumnForceRec, N) == offsetof(TColumnCheckPart, N));
static_assert(offsetof(TColumnForceRec, M1a) == offsetof(TColumnCheckPart, Mya));
static_assert(offsetof(TColumnForceRec, M2a) == offsetof(TColumnCheckPart, Myf));
static_assert(offsetof(TColumnForceRec, M1b) == offsetof(TColumnCheckPart, Mza));
static_assert(offsetof(TColumnForceRec, M2b) == offsetof(TColumnCheckPart, Mzf));
static_assert(offsetof(TColumnForceRec, Ecc) == offsetof(TColumnCheckPart, CodeValues));
static_assert(sizeof(TColumnForceRec) <= sizeof(TColumnCheckPart));

inline TColumnForceRec ToForceRec(const TColumnCheckPart& part) {
  TColumnForceRec r;
  std::memcpy(&r, &part, sizeof r);
  return r;
}

// All three variants passed.
inline bool RowPasses(const TColumnCheckPart& p) { return p.Result1 && p.Result2 && p.Result3; }

// N as the table keeps it: a zero becomes a very small compression, so that
// the eccentricities M / N stay finite.
inline float NonZeroN(double x) { return (x < 1e-10 && x > -1e-10) ? -1e-10f : static_cast<float>(x); }
