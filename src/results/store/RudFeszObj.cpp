/*
 * Derives beam stresses from the stored section forces and reduces them to extremes. The per-case
 * Build makes one record per force record and reuses the forces' index, so one (result, beam,
 * section) address reaches both. The envelope and governing builds first run that Build if it is
 * empty, then write two runs per beam: entries 1 to B hold minima and B + 1 to 2B maxima, B being
 * the beam count. Parallel stores under the same record numbers remember which result or
 * combination gave a value. Explaining a governing value reads the per-case stresses again, so
 * they must still be in place.
 */
#include "results/store/RudFeszObj.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/stores/PackedField.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "results/store/GoverningRules.h"
#include "results/store/ProgressRange.h"
#include "results/store/ResultSets.h"
#include "results/store/RudIgeObj.h"
#include "results/store/TeherKapcsObj.h"
#include "sections/SzelvenyRec.h"

namespace {

// Progress phase codes of the model database (not text ids).
constexpr int32_t kPhaseStresses = 11020, kPhaseEnvelope = 11021, kPhaseGoverning = 11022;
constexpr int32_t kIndexBytes = 5;

bool UsableDivisor(double d) { return d != 0 && std::isfinite(d); }

// A stress that is no number, or beyond a single's range, comes only from
// a damaged record or section: it reads as 0, never as an infinity.
float StoredStress(double v) {
  // Narrowing comes before the test: 1e39 is finite as a double but does not fit a float, so
  // testing v itself would let it through.
  const float f = float(v);
  return std::isfinite(f) ? f : 0.0f;
}

// With 4 points, slots 1..4, 10 and 11 pass. Slot 12 would pass too, so callers that walk groups
// of six test against kStressSlots first.
bool StressSlotValid(const TRudFeszRec& r, int32_t slot) { return slot > kStressPointSlots || slot <= r.PointCount; }

// Result numbers in ascending order. The envelope starts from the first of them and lets ties stay
// with the earlier one, so this order decides which result is named as the source.
std::vector<int32_t> StressIncluded(const TStatikaIEredmObj& set, int32_t available) {
  std::vector<int32_t> r;
  const TTeherKapcsObj* flags = set.GetEnvelopeFlags();
  if (!flags) return r;
  for (int32_t i = 1; i <= set.ResultCount() && i <= flags->Count() && i <= available; ++i)
    if (flags->GetValue(i)) r.push_back(i);
  return r;
}

// Append ignores the wanted number, so new entries have to come in ascending order without gaps; a
// skipped one would shift all that follow.
void PutIndexEntry(TSwapFile& index, int64_t at, int32_t first, uint8_t count) {
  uint8_t header[kIndexBytes];
  std::memcpy(header, &first, 4);
  header[4] = count;
  if (at > index.Count())
    index.Append(header);
  else
    index.Put(at, header);
}

// Slots 1..6 as the first group of six, 7..11 (and a zero) as the second.
void StressChunk(const TRudFeszRec& r, int32_t chunk, float (&v)[6]) {
  for (int32_t k = 0; k < 6; ++k) {
    // Group 1 with k = 3 is slot 6 + 3 + 1 = 10, tau y; k = 5 gives slot 12, the padding zero.
    const int32_t slot = chunk * 6 + k + 1;
    v[k] = slot <= kStressSlots && StressSlotValid(r, slot) ? StressSlot(r, slot) : 0.0f;
  }
}

}  // namespace

float StressSlot(const TRudFeszRec& r, int32_t slot) {
  if (slot >= 1 && slot <= kStressPointSlots) return r.Stress[slot - 1];
  return slot == 10 ? r.TauY : slot == 11 ? r.TauZ : 0.0f;
}

void SetStressSlot(TRudFeszRec& r, int32_t slot, float v) {
  if (slot >= 1 && slot <= kStressPointSlots)
    r.Stress[slot - 1] = v;
  else if (slot == 10)
    r.TauY = v;
  else if (slot == 11)
    r.TauZ = v;
}

void FindStressPoints(TRudFeszRec& r) {
  const int32_t n = std::min<int32_t>(r.PointCount, kStressPointSlots);
  if (n == 0) {
    r.MinPoint = r.MaxPoint = 0;
    return;
  }
  int32_t lo = 1, hi = 1;
  // Strict comparisons keep the first of equal points: 5, -2, 5, -2 gives MaxPoint 1 and MinPoint
  // 2.
  for (int32_t i = 2; i <= n; ++i) {
    const float v = r.Stress[i - 1];
    if (v > r.Stress[hi - 1])
      hi = i;
    else if (v < r.Stress[lo - 1])
      lo = i;
  }
  r.MinPoint = uint8_t(lo);
  r.MaxPoint = uint8_t(hi);
}

TRudFeszRec BeamSectionStresses(const TSzelvenyRec& s, const TRudIgeRec& f) {
  TRudFeszRec r{};
  r.x = f.x;
  const double A = s.A, Iy = s.Iy, Iz = s.Iz, Iyz = s.Iyz;
  const double D = Iy * Iz - Iyz * Iyz;
  if (!UsableDivisor(A) || !UsableDivisor(D)) return r;
  // v[3], the torsion, is passed over, as none of the formulas below uses it.
  const double N = f.v[0], Vy = f.v[1], Vz = f.v[2], My = f.v[4], Mz = f.v[5];
  const int32_t n = std::min<int32_t>(s.StressPointCount, kStressPointSlots);
  for (int32_t i = 0; i < n; ++i) {
    const double y = s.StressPoints[i].y, z = s.StressPoints[i].z;
    // Bending about axes that need not be principal. With Iyz = 0 it shrinks to N/A + My·z/Iy −
    // Mz·y/Iz: N = 100, A = 10, My = 20, Mz = 0, Iy = Iz = 50 and z = 5 give 10 + 2 = 12.
    r.Stress[i] = StoredStress(N / A + (My * Iz + Mz * Iyz) * z / D - (Mz * Iy + My * Iyz) * y / D);
  }
  const double Ay = s.Ay, Az = s.Az;
  // Without a usable shear area the full area A serves, which has already passed as a divisor.
  r.TauY = StoredStress(Vy / (UsableDivisor(Ay) ? Ay : A));
  r.TauZ = StoredStress(Vz / (UsableDivisor(Az) ? Az : A));
  // Has to precede FindStressPoints, which reads PointCount and would otherwise set both point
  // numbers to 0.
  r.PointCount = uint8_t(n);
  FindStressPoints(r);
  return r;
}

// --- Per case ---

void TRudFeszObj::Create(int32_t beamCount) {
  beamCount_ = std::max(beamCount, 0);
  CreateSimple(kIndexBytes, int32_t(sizeof(TRudFeszRec)));
}

bool TRudFeszObj::GetIndexEntry(int32_t result, int32_t beam, TResultIndexRec& e) const {
  e = TResultIndexRec{};
  if (beam < 1 || beam > beamCount_ || result < 1) return false;
  // Entries lie result after result: with 4 beams, result 3 and beam 2 is entry 2 * 4 + 2 = 10.
  const int64_t at = int64_t(result - 1) * beamCount_ + beam;
  uint8_t header[kIndexBytes];
  if (at > Count() || !GetItem(at, header)) return false;
  std::memcpy(&e, header, kIndexBytes);
  return true;
}

bool TRudFeszObj::GetRecord(int64_t record, TRudFeszRec& r) const {
  if (record >= 1 && record <= SubItemTotal() && DataStore().Get(record, &r)) return true;
  r = TRudFeszRec{};
  return false;
}

bool TRudFeszObj::GetStress(int32_t result, int32_t beam, int32_t section, TRudFeszRec& r) const {
  TResultIndexRec e;
  if (!GetIndexEntry(result, beam, e) || section < 1 || section > e.Count) {
    r = TRudFeszRec{};
    return false;
  }
  // Sections count from 1 within the run: First = 21 and section 3 is record 23.
  return GetRecord(int64_t(e.First) + section - 1, r);
}

void TRudFeszObj::Build() {
  // Clearing comes before the checks, so a mismatch with the force object leaves this one empty
  // rather than stale.
  Clear();
  const int32_t B = beamCount_;
  if (B < 1 || forces_.BeamCount() != B || forces_.ResultCount() < 1) return;
  // The section of beam k: the k-th line of beam kind.
  std::vector<TSzelvenyRec> sections;
  TDBVonalObj& lines = db_.Lines();
  for (int64_t i = 1; i <= lines.Count() && int32_t(sections.size()) < B; ++i) {
    if (lines.GetKind(i) != lkBeam) continue;
    TLineAttrRec a;
    lines.GetAttr(i, a);
    TSzelvenyRec s{};
    if (!db_.Sections().GetSection(Val(a.Section), s)) s = TSzelvenyRec{};
    sections.push_back(s);
  }
  // If there are fewer beam lines than beams, the rest get a zeroed section, whose area of 0 makes
  // BeamSectionStresses return zeros.
  sections.resize(size_t(B), TSzelvenyRec{});
  const int32_t results = forces_.ResultCount();
  TProgressRange progress(db_, kPhaseStresses, results);
  // A run whose forces cannot be read is skipped below and keeps these zeros under its index
  // entry.
  DataStore().ZeroRange(1, forces_.SubItemTotal());
  // A beam's run of sections is read and written in one piece.
  std::vector<TRudIgeRec> in;
  std::vector<TRudFeszRec> out;
  for (int32_t r = 1; r <= results; ++r) {
    for (int32_t b = 1; b <= B; ++b) {
      TResultIndexRec e;
      forces_.GetIndexEntry(r, b, e);
      // Copied unchanged, so stress record n belongs to force record n. Empty runs get an entry
      // too, which keeps the numbering free of gaps.
      PutIndexEntry(IndexStore(), int64_t(r - 1) * B + b, e.First, e.Count);
      if (e.Count < 1) continue;
      in.resize(e.Count);
      out.resize(e.Count);
      if (!forces_.DataStore().GetRange(e.First, e.Count, in.data())) continue;
      for (size_t p = 0; p < in.size(); ++p) out[p] = BeamSectionStresses(sections[size_t(b - 1)], in[p]);
      DataStore().PutRange(e.First, e.Count, out.data());
    }
    db_.ProgressStep();
  }
}

// --- Envelope ---

void TBurkRudFeszObj::Create(int32_t beamCount) {
  TRudFeszObj::Create(beamCount);
  // Source records share their numbers with the stress records, so the two stores are created,
  // cleared and filled together.
  source_.Create(int32_t(sizeof(TRudFeszSourceRec)));
}

void TBurkRudFeszObj::Clear() {
  TRudFeszObj::Clear();
  source_.Clear();
}

bool TBurkRudFeszObj::GetSource(int64_t record, TRudFeszSourceRec& s) const {
  if (source_.Get(record, &s)) return true;
  s = TRudFeszSourceRec{};
  return false;
}

void TBurkRudFeszObj::Prepare() {
  if (perCase_.Empty()) perCase_.Build();
  Clear();
  const int32_t B = beamCount_;
  if (B < 1 || perCase_.BeamCount() != B || perCase_.Empty()) return;
  // Entries divided by beams is the number of results at hand: 30 entries for 10 beams are 3
  // results.
  const std::vector<int32_t> included = StressIncluded(set_, int32_t(perCase_.Count() / B));
  if (included.empty()) return;
  TProgressRange progress(db_, kPhaseEnvelope, double(included.size()));
  const int32_t r0 = included.front();
  int32_t next = 1;
  // Both halves start as copies of the first included result, so no artificial start values are
  // needed. next runs on over both, which puts the maxima behind the minima.
  for (int part = 0; part < 2; ++part)
    for (int32_t b = 1; b <= B; ++b) {
      TResultIndexRec e;
      perCase_.GetIndexEntry(r0, b, e);
      PutIndexEntry(IndexStore(), IndexStore().Count() + 1, next, e.Count);
      for (int32_t p = 0; p < e.Count; ++p) {
        TRudFeszRec r;
        perCase_.GetRecord(int64_t(e.First) + p, r);
        DataStore().Append(&r);
        TRudFeszSourceRec src;
        for (int32_t k = 0; k < kStressSlots; ++k) src.Result[k] = int16_t(r0);
        source_.Append(&src);
      }
      next += e.Count;
    }
  // The seeding used up the first included result, so this is that result's step.
  db_.ProgressStep();
  // Each beam's run is read and written in one piece.
  std::vector<TRudFeszRec> ins, outs;
  std::vector<TRudFeszSourceRec> srcs;
  for (size_t i = 1; i < included.size(); ++i) {
    const int32_t res = included[i];
    for (int part = 0; part < 2; ++part)
      for (int32_t b = 1; b <= B; ++b) {
        TResultIndexRec e, mine;
        if (!perCase_.GetIndexEntry(res, b, e) || !GetIndexEntry(part + 1, b, mine)) continue;
        // The shorter count bounds the buffers, so a longer run cannot spill into the next beam's
        // records.
        const int32_t n = std::min<int32_t>(e.Count, mine.Count);
        if (n < 1) continue;
        ins.assign(size_t(n), TRudFeszRec{});
        outs.assign(size_t(n), TRudFeszRec{});
        srcs.assign(size_t(n), TRudFeszSourceRec{});
        perCase_.DataStore().GetRange(e.First, n, ins.data());
        DataStore().GetRange(mine.First, n, outs.data());
        source_.GetRange(mine.First, n, srcs.data());
        bool runChanged = false;
        for (int32_t p = 0; p < n; ++p) {
          const TRudFeszRec& in = ins[size_t(p)];
          TRudFeszRec& out = outs[size_t(p)];
          TRudFeszSourceRec& src = srcs[size_t(p)];
          bool changed = false;
          // Strictly: on equal values the earlier result stays.
          // Packed fields are compared and written by value.
          const auto beyond = [part](float v, float have) { return part == 0 ? v < have : v > have; };
          const int32_t points = std::min<int32_t>(in.PointCount, kStressPointSlots);
          for (int32_t k = 0; k < points; ++k) {
            const float v = in.Stress[k];
            if (!beyond(v, out.Stress[k])) continue;
            out.Stress[k] = v;
            src.Result[k] = int16_t(res);
            changed = true;
          }
          if (const float v = in.TauY; beyond(v, out.TauY)) {
            out.TauY = v;
            src.Result[9] = int16_t(res);
            changed = true;
          }
          if (const float v = in.TauZ; beyond(v, out.TauZ)) {
            out.TauZ = v;
            src.Result[10] = int16_t(res);
            changed = true;
          }
          if (!changed) continue;
          // The slots may now come from different results, so the extreme points are found anew.
          // Results with points (3, 5) and (8, 1) give minima (3, 1) with MinPoint 2 and maxima
          // (8, 5) with MaxPoint 1.
          FindStressPoints(out);
          runChanged = true;
        }
        if (!runChanged) continue;
        DataStore().PutRange(mine.First, n, outs.data());
        source_.PutRange(mine.First, n, srcs.data());
      }
    db_.ProgressStep();
  }
}

// --- Governing ---

void TMertRudFeszObj::Create(int32_t beamCount) {
  // Built on the per-case base rather than the envelope: here combinations_ takes the place of
  // source_ and shares the record numbers.
  TRudFeszObj::Create(beamCount);
  combinations_.Create(int32_t(sizeof(TCombRec)));
}

void TMertRudFeszObj::Clear() {
  TRudFeszObj::Clear();
  combinations_.Clear();
  buildError_.clear();
  buildFailed_ = false;
}

bool TMertRudFeszObj::GetCombinationRecord(int64_t record, TCombRec& c) const {
  if (combinations_.Get(record, &c)) return true;
  c = TCombRec{};
  return false;
}

bool TMertRudFeszObj::Build() {
  if (perCase_.Empty()) perCase_.Build();
  Clear();
  const int32_t B = beamCount_;
  if (B < 1 || perCase_.BeamCount() != B || perCase_.Empty()) return true;
  // The load groups are fetched anew for a build, while ExplainBeam later asks the cache without a
  // reset.
  model_.Reset();
  const TGoverningModel& model = model_.Get(db_);
  if (!model.Valid) {
    buildError_ = model.Error;
    buildFailed_ = true;
    return false;
  }
  TProgressRange progress(db_, kPhaseGoverning, B);
  // S counts the sections of all beams in result 1 and is the distance from a minimum record to
  // its maximum.
  int64_t S = 0;
  for (int32_t b = 1; b <= B; ++b) {
    TResultIndexRec e;
    perCase_.GetIndexEntry(1, b, e);
    S += e.Count;
  }
  DataStore().ZeroRange(1, 2 * S);
  combinations_.ZeroRange(1, 2 * S);
  // Minima numbered from 1, maxima from S + 1, each run as result 1's.
  for (int32_t part = 0; part < 2; ++part) {
    // Runs of 3 and 4 sections give S = 7: minima take records 1..3 and 4..7, maxima 8..10 and
    // 11..14.
    int64_t next = 1 + part * S;
    for (int32_t b = 1; b <= B; ++b) {
      TResultIndexRec e;
      perCase_.GetIndexEntry(1, b, e);
      PutIndexEntry(IndexStore(), int64_t(part) * B + b, int32_t(next), e.Count);
      next += e.Count;
    }
  }
  std::vector<TGoverningPoint> points;
  for (int32_t b = 1; b <= B; ++b) {
    TResultIndexRec e, mine;
    perCase_.GetIndexEntry(1, b, e);
    GetIndexEntry(1, b, mine);
    // Two groups of six slots per section.
    BuildGoverningForces(model, 2 * e.Count,
                         [&](int32_t loadCase, int32_t point, float (&v)[6]) {
                           TRudFeszRec r;
                           // A point carries six components, so one section makes two points:
                           // points 5 and 6 are groups 0 and 1 of section 3.
                           perCase_.GetStress(loadCase, b, (point - 1) / 2 + 1, r);
                           StressChunk(r, (point - 1) % 2, v);
                         },
                         points);
    for (int32_t s = 0; s < e.Count; ++s) {
      TRudFeszRec first;
      perCase_.GetRecord(int64_t(e.First) + s, first);
      TRudFeszRec lo{}, hi{};
      lo.x = hi.x = first.x;
      lo.PointCount = hi.PointCount = first.PointCount;
      TCombRec loComb{}, hiComb{};
      for (int32_t chunk = 0; chunk < 2; ++chunk) {
        const TGoverningPoint& g = points[size_t(2 * s + chunk)];
        for (int32_t k = 0; k < 6; ++k) {
          const int32_t slot = chunk * 6 + k + 1;
          // Skipped slots keep the 0 of the fresh records: the padding slot 12 and points the
          // section does not have.
          if (slot > kStressSlots || !StressSlotValid(first, slot)) continue;
          SetStressSlot(lo, slot, g.Min[k]);
          SetStressSlot(hi, slot, g.Max[k]);
        }
        loComb[size_t(chunk)] = g.MinComb;
        hiComb[size_t(chunk)] = g.MaxComb;
      }
      FindStressPoints(lo);
      FindStressPoints(hi);
      const int64_t at = int64_t(mine.First) + s;
      DataStore().Put(at, &lo);
      DataStore().Put(at + S, &hi);
      combinations_.Put(at, &loComb);
      combinations_.Put(at + S, &hiComb);
    }
    db_.ProgressStep();
  }
  return true;
}

void TMertRudFeszObj::Explain(int32_t line, int32_t resultId, int32_t section, int32_t extremeKind,
                              std::string& text, TRudFeszRec& record) {
  TDBVonalObj& lines = db_.Lines();
  int32_t beam = 0;
  // Any other line leaves beam at 0, which the index lookup in ExplainBeam refuses, so text and
  // record come back empty.
  if (line >= 1 && line <= lines.Count() && lines.GetKind(line) == lkBeam) beam = lines.GetResultIndex(line);
  ExplainBeam(beam, resultId, section, extremeKind, text, record);
}

void TMertRudFeszObj::ExplainBeam(int32_t beam, int32_t resultId, int32_t section, int32_t extremeKind,
                                  std::string& text, TRudFeszRec& record) {
  text.clear();
  record = TRudFeszRec{};
  TResultIndexRec e;
  if (resultId < 37 || resultId > 41 || (extremeKind != 1 && extremeKind != 2) ||
      !GetIndexEntry(extremeKind, beam, e) || section < 1 || section > e.Count)
    return;
  const int64_t at = int64_t(e.First) + section - 1;
  TRudFeszRec governing;
  TCombRec comb;
  if (!GetRecord(at, governing) || !GetCombinationRecord(at, comb)) return;
  // Ids 37 and 39 both lead to the minimum point. The point numbers come from the governing record
  // itself, and 0 there means a section without stress points, which ends the search.
  const int32_t slot = resultId == 40 ? 10 : resultId == 41 ? 11 : resultId == 38 ? governing.MaxPoint : governing.MinPoint;
  if (slot < 1) return;
  const TGoverningModel& model = model_.Get(db_);
  if (!model.Valid) return;
  // Slot 10 is group 9 / 6 = 1 and component 9 % 6 + 1 = 4.
  const int32_t chunk = (slot - 1) / 6, component = (slot - 1) % 6 + 1;
  TExplained out;
  ExplainForces(model, comb[size_t(chunk)], extremeKind, component, perCase_.Count() > 0 ? int32_t(perCase_.Count() / beamCount_) : 0,
                [&](int32_t loadCase, float (&v)[6]) {
                  TRudFeszRec r;
                  perCase_.GetStress(loadCase, beam, section, r);
                  StressChunk(r, chunk, v);
                },
                out);
  text = out.Text;
  record.x = governing.x;
  record.PointCount = governing.PointCount;
  // The other slots follow the same factors: seismic cases by the sign of
  // the sum so far, as the rebuild does for its own group.
  std::vector<double> sum(kStressSlots + 1, 0.0);
  for (int pass = 0; pass < 2; ++pass)
  for (size_t c = 1; c <= out.Descriptor.Factors.size(); ++c) {
    // Factors count from 0 but cases from 1. CaseType is indexed by the case number itself, and a
    // case past its end is taken as not seismic.
    const float f = out.Descriptor.Factors[c - 1];
    const bool seismic = c < model.CaseType.size() && model.CaseType[c] == 2;
    // Seismic cases last.
    if (f == 0 || seismic != (pass == 1)) continue;
    TRudFeszRec r;
    perCase_.GetStress(int32_t(c), beam, section, r);
    for (int32_t s = 1; s <= kStressSlots; ++s) {
      if (!StressSlotValid(governing, s)) continue;
      const double v = StressSlot(r, s);
      // A sum of -10 with factor 1.5 and value 4 or -4 becomes -16; a sum of 0 counts as positive.
      // The explained slot adds f·v as it stands.
      sum[size_t(s)] += seismic && s != slot ? f * std::fabs(v) * (sum[size_t(s)] < 0 ? -1 : 1) : f * v;
    }
  }
  for (int32_t s = 1; s <= kStressSlots; ++s)
    if (StressSlotValid(governing, s)) SetStressSlot(record, s, float(sum[size_t(s)]));
  // Comes after the sums are stored, so within the explained group the values from ExplainForces
  // replace them.
  for (int32_t k = 0; k < 6; ++k) {
    const int32_t s = chunk * 6 + k + 1;
    if (s <= kStressSlots && StressSlotValid(governing, s)) SetStressSlot(record, s, out.v[k]);
  }
  FindStressPoints(record);
}
