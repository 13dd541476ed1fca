/*
 * Builds a combination's label in two passes over the model's load cases. The first gathers what a
 * factor can depend on beyond its own case: an accidental member, the number of short-term
 * variable members and the reference kind. The second asks the rule handed in by the caller for
 * the part and factor of each case and collects the terms in four strings, joined at the end. Both
 * rules branch on the model's rule set and share one helper for the Romanian one.
 */
#include "design/rcbeam/surface/GoverningCombinationText.h"

#include "loads/data/DBTeherCsoportObj.h"

namespace {

// Case 10 is bit 1 of byte 1; numbers outside 1 .. 104 count as not being members, which keeps the
// index inside the 13 bytes.
bool GovTextMember(const uint8_t (&members)[13], int32_t c) {
  return c >= 1 && c <= 13 * 8 && (members[(c - 1) / 8] >> ((c - 1) % 8) & 1) != 0;
}

TCombinationScan GovTextScan(const TGoverningModel& m, int32_t leading, int32_t leading2,
                             const uint8_t (&members)[13]) {
  TCombinationScan scan;
  scan.Leading = leading;
  scan.Leading2 = leading2;
  for (int32_t c = 1; c <= m.CaseCount; ++c) {
    const TGovGroup* g = m.GroupOf(c);
    if (!g || !GovTextMember(members, c)) continue;
    if (g->Kind == gkAccidental) scan.Accidental = true;
    if (g->Kind == gkVariable && !g->LongTerm) ++scan.ShortTermVariables;
  }
  // The second leading case decides when there is one: a variable leading case beside an
  // accidental second one gives an accidental reference.
  const TGovGroup* ref = m.GroupOf(leading2 != 0 ? leading2 : leading);
  scan.ReferenceKind = ref ? ref->Kind : uint8_t(gkVariable);
  return scan;
}

// The Romanian rules place only members, the permanent ones first.
bool GovTextRomanian(const TCombinationScan& scan, const TGovGroup& g, bool member, bool service,
                     TCombinationEntry& entry) {
  if (!member) return false;
  const bool a = scan.Accidental;
  if (g.Kind == gkPermanent) {
    entry = {cpPermanent, service || a ? 1.0 : g.GammaF};
  } else if (g.Kind == gkVariable && g.LongTerm) {
    entry = {cpOther, service || a ? 1.0 : g.GammaF};
  } else if (g.Kind == gkVariable) {
    // With GammaF 1.2 and a combination factor of 0.9 the design label shows 1.08 and the service
    // label 0.9; an accidental member replaces both by Alpha.
    const double together = TDBTeherCsoportObj::CombinationFactor(scan.ShortTermVariables);
    entry = {cpOther, a ? g.Alpha : service ? together : g.GammaF * together};
  } else {
    entry = {cpOther, 1.0};
  }
  return true;
}

}  // namespace

bool DesignCombinationFactors(const TGoverningModel& m, const TCombinationScan& scan, const TGovGroup& g, int32_t c,
                              bool member, TCombinationEntry& entry) {
  if (m.Rules == TRuleSet::Romanian) return GovTextRomanian(scan, g, member, false, entry);
  if (m.Rules == TRuleSet::HungarianDutch) {
    // Tested before membership, so the leading case is placed even when its bit is not set.
    if (c == scan.Leading) {
      entry = {g.Kind == gkAccidental ? cpAccidental : cpLeading, g.GammaF * (m.Dutch ? g.Psi1 : g.Mu)};
    } else if (!member) {
      return false;
    } else if (g.Kind == gkPermanent) {
      entry = {cpPermanent, m.Dutch && scan.Leading == 0 ? g.Psi2 : g.GammaF};
    } else {
      entry = {cpOther, m.Dutch ? g.GammaF * g.Alpha : g.GammaF * g.Mu * g.Alpha};
    }
    return true;
  }
  const uint8_t ref = scan.ReferenceKind;
  // Both leading cases come through here, each by its own kind: a variable one beside an
  // accidental second one gets Psi1, the accidental one 1.0 in its own part.
  if (c == scan.Leading || c == scan.Leading2) {
    if (g.Kind == gkAccidental) entry = {cpAccidental, 1.0};
    else if (g.Kind == gkSeismic) entry = {cpAccidental, g.GammaF};
    else entry = {cpLeading, ref == gkAccidental ? g.Psi1 : g.GammaF};
  } else if (!member) {
    return false;
  } else if (g.Kind == gkPermanent) {
    entry = {cpPermanent, ref == gkSeismic ? 1.0 : g.GammaF};
  } else {
    entry = {cpOther, ref == gkVariable ? g.GammaF * g.Alpha : g.Psi2};
  }
  return true;
}

bool ServiceCombinationFactors(const TGoverningModel& m, const TCombinationScan& scan, const TGovGroup& g, int32_t c,
                               bool member, TCombinationEntry& entry) {
  if (m.Rules == TRuleSet::Romanian) return GovTextRomanian(scan, g, member, true, entry);
  if (m.Rules == TRuleSet::HungarianDutch) {
    if (c == scan.Leading) {
      entry = {g.Kind == gkAccidental ? cpAccidental : cpLeading, m.Dutch ? g.Psi1 : g.Mu};
    } else if (!member) {
      return false;
    } else if (g.Kind == gkPermanent) {
      entry = {cpPermanent, 1.0};
    } else {
      entry = {cpOther, m.Dutch ? g.Alpha : g.Alpha * g.Mu};
    }
    return true;
  }
  // The serviceability setting: 1 characteristic, 2 frequent, any other
  // value quasi-permanent.
  if (c == scan.Leading) {
    if (m.Setting == 1) entry = {cpLeading, 1.0};
    else if (m.Setting == 2) entry = {cpLeading, g.Psi1};
    else entry = {cpOther, g.Psi2};
  } else if (!member) {
    return false;
  } else if (g.Kind == gkPermanent) {
    entry = {cpPermanent, 1.0};
  } else {
    entry = {cpOther, m.Setting == 1 ? g.Alpha : g.Psi2};
  }
  return true;
}

std::string GoverningCombinationText(const TGoverningModel& m, TCombinationFactorRule rule, int32_t leading,
                                     int32_t leading2, const uint8_t (&members)[13]) {
  if (!m.Valid || rule == nullptr) return {};
  const TCombinationScan scan = GovTextScan(m, leading, leading2, members);
  std::string parts[4];
  for (int32_t c = 1; c <= m.CaseCount; ++c) {
    const TGovGroup* g = m.GroupOf(c);
    TCombinationEntry entry;
    if (!g || !rule(m, scan, *g, c, GovTextMember(members, c), entry)) continue;
    const std::string term = MemberText(m.CaseNames[size_t(c)], entry.Factor);
    std::string& part = parts[entry.Part];
    if (entry.Part == cpLeading || entry.Part == cpAccidental) {
      // Replaces even with an empty term, whereas the added parts skip empty terms so that no
      // stray "+" appears.
      part = term;
    } else if (!term.empty()) {
      if (!part.empty()) part += "+";
      part += term;
    }
  }
  // The argument order is that of the label, not of the enum's values.
  return GoverningLabel(parts[cpPermanent], parts[cpAccidental], parts[cpLeading], parts[cpOther]);
}
