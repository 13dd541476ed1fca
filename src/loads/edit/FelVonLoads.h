// What the line-load tool on domains does to the model, apart from its
// window and cursor: the polyline drawn so far, the regions that may still
// carry it (those coplanar with what its vertices lie on), the check of each
// new vertex and segment, the commit of a finished polyline, and, in modify
// mode, the survey of the selected pieces' polygons and the write of new
// values into them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/geometry/VectorGeom.h"
#include "loads/data/LoadRecords.h"

class TDBErrorList;
class TKorvDataBase;
class TLineSplitRegionCache;

// The values of the line-load form: start and end values of px, py, pz and
// m; the direction item (0 global along the length, 1 global projected, 2
// local, -1 none); in modify mode, which of them are written.
struct TFelVonValues {
  float Start[4] = {0, 0, 0, 0};
  float End[4] = {0, 0, 0, 0};
  int32_t DirectionItem = 0;
  bool StartTick[4] = {true, true, true, true};
  bool EndTick[4] = {true, true, true, true};
  bool DirectionTick = true;
};

// What the selected pieces' polygons have in common: per value -2 nothing
// seen, 0 all equal (the value beside it), -1 they differ.
struct TFelVonSurvey {
  int32_t DirectionState = -2;
  uint8_t Direction = 0;
  int32_t StartState[4] = {-2, -2, -2, -2}, EndState[4] = {-2, -2, -2, -2};
  float Start[4] = {0, 0, 0, 0}, End[4] = {0, 0, 0, 0};
  int32_t Polygons = 0;  // polygons seen
  std::vector<float> Forces, Moments;  // every polygon's values, sorted, for the value lists
};

// Direction item of the form <-> direction code of the record.
uint8_t DirectionCodeOfItem(int32_t item);
int32_t DirectionItemOfCode(uint8_t code);

class TFelVonLoads {
 public:
  // The answers of CheckVertex.
  static constexpr int32_t kAccepted = 1, kNothing = 2, kRefused = 3, kOutside = 4;
  // The title of the refusals.
  static constexpr int32_t kTextRefusedTitle = 1427;

  explicit TFelVonLoads(TKorvDataBase& db);
  ~TFelVonLoads();

  // Back to an empty polyline; the candidates become the shown domains and
  // the eligible surface elements again.
  void Reset(const std::vector<int32_t>& shownDomains);
  const std::vector<TVector3>& Vertices() const { return vertices_; }
  const std::vector<int32_t>& CandidateDomains() const { return domains_; }
  const std::vector<int32_t>& CandidateSurfaces() const { return surfaces_; }
  // Elements with a type that belong to no domain and lie in none.
  const std::vector<int32_t>& EligibleSurfaces() const { return eligible_; }

  // The load record for the region (kind 32 on a domain, 34 on a surface
  // element) between two points, with the form's values.
  TTeherRec BuildRecord(const TFelVonValues& v, int32_t loadCase, bool domain, int32_t region, const TVector3& a,
                        const TVector3& b) const;
  // The template of a split: case, the values at the polyline's two ends, direction.
  TTeherRec Template(const TFelVonValues& v, int32_t loadCase) const;

  // Whether p may become the next vertex: accepted, outside every candidate
  // region, or refused with the error box text in error. The candidates are
  // narrowed to the planes under p even when p is then refused.
  int32_t CheckVertex(const TVector3& p, const TFelVonValues& v, int32_t loadCase, std::string& error);
  // A dry run of the segment over the candidates; on failure the first error.
  bool TrySegment(const TVector3& from, const TVector3& to, const TFelVonValues& v, int32_t loadCase,
                  std::string* error);
  // Some candidate region under the point accepts the load.
  bool CheckFirstPoint(const TVector3& p, const TFelVonValues& v, int32_t loadCase, std::string& error);
  // Whether the rubber segment from the last vertex to p would be accepted.
  bool CursorValid(const TVector3& p, const TFelVonValues& v, int32_t loadCase);

  int32_t AddVertex(const TVector3& p, const TFelVonValues& v, int32_t loadCase, std::string& error);
  void RemoveLastVertex();
  // Splits and stores the polyline (two vertices at least); true when loads were written.
  bool Commit(const TFelVonValues& v, int32_t loadCase);

  // The template of the polygon of a picked load of kind 32, 34 or 35;
  // false for any other load.
  bool PickedTemplate(int64_t load, TTeherRec& polygonTemplate) const;

  // --- modify mode ---
  TFelVonSurvey ScanSelection() const;
  // Writes the ticked values (and direction) into the selected pieces and
  // their polygons; nothing is written when a piece is refused (the distinct
  // texts go to errors). True when it wrote.
  bool ApplyToSelection(const TFelVonValues& v, TDBErrorList& errors);

 private:
  // The candidate regions that hold p, and their planes.
  void RegionsAt(const TVector3& p, std::vector<int32_t>& domains, std::vector<int32_t>& surfaces);
  // Whether the box of surface element s meets the box of a and b (widened
  // by the tolerance): among many free elements only these can take a piece.
  bool SurfaceNear(int32_t s, const TVector3& a, const TVector3& b);

  TKorvDataBase& db_;
  double tol_;
  std::vector<TVector3> vertices_;
  std::vector<int32_t> domains_, surfaces_, eligible_;
  // Regions of the dry runs, with the model's change serial they were built at.
  std::unique_ptr<TLineSplitRegionCache> regions_;
  uint64_t regionsSerial_ = 0;
  // Boxes of the eligible surface elements by element number, with the
  // model's change serial they were taken at.
  struct TBox {
    TVector3 Min, Max;
  };
  std::vector<TBox> boxes_;
  uint64_t boxesSerial_ = 0;
  bool boxesTaken_ = false;
};
