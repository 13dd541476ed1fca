// The result file of the open model: a packed file beside the model file
// (".kve") whose numbered blocks hold every analysis result, and the
// operations that remove the results of one analysis kind, of the user
// combinations or of one analysis entry while keeping the remaining blocks
// consistent. Every operation has a test-only mode that reports whether it
// would remove something and changes nothing.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

#include "foundation/stores/PackedFile.h"

// A type of its own for the result file; it adds nothing to the container.
class TKvEredmFile : public TPackedFile {};

namespace rblk {
// Linear static / nonlinear static blocks where the two differ.
constexpr uint16_t kLinearEnvelopeFlags = 85, kNonlinearEnvelopeFlags = 86;
constexpr uint16_t kBeamIndex = 124, kBeamIndexII = 125;
constexpr uint16_t kSmoothing = 174, kSmoothingII = 376;  // three (index, data) pairs from here
constexpr uint16_t kSmoothingMarker = 191;
// The byte of the smoothing marker: the layout of the linear set's groups.
// Per result: one run of entries per result, the cases' then the
// combinations'. Shared: one run that stands for every result, saved where
// every result groups alike.
constexpr uint8_t kGroupsPerResult = 1, kGroupsShared = 2;
constexpr uint16_t kVibrationIEntries = 217, kVibrationIIEntries = 218;
constexpr uint16_t kVibrationIModes = 219, kVibrationIIModes = 220;
constexpr uint16_t kVibrationIMasses = 227, kVibrationIIMasses = 228;
constexpr uint16_t kEquilibrium = 238, kEquilibriumII = 239;
constexpr uint16_t kNodeDisplacements = 317, kNodeDisplacementsII = 318;
constexpr uint16_t kLineDisplacements = 319, kLineDisplacementsII = 320;
constexpr uint16_t kSurfaceDisplacements = 321, kSurfaceDisplacementsII = 322;
constexpr uint16_t kResultIndex = 340, kResultIndexII = 341;
constexpr uint16_t kBeamDisplacements = 352, kBeamDisplacementsII = 353;
constexpr uint16_t kBeamForces = 354, kBeamForcesII = 355;
constexpr uint16_t kTrussForces = 356, kTrussForcesII = 357;
constexpr uint16_t kRibForces = 358, kRibForcesII = 359;
constexpr uint16_t kRibJoints = 360, kRibJointsII = 361;
constexpr uint16_t kSurfaceForces = 362, kSurfaceForcesII = 363;
constexpr uint16_t kSmoothedSurfaceForces = 364, kSmoothedSurfaceForcesII = 365;
// The linear set's smoothed forces by the elements' corners alone (128-byte
// records, see SmoothedCorners.h), in place of block 364: a file holds one
// of the two, and 364 where an older program wrote it beside this one.
constexpr uint16_t kSmoothedSurfaceCorners = 590;
// The extremes of every result folded from blocks 362, 364, 590, 363 and 365
// (see KeptSurfaceExtremes.h); a reader that does not know them passes
// them by.
constexpr uint16_t kKeptSurfaceExtremes = 591, kKeptSmoothedSurfaceExtremes = 592, kKeptCornerSurfaceExtremes = 593;
constexpr uint16_t kKeptSurfaceExtremesII = 594, kKeptSmoothedSurfaceExtremesII = 595;
constexpr uint16_t kVibrationIShapes = 367, kVibrationIIShapes = 370, kBucklingShapes = 373;  // nodes, lines, surfaces
constexpr uint16_t kNodeOrder = 392;
constexpr uint16_t kSupportForces = 405, kSupportIndex = 406;
constexpr uint16_t kSupportForcesII = 407, kSupportIndexII = 408;
constexpr uint16_t kBeamBeds = 409, kBeamBedsII = 410;
constexpr uint16_t kRibBeds = 412, kRibBedsII = 413;
constexpr uint16_t kSpringForces = 419, kSpringForcesII = 420;
constexpr uint16_t kSurfaceBeds = 421, kSurfaceBedsII = 422;
constexpr uint16_t kSmoothedSurfaceBeds = 423, kSmoothedSurfaceBedsII = 424;
constexpr uint16_t kSteps = 425, kStepsII = 426;
constexpr uint16_t kContactForces = 429, kContactForcesII = 430;
constexpr uint16_t kBucklingEntries = 431, kBucklingModes = 432;
constexpr uint16_t kNonlinearParams = 567, kVibrationIParams = 568, kVibrationIIParams = 569, kBucklingParams = 570;
constexpr uint16_t kGoverningNodesII = 574, kGoverningLinesII = 575, kGoverningSurfacesII = 576;
constexpr uint16_t kSurfaceBedModuli = 577, kGoverningBeamsII = 578;

// Record sizes of the entry, index and parameter blocks.
constexpr int32_t kVibrationEntryBytes = 22, kVibrationModeBytes = 50, kBucklingEntryBytes = 8;
constexpr int32_t kBucklingModeBytes = 44, kIndexBytes = 8, kParamBytes = 129, kStepBytes = 57;
// Byte places in a stored analysis parameter set.
constexpr int32_t kParamCaseId = 1, kParamStaleA = 35, kParamStaleB = 36, kParamFlagged = 63;
// Envelope entries of the nonlinear set carry these case ids.
constexpr int32_t kFirstSpecialCase = -6, kLastSpecialCase = -4;
}  // namespace rblk

// A result file whose blocks contradict each other (an index that claims more
// results than its blocks hold, an entry block cut inside a record) is not
// trimmed: removals raise this before they change anything.
class EResultFileDamaged : public std::exception {
 public:
  explicit EResultFileDamaged(std::string what) : what_(std::move(what)) {}
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  std::string what_;
};

// Whether the linear set's smoothing groups are one run for every result.
bool SmoothingGroupsShared(const TPackedFile& file);
// Shared groups of the linear set written out once for each of `results`
// results, as the per-result layout holds them (true, and nothing to do,
// when they are not shared); false, with nothing changed, where they would
// not fit in their blocks.
bool ExpandSharedSmoothingGroups(TPackedFile& file, int64_t results);

// entry: 1 .. number of entries, 0 all, -1 every stale entry (vibration only).
bool RemoveVibrationIResults(TPackedFile& file, int32_t entry, bool testOnly);
bool RemoveVibrationIIResults(TPackedFile& file, int32_t entry, bool testOnly);
bool RemoveBucklingResults(TPackedFile& file, int32_t entry, bool testOnly);
bool RemoveLinearStaticResults(TPackedFile& file, bool testOnly);
// The extremes kept beside the surface forces of the two static sets
// (blocks 591 to 595) go, for a change to the results that may not change
// their force blocks' length.
void DropKeptSurfaceExtremes(TPackedFile& file);
// The results N + 1 .. N + K of the linear blocks, which follow the N load
// case results.
bool RemoveCombinationResults(TPackedFile& file, int32_t caseCount, int32_t storedCombinations, bool testOnly);
// entry: 1 .. number of entries, or 0 for all; later entries are renumbered.
bool RemoveNonlinearStaticResults(TPackedFile& file, int32_t entry, bool testOnly);
bool RemoveFlaggedNonlinearCases(TPackedFile& file, bool testOnly);
bool RemoveSpecialNonlinearCases(TPackedFile& file, bool testOnly);
// A key for a new vibration entry of block 217 or 218, unique among its keys.
int16_t NewVibrationEntryKey(const TPackedFile& file, uint16_t entryBlock);

bool HasLinearStaticResults(const TPackedFile& file);
bool HasDisplacementResults(const TPackedFile& file);
bool HasSurfaceResults(const TPackedFile& file);
bool HasNonlinearSurfaceResults(const TPackedFile& file);
bool HasLineElementResults(const TPackedFile& file);
bool HasSupportAndBedResults(const TPackedFile& file);
bool HasSpringResults(const TPackedFile& file);
bool HasContactResults(const TPackedFile& file);
bool HasVibrationResults(const TPackedFile& file);
