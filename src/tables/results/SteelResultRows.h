// What the steel design result tables share: the counts, layouts and text
// bases of the four design codes with steel design, the row records of the
// member tables (utilisation, extract) and of the section tables (checks,
// design values) with their paged caches, and the walk over a design
// member's sections as the model's steel design store answers them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/stores/SwapFile.h"
#include "model/core/ResultQueries.h"

class TKorvDataBase;
class TMertekObj;

// Value and limit pairs a section record has room for.
inline constexpr int32_t kSteelTableValues = 25;
// Result ids: value a is 129 + a; the governing ratio (asked with case texts).
inline constexpr int32_t kSteelTableFirstId = 130, kSteelTableRatioId = 155;

// What a design code gives the steel tables; a code without steel design
// has no checks and no code-specific columns.
struct TSteelTableCode {
  int32_t CodeId = -1;
  int32_t Checks = 0;       // N
  int32_t Values = 0;       // M: further design values after the checks
  uint16_t UtilisationLayout = 0, ExtractLayout = 0, CheckLayout = 0, SummaryLayout = 0;
  int32_t CheckLayoutSlots = 0;
  int32_t NameBase = 0;     // document text of value a: NameBase + 2a
  int32_t HintBase = 0;     // program text of value a: HintBase + 2a
  int32_t HelpContext = 0;  // 0: none
  bool Known() const { return Checks > 0; }
  bool Dutch() const { return CodeId == 4; }
  bool Eurocode() const { return CodeId == 2; }
};
TSteelTableCode SteelTableCodeOf(int32_t codeId);
// The short name of value a (document text) and its hint (program text).
std::string SteelTableValueName(const TSteelTableCode& code, int32_t a);
std::string SteelTableValueHint(const TSteelTableCode& code, int32_t a);

// A value passes when it is not above its limit; a limit that is not above
// 0 (or not a number) leaves nothing to compare with, and so fails.
inline bool SteelTablePasses(float value, float limit) { return limit > 0 && value <= limit; }
// value / limit; a failed comparison (limit not above 0, a value that is not
// a number) reads as an infinite ratio, so that it governs and is marked.
double SteelTableRatio(float value, float limit);

#pragma pack(push, 1)
// One section of a design member as the steel design store keeps it.
struct TAcelEredmRec {
  float Position;
  float Pairs[kSteelTableValues][2];
  uint8_t Cases[kSteelTableValues];
};
// A row of the utilisation and the extract table.
struct TAcelKihasznaltsagRec {
  int32_t Row;
  int32_t Member;    // 0 blank row; extract: negative when the member fails
  double Position;   // along the member
  int32_t Check;     // 1..N; extract: negative on the governing check
  double Value;      // utilisation: ratio; extract: the check's largest value
  uint8_t Ok;
};
// A row of the check and the design value table.
struct TAcelIgeRec {
  int32_t Row;
  int32_t Member;   // -1 separator, 0 blank row
  int32_t Section;  // -1 head row, else 1, 2, ...
  double Position;
  float Values[kSteelTableValues];  // value a at a - 1
  float Limits[kSteelTableValues];
  uint8_t Passes[kSteelTableValues];  // check i at i - 1
  int32_t Component;  // min/max rows: 1-based, negative when not unique
  int32_t Side;
  int32_t Place;
};
#pragma pack(pop)
static_assert(sizeof(TAcelEredmRec) == sizeof(TSteelDesignSectionRec));
static_assert(offsetof(TAcelEredmRec, Cases) == 204);
static_assert(sizeof(TAcelKihasznaltsagRec) == 29);
static_assert(offsetof(TAcelKihasznaltsagRec, Position) == 8);
static_assert(offsetof(TAcelKihasznaltsagRec, Ok) == 28);
static_assert(sizeof(TAcelIgeRec) == 257);
static_assert(offsetof(TAcelIgeRec, Values) == 20);
static_assert(offsetof(TAcelIgeRec, Component) == 245);

class TSwapAcelKihasznaltsag : public TSwapFile {
 public:
  TSwapAcelKihasznaltsag();
  void Add(const TAcelKihasznaltsagRec& r, const std::string& caseText);
  void ClearAll();
  TAcelKihasznaltsagRec Record(int64_t r) const;  // zeros outside
  const std::string& CaseText(int64_t r) const;
  // The first record of the member (the absolute member when byMagnitude);
  // -1 when none.
  int64_t FindMember(int32_t member, bool byMagnitude) const;

 private:
  std::vector<std::string> texts_;
};

class TSwapAcelIge : public TSwapFile {
 public:
  TSwapAcelIge();
  TAcelIgeRec Record(int64_t r) const;  // zeros outside
  int64_t FindMember(int32_t member) const;  // -1 when none
};

// One design section as a fill reads it.
struct TSteelSection {
  int32_t Number = 0;      // 1, 2, ... across the member's line elements
  double Position = 0;     // along the member
  TAcelEredmRec Record{};
  std::string CaseText;
};

// Walks the design sections of member (its line elements in member order,
// each line's sections in order) for the selection given; the store is
// brought up to date for it by its first read. resultId 155 also gives the
// case texts.
void ForEachSteelSection(TKorvDataBase& db, int32_t member, uint8_t resultSet, uint8_t caseKind, int32_t caseNo,
                         int32_t resultId, const std::function<void(const TSteelSection&)>& visit);
// The member's length (the sum of its line elements').
double SteelMemberLength(TKorvDataBase& db, int32_t member);
