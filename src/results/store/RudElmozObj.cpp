/*
 * Derives resultants, envelopes and governing extremes of beam displacements from the per-case
 * store. Each extreme store keeps one run of sections per beam, all minima first and then all
 * maxima, with source or combination records under the same numbers. Components are compared in
 * global or bar axes, but the stored values are in bar axes. An explanation finds its data through
 * the index, so a build or load has to come first. The second-order variant copies two finished
 * results and takes its combination names by numbers from a block of the packed file.
 */
#include "results/store/RudElmozObj.h"

#include <cmath>
#include <cstring>

#include "foundation/stores/PackedFile.h"
#include "loads/data/MertKombListObj.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "results/store/GoverningRules.h"
#include "results/store/ProgressRange.h"
#include "results/store/ResultSets.h"
#include "results/store/TeherKapcsObj.h"

namespace {

// Progress phase code of the model database (not a text id).
constexpr int32_t kPhaseEnvelope = 11019;
constexpr int32_t kIndexBytes = int32_t(sizeof(TResultIndexRec));
constexpr int32_t kNumberBytes = 24;  // six int32

std::vector<int32_t> IncludedBarResults(const TStatikaIEredmObj& set) {
  std::vector<int32_t> r;
  const TTeherKapcsObj* flags = set.GetEnvelopeFlags();
  if (!flags) return r;
  for (int32_t i = 1; i <= set.ResultCount() && i <= flags->Count(); ++i)
    if (flags->GetValue(i)) r.push_back(i);
  return r;
}

TBarDisplacementValues ValuesOf(const TRudIgeRec& r) {
  TBarDisplacementValues v;
  std::memcpy(v.data(), r.v, sizeof r.v);
  return v;
}

// Translations and rotations are turned as two separate triples. The way back uses the transposed
// matrix, which undoes the turn as long as the axes are perpendicular unit vectors. With the bar's
// first axis along global Y, a local (5, 0, 0) becomes (0, 5, 0) and turns back to (5, 0, 0).
TBarDisplacementValues Turn(const TLocalFrame& m, const TBarDisplacementValues& v, bool toGlobal) {
  TBarDisplacementValues out{};
  for (size_t part = 0; part < 2; ++part) {
    const double a = v[3 * part], b = v[3 * part + 1], c = v[3 * part + 2];
    for (size_t i = 0; i < 3; ++i) {
      // Rows of m are the bar's axes in global coordinates.
      const double x = toGlobal ? m[0][int(i)] * a + m[1][int(i)] * b + m[2][int(i)] * c
                                : m[i].x * a + m[i].y * b + m[i].z * c;
      out[3 * part + i] = float(x);
    }
  }
  return out;
}

}  // namespace

bool TRudEredoElmozdulasObj::GetRecord(int64_t record, TRudEredoElmozdulasRec& r) const {
  if (Get(record, &r)) return true;
  r = TRudEredoElmozdulasRec{};
  return false;
}

// Appends one resultant per data record, in order, so both stores share their numbering. The store
// is emptied first, so a repeated call rebuilds it instead of extending it. Translations of 3, 4
// and 0 give 5.
void TRudElmozObj::BuildResultants() {
  if (!resultants_) {
    resultants_ = std::make_unique<TRudEredoElmozdulasObj>();
    resultants_->Create();
  }
  resultants_->Clear();
  for (int64_t n = 1; n <= SubItemTotal(); ++n) {
    TRudIgeRec r;
    GetRecord(n, r);
    const TRudEredoElmozdulasRec out{
        float(std::sqrt(double(r.v[0]) * r.v[0] + double(r.v[1]) * r.v[1] + double(r.v[2]) * r.v[2])),
        float(std::sqrt(double(r.v[3]) * r.v[3] + double(r.v[4]) * r.v[4] + double(r.v[5]) * r.v[5]))};
    resultants_->Append(&out);
  }
}

std::vector<TLocalFrame> BeamFrames(TKorvDataBase& db) {
  std::vector<TLocalFrame> frames;
  const TDBVonalObj& lines = db.Lines();
  for (int64_t line = 1; line <= lines.Count(); ++line) {
    if (lines.GetKind(line) != lkBeam) continue;
    TLocalFrame m;
    lines.GetLocalSystem(line, m);
    frames.push_back(m);
  }
  return frames;
}

TBarDisplacementValues BarToGlobal(const TLocalFrame& m, const TBarDisplacementValues& v) { return Turn(m, v, true); }
TBarDisplacementValues GlobalToBar(const TLocalFrame& m, const TBarDisplacementValues& v) { return Turn(m, v, false); }

// --- Envelopes ---

void TBurkRudElmozObj::Create(int32_t beamCount) {
  CreateInMemory(beamCount);
  source_.Create(int32_t(sizeof(TEnvelopeSourceRec)));
}

void TBurkRudElmozObj::Clear() {
  TByteIndexFile::Clear();
  source_.Clear();
}

bool TBurkRudElmozObj::GetSource(int64_t record, TEnvelopeSourceRec& s) const {
  if (source_.Get(record, &s)) return true;
  s = TEnvelopeSourceRec{};
  return false;
}

// Clears before the checks, so a build that cannot run leaves an empty envelope instead of an
// outdated one. Missing per-case resultants are built here too, even when no result is included.
void TBurkRudElmozObj::Build(bool global) {
  if (!perCase_.Resultants()) perCase_.BuildResultants();
  Clear();
  const int32_t beams = beamCount_;
  const std::vector<int32_t> included = IncludedBarResults(set_);
  if (included.empty() || perCase_.Count() == 0 || perCase_.BeamCount() != beams || beams < 1) return;
  const std::vector<TLocalFrame> frames = BeamFrames(db_);
  if (int32_t(frames.size()) != beams) return;
  TProgressRange progress(db_, kPhaseEnvelope, double(included.size()));
  // The layout of the first included result: each beam's run at the same
  // place of the minima (from 1) and the maxima (from S + 1).
  std::vector<int64_t> start(size_t(beams) + 1, 0);
  std::vector<uint8_t> counts(size_t(beams) + 1, 0);
  int64_t S = 0;
  for (int32_t b = 1; b <= beams; ++b) {
    TResultIndexRec e;
    perCase_.GetIndexEntry(included.front(), b, e);
    // With beams of 3 and 2 sections, start is 0 and 3 and S is 5, so the second beam has its
    // minima at records 4 and 5 and its maxima at 9 and 10.
    start[size_t(b)] = S;
    counts[size_t(b)] = e.Count;
    S += e.Count;
  }
  // Built in memory, one run of a result read whole at a time, and stored
  // at the end.
  std::vector<TRudIgeRec> data(size_t(2 * S));
  std::vector<TEnvelopeSourceRec> sources(size_t(2 * S));
  std::vector<TBarDisplacementValues> compared(size_t(2 * S));
  // A section count is a byte, so 255 records hold the longest run.
  std::vector<TRudIgeRec> run(255);
  bool first = true;
  for (const int32_t r : included) {
    for (int32_t b = 1; b <= beams; ++b) {
      const uint8_t n = counts[size_t(b)];
      TResultIndexRec e;
      // A beam whose section count differs from the layout is skipped for this result, as its
      // sections could not be matched one to one.
      if (n == 0 || !perCase_.GetIndexEntry(r, b, e) || e.Count != n) continue;
      if (!perCase_.DataStore().GetRange(e.First, n, run.data())) continue;
      const TLocalFrame& frame = frames[size_t(b - 1)];
      for (int32_t s = 0; s < n; ++s) {
        TBarDisplacementValues v;
        std::memcpy(v.data(), run[size_t(s)].v, sizeof run[size_t(s)].v);
        if (global) v = BarToGlobal(frame, v);
        for (int part = 0; part < 2; ++part) {
          const size_t at = size_t(part * S + start[size_t(b)] + s);
          // The first included result seeds both minima and maxima, so no artificial start value
          // is needed. Its record also supplies the section position, which later results leave
          // alone.
          if (first) {
            data[at] = run[size_t(s)];
            for (int16_t& x : sources[at].Result) x = int16_t(r);
            compared[at] = v;
            continue;
          }
          TBarDisplacementValues& c = compared[at];
          bool changed = false;
          // Strict comparison keeps the earlier result on a tie: for a minimum, values of 2, -1
          // and -1 in results 1, 2 and 3 name result 2 as the source.
          for (size_t k = 0; k < 6; ++k)
            if (part == 0 ? v[k] < c[k] : v[k] > c[k]) {
              c[k] = v[k];
              sources[at].Result[k] = int16_t(r);
              changed = true;
            }
          if (!changed) continue;
          // One changed global component can alter all three bar components of its triple, so the
          // whole set is turned back afresh. Its values may come from different results, so the
          // record need not be a state that occurred.
          const TBarDisplacementValues local = global ? GlobalToBar(frame, c) : c;
          std::memcpy(data[at].v, local.data(), sizeof data[at].v);
        }
      }
    }
    first = false;
    db_.ProgressStep();
  }
  for (int part = 0; part < 2; ++part)
    for (int32_t b = 1; b <= beams; ++b) {
      // Maxima entries follow all minima entries, so extreme kind 1 or 2 can serve as the result
      // number when the index is read.
      const TResultIndexRec mine{int32_t(part * S + start[size_t(b)] + 1), counts[size_t(b)]};
      IndexStore().Append(&mine);
    }
  DataStore().ZeroRange(1, 2 * S);
  DataStore().PutRange(1, 2 * S, data.data());
  source_.ZeroRange(1, 2 * S);
  source_.PutRange(1, 2 * S, sources.data());
}

// --- Governing ---

void TMertRudElmozObj::Create(int32_t beamCount) {
  CreateInMemory(beamCount);
  combinations_.Create(int32_t(sizeof(TGoverningDispCombRec)));
}

void TMertRudElmozObj::Clear() {
  TByteIndexFile::Clear();
  combinations_.Clear();
  failed_ = false;
  buildError_.clear();
  model_.Reset();
}

bool TMertRudElmozObj::GetCombinationRecord(int64_t record, TGoverningDispCombRec& c) const {
  if (combinations_.Get(record, &c)) return true;
  c = TGoverningDispCombRec{};
  return false;
}

int32_t TMertRudElmozObj::BeamOfLine(int32_t line) const {
  TDBVonalObj& lines = db_.Lines();
  if (line < 1 || line > lines.Count() || lines.GetKind(line) != lkBeam) return 0;
  // A beam's element number counts the beams up to it.
  return lines.GetResultIndex(line);
}

// Returns false only if the model is invalid, keeping its message for BuildError. Missing beams,
// results or matching frames leave the stores empty and still count as success.
bool TMertRudElmozObj::Build(bool global) {
  Clear();
  global_ = global;
  const int32_t beams = beamCount_;
  if (beams < 1 || perCase_.BeamCount() != beams || perCase_.ResultCount() < 1) return true;
  const TGoverningModel& model = model_.Get(db_);
  if (!model.Valid) {
    failed_ = true;
    buildError_ = model.Error;
    return false;
  }
  const std::vector<TLocalFrame> frames = BeamFrames(db_);
  if (int32_t(frames.size()) != beams) return true;
  int64_t S = 0;
  for (int32_t b = 1; b <= beams; ++b) {
    TResultIndexRec e;
    perCase_.GetIndexEntry(1, b, e);
    S += e.Count;
  }
  // Filled with zeros up front, because the loop writes a beam's maxima before the minima of later
  // beams. A section without a governing point keeps its zero record.
  IndexStore().ZeroRange(1, 2 * int64_t(beams));
  DataStore().ZeroRange(1, 2 * S);
  combinations_.ZeroRange(1, 2 * S);
  int64_t next = 1;
  for (int32_t b = 1; b <= beams; ++b) {
    TResultIndexRec e;
    perCase_.GetIndexEntry(1, b, e);
    for (int part = 0; part < 2; ++part) {
      const TResultIndexRec mine{int32_t(next + part * S), e.Count};
      IndexStore().Put(int64_t(part) * beams + b, &mine);
    }
    const TLocalFrame& frame = frames[size_t(b - 1)];
    std::vector<TGoverningDispPoint> points;
    BuildGoverningDisplacements(model, e.Count,
                                [&](int32_t loadCase, int32_t point, float (&v)[6]) {
                                  TRudIgeRec r;
                                  perCase_.GetForce(loadCase, b, r, point);
                                  TBarDisplacementValues x = ValuesOf(r);
                                  // Each case is turned before it is combined, because extremes
                                  // found in bar axes could not be converted afterwards: a turned
                                  // set of extremes is not the extremes of the turned values.
                                  if (global) x = BarToGlobal(frame, x);
                                  std::memcpy(v, x.data(), sizeof v);
                                },
                                points);
    for (int32_t p = 0; p < e.Count && size_t(p) < points.size(); ++p) {
      TRudIgeRec section;
      perCase_.GetForce(1, b, section, p + 1);
      for (int part = 0; part < 2; ++part) {
        TBarDisplacementValues v;
        std::memcpy(v.data(), part == 0 ? points[size_t(p)].Min : points[size_t(p)].Max, sizeof(float) * 6);
        if (global) v = GlobalToBar(frame, v);
        TRudIgeRec out{};
        out.x = section.x;
        std::memcpy(out.v, v.data(), sizeof out.v);
        DataStore().Put(next + p + part * S, &out);
        // The combination's components refer to the axes of comparison, not to the stored bar
        // axes, so Explain has to turn the case values the same way.
        combinations_.Put(next + p + part * S, part == 0 ? &points[size_t(p)].MinComb : &points[size_t(p)].MaxComb);
      }
    }
    next += e.Count;
  }
  return true;
}

// Leaves an empty text and a zero record when the request is out of range or has no combination
// record. Otherwise the stored combination is applied to the section's case values, so the record
// holds what acts together with the chosen component, unlike the stored row of separate extremes.
void TMertRudElmozObj::Explain(int32_t line, int32_t section, int32_t component, int32_t extremeKind,
                               std::string& text, TBarDisplacementValues& record) {
  text.clear();
  record.fill(0);
  const int32_t b = BeamOfLine(line);
  TResultIndexRec e;
  if (b < 1 || component < 1 || component > 6 || !GetIndexEntry(extremeKind, b, e) || section < 1 ||
      section > e.Count || (extremeKind != 1 && extremeKind != 2))
    return;
  TGoverningDispCombRec comb;
  if (!GetCombinationRecord(int64_t(e.First) + section - 1, comb)) return;
  const TGoverningModel& model = model_.Get(db_);
  if (!model.Valid) return;
  TLocalFrame frame{};
  if (global_) db_.Lines().GetLocalSystem(line, frame);
  TExplained out;
  ExplainDisplacements(model, comb, extremeKind, component, perCase_.ResultCount(),
                       [&](int32_t loadCase, float (&v)[6]) {
                         TRudIgeRec r;
                         perCase_.GetForce(loadCase, b, r, section);
                         TBarDisplacementValues x = ValuesOf(r);
                         if (global_) x = BarToGlobal(frame, x);
                         std::memcpy(v, x.data(), sizeof v);
                       },
                       out);
  text = out.Text;
  std::memcpy(record.data(), out.v, sizeof out.v);
}

// --- Second order ---

void TMertRudElmozII::Create(TPackedFile& file, int32_t beamCount, int32_t firstResult, uint16_t blockId) {
  TMertRudElmozObj::Create(beamCount);
  global_ = globalFlag_;
  file_ = &file;
  first_ = firstResult;
  blockId_ = blockId;
}

// Result first_ gives the minima and first_ + 1 the maxima, so both must exist: first_ = 3 needs
// at least four results. Records are copied in bar axes as they are, without any comparison.
void TMertRudElmozII::Load() {
  TByteIndexFile::Clear();
  combinations_.Clear();
  global_ = globalFlag_;
  const int32_t beams = beamCount_;
  if (first_ <= 0 || beams < 1 || perCase_.BeamCount() != beams || first_ + 1 > perCase_.ResultCount()) return;
  for (int part = 0; part < 2; ++part)
    for (int32_t b = 1; b <= beams; ++b) {
      TResultIndexRec e;
      perCase_.GetIndexEntry(first_ + part, b, e);
      // Taken before the run is appended, so it names the run's first record.
      const TResultIndexRec mine{int32_t(DataStore().Count() + 1), e.Count};
      IndexStore().Append(&mine);
      for (int32_t s = 0; s < e.Count; ++s) {
        TRudIgeRec r;
        perCase_.GetRecord(int64_t(e.First) + s, r);
        DataStore().Append(&r);
      }
    }
}

// Looks the combination up by its number in the block instead of working it out, and returns the
// section's stored extremes whichever component was asked for. A number of 0 leaves the text empty
// and the record zero.
void TMertRudElmozII::Explain(int32_t line, int32_t section, int32_t component, int32_t extremeKind,
                              std::string& text, TBarDisplacementValues& record) {
  text.clear();
  record.fill(0);
  const int32_t b = BeamOfLine(line);
  TResultIndexRec e;
  if (!file_ || b < 1 || component < 1 || component > 6 || (extremeKind != 1 && extremeKind != 2) ||
      !GetIndexEntry(extremeKind, b, e) || section < 1 || section > e.Count)
    return;
  const int64_t at = int64_t(e.First) + section - 1;
  // The block is read only where it holds whole records.
  const int64_t bytes = file_->GetBlockSize(blockId_);
  // A block of 240 bytes covers records 1 to 10. Offsets in the read below count from 1, so record
  // 3 starts at byte 49.
  if (bytes <= 0 || bytes % kNumberBytes != 0 || at > bytes / kNumberBytes) return;
  int32_t numbers[6] = {};
  if (!file_->ReadBlockPart(blockId_, (at - 1) * kNumberBytes + 1, kNumberBytes, numbers)) return;
  const int32_t n = numbers[component - 1];
  if (n <= 0 || n > db_.CriticalCombinations().Count()) return;
  db_.CriticalCombinations().ListName(n, text);
  TRudIgeRec r;
  GetRecord(at, r);
  TBarDisplacementValues v = ValuesOf(r);
  // Load keeps bar axes even for the global variant, so the turn to global axes happens here.
  if (global_) {
    TLocalFrame frame{};
    db_.Lines().GetLocalSystem(line, frame);
    v = BarToGlobal(frame, v);
  }
  record = v;
}
