/*
 * Turns rib forces into normal and shear stresses at the rib nodes, then condenses them over the
 * results. TBordaFeszObj::Build writes one page of ribs per result; TBurkBordaFeszObj::Prepare and
 * TMertBordaFeszObj::Build read those pages through perCase_, building them first when empty, and
 * store 2 x ribs records, minima before maxima. Side stores under the same record numbers keep the
 * result or the combination behind a value. ExplainRib goes back from a governing value to its
 * combination, so it finds something only after a Build that stored records.
 */
#include "results/store/BordaFeszObj.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/stores/PackedField.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "results/store/EnvelopedResults.h"
#include "results/store/GoverningRules.h"
#include "results/store/ProgressRange.h"
#include "results/store/ResultSets.h"
#include "results/store/RibGoverning.h"
#include "results/store/RudFeszObj.h"
#include "sections/SzelvenyRec.h"

namespace {

// Progress phase codes of the model database (not text ids).
constexpr int32_t kPhaseStresses = 11014, kPhaseEnvelope = 11015, kPhaseGoverning = 11016;
// Handed to ProcessChanges before the rib forces are used.
constexpr int kRequestRibForces = 36;

// Whether slot s (0-based: points 0..8, shears 9 and 10) holds a value.
bool RibSlotValid(const TBordaFeszRec& r, int32_t s) {
  // With PointCount 4, slots 0..3, 9 and 10 are valid and 4..8 are not. The min keeps a larger
  // count from reaching into the shear slots.
  return s >= kStressPointSlots || s < std::min<int32_t>(r.PointCount, kStressPointSlots);
}

// Records run rib by rib within a result, counted from 1: with 5 ribs, result 3, rib 2 is record 2
// x 5 + 2 = 12. The output is zeroed on failure too, so callers here may ignore the return value.
bool ReadRibStress(const TSwapFile& store, int32_t ribs, int32_t result, int32_t rib, TBordaFeszRec& r) {
  r = TBordaFeszRec{};
  if (ribs < 1 || result < 1 || rib < 1 || rib > ribs) return false;
  const int64_t at = int64_t(result - 1) * ribs + rib;
  if (at > store.Count() || !store.Get(at, &r)) {
    r = TBordaFeszRec{};
    return false;
  }
  return true;
}

// The 33 values of a record, node-major; slots without a value read 0.
void FlattenRibStress(const TBordaFeszRec& r, float* v) {
  // Index = node x 11 + slot, both from 0, so tau z of the last node lands at 2 x 11 + 10 = 32.
  // ExplainRib computes its chosen index the same way.
  for (int32_t node = 0; node < kRibNodes; ++node)
    for (int32_t s = 0; s < kRibStressSlots; ++s)
      v[node * kRibStressSlots + s] = RibSlotValid(r, s) ? r.v[node][s] : 0.0f;
}

// The three nodes' stresses of one rib record from its section.
TBordaFeszRec RibStresses(const TSzelvenyRec& section, const TBordaIgeRec& force) {
  TBordaFeszRec out{};
  for (int32_t node = 0; node < kRibNodes; ++node) {
    TRudIgeRec f{};
    // A plain byte copy: it relies on a rib node's forces and the beam force record holding the
    // same components in the same order.
    std::memcpy(f.v, force.v[node], sizeof f.v);
    const TRudFeszRec s = BeamSectionStresses(section, f);
    for (int32_t i = 0; i < kStressPointSlots; ++i) out.v[node][i] = s.Stress[i];
    out.v[node][9] = s.TauY;
    out.v[node][10] = s.TauZ;
    out.MinPoint[node] = s.MinPoint;
    out.MaxPoint[node] = s.MaxPoint;
    out.PointCount = s.PointCount;
  }
  return out;
}

}  // namespace

void FindRibStressPoints(TBordaFeszRec& r) {
  // A stored count above nine must not run the search into the shear slots, which are no stress
  // points.
  const int32_t n = std::min<int32_t>(r.PointCount, kStressPointSlots);
  for (int32_t node = 0; node < kRibNodes; ++node) {
    if (n == 0) {
      r.MinPoint[node] = r.MaxPoint[node] = 0;
      continue;
    }
    // Both searches start at point 1 and compare strictly, so stresses 3, -1, 3, -1 give MinPoint
    // 2 and MaxPoint 1. The else is enough because a value above the largest so far cannot also be
    // below the smallest.
    int32_t lo = 1, hi = 1;
    for (int32_t i = 2; i <= n; ++i) {
      const float v = r.v[node][i - 1];
      if (v > r.v[node][hi - 1])
        hi = i;
      else if (v < r.v[node][lo - 1])
        lo = i;
    }
    r.MinPoint[node] = uint8_t(lo);
    r.MaxPoint[node] = uint8_t(hi);
  }
}

// --- Per result ---

TBordaFeszObj::TBordaFeszObj(TKorvDataBase& db, int32_t ribCount, TBordaIgeObj& forces)
    : db_(db), ribCount_(std::max(ribCount, 0)), forces_(forces) {
  TSwapFile::Create(int32_t(sizeof(TBordaFeszRec)));
}

bool TBordaFeszObj::GetStress(int32_t result, int32_t rib, TBordaFeszRec& r) const {
  return ReadRibStress(*this, ribCount_, result, rib, r);
}

// The store is cleared before anything can return early, so a build that finds no usable forces
// leaves Empty() true and the envelope or governing build tries again next time.
void TBordaFeszObj::Build() {
  TSwapFile::Clear();
  db_.ProcessChanges({kRequestRibForces});
  if (!forces_.Loaded()) forces_.Load();
  const int32_t R = ribCount_;
  if (R < 1 || forces_.RibCount() != R || forces_.Empty()) return;
  // The section of rib k: the k-th line of rib kind.
  std::vector<TSzelvenyRec> sections;
  TDBVonalObj& lines = db_.Lines();
  // Ribs are matched to lines by order alone: lines of other kinds are passed over without using
  // up a rib number.
  for (int64_t i = 1; i <= lines.Count() && int32_t(sections.size()) < R; ++i) {
    if (lines.GetKind(i) != lkRib) continue;
    TLineAttrRec a{};
    lines.GetAttr(i, a);
    TSzelvenyRec s{};
    // A section that is not found still takes its place as an empty record; skipping it would
    // shift the sections of all later ribs by one.
    if (!db_.Sections().GetSection(Val(a.Section), s)) s = TSzelvenyRec{};
    sections.push_back(s);
  }
  // With fewer rib lines than force records the tail is padded, so the indexing by rib below stays
  // in range.
  sections.resize(size_t(R), TSzelvenyRec{});
  const int32_t results = forces_.ResultCount();
  TProgressRange progress(db_, kPhaseStresses, results);
  std::vector<TBordaFeszRec> page(static_cast<size_t>(R));
  TBordaIgeRec force;
  for (int32_t r = 1; r <= results; ++r) {
    for (int32_t k = 1; k <= R; ++k) {
      forces_.GetForce(r, k, force);
      page[size_t(k - 1)] = RibStresses(sections[size_t(k - 1)], force);
    }
    // One write per result: with 4 ribs, result 3 starts at record 9.
    PutRange(int64_t(r - 1) * R + 1, R, page.data());
    db_.ProgressStep();
  }
}

// --- Envelope ---

TBurkBordaFeszObj::TBurkBordaFeszObj(TKorvDataBase& db, int32_t ribCount, TStatikaIEredmObj& set,
                                     TBordaIgeObj& forces, TBordaFeszObj& perCase)
    : TBordaFeszObj(db, ribCount, forces), set_(set), perCase_(perCase) {
  source_.Create(int32_t(sizeof(TBordaFeszSourceRec)));
}

// Values and their sources go together, so a source record cannot outlive the value it belongs to.
void TBurkBordaFeszObj::Clear() {
  TSwapFile::Clear();
  source_.Clear();
}

bool TBurkBordaFeszObj::GetSource(int32_t extremeKind, int32_t rib, TBordaFeszSourceRec& s) const {
  return GetRibExtremeRecord(source_, ribCount_, extremeKind, rib, s);
}

// The per-result stresses are made before this object is cleared and filled; an early return then
// leaves it empty.
void TBurkBordaFeszObj::Prepare() {
  if (perCase_.Empty()) perCase_.Build();
  Clear();
  const int32_t R = ribCount_;
  if (R < 1 || perCase_.RibCount() != R || perCase_.Empty()) return;
  const std::vector<int32_t> included = EnvelopedResults(set_, perCase_.ResultCount());
  if (included.empty()) return;
  TProgressRange progress(db_, kPhaseEnvelope, double(included.size()));
  // Minima fill the first half and maxima the second: with 3 ribs, rib 2 sits at indices 1 and 4,
  // stored as records 2 and 5.
  std::vector<TBordaFeszRec> value(2 * size_t(R));
  std::vector<TBordaFeszSourceRec> source(2 * size_t(R));
  // Sources are 16-bit, so a result number above 32767 is recorded as 0.
  const int16_t first = included.front() <= INT16_MAX ? int16_t(included.front()) : int16_t(0);
  for (int32_t k = 0; k < R; ++k) {
    // Both halves start from a real result, not from zero; otherwise a stress that is positive in
    // all results would get the minimum 0.
    perCase_.GetStress(included.front(), k + 1, value[size_t(k)]);
    value[size_t(R + k)] = value[size_t(k)];
    for (int32_t node = 0; node < kRibNodes; ++node)
      for (int32_t s = 0; s < kRibStressSlots; ++s)
        source[size_t(k)].Result[node][s] = source[size_t(R + k)].Result[node][s] = first;
  }
  db_.ProgressStep();
  TBordaFeszRec in;
  for (size_t n = 1; n < included.size(); ++n) {
    const int32_t res = included[n];
    const int16_t tag = res <= INT16_MAX ? int16_t(res) : int16_t(0);
    for (int32_t k = 0; k < R; ++k) {
      perCase_.GetStress(res, k + 1, in);
      for (int32_t part = 0; part < 2; ++part) {
        TBordaFeszRec& out = value[size_t(part * R + k)];
        TBordaFeszSourceRec& src = source[size_t(part * R + k)];
        bool changed = false;
        for (int32_t node = 0; node < kRibNodes; ++node)
          for (int32_t s = 0; s < kRibStressSlots; ++s) {
            if (!RibSlotValid(in, s)) continue;
            const float v = in.v[node][s];
            // Strictly: on equal values the earlier result stays.
            if (part == 0 ? v < out.v[node][s] : v > out.v[node][s]) {
              out.v[node][s] = v;
              src.Result[node][s] = tag;
              changed = true;
            }
          }
        // The envelope mixes values of several results, so the points copied from the first result
        // no longer hold once a value moves. The shear slots also set the flag, which merely
        // repeats the search.
        if (changed) FindRibStressPoints(out);
      }
    }
    db_.ProgressStep();
  }
  PutRange(1, 2 * int64_t(R), value.data());
  source_.PutRange(1, 2 * int64_t(R), source.data());
}

// --- Governing ---

TMertBordaFeszObj::TMertBordaFeszObj(TKorvDataBase& db, int32_t ribCount, TStatikaIEredmObj& set,
                                     TBordaIgeObj& forces, TBordaFeszObj& perCase)
    : TBurkBordaFeszObj(db, ribCount, set, forces, perCase) {
  combinations_.Create(int32_t(sizeof(TBordaFeszCombRec)));
}

void TMertBordaFeszObj::Clear() {
  TBurkBordaFeszObj::Clear();
  combinations_.Clear();
  buildError_.clear();
  buildFailed_ = false;
}

bool TMertBordaFeszObj::GetCombinationRecord(int32_t extremeKind, int32_t rib, TBordaFeszCombRec& c) const {
  return GetRibExtremeRecord(combinations_, ribCount_, extremeKind, rib, c);
}

// True also covers having nothing to build; false is kept for an invalid model, with the message
// in buildError_. Clear runs before these exits, so an old error does not linger.
bool TMertBordaFeszObj::Build() {
  if (perCase_.Empty()) perCase_.Build();
  Clear();
  const int32_t R = ribCount_;
  if (R < 1 || perCase_.RibCount() != R || perCase_.Empty()) return true;
  // A rebuild reads the load groups afresh; ExplainRib later asks the cache without a reset.
  model_.Reset();
  const TGoverningModel& model = model_.Get(db_);
  if (!model.Valid) {
    // Refused before anything was stored.
    buildError_ = model.Error;
    buildFailed_ = true;
    return false;
  }
  TProgressRange progress(db_, kPhaseGoverning, R);
  // Rib k writes records k and R + k in one round, so both halves are laid out with zeros before
  // the loop.
  ZeroRange(1, 2 * int64_t(R));
  combinations_.ZeroRange(1, 2 * int64_t(R));
  std::vector<TGoverningValue> values;
  TBordaFeszRec rec;
  for (int32_t k = 1; k <= R; ++k) {
    BuildGoverningRecord(
        model, kRibStressValues,
        [&](int32_t c, float* v) {
          perCase_.GetStress(c, k, rec);
          FlattenRibStress(rec, v);
        },
        values);
    TBordaFeszRec first;
    // Result 1 can supply the point count for the whole rib, as Build uses one section per rib for
    // all results.
    perCase_.GetStress(1, k, first);
    TBordaFeszRec lo{}, hi{};
    lo.PointCount = hi.PointCount = first.PointCount;
    TBordaFeszCombRec loComb{}, hiComb{};
    for (int32_t i = 0; i < kRibStressValues; ++i) {
      // Undoes the flattening: i = 27 is node 2, slot 5, both from 0.
      const int32_t node = i / kRibStressSlots, s = i % kRibStressSlots;
      const TGoverningValue& g = values[size_t(i)];
      // Slots without a stress point keep 0 in both records, as they do in the per-result ones.
      if (RibSlotValid(first, s)) {
        lo.v[node][s] = g.Min;
        hi.v[node][s] = g.Max;
      }
      SetGoverningCombination(loComb, hiComb, i, g);
    }
    FindRibStressPoints(lo);
    FindRibStressPoints(hi);
    Put(k, &lo);
    Put(int64_t(R) + k, &hi);
    combinations_.Put(k, &loComb);
    combinations_.Put(int64_t(R) + k, &hiComb);
    db_.ProgressStep();
  }
  return true;
}

// Text and record are emptied first, so any early return hands back an empty answer instead of the
// caller's old one.
void TMertBordaFeszObj::ExplainRib(int32_t rib, int32_t resultId, int32_t node, int32_t extremeKind,
                                   std::string& text, TBordaFeszRec& record) {
  text.clear();
  record = TBordaFeszRec{};
  TBordaFeszRec governing;
  TBordaFeszCombRec comb;
  if (resultId < 37 || resultId > 41 || node < 1 || node > kRibNodes || !GetStress(extremeKind, rib, governing) ||
      !GetCombinationRecord(extremeKind, rib, comb))
    return;
  record.PointCount = governing.PointCount;
  const int32_t n = node - 1;
  int32_t slot = 0;  // 1-based
  // Ids 37 to 39 take their slot from the governing record's own points; 39 follows the extreme,
  // the smallest point for kind 1 and the largest otherwise. The shears have fixed slots.
  switch (resultId) {
    case 37: slot = governing.MinPoint[n]; break;
    case 38: slot = governing.MaxPoint[n]; break;
    case 39: slot = extremeKind == 1 ? governing.MinPoint[n] : governing.MaxPoint[n]; break;
    case 40: slot = 10; break;
    default: slot = 11; break;
  }
  // A section without stress points has point number 0, which would index before the node's first
  // value.
  if (slot < 1 || slot > kRibStressSlots) return;
  const TGoverningModel& model = model_.Get(db_);
  if (!model.Valid) return;
  // Node 2 with tau y gives 1 x 11 + 10 - 1 = 20.
  const int32_t chosen = n * kRibStressSlots + slot - 1;
  // The set's own count comes first; the per-result stresses stand in when it has none.
  const int32_t results = set_.ResultCount() > 0 ? set_.ResultCount() : perCase_.ResultCount();
  std::vector<float> values;
  TExplained e;
  TBordaFeszRec rec;
  ExplainRecord(
      model, comb.Leading[chosen], comb.Leading2[chosen], comb.Members[chosen], extremeKind, kRibStressValues,
      chosen, results,
      [&](int32_t c, float* v) {
        perCase_.GetStress(c, rib, rec);
        FlattenRibStress(rec, v);
      },
      [&](int32_t k) { return k == chosen; }, values, e);
  text = e.Text;
  for (int32_t i = 0; i < kRibStressValues; ++i) {
    const int32_t at = i / kRibStressSlots, s = i % kRibStressSlots;
    if (RibSlotValid(governing, s)) record.v[at][s] = values[size_t(i)];
  }
  // Points are searched anew in this combination's stresses; they can differ from those of the
  // governing record, whose values may come from different combinations.
  FindRibStressPoints(record);
}

void TMertBordaFeszObj::Explain(int64_t line, int32_t resultId, int32_t node, int32_t extremeKind,
                                std::string& text, TBordaFeszRec& record) {
  // A line that is no rib leaves 0, which the range check in GetStress rejects, so the answer
  // stays empty.
  int32_t rib = 0;
  if (line >= 1 && line <= db_.LineCount() && db_.Lines().GetKind(line) == lkRib)
    rib = db_.Lines().GetResultIndex(line);
  ExplainRib(rib, resultId, node, extremeKind, text, record);
}
