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
// The members gathered before their checks run: their forces and result
// buffers stay within about this many doubles, so that the memory of a
// rebuild does not grow with the model.
constexpr size_t kBatchDoubles = size_t(4) << 20;
constexpr size_t kBatchMembers = 4096;

TStatikaIEredmObj* StaticSetOf(TKorvDataBase& db, uint8_t analysisKind) {
  TResultSets* sets = db.ResultSets();
  if (!sets) return nullptr;
  return analysisKind == 1 ? sets->StatikaI.get() : sets->StatikaII.get();
}

// The (result, factor) terms of a block, results from 1.
std::vector<std::pair<int32_t, float>> TermsOf(const TEredmBlokkV& d) {
  std::vector<std::pair<int32_t, float>> terms;
  for (size_t r = 0; r < d.Factors.size(); ++r)
    if (d.Factors[r] != 0) terms.emplace_back(int32_t(r + 1), d.Factors[r]);
  return terms;
}

uint8_t CaseByte(int64_t n) { return uint8_t(std::clamp<int64_t>(n, 0, 255)); }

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
  if (IsGoverningCaseKind(caseKind_)) return;
  TStatikaIEredmObj* set = StaticSetOf(db_, analysisKind_);
  if (!set) return;
  TEredmBlokkList list;
  if (caseKind_ == 0) set->GetResultBlock(caseIndex_, list);
  else set->GetEnvelopeBlocks(list);
  for (const TEredmBlokkV& d : list) {
    std::vector<std::pair<int32_t, float>> terms = TermsOf(d);
    if (terms.empty()) continue;
    // A single result names itself; the view reads its caption by number.
    commonCases_.push_back(TCaseTerms{CaseByte(d.ExtremeKind), d.Text});
    commonTerms_.push_back(std::move(terms));
  }
}

void TAcelMeretezoObj::CollectGoverningCases(const std::vector<int32_t>& lines, TSteelMemberJob& job) {
  TStatikaIEredmObj* set = StaticSetOf(db_, analysisKind_);
  if (!set) return;
  TEredmBlokkList list;
  TEredmBlokkV d;
  auto add = [&] {
    if (!TermsOf(d).empty()) AddUniqueBlock(list, d);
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
  governingTerms_.clear();
  for (const TEredmBlokkV& b : list) governingTerms_.push_back(TermsOf(b));
}

int32_t TAcelMeretezoObj::BuildMemberData(TSteelMemberJob& job) {
  TMemberDesignRec& data = job.Data;
  data = TMemberDesignRec{};
  job.Buffer.clear();
  job.CaseNumbers.clear();
  job.CaseNames.clear();
  job.LinePoints.clear();
  job.Positions.clear();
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
  const std::vector<std::vector<std::pair<int32_t, float>>>* terms = nullptr;
  if (IsGoverningCaseKind(caseKind_)) {
    CollectGoverningCases(lines, job);
    terms = &governingTerms_;
  } else {
    for (const TCaseTerms& c : commonCases_) {
      job.CaseNumbers.push_back(c.Number);
      job.CaseNames.push_back(c.Name);
    }
    terms = &commonTerms_;
  }
  const int32_t cases = int32_t(terms->size());
  if (cases == 0) return kSteelNoCase;

  int32_t points = 0;
  for (int32_t line : lines) {
    const int32_t n = PointsOfLine(db_, *set, line);
    job.LinePoints.push_back(n);
    points += n;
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
  data.SectionValues.assign(size_t(points), 0.0);
  data.Results.assign(size_t(points) * size_t(cases) * 6, 0.0);
  data.Factors.assign(size_t(cases), 0.0);
  job.Positions.assign(size_t(points), 0.0f);

  // Six forces of point p (0-based) and case c at group p x cases + c.
  auto forces = [&](int32_t p, int32_t c) { return data.Results.data() + (size_t(p) * size_t(cases) + size_t(c)) * 6; };
  double running = 0;
  int32_t p = 0;
  for (size_t li = 0; li < lines.size(); ++li) {
    const int32_t line = lines[li];
    const int32_t n = job.LinePoints[li];
    const int32_t element = db_.Lines().Attr(line).ElementNumber;
    const double length = db_.Lines().GetLength(line);
    switch (db_.Lines().GetKind(line)) {
      case lkTruss: {
        for (int32_t c = 0; c < cases; ++c) {
          double axial = 0;
          if (set->TrussForces)
            for (const auto& [r, f] : (*terms)[size_t(c)]) axial += double(f) * set->TrussForces->GetForce(r, element);
          forces(p, c)[0] = forces(p + 1, c)[0] = axial;
        }
        data.SectionValues[size_t(p)] = running;
        data.SectionValues[size_t(p + 1)] = running + length;
        job.Positions[size_t(p + 1)] = float(length);
        break;
      }
      case lkBeam: {
        TRudIgeRec rec{};
        for (int32_t s = 1; s <= n; ++s) {
          const int32_t at = p + s - 1;
          float x = 0;
          bool placed = false;
          for (int32_t c = 0; c < cases; ++c) {
            double* v = forces(at, c);
            for (const auto& [r, f] : (*terms)[size_t(c)]) {
              if (!set->BeamForces->GetForce(r, element, rec, s)) continue;
              for (int k = 0; k < 6; ++k) v[k] += double(f) * rec.v[k];
              if (!placed) x = rec.x, placed = true;
            }
          }
          if (!placed && set->BeamForces->GetForce(1, element, rec, s)) x = rec.x;
          data.SectionValues[size_t(at)] = running + x;
          job.Positions[size_t(at)] = x;
        }
        break;
      }
      case lkRib: {
        TBordaIgeRec rec{};
        for (int32_t c = 0; c < cases; ++c)
          for (const auto& [r, f] : (*terms)[size_t(c)]) {
            if (!set->RibForces || !set->RibForces->GetForce(r, element, rec)) continue;
            for (int32_t node = 0; node < kRibNodes; ++node)
              for (int k = 0; k < 6; ++k) forces(p + node, c)[k] += double(f) * rec.v[node][k];
          }
        for (int32_t node = 0; node < kRibNodes; ++node) {
          data.SectionValues[size_t(p + node)] = running + length * node / 2;
          job.Positions[size_t(p + node)] = float(length * node / 2);
        }
        break;
      }
      default: break;
    }
    p += n;
    // The next element starts where this one ends: the joint is two points.
    if (n > 0) running = data.SectionValues[size_t(p - 1)];
  }
  // The result buffer is made zero-filled by the thread that checks the
  // member, just before its check.
  return 0;
}

size_t TAcelMeretezoObj::BufferSize(const TSteelMemberJob& job) const {
  return size_t(resultCount_) * size_t(job.Data.CaseCount) * size_t(job.Data.SectionCount) * 2;
}

void TAcelMeretezoObj::CondenseMember(TSteelMemberJob& job) const {
  const int32_t cases = job.Data.CaseCount, points = job.Data.SectionCount;
  job.Points.resize(size_t(points));
  job.Governing = TSteelGoverning{};
  for (int32_t p = 0; p < points; ++p) {
    MergePointResults(job.Buffer.data(), p, cases, resultCount_, ratioCount_, job.CaseNumbers,
                      job.Points[size_t(p)], job.Governing);
    job.Points[size_t(p)].Position = job.Positions[size_t(p)];
  }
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
  const uint8_t caseNo = c < job.CaseNumbers.size() ? job.CaseNumbers[c] : uint8_t(0);
  const std::string name = c < job.CaseNames.size() ? job.CaseNames[c] : std::string();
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

void TAcelMeretezoObj::CheckMembers(std::vector<TSteelMemberJob>& jobs) {
  TDBSzabvanyObj& code = db_.DesignCode();
  auto check = [this, &code](TSteelMemberJob& job) {
    if (job.Error != 0) return;
    try {
      job.Buffer.assign(BufferSize(job), 0.0);
      void* handle = job.Buffer.data();
      job.Error = code.CheckSteelMember(job.Data, handle);
    } catch (...) {
      job.Error = deSteelCheckRaised;
    }
    if (job.Error == 0) CondenseMember(job);
  };
  // The outside library of a code checks on the calling thread only.
  int32_t threads = Threads > 0 ? Threads : solver::SolverThreadCount();
  if (code.CodeId() == dcDutch) threads = 1;
  threads = std::clamp<int32_t>(threads, 1, int32_t(std::max<size_t>(jobs.size(), 1)));
  if (threads == 1) {
    for (TSteelMemberJob& job : jobs) check(job);
    return;
  }
  std::atomic<size_t> next{0};
  solver::RunOnThreads(threads, [&](int32_t) {
    for (size_t i = next++; i < jobs.size(); i = next++) check(jobs[i]);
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
      std::vector<TSteelMemberJob> batch;
      size_t doubles = 0;
      auto flush = [&] {
        CheckMembers(batch);
        for (TSteelMemberJob& job : batch) {
          db_.ProgressPosition(double(job.Member));
          if (job.Error == 0) StoreMemberResults(job);
          else RecordMemberError(job);
          if (job.Error == 0 && !job.Data.Report.empty()) lastReport_ = std::move(job.Data.Report);
        }
        batch.clear();
        doubles = 0;
      };
      // Only the last member's report is kept: the others are checked
      // without one, which costs far less.
      int64_t last = memberCount;
      while (last >= 1 && members.Members().GetSubCount(last) == 0) --last;
      for (int64_t m = 1; m <= memberCount; ++m) {
        TSteelMemberJob job;
        job.Member = m;
        job.Lines = members.MemberLines(m);
        if (job.Lines.empty()) continue;
        job.Error = BuildMemberData(job);
        job.Data.WithReport = m == last;
        doubles += job.Data.Results.size() + BufferSize(job);
        batch.push_back(std::move(job));
        if (doubles >= kBatchDoubles || batch.size() >= kBatchMembers) flush();
      }
      flush();
    }
  } catch (...) {
    EndRebuild(false);
    throw;
  }
  EndRebuild(true);
}
