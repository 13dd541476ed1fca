/*
 * Keeps the parameter sets in three stores that run in step: the records, their flags and the line
 * lists of the members, all under one set number counted from 1. The lines point back through
 * SteelParams in their attributes, so a deletion has to renumber both sides. Deletions here mark
 * sets in the selection flags and then call DeleteParams, which builds one map from old to new
 * numbers and applies it to the stores and the lines. The selection of sets is therefore working
 * space for these methods and does not survive them.
 */
#include "model/properties/DBAcelParamObj.h"

#include <algorithm>
#include <cstring>

#include "foundation/settings/ShellHooks.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/text/CheckedFormat.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/core/PendingOwners.h"
#include "model/nodes_lines/DBVonalObj.h"

namespace {

constexpr int32_t kTextMembersDeletedTitle = 2760;
constexpr int32_t kTextOneMemberDeleted = 2782;
constexpr int32_t kTextMembersDeleted = 2783;
constexpr int32_t kInformation = 0x40;

constexpr TDBChangeSet kSetsChanged{ckModified, ckSteelDesign, 74};

// The offset counts bytes within the record, such as 25 for kC1, so a double need not start on an
// 8-byte boundary.
void SetDouble(TSteelParamBytes& r, int32_t offset, double v) { SetField<double>(r.b, offset, v); }

}  // namespace

void TDBAcelParamObj::Create(TKorvDataBase* database) {
  database_ = database;
  TSwapFile::Create(kSteelParamRecSize);
  flags_.Create();
  // 8 bytes for the head that AddParams writes as two int32 zeros, 4 for each line number.
  members_.CreateSimple(8, 4);
}

void TDBAcelParamObj::Clear() {
  TSwapFile::Clear();
  flags_.Clear();
  members_.Clear();
}

// Appends to the three stores in one go. The returned index fits the flags and the line list just
// because their counts were equal before.
int64_t TDBAcelParamObj::AddParams(const TSteelParamBytes& r, const int32_t* lines, int64_t count) {
  const int64_t i = Append(&r);
  flags_.Add(DefaultNewRecordFlags);
  int32_t head[2] = {0, 0};
  const int64_t k = members_.Add(head);
  if (count > 0) members_.AddSubItems(k, count, lines);
  return i;
}

std::vector<int32_t> TDBAcelParamObj::MemberLines(int64_t i) const {
  std::vector<int32_t> lines(size_t(members_.GetSubCount(i)));
  // Skipped for an empty member, whose vector has no buffer to read into.
  if (!lines.empty()) members_.GetSubItems(i, lines.data());
  return lines;
}

// A line number the model does not have counts as not selected.
bool TDBAcelParamObj::AllMemberLinesSelected(int64_t i) const {
  const TDBVonalObj& l = database_->Lines();
  for (int32_t line : MemberLines(i))
    if (line < 1 || line > l.Count() || !l.HasFlag(line, kFlagsSelected)) return false;
  return true;
}

std::vector<int32_t> TDBAcelParamObj::GetSetsOfSelectedMembers() const {
  std::vector<int32_t> sets;
  // Walking down gives a list whose sets can be deleted one after another without shifting the
  // numbers still to come.
  for (int64_t i = Count(); i >= 1; --i)
    if (AllMemberLinesSelected(i)) sets.push_back(int32_t(i));
  return sets;
}

// Clears flags as well as setting them, and a set with no lines ends up selected.
void TDBAcelParamObj::SyncSelectionFromLines() {
  for (int64_t i = 1; i <= Count(); ++i) flags_.SetFlagState(i, kFlagsSelected, AllMemberLinesSelected(i));
}

void TDBAcelParamObj::SelectMemberLines(int64_t i, bool on) {
  TDBVonalObj& l = database_->Lines();
  for (int32_t line : MemberLines(i))
    if (line >= 1 && line <= l.Count()) l.SetFlag(line, kFlagsSelected, on);
}

void TDBAcelParamObj::SelectMembersOfList(const std::vector<int32_t>& sets, bool clearFirst) {
  if (clearFirst) SelectAll(false);
  for (int32_t s : sets) SelectMemberLines(s, true);
}

// Line numbers outside the model add nothing to the sum.
double TDBAcelParamObj::MemberLength(int64_t i) const {
  const TDBVonalObj& l = database_->Lines();
  double sum = 0;
  for (int32_t line : MemberLines(i))
    if (line >= 1 && line <= l.Count()) sum += l.GetLength(line);
  return sum;
}

// The first line of the chain speaks for the whole member. An empty member or an unknown first
// line gives lkPlain; the two getters below go by the same rule and give 0.
uint8_t TDBAcelParamObj::MemberKind(int64_t i) const {
  const std::vector<int32_t> lines = MemberLines(i);
  const TDBVonalObj& l = database_->Lines();
  return !lines.empty() && lines[0] >= 1 && lines[0] <= l.Count() ? l.GetKind(lines[0]) : uint8_t(lkPlain);
}

int32_t TDBAcelParamObj::GetMemberMaterial(int64_t i) const {
  const std::vector<int32_t> lines = MemberLines(i);
  const TDBVonalObj& l = database_->Lines();
  return !lines.empty() && lines[0] >= 1 && lines[0] <= l.Count() ? l.Attr(lines[0]).Material : 0;
}

int32_t TDBAcelParamObj::GetMemberSection(int64_t i) const {
  const std::vector<int32_t> lines = MemberLines(i);
  const TDBVonalObj& l = database_->Lines();
  return !lines.empty() && lines[0] >= 1 && lines[0] <= l.Count() ? l.Attr(lines[0]).Section : 0;
}

// Entry i - 1 of bad belongs to set i, so bad needs Count() entries. The earlier selection is lost
// even when no set is bad.
int64_t TDBAcelParamObj::DeleteSetsWhere(const std::vector<bool>& bad) {
  SelectAll(false);
  int64_t n = 0;
  for (int64_t i = 1; i <= Count(); ++i)
    if (bad[size_t(i - 1)]) {
      flags_.SetFlags(i, kFlagsSelected);
      ++n;
    }
  if (n > 0) DeleteParams(0);
  return n;
}

// Marks first and deletes afterwards, since a deletion would renumber the sets still to be looked
// at. It does not test the chain and tells the user nothing.
void TDBAcelParamObj::CheckMembers() {
  const int64_t lines = database_->Lines().Count();
  std::vector<bool> bad(size_t(Count()), false);
  for (int64_t i = 1; i <= Count(); ++i)
    for (int32_t line : MemberLines(i))
      if (line < 1 || line > lines) bad[size_t(i - 1)] = true;
  DeleteSetsWhere(bad);
}

void TDBAcelParamObj::ValidateMembers() {
  const int64_t lineCount = database_->Lines().Count();
  std::vector<bool> bad(size_t(Count()), false);
  std::vector<int32_t> lines;
  for (int64_t i = 1; i <= Count(); ++i) {
    lines.resize(size_t(members_.GetSubCount(i)));
    if (!lines.empty()) members_.GetSubItems(i, lines.data());
    bool gone = false;
    for (int32_t line : lines) gone = gone || line < 1 || line > lineCount;
    // The range test comes first, so the chain test is not run on a member with line numbers the
    // model lacks.
    bad[size_t(i - 1)] = gone || !owners::IsStructuralChain(*database_, lines.data(), int64_t(lines.size()));
  }
  const int64_t n = DeleteSetsWhere(bad);
  if (n == 0) return;
  const std::string body =
      n == 1 ? ProgramText(kTextOneMemberDeleted) : Format(ProgramText(kTextMembersDeleted), int32_t(n));
  ShowWarning(ProgramText(kTextMembersDeletedTitle) + "|" + body, kInformation);
}

// The map holds the new number for each old one, 0 for a set that goes. With four sets and d = 2
// it reads 1, 0, 2, 3, and a line that named set 4 then names set 3.
void TDBAcelParamObj::DeleteParams(int64_t d) {
  TSwapLong map;
  map.Create();
  int32_t k = 0;
  for (int64_t i = 1; i <= Count(); ++i) {
    const bool gone = d == 0 ? IsSelected(i) : i == d;
    map.SetValue(i, gone ? 0 : ++k);
  }
  // Nothing goes, as with an empty selection or a d outside the table, so there is no report and
  // no change notice.
  if (k == Count()) return;
  owners::ReportRenumber(*database_, owners::kReportSteelParams, map);
  // The stores are thinned by the map and not by the flags, because the flags are themselves one
  // of the stores being thinned.
  const auto gone = [&map](int64_t i, void*, void*) { return map.GetValue(i) == 0; };
  members_.DeleteWhere(nullptr, gone);
  DeleteWhere(nullptr, gone);
  flags_.DeleteWhere(nullptr, gone);
  TDBVonalObj& lines = database_->Lines();
  for (int64_t l = 1; l <= lines.Count() && l <= lines.Attrs().Count(); ++l) {
    TLineAttrRec& a = lines.Attrs().Records()[l - 1];
    // A number beyond the map names no set and becomes 0.
    if (a.SteelParams > 0) a.SteelParams = a.SteelParams <= map.Count() ? map.GetValue(a.SteelParams) : 0;
  }
  database_->Changed(kSetsChanged);
}

// Finds the sets through the line attributes, so it must run while the lines still stand under
// their old numbers and still name their sets.
void TDBAcelParamObj::LinesCleared(const TSwapLong& map) {
  SelectAll(false);
  const TDBVonalObj& lines = database_->Lines();
  for (int64_t l = 1; l <= map.Count() && l <= lines.Count(); ++l) {
    if (map.GetValue(l) != 0) continue;
    const int32_t set = lines.Attr(l).SteelParams;
    if (set >= 1 && set <= Count()) flags_.SetFlags(set, kFlagsSelected);
  }
  DeleteParams(0);
}

// Works in three steps: the sets named by the lost lines go, then those whose chain holds a lost
// line, and last the remaining chains are renumbered.
void TDBAcelParamObj::LinesDeleted(const TSwapLong& map) {
  LinesCleared(map);
  // A set whose chain loses a line goes too, also when the line did not name
  // it (a damaged file): no set keeps a member that names no line.
  SelectAll(false);
  bool loses = false;
  for (int64_t i = 1; i <= Count(); ++i)
    for (int32_t line : MemberLines(i))
      if (line < 1 || line > map.Count() || map.GetValue(line) == 0) {
        flags_.SetFlags(i, kFlagsSelected);
        loses = true;
        break;
      }
  if (loses) DeleteParams(0);
  for (int64_t i = 1; i <= members_.Count(); ++i) {
    const int64_t n = members_.GetSubCount(i);
    for (int64_t j = 1; j <= n; ++j) {
      int32_t line = 0;
      members_.GetSubItem(i, j, &line);
      const int32_t to = line >= 1 && line <= map.Count() ? map.GetValue(line) : 0;
      if (to != line) members_.PutSubItem(i, j, &to);
    }
  }
}

void TDBAcelParamObj::ConvertToCode(int32_t oldCode, int32_t newCode) {
  if (oldCode == newCode) return;
  // A code without steel design has no use for the sets, so they are deleted and the lines lose
  // their numbers.
  if (!CodeFlags(newCode).Has(cfSteelDesign)) {
    SelectAll(true);
    DeleteParams(0);
    return;
  }
  // The first byte of the record outlives the clearing.
  const auto clear = [](TSteelParamBytes& r) { std::memset(r.b + 1, 0, sizeof r.b - 1); };
  for (int64_t i = 1; i <= Count(); ++i) {
    TSteelParamBytes r;
    GetParams(i, r);
    if (newCode == dcHungarian) {
      if (oldCode == dcEurocode) {
        for (int32_t at : {steel::kC1, steel::kC2, steel::kWebValue, steel::kAlphaKr}) SetDouble(r, at, 0);
      } else {
        clear(r);
      }
    } else if (newCode == dcEurocode) {
      // Between these two codes the rest of the set is kept and four doubles get starting values;
      // from any other code the set is cleared instead.
      if (oldCode == dcHungarian) {
        SetDouble(r, steel::kC1, 1.0);
        SetDouble(r, steel::kC2, 0);
        SetDouble(r, steel::kWebValue, 0);
        SetDouble(r, steel::kAlphaKr, 10.0);
      } else {
        clear(r);
      }
    } else {
      // The target code is the same for each set, so this leaves on the first pass, before any
      // record is written.
      return;
    }
    PutParams(i, r);
  }
}

void TDBAcelParamObj::LoadFromFile(TPackedFile& file) {
  TSwapFile::LoadFromPacked(file, kSteelParamBlock);
  flags_.LoadFromPacked(file, kSteelParamFlagBlock);
  members_.LoadFromPacked(file, kSteelMemberIndexBlock, kSteelMemberDataBlock);
  // The number of records decides. Flags that do not match are replaced by zeros, which costs no
  // more than the stored flags.
  if (flags_.Count() != Count()) {
    flags_.Clear();
    if (Count() > 0) flags_.ZeroRange(1, Count());
  }
  // Without a matching list it is unknown which lines belong to which set, so the whole table
  // goes. Count() is then 0 and the loop below takes the set number from each line that has one.
  if (members_.Count() != Count()) Clear();
  // A line's set number is outside data too: one the table does not hold
  // leaves the line without a set.
  TDBVonalObj& lines = database_->Lines();
  for (int64_t l = 1; l <= lines.Count() && l <= lines.Attrs().Count(); ++l) {
    TLineAttrRec& a = lines.Attrs().Records()[l - 1];
    if (a.SteelParams < 0 || a.SteelParams > Count()) a.SteelParams = 0;
  }
  database_->Changed({ckSteelDesign, 74});
}

void TDBAcelParamObj::SaveToFile(TPackedFile& file) {
  flags_.SaveToPacked(file, kSteelParamFlagBlock);
  members_.SaveToPacked(file, kSteelMemberIndexBlock, kSteelMemberDataBlock);
  SaveToPacked(file, kSteelParamBlock);
}

// The lowest option wins: bytes 0, 1, 1 give 2.
int32_t TDBAcelParamObj::SteelOptionIndex(const TSteelParamBytes& r) {
  for (int32_t k = 0; k < 3; ++k)
    if (r.b[steel::kWebOptions + k] != 0) return k + 1;
  return 0;
}
