#include "results/store/GoverningRules.h"

#include "foundation/text/TextProcs.h"
#include "model/core/KorvDataBase.h"

bool TGoverningModel::Load(TKorvDataBase&) { return false; }

const TGovGroup* TGoverningModel::GroupOf(int32_t c) const {
  if (c < 1 || c >= int32_t(CaseGroup.size())) return nullptr;
  const int32_t g = CaseGroup[size_t(c)];
  return g >= 1 && g <= int32_t(Groups.size()) ? &Groups[size_t(g - 1)] : nullptr;
}

TCaseSet13 TGoverningModel::PermanentSet() const {
  TCaseSet13 s{};
  for (const TGovGroup& g : Groups)
    if (g.Kind == gkPermanent)
      for (int32_t c : g.Cases) AddToMemberSet(s, c);
  return s;
}

void BuildGoverningForces(const TGoverningModel&, int32_t, const TPointReader&, std::vector<TGoverningPoint>& out) {
  out.clear();
}

void BuildGoverningDisplacements(const TGoverningModel&, int32_t, const TPointReader&,
                                 std::vector<TGoverningDispPoint>& out) {
  out.clear();
}

void ExplainForces(const TGoverningModel&, const TGoverningCombRec&, int32_t, int32_t, int32_t, const TCaseReader&,
                   TExplained& out) {
  out = TExplained{};
}

void ExplainDisplacements(const TGoverningModel&, const TGoverningDispCombRec&, int32_t, int32_t, int32_t,
                          const TCaseReader&, TExplained& out) {
  out = TExplained{};
}

double SimultaneityFactor(int32_t n) {
  if (n <= 0) return 0;
  if (n == 1) return 1.0;
  if (n <= 3) return 0.9;
  return 0.8;
}

std::string MemberText(const std::string& name, double factor) { return FactorPrefix(name, factor); }

std::string GoverningLabel(const std::string& permanent, const std::string& accidental, const std::string& leading,
                           const std::string& accompanying) {
  std::string text;
  if (!permanent.empty()) text += "[" + permanent + "]";
  if (!accidental.empty()) text += (text.empty() ? "<" : " <") + accidental + ">";
  if (!leading.empty()) text += (text.empty() ? "{" : " {") + leading + "}";
  if (!accompanying.empty()) text += " (" + accompanying + ")";
  return text;
}
