/*
 * Assembles load combinations from terms of factor and load case and adds them to the critical
 * combination list. The constructor sorts the load groups by kind into term generators;
 * RunLimitState then nests these as permanent step, leading case and accompanying selection. A
 * generator is used by Reset and then Next until it returns false; Next writes the current step
 * first and then calls Advance to move on. The accompanying generator must be told through Current
 * which group leads before its Reset. Add drops a combination whose leading case and terms are
 * already known.
 */
#include "loads/data/HollandKombGen.h"

#include <algorithm>
#include <cstring>

#include "foundation/stores/PackedField.h"
#include "loads/data/CodeModel.h"

// --- Group entries ------------------------------------------------------------------

void TKombCsop::EmitAll(TKombTerms& store) const {
  const double f = AllFactor();
  for (int32_t c : Cases) store.push_back({f, c});
}

void TKombCsop::EmitCurrent(TKombTerm& term) const {
  // A Counter outside 1..size yields case 0 rather than a read past the list.
  term = {CurrentFactor(), Counter >= 1 && Counter <= int32_t(Cases.size()) ? Cases[size_t(Counter - 1)] : 0};
}

THollandKombCsop::THollandKombCsop(int32_t groupIndex, const TLoadGroupRec& group)
    : TKombCsop(groupIndex),
      F1(Val(group.Factors[0])),
      F2(Val(group.Factors[1])),
      F3(Val(group.Factors[2])),
      F4(Val(group.Factors[3])),
      F5(Val(group.Factors[4])),
      F6(Val(group.Factors[5])) {}

// --- Term generators ------------------------------------------------------------------

void TKombTagGen::AddCase(int32_t loadCase, int32_t groupIndex) {
  for (auto& g : Groups)
    if (g->GroupIndex == groupIndex) g->Cases.push_back(loadCase);
}

void TKombTagGen::DropEmpty() {
  // RunLimitState reads Cases[Counter - 1] unchecked and the leading generator starts at Counter
  // 1, so an entry must have at least one case. The leading and accompanying sets hold the same
  // groups and lose the same ones here, which keeps their positions aligned.
  std::erase_if(Groups, [](const std::unique_ptr<TKombCsop>& g) { return g->Cases.empty(); });
}

void THollandPermTagGen::Reset() {
  HasNext = !Groups.empty();
  IsEmpty = Groups.empty();
}

bool THollandPermTagGen::Next(TKombTerms& target) {
  if (!HasNext) return false;
  target.clear();
  for (auto& g : Groups) {
    Scratch.clear();
    g->EmitAll(Scratch);
    target.insert(target.end(), Scratch.begin(), Scratch.end());
  }
  Advance(0);
  return true;
}

void THollandPermTagGen::Advance(int32_t) { HasNext = false; }

void THollandULS1PermTagGen::Reset() {
  THollandPermTagGen::Reset();
  for (auto& g : Groups) g->State = 1;
}

void THollandULS1PermTagGen::Advance(int32_t p) {
  if (p < 0 || p >= EntryCount()) return;
  if (Groups[size_t(p)]->State == 1) {
    // The step just emitted used State 1 (F2); State 2 gives F1 for the second one.
    for (auto& g : Groups) g->State = 2;
  } else if (Groups[size_t(p)]->State == 2) {
    // RunLimitState looks at entry 0 after Next has advanced: it finds 2 after the first step and,
    // through this line, 1 after the second.
    Groups[0]->State = 1;
    HasNext = false;
  }
}

void THollandKiemeltTagGen::Reset() {
  HasNext = !Groups.empty();
  IsEmpty = Groups.empty();
  Current = 0;
  for (auto& g : Groups) g->Counter = 1;
}

bool THollandKiemeltTagGen::Next(TKombTerms& target) {
  if (!HasNext) return false;
  target.clear();
  TKombTerm t;
  Groups[size_t(Current)]->EmitCurrent(t);
  target.push_back(t);
  // Kept before Advance, which may already move Counter and Current on to the next leading case.
  LeadingPos = Current;
  LeadingCounter = Groups[size_t(Current)]->Counter;
  Advance(Current);
  return true;
}

void THollandKiemeltTagGen::Advance(int32_t p) {
  TKombCsop& g = *Groups[size_t(p)];
  // Groups of two and one cases give the positions (0, 1), (0, 2), (1, 1); then HasNext falls.
  if (++g.Counter > int32_t(g.Cases.size())) {
    g.Counter = 1;
    if (++Current >= EntryCount()) HasNext = false;
  }
}

void THollandEgyidejuTagGen::Reset() {
  // Current names the leading group and must be set by now. With fewer than two groups nothing can
  // accompany it.
  HasNext = EntryCount() > 1;
  IsEmpty = EntryCount() < 2;
  if (IsEmpty) return;
  for (auto& g : Groups) {
    g->Counter = 1;
    g->State = 3;
  }
  // State 3 means left out, State 4 taken. One group starts as taken, so the empty selection is
  // never emitted.
  Groups[Current == 0 ? 1 : 0]->State = 4;
}

bool THollandEgyidejuTagGen::Next(TKombTerms& target) {
  if (!HasNext) return false;
  target.clear();
  for (auto& g : Groups) {
    if (g->State != 4) continue;
    TKombTerm t;
    g->EmitCurrent(t);
    target.push_back(t);
  }
  Advance(0);
  return true;
}

void THollandEgyidejuTagGen::Advance(int32_t p) {
  // Iterative carry: the odometer's positions from p upwards.
  const int32_t last = EntryCount() - 1;
  // Example: group 0 leads, group 1 has two cases, group 2 has one. The steps are 1:1, then 1:2,
  // then 2:1, then 1:1 with 2:1, then 1:2 with 2:1, which makes (2 + 1) * (1 + 1) - 1 = 5. A group
  // that runs out of cases falls back to State 3 and carries into the next position.
  while (true) {
    if (p != Current) {
      TKombCsop& g = *Groups[size_t(p)];
      if (g.State == 3) {
        g.State = 4;
        g.Counter = 1;
        return;
      }
      if (g.State == 4 && ++g.Counter <= int32_t(g.Cases.size())) return;
      g.State = 3;
    }
    if (p >= last) {
      HasNext = false;
      return;
    }
    ++p;
  }
}

// --- The driver ------------------------------------------------------------------

std::string CombinationKey(int32_t leadingCase, const TAutoKombA& pairs) {
  // The terms enter in their given order, so the same terms in another order make a different key.
  std::string key(sizeof leadingCase + pairs.size() * sizeof(TAutoKombItem), '\0');
  std::memcpy(key.data(), &leadingCase, sizeof leadingCase);
  if (!pairs.empty()) std::memcpy(key.data() + sizeof leadingCase, pairs.data(), pairs.size() * sizeof(TAutoKombItem));
  return key;
}

THollandKombGen::THollandKombGen(TCodeModel* database) : TKombGen(database) {
  if (!Database) return;
  const int32_t groups = Database->LoadGroupCount();
  // 0xFF marks a group that could not be read; its cases match neither kind below and are left
  // out.
  std::vector<uint8_t> kinds(size_t(groups) + 1, 0xFF);
  for (int32_t g = 1; g <= groups; ++g) {
    TLoadGroupRec r;
    if (!Database->GetLoadGroup(g, r)) continue;
    kinds[size_t(g)] = r.Kind;
    if (r.Kind == 0) {
      uls1Perm_.Groups.push_back(std::make_unique<THollandPermKombCsop>(g, r));
      uls2Perm_.Groups.push_back(std::make_unique<THollandPerm2KombCsop>(g, r));
      slsPerm_.Groups.push_back(std::make_unique<THollandSLSPermKombCsop>(g, r));
    } else if (r.Kind == 1) {
      uls1Leading_.Groups.push_back(std::make_unique<THollandKiemeltKombCsop>(g, r));
      uls1Accompanying_.Groups.push_back(std::make_unique<THollandEgyidejuKombCsop>(g, r));
      slsLeading_.Groups.push_back(std::make_unique<THollandSLSKiemeltKombCsop>(g, r));
      slsAccompanying_.Groups.push_back(std::make_unique<THollandSLSEgyidejuKombCsop>(g, r));
    }
  }
  const int32_t cases = Database->LoadCaseCount();
  for (int32_t c = 1; c <= cases; ++c) {
    const int32_t g = Database->LoadCaseGroup(c);
    if (g < 1 || g > groups) continue;
    if (kinds[size_t(g)] == 0) {
      for (TKombTagGen* gen : {static_cast<TKombTagGen*>(&uls1Perm_), static_cast<TKombTagGen*>(&uls2Perm_),
                               static_cast<TKombTagGen*>(&slsPerm_)})
        gen->AddCase(c, g);
    } else if (kinds[size_t(g)] == 1) {
      for (TKombTagGen* gen :
           {static_cast<TKombTagGen*>(&uls1Leading_), static_cast<TKombTagGen*>(&uls1Accompanying_),
            static_cast<TKombTagGen*>(&slsLeading_), static_cast<TKombTagGen*>(&slsAccompanying_)})
        gen->AddCase(c, g);
    }
  }
  for (TKombTagGen* gen : {static_cast<TKombTagGen*>(&uls1Perm_), static_cast<TKombTagGen*>(&uls1Leading_),
                           static_cast<TKombTagGen*>(&uls1Accompanying_), static_cast<TKombTagGen*>(&uls2Perm_),
                           static_cast<TKombTagGen*>(&slsPerm_), static_cast<TKombTagGen*>(&slsLeading_),
                           static_cast<TKombTagGen*>(&slsAccompanying_)})
    gen->DropEmpty();
}

void THollandKombGen::Add(int32_t leadingCase) {
  TDBMertKombListObj* list = Database ? Database->CriticalCombinations() : nullptr;
  if (!list) return;
  if (!knownLoaded_) {
    // What the list held before this run takes part in the de-duplication.
    TAutoKombA pairs;
    for (int64_t i = 1; i <= list->Count(); ++i) {
      list->GetPairs(i, pairs);
      known_.insert(CombinationKey(list->GetLeadingCase(i), pairs));
    }
    knownLoaded_ = true;
  }
  TAutoKombA pairs;
  pairs.reserve(Combination.size());
  for (const TKombTerm& t : Combination) pairs.push_back({t.Case, t.Factor});
  // One insert both tests and records. The limit state is not in the key, so of two equal
  // combinations the one added first stays.
  if (!known_.insert(CombinationKey(leadingCase, pairs)).second) return;
  list->AddList(IsULS ? 1 : 0, leadingCase, false, pairs);
}

void THollandKombGen::RunLimitState(THollandPermTagGen& perm, THollandKiemeltTagGen& leading,
                                    THollandEgyidejuTagGen& accompanying, bool uls) {
  PermanentPart.clear();
  perm.Reset();
  while (true) {
    // Without permanent groups Next fails at once, yet the body has to run one time for the
    // variable loads. Clearing IsEmpty at the end of the body makes the next failure leave the
    // loop.
    if (!perm.Next(PermanentPart) && !perm.IsEmpty) break;
    const bool withPermanent = !perm.IsEmpty;
    // The permanent loads alone: in ULS only after the favourable step.
    if (withPermanent && (!uls || perm.Groups[0]->State == 2)) {
      Combination = PermanentPart;
      Add(0);
    }
    leading.Reset();
    while (leading.Next(LeadingPart)) {
      const TKombCsop& lead = *leading.Groups[size_t(leading.LeadingPos)];
      const int32_t leadingCase = lead.Cases[size_t(leading.LeadingCounter - 1)];
      Combination.clear();
      if (withPermanent) Combination = PermanentPart;
      Combination.insert(Combination.end(), LeadingPart.begin(), LeadingPart.end());
      Add(leadingCase);
      const size_t withLeading = Combination.size();
      // Set before Reset, which chooses its starting group by it.
      accompanying.Current = leading.LeadingPos;
      accompanying.Reset();
      while (accompanying.Next(AccompanyingPart)) {
        // Cuts off the previous accompanying selection and keeps the permanent and leading terms.
        Combination.resize(withLeading);
        Combination.insert(Combination.end(), AccompanyingPart.begin(), AccompanyingPart.end());
        Add(leadingCase);
      }
    }
    perm.IsEmpty = false;
  }
}

void THollandKombGen::Generate(uint8_t flags) {
  if (flags & kULS) {
    IsULS = true;
    RunLimitState(uls1Perm_, uls1Leading_, uls1Accompanying_, true);
    // The second ultimate set is a single step: the permanent loads with F5 and no variable load,
    // hence leading case 0.
    uls2Perm_.Reset();
    while (uls2Perm_.Next(PermanentPart)) {
      Combination = PermanentPart;
      Add(0);
    }
  }
  if (flags & kSLS) {
    IsULS = false;
    RunLimitState(slsPerm_, slsLeading_, slsAccompanying_, false);
  }
}
