#include "design/steel/AcelMeretezo.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>

#include "loads/data/CodeModel.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/stores/DBErrorList.h"
#include "foundation/stores/SwapFile.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/SysFiles.h"
#include "results/store/BordaIgeObj.h"
#include "results/store/EredmBlokk.h"
#include "results/store/RacsIgeObj.h"
#include "results/store/ResultSets.h"
#include "results/store/RudIgeObj.h"
#include "solver/WorkerPool.h"

namespace {

constexpr int kBarForces = 36, kBarForceEnvelope = 37, kBarForceGoverning = 38;
constexpr int kSteelResultsStale = 74;
// Code flags: steel member design, and on nonlinear static results.
constexpr int32_t kFlagSteelDesign = 31, kFlagSteelNonlinear = 32;
// Records between two beams' runs of one result that a chunk's read takes
// along rather than reading the runs apart.
constexpr int64_t kReadGapRecords = 4096;

TStatikaIEredmObj* StaticSetOf(TKorvDataBase& db, uint8_t analysisKind) {
  TResultSets* sets = db.ResultSets();
  if (!sets) return nullptr;
  return analysisKind == 1 ? sets->StatikaI.get() : sets->StatikaII.get();
}

// The (result, factor) terms of a block, results from 1.
TSteelCaseTerms BlockTerms(const TEredmBlokkV& d) {
  TSteelCaseTerms terms;
  for (size_t r = 0; r < d.Factors.size(); ++r)
    if (d.Factors[r] != 0) terms.emplace_back(int32_t(r + 1), d.Factors[r]);
  return terms;
}

uint8_t CaseByte(int64_t n) { return uint8_t(std::clamp<int64_t>(n, 0, 255)); }

// The results 1..held that the terms read, marked; how many were new.
int32_t MarkTermResults(const std::vector<TSteelCaseTerms>& cases, int32_t held, std::vector<uint8_t>& marked) {
  int32_t added = 0;
  for (const TSteelCaseTerms& terms : cases)
    for (const auto& [r, f] : terms)
      if (r >= 1 && r <= held && !marked[size_t(r)]) marked[size_t(r)] = 1, ++added;
  return added;
}

int32_t PointsOfLine(TKorvDataBase& db, TStatikaIEredmObj& set, int32_t line) {
  switch (db.Lines().GetKind(line)) {
    case lkTruss: return 2;
    case lkRib: return kRibNodes;
    case lkBeam: return set.BeamForces ? set.BeamForces->GetSectionCount(db.Lines().Attr(line).ElementNumber) : 0;
    default: return 0;
  }
}

}  // namespace

std::string SteelReportWorkName(int32_t codeId) {
  switch (codeId) {
    case dcHungarian: return "Design_MSZ15024";
    case dcRomanian: return "Design_STAS";
    case dcEurocode: return "Design_EC3";
    default: return std::string();
  }
}

TAcelMeretezoObj::TAcelMeretezoObj(TKorvDataBase& db) : db_(db) {}

void TAcelMeretezoObj::Clear() {
  lines_.clear();
  points_.clear();
  names_.clear();
}

bool TAcelMeretezoObj::GetLineResult(int64_t line, TAcelLineResult& r) const {
  std::memset(&r, 0, sizeof r);
  if (line < 1 || line > Count()) return false;
  r = lines_[size_t(line - 1)];
  return true;
}

bool TAcelMeretezoObj::GetPointResult(int64_t record, TAcelPointResult& r) const {
  std::memset(&r, 0, sizeof r);
  if (record < 1 || record > int64_t(points_.size())) return false;
  r = points_[size_t(record - 1)];
  return true;
}

std::string TAcelMeretezoObj::GetCaseName(int64_t line) const {
  return line >= 1 && line <= int64_t(names_.size()) ? names_[size_t(line - 1)] : std::string();
}

bool TAcelMeretezoObj::HasResult(int64_t line) const {
  return line >= 1 && line <= Count() && lines_[size_t(line - 1)].Count > 1;
}

void TAcelMeretezoObj::SaveSnapshot() {
  snapshot_ = std::make_unique<TSnapshot>(TSnapshot{lines_, points_, names_, analysisKind_, caseKind_, caseIndex_,
                                                    doneAnalysisKind_, doneCaseKind_, doneCaseIndex_});
}

void TAcelMeretezoObj::RestoreSnapshot() {
  if (!snapshot_) return;
  lines_ = snapshot_->Lines;
  points_ = snapshot_->Points;
  names_ = snapshot_->Names;
  analysisKind_ = snapshot_->AnalysisKind;
  caseKind_ = snapshot_->CaseKind;
  caseIndex_ = snapshot_->CaseIndex;
  doneAnalysisKind_ = snapshot_->DoneAnalysisKind;
  doneCaseKind_ = snapshot_->DoneCaseKind;
  doneCaseIndex_ = snapshot_->DoneCaseIndex;
  // The views drew the later results: they draw these again.
  db_.ResetResultScales(kFirstSteelComponent, kSteelRatioComponent);
  db_.NotifySteelDesign();
}

void TAcelMeretezoObj::FreeSnapshot() { snapshot_.reset(); }

void TAcelMeretezoObj::Update(uint8_t analysisKind, uint8_t caseKind, int32_t caseIndex) {
  const int64_t lineCount = db_.Lines().Count();
  if (lineCount == 0) return;
  const bool same = Count() == lineCount && analysisKind == doneAnalysisKind_ &&
                    IsEnvelopeCaseKind(caseKind) == IsEnvelopeCaseKind(doneCaseKind_) &&
                    IsGoverningCaseKind(caseKind) == IsGoverningCaseKind(doneCaseKind_) &&
                    (caseIndex == doneCaseIndex_ || doneCaseKind_ != 0);
  if (!same) Rebuild(analysisKind, caseKind, caseIndex);
}

void TAcelMeretezoObj::CollectCommonCases() {
  commonCases_.clear();
  commonTerms_.clear();
  commonNumbers_.clear();
  commonResults_ = 0;
  if (IsGoverningCaseKind(caseKind_)) return;
  TStatikaIEredmObj* set = StaticSetOf(db_, analysisKind_);
  if (!set) return;
  TEredmBlokkList list;
  if (caseKind_ == 0) set->GetResultBlock(caseIndex_, list);
  else set->GetEnvelopeBlocks(list);
  for (const TEredmBlokkV& d : list) {
    TSteelCaseTerms terms = BlockTerms(d);
    if (terms.empty()) continue;
    // A single result names itself; the view reads its caption by number.
    commonCases_.push_back(TCaseTerms{CaseByte(d.ExtremeKind), d.Text});
    commonTerms_.push_back(std::move(terms));
  }
  const int32_t held = set->BeamForces ? set->BeamForces->ResultCount() : 0;
  std::vector<uint8_t> marked(size_t(held) + 1, 0);
  commonResults_ = MarkTermResults(commonTerms_, held, marked);
  for (const TCaseTerms& c : commonCases_) commonNumbers_.push_back(c.Number);
}

void TAcelMeretezoObj::CollectGoverningCases(const std::vector<int32_t>& lines, TSteelMemberJob& job) {
  TStatikaIEredmObj* set = StaticSetOf(db_, analysisKind_);
  if (!set) return;
  TEredmBlokkList list;
  TEredmBlokkV d;
  auto add = [&] {
    if (!BlockTerms(d).empty()) AddUniqueBlock(list, d);
  };
  for (int32_t line : lines) {
    const int32_t element = db_.Lines().Attr(line).ElementNumber;
    switch (db_.Lines().GetKind(line)) {
      case lkTruss:
        if (!set->GoverningTrussForces) break;
        for (int32_t extreme = 1; extreme <= 2; ++extreme) {
          set->GoverningTrussForces->GetCombination(line, extreme, d);
          add();
        }
        break;
      case lkBeam: {
        if (!set->GoverningBeamForces || !set->BeamForces) break;
        const int32_t sections = set->BeamForces->GetSectionCount(element);
        for (int32_t s = 1; s <= sections; ++s)
          for (int32_t component = 1; component <= 6; ++component)
            for (int32_t extreme = 1; extreme <= 2; ++extreme) {
              set->GoverningBeamForces->GetCombination(line, component, s, extreme, d);
              add();
            }
        break;
      }
      case lkRib:
        if (!set->GoverningRibForces) break;
        for (int32_t node = 1; node <= kRibNodes; ++node)
          for (int32_t component = 1; component <= 6; ++component)
            for (int32_t extreme = 1; extreme <= 2; ++extreme) {
              set->GoverningRibForces->GetCombination(line, component, node, extreme, d);
              add();
            }
        break;
      default: break;
    }
  }
  for (size_t c = 0; c < list.size(); ++c) {
    job.CaseNumbers.push_back(CaseByte(int64_t(c) + 1));
    job.CaseNames.push_back(list[c].Text);
  }
  job.Terms.clear();
  for (const TEredmBlokkV& b : list) job.Terms.push_back(BlockTerms(b));
}

int32_t TAcelMeretezoObj::PrepareMember(TSteelMemberJob& job) {
  TMemberDesignRec& data = job.Data;
  data = TMemberDesignRec{};
  job.Buffer.clear();
  job.CaseNumbers.clear();
  job.CaseNames.clear();
  job.LinePoints.clear();
  job.Positions.clear();
  job.OwnCases = false;
  job.Terms.clear();
  job.Parts.clear();
  job.PlaceResult = 0;
  job.Filled = false;
  const std::vector<int32_t>& lines = job.Lines;
  if (lines.empty()) return kSteelNoCase;
  const int64_t lineCount = db_.Lines().Count();
  for (int32_t line : lines)
    if (line < 1 || line > lineCount) return kSteelNoCase;
  TDBSzabvanyObj& code = db_.DesignCode();
  if (const int32_t e = code.IsSteelCheckable(lines[0])) return e;
  TStatikaIEredmObj* set = StaticSetOf(db_, analysisKind_);
  if (!set) return kSteelNoCase;

  // The design cases as (result, factor) terms.
  if (IsGoverningCaseKind(caseKind_)) {
    job.OwnCases = true;
    CollectGoverningCases(lines, job);
  } else {
  }
  const std::vector<TSteelCaseTerms>& terms = TermsOf(job);
  const int32_t cases = int32_t(terms.size());
  if (cases == 0) return kSteelNoCase;

  int32_t points = 0;
  bool others = false;  // lines read here rather than with the chunk
  for (int32_t line : lines) {
    TSteelLinePart part;
    part.Kind = db_.Lines().GetKind(line);
    part.Element = db_.Lines().Attr(line).ElementNumber;
    part.Point = points;
    part.Count = PointsOfLine(db_, *set, line);
    part.Length = db_.Lines().GetLength(line);
    if (part.Count > 0 && part.Kind != lkBeam) others = true;
    job.LinePoints.push_back(part.Count);
    job.Parts.push_back(part);
    points += part.Count;
  }
  if (points == 0) return kSteelNoCase;

  const TLineAttrRec& first = db_.Lines().Attr(lines[0]);
  if (TCodeModel* model = code.Owner()) {
    model->GetMaterial(first.Material, data.Material);
    model->GetSection(first.Section, data.Section);
  }
  db_.SteelParams().GetParams(job.Member, data.Params);
  data.Kind = analysisKind_;
  data.SectionCount = points;
  data.CaseCount = cases;
  data.Factors.assign(size_t(cases), 0.0);

  const int32_t held = set->BeamForces ? set->BeamForces->ResultCount() : 0;
  for (const TSteelCaseTerms& t : terms) {
    for (const auto& [r, f] : t)
      if (r >= 1 && r <= held) {
        job.PlaceResult = r;
        break;
      }
    if (job.PlaceResult != 0) break;
  }
  if (job.PlaceResult == 0 && held >= 1) job.PlaceResult = 1;
  if (!others) return 0;

  // Trusses and ribs: their few forces straight from their stores.
  job.Filled = true;
  data.Results.assign(size_t(points) * size_t(cases) * 6, 0.0);
  auto forces = [&](int32_t p, int32_t c) { return data.Results.data() + (size_t(p) * size_t(cases) + size_t(c)) * 6; };
  for (const TSteelLinePart& part : job.Parts) {
    const int32_t p = part.Point;
    if (part.Count == 0) continue;
    if (part.Kind == lkTruss) {
      for (int32_t c = 0; c < cases; ++c) {
        double axial = 0;
        if (set->TrussForces)
          for (const auto& [r, f] : terms[size_t(c)]) axial += double(f) * set->TrussForces->GetForce(r, part.Element);
        forces(p, c)[0] = forces(p + 1, c)[0] = axial;
      }
    } else if (part.Kind == lkRib) {
      TBordaIgeRec rec{};
      for (int32_t c = 0; c < cases; ++c)
        for (const auto& [r, f] : terms[size_t(c)]) {
          if (!set->RibForces || !set->RibForces->GetForce(r, part.Element, rec)) continue;
          for (int32_t node = 0; node < kRibNodes; ++node)
            for (int k = 0; k < 6; ++k) forces(p + node, c)[k] += double(f) * rec.v[node][k];
        }
    }
  }
  return 0;
}

void TAcelMeretezoObj::ReadChunkForces(std::span<TSteelMemberJob> jobs, TSteelChunkForces& forces) {
  forces.Row.clear();
  forces.RowRecords = 0;
  TStatikaIEredmObj* set = StaticSetOf(db_, analysisKind_);
  const TRudIgeObj* beams = set ? set->BeamForces.get() : nullptr;
  if (!beams) return;
  const int32_t held = beams->ResultCount();
  std::vector<uint8_t> marked(size_t(held) + 1, 0);
  // The runs to read, their element and place in a row.
  struct TRun {
    int32_t Element, Count;
    int64_t Offset;
  };
  std::vector<TRun> runs;
  bool common = false;
  for (TSteelMemberJob& job : jobs) {
    if (job.Error != 0) continue;
    bool any = false;
    for (TSteelLinePart& part : job.Parts) {
      part.Offset = -1;
      if (part.Kind != lkBeam || part.Count == 0) continue;
      part.Offset = forces.RowRecords;
      runs.push_back(TRun{part.Element, part.Count, part.Offset});
      forces.RowRecords += part.Count;
      any = true;
    }
    if (!any) continue;
    if (job.OwnCases) MarkTermResults(job.Terms, held, marked);
    else common = true;
    if (job.PlaceResult >= 1 && job.PlaceResult <= held) marked[size_t(job.PlaceResult)] = 1;
  }
  if (common) MarkTermResults(commonTerms_, held, marked);
  forces.Row.assign(size_t(held) + 1, -1);
  int32_t rows = 0;
  for (int32_t r = 1; r <= held; ++r)
    if (marked[size_t(r)]) forces.Row[size_t(r)] = rows++;
  // Every record is written below: a chunk of the size of the last one
  // reuses its memory as it is.
  forces.Records.resize(size_t(rows) * size_t(forces.RowRecords));
  if (runs.empty()) return;

  // The analysis writes each result's runs beam after beam.
  std::vector<uint32_t> order(runs.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = uint32_t(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return runs[a].Element < runs[b].Element; });
  const TSwapFile& data = beams->DataStore();
  std::vector<TRudIgeRec> scratch;
  std::vector<std::pair<uint32_t, int64_t>> members;  // run, first record of the span's runs
  for (int32_t r = 1; r <= held; ++r) {
    const int32_t row = forces.Row[size_t(r)];
    if (row < 0) continue;
    TRudIgeRec* base = forces.Records.data() + size_t(row) * size_t(forces.RowRecords);
    // A span of the store read in one piece: straight into the row while
    // its runs follow one another there as in the store.
    int64_t spanFirst = 0, spanEnd = 0;
    bool straight = true;
    auto flush = [&] {
      if (members.empty()) return;
      const int64_t n = spanEnd - spanFirst;
      if (straight) {
        TRudIgeRec* to = base + runs[members.front().first].Offset;
        if (!data.GetRangeStreamed(spanFirst, n, to)) std::memset(static_cast<void*>(to), 0, size_t(n) * sizeof *to);
      } else {
        scratch.resize(size_t(n));
        if (!data.GetRangeStreamed(spanFirst, n, scratch.data()))
          std::memset(static_cast<void*>(scratch.data()), 0, size_t(n) * sizeof(TRudIgeRec));
        for (const auto& [i, at] : members)
          std::memcpy(static_cast<void*>(base + runs[i].Offset), &scratch[size_t(at - spanFirst)],
                      size_t(runs[i].Count) * sizeof(TRudIgeRec));
      }
      members.clear();
    };
    for (uint32_t i : order) {
      const TRun& run = runs[i];
      TResultIndexRec e;
      if (!beams->GetIndexEntry(r, run.Element, e) || e.Count < run.Count) {
        // Not in the store: no forces, as a failed read gives.
        std::memset(static_cast<void*>(base + run.Offset), 0, size_t(run.Count) * sizeof(TRudIgeRec));
        continue;
      }
      const int64_t at = e.First;
      if (!members.empty() && at >= spanEnd && at - spanEnd <= kReadGapRecords) {
        const TRun& last = runs[members.back().first];
        straight = straight && at == spanEnd && run.Offset == last.Offset + last.Count;
      } else {
        flush();
        spanFirst = at;
        straight = true;
      }
      members.emplace_back(i, at);
      spanEnd = at + run.Count;
    }
    flush();
  }
}

void TAcelMeretezoObj::AssembleMember(TSteelMemberJob& job, const TSteelChunkForces& forces) const {
  TMemberDesignRec& data = job.Data;
  const int32_t points = data.SectionCount, cases = data.CaseCount;
  const std::vector<TSteelCaseTerms>& terms = TermsOf(job);
  // Unless trusses or ribs filled some already, every value is written
  // below (the first term of a case sets it), so the array is not zeroed
  // first: a reused one keeps its old values until then.
  const bool fresh = !job.Filled;
  const size_t size = size_t(points) * size_t(cases) * 6;
  if (fresh && data.Results.size() != size) data.Results.resize(size);
  data.SectionValues.assign(size_t(points), 0.0);
  job.Positions.assign(size_t(points), 0.0f);
  // The row of each term, looked up once for the member: case c's terms
  // are rows[starts[c]] .. rows[starts[c + 1] - 1].
  std::vector<std::pair<size_t, double>> rows;
  std::vector<size_t> starts(static_cast<size_t>(cases) + 1, 0);
  for (int32_t c = 0; c < cases; ++c) {
    for (const auto& [r, f] : terms[size_t(c)]) {
      const int32_t row = r >= 1 && size_t(r) < forces.Row.size() ? forces.Row[size_t(r)] : -1;
      if (row >= 0) rows.emplace_back(size_t(row) * size_t(forces.RowRecords), double(f));
    }
    starts[size_t(c) + 1] = rows.size();
  }
  const int32_t placeRow = job.PlaceResult >= 1 && size_t(job.PlaceResult) < forces.Row.size()
                               ? forces.Row[size_t(job.PlaceResult)]
                               : -1;
  const size_t stride = size_t(forces.RowRecords);
  double running = 0;
  for (const TSteelLinePart& part : job.Parts) {
    const int32_t p = part.Point, n = part.Count;
    switch (part.Kind) {
      case lkTruss:
        data.SectionValues[size_t(p)] = running;
        data.SectionValues[size_t(p + 1)] = running + part.Length;
        job.Positions[size_t(p + 1)] = float(part.Length);
        break;
      case lkBeam: {
        const size_t pointStride = size_t(cases) * 6;
        double* first = data.Results.data() + size_t(p) * pointStride;
        if (part.Offset < 0) {
          if (fresh) std::fill(first, first + size_t(n) * pointStride, 0.0);
          break;
        }
        const TRudIgeRec* run = forces.Records.data() + part.Offset;
        // Row by row along the beam, so that the reads run through one row
        // at a time; each point and case adds its terms in order, from 0.
        for (int32_t c = 0; c < cases; ++c) {
          size_t t = starts[size_t(c)];
          const size_t end = starts[size_t(c) + 1];
          double* v = first + size_t(c) * 6;
          if (fresh && t == end) {
            for (int32_t s = 0; s < n; ++s) std::fill(v + size_t(s) * pointStride, v + size_t(s) * pointStride + 6, 0.0);
          } else if (fresh) {
            const TRudIgeRec* rec = run + rows[t].first;
            const double f = rows[t].second;
            double* at = v;
            for (int32_t s = 0; s < n; ++s, ++rec, at += pointStride)
              for (int k = 0; k < 6; ++k) at[k] = 0.0 + f * rec->v[k];
            ++t;
          }
          for (; t < end; ++t) {
            const TRudIgeRec* rec = run + rows[t].first;
            const double f = rows[t].second;
            double* at = v;
            for (int32_t s = 0; s < n; ++s, ++rec, at += pointStride)
              for (int k = 0; k < 6; ++k) at[k] += f * rec->v[k];
          }
        }
        for (int32_t s = 0; s < n; ++s) {
          const float x = placeRow >= 0 ? run[size_t(placeRow) * stride + size_t(s)].x : 0.0f;
          data.SectionValues[size_t(p + s)] = running + x;
          job.Positions[size_t(p + s)] = x;
        }
        break;
      }
      case lkRib:
        for (int32_t node = 0; node < kRibNodes; ++node) {
          data.SectionValues[size_t(p + node)] = running + part.Length * node / 2;
          job.Positions[size_t(p + node)] = float(part.Length * node / 2);
        }
        break;
      default: break;
    }
    // The next element starts where this one ends: the joint is two points.
    if (n > 0) running = data.SectionValues[size_t(p + n - 1)];
  }
  // The result buffer is made zero-filled by the thread that checks the
  // member, just before its check.
}

size_t TAcelMeretezoObj::ChunkShare(const TSteelMemberJob& job) const {
  const size_t points = size_t(job.Data.SectionCount), cases = size_t(job.Data.CaseCount);
  size_t beamPoints = 0;
  for (const TSteelLinePart& part : job.Parts)
    if (part.Kind == lkBeam) beamPoints += size_t(part.Count);
  size_t results = size_t(commonResults_);
  if (job.OwnCases) {
    results = 0;
    for (const TSteelCaseTerms& t : job.Terms) results += t.size();
  }
  return points * cases * 6 * sizeof(double) + beamPoints * (results + 1) * sizeof(TRudIgeRec) +
         points * sizeof(TAcelPointResult);
}

void TAcelMeretezoObj::StartGathering(TGatherCursor& cursor) {
  TDBAcelParamObj& members = db_.SteelParams();
  cursor = TGatherCursor{};
  cursor.Count = members.Count();
  // Only the last member's report is kept: the others are checked
  // without one, which costs far less.
  cursor.Last = cursor.Count;
  while (cursor.Last >= 1 && members.Members().GetSubCount(cursor.Last) == 0) --cursor.Last;
}

bool TAcelMeretezoObj::GatherChunk(TGatherCursor& cursor, TSteelChunk& chunk) {
  chunk.Jobs.clear();
  size_t bytes = 0;
  // False when the chunk is full: the member waits for the next one.
  auto admit = [&](TSteelMemberJob& job) {
    const size_t share = job.Error == 0 ? ChunkShare(job) : 0;
    if (!chunk.Jobs.empty() && (bytes + share > ChunkBytes || chunk.Jobs.size() >= ChunkMembers)) return false;
    bytes += share;
    chunk.Jobs.push_back(std::move(job));
    return true;
  };
  if (cursor.HasPending) {
    cursor.HasPending = false;
    admit(cursor.Pending);
  }
  TDBAcelParamObj& members = db_.SteelParams();
  while (cursor.Next <= cursor.Count) {
    const int64_t m = cursor.Next++;
    TSteelMemberJob job;
    job.Member = m;
    job.Lines = members.MemberLines(m);
    if (job.Lines.empty()) continue;
    job.Error = PrepareMember(job);
    job.Data.WithReport = m == cursor.Last;
    if (!admit(job)) {
      cursor.Pending = std::move(job);
      cursor.HasPending = true;
      break;
    }
  }
  if (chunk.Jobs.empty()) return false;
  ReadChunkForces(chunk.Jobs, chunk.Forces);
  return true;
}

void TAcelMeretezoObj::GatherChunks(
    const std::function<void(std::vector<TSteelMemberJob>&, const TSteelChunkForces&)>& chunk) {
  TGatherCursor cursor;
  StartGathering(cursor);
  TSteelChunk c;
  while (GatherChunk(cursor, c)) chunk(c.Jobs, c.Forces);
}

void TAcelMeretezoObj::StoreChunk(TSteelChunk& chunk) {
  for (TSteelMemberJob& job : chunk.Jobs) {
    db_.ProgressPosition(double(job.Member));
    if (job.Error == 0) StoreMemberResults(job);
    else RecordMemberError(job);
    if (job.Error == 0 && !job.Data.Report.empty()) lastReport_ = std::move(job.Data.Report);
  }
  chunk.Jobs.clear();
}

size_t TAcelMeretezoObj::BufferSize(const TSteelMemberJob& job) const {
  return size_t(resultCount_) * size_t(job.Data.CaseCount) * size_t(job.Data.SectionCount) * 2;
}

void TAcelMeretezoObj::CondensePoints(TSteelMemberJob& job) const {
  const int32_t cases = job.Data.CaseCount, points = job.Data.SectionCount;
  const std::vector<uint8_t>& numbers = job.OwnCases ? job.CaseNumbers : commonNumbers_;
  job.Points.resize(size_t(points));
  job.Governing = TSteelGoverning{};
  for (int32_t p = 0; p < points; ++p) {
    MergePointResults(job.Buffer.data(), p, cases, resultCount_, ratioCount_, numbers,
                      job.Points[size_t(p)], job.Governing);
    job.Points[size_t(p)].Position = job.Positions[size_t(p)];
  }
}

void TAcelMeretezoObj::CondenseMember(TSteelMemberJob& job) const {
  CondensePoints(job);
  std::vector<double>().swap(job.Buffer);
  std::vector<double>().swap(job.Data.Results);
}

void TAcelMeretezoObj::StoreMemberResults(TSteelMemberJob& job) {
  if (job.Points.size() != size_t(job.Data.SectionCount)) CondenseMember(job);
  const TSteelGoverning governing = job.Governing;
  std::vector<std::pair<int32_t, int32_t>> runs;  // per line: first record, count
  size_t s = 0;
  for (size_t li = 0; li < job.Lines.size(); ++li) {
    const int32_t n = job.LinePoints[li];
    runs.emplace_back(int32_t(points_.size()) + 1, n);
    points_.insert(points_.end(), job.Points.begin() + ptrdiff_t(s), job.Points.begin() + ptrdiff_t(s + size_t(n)));
    s += size_t(n);
  }
  const size_t c = size_t(governing.Case);
  const std::vector<uint8_t>& numbers = job.OwnCases ? job.CaseNumbers : commonNumbers_;
  const uint8_t caseNo = c < numbers.size() ? numbers[c] : uint8_t(0);
  const std::string& name = job.OwnCases ? (c < job.CaseNames.size() ? job.CaseNames[c] : noName_)
                                         : (c < commonCases_.size() ? commonCases_[c].Name : noName_);
  for (size_t li = 0; li < job.Lines.size(); ++li) {
    const int64_t line = job.Lines[li];
    if (line < 1 || line > Count()) continue;
    TAcelLineResult& e = lines_[size_t(line - 1)];
    e = TAcelLineResult{};
    e.First = runs[li].first;
    e.Count = uint8_t(std::min(runs[li].second, 255));
    e.Ratio = float(governing.Ratio);
    e.CaseNo = caseNo;
    names_[size_t(line - 1)] = name;
  }
}

void TAcelMeretezoObj::RecordMemberError(const TSteelMemberJob& job) {
  const int32_t e = job.Error;
  const bool named = !job.Lines.empty() && job.Lines[0] >= 1 && job.Lines[0] <= db_.Lines().Count();
  const int32_t mi = named ? db_.Lines().Attr(job.Lines[0]).Material : 0;
  const int32_t si = named ? db_.Lines().Attr(job.Lines[0]).Section : 0;
  int32_t index = 0;
  if (e == 912 || e == 916 || e == 1200) index = mi;
  else if (e == deSteelCheckRaised || e == kSteelNoCase) index = 0;
  else index = si;
  const std::pair<int32_t, int32_t> key{e, index};
  if (std::find(reported_.begin(), reported_.end(), key) != reported_.end()) return;
  reported_.push_back(key);
  TDBErrorList& errors = db_.Errors();
  if (e == 912 || e == 916) {
    TMaterialRec m{};
    if (TCodeModel* model = db_.DesignCode().Owner()) model->GetMaterial(mi, m);
    errors.AddText(e, m.Name.Get());
  } else if (e == deSteelCheckRaised || e == kSteelNoCase) {
    errors.Add(e, 0, {}, {}, std::string(), 0);
  } else if (e == 1200) {
    errors.Add(e, mi, {}, {}, std::string(), 0);
  } else {
    errors.AddText(e, si >= 1 && si <= db_.Sections().Count() ? db_.Sections().GetName(si) : std::string());
  }
}

void TAcelMeretezoObj::CheckMembers(std::vector<TSteelMemberJob>& jobs, const TSteelChunkForces& forces,
                                    const std::function<void()>& lead) {
  TDBSzabvanyObj& code = db_.DesignCode();
  // Each thread keeps the arrays of its last member for the next one: a
  // member's forces and result buffer reuse memory already in place rather
  // than the fresh pages a new allocation of that size takes.
  auto check = [this, &code, &forces](TSteelMemberJob& job, std::vector<double>& results,
                                      std::vector<double>& buffer) {
    if (job.Error != 0) return;
    const bool reused = !job.Filled;
    if (reused) job.Data.Results.swap(results);
    job.Buffer.swap(buffer);
    try {
      AssembleMember(job, forces);
      job.Buffer.assign(BufferSize(job), 0.0);
      void* handle = job.Buffer.data();
      job.Error = code.CheckSteelMember(job.Data, handle);
    } catch (...) {
      job.Error = deSteelCheckRaised;
    }
    if (job.Error == 0) CondensePoints(job);
    job.Buffer.swap(buffer);
    buffer.clear();
    if (reused) {
      job.Data.Results.swap(results);
    } else {
      std::vector<double>().swap(job.Data.Results);
    }
  };
  // The outside library of a code checks on the calling thread only.
  int32_t threads = Threads > 0 ? Threads : solver::SolverThreadCount();
  if (code.CodeId() == dcDutch) threads = 1;
  threads = std::clamp<int32_t>(threads, 1, int32_t(std::max<size_t>(jobs.size(), 1)));
  if (workerArrays_.size() < size_t(threads)) workerArrays_.resize(size_t(threads));
  if (threads == 1) {
    if (lead) lead();
    for (TSteelMemberJob& job : jobs) check(job, workerArrays_[0].first, workerArrays_[0].second);
    return;
  }
  std::atomic<size_t> next{0};
  solver::RunOnThreads(threads, [&](int32_t worker) {
    // The calling thread does its own work first, then joins the checks.
    if (worker == 0 && lead) lead();
    auto& [results, buffer] = workerArrays_[size_t(worker)];
    for (size_t i = next++; i < jobs.size(); i = next++) check(jobs[i], results, buffer);
  });
}

void TAcelMeretezoObj::WriteReport(const std::string& workName) {
  reportFile_.clear();
  if (workName.empty() || lastReport_.empty()) return;
  const std::string folder = ReportFolder.empty() ? sys::TempFolder() : ReportFolder;
  const std::string path = folder + workName + ".des";
  sys::AtomicFile out;
  out.SkipFlush();
  if (out.Open(path) && out.Write(lastReport_.data(), int64_t(lastReport_.size())) && out.Commit()) {
    reportFile_ = path;
    return;
  }
  // Once for the rebuild; every member keeps its results.
  db_.Errors().AddText(kTextSteelReportNotWritten, path + ": " + out.ErrorText());
}

void TAcelMeretezoObj::EndRebuild(bool remember) {
  TDBSzabvanyObj& code = db_.DesignCode();
  code.ReleaseSteelDesign();
  db_.ProgressEnd();
  WriteReport(SteelReportWorkName(code.CodeId()));
  db_.ShowErrors(kTextSteelErrorTitle);
  db_.Errors().Clear();
  reported_.clear();
  workerArrays_.clear();
  db_.ClearChanges(TDBChangeSet{kSteelResultsStale});
  db_.ResetResultScales(kFirstSteelComponent, kSteelRatioComponent);
  db_.NotifySteelDesign();
  if (!remember) return;
  doneAnalysisKind_ = analysisKind_;
  doneCaseKind_ = caseKind_;
  doneCaseIndex_ = caseIndex_;
}

void TAcelMeretezoObj::Rebuild(uint8_t analysisKind, uint8_t caseKind, int32_t caseIndex) {
  ++rebuilds_;
  reported_.clear();
  lastReport_.clear();
  Clear();
  // A rebuild that stops before the checks remembers nothing: the next
  // request tries again.
  doneAnalysisKind_ = 0;
  const int64_t lineCount = db_.Lines().Count();
  lines_.assign(size_t(lineCount), TAcelLineResult{});
  names_.assign(size_t(lineCount), std::string());
  if (analysisKind != 1 && analysisKind != 2) return;
  TDBSzabvanyObj& code = db_.DesignCode();
  const TCodeFlags flags = code.GetFlags();
  if (!flags.Has(kFlagSteelDesign)) return;
  if (analysisKind == 2 && !flags.Has(kFlagSteelNonlinear)) {
    db_.ErrorMessage(kSteelNonlinearRefused, 0, 0, std::string());
    return;
  }
  analysisKind_ = analysisKind;
  caseIndex_ = caseIndex;
  caseKind_ = caseKind;
  // The element numbers the result store knows the bars by, then the forces.
  TDBChangeSet request{ckLineElements, ckLineFlags, ckSupports, kBarForces};
  if (IsEnvelopeCaseKind(caseKind)) request.Include(kBarForceEnvelope);
  if (IsGoverningCaseKind(caseKind)) request.Include(kBarForceGoverning);
  db_.ProcessChanges(request);
  db_.Errors().Clear();
  TDBAcelParamObj& members = db_.SteelParams();
  const int64_t memberCount = members.Count();
  db_.ProgressBegin(kTextSteelProgress, double(memberCount));
  try {
    std::string text;
    if (const int32_t e = code.PrepareSteelDesign(text)) {
      db_.ErrorMessage(e, 0, 0, text);
    } else {
      resultCount_ = std::clamp(code.GetResultComponentCount(), 0, kSteelColumns);
      ratioCount_ = std::clamp(code.SteelRatioCount(), 0, resultCount_);
      CollectCommonCases();
      // Three chunks in turn: while the workers check one, the calling
      // thread stores the one checked before it and gathers the next. The
      // checks read only their own chunk; storing and gathering stay on the
      // calling thread in member order.
      TGatherCursor cursor;
      StartGathering(cursor);
      TSteelChunk chunks[3];
      size_t current = 0;
      bool more = GatherChunk(cursor, chunks[0]);
      TSteelChunk* checked = nullptr;
      while (more) {
        TSteelChunk& checking = chunks[current];
        TSteelChunk& next = chunks[(current + 1) % 3];
        std::exception_ptr failed;
        more = false;
        CheckMembers(checking.Jobs, checking.Forces, [&] {
          try {
            if (checked) StoreChunk(*checked);
            more = GatherChunk(cursor, next);
          } catch (...) {
            failed = std::current_exception();
          }
        });
        if (failed) std::rethrow_exception(failed);
        checked = &checking;
        current = (current + 1) % 3;
      }
      if (checked) StoreChunk(*checked);
    }
  } catch (...) {
    EndRebuild(false);
    throw;
  }
  EndRebuild(true);
}
