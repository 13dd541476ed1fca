// A simply supported beam of two elements for the tests of the bar results
// read through the real analysis: nodes 1 (0), 2 (L/2), 3 (L); line 1 runs
// 1 -> 2, line 2 runs 3 -> 2 (against the chain); pinned at node 1, on a
// roller at node 3; case c loads both lines uniformly by c times q.
#pragma once

#include <cstdint>

#include "analysis/tests/AnalysedModels.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"

namespace two_element_beam {

inline constexpr double kBeamSpan = 4;
inline constexpr float kBeamLoad = -10;  // kN/m, downwards

inline void BuildTwoElementBeam(TKorvDataBase& db, int32_t cases = 1) {
  db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
  db.Nodes().AddNode({kBeamSpan / 2, 0, 0}, 0, false, 0);
  db.Nodes().AddNode({kBeamSpan, 0, 0}, 0, false, 0);
  analysed::AddSteel(db);
  const int64_t a = analysed::AddBar(db, 1, 2, lkBeam);
  const int64_t b = analysed::AddBar(db, 3, 2, lkBeam);
  for (const int32_t n : {1, 3}) {
    TSupportRec r{};
    r.Node = n;
    for (double& k : r.Stiffness) k = 1e12;
    r.Stiffness[4] = 0;
    if (n == 3) r.Stiffness[0] = 0;
    db.Supports().AddSupport(r);
  }
  fixture::AddLoadCases(db, cases);
  for (int32_t c = 1; c <= cases; ++c)
    for (const int64_t l : {a, b}) {
      TTeherRec load = fixture::MakeLoad(c, int32_t(l), 4);
      SetLoadSingle(load, 17, kBeamLoad * float(c));
      SetLoadSingle(load, 41, kBeamLoad * float(c));
      SetLoadByte(load, 57, 'G');
      SetLoadSingle(load, 58, 0);
      SetLoadSingle(load, 62, float(kBeamSpan / 2));
      db.Loads().Append(&load);
    }
}

}  // namespace two_element_beam
