#include "loads/data/CaseCombinator.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <fstream>
#include <set>
#include <utility>

#include "foundation/text/TextProcs.h"
#include "loads/data/DBTeherCsoportObj.h"
#include "platform/system/SysFiles.h"

namespace {

// The program's default factors per combinator code (0 DIN 1045, 1 DIN
// 1045-1, 2 Eurocode with the German annex, 3 SIA 162):
// - DIN 1045 (1988) designs for service loads with global safety factors:
//   every factor 1.0, so the combinations are the permanent loads with each
//   subset of the variable ones;
// - DIN 1045-1 with DIN 1055-100 and EN 1990 with the German annex (Table
//   A1.2(B) and NA Table A.1, imposed loads of category A/B): gamma_G 1.35 /
//   1.0, gamma_Q 1.5 / 0, psi0 0.7, psi1 0.5, psi2 0.3;
// - SIA 162 with SIA 160 (1989), art. 3 24: gamma_G 1.3 / 0.8, gamma_Q 1.5,
//   psi0 0.7, and psi1 0.5, psi2 0.3 as for imposed floor loads;
// accidental actions enter with 1.0 (EN 1990 Table A1.3).
struct TCombinatorCodeFactors {
  double GammaG, GammaGInf, GammaQ, Psi0, Psi1, Psi2;
};

TCombinatorCodeFactors CombinatorCodeFactors(int32_t code) {
  switch (code) {
    case 0: return {1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
    case 3: return {1.3, 0.8, 1.5, 0.7, 0.5, 0.3};
    default: return {1.35, 1.0, 1.5, 0.7, 0.5, 0.3};
  }
}

// The generation runs through at most this many choices before it gives up.
constexpr double kCombinatorMaxChoices = 1 << 20;

using TCombinatorTerm = std::vector<std::pair<int32_t, double>>;  // (case, factor)
// One group's choices in a combination: each a set of case factors (an
// empty one leaves the group out).
using TCombinatorSlot = std::vector<TCombinatorTerm>;

bool CombinatorFactorValid(double f, bool combinationFactor) {
  return std::isfinite(f) && f >= 0 && (!combinationFactor || f <= 1);
}

}  // namespace

TCaseCombinator::TCaseCombinator(int32_t combinatorCode, int32_t caseCount) {
  data_.CombinatorCode = combinatorCode;
  caseCount = std::max(caseCount, 0);
  for (int32_t c = 1; c <= caseCount; ++c) {
    caseGroups_.push_back(c);
    groups_.push_back(DefaultGroup(c == 1 ? gkPermanent : gkVariable));
  }
}

TCombinatorGroup TCaseCombinator::DefaultGroup(int32_t kind) const {
  const TCombinatorCodeFactors f = CombinatorCodeFactors(data_.CombinatorCode);
  TCombinatorGroup g;
  g.Kind = kind;
  switch (kind) {
    case gkPermanent:
      g.GammaSup = f.GammaG;
      g.GammaInf = f.GammaGInf;
      break;
    case gkAccidental: g.GammaSup = 1.0; break;
    default:
      g.Kind = gkVariable;
      g.GammaSup = f.GammaQ;
      g.Psi0 = f.Psi0;
      g.Psi1 = f.Psi1;
      g.Psi2 = f.Psi2;
      break;
  }
  return g;
}

int32_t TCaseCombinator::SetSettings(const std::vector<int32_t>& caseGroups, const std::vector<TCombinatorGroup>& groups,
                                     TCombinationSet set, int32_t& where) {
  where = 0;
  for (size_t c = 0; c < caseGroups.size(); ++c)
    if (caseGroups[c] < 0 || caseGroups[c] > int32_t(groups.size())) {
      where = int32_t(c + 1);
      return kTextNoSuchGroup;
    }
  for (size_t k = 0; k < groups.size(); ++k) {
    const TCombinatorGroup& g = groups[k];
    where = int32_t(k + 1);
    if (g.Kind != gkPermanent && g.Kind != gkVariable && g.Kind != gkAccidental) return kTextUnknownKind;
    if (!CombinatorFactorValid(g.GammaSup, false) || !CombinatorFactorValid(g.GammaInf, false)) return kTextBadFactor;
    if (!CombinatorFactorValid(g.Psi0, true) || !CombinatorFactorValid(g.Psi1, true) ||
        !CombinatorFactorValid(g.Psi2, true))
      return kTextBadCombinationFactor;
  }
  where = 0;
  if (set < csUltimate || set >= kCombinationSetCount) return kTextBadFactor;
  // The number of cases is the program's.
  const size_t count = caseGroups_.size();
  caseGroups_.assign(caseGroups.begin(), caseGroups.end());
  caseGroups_.resize(count, 0);
  groups_ = groups;
  set_ = set;
  return 0;
}

bool TCaseCombinator::ReadExchangeFile(const std::string& fileName) {
  if (!sys::FileExists(fileName)) return true;
  std::vector<std::string> lines;
  if (!LoadCmbFileLines(fileName, lines)) return false;
  TZelKombData d;
  size_t cursor = 0;
  if (!ReadCmbFileHead(lines, cursor, d, false)) return false;
  // The group reals follow only when the program holds them.
  const bool reals = cursor < lines.size();
  if (reals) {
    cursor = 0;
    if (!ReadCmbFileHead(lines, cursor, d, true)) return false;
  }
  const int32_t caseCount = CaseCount();
  // Settings of another code: the groups stay, their factors are this code's.
  const bool sameCode = d.CombinatorCode == data_.CombinatorCode;
  d.CombinatorCode = data_.CombinatorCode;
  std::vector<TCombinatorGroup> groups;
  for (size_t k = 0; k < size_t(d.GroupCount); ++k) {
    const int32_t kind = d.GroupValuesA[k];
    TCombinatorGroup g = DefaultGroup(kind == gkPermanent || kind == gkAccidental ? kind : gkVariable);
    g.OneAtATime = d.GroupValuesB[k] == 1;
    if (reals && sameCode) {
      const double* v = d.GroupData[k].Values;
      g.GammaSup = v[0];
      g.GammaInf = v[1];
      g.Psi0 = v[2];
      g.Psi1 = v[3];
      g.Psi2 = v[4];
    }
    groups.push_back(g);
  }
  std::vector<int32_t> caseGroups(d.CaseGroups.begin(), d.CaseGroups.end());
  caseGroups.resize(size_t(std::min(caseCount, d.CaseCount)));
  // Cases the file does not know yet act on their own.
  for (int32_t c = d.CaseCount + 1; c <= caseCount; ++c) {
    groups.push_back(DefaultGroup(gkVariable));
    caseGroups.push_back(int32_t(groups.size()));
  }
  const int32_t set = d.Options[0];
  data_ = d;
  caseGroups_ = std::move(caseGroups);
  groups_ = std::move(groups);
  set_ = set >= csUltimate && set < kCombinationSetCount ? TCombinationSet(set) : csUltimate;
  return true;
}

bool TCaseCombinator::Generate(std::vector<TCaseFactors>& combinations) const {
  combinations.clear();
  // Each group's alternatives: all its cases together, or each case alone.
  const size_t n = groups_.size();
  std::vector<std::vector<std::vector<int32_t>>> alternatives(n);
  std::vector<std::vector<int32_t>> members(n);
  for (size_t c = 0; c < caseGroups_.size(); ++c) {
    const int32_t g = caseGroups_[c];
    if (g >= 1 && size_t(g) <= n) members[size_t(g - 1)].push_back(int32_t(c + 1));
  }
  for (size_t g = 0; g < n; ++g) {
    if (members[g].empty()) continue;
    if (groups_[g].OneAtATime)
      for (int32_t c : members[g]) alternatives[g].push_back({c});
    else
      alternatives[g].push_back(members[g]);
  }
  auto term = [](const std::vector<int32_t>& cases, double f) {
    TCombinatorTerm t;
    for (int32_t c : cases) t.emplace_back(c, f);
    return t;
  };
  // A group's slot: its alternatives at each factor, and the group left
  // out when it may be absent.
  auto slot = [&](size_t g, std::initializer_list<double> factors, bool absent) {
    TCombinatorSlot s;
    if (absent) s.emplace_back();
    for (double f : factors)
      for (const auto& alt : alternatives[g]) {
        TCombinatorTerm t = term(alt, f);
        if (std::find(s.begin(), s.end(), t) == s.end()) s.push_back(std::move(t));
      }
    return s;
  };
  auto ofKind = [&](int32_t kind) {
    std::vector<size_t> out;
    for (size_t g = 0; g < n; ++g)
      if (groups_[g].Kind == kind && !alternatives[g].empty()) out.push_back(g);
    return out;
  };
  const std::vector<size_t> permanent = ofKind(gkPermanent), variable = ofKind(gkVariable),
                            accidental = ofKind(gkAccidental);

  // The permanent loads: unfavourable or favourable in the ultimate set, as
  // they are in the others.
  std::vector<TCombinatorSlot> base;
  for (size_t g : permanent)
    base.push_back(set_ == csUltimate ? slot(g, {groups_[g].GammaSup, groups_[g].GammaInf}, false)
                                      : slot(g, {1.0}, false));
  std::vector<std::vector<TCombinatorSlot>> scenarios;
  using TFactorOf = std::function<double(const TCombinatorGroup&)>;
  // Each variable group leading in turn (factor lead) with any of the
  // others accompanying (factor other); before them the case without a
  // leading variable action: the start alone, or with any of the variable
  // groups at factor other when othersWithoutLead.
  auto leading = [&](const std::vector<TCombinatorSlot>& start, const TFactorOf& lead, const TFactorOf& other,
                     bool othersWithoutLead) {
    std::vector<TCombinatorSlot> none = start;
    if (othersWithoutLead)
      for (size_t g : variable) none.push_back(slot(g, {other(groups_[g])}, true));
    scenarios.push_back(std::move(none));
    for (size_t l : variable)
      for (const auto& alt : alternatives[l]) {
        std::vector<TCombinatorSlot> s = start;
        s.push_back({term(alt, lead(groups_[l]))});
        for (size_t g : variable)
          if (g != l) s.push_back(slot(g, {other(groups_[g])}, true));
        scenarios.push_back(std::move(s));
      }
  };
  const TFactorOf one = [](const TCombinatorGroup&) { return 1.0; };
  const TFactorOf psi1 = [](const TCombinatorGroup& g) { return g.Psi1; };
  const TFactorOf psi2 = [](const TCombinatorGroup& g) { return g.Psi2; };
  switch (set_) {
    case csUltimate:
      // EN 1990 (6.10): G + gamma_Q Q1 + gamma_Q psi0 Qi.
      leading(base, [](const TCombinatorGroup& g) { return g.GammaSup; },
              [](const TCombinatorGroup& g) { return g.GammaSup * g.Psi0; }, false);
      break;
    case csAccidental:
      // (6.11): G + Ad + psi1 Q1 + psi2 Qi, each accidental action leading.
      for (size_t a : accidental)
        for (const auto& alt : alternatives[a]) {
          std::vector<TCombinatorSlot> start = base;
          start.push_back({term(alt, groups_[a].GammaSup)});
          leading(start, psi1, psi2, true);
        }
      break;
    case csCharacteristic:
      // (6.14): G + Q1 + psi0 Qi.
      leading(base, one, [](const TCombinatorGroup& g) { return g.Psi0; }, false);
      break;
    case csFrequent:
      // (6.15): G + psi1 Q1 + psi2 Qi.
      leading(base, psi1, psi2, false);
      break;
    case csQuasiPermanent: {
      // (6.16): G + psi2 Qi.
      std::vector<TCombinatorSlot> s = base;
      for (size_t g : variable) s.push_back(slot(g, {groups_[g].Psi2}, true));
      scenarios.push_back(std::move(s));
      break;
    }
  }

  // Bounded before any is built: the choices multiply.
  double choices = 0;
  for (const auto& s : scenarios) {
    double product = 1;
    for (const TCombinatorSlot& slotOfGroup : s) product *= double(slotOfGroup.size());
    choices += product;
  }
  if (choices > kCombinatorMaxChoices) return false;

  std::set<std::string> seen;
  const size_t caseCount = caseGroups_.size();
  for (const auto& s : scenarios) {
    std::vector<size_t> pick(s.size(), 0);
    if (std::any_of(s.begin(), s.end(), [](const TCombinatorSlot& x) { return x.empty(); })) continue;
    while (true) {
      TCaseFactors f(caseCount, 0.0);
      for (size_t k = 0; k < s.size(); ++k)
        for (const auto& [c, factor] : s[k][pick[k]]) f[size_t(c - 1)] += factor;
      const std::string terms = Terms(f);
      if (!terms.empty() && seen.insert(terms).second) {
        if (combinations.size() == kMaxCombinations) {
          combinations.clear();
          return false;
        }
        combinations.push_back(std::move(f));
      }
      // The next choice, the last slot turning fastest.
      size_t k = s.size();
      while (k > 0 && ++pick[k - 1] == s[k - 1].size()) pick[--k] = 0;
      if (k == 0) break;
    }
  }
  return true;
}

std::string TCaseCombinator::Terms(const TCaseFactors& factors) {
  // Cases of one factor share a term, in the order of their first case.
  std::vector<std::pair<std::string, std::string>> terms;
  for (size_t c = 0; c < factors.size(); ++c) {
    if (factors[c] == 0) continue;
    const std::string f = FormatWithPoint("%.10g", factors[c]);
    auto it = std::find_if(terms.begin(), terms.end(), [&](const auto& t) { return t.first == f; });
    if (it == terms.end()) terms.emplace_back(f, std::to_string(c + 1));
    else it->second += "+" + std::to_string(c + 1);
  }
  std::string text;
  for (const auto& [f, cases] : terms) text += (text.empty() ? "" : " ") + f + "*(" + cases + ")";
  return text;
}

TZelKombData TCaseCombinator::ExchangeData() const {
  TZelKombData d = data_;
  d.CaseCount = CaseCount();
  d.GroupCount = int32_t(groups_.size());
  d.CaseGroups = caseGroups_;
  d.GroupValuesC.resize(groups_.size(), 0);
  d.GroupValuesA.clear();
  d.GroupValuesB.clear();
  d.GroupData.resize(groups_.size(), TZelCsopData_3A{});
  for (size_t k = 0; k < groups_.size(); ++k) {
    const TCombinatorGroup& g = groups_[k];
    d.GroupValuesA.push_back(g.Kind);
    d.GroupValuesB.push_back(g.OneAtATime ? 1 : 0);
    double* v = d.GroupData[k].Values;
    v[0] = g.GammaSup;
    v[1] = g.GammaInf;
    v[2] = g.Psi0;
    v[3] = g.Psi1;
    v[4] = g.Psi2;
  }
  d.Options[0] = set_;
  d.HasData = 1;
  d.HasGroupData = 1;
  return d;
}

bool TCaseCombinator::WriteExchangeFile(const std::string& fileName,
                                        const std::vector<TCaseFactors>& combinations) const {
  std::string text = CmbFileHead(ExchangeData());
  text += " " + std::to_string(combinations.size()) + "\r\n";
  for (size_t k = 0; k < combinations.size(); ++k)
    text += "C" + std::to_string(k + 1) + " " + Terms(combinations[k]) + "\r\n";
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return bool(out);
}
