/*
 * Removes results from a result file and answers which kinds of results it holds. Most partial
 * removals first read the blocks and collect their changes in a TCutPlan, which checks each run
 * against the stored length, and only then apply them in the order collected. Blocks with one
 * equal run per result are cut by position, while index blocks also have their stored positions
 * lowered so that they still point at the right data. Entries, modes and results count from 1, and
 * entry 0 stands for all of them. With testOnly set, the removal functions report whether there is
 * something to remove and change nothing.
 */
#include "results/store/KvEredmFile.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <vector>

#include "foundation/stores/IndexedFile.h"

using namespace rblk;

namespace {

// An absent block gives an empty vector; a block that has bytes but cannot be read throws.
std::vector<uint8_t> ReadAll(const TPackedFile& file, uint16_t id) {
  std::vector<uint8_t> b(size_t(std::max<int64_t>(file.GetBlockSize(id), 0)));
  if (!b.empty() && !file.ReadBlock(id, b.data(), int64_t(b.size())))
    throw EResultFileDamaged("Result file: block " + std::to_string(id) + " cannot be read");
  return b;
}

// Copies the bytes out because the records are packed and a value may lie at any address. A value
// that would reach past the end reads as zero.
template <typename T>
T At(const std::vector<uint8_t>& b, size_t offset) {
  T v{};
  if (offset + sizeof(T) <= b.size()) std::memcpy(&v, &b[offset], sizeof(T));
  return v;
}

bool Present(const TPackedFile& file, uint16_t id) { return file.GetBlockSize(id) > 0; }

bool AnyPresent(const TPackedFile& file, std::initializer_list<uint16_t> ids) {
  return std::any_of(ids.begin(), ids.end(), [&](uint16_t id) { return Present(file, id); });
}

[[noreturn]] void Damaged(uint16_t id, const std::string& why) {
  throw EResultFileDamaged("Result file: block " + std::to_string(id) + " " + why);
}

// The changes of one removal, checked against the blocks before the first of
// them is made, so that a damaged file is refused whole.
class TCutPlan {
 public:
  explicit TCutPlan(TPackedFile& file) : file_(file) {}

  // An absent block is passed over, so callers can list blocks that a file may not have.
  void Delete(uint16_t id) {
    if (Present(file_, id)) ops_.push_back({id, 0, 0, {}});
  }
  void Delete(std::initializer_list<uint16_t> ids) {
    for (uint16_t id : ids) Delete(id);
  }
  // Record k of n equal records.
  void Entry(uint16_t id, int32_t n, int32_t k) { Run(id, n, k, 1, "entries"); }
  // Results (or modes) first .. first + count - 1 of total equal runs.
  void Run(uint16_t id, int64_t total, int64_t first, int64_t count, const char* what = "results") {
    // Lengths are taken from the file while planning, before any change is applied. A block with
    // 1200 bytes and 10 results has 120 per result, so cutting results 4 and 5 removes 240 bytes
    // from byte 361.
    const int64_t len = file_.GetBlockSize(id);
    // An absent block or an empty run is nothing to cut, not damage.
    if (len <= 0 || count <= 0) return;
    if (total <= 0 || len % total != 0)
      Damaged(id, "does not hold " + std::to_string(total) + " equal " + what);
    const int64_t per = len / total;
    if (first < 1 || first + count - 1 > total) Damaged(id, "has no " + std::string(what) + " to cut there");
    ops_.push_back({id, (first - 1) * per + 1, count * per, {}});
  }
  // Planned ahead of a Run on the same block, the data must keep the block's length, because Run
  // works out its offsets from the length stored now.
  void Write(uint16_t id, std::vector<uint8_t> data) { ops_.push_back({id, -1, 0, std::move(data)}); }
  // Everything of the block after its first keep bytes.
  void Tail(uint16_t id, int64_t keep) {
    const int64_t len = file_.GetBlockSize(id);
    // The offset is at least 1 even when keep is 0, so it cannot be taken for the marks 0 and -1
    // of TOp.
    if (len > keep) ops_.push_back({id, keep + 1, len - keep, {}});
  }

  // Runs the changes in the order they were planned; a rewritten index has to be in place before
  // its run is cut.
  void Apply() {
    for (const TOp& op : ops_) {
      if (op.offset == 0) file_.DeleteBlock(op.id);
      else if (op.offset < 0) file_.WriteBlock(op.id, op.data.data(), int64_t(op.data.size()));
      else file_.DeleteBlockBytes(op.id, op.offset, op.bytes);
    }
  }

 private:
  struct TOp {
    uint16_t id;
    int64_t offset;  // 0 delete the block, -1 write data
    int64_t bytes;
    std::vector<uint8_t> data;
  };
  TPackedFile& file_;
  std::vector<TOp> ops_;
};

// Entries and index records count in 32 bits. A block cut inside a record
// is damaged where its records must be whole, else its whole records count.
int32_t RecordCount(const TPackedFile& file, uint16_t id, int32_t bytes, bool whole = true) {
  const int64_t len = std::max<int64_t>(file.GetBlockSize(id), 0);
  if (whole && len % bytes != 0) Damaged(id, "is cut inside a record of " + std::to_string(bytes) + " bytes");
  if (len / bytes > std::numeric_limits<int32_t>::max()) Damaged(id, "holds more records than it can count");
  return int32_t(len / bytes);
}

// The blocks of one kind of mode results: entries, their parameter sets and
// nodal masses per entry, mode records and mode shapes per mode.
struct TModeKind {
  // A masses id of 0 means the kind has no such block. The shapes id is the first of three
  // consecutive blocks, all cut by the same modes.
  uint16_t entries, masses, params, modes, shapes;
  int32_t entryBytes;
  bool vibration;  // 16-bit mode count at 4 and a stale mode; else 32-bit count at 0
};

int64_t ModeCount(const TModeKind& kind, const std::vector<uint8_t>& entries, int32_t k) {
  const size_t at = size_t(k - 1) * size_t(kind.entryBytes);
  const int64_t m = kind.vibration ? int64_t(At<int16_t>(entries, at + 4)) : int64_t(At<int32_t>(entries, at));
  if (m < 0) Damaged(kind.entries, "gives entry " + std::to_string(k) + " a negative mode count");
  return m;
}

// An entry is stale when its 16-bit value at byte 2 is zero or when either of two neighbouring
// flag bytes in its parameter set is not. A parameter set that cannot be read does not make it
// stale.
bool StaleEntry(const TPackedFile& file, const TModeKind& kind, const std::vector<uint8_t>& entries, int32_t k) {
  if (At<int16_t>(entries, size_t(k - 1) * size_t(kind.entryBytes) + 2) == 0) return true;
  uint8_t flags[2] = {0, 0};
  const int64_t at = int64_t(k - 1) * kParamBytes + kParamStaleA + 1;
  if (!file.ReadBlockPart(kind.params, at, 2, flags)) return false;
  return flags[0] != 0 || flags[1] != 0;
}

// Entry k from 1 removes that entry, 0 removes all, and -1 removes the stale entries, which only
// the vibration kinds have.
bool RemoveModeResults(TPackedFile& file, const TModeKind& kind, int32_t entry, bool testOnly) {
  if (entry < -1 || (entry == -1 && !kind.vibration)) return false;
  bool found = false;
  for (;;) {
    // Removing every entry needs no sound records: the blocks go whole.
    const int32_t n = RecordCount(file, kind.entries, kind.entryBytes, entry != 0);
    // On a later pass of the -1 removal this returns true, since found remembers the earlier cuts.
    if (n == 0 || entry > n) return found;
    // Read anew on each pass: a cut moves the entries behind it, so positions from the pass before
    // no longer hold.
    const std::vector<uint8_t> entries = ReadAll(file, kind.entries);
    int32_t k = entry;
    if (entry == -1) {
      k = 0;
      for (int32_t j = 1; j <= n && k == 0; ++j)
        if (StaleEntry(file, kind, entries, j)) k = j;
      if (k == 0) return found;
    }
    int64_t total = 0, first = 1, count = 0;
    // Adds up the modes to find the run of entry k. With mode counts 3, 5 and 2 and k = 2, first
    // is 4, count is 5 and total is 10. Removing everything needs none of this and so reads no
    // counts.
    for (int32_t j = 1; j <= n && entry != 0; ++j) {
      const int64_t m = ModeCount(kind, entries, j);
      if (j < k) first += m;
      if (j == k) count = m;
      total += m;
    }
    found = true;
    if (testOnly) return true;
    TCutPlan plan(file);
    // Taking the last remaining entry deletes the blocks themselves instead of cutting them down
    // to nothing.
    const bool whole = n == 1 || entry == 0;
    for (uint16_t id : {kind.entries, kind.masses, kind.params}) {
      if (id == 0) continue;
      if (whole) plan.Delete(id);
      else plan.Entry(id, n, k);
    }
    for (uint16_t id : {kind.modes, uint16_t(kind.shapes), uint16_t(kind.shapes + 1), uint16_t(kind.shapes + 2)}) {
      if (whole) plan.Delete(id);
      else plan.Run(id, total, first, count, "modes");
    }
    plan.Apply();
    // Only the stale removal goes round again, one entry per pass, until a pass finds none.
    if (entry != -1) return true;
  }
}

const TModeKind kVibrationI{kVibrationIEntries, kVibrationIMasses, kVibrationIParams, kVibrationIModes,
                            kVibrationIShapes, kVibrationEntryBytes, true};
const TModeKind kVibrationII{kVibrationIIEntries, kVibrationIIMasses, kVibrationIIParams, kVibrationIIModes,
                             kVibrationIIShapes, kVibrationEntryBytes, true};
const TModeKind kBuckling{kBucklingEntries, 0, kBucklingParams, kBucklingModes, kBucklingShapes,
                          kBucklingEntryBytes, false};

// The linear blocks that hold one run per result, in the order they are cut.
constexpr uint16_t kLinearRunBlocks[] = {kResultIndex, kNodeDisplacements, kLineDisplacements,
                                         kSurfaceDisplacements, kBeamIndex, kBeamForces, kBeamDisplacements,
                                         kTrussForces, kSurfaceForces, kSmoothedSurfaceForces,
                                         kSmoothedSurfaceCorners, 174, 175, 176, 177, 178, 179, kRibForces,
                                         kRibJoints, kSupportForces, kSupportIndex, kBeamBeds, kRibBeds,
                                         kSurfaceBeds, kSmoothedSurfaceBeds, kSpringForces, kContactForces};

int32_t SetCaseId(const TPackedFile& file, uint16_t params, int32_t k) {
  int32_t id = 0;
  file.ReadBlockPart(params, int64_t(k - 1) * kParamBytes + kParamCaseId + 1, 4, &id);
  return id;
}

uint8_t SetByte(const TPackedFile& file, uint16_t params, int32_t k, int32_t byte) {
  uint8_t b = 0;
  file.ReadBlockPart(params, int64_t(k - 1) * kParamBytes + byte + 1, 1, &b);
  return b;
}

bool IsSpecialCase(int32_t id) { return id >= kFirstSpecialCase && id <= kLastSpecialCase; }

// An index block over a data block of the nonlinear set, and the blocks of
// one run per result trimmed with them.
struct TIndexedPair {
  // The first four bytes of an index record are a position in the data block, counted in data
  // records over all results. That is why cutting data means lowering the index records behind the
  // cut.
  uint16_t index, data;
  int32_t indexBytes, dataBytes;
  std::vector<uint16_t> with;
};

// The blocks listed after a pair hold equal runs per result and no positions, so they are cut
// without any rewriting.
const std::vector<TIndexedPair>& NonlinearPairs() {
  static const std::vector<TIndexedPair> pairs = {
      {kBeamIndexII, kBeamForcesII, 5, 28, {kBeamDisplacementsII, kTrussForcesII}},
      {kSmoothingII, kSmoothingII + 1, 6, 6, {}},
      {kSmoothingII + 2, kSmoothingII + 3, 6, 6, {}},
      {kSmoothingII + 4, kSmoothingII + 5, 6, 6,
       {kSurfaceForcesII, kSmoothedSurfaceForcesII, kRibForcesII, kRibJointsII}},
      {kSupportIndexII, kSupportForcesII, 5, 24,
       {kBeamBedsII, kRibBedsII, kSurfaceBedsII, kSmoothedSurfaceBedsII, kSpringForcesII, kContactForcesII}},
  };
  return pairs;
}

}  // namespace

// Anything but a one-byte marker with the shared value, an absent marker included, counts as
// groups stored per result.
bool SmoothingGroupsShared(const TPackedFile& file) {
  uint8_t marker = 0;
  return file.GetBlockSize(kSmoothingMarker) == 1 && file.ReadBlock(kSmoothingMarker, &marker, 1) &&
         marker == kGroupsShared;
}

// Repeats the shared smoothing groups once per result, so that each result has its own. True also
// when the groups are not shared and nothing needs doing.
bool ExpandSharedSmoothingGroups(TPackedFile& file, int64_t results) {
  if (!SmoothingGroupsShared(file)) return true;
  if (results < 1) return false;
  constexpr int64_t kRecord = 6;
  // Every family fits before any is written.
  for (uint16_t id = kSmoothing; id < kSmoothing + 6; ++id) {
    // The limits are divided by results instead of multiplying the length, so the test itself
    // cannot overflow. The repeated records must also stay countable in 32 bits.
    const int64_t length = std::max<int64_t>(file.GetBlockSize(id), 0);
    if (length % kRecord != 0 || length > file.BlockLimit() / results ||
        length / kRecord > std::numeric_limits<int32_t>::max() / results)
      return false;
  }
  // The six blocks are three pairs, each an index followed by its data, hence the step of 2.
  for (uint16_t id = kSmoothing; id < kSmoothing + 6; id += 2)
    if (!RepeatWordIndexedBlocks(file, id, uint16_t(id + 1), int32_t(kRecord), results)) return false;
  // Changed last, so the marker does not announce groups per result before all three pairs have
  // been repeated.
  file.WriteBlock(kSmoothingMarker, &kGroupsPerResult, 1);
  return true;
}

bool RemoveVibrationIResults(TPackedFile& file, int32_t entry, bool testOnly) {
  return RemoveModeResults(file, kVibrationI, entry, testOnly);
}

bool RemoveVibrationIIResults(TPackedFile& file, int32_t entry, bool testOnly) {
  return RemoveModeResults(file, kVibrationII, entry, testOnly);
}

bool RemoveBucklingResults(TPackedFile& file, int32_t entry, bool testOnly) {
  if (testOnly) {
    // Any of the entry's blocks tells that there is something to remove.
    if (entry < 0) return false;
    const int32_t n = RecordCount(file, kBucklingEntries, kBucklingEntryBytes, false);
    // The entry number is checked only when there are entries to check it against; without them,
    // any other buckling block still answers true.
    if (entry > n && n > 0) return false;
    return AnyPresent(file, {kBucklingEntries, kBucklingParams, kBucklingModes, kBucklingShapes,
                             uint16_t(kBucklingShapes + 1), uint16_t(kBucklingShapes + 2)});
  }
  return RemoveModeResults(file, kBuckling, entry, false);
}

void DropKeptSurfaceExtremes(TPackedFile& file) {
  for (const uint16_t id : {kKeptSurfaceExtremes, kKeptSmoothedSurfaceExtremes, kKeptCornerSurfaceExtremes,
                            kKeptSurfaceExtremesII, kKeptSmoothedSurfaceExtremesII})
    if (Present(file, id)) file.DeleteBlock(id);
}

// Deletes whole blocks only, so it needs no plan and works without checking how the blocks are
// divided into results.
bool RemoveLinearStaticResults(TPackedFile& file, bool testOnly) {
  static constexpr uint16_t kFirst[] = {kNodeOrder, kResultIndex, kSteps, kEquilibrium, kLinearEnvelopeFlags};
  static constexpr uint16_t kRest[] = {kNodeDisplacements, kLineDisplacements, kSurfaceDisplacements,
                                       kTrussForces, kBeamIndex, kBeamForces, kBeamDisplacements,
                                       kSurfaceForces, kSmoothedSurfaceForces, kSmoothedSurfaceCorners, 174, 175,
                                       176, 177, 178, 179, kRibForces, kRibJoints, kSupportForces,
                                       kSupportIndex, kBeamBeds, kRibBeds, kSurfaceBeds, kSmoothedSurfaceBeds,
                                       kSpringForces, kContactForces};
  bool found = false;
  for (uint16_t id : kFirst) {
    if (!Present(file, id)) continue;
    found = true;
    if (!testOnly) file.DeleteBlock(id);
  }
  if (found && testOnly) return true;
  for (uint16_t id : kRest) {
    if (!Present(file, id)) continue;
    found = true;
    if (testOnly) return true;
    file.DeleteBlock(id);
  }
  // The extremes kept beside the forces go with them (they are no results
  // to remove of their own).
  if (!testOnly)
    for (uint16_t id : {kKeptSurfaceExtremes, kKeptSmoothedSurfaceExtremes, kKeptCornerSurfaceExtremes})
      if (Present(file, id)) file.DeleteBlock(id);
  return found;
}

namespace {

// The bytes of a group data block that the entries of the first caseCount of
// total results own: up to the last item they point to. -1 where the index
// is empty, not whole runs of total results, or points outside the items.
int64_t CasesItemBytes(const TPackedFile& file, uint16_t indexId, uint16_t dataId, int64_t total, int64_t caseCount) {
  constexpr size_t kRecord = 6;
  const std::vector<uint8_t> index = ReadAll(file, indexId);
  const int64_t length = std::max<int64_t>(file.GetBlockSize(dataId), 0);
  if (index.empty() || total < 1 || index.size() % (kRecord * size_t(total)) != 0 || length % int64_t(kRecord) != 0)
    return -1;
  // Results lie one after another in the index, the load cases first. With 300 index bytes, 5
  // results and 3 cases, the cases' entries are the first 180 bytes.
  const size_t casesEnd = index.size() / size_t(total) * size_t(caseCount);
  int64_t end = 0;
  for (size_t at = 0; at < casesEnd; at += kRecord) {
    const int64_t first = At<int32_t>(index, at), n = At<uint16_t>(index, at + 4);
    // An entry without items is skipped before its position is looked at, so that position may
    // hold anything.
    if (n == 0) continue;
    if (first < 1 || (first + n - 1) * int64_t(kRecord) > length) return -1;
    end = std::max(end, first + n - 1);
  }
  // The items count from 1, so the last one used is also their number: item 40 gives 240 bytes.
  // Zero is a valid answer and means that the cases own no items.
  return end * int64_t(kRecord);
}

}  // namespace

// Relies on the load cases filling results 1 to caseCount and the combinations following them.
// False when no combinations are stored or the index holds no result beyond the cases.
bool RemoveCombinationResults(TPackedFile& file, int32_t caseCount, int32_t storedCombinations, bool testOnly) {
  const int32_t total = RecordCount(file, kResultIndex, kIndexBytes);
  if (storedCombinations <= 0 || total <= caseCount || caseCount < 0) return false;
  // Combinations stored beyond the index are not there to cut.
  const int32_t count = std::min(storedCombinations, total - caseCount);
  if (testOnly) return true;
  // Shared smoothing groups stand for the results left as they did for all.
  const bool shared = SmoothingGroupsShared(file);
  TCutPlan plan(file);
  for (uint16_t id : kLinearRunBlocks) {
    const bool groups = id >= kSmoothing && id < kSmoothing + 6;
    if (groups && shared) continue;
    // The groups' items: a combination without a contributing case lists
    // none, so the runs need not be equal. Where the cases' entries point
    // inside the items, the cases' runs end where those items end and the
    // combinations' follow them; else the block is cut as equal runs.
    const bool items = groups && (id - kSmoothing) % 2 == 1 && count == total - caseCount;
    // The index is read here while it is still whole, since the plan has not been applied yet.
    if (const int64_t keep = items ? CasesItemBytes(file, uint16_t(id - 1), id, total, caseCount) : -1; keep >= 0)
      plan.Tail(id, keep);
    else
      plan.Run(id, total, caseCount + 1, count);
  }
  // The extremes kept beside the forces hold the combinations' too.
  plan.Delete({kKeptSurfaceExtremes, kKeptSmoothedSurfaceExtremes, kKeptCornerSurfaceExtremes});
  plan.Apply();
  return true;
}

// One entry may own several results: its index record holds the first result and the count, and
// both the entry's records and its results are cut.
bool RemoveNonlinearStaticResults(TPackedFile& file, int32_t entry, bool testOnly) {
  const int32_t n = RecordCount(file, kResultIndexII, kIndexBytes, entry != 0);
  if (n == 0 || entry > n || entry < 0) return false;
  const bool whole = n == 1 || entry == 0;
  // The governing blocks deleted near the end depend on this: they go when all entries are removed
  // or the removed one has a special case id.
  const bool special = entry == 0 || IsSpecialCase(SetCaseId(file, kNonlinearParams, entry));
  TCutPlan plan(file);
  std::vector<uint8_t> index = ReadAll(file, kResultIndexII);
  int64_t total = 0, first = 0, count = 0;
  // Sums the counts to get the number of results by which the run blocks are divided, and notes
  // the run of the removed entry.
  for (int32_t j = 1; j <= n && entry > 0; ++j) {
    const int32_t f = At<int32_t>(index, size_t(j - 1) * 8), c = At<int32_t>(index, size_t(j - 1) * 8 + 4);
    if (c < 0 || f < 1) Damaged(kResultIndexII, "gives entry " + std::to_string(j) + " no valid run of results");
    total += c;
    if (j == entry) first = f, count = c;
  }
  if (entry > 0) {
    if (first + count - 1 > total) Damaged(kResultIndexII, "claims results beyond its count");
    for (int32_t j = 1; j <= n; ++j) {
      const size_t at = size_t(j - 1) * 8;
      const int32_t f = At<int32_t>(index, at);
      // Entries whose results lie behind the removed run move down. With runs (1, 3), (4, 2) and
      // (6, 4), removing entry 2 changes the third start from 6 to 4.
      if (f > first) {
        const int32_t lowered = f - int32_t(count);
        std::memcpy(&index[at], &lowered, 4);
      }
    }
  }
  // Settled before the plan runs, because afterwards these blocks may be gone.
  const bool present = AnyPresent(file, {kResultIndexII, kNonlinearParams, kEquilibriumII});
  if (testOnly) return present;
  // The index is written at full length with lowered starts, and the next loop then cuts the
  // removed entry's record out of it.
  if (!whole) plan.Write(kResultIndexII, index);
  for (uint16_t id : {kResultIndexII, kNonlinearParams, kEquilibriumII}) {
    if (whole) plan.Delete(id);
    else plan.Entry(id, n, entry);
  }
  for (uint16_t id : {kStepsII, kNonlinearEnvelopeFlags, kNodeDisplacementsII, kLineDisplacementsII,
                      kSurfaceDisplacementsII, kSurfaceBedModuli}) {
    if (whole) plan.Delete(id);
    else plan.Run(id, total, first, count);
  }
  for (const TIndexedPair& p : NonlinearPairs()) {
    if (whole) {
      plan.Delete({p.index, p.data});
    } else if (Present(file, p.index)) {
      // The index records after the removed results point past its data.
      std::vector<uint8_t> idx = ReadAll(file, p.index);
      const int64_t dataLen = std::max<int64_t>(file.GetBlockSize(p.data), 0);
      if (idx.size() % size_t(p.indexBytes) != 0 || dataLen % p.dataBytes != 0)
        Damaged(p.index, "or its data block is cut inside a record");
      const int64_t indexRecords = int64_t(idx.size()) / p.indexBytes;
      if (indexRecords % total != 0 || (dataLen / p.dataBytes) % total != 0)
        Damaged(p.index, "does not hold " + std::to_string(total) + " equal results");
      const int64_t per = indexRecords / total;
      // With 90 data records in 9 results, each result owns 10, so removing 2 results lowers the
      // later positions by 20.
      const int64_t shift = (dataLen / p.dataBytes) / total * count;
      // Starts at the first index record behind the removed results; the ones before it point at
      // data that does not move.
      for (int64_t r = per * (first + count - 1) + 1; r <= indexRecords; ++r) {
        const size_t at = size_t(r - 1) * size_t(p.indexBytes);
        const int32_t lowered = At<int32_t>(idx, at) - int32_t(shift);
        std::memcpy(&idx[at], &lowered, 4);
      }
      // Written before the index run is cut, and at the same length, so the offsets planned for
      // that cut still fit.
      plan.Write(p.index, std::move(idx));
      plan.Run(p.index, total, first, count);
      plan.Run(p.data, total, first, count);
    } else {
      // Without an index there are no positions to lower, and the data is cut as equal runs.
      plan.Run(p.data, total, first, count);
    }
    for (uint16_t id : p.with) {
      if (whole) plan.Delete(id);
      else plan.Run(id, total, first, count);
    }
  }
  if (special) plan.Delete({kGoverningNodesII, kGoverningLinesII, kGoverningSurfacesII, kGoverningBeamsII});
  // Kept extremes hold every result of the forces they were folded from.
  plan.Delete({kKeptSurfaceExtremesII, kKeptSmoothedSurfaceExtremesII});
  plan.Apply();
  return present;
}

namespace {

template <typename Pred>
bool RemoveNonlinearWhere(TPackedFile& file, bool testOnly, Pred pred) {
  bool found = false;
  const int32_t n = RecordCount(file, kNonlinearParams, kParamBytes);
  // Goes from the last entry down, so a removal does not change the numbers of the entries still
  // to be tested.
  for (int32_t k = n; k >= 1; --k) {
    if (!pred(k)) continue;
    found = true;
    if (testOnly) return true;
    RemoveNonlinearStaticResults(file, k, false);
  }
  return found;
}

}  // namespace

bool RemoveFlaggedNonlinearCases(TPackedFile& file, bool testOnly) {
  return RemoveNonlinearWhere(file, testOnly,
                              [&](int32_t k) { return SetByte(file, kNonlinearParams, k, kParamFlagged) != 0; });
}

bool RemoveSpecialNonlinearCases(TPackedFile& file, bool testOnly) {
  return RemoveNonlinearWhere(file, testOnly,
                              [&](int32_t k) { return IsSpecialCase(SetCaseId(file, kNonlinearParams, k)); });
}

// Gives a key that no entry uses: one below the smallest if that is at least 1, else one above the
// largest. Keys 3 and 5 give 2, while 1 and 4 give 5, so gaps are not filled. Without entries it
// is 1.
int16_t NewVibrationEntryKey(const TPackedFile& file, uint16_t entryBlock) {
  const std::vector<uint8_t> entries = ReadAll(file, entryBlock);
  const size_t n = entries.size() / size_t(kVibrationEntryBytes);
  if (n == 0) return 1;
  int16_t lo = INT16_MAX, hi = INT16_MIN;
  for (size_t k = 0; k < n; ++k) {
    const int16_t key = At<int16_t>(entries, k * size_t(kVibrationEntryBytes));
    lo = std::min(lo, key);
    hi = std::max(hi, key);
  }
  return lo >= 2 ? int16_t(lo - 1) : int16_t(hi + 1);
}

// Judged by the node displacements alone; other linear blocks without them do not count.
bool HasLinearStaticResults(const TPackedFile& file) { return Present(file, kNodeDisplacements); }

bool HasDisplacementResults(const TPackedFile& file) {
  return AnyPresent(file, {kNodeDisplacements, kNodeDisplacementsII});
}

// Looks at the smoothed forces only; surface forces that were not smoothed do not count here.
bool HasSurfaceResults(const TPackedFile& file) {
  return AnyPresent(file, {kSmoothedSurfaceForces, kSmoothedSurfaceCorners, kSmoothedSurfaceForcesII});
}

bool HasNonlinearSurfaceResults(const TPackedFile& file) { return Present(file, kSmoothedSurfaceForcesII); }

bool HasLineElementResults(const TPackedFile& file) {
  return AnyPresent(file, {kBeamForces, kBeamForcesII, kRibForces, kRibForcesII, kTrussForces, kTrussForcesII});
}

bool HasSupportAndBedResults(const TPackedFile& file) {
  return AnyPresent(file, {kSupportForces, kSupportForcesII, kBeamBeds, kBeamBedsII, kRibBeds, kRibBedsII,
                           kSurfaceBeds, kSurfaceBedsII});
}

bool HasSpringResults(const TPackedFile& file) { return AnyPresent(file, {kSpringForces, kSpringForcesII}); }

bool HasContactResults(const TPackedFile& file) { return AnyPresent(file, {kContactForces, kContactForcesII}); }

// Entries and modes must both be there for the same kind; entries of one kind with modes of the
// other are not enough.
bool HasVibrationResults(const TPackedFile& file) {
  return (Present(file, kVibrationIEntries) && Present(file, kVibrationIModes)) ||
         (Present(file, kVibrationIIEntries) && Present(file, kVibrationIIModes));
}
