#include "loads/data/DBTeherCsoportObj.h"

#include <cstring>

#include "loads/data/DBTeherEsetObj.h"
#include "model/core/KorvDataBase.h"

void TDBTeherCsoportObj::Create(TKorvDataBase* database) {
  db_ = database;
  TSwapFile::Create(int32_t(sizeof(TTeherCsoportRec)));
}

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

int64_t TDBTeherCsoportObj::CountGroupsOfKinds(uint8_t kinds) const {
  int64_t n = 0;
  TTeherCsoportRec g;
  for (int64_t i = 1; i <= Count(); ++i)
    if (GetGroup(i, g) && g.Kind < 8 && ((kinds >> g.Kind) & 1)) ++n;
  return n;
}
