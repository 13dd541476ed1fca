/*
 * Binds the two static, two vibration and one buckling result sets to the blocks of the open
 * result file and answers number lookups on them. TResultSets makes the sets and opens each one. A
 * static set reads its index first, because the result counts taken from it bound the later
 * lookups, and then makes the result objects, which keep referring to the set and to the model
 * database. The mode sets read their entry block once and number the modes in sequence. Entry,
 * result and mode numbers start at 1, and 0 means none. Derived results are built on request
 * through Prepare and emptied by the Clear methods.
 */
#include "results/store/ResultSets.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "loads/data/DBSzamParamList.h"
#include "loads/data/DBTeherEsetObj.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBTamaszObj.h"
#include "results/store/ProgressRange.h"
#include "results/store/ResultCaptions.h"

using namespace rblk;

namespace {

// The whole block when it holds exactly `bytes`; else nothing.
bool ReadExactly(const TPackedFile& file, uint16_t id, int64_t bytes, void* buffer) {
  // The buffer stays untouched when the size differs, so callers zero it first and a missing or
  // odd-sized block reads as zero records. A request for 0 bytes ends here too, which covers a set
  // without results, whose vector has no storage to read into.
  return bytes > 0 && file.GetBlockSize(id) == bytes && file.ReadBlock(id, buffer, bytes);
}

// Must come before the node, line and surface counts are taken in the Open methods: those counts
// size the result objects, so the model's pending changes to elements and supports have to be
// worked in first.
void PrepareEntities(TKorvDataBase& db) { db.ProcessChanges({ckLineElements, ckSurfaceElements, ckSupports}); }

}  // namespace

// --- Index and equilibrium ---

void TEredmenyIndexObj::Create(const TPackedFile& file, uint16_t blockId) {
  // Keeps the address of the file, not a copy: the file must outlive the index, and GetEntry reads
  // from it at each call.
  file_ = &file;
  id_ = blockId;
  count_ = file.GetBlockRecordCount(blockId, int32_t(sizeof(TEredmenyIndexRec)));
}

bool TEredmenyIndexObj::GetEntry(int32_t entry, TEredmenyIndexRec& r) const {
  r = TEredmenyIndexRec{};
  if (!file_ || entry < 1 || entry > count_) return false;
  // Byte positions within a block start at 1, hence the + 1: with 8-byte records, entry 3 starts
  // at (3 - 1) * 8 + 1 = 17. The product is formed in 64 bits.
  return file_->ReadBlockPart(id_, int64_t(entry - 1) * int64_t(sizeof r) + 1, int64_t(sizeof r), &r);
}

void TKiegyTeherObj::Create(const TPackedFile& file, uint16_t blockId, int32_t count) {
  constexpr int32_t bytes = int32_t(sizeof(TEquilibriumRec));
  records_.assign(size_t(std::max(count, 0)), TEquilibriumRec{});
  // The size must match exactly, so a block written for another number of cases is never spread
  // over the wrong records; they stay zero.
  if (file.GetBlockSize(blockId) == int64_t(count) * bytes && count > 0)
    file.ReadBlock(blockId, records_.data(), int64_t(count) * bytes);
}

bool TKiegyTeherObj::GetRecord(int32_t i, TEquilibriumRec& r) const {
  r = TEquilibriumRec{};
  if (i < 1 || i > Count()) return false;
  r = records_[size_t(i - 1)];
  return true;
}

bool TKiegyTeherObj::HasConstrainedLoad(int32_t i) const {
  TEquilibriumRec r;
  if (!GetRecord(i, r)) return false;
  // The first six values are skipped; the last six belong to the constrained degrees of freedom.
  // Magnitudes up to 0.001 count as no load, so rounding residue does not raise the answer.
  return std::any_of(r.begin() + 6, r.end(), [](double v) { return std::fabs(v) > 0.001; });
}

// --- Static sets ---

void TStatikaIEredmObj::OpenIndex(const TPackedFile& file, uint16_t indexBlock) {
  Index.Create(file, indexBlock);
  // Zeroed before the first early return: whichever check fails below, the set is left with no
  // entries and no results.
  entryCount_ = resultCount_ = 0;
  if (db_.NodeCount() == 0) return;
  const int32_t entries = Index.Count();
  TEredmenyIndexRec r;
  int64_t total = 0;
  for (int32_t e = 1; e <= entries; ++e)
    if (Index.GetEntry(e, r) && r.Count > 0) total += r.Count;
  // Every result stores a displacement record (24 bytes) of each node, so an
  // index claiming more results than the file has room for is damaged: no
  // results, rather than numbers that wrap or stores sized by the claim.
  if (total > INT32_MAX || total > std::max<int64_t>(entries, file.Count() / 24)) return;
  // Set only once the total has passed the check. For example, a file of 2400 bytes with 10
  // entries may claim up to max(10, 2400 / 24) = 100 results; a claim of 101 leaves both counts at
  // 0.
  entryCount_ = entries;
  resultCount_ = int32_t(total);
}

// The index is opened before the objects and the envelope flags, since both are handed this set
// and may ask it for its counts. The step record is zeroed first because a block of another size
// leaves it as it was.
void TStatikaIEredmObj::Open(TPackedFile& file) {
  PrepareEntities(db_);
  nonlinear_ = false;
  step_.fill(0);
  ReadExactly(file, kSteps, kStepBytes, step_.data());
  OpenIndex(file, kResultIndex);
  // One record per load case: user combinations, which follow the load cases in the index, have no
  // equilibrium record in the linear set.
  Equilibrium.Create(file, kEquilibrium, int32_t(db_.LoadCases().Count()));
  OpenObjects(file, false);
  ComputeReactionComponents();
  if (TTeherKapcsObj* flags = GetEnvelopeFlags()) flags->EnsureFlags(*this);
}

// In the linear set the entry number is itself the case id, so this only checks the range: with 12
// entries, 7 gives 7 and 13 gives 0. GetCaseEntry can therefore use the same function for the
// opposite direction.
int32_t TStatikaIEredmObj::GetEntryCase(int32_t entry) const {
  return entry >= 1 && entry <= entryCount_ ? entry : 0;
}

int32_t TStatikaIEredmObj::GetCaseEntry(int32_t caseId) const { return GetEntryCase(caseId); }

int32_t TStatikaIEredmObj::GetResultCase(int32_t result) const {
  int32_t caseId = 0, step = 0;
  return FindResult(result, caseId, step) ? caseId : 0;
}

int32_t TStatikaIEredmObj::GetResultCount(int32_t entry) const {
  TEredmenyIndexRec r;
  // The test against entryCount_ is needed besides the one in GetEntry: when OpenIndex refuses the
  // index, Index still has its own count, and only entryCount_ = 0 keeps its records from being
  // used. Entries below 1 are turned away by GetEntry.
  return entry <= entryCount_ && Index.GetEntry(entry, r) ? r.Count : 0;
}

int32_t TStatikaIEredmObj::GetResultNumber(int32_t entry, int32_t step) const {
  TEredmenyIndexRec r;
  if (entry > entryCount_ || !Index.GetEntry(entry, r)) return 0;
  // An entry whose First is 6 gives 8 for step 3. The sum is made in 64 bits so that a large First
  // from the file cannot wrap. The step is not compared with the entry's Count; callers keep it
  // within 1 to GetResultCount.
  const int64_t n = int64_t(r.First) + step - 1;
  return n >= INT32_MIN && n <= INT32_MAX ? int32_t(n) : 0;
}

// Searches the entries in order for the one whose range holds the result. With First = 5 and Count
// = 3 an entry covers 5 to 7, so result 6 is its step 2. The first match wins.
bool TStatikaIEredmObj::FindResult(int32_t result, int32_t& caseId, int32_t& step) const {
  caseId = step = 0;
  if (result < 1 || result > resultCount_) return false;
  TEredmenyIndexRec r;
  for (int32_t e = 1; e <= entryCount_; ++e) {
    if (!Index.GetEntry(e, r) || result < r.First || result > int64_t(r.First) + r.Count - 1) continue;
    // A virtual call: the linear set answers with the entry number, the nonlinear one with the
    // case id from its parameter records. Those records must be loaded before results are looked
    // up.
    caseId = GetEntryCase(e);
    step = result - r.First + 1;
    return true;
  }
  // The number is in range but no entry covers it: the answer is true with case and step 0, so
  // true speaks for the range of the number and not for a case found.
  return true;
}

// Replaces the linear Open rather than extending it. The steps depend on each other: the index
// gives the counts that size the increments and parameters, the parameters give the case ids, and
// the case ids decide the special entries, whose first result the governing displacements need at
// the end.
void TStatikaIIEredmObj::Open(TPackedFile& file) {
  PrepareEntities(db_);
  nonlinear_ = true;
  OpenIndex(file, kResultIndexII);
  Equilibrium.Create(file, kEquilibriumII, entryCount_);
  increments_.assign(size_t(resultCount_), TStepRec{});
  ReadExactly(file, kStepsII, int64_t(resultCount_) * kStepBytes, increments_.data());
  params_.assign(size_t(entryCount_), TCaseParamsRec{});
  // With a block of another size the records stay zero, and so GetEntryCase answers 0 for every
  // entry.
  ReadExactly(file, kNonlinearParams, int64_t(entryCount_) * kParamBytes, params_.data());
  // The model keeps the parameters each stored run was made with, so the
  // dialogs offer them again for the same case.
  static_assert(sizeof(TSzamParamRec) == kParamBytes);
  for (const TCaseParamsRec& entry : params_) {
    TSzamParamRec r;
    std::memcpy(&r, entry.data(), sizeof r);
    // Case id 0 marks a record that was not filled, so nothing is stored in the model for it.
    if (r.CaseId != 0) db_.AnalysisParams().StoreParams(r);
  }
  OpenObjects(file, true);
  TTeherKapcsObj* flags = GetEnvelopeFlags();
  if (flags) flags->EnsureFlags(*this);
  special_ = false;
  first4_ = first5_ = 0;
  // Looks for the envelope entries by case id. Their first result is taken out of the envelope
  // flags, so GetEnvelopeBlocks does not offer it as one more result to envelope. This has to
  // follow EnsureFlags, which gets the flags ready for this set.
  for (int32_t e = 1; e <= entryCount_; ++e) {
    const int32_t id = GetEntryCase(e);
    if (id < kFirstSpecialCase || id > kLastSpecialCase) continue;
    special_ = true;
    // The test for 0 keeps the first matching entry if the id occurs again.
    if (id == -4 && first4_ == 0) first4_ = GetResultNumber(e, 1);
    if (id == -5 && first5_ == 0) first5_ = GetResultNumber(e, 1);
    const int32_t first = GetResultNumber(e, 1);
    if (flags && first >= 1 && first <= flags->Count()) flags->SetValue(first, false);
  }
  const int32_t counts[3] = {int32_t(db_.NodeCount()), int32_t(db_.LineCount()), int32_t(db_.SurfaceCount())};
  const uint16_t blocks[3] = {kGoverningNodesII, kGoverningLinesII, kGoverningSurfacesII};
  for (int k = 0; k < 3; ++k) {
    // Takes a reference to the displacement object, so OpenObjects must have made it by now;
    // first4_ must be final as well, which is why this comes after the loop over the entries.
    auto governing = std::make_unique<TMertElmozdulasII>(db_, *Displacements[size_t(k)], *this);
    governing->Create(file, counts[k], first4_, blocks[k]);
    GoverningDisplacements[size_t(k)] = std::move(governing);
  }
}

int32_t TStatikaIIEredmObj::GetEntryCase(int32_t entry) const {
  TCaseParamsRec r;
  if (!GetCaseParams(entry, r)) return 0;
  int32_t id;
  // The id lies at a byte offset inside a raw record, so it is copied out instead of being read
  // through a cast pointer, which could break alignment and aliasing rules.
  std::memcpy(&id, &r[kParamCaseId], 4);
  return id;
}

int32_t TStatikaIIEredmObj::GetCaseEntry(int32_t caseId) const {
  // Ids need not follow the entry numbers here, so the entries are searched; the first with the id
  // is returned.
  for (int32_t e = 1; e <= entryCount_; ++e)
    if (GetEntryCase(e) == caseId) return e;
  return 0;
}

bool TStatikaIIEredmObj::HasSpringResults(int32_t caseId) const {
  const int32_t entry = GetCaseEntry(caseId);
  if (entry <= 0 || !SurfaceBedModuli) return false;
  // One step with a modulus is enough, so the search stops at the first. Steps are turned into
  // result numbers of the whole set, by which the moduli are looked up.
  for (int32_t step = 1; step <= GetResultCount(entry); ++step)
    if (SurfaceBedModuli->AnyModulus(GetResultNumber(entry, step))) return true;
  return false;
}

bool TStatikaIIEredmObj::GetIncrement(int32_t result, TStepRec& r) const {
  r.fill(0);
  if (result < 1 || result > int32_t(increments_.size())) return false;
  r = increments_[size_t(result - 1)];
  return true;
}

bool TStatikaIIEredmObj::GetCaseParams(int32_t entry, TCaseParamsRec& r) const {
  r.fill(0);
  if (entry < 1 || entry > int32_t(params_.size())) return false;
  r = params_[size_t(entry - 1)];
  return true;
}

uint8_t TStatikaIIEredmObj::GetCaseParamFlag(int32_t entry) const {
  TCaseParamsRec r;
  // The return value can be ignored: GetCaseParams zero-fills the record for an entry out of
  // range, and the flag then reads 0.
  GetCaseParams(entry, r);
  return r[kParamFlagged];
}

// --- Result objects, descriptors and derived results of the static sets ---

void TStatikaIEredmObj::OpenObjects(TPackedFile& file, bool nonlinear) {
  OpenSupportObjects(file, nonlinear);
  OpenBarDisplacementObjects(file, nonlinear);
  OpenSurfaceObjects(file, nonlinear);
  OpenTrussObjects(file, nonlinear);
  OpenRibObjects(file, nonlinear);
  OpenElementValueObjects(file, nonlinear);
  const int32_t counts[3] = {int32_t(db_.NodeCount()), int32_t(db_.LineCount()), int32_t(db_.SurfaceCount())};
  const uint16_t blocks[3] = {nonlinear ? kNodeDisplacementsII : kNodeDisplacements,
                              nonlinear ? kLineDisplacementsII : kLineDisplacements,
                              nonlinear ? kSurfaceDisplacementsII : kSurfaceDisplacements};
  // Made before the envelopes and governing objects further down, which are constructed with
  // references to these. Replacing a displacement object later would mean making its dependants
  // anew.
  for (int k = 0; k < 3; ++k) {
    Displacements[size_t(k)] = std::make_unique<TElmozdulasObj>(db_);
    Displacements[size_t(k)]->Create(file, counts[k], blocks[k]);
  }
  std::array<int32_t, 10> kinds{};
  db_.Lines().GetKindCounts(kinds);
  // The counts are indexed by line kind; slot 1 is used as the number of beams, and it sizes the
  // beam forces, their envelope, the governing forces and the stress objects alike.
  const int32_t beams = kinds[1];
  BeamForces = std::make_unique<TRudIgeObj>(db_, *this);
  BeamForces->Create(file, beams, nonlinear ? kBeamForcesII : kBeamForces, nonlinear ? kBeamIndexII : kBeamIndex);
  for (int k = 0; k < 3; ++k) {
    DisplacementEnvelopes[size_t(k)] = std::make_unique<TBurkElmozdulasObj>(db_, *Displacements[size_t(k)], *this);
    DisplacementEnvelopes[size_t(k)]->Create(counts[k]);
  }
  BeamForceEnvelope = std::make_unique<TBurkRudIgeObj>(db_, *this);
  BeamForceEnvelope->Create(beams);
  OpenBeamStressObjects(beams, nonlinear);
  // The rest is for the linear set. The nonlinear set makes its governing displacements at the end
  // of its own Open, when the first result of case -4 is known, and gets no governing beam forces.
  if (nonlinear) return;
  for (int k = 0; k < 3; ++k) {
    auto governing = std::make_unique<TMertElmozdulasI>(db_, *Displacements[size_t(k)], *this);
    governing->Create(counts[k]);
    GoverningDisplacements[size_t(k)] = std::move(governing);
  }
  GoverningBeamForces = std::make_unique<TMertRudIgeObj>(db_, *this);
  GoverningBeamForces->Create(beams);
}

// Asks the model once for the directions in use and keeps the answers for the getters below. The
// scratch array is cleared before each query, so a flag set for nodal supports cannot show up
// among those of line supports. Its 8 places serve the shorter lists too: 3 are copied for surface
// supports and 6 for springs.
void TStatikaIEredmObj::ComputeReactionComponents() {
  bool flags[8];
  std::fill(std::begin(flags), std::end(flags), false);
  db_.Supports().NodalDirections(flags);
  std::copy(flags, flags + 8, nodeSupportComponents_.begin());
  std::fill(std::begin(flags), std::end(flags), false);
  db_.Supports().LineDirections(flags);
  std::copy(flags, flags + 8, lineSupportComponents_.begin());
  std::fill(std::begin(flags), std::end(flags), false);
  db_.Supports().BedDirections(flags);
  std::copy(flags, flags + 3, surfaceSupportComponents_.begin());
  std::fill(std::begin(flags), std::end(flags), false);
  db_.Lines().UsedSpringDirections(flags);
  std::copy(flags, flags + 6, springComponents_.begin());
}

namespace {
template <size_t N>
bool CopyFlags(const std::array<bool, N>& from, std::array<bool, N>& to) {
  // The copy is made even when no flag is set, so the caller's array never keeps old values when
  // the answer is false.
  to = from;
  return std::any_of(from.begin(), from.end(), [](bool b) { return b; });
}
}  // namespace

bool TStatikaIEredmObj::GetSpringComponents(std::array<bool, 6>& flags) const {
  return CopyFlags(springComponents_, flags);
}
bool TStatikaIEredmObj::GetNodeSupportComponents(std::array<bool, 8>& flags) const {
  return CopyFlags(nodeSupportComponents_, flags);
}
bool TStatikaIEredmObj::GetLineSupportComponents(std::array<bool, 8>& flags) const {
  return CopyFlags(lineSupportComponents_, flags);
}
bool TStatikaIEredmObj::GetSurfaceSupportComponents(std::array<bool, 3>& flags) const {
  return CopyFlags(surfaceSupportComponents_, flags);
}

TTeherKapcsObj* TStatikaIEredmObj::GetEnvelopeFlags() const { return &db_.EnvelopeFlags(false); }
TTeherKapcsObj* TStatikaIIEredmObj::GetEnvelopeFlags() const { return &db_.EnvelopeFlags(true); }

std::string TStatikaIEredmObj::ResultCaption(int32_t result) const {
  std::string text;
  ResultCaseName(db_, result, text);
  return text;
}

std::string TStatikaIIEredmObj::ResultCaption(int32_t result) const {
  int32_t caseId = 0, step = 0;
  std::string text;
  // An unknown result number gives an empty caption.
  if (!FindResult(result, caseId, step)) return text;
  TStepRec r;
  GetIncrement(result, r);
  double factor;
  // The load factor is the double in bytes 8 to 15 of the step record. If the increments could not
  // be read, the record is zero and the caption shows factor 0.
  std::memcpy(&factor, &r[8], 8);
  ResultCaseNameWithFactor(db_, caseId, float(factor), text);
  return text;
}

void TStatikaIEredmObj::GetResultBlock(int32_t result, TEredmBlokkList& list) const {
  list.clear();
  TEredmBlokkV d;
  InitResultBlock(resultCount_, d);
  // Describes a single result as a combination with factor 1 on itself: result 3 sets Factors[2].
  // InitResultBlock has to come first, as it prepares the factors for resultCount_ results. A
  // number out of range still yields one descriptor, with no factor set here.
  if (result >= 1 && result <= resultCount_) d.Factors[size_t(result - 1)] = 1.0f;
  d.Text = ResultCaption(result);
  d.ExtremeKind = result;
  d.Component = 1;
  list.push_back(std::move(d));
}

void TStatikaIEredmObj::GetEnvelopeBlocks(TEredmBlokkList& list) const {
  list.clear();
  const TTeherKapcsObj* flags = GetEnvelopeFlags();
  if (!flags) return;
  // The flags belong to the model and the results to the file, so their counts can differ; the
  // smaller one bounds the loop. Results beyond the flags are left out.
  const int32_t n = std::min<int32_t>(resultCount_, int32_t(flags->Count()));
  for (int32_t r = 1; r <= n; ++r) {
    if (!flags->GetValue(r)) continue;
    TEredmBlokkV d;
    InitResultBlock(resultCount_, d);
    d.Factors[size_t(r - 1)] = 1.0f;
    d.Text = ResultCaption(r);
    d.ExtremeKind = r;
    d.Component = 1;
    list.push_back(std::move(d));
  }
}

void TStatikaIEredmObj::ClearEnvelopes() {
  // Objects are emptied, not deleted, so references to them stay valid. Each is tested first
  // because which of them exist depends on the kind of set and on what has been opened.
  for (auto& e : DisplacementEnvelopes)
    if (e) e->Clear();
  if (BeamForceEnvelope) BeamForceEnvelope->Clear();
  if (SupportForceEnvelope) SupportForceEnvelope->Clear();
  if (TrussForceEnvelope) TrussForceEnvelope->Clear();
  if (TrussStressEnvelope) TrussStressEnvelope->Clear();
  if (RibForceEnvelope) RibForceEnvelope->Clear();
  if (RibStressEnvelope) RibStressEnvelope->Clear();
  if (SurfaceForceEnvelope) SurfaceForceEnvelope->Clear();
  // The first argument selects the envelopes and the second the governing objects; ClearGoverning
  // passes them the other way round.
  ClearSurfaceBedsAndStresses(true, false);
  for (auto& e : BarDisplacementEnvelopes)
    if (e) e->Clear();
  ClearElementValueEnvelopes();
}

void TStatikaIEredmObj::ClearGoverning() {
  // The nonlinear set's are what its run stored: read again on request.
  for (auto& g : GoverningDisplacements)
    if (g) g->Clear();
  // Null in the nonlinear set, for which OpenObjects returns before making it.
  if (GoverningBeamForces) GoverningBeamForces->Clear();
  if (GoverningSupportForces) GoverningSupportForces->Clear();
  if (GoverningTrussForces) GoverningTrussForces->Clear();
  if (GoverningTrussStresses) GoverningTrussStresses->Clear();
  if (GoverningRibForces) GoverningRibForces->Clear();
  if (GoverningRibStresses) GoverningRibStresses->Clear();
  for (auto& g : GoverningSurfaceForces)
    if (g) g->Clear();
  ClearSurfaceBedsAndStresses(false, true);
  for (auto& g : GoverningBarDisplacements)
    if (g) g->Clear();
  ClearElementValueGoverning();
}

// --- Vibration and buckling sets ---

void TRezgesIEredmObj::OpenBlocks(TPackedFile& file, const TBlocks& blocks, uint16_t firstShapeBlock) {
  // The lists are emptied before reading, so opening a set again does not append to the old
  // numbering. The block description is kept because GetMode, GetEntry and GetCaseParams read the
  // file with it later; the file must therefore outlive the set.
  PrepareEntities(db_);
  file_ = &file;
  blocks_ = blocks;
  first_.clear();
  count_.clear();
  case_.clear();
  modeTotal_ = 0;
  const int32_t counts[3] = {int32_t(db_.NodeCount()), int32_t(db_.LineCount()), int32_t(db_.SurfaceCount())};
  for (int k = 0; k < 3; ++k) {
    ModeShapes[size_t(k)] = std::make_unique<TElmozdulasObj>(db_);
    // The shapes of nodes, lines and surfaces lie in three consecutive block ids, starting at
    // firstShapeBlock.
    ModeShapes[size_t(k)]->Create(file, counts[k], uint16_t(firstShapeBlock + k));
  }
  if (db_.NodeCount() == 0) return;
  const int32_t n = file.GetBlockRecordCount(blocks.entries, blocks.entryBytes);
  std::vector<uint8_t> e(size_t(n) * size_t(blocks.entryBytes));
  if (n > 0) file.ReadBlockPart(blocks.entries, 1, int64_t(e.size()), e.data());
  int64_t next = 1;
  for (int32_t k = 0; k < n; ++k) {
    const uint8_t* rec = &e[size_t(k) * size_t(blocks.entryBytes)];
    int32_t modes = 0, loadCase = 0;
    // The two record layouts differ: vibration has the case in bytes 2 to 3 and the mode count in
    // bytes 4 to 5, both 16-bit; buckling has the mode count in bytes 0 to 3 and the case in bytes
    // 4 to 7. The fields are copied out because they may be unaligned.
    if (blocks.vibration) {
      int16_t m, c;
      std::memcpy(&c, rec + 2, 2);
      std::memcpy(&m, rec + 4, 2);
      modes = m;
      loadCase = c;
    } else {
      std::memcpy(&modes, rec, 4);
      std::memcpy(&loadCase, rec + 4, 4);
    }
    // A negative count is taken as 0, so that the numbering never runs backwards. Such an entry
    // keeps its place in the lists but covers no mode.
    modes = std::max(modes, 0);
    if (next + modes - 1 > INT32_MAX) {
      // Mode counts past the range of mode numbers: a damaged entry block.
      first_.clear();
      count_.clear();
      case_.clear();
      return;
    }
    // Modes are numbered through all entries: counts of 3 and 2 give first numbers 1 and 4 and
    // leave next at 6, so the total is 5.
    first_.push_back(int32_t(next));
    count_.push_back(modes);
    case_.push_back(loadCase);
    next += modes;
  }
  // For vibration the total is the number of stored mode records, for buckling the sum over the
  // entries. The vibration total is thus independent of the entry counts.
  modeTotal_ = blocks.vibration ? file.GetBlockRecordCount(blocks.modes, blocks.modeBytes) : int32_t(next - 1);
}

bool TRezgesIEredmObj::Prepare(const TDBChangeSet& request) {
  // Nothing to do counts as success: the request is for another kind, the resultants exist
  // already, or there are no shapes. The node shapes stand for all three here.
  if (!request.Has(prepareKind_) || !ModeShapes[0] || ModeShapes[0]->Resultant() || ModeShapes[0]->Count() == 0)
    return true;
  // An exception from a builder becomes false, so TResultSets::Prepare can go on to the remaining
  // sets.
  try {
    TProgressRange progress(db_, 11038, 4);
    for (auto& shapes : ModeShapes) {
      shapes->BuildResultant();
      db_.ProgressStep();
    }
  } catch (...) {
    return false;
  }
  return true;
}

void TRezgesIEredmObj::Open(TPackedFile& file) {
  OpenBlocks(file, {kVibrationIEntries, kVibrationIModes, kVibrationIParams, kVibrationEntryBytes,
                    kVibrationModeBytes, true}, kVibrationIShapes);
}

void TRezgesIIEredmObj::Open(TPackedFile& file) {
  OpenBlocks(file, {kVibrationIIEntries, kVibrationIIModes, kVibrationIIParams, kVibrationEntryBytes,
                    kVibrationModeBytes, true}, kVibrationIIShapes);
}

void TStabilitasEredmObj::Open(TPackedFile& file) {
  // Makes the inherited Prepare answer the buckling kind; until Open has run, the set still has
  // the vibration kind.
  prepareKind_ = 65;
  OpenBlocks(file, {kBucklingEntries, kBucklingModes, kBucklingParams, kBucklingEntryBytes, kBucklingModeBytes,
                    false}, kBucklingShapes);
}

int32_t TRezgesIEredmObj::GetEntryCase(int32_t entry) const {
  return entry >= 1 && entry <= EntryCount() ? case_[size_t(entry - 1)] : 0;
}

int32_t TRezgesIEredmObj::GetCaseEntry(int32_t loadCase) const {
  for (int32_t e = 1; e <= EntryCount(); ++e)
    if (case_[size_t(e - 1)] == loadCase) return e;
  return 0;
}

int32_t TRezgesIEredmObj::GetModeCount(int32_t entry) const {
  return entry >= 1 && entry <= EntryCount() ? count_[size_t(entry - 1)] : 0;
}

int32_t TRezgesIEredmObj::GetResultNumber(int32_t entry, int32_t mode) const {
  if (entry < 1 || entry > EntryCount()) return 0;
  // With first number 4, mode 2 of the entry is number 5. As in the static sets, the mode is not
  // compared with the entry's count, and the sum is made in 64 bits.
  const int64_t n = int64_t(first_[size_t(entry - 1)]) + mode - 1;
  return n >= INT32_MIN && n <= INT32_MAX ? int32_t(n) : 0;
}

bool TRezgesIEredmObj::FindResult(int32_t mode, int32_t& loadCase, int32_t& modeInEntry) const {
  loadCase = modeInEntry = 0;
  if (mode < 1 || mode > modeTotal_) return false;
  for (int32_t e = 1; e <= EntryCount(); ++e) {
    const int32_t first = first_[size_t(e - 1)], count = count_[size_t(e - 1)];
    if (mode < first || mode > first + count - 1) continue;
    loadCase = case_[size_t(e - 1)];
    modeInEntry = mode - first + 1;
    return true;
  }
  // Reached when the total is larger than the modes the entries cover: true with load case and
  // mode 0.
  return true;
}

int32_t TRezgesIEredmObj::GetResultCase(int32_t mode) const {
  int32_t loadCase = 0, m = 0;
  return FindResult(mode, loadCase, m) ? loadCase : 0;
}

bool TRezgesIEredmObj::GetMode(int32_t mode, std::vector<uint8_t>& r) const {
  // The record gets its full length before the checks, so after Open a caller can read its fields
  // even when the answer is false; they are then zero.
  r.assign(size_t(blocks_.modeBytes), 0);
  if (!file_ || mode < 1 || mode > modeTotal_) return false;
  // With 50-byte records, mode 3 starts at byte 2 * 50 + 1 = 101 of the block.
  return file_->ReadBlockPart(blocks_.modes, int64_t(mode - 1) * blocks_.modeBytes + 1, blocks_.modeBytes, r.data());
}

bool TRezgesIEredmObj::GetEntry(int32_t entry, std::vector<uint8_t>& r) const {
  r.assign(size_t(blocks_.entryBytes), 0);
  if (!file_ || entry < 1 || entry > EntryCount()) return false;
  return file_->ReadBlockPart(blocks_.entries, int64_t(entry - 1) * blocks_.entryBytes + 1, blocks_.entryBytes, r.data());
}

bool TRezgesIEredmObj::GetCaseParams(int32_t entry, TCaseParamsRec& r) const {
  r.fill(0);
  if (!file_ || entry < 1 || entry > EntryCount()) return false;
  // Parameters are stored one record per entry, not per mode, so the entry number gives the
  // position.
  return file_->ReadBlockPart(blocks_.params, int64_t(entry - 1) * kParamBytes + 1, kParamBytes, r.data());
}

// --- The five sets ---

TResultSets::TResultSets(TKorvDataBase& db, TPackedFile& file)
    : StatikaI(std::make_unique<TStatikaIEredmObj>(db)),
      StatikaII(std::make_unique<TStatikaIIEredmObj>(db)),
      RezgesI(std::make_unique<TRezgesIEredmObj>(db)),
      RezgesII(std::make_unique<TRezgesIIEredmObj>(db)),
      Stabilitas(std::make_unique<TStabilitasEredmObj>(db)) {
  StatikaI->Open(file);
  StatikaII->Open(file);
  RezgesI->Open(file);
  RezgesII->Open(file);
  Stabilitas->Open(file);
}

bool TResultSets::Prepare(const TDBChangeSet& request) {
  bool ok = StatikaI->Prepare(request);
  // The call stands before && on purpose: with ok first, a failure in one set would skip the
  // building in those after it.
  ok = StatikaII->Prepare(request) && ok;
  ok = RezgesI->Prepare(request) && ok;
  ok = RezgesII->Prepare(request) && ok;
  ok = Stabilitas->Prepare(request) && ok;
  return ok;
}

void TResultSets::ClearEnvelopes() {
  // The mode sets have no envelopes or governing objects, so this and the three methods below
  // concern just the static sets.
  StatikaI->ClearEnvelopes();
  StatikaII->ClearEnvelopes();
}

void TResultSets::ClearSurfaceForces() {
  StatikaI->ClearSurfaceForces();
  StatikaII->ClearSurfaceForces();
}

void TResultSets::ClearStresses() {
  StatikaI->ClearStresses();
  StatikaII->ClearStresses();
}

void TResultSets::ClearGoverning() {
  StatikaI->ClearGoverning();
  StatikaII->ClearGoverning();
}

int64_t TResultSets::ResultTotal() const {
  // The cast of the first term makes the whole sum 64-bit; five 32-bit counts together could
  // exceed the 32-bit range.
  return int64_t(StatikaI->ResultCount()) + StatikaII->ResultCount() + RezgesI->ModeTotal() + RezgesII->ModeTotal() +
         Stabilitas->ModeTotal();
}
