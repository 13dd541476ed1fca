// The records the column window gives its two information lists: the
// section list (the cross-section's name, the working column section, the
// buckling data, area and reinforcement ratio) and the result list (the
// surface's six extreme points, area, ratio, materials, the Romanian
// factors, names, whether the results are valid and which forces the active
// panel's mode shows).
#pragma once

#include <cstddef>
#include <cstdint>

#include "design/rccolumn/VBOKmtList.h"
#include "foundation/text/ShortString.h"

class TEUCinoutdrw;
struct TColumnCheckSubject;

#pragma pack(push, 1)
struct TColumnSectionInfo {
  ShortString<18> SectionName;  // the cross-section's
  TColumnSectionRec Column;     // working column section
  double BucklingY;
  double BucklingZ;
  double Length;  // m
  double Area;    // m²
  double Ratio;   // reinforcement ratio, percent, two decimals
  int32_t NCol;
};

struct TColumnResultInfo {
  // Smallest N, largest N, smallest My, largest My, smallest Mz, largest Mz;
  // each N, My, Mz.
  double Extremes[6][3];
  double Area;
  double Ratio;
  int32_t Concrete;
  int32_t RebarSteel;
  float RomanianFactor1;  // parameter block bytes 13-16 (Romanian code only)
  float RomanianFactor2;  // bytes 17-20
  ShortString<18> SectionName;
  ShortString<18> ColumnName;
  uint8_t RomanianByte;  // block byte 12
  uint8_t ResultsValid;
  uint8_t NRelevant;
  uint8_t MyRelevant;
  uint8_t MzRelevant;
};
#pragma pack(pop)

static_assert(sizeof(TColumnSectionInfo) == 19 + 59 + 5 * 8 + 4);
static_assert(offsetof(TColumnResultInfo, Area) == 144);
static_assert(offsetof(TColumnResultInfo, SectionName) == 176);
static_assert(sizeof(TColumnResultInfo) == 219);

// 100 x (sum of the bars' areas pi (D / 1000)² / 4) / area, rounded to two
// decimals; 0 without bars or without area.
double ColumnReinforcementRatio(const TVBOKmtList& columns, int32_t section, double area);

// The section list's record of working cross-section 1 and column section
// `subject.SectionIndex`. What cannot be read stays zero.
void BuildColumnSectionInfo(const TColumnCheckSubject& subject, TColumnSectionInfo& info);
// The result list's record. Only the names and the valid byte are filled
// when the results are not valid. mode: the active result panel's display
// mode.
void BuildColumnResultInfo(const TEUCinoutdrw& driver, const TColumnCheckSubject& subject, bool resultsValid,
                           int32_t mode, TColumnResultInfo& info);
