// The program's own load combinator, bound in place of the outside
// combination library: its settings (which case belongs to which group, each
// group's kind and factors, the combination set), read from and written to
// the exchange file, and the generation of the combinations of a design code.
//
// How the exchange file's free values are used here:
// - per group, list A: the kind (0 permanent, 1 variable, 2 accidental);
//   list B: 1 when the group's cases act one at a time (alternatives), 0 when
//   they act together; list C: kept as it came;
// - per group, the seven reals: unfavourable partial factor, favourable
//   partial factor, psi0, psi1, psi2; the last two are kept as they came;
// - option 1: the combination set (TCombinationSet); the others and the
//   header's third value are kept as they came.
// Only permanent groups use the favourable factor: a variable or accidental
// action that relieves is left out of the combination, as the codes'
// favourable factor 0 for them says. A group acting one at a time gives
// each of its cases as an alternative; at most one of them is in a
// combination.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "loads/data/DBZelKomb.h"

enum TCombinationSet : int32_t {
  csUltimate = 0,          // fundamental: persistent and transient situations
  csAccidental = 1,
  csCharacteristic = 2,
  csFrequent = 3,
  csQuasiPermanent = 4,
};
constexpr int32_t kCombinationSetCount = 5;

struct TCombinatorGroup {
  int32_t Kind = 1;  // TLoadGroupKind: permanent, variable or accidental
  bool OneAtATime = false;
  double GammaSup = 0, GammaInf = 0, Psi0 = 0, Psi1 = 0, Psi2 = 0;
  bool operator==(const TCombinatorGroup&) const = default;
};

// One generated combination: the factor of case i at i - 1.
using TCaseFactors = std::vector<double>;

class TCaseCombinator {
 public:
  // More combinations than the critical combination list can name.
  static constexpr size_t kMaxCombinations = 5000;

  // The code's settings for caseCount cases without earlier data: case 1
  // permanent, every other case a variable group of its own.
  TCaseCombinator(int32_t combinatorCode, int32_t caseCount);

  int32_t CombinatorCode() const { return data_.CombinatorCode; }
  int32_t CaseCount() const { return int32_t(caseGroups_.size()); }
  // The case's group (1-based case), 0 for none.
  int32_t CaseGroup(int32_t c) const { return caseGroups_.at(size_t(c - 1)); }
  const std::vector<int32_t>& CaseGroups() const { return caseGroups_; }
  const std::vector<TCombinatorGroup>& Groups() const { return groups_; }
  TCombinationSet Set() const { return set_; }

  // The code's factors of a group of that kind.
  TCombinatorGroup DefaultGroup(int32_t kind) const;

  // Why settings are refused: program text ids, the case or group at where.
  enum TSettingsFault : int32_t {
    kTextNoSuchGroup = 15732,          // case where names a group that does not exist
    kTextUnknownKind = 15733,          // group where is not permanent, variable or accidental
    kTextBadFactor = 15734,            // a partial factor of group where is negative or no number
    kTextBadCombinationFactor = 15735  // a combination factor of group where lies outside 0..1
  };
  // Settings typed in (one group per case, the groups, the set): 0, or the
  // fault with nothing changed.
  int32_t SetSettings(const std::vector<int32_t>& caseGroups, const std::vector<TCombinatorGroup>& groups,
                      TCombinationSet set, int32_t& where);

  // The settings the program handed over in the exchange file (its lines 1
  // to 7, and the group reals when it holds them); a missing file leaves
  // the defaults. False when the file is there but damaged: nothing changes.
  // Cases the program counts beyond the file's become variable groups of
  // their own; the file's cases beyond the count are dropped.
  bool ReadExchangeFile(const std::string& fileName);

  // The combinations of the chosen set, without duplicates; false when
  // there would be more than kMaxCombinations.
  bool Generate(std::vector<TCaseFactors>& combinations) const;

  // The whole exchange file: the settings, the count and one line per
  // combination ("C1 1.35*(1+2) 1.5*(3)"), "." as decimal point.
  bool WriteExchangeFile(const std::string& fileName, const std::vector<TCaseFactors>& combinations) const;
  // The terms of one combination line, without its label.
  static std::string Terms(const TCaseFactors& factors);

 private:
  TZelKombData ExchangeData() const;

  TZelKombData data_;  // the values kept as they came
  std::vector<int32_t> caseGroups_;
  std::vector<TCombinatorGroup> groups_;
  TCombinationSet set_ = csUltimate;
};
