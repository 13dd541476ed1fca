// The steel design results of a model: per line element the governing
// utilisation of its member and a run of section-point records, rebuilt on
// demand for the case the caller shows. A rebuild takes the members in
// chunks of bounded memory. For each chunk the calling thread reads every
// member's material, section and parameters, then the chunk's beam forces
// result by result in the order the result store keeps them (so that a
// store larger than its page slots is read once, not once per member);
// worker threads then sum each member's design cases from those forces and
// have the design code check it (the members share nothing), while the
// calling thread stores the chunk before and gathers the next. Results are
// stored and errors recorded in member order, so that results and errors
// are the same for any number of threads and any chunk size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "design/steel/AcelCondense.h"
#include "loads/data/DesignRecords.h"
#include "results/store/FamilyRecords.h"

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

// The (result, factor) terms of one design case, results from 1.
using TSteelCaseTerms = std::vector<std::pair<int32_t, float>>;

// One line of a member as its forces are read: its points from Point
// (0-based in the member), Count of them; a beam's records lie at Offset in
// every row of its chunk's forces.
struct TSteelLinePart {
  int32_t Kind = 0;
  int32_t Element = 0;
  int32_t Point = 0;
  int32_t Count = 0;
  double Length = 0;
  int64_t Offset = -1;
};

// The beam forces of a chunk of members: Row[r] is the row of result r
// (-1: not read), each row RowRecords section records, the chunk's beams
// one after another.
struct TSteelChunkForces {
  std::vector<int32_t> Row;
  int64_t RowRecords = 0;
  std::vector<TRudIgeRec> Records;
};

// One member as the rebuild hands it to the design code, with its result
// buffer and what the store needs back.
struct TSteelMemberJob {
  int64_t Member = 0;
  std::vector<int32_t> Lines;
  TMemberDesignRec Data;
  // The member's own design cases (governing case kinds); the others share
  // the rebuild's.
  bool OwnCases = false;
  std::vector<TSteelCaseTerms> Terms;
  std::vector<TSteelLinePart> Parts;  // per line
  // The result whose section places the beams take: the first term's that
  // the store holds, else the first result.
  int32_t PlaceResult = 0;
  // Whether the preparation filled the forces of trusses or ribs already.
  bool Filled = false;
  std::vector<double> Buffer;           // result count x cases x points pairs, while checked
  // Per case of the member's own cases (the shared cases keep theirs once).
  std::vector<uint8_t> CaseNumbers;
  std::vector<std::string> CaseNames;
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
  // Bytes a chunk of members takes at most for its forces and design cases
  // (at least one member each; three chunks are under way at a time), and
  // members per chunk at most.
  size_t ChunkBytes = size_t(32) << 20;
  size_t ChunkMembers = 4096;
  // The folder the report work file goes to; empty: the user's private
  // temporary folder.
  std::string ReportFolder;

  // The gathering of the members' data (their lines in member order) for
  // the current selection in three steps, public for the benchmarks.
  // Prepare: everything but the beam forces, on the calling thread; 0 or
  // the member's error. Read: the chunk's beam forces from the result
  // store, on the calling thread. Assemble: a prepared member's design
  // cases summed from the chunk's forces; touches nothing but the job, so
  // members assemble on any thread.
  int32_t PrepareMember(TSteelMemberJob& job);
  void ReadChunkForces(std::span<TSteelMemberJob> jobs, TSteelChunkForces& forces);
  void AssembleMember(TSteelMemberJob& job, const TSteelChunkForces& forces) const;
  // The check phase of a gathered chunk: each member assembled, checked
  // and condensed on the worker threads; lead(), when given, runs on the
  // calling thread while they check.
  void CheckMembers(std::vector<TSteelMemberJob>& jobs, const TSteelChunkForces& forces,
                    const std::function<void()>& lead = {});
  // Every member of the current selection prepared and read chunk by chunk;
  // chunk(jobs, forces) is called for each, in member order.
  void GatherChunks(const std::function<void(std::vector<TSteelMemberJob>&, const TSteelChunkForces&)>& chunk);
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
  const std::vector<TSteelCaseTerms>& TermsOf(const TSteelMemberJob& job) const {
    return job.OwnCases ? job.Terms : commonTerms_;
  }
  // Members gathered together, with their beam forces.
  struct TSteelChunk {
    std::vector<TSteelMemberJob> Jobs;
    TSteelChunkForces Forces;
  };
  // Where the gathering stands: the next member, the member count, the
  // member that keeps its report, and a prepared member that did not fit
  // the last chunk.
  struct TGatherCursor {
    int64_t Next = 1, Count = 0, Last = 0;
    bool HasPending = false;
    TSteelMemberJob Pending;
  };
  void StartGathering(TGatherCursor& cursor);
  // The next chunk prepared and read; false when no member is left.
  bool GatherChunk(TGatherCursor& cursor, TSteelChunk& chunk);
  // Stores a checked chunk's members and records their errors in member
  // order, and frees the chunk's members.
  void StoreChunk(TSteelChunk& chunk);
  // The point records and governing ratio of a checked member's buffer.
  void CondensePoints(TSteelMemberJob& job) const;
  // The bytes a prepared member adds to its chunk.
  size_t ChunkShare(const TSteelMemberJob& job) const;
  void RecordMemberError(const TSteelMemberJob& job);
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
  // name and (result, factor) terms of each, and how many results their
  // terms read.
  struct TCaseTerms {
    uint8_t Number = 0;
    std::string Name;
  };
  std::vector<TCaseTerms> commonCases_;
  std::vector<TSteelCaseTerms> commonTerms_;
  std::vector<uint8_t> commonNumbers_;
  int32_t commonResults_ = 0;
  const std::string noName_;
  // Per worker thread of the checks: the forces and result buffer arrays
  // its members reuse.
  std::vector<std::pair<std::vector<double>, std::vector<double>>> workerArrays_;
  std::vector<std::pair<int32_t, int32_t>> reported_;  // (error, index) pairs of this rebuild
  std::string lastReport_, reportFile_;
};

// The report work file name of a design code ("" for a code without one).
std::string SteelReportWorkName(int32_t codeId);
