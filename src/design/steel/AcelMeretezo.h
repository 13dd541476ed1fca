// The steel design results of a model: per line element the governing
// utilisation of its member and a run of section-point records, rebuilt on
// demand for the case the caller shows. A rebuild gathers every member's
// material, section, parameters and forces on the calling thread, has the
// design code check the members on worker threads (the checks share
// nothing), and stores the results and records the errors in member order,
// so that results and errors are the same for any number of threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "design/steel/AcelCondense.h"
#include "loads/data/DesignRecords.h"

class TKorvDataBase;
struct TEredmBlokkV;

// Errors of the steel rebuild that the code object does not give.
constexpr int32_t kSteelNoCase = 1050;          // no design case or no section point
constexpr int32_t kSteelNonlinearRefused = 922;  // nonlinear results under a code without them
// The member report could not be written to its work file.
constexpr int32_t kTextSteelReportNotWritten = 48200;
// Progress text and error list title of the rebuild.
constexpr int32_t kTextSteelProgress = 11003;
constexpr int32_t kTextSteelErrorTitle = 20005;

// One member as the rebuild hands it to the design code, with its result
// buffer and what the store needs back.
struct TSteelMemberJob {
  int64_t Member = 0;
  std::vector<int32_t> Lines;
  TMemberDesignRec Data;
  std::vector<double> Buffer;           // result count x cases x points pairs, while checked
  std::vector<uint8_t> CaseNumbers;     // per case of the member
  std::vector<std::string> CaseNames;   // per case of the member
  std::vector<int32_t> LinePoints;      // section points of each line
  std::vector<float> Positions;         // of each point on its own line (m)
  // The member's point records and governing ratio, condensed from the
  // buffer right after its check (on the checking thread).
  std::vector<TAcelPointResult> Points;
  TSteelGoverning Governing;
  int32_t Error = 0;
};

class TAcelMeretezoObj {
 public:
  explicit TAcelMeretezoObj(TKorvDataBase& db);

  void Clear();
  // Rebuilds unless the results in store answer (analysis kind, case kind,
  // case index) already.
  void Update(uint8_t analysisKind, uint8_t caseKind, int32_t caseIndex);
  void Rebuild(uint8_t analysisKind, uint8_t caseKind, int32_t caseIndex);

  int64_t Count() const { return int64_t(lines_.size()); }
  // Plain reads; false (record zeroed) outside the store.
  bool GetLineResult(int64_t line, TAcelLineResult& r) const;
  bool GetPointResult(int64_t record, TAcelPointResult& r) const;
  // The name of the case of the governing ratio of the line's member.
  std::string GetCaseName(int64_t line) const;
  // Whether the line has section points of its member's check.
  bool HasResult(int64_t line) const;

  void SaveSnapshot();
  void RestoreSnapshot();
  void FreeSnapshot();
  bool HasSnapshot() const { return snapshot_ != nullptr; }

  // The cases of the current results (their captions, in case order) and
  // the current selection.
  uint8_t AnalysisKind() const { return analysisKind_; }
  uint8_t CaseKind() const { return caseKind_; }
  int32_t CaseIndex() const { return caseIndex_; }
  int32_t ResultCount() const { return resultCount_; }
  int32_t RatioCount() const { return ratioCount_; }
  // Rebuilds so far (for tests of the update rule).
  int64_t RebuildCount() const { return rebuilds_; }
  // The report text of the last member checked in the last rebuild, and
  // the work file it was written to ("" when none).
  const std::string& LastReport() const { return lastReport_; }
  const std::string& ReportFile() const { return reportFile_; }

  // Worker threads of the checks; 0: the machine's.
  int32_t Threads = 0;
  // The folder the report work file goes to; empty: the user's private
  // temporary folder.
  std::string ReportFolder;

  // The member's data (its lines in member order) gathered for the current
  // selection; 0 or the member's error. Public for the benchmarks.
  int32_t BuildMemberData(TSteelMemberJob& job);
  // The doubles of the member's result buffer.
  size_t BufferSize(const TSteelMemberJob& job) const;
  // Condenses a checked member's buffer into its point records and
  // governing ratio, and frees the buffer and the forces.
  void CondenseMember(TSteelMemberJob& job) const;
  // Puts a checked member into the stores (condensing it first when that
  // has not been done).
  void StoreMemberResults(TSteelMemberJob& job);

 private:
  // The results and the selection they answer: restored results that kept
  // a later selection would be taken for that selection's.
  struct TSnapshot {
    std::vector<TAcelLineResult> Lines;
    std::vector<TAcelPointResult> Points;
    std::vector<std::string> Names;
    uint8_t AnalysisKind = 0, CaseKind = 0;
    int32_t CaseIndex = 0;
    uint8_t DoneAnalysisKind = 0, DoneCaseKind = 0;
    int32_t DoneCaseIndex = 0;
  };
  // The design cases common to every member (case kinds 0 to 3).
  void CollectCommonCases();
  void CollectGoverningCases(const std::vector<int32_t>& lines, TSteelMemberJob& job);
  void RecordMemberError(const TSteelMemberJob& job);
  void CheckMembers(std::vector<TSteelMemberJob>& jobs);
  void WriteReport(const std::string& workName);
  void EndRebuild(bool remember);

  TKorvDataBase& db_;
  std::vector<TAcelLineResult> lines_;
  std::vector<TAcelPointResult> points_;
  std::vector<std::string> names_;
  std::unique_ptr<TSnapshot> snapshot_;

  uint8_t analysisKind_ = 0, caseKind_ = 0;
  int32_t caseIndex_ = 0;
  int32_t resultCount_ = 0, ratioCount_ = 0;
  // The selection of the last finished rebuild; analysis kind 0: none.
  uint8_t doneAnalysisKind_ = 0, doneCaseKind_ = 0;
  int32_t doneCaseIndex_ = 0;
  int64_t rebuilds_ = 0;

  // The design cases shared by every member (case kinds 0 to 3): number,
  // name and (result, factor) terms of each; those of the member being
  // gathered under a governing case kind.
  struct TCaseTerms {
    uint8_t Number = 0;
    std::string Name;
  };
  using TTerms = std::vector<std::pair<int32_t, float>>;
  std::vector<TCaseTerms> commonCases_;
  std::vector<TTerms> commonTerms_, governingTerms_;
  std::vector<std::pair<int32_t, int32_t>> reported_;  // (error, index) pairs of this rebuild
  std::string lastReport_, reportFile_;
};

// The report work file name of a design code ("" for a code without one).
std::string SteelReportWorkName(int32_t codeId);
