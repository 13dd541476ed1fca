// The label of the load combination behind a governing design record: the
// leading case byte, the second leading case byte and the member set a
// record keeps are turned back into the combination's cases with their
// factors, in the four parts "[permanent] <accidental> {leading} (other)".
// The required reinforcement labels its combinations with the partial
// factors of the design combination, the crack widths with the factors of
// the service combination; both join their parts the same way, only the
// rule that places a case and gives its factor differs.
#pragma once

#include <cstdint>
#include <string>

#include "results/store/GoverningRules.h"

// The parts of a label. A permanent or an other entry is added with "+";
// a leading or an accidental entry replaces the one before it.
enum TCombinationPart : uint8_t { cpPermanent = 0, cpLeading = 1, cpOther = 2, cpAccidental = 3 };

// Where a case goes and the factor written in front of its name (1: the
// name alone).
struct TCombinationEntry {
  TCombinationPart Part = cpOther;
  double Factor = 1;
};

// What a rule knows of the combination besides the case it places.
struct TCombinationScan {
  int32_t Leading = 0, Leading2 = 0;
  // Some member belongs to an accidental group.
  bool Accidental = false;
  // The members in variable groups that are not long-term ones.
  int32_t ShortTermVariables = 0;
  // The group kind of the second leading case when there is one, else that
  // of the leading case, else variable.
  uint8_t ReferenceKind = 1;
};

// Places load case c of group g (member: c is in the member set); false
// leaves the case out of the label.
using TCombinationFactorRule = bool (*)(const TGoverningModel& m, const TCombinationScan& scan, const TGovGroup& g,
                                        int32_t c, bool member, TCombinationEntry& entry);

// The design combination: the partial factors of the design code's rules.
bool DesignCombinationFactors(const TGoverningModel& m, const TCombinationScan& scan, const TGovGroup& g, int32_t c,
                              bool member, TCombinationEntry& entry);
// The service combination of the model's serviceability setting (the one
// the crack widths take their forces with).
bool ServiceCombinationFactors(const TGoverningModel& m, const TCombinationScan& scan, const TGovGroup& g, int32_t c,
                               bool member, TCombinationEntry& entry);

// The label of the combination of leading case, second leading case and
// members (bit i - 1 of the 13 bytes: case i), every load case of the model
// in order placed by the rule; cases without a group are left out. Empty
// for a model that was not loaded.
std::string GoverningCombinationText(const TGoverningModel& m, TCombinationFactorRule rule, int32_t leading,
                                     int32_t leading2, const uint8_t (&members)[13]);
