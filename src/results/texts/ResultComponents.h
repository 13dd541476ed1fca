// The result components a result page offers for a result set, case and case
// kind: a tree of group titles (object 0) and components (their result id),
// the depth given by the leading underscores of each text, as the tree
// combos of the result windows take it. Built afresh from the model, the
// result file and the design code on every call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TKorvDataBase;

struct TResultComponentItem {
  std::string Text;
  int32_t Id = 0;
  bool operator==(const TResultComponentItem&) const = default;
};

// List kinds: the pages that show results.
enum TResultListKind : int32_t {
  rlStatic = 0, rlVibration = 1, rlBuckling = 2, rlConcreteDesign = 3, rlSteelDesign = 4,
};

// resultSet: 1 linear, 2 nonlinear static; caseKind: 0 one result, 1-3 an
// envelope, 4-6 a governing combination.
std::vector<TResultComponentItem> BuildResultComponents(TKorvDataBase& db, int32_t listKind, int32_t resultSet,
                                                        int32_t caseId, uint8_t caseKind);
