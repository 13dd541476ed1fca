/*
 * Stores load groups as swap-file records and keeps the load cases that refer to them in step. A
 * case holds its group as a number from 1, with 0 for none, so deleting a group renumbers the
 * cases as well. Changes are reported to the database, with the critical list flagged too when the
 * grouping or its rules change. The questions about variable and accidental groups go through the
 * cases, so a group without cases does not count. SetDesignCode adapts kinds and factors to a new
 * code through these same methods.
 */
#include "loads/data/DBTeherCsoportObj.h"

#include <algorithm>
#include <cstring>

#include "foundation/settings/ShellHooks.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"

void TDBTeherCsoportObj::Create(TKorvDataBase* database) {
  db_ = database;
  TSwapFile::Create(int32_t(sizeof(TTeherCsoportRec)));
}

// A name longer than the field is cut. The field is zeroed first so no bytes of the former name
// remain behind a shorter one.
void TDBTeherCsoportObj::SetGroupName(TTeherCsoportRec& r, const std::string& name) {
  const size_t n = std::min<size_t>(name.size(), sizeof r.Name);
  std::memset(r.Name, 0, sizeof r.Name);
  std::memcpy(r.Name, name.data(), n);
  r.NameLength = uint8_t(n);
}

std::string TDBTeherCsoportObj::GroupName(int64_t i) const {
  TTeherCsoportRec r;
  if (!GetGroup(i, r)) return std::string();
  return std::string(r.Name, std::min<size_t>(r.NameLength, sizeof r.Name));
}

int64_t TDBTeherCsoportObj::AddGroup(const TTeherCsoportRec& r) {
  const int64_t i = Append(&r);
  if (db_) db_->Changed({ckModified, ckCriticalList});
  return i;
}

void TDBTeherCsoportObj::SetGroup(int64_t i, const TTeherCsoportRec& r) {
  TTeherCsoportRec old{};
  const bool existed = GetGroup(i, old);
  PutZeroGap(i, &r);
  if (!db_) return;
  // A new record or a change of kind, simultaneity or factors touches the critical list; a rename
  // alone does not.
  const bool rules = !existed || old.Kind != r.Kind || old.Simultaneous != r.Simultaneous ||
                     std::memcmp(old.Factors, r.Factors, sizeof r.Factors) != 0;
  db_->Changed(rules ? TDBChangeSet{ckModified, ckCriticalList} : TDBChangeSet{ckModified});
}

void TDBTeherCsoportObj::DeleteGroup(int64_t g) {
  if (g < 1 || g > Count()) return;
  Delete(g);
  if (!db_) return;
  TDBTeherEsetObj& cases = db_->LoadCases();
  TTeherEsetRec c;
  for (int64_t i = 1; i <= cases.Count(); ++i) {
    cases.GetLoadCase(i, c);
    if (c.Group == 0 || c.Group < g) continue;
    // Later groups have moved down by one: after deleting group 2, cases in groups 1, 2 and 3 hold
    // 1, 0 and 2.
    c.Group = c.Group == g ? 0 : uint8_t(c.Group - 1);
    cases.SetLoadCase(i, c);
  }
  db_->Changed({ckModified, ckCriticalList, ckGoverning});
}

void TDBTeherCsoportObj::MakeUniqueName(const std::string& base, std::string& name) const {
  TSwapFile::MakeUniqueName(
      base, 0, [this](int64_t i, std::string& n) { n = GroupName(i); }, 12, true, name);
}

bool TDBTeherCsoportObj::AnyCaseWithGroupKind(bool (*test)(uint8_t kind)) const {
  if (!db_) return false;
  const TDBTeherEsetObj& cases = db_->LoadCases();
  TTeherEsetRec c;
  TTeherCsoportRec g;
  for (int64_t i = 1; i <= cases.Count(); ++i)
    if (cases.GetLoadCase(i, c) && c.Group != 0 && GetGroup(c.Group, g) && test(g.Kind)) return true;
  return false;
}

bool TDBTeherCsoportObj::HasVariableGroup() const {
  return AnyCaseWithGroupKind([](uint8_t k) { return k != gkPermanent; });
}

bool TDBTeherCsoportObj::HasAccidentalGroup() const {
  return AnyCaseWithGroupKind([](uint8_t k) { return k == gkAccidental; });
}

double TDBTeherCsoportObj::CombinationFactor(int32_t n) {
  if (n <= 0) return 0;
  if (n == 1) return 1.0;
  if (n <= 3) return 0.9;
  return 0.8;
}

std::unique_ptr<TChainFile> TDBTeherCsoportObj::GroupCases() const {
  auto chain = std::make_unique<TChainFile>();
  chain->CreateDefault();
  // Chain numbers equal group numbers, so the range covers groups without cases as well.
  if (Count() > 0) chain->ZeroRange(1, Count());
  if (!db_) return chain;
  const TDBTeherEsetObj& cases = db_->LoadCases();
  TTeherEsetRec c;
  for (int64_t i = 1; i <= cases.Count(); ++i) {
    if (!cases.GetLoadCase(i, c) || c.Group == 0 || c.Group > Count()) continue;
    const int32_t index = int32_t(i);
    chain->Append(c.Group, &index);
  }
  return chain;
}

// Bit k of kinds selects kind k: 5 counts groups of kinds 0 and 2. Kinds from 8 up have no bit and
// are left out.
int64_t TDBTeherCsoportObj::CountGroupsOfKinds(uint8_t kinds) const {
  int64_t n = 0;
  TTeherCsoportRec g;
  for (int64_t i = 1; i <= Count(); ++i)
    if (GetGroup(i, g) && g.Kind < 8 && ((kinds >> g.Kind) & 1)) ++n;
  return n;
}

// Expects chains numbered by group, as GroupCases builds them. Gives rows + 1 sets, of which the
// first n receive the permanent cases and the rest stay empty.
void TDBTeherCsoportObj::PermanentCaseSets(int32_t n, TChainFile& chains, int32_t rows,
                                           std::vector<TCaseSet13>& sets) const {
  sets.assign(size_t(std::max(rows, 0) + 1), TCaseSet13{});
  const size_t filled = std::min(size_t(std::max(n, 0)), sets.size());
  TTeherCsoportRec g;
  for (int64_t i = 1; i <= Count(); ++i) {
    if (!GetGroup(i, g) || g.Kind != gkPermanent) continue;
    chains.First(i);
    for (int32_t c = 0; chains.NextPayload(&c) != 0;) {
      // A set has 13 bytes, so case numbers end at 103; case 10 becomes bit 2 of byte 1.
      if (c < 0 || c > 103) continue;
      for (size_t k = 0; k < filled; ++k) sets[k][size_t(c / 8)] |= uint8_t(1u << (c % 8));
    }
  }
}

namespace {

constexpr int32_t kTextSeismicGroupName = 3009;

}  // namespace

void TDBTeherCsoportObj::SetDesignCode(int32_t oldId, int32_t newId) {
  if (oldId == newId) return;
  const TCodeFlags flags = CodeFlags(newId);
  if (!flags.Has(cfUsesGroups)) {
    // Runs from the end because each deletion moves the later groups down.
    for (int64_t g = Count(); g >= 1; --g) DeleteGroup(g);
    return;
  }
  const bool seismicKept = flags.Has(cfSeismicGroups);
  TTeherCsoportRec g;
  switch (newId) {
    case 0: case 1: case 4: {
      // Where the new code has no accidental groups (4), they act as variable ones.
      const uint8_t accidental = newId == 4 ? gkVariable : gkAccidental;
      for (int64_t i = 1; i <= Count(); ++i) {
        if (!GetGroup(i, g)) continue;
        for (int k = 2; k < 6; ++k) g.Factors[k] = 1.0;
        // A seismic group is converted here only if the new code keeps seismic groups; otherwise
        // it stays seismic and the last loop deletes it.
        if (g.Kind == gkAccidental || (g.Kind == gkSeismic && seismicKept)) {
          g.Factors[2] = 0;
          g.Kind = accidental;
        }
        SetGroup(i, g);
      }
      break;
    }
    case 2: case 8: {
      for (int64_t i = 1; i <= Count(); ++i) {
        if (!GetGroup(i, g)) continue;
        for (int k = 2; k < 6; ++k) g.Factors[k] = 1.0;
        SetGroup(i, g);
      }
      if (!db_) break;
      TDBTeherEsetObj& cases = db_->LoadCases();
      TTeherEsetRec c;
      int64_t seismicGroup = 0;
      for (int64_t i = 1; i <= cases.Count(); ++i)
        if (cases.GetLoadCase(i, c) && c.Type == ctSeismic) seismicGroup = c.Group;
      if (seismicGroup == 0) break;
      const std::unique_ptr<TChainFile> members = GroupCases();
      if (seismicGroup <= Count() && members->GetChainCount(seismicGroup) > 0) {
        // The whole group turns seismic, including its cases of other types.
        GetGroup(seismicGroup, g);
        g.Kind = gkSeismic;
        SetGroup(seismicGroup, g);
        break;
      }
      // Reached when the number held by the seismic case lies beyond the last group; all seismic
      // cases then move to a new group.
      TTeherCsoportRec fresh{};
      fresh.Factors[0] = 1.0;
      fresh.Kind = gkSeismic;
      std::string name;
      MakeUniqueName(ProgramText(kTextSeismicGroupName), name);
      SetGroupName(fresh, name);
      const int64_t added = AddGroup(fresh);
      for (int64_t i = 1; i <= cases.Count(); ++i) {
        if (!cases.GetLoadCase(i, c) || c.Type != ctSeismic) continue;
        c.Group = uint8_t(added);
        cases.SetLoadCase(i, c);
      }
      break;
    }
    default: break;
  }
  if (seismicKept) return;
  for (int64_t i = Count(); i >= 1; --i)
    if (GetGroup(i, g) && g.Kind == gkSeismic) DeleteGroup(i);
}
