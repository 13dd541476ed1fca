// The steel design parameter sets: per set a 161-byte record of buckling and
// lateral-torsional parameters for one design member, a chain of bar lines
// that act as one structural member. The lines name their set in their
// attribute; the table keeps each member's lines in chain order.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/stores/FlagsObj.h"
#include "foundation/stores/IndexedFile.h"
#include "foundation/stores/SwapFile.h"
#include "loads/data/CodeRecords.h"

class TKorvDataBase;
class TPackedFile;

enum TSteelParamBlockId : uint16_t {
  kSteelParamFlagBlock = 519,
  kSteelMemberIndexBlock = 520,
  kSteelMemberDataBlock = 521,
  kSteelParamBlock = 522,
};

// Offsets of the code-dependent doubles of a set.
namespace steel {
constexpr int32_t kC1 = 25, kC2 = 33, kWebValue = 49, kAlphaKr = 57;
constexpr int32_t kWebOptions = 73;  // three bytes
}

class TDBAcelParamObj : public TSwapFile {
 public:
  void Create(TKorvDataBase* database);
  void Clear();

  void GetParams(int64_t i, TSteelParamBytes& r) const { Get(i, &r); }
  void PutParams(int64_t i, const TSteelParamBytes& r) { Put(i, &r); }
  // Appends the set with the member's lines; no change notice (the caller
  // writes the set into the lines). Its index.
  int64_t AddParams(const TSteelParamBytes& r, const int32_t* lines, int64_t count);

  bool IsSelected(int64_t i) const { return flags_.HasFlag(i, kFlagsSelected); }
  void SetFlag(int64_t i, uint16_t mask, bool on) { flags_.SetFlagState(i, mask, on); }
  void SelectAll(bool on) { flags_.SelectAll(on); }
  int64_t SelectedCount() const { return flags_.SelectedCount(); }

  // The member's lines in chain order.
  std::vector<int32_t> MemberLines(int64_t i) const;
  // Every line of the member is selected (true for an empty member).
  bool AllMemberLinesSelected(int64_t i) const;
  // The sets whose member lines are all selected, highest first.
  std::vector<int32_t> GetSetsOfSelectedMembers() const;
  void SyncSelectionFromLines();
  void SelectMemberLines(int64_t i, bool on);
  void SelectMembersOfList(const std::vector<int32_t>& sets, bool clearFirst);
  double MemberLength(int64_t i) const;
  uint8_t MemberKind(int64_t i) const;
  int32_t GetMemberMaterial(int64_t i) const;
  int32_t GetMemberSection(int64_t i) const;

  // After reading: the sets that name a line the model does not have go.
  void CheckMembers();
  // After geometry edits: the sets whose member is no longer one chain go,
  // and the user is told how many.
  void ValidateMembers();
  // Set d, or every selected set when d = 0; the lines follow.
  void DeleteParams(int64_t d);
  // Lines are deleted (map: old line to new, 0 for a line that goes): the
  // sets those lines name go, and the member runs of the rest follow the map.
  void LinesDeleted(const TSwapLong& map);
  // Lines lost their elements (map 0): the sets those lines name go.
  void LinesCleared(const TSwapLong& map);
  // 1, 2 or 3 for the first of the set's three web options (unstiffened,
  // transverse stiffeners, the third) that is set; 0 when none is.
  static int32_t SteelOptionIndex(const TSteelParamBytes& r);
  // The sets follow a change of the model's design code.
  void ConvertToCode(int32_t oldCode, int32_t newCode);

  void LoadFromFile(TPackedFile& file);
  void SaveToFile(TPackedFile& file);

  TFlagsObj& Flags() { return flags_; }
  TLongIndexFile& Members() { return members_; }

 private:
  // The sets for which bad holds are deleted; their number.
  int64_t DeleteSetsWhere(const std::vector<bool>& bad);

  TKorvDataBase* database_ = nullptr;
  TFlagsObj flags_;
  TLongIndexFile members_;
};
