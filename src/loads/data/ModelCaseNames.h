// The model's load cases as the critical combination lists name their
// terms: a case's name with its factor, and the kind of its load group.
#pragma once

#include <cstdint>
#include <string>

#include "loads/data/MertKombListObj.h"

class TKorvDataBase;

class TModelCaseNames : public TCaseNames {
 public:
  explicit TModelCaseNames(const TKorvDataBase& db) : db_(db) {}
  std::string Term(int32_t loadCase, double factor) const override;
  // 0 for a case in no group (or none at all).
  int32_t GroupKind(int32_t loadCase) const override;

 private:
  const TKorvDataBase& db_;
};
