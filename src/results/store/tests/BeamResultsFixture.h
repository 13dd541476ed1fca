// Small models with beams and load groups, and result files written for
// them as the analysis writes its beam force blocks, for the tests, the fuzz
// seeds and the benchmarks of the result store.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/stores/PackedFile.h"
#include "loads/data/DBTeherCsoportObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/tests/ModelFixture.h"
#include "results/store/FamilyRecords.h"
#include "results/store/KvEredmFile.h"
#include "results/store/ResultSets.h"
#include "sections/SzelvenyRec.h"

namespace beamfix {

// The values of a section under test with the number of its stress points.
struct TSectionSpec {
  const char* what;
  double A, Ay, Az, Iy, Iz, Iyz;
  int points;
};

// The section of c with its stress points at yz (c.points of them used).
inline TSzelvenyRec SectionWithStressPoints(const TSectionSpec& c, const float (&yz)[9][2]) {
  TSzelvenyRec s{};
  s.A = c.A;
  s.Ay = c.Ay;
  s.Az = c.Az;
  s.Iy = c.Iy;
  s.Iz = c.Iz;
  s.Iyz = c.Iyz;
  s.StressPointCount = uint8_t(c.points);
  for (int i = 0; i < 9; ++i) s.StressPoints[i] = TStressPoint{yz[i][0], yz[i][1]};
  return s;
}

// A model, the result file written for it and the static set read from it.
struct TResultModel {
  // The set bound to the file as written so far.
  TStatikaIEredmObj& Open() {
    set = std::make_unique<TStatikaIEredmObj>(db);
    set->Open(file);
    return *set;
  }
  TKorvDataBase db;
  TPackedFile file;
  std::unique_ptr<TStatikaIEredmObj> set;
};

// beams beam elements in a row: line i from node i to node i + 1.
inline void AddBeams(TKorvDataBase& db, int32_t beams) {
  const int64_t first = db.Nodes().Count() + 1;
  for (int32_t i = 0; i <= beams; ++i) db.Nodes().AddNode({double(i), 0, 0}, 0, true, 0);
  for (int32_t i = 0; i < beams; ++i)
    fixture::AddLine(db, int32_t(first + i), int32_t(first + i + 1), lkBeam);
}

struct TGroupSpec {
  uint8_t Kind;
  bool Companion;
  double Factors[6];  // gammaF, gammaA, alpha (psi0), psi1 (psit), psi2 (gamma2), mu
};

inline int64_t AddGroup(TKorvDataBase& db, const std::string& name, const TGroupSpec& g) {
  TTeherCsoportRec r{};
  TDBTeherCsoportObj::SetGroupName(r, name);
  r.Kind = g.Kind;
  r.Simultaneous = g.Companion ? 1 : 0;
  std::memcpy(r.Factors, g.Factors, sizeof r.Factors);
  return db.LoadGroups().AddGroup(r);
}

// Load case c (added when missing) with its name, group and type.
inline void SetCase(TKorvDataBase& db, int32_t c, const std::string& name, uint8_t group, uint8_t type = 0) {
  fixture::AddLoadCases(db, c);
  TTeherEsetRec r{};
  db.LoadCases().GetLoadCase(c, r);
  TDBTeherEsetObj::SetCaseName(r, name);
  r.Group = group;
  r.Type = type;
  db.LoadCases().PutZeroGap(c, &r);
}

// The groups of the result benchmarks: G permanent, Q1 (leading) and Q2
// variable, A accidental, E seismic; cases 1..10 in G, ..25 in Q1, ..40 in
// Q2, ..45 in A and the rest seismic cases of E.
inline void AddFiveGroupCases(TKorvDataBase& db, int32_t cases) {
  AddGroup(db, "G", {gkPermanent, false, {1.35, 1.0, 0, 0, 1.0, 1.0}});
  AddGroup(db, "Q1", {gkVariable, true, {1.5, 0, 0.7, 0.5, 0.3, 1.0}});
  AddGroup(db, "Q2", {gkVariable, false, {1.5, 0, 0.6, 0.2, 0.0, 1.0}});
  AddGroup(db, "A", {gkAccidental, false, {1.0, 0, 0, 0, 0, 1.0}});
  AddGroup(db, "E", {gkSeismic, false, {1.0, 0, 0, 0, 0, 1.0}});
  for (int32_t c = 1; c <= cases; ++c) {
    const uint8_t g = c <= 10 ? 1 : c <= 25 ? 2 : c <= 40 ? 3 : c <= 45 ? 4 : 5;
    SetCase(db, c, "C" + std::to_string(c), g, g == 5 ? 2 : 0);
  }
}

// Two beams, case 1 in the permanent group G and case 2 without a group:
// the model the result requests and their change notices are tried on.
inline void AddTwoBeamsOfTwoCases(TKorvDataBase& db) {
  AddBeams(db, 2);
  AddGroup(db, "G", {gkPermanent, false, {1.35, 1, 0, 0, 1, 1}});
  SetCase(db, 1, "G", 1);
  SetCase(db, 2, "L2", 0);
}

// A reproducible value of component k (1..6) of result r, beam b, section s.
inline float Value(int32_t r, int32_t b, int32_t s, int32_t k) {
  uint32_t h = uint32_t(r) * 2654435761u ^ uint32_t(b) * 40503u ^ uint32_t(s) * 9973u ^ uint32_t(k) * 131071u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return float(int32_t(h % 2001u) - 1000) / 100.0f;
}

using TValueFn = std::function<float(int32_t r, int32_t b, int32_t s, int32_t k)>;

// Blocks 124 and 354 (and 340) of results results for beams beams with
// sections[b - 1] sections each, x running over unit-length bars.
inline void WriteBeamForces(TPackedFile& f, int32_t beams, int32_t results, const std::vector<int32_t>& sections,
                            const TValueFn& value = Value) {
  std::vector<uint8_t> index, data, caseIndex;
  int32_t next = 1;
  for (int32_t r = 1; r <= results; ++r) {
    for (int32_t b = 1; b <= beams; ++b) {
      const int32_t n = sections[size_t(b - 1)];
      const TResultIndexRec e{next, uint8_t(n)};
      const auto* p = reinterpret_cast<const uint8_t*>(&e);
      index.insert(index.end(), p, p + sizeof e);
      for (int32_t s = 1; s <= n; ++s) {
        TRudIgeRec rec{};
        rec.x = n > 1 ? float(s - 1) / float(n - 1) : 0.0f;
        for (int32_t k = 1; k <= 6; ++k) rec.v[k - 1] = value(r, b, s, k);
        const auto* q = reinterpret_cast<const uint8_t*>(&rec);
        data.insert(data.end(), q, q + sizeof rec);
      }
      next += n;
    }
    const int32_t entry[2] = {r, 1};
    const auto* q = reinterpret_cast<const uint8_t*>(entry);
    caseIndex.insert(caseIndex.end(), q, q + 8);
  }
  for (uint16_t id : {rblk::kBeamIndex, rblk::kBeamForces, rblk::kResultIndex}) f.DeleteBlock(id);
  f.WriteBlock(rblk::kBeamIndex, index.data(), int32_t(index.size()));
  f.WriteBlock(rblk::kBeamForces, data.data(), int32_t(data.size()));
  f.WriteBlock(rblk::kResultIndex, caseIndex.data(), int32_t(caseIndex.size()));
}

// Block 317 of results results for the model's nodes.
inline void WriteNodeDisplacements(TPackedFile& f, int32_t nodes, int32_t results, const TValueFn& value = Value) {
  std::vector<float> v;
  for (int32_t r = 1; r <= results; ++r)
    for (int32_t n = 1; n <= nodes; ++n)
      for (int32_t k = 1; k <= 6; ++k) v.push_back(value(r, n, 0, k));
  f.DeleteBlock(rblk::kNodeDisplacements);
  f.WriteBlock(rblk::kNodeDisplacements, v.data(), int32_t(v.size() * sizeof(float)));
}

}  // namespace beamfix
