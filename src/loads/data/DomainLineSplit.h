// Line loads drawn on domains: a polyline in the plane of domains and free
// surface elements is split into one piece per stretch that lies inside one
// region, each piece a load record of its own (kind 32 on a domain, 34 on a
// surface element), and the stretches that no region covers become kind 35
// pieces, so that the polyline stays whole. The polyline itself, with its
// end values, is kept in the load table's polygon store, and every piece
// refers to it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "loads/data/LoadRecords.h"

class TKorvDataBase;
class TDBErrorList;

// Offsets of a line-load piece record.
namespace line_piece {
constexpr int kValues = 9;        // px, py, pz, m: start and end as pairs of singles
constexpr int kDirection = 41;    // 0 global along the length, 1 local, 2 global projected
constexpr int kPolygon = 42;      // polygon number in the store (0: removed)
constexpr int kSegment = 46;      // polyline segment that holds the piece
constexpr int kStart = 50;        // A, three doubles
constexpr int kEnd = 74;          // B
constexpr int kStartPos = 98;     // arc-length position of A on the polyline, 0..1
constexpr int kEndPos = 102;      // of B
constexpr int kPrevKind = 106;    // uncovered pieces: the covered neighbour before
constexpr int kNextKind = 107;    // and after (kind, entity; entity 0: none)
constexpr int kPrevEntity = 108;
constexpr int kNextEntity = 112;
}  // namespace line_piece

constexpr uint8_t kDomainLinePiece = 32;
constexpr uint8_t kSurfaceLinePiece = 34;
constexpr uint8_t kUncoveredLinePiece = 35;

// The error code under which rejections are listed.
constexpr int32_t kLineSplitError = 10000;
// "The polyline has vertices that are not numbers": a refusal of bad input.
constexpr int32_t kTextLineSplitBadPoints = 13541;
// "The polyline has no length."
constexpr int32_t kTextLineSplitNoLength = 13542;
// "The line load has values that are not numbers."
constexpr int32_t kTextLineSplitBadValues = 13543;
// The fixed text of a commit that would store uncovered pieces only.
inline constexpr const char* kOnlyUncoveredText = "Csak ures szakaszokat generalnek";

// What a split produced: the pieces in the order they were (or would be)
// appended, and the number of the new polygon entry (0 when none was made).
struct TLineSplitResult {
  std::vector<TTeherRec> Pieces;
  int32_t Polygon = 0;
};

// The regions a split builds (outlines in their plane axes), kept for the
// splits that follow while the geometry stays as it is: a re-split of many
// stored polylines builds each region once.
class TLineSplitRegionCache {
 public:
  TLineSplitRegionCache();
  ~TLineSplitRegionCache();
  struct TImpl;
  TImpl& Impl() { return *impl_; }

 private:
  std::unique_ptr<TImpl> impl_;
};

// Splits the polyline (its vertices in order) over the candidate domains and
// surface elements, tried in list order. The template holds the load case,
// the start and end values of the four components for the polyline's first
// and last vertex (offsets 9..37) and the direction code (41).
//
// commit false: a dry run; nothing in the model changes. commit true: a new
// polygon entry is made and the pieces are appended to the load table; the
// polyline is trimmed to its covered stretch first. regenerate: the verdict
// is true as soon as one covered piece arose, whatever the rejections.
// errors (may be null) receives the rejection texts under code 10000.
// Answers whether the polyline can be (or was) stored.
bool SplitDomainLineLoad(TKorvDataBase& db, const std::vector<TVector3>& points, const std::vector<int32_t>& domains,
                         const std::vector<int32_t>& surfaces, const TTeherRec& templ, TDBErrorList* errors,
                         bool commit, bool regenerate, TLineSplitResult* result = nullptr,
                         TLineSplitRegionCache* cache = nullptr);
