/*
 * Serves beam internal forces from a file's paired index and data blocks, and derives from them an
 * in-memory envelope and the governing values. Both derived objects use entries 1 to B for minima
 * and B + 1 to 2B for maxima, B being the beam count. Their GetExtremes does not search those
 * rows, whose components need not act together: it gathers combinations, from the set or by
 * explaining, and hands them to the per-case GetListExtremes. ExplainBeam also works by side
 * effect, leaving the combination in descriptor_, which GetCombination and GetDescriptors read
 * right after the call.
 */
#include "results/store/RudIgeObj.h"

#include <algorithm>
#include <cstring>

#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "results/store/GoverningRules.h"
#include "results/store/ProgressRange.h"
#include "results/store/ResultSets.h"
#include "results/store/SMinMaxObj.h"

namespace {

constexpr int32_t kIndexBytes = int32_t(sizeof(TResultIndexRec));
constexpr int32_t kRecordBytes = int32_t(sizeof(TRudIgeRec));
constexpr int32_t kProgressEnvelope = 11017, kProgressGoverning = 11018;
constexpr int32_t kRibDerived = 36;

// Whether an index block and a data block form a whole: complete records,
// beamCount entries per result, every run inside the data with 1..254
// records and the same count for a beam in every result.
bool ConsistentPair(const TPackedFile& file, uint16_t indexBlock, uint16_t dataBlock, int32_t beamCount,
                    int32_t& results) {
  // Set before the first test, so a false return leaves the count at 0.
  results = 0;
  const int64_t indexBytes = file.GetBlockSize(indexBlock), dataBytes = file.GetBlockSize(dataBlock);
  if (beamCount < 1 || indexBytes <= 0) return false;
  if (indexBytes % kIndexBytes != 0 || dataBytes < 0 || dataBytes % kRecordBytes != 0) return false;
  const int64_t entries = indexBytes / kIndexBytes, records = dataBytes / kRecordBytes;
  if (entries % beamCount != 0) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(indexBytes));
  if (!file.ReadBlock(indexBlock, bytes.data(), indexBytes)) return false;
  for (int64_t i = 0; i < entries; ++i) {
    TResultIndexRec e, first;
    std::memcpy(&e, &bytes[size_t(i * kIndexBytes)], sizeof e);
    // The reference is the same beam's entry in result 1: with 3 beams, i = 7 is the second beam
    // of the third result and is compared with entry 7 % 3 = 1.
    std::memcpy(&first, &bytes[size_t((i % beamCount) * kIndexBytes)], sizeof first);
    if (e.Count == 0 || e.Count == 255 || e.Count != first.Count) return false;
    // First = 98 with Count = 3 ends at record 100, so at least 100 records must exist. The sum is
    // 64-bit so that a huge First cannot wrap round and pass.
    if (e.First < 1 || int64_t(e.First) + e.Count - 1 > records) return false;
  }
  results = int32_t(entries / beamCount);
  return true;
}

// One result's values into a beam's envelope rows: a strictly smaller value
// replaces the minimum, a strictly larger one the maximum, with its result.
// GCC vectorises at -O2 only when asked; clang does by itself.
// The thread sanitizer's runtime starts after the loader has resolved the
// clones, too late for their chooser: that build takes the plain one.
#if defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#elif !defined(__SANITIZE_THREAD__)
__attribute__((target_clones("avx2", "default"), optimize("tree-vectorize")))
#endif
void FoldRun(const float* __restrict v, int32_t n, float* __restrict mn, float* __restrict mx, int32_t* __restrict smn,
             int32_t* __restrict smx, int32_t tag) {
  // Selections instead of branches let the loop be vectorised; the tag is as wide as a float for
  // the same reason. A NaN in v fails both comparisons and changes nothing. The rows must not
  // overlap, as __restrict promises.
  for (int32_t i = 0; i < n; ++i) {
    const float x = v[i];
    const bool below = x < mn[i], above = x > mx[i];
    mn[i] = below ? x : mn[i];
    smn[i] = below ? tag : smn[i];
    mx[i] = above ? x : mx[i];
    smx[i] = above ? tag : smx[i];
  }
}

void AddScaled(TRudIgeRec& to, const TRudIgeRec& r, double f) {
  // Summed in double but stored as float after each term. x is left alone, since a position must
  // not be scaled or added.
  for (int k = 0; k < 6; ++k) to.v[k] = float(double(to.v[k]) + f * double(r.v[k]));
}

}  // namespace

// --- Per-case forces ---

void TRudIgeObj::Create(TPackedFile& file, int32_t beamCount, uint16_t dataBlock, uint16_t indexBlock) {
  beamCount_ = std::max(beamCount, 0);
  // Also sets resultCount_, which the lines below rely on.
  valid_ = ConsistentPair(file, indexBlock, dataBlock, beamCount_, resultCount_);
  if (!valid_) {
    // A damaged pair reads as no results at all.
    resultCount_ = 0;
    CreateSimple(kIndexBytes, kRecordBytes);
    return;
  }
  // Records of one result: 600 records in 3 results give 200. The lower bound of 1 keeps the
  // division defined.
  const int32_t perResult = int32_t(file.GetBlockSize(dataBlock) / kRecordBytes / std::max(resultCount_, 1));
  CreateOnBlocks(file, indexBlock, kIndexBytes, std::max(beamCount_, 1), 2, dataBlock, kRecordBytes,
                 std::max(perResult, 1), 2, 5.0f, 25.0f);
}

void TRudIgeObj::CreateInMemory(int32_t beamCount) {
  beamCount_ = std::max(beamCount, 0);
  // The two results are the extreme kinds, 1 for minima and 2 for maxima, so the ordinary lookups
  // work on derived objects as well.
  resultCount_ = 2;
  valid_ = true;
  CreateSimple(kIndexBytes, kRecordBytes);
}

bool TRudIgeObj::GetIndexEntry(int32_t result, int32_t beam, TResultIndexRec& e) const {
  // Zeroed before the checks; GetSectionCount and GetDescriptors depend on a refused entry having
  // a count of 0 or returning false.
  e = TResultIndexRec{};
  if (!valid_ || result < 1 || beam < 1 || beam > beamCount_) return false;
  return IndexStore().Get((int64_t(result) - 1) * beamCount_ + beam, &e);
}

bool TRudIgeObj::GetRecord(int64_t record, TRudIgeRec& r) const {
  r = TRudIgeRec{};
  return valid_ && DataStore().Get(record, &r);
}

int32_t TRudIgeObj::GetSectionCount(int32_t beam) const {
  // Result 1 stands for all: ConsistentPair has checked equal counts in a file, and the derived
  // builds give both halves the same counts.
  TResultIndexRec e;
  return GetIndexEntry(1, beam, e) ? e.Count : 0;
}

bool TRudIgeObj::GetForce(int32_t result, int32_t beam, TRudIgeRec& r, int32_t section) const {
  r = TRudIgeRec{};
  TResultIndexRec e;
  if (!GetIndexEntry(result, beam, e) || section < 1 || section > e.Count) return false;
  return GetRecord(int64_t(e.First) + section - 1, r);
}

void TRudIgeObj::Combine(const TEredmBlokkV& d, int32_t beam, int32_t section, TRudIgeRec& r) const {
  r = TRudIgeRec{};
  TRudIgeRec rec;
  // Factor i belongs to result i + 1. Factors 1.35, 0 and 1.5 on N of 100, 40 and 20 give 135 + 30
  // = 165; the zero factor saves a read.
  for (size_t i = 0; i < d.Factors.size(); ++i) {
    const float f = d.Factors[i];
    if (f == 0) continue;
    if (!GetForce(int32_t(i + 1), beam, rec, section)) continue;
    AddScaled(r, rec, f);
    r.x = rec.x;
  }
  // With no contributing result x is still 0, so the position is taken from result 1. At a section
  // whose x really is 0 this changes nothing.
  if (r.x == 0 && GetForce(1, beam, rec, section)) r.x = rec.x;
}

namespace {

// The candidate sections of a search: both ends, every section or one.
std::vector<int32_t> CandidateSections(int32_t n, int32_t selector) {
  std::vector<int32_t> s;
  if (selector == kEndSections) {
    s.push_back(1);
    // A beam of one section has the same record at both ends, which must not enter the search
    // twice.
    if (n > 1) s.push_back(n);
  } else if (selector == kAllSections) {
    for (int32_t i = 1; i <= n; ++i) s.push_back(i);
  } else if (selector >= 1 && selector <= n) {
    s.push_back(selector);
  }
  return s;
}

// Whether a search runs at all: a known component and a beam long enough
// for the selector and the report section.
bool SearchRuns(int32_t n, int32_t component, int32_t selector, int32_t reportSection) {
  // A reportSection below 1 passes here and means that no other section is asked for; the searches
  // test for that again before reading it.
  return component >= 1 && component <= 6 && n >= 1 && n >= reportSection && n >= selector;
}

}  // namespace

void TRudIgeObj::GetExtremes(int32_t result, int32_t beam, int32_t component, int32_t extreme, int32_t selector,
                             int32_t reportSection, std::vector<std::string>*, TRudIgeA& records) {
  records.clear();
  const int32_t n = GetSectionCount(beam);
  if (!SearchRuns(n, component, selector, reportSection)) return;
  TSMinMaxObj collector(1, kRecordBytes, 0.001f, 1e-8f, selector != kEndSections, false, false);
  TRudIgeRec r;
  for (int32_t s : CandidateSections(n, selector)) {
    GetForce(result, beam, r, s);
    const float value = r.v[component - 1];
    collector.Add(0, 0, &r, &value, 0, s, s);
  }
  const int32_t side = extreme == 0 ? 0 : 1;
  TSMinMaxHead head;
  for (int32_t i = 1; i <= collector.Count(1, side); ++i) {
    collector.GetEntry(1, side, &r, head, i);
    // The extreme is found at a candidate section but reported at reportSection, with the forces
    // of the same result there.
    if (reportSection >= 1) GetForce(result, beam, r, reportSection);
    records.push_back(r);
  }
}

// Sums each block at each candidate section and lets the collector pick the extremes. The block's
// number goes in as the case, so that an entry found can be traced back to its factors and
// caption.
void TRudIgeObj::GetListExtremes(const TEredmBlokkList& list, int32_t beam, int32_t component, int32_t extreme,
                                 int32_t selector, int32_t reportSection, std::vector<std::string>* captions,
                                 TRudIgeA& records) {
  records.clear();
  if (captions) captions->clear();
  const int32_t n = GetSectionCount(beam);
  if (!SearchRuns(n, component, selector, reportSection)) return;
  TSMinMaxObj collector(1, kRecordBytes, 0.001f, 1e-8f, selector != kEndSections, false, false);
  TRudIgeRec r;
  for (int32_t s : CandidateSections(n, selector))
    for (size_t i = 0; i < list.size(); ++i) {
      Combine(list[i], beam, s, r);
      const float value = r.v[component - 1];
      collector.Add(0, 0, &r, &value, int32_t(i + 1), s, s);
    }
  const int32_t side = extreme == 0 ? 0 : 1;
  TSMinMaxHead head;
  for (int32_t i = 1; i <= collector.Count(1, side); ++i) {
    collector.GetEntry(1, side, &r, head, i);
    // Case counts from 1. A case of 0 wraps to a huge index, so the one test against list.size()
    // below covers both ends.
    const size_t d = size_t(head.Case - 1);
    if (reportSection >= 1 && d < list.size()) Combine(list[d], beam, reportSection, r);
    records.push_back(r);
    // Added even without a matching block, so that captions and records stay parallel.
    if (captions) captions->push_back(d < list.size() ? list[d].Text : std::string());
  }
}

// --- Envelope ---

void TBurkRudIgeObj::Create(int32_t beamCount) {
  CreateInMemory(beamCount);
  source_.Create(int32_t(sizeof(TEnvelopeSourceRec)));
}

void TBurkRudIgeObj::Clear() {
  TByteIndexFile::Clear();
  source_.Clear();
}

void TBurkRudIgeObj::Prepare() {
  // Pending changes are processed before the old envelope is dropped and the per-case forces are
  // read.
  db_.ProcessChanges({kRibDerived});
  Clear();
  if (beamCount_ > 0) Build();
}

bool TBurkRudIgeObj::GetSource(int64_t record, TEnvelopeSourceRec& s) const {
  s = TEnvelopeSourceRec{};
  return source_.Get(record, &s);
}

void TBurkRudIgeObj::Build() {
  const TTeherKapcsObj* flags = set_.GetEnvelopeFlags();
  const TRudIgeObj* perCase = set_.BeamForces.get();
  if (!flags || !perCase) return;
  std::vector<int32_t> included;
  // Flags may reach past the results that exist; readEntries then yields empty runs for such a
  // number.
  for (int64_t r = 1; r <= flags->Count(); ++r)
    if (flags->GetValue(r)) included.push_back(int32_t(r));
  if (included.empty()) return;
  TProgressRange progress(db_, kProgressEnvelope, double(included.size()));
  Clear();
  // Built in memory in one pass over the included results, each result's
  // runs read whole, the components side by side so that the comparisons
  // run without branches; stored at the end.
  const int32_t B = beamCount_;
  std::vector<TResultIndexRec> index(static_cast<size_t>(2 * B)), entries(static_cast<size_t>(B));
  // A count is one byte, so 255 sections is the longest run. A record is seven floats, x and six
  // components, of which flat keeps the six.
  std::vector<float> run(255 * 7), flat(255 * 6), x, value;
  std::vector<int32_t> source;  // widened like the values, for the vector unit
  // The runs of result r by beam; none (count 0) where r has no entries.
  auto readEntries = [&](int32_t r) {
    // Cleared first, so a result without entries does not inherit those of the one before.
    std::fill(entries.begin(), entries.end(), TResultIndexRec{});
    if (B > 0 && r <= perCase->ResultCount())
      perCase->IndexStore().GetRange((int64_t(r) - 1) * B + 1, B, entries.data());
  };
  auto readRun = [&](const TResultIndexRec& e) {
    return e.Count > 0 && perCase->DataStore().GetRange(e.First, e.Count, run.data());
  };
  const int32_t first = included.front();
  readEntries(first);
  // Appends the first result's runs twice, once as minima and once as maxima, which puts a
  // section's maximum exactly half the array behind its minimum.
  for (int part = 0; part < 2; ++part)
    for (int32_t b = 0; b < B; ++b) {
      TResultIndexRec& own = index[size_t(part * B + b)];
      own.First = int32_t(x.size() + 1);
      // A run that cannot be read gets count 0, which also keeps later results out of that beam.
      own.Count = readRun(entries[size_t(b)]) ? entries[size_t(b)].Count : 0;
      for (int32_t s = 0; s < own.Count; ++s) {
        x.push_back(run[size_t(s * 7)]);
        value.insert(value.end(), run.begin() + s * 7 + 1, run.begin() + s * 7 + 7);
      }
    }
  source.assign(value.size(), first);
  // Sections of one result: the minimum half of the envelope.
  const int64_t total = int64_t(x.size() / 2);
  std::vector<float> all(size_t(total) * 7), allFlat(size_t(total) * 6);
  db_.ProgressStep();
  for (size_t next = 1; next < included.size(); ++next) {
    const int32_t r = included[next];
    db_.ProgressStep();
    readEntries(r);
    // A result whose runs follow one another beam after beam, as the
    // analysis writes them, is read and folded in one piece.
    int64_t expected = B > 0 ? entries[0].First : 0;
    bool whole = B > 0 && total > 0;
    for (int32_t b = 0; b < B && whole; ++b) {
      // With First = 15 and counts 3 and 4, the second run has to start at 18. Counts must also
      // equal the envelope's, or the rows would be folded into the wrong sections.
      whole = entries[size_t(b)].First == expected && entries[size_t(b)].Count == index[size_t(b)].Count;
      expected += entries[size_t(b)].Count;
    }
    // If this read fails, the beam by beam path below still handles the result.
    if (whole && perCase->DataStore().GetRange(entries[0].First, total, all.data())) {
      for (int64_t i = 0; i < total; ++i)
        std::memcpy(&allFlat[size_t(i) * 6], &all[size_t(i) * 7 + 1], 6 * sizeof(float));
      // The minima fill the first 6 * total values and the maxima the next 6 * total, so the two
      // output rows do not overlap.
      FoldRun(allFlat.data(), int32_t(6 * total), value.data(), value.data() + 6 * total, source.data(),
              source.data() + 6 * total, r);
      continue;
    }
    for (int32_t b = 0; b < B; ++b) {
      const TResultIndexRec e = entries[size_t(b)];
      const int32_t lo = index[size_t(b)].First - 1, hi = index[size_t(B + b)].First - 1;
      // The shorter count wins, so a longer run cannot reach into the next beam's rows.
      const int32_t n = std::min<int32_t>(e.Count, index[size_t(b)].Count);
      if (n < 1 || !readRun(e)) continue;
      for (int32_t s = 0; s < n; ++s) std::memcpy(&flat[size_t(s) * 6], &run[size_t(s * 7 + 1)], 6 * sizeof(float));
      FoldRun(flat.data(), 6 * n, &value[size_t(lo) * 6], &value[size_t(hi) * 6], &source[size_t(lo) * 6],
              &source[size_t(hi) * 6], r);
    }
  }
  // Records were numbered from 1 in the order of x, so the arrays go to the stores as they are and
  // the index already fits them.
  IndexStore().PutRange(1, int64_t(index.size()), index.data());
  std::vector<TRudIgeRec> records(x.size());
  std::vector<TEnvelopeSourceRec> sources(x.size());
  for (size_t i = 0; i < x.size(); ++i) {
    records[i].x = x[i];
    std::memcpy(records[i].v, &value[i * 6], sizeof records[i].v);
    for (int k = 0; k < 6; ++k) sources[i].Result[k] = int16_t(source[i * 6 + size_t(k)]);
  }
  if (!records.empty()) {
    DataStore().PutRange(1, int64_t(records.size()), records.data());
    source_.PutRange(1, int64_t(sources.size()), sources.data());
  }
}

void TBurkRudIgeObj::GetExtremes(int32_t, int32_t beam, int32_t component, int32_t extreme, int32_t selector,
                                 int32_t reportSection, std::vector<std::string>* captions, TRudIgeA& records) {
  // The result number is unused: the search runs over the set's envelope blocks, so the records
  // returned hold forces that act together.
  TEredmBlokkList list;
  set_.GetEnvelopeBlocks(list);
  if (set_.BeamForces) set_.BeamForces->GetListExtremes(list, beam, component, extreme, selector, reportSection,
                                                        captions, records);
  else records.clear();
}

// --- Governing forces ---

void TMertRudIgeObj::Create(int32_t beamCount) {
  CreateInMemory(beamCount);
  combinations_.Create(int32_t(sizeof(TGoverningCombRec)));
  InitResultBlock(set_.ResultCount(), descriptor_);
}

void TMertRudIgeObj::Clear() {
  TByteIndexFile::Clear();
  combinations_.Clear();
  buildError_.clear();
  failed_ = false;
  // Without this the next Build or explanation would go on using the load groups cached earlier.
  model_.Reset();
}

bool TMertRudIgeObj::GetCombinationRecord(int64_t record, TGoverningCombRec& c) const {
  c = TGoverningCombRec{};
  return combinations_.Get(record, &c);
}

bool TMertRudIgeObj::Build() {
  db_.ProcessChanges({kRibDerived});
  // Must come before model_.Get, since Clear drops the cached model. The set's forces are left as
  // they are.
  Clear();
  const TRudIgeObj* perCase = set_.BeamForces.get();
  if (beamCount_ < 1 || !perCase) return true;
  const TGoverningModel& model = model_.Get(db_);
  if (!model.Valid) {
    buildError_ = model.Error;
    failed_ = true;
    return false;
  }
  TProgressRange progress(db_, kProgressGoverning, beamCount_);
  const int32_t B = beamCount_;
  int64_t S = 0;
  // The minima take records 1..S and the maxima S + 1..2S: with S = 12, the section of record 5
  // has its maximum in record 17.
  for (int32_t b = 1; b <= B; ++b) S += perCase->GetSectionCount(b);
  IndexStore().ZeroRange(1, 2 * int64_t(B));
  if (S > 0) {
    DataStore().ZeroRange(1, 2 * S);
    combinations_.ZeroRange(1, 2 * S);
  }
  int64_t nextMin = 1, nextMax = S + 1;
  std::vector<TGoverningPoint> points;
  TRudIgeRec rec;
  for (int32_t b = 1; b <= B; ++b) {
    const int32_t n = perCase->GetSectionCount(b);
    const TResultIndexRec lo{int32_t(nextMin), uint8_t(n)}, hi{int32_t(nextMax), uint8_t(n)};
    IndexStore().Put(b, &lo);
    IndexStore().Put(int64_t(B) + b, &hi);
    BuildGoverningForces(
        model, n,
        [&](int32_t c, int32_t p, float (&v)[6]) {
          // rec is shared with the loop below, which therefore reads it again for x after the
          // combinations have been worked out.
          perCase->GetForce(c, b, rec, p);
          std::memcpy(v, rec.v, sizeof v);
        },
        points);
    for (int32_t s = 1; s <= n; ++s) {
      const TGoverningPoint& g = points[size_t(s - 1)];
      perCase->GetForce(1, b, rec, s);
      TRudIgeRec out{};
      out.x = rec.x;
      // out is used for both extremes in turn: v is overwritten for the maximum, while x stays.
      std::memcpy(out.v, g.Min, sizeof out.v);
      DataStore().Put(nextMin, &out);
      combinations_.Put(nextMin, &g.MinComb);
      std::memcpy(out.v, g.Max, sizeof out.v);
      DataStore().Put(nextMax, &out);
      combinations_.Put(nextMax, &g.MaxComb);
      ++nextMin;
      ++nextMax;
    }
    db_.ProgressStep();
  }
  return true;
}

void TMertRudIgeObj::ExplainBeam(int32_t beam, int32_t component, int32_t section, int32_t extremeKind,
                                 std::string& text, TRudIgeRec& record) {
  text.clear();
  record = TRudIgeRec{};
  members_.clear();
  // Reset before the checks, so after a refused request descriptor_ does not still hold the
  // previous combination, which callers would take for the answer.
  InitResultBlock(set_.ResultCount(), descriptor_);
  descriptor_.ExtremeKind = extremeKind;
  descriptor_.Component = component;
  TResultIndexRec e;
  const TRudIgeObj* perCase = set_.BeamForces.get();
  // GetIndexEntry fills e before the section is compared with its count, so the order of these
  // tests matters.
  if (!perCase || extremeKind < 1 || extremeKind > 2 || !GetIndexEntry(extremeKind, beam, e) || section < 1 ||
      section > e.Count)
    return;
  const int64_t i = int64_t(e.First) + section - 1;
  TRudIgeRec governing;
  TGoverningCombRec comb;
  GetRecord(i, governing);
  GetCombinationRecord(i, comb);
  const TGoverningModel& model = model_.Get(db_);
  TExplained out;
  TRudIgeRec rec;
  ExplainForces(model, comb, extremeKind, component, set_.ResultCount(),
                [&](int32_t c, float (&v)[6]) {
                  perCase->GetForce(c, beam, rec, section);
                  std::memcpy(v, rec.v, sizeof v);
                },
                out);
  descriptor_ = std::move(out.Descriptor);
  members_ = std::move(out.Members);
  text = out.Text;
  // The position comes from the stored record, while the six components are those of the explained
  // combination.
  record.x = governing.x;
  std::memcpy(record.v, out.v, sizeof record.v);
}

void TMertRudIgeObj::Explain(int32_t line, int32_t component, int32_t section, int32_t extremeKind, std::string& text,
                             TRudIgeRec& record) {
  int32_t beam = 0;
  // A line that is no beam leaves beam at 0, which the index lookup refuses, so the answer is
  // empty.
  if (line >= 1 && line <= db_.LineCount() && db_.Lines().GetKind(line) == 1) beam = db_.Lines().GetResultIndex(line);
  ExplainBeam(beam, component, section, extremeKind, text, record);
}

void TMertRudIgeObj::GetCombination(int32_t line, int32_t component, int32_t section, int32_t extremeKind,
                                    TEredmBlokkV& d) {
  std::string text;
  TRudIgeRec record;
  // text and record are thrown away; the call is made for the descriptor_ it leaves behind.
  Explain(line, component, section, extremeKind, text, record);
  CopyResultBlock(descriptor_, d);
}

void TMertRudIgeObj::GetDescriptors(int32_t beam, int32_t selector, TEredmBlokkList& list) {
  list.clear();
  TResultIndexRec e;
  GetIndexEntry(1, beam, e);
  const int32_t n = e.Count;
  if (n < selector || n < 1) return;
  std::string text;
  TRudIgeRec record;
  for (int32_t s = 1; s <= n; ++s) {
    // A negative selector takes all sections, a positive one just its own, and 0 matches none
    // because sections count from 1.
    if (selector >= 0 && s != selector) continue;
    for (int32_t kind = 1; kind <= 2; ++kind)
      for (int32_t k = 1; k <= 6; ++k) {
        // Two kinds and six components make 12 explanations per section. descriptor_ is
        // overwritten by the next one, so it is added to the list at once.
        ExplainBeam(beam, k, s, kind, text, record);
        AddUniqueBlock(list, descriptor_);
      }
  }
}

void TMertRudIgeObj::GetExtremes(int32_t, int32_t beam, int32_t component, int32_t extreme, int32_t selector,
                                 int32_t reportSection, std::vector<std::string>* captions, TRudIgeA& records) {
  TEredmBlokkList list;
  // Explains the governing combinations afresh for this beam, then has the per-case forces
  // searched under them; the result number is unused.
  GetDescriptors(beam, selector, list);
  if (set_.BeamForces) set_.BeamForces->GetListExtremes(list, beam, component, extreme, selector, reportSection,
                                                        captions, records);
  else records.clear();
}
