#include "loads/data/ModelCaseNames.h"

#include "foundation/text/TextProcs.h"
#include "loads/data/DBTeherCsoportObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "model/core/KorvDataBase.h"

std::string TModelCaseNames::Term(int32_t loadCase, double factor) const {
  if (loadCase < 1 || loadCase > db_.LoadCases().Count()) return {};
  return FactorPrefix(db_.LoadCases().CaseName(loadCase), factor);
}

int32_t TModelCaseNames::GroupKind(int32_t loadCase) const {
  TTeherEsetRec c{};
  if (loadCase < 1 || loadCase > db_.LoadCases().Count() || !db_.LoadCases().GetLoadCase(loadCase, c)) return 0;
  const int32_t group = c.Group;
  TTeherCsoportRec g{};
  if (group < 1 || group > db_.LoadGroups().Count() || !db_.LoadGroups().GetGroup(group, g)) return 0;
  return g.Kind;
}
