// Concentrated loads on domains (kind 31) and surface elements (kind 33):
// where a click puts one (the domain under the point before a free surface
// element, each region asked whether its element type takes the load), the
// loads it repeats at the same point, the survey of the selected ones that
// the floating form shows, and the change of the selected ones by the
// form's ticked fields, checked for every load before any is written.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/geometry/AzonositasRec.h"
#include "foundation/geometry/VectorGeom.h"
#include "loads/data/LoadRecords.h"
#include "model/core/LocalFrame.h"

class TKorvDataBase;

// Record offsets of the concentrated domain and surface loads.
constexpr int kConcValues = 9;      // Fx, Fy, Fz, Mx, My, Mz: six singles
constexpr int kConcPosition = 33;   // global x, y, z
constexpr int kConcReference = 57;  // reference number of direction mode 2
constexpr int kConcDirection = 61;  // 0 global, 1 local, 2 reference
constexpr uint8_t kDomainPointLoad = 31, kSurfacePointLoad = 33;

inline float ConcValue(const TTeherRec& r, int k) { return LoadSingle(r, kConcValues + 4 * k); }
inline void SetConcValue(TTeherRec& r, int k, float v) { SetLoadSingle(r, kConcValues + 4 * k, v); }
inline bool IsConcentratedSurfaceLoad(uint8_t kind) { return kind == kDomainPointLoad || kind == kSurfacePointLoad; }

// The answer of a target search.
enum TConcTargetResult : int32_t { ctNone = 1, ctRejected = 2, ctAmbiguousAxes = 3, ctFound = 4 };

// A region that carries a click: kind 4 a surface element, 5 a domain.
struct TConcTarget {
  uint8_t Kind = 0;
  int32_t Region = 0;
  TVector3 Point;
};

// The record a click on the target makes from the form's values.
TTeherRec BuildConcentratedLoad(const TTeherRec& values, int32_t loadCase, const TConcTarget& target);

class TConcTargetSearch {
 public:
  using TShown = std::function<bool(int64_t)>;
  // The regions the active view shows; unset: all.
  TConcTargetSearch(const TKorvDataBase& db, TShown domainShown, TShown surfaceShown);

  // The region under the hit that accepts values (a record of the form,
  // its kind and entity not used) in loadCase. A hit on a surface element
  // of a domain or a point inside a domain gives the domain; other hits
  // take their point and try the domains containing it, then the surface
  // elements at it. With local direction, regions accepting the point
  // whose axes differ give ctAmbiguousAxes. The rejections' texts are left
  // in Errors.
  TConcTargetResult Find(const TAzonositasRec& hit, const TTeherRec& values, int32_t loadCase, TConcTarget& target);

  std::vector<std::string> Errors;
  // The local axes of every region that accepted the point.
  std::vector<TLocalSystem> Axes;

 private:
  TConcTargetResult FindDomain(const TAzonositasRec& hit, const TVector3& p, const TTeherRec& values,
                               int32_t loadCase, int32_t& domain);
  TConcTargetResult FindSurface(const TAzonositasRec& hit, const TVector3& p, const TTeherRec& values,
                                int32_t loadCase, int32_t& surface);
  // Builds the record for the region and checks it; true when accepted.
  bool Try(uint8_t kind, int32_t region, const TVector3& p, const TTeherRec& values, int32_t loadCase,
           int32_t errorFormat);

  const TKorvDataBase& db_;
  TShown domainShown_, surfaceShown_;
};

// The loads of kinds 31 and 33 of a case, as the table holds them now.
std::vector<int64_t> ConcentratedLoadsOfCase(const TKorvDataBase& db, int32_t loadCase);

// Of the loads, the first within the model tolerance of added's position
// that added repeats a component of (in the same sense); 0 when none.
int64_t FindRepeatedLoad(const TKorvDataBase& db, const std::vector<int64_t>& loads, const TTeherRec& added);

// A survey state: -2 nothing seen, 0 all equal (the value is kept), -1 they differ.
struct TConcState {
  int8_t State = -2;
  double Value = 0;
  void Merge(double v);
};

// What the selected concentrated domain and surface loads have in common,
// and the values of all such loads for the form's lists.
struct TConcSurvey {
  TConcState Direction, Reference;
  std::array<TConcState, 6> Values;
  std::vector<float> Forces{0.0f}, Moments{0.0f};  // sorted
  int64_t Count = 0;                                // selected on regions of types 1 to 4
  bool Single() const { return Count == 1; }
};
TConcSurvey SurveyConcentratedLoads(const TKorvDataBase& db);

// A change of the selected loads: ticked values replace theirs; a ticked
// direction sets the mode (-1: none chosen, which fails); a ticked
// reference sets the reference of loads along a reference.
struct TConcChange {
  std::array<bool, 6> Ticked{};
  std::array<float, 6> Values{};
  bool DirectionTicked = false;
  int32_t Direction = -1;
  bool ReferenceTicked = false;
  int32_t Reference = 0;
};

// The changed records of the selected loads (index, record), or false with
// the texts of every rejection; nothing is written.
bool PrepareConcentratedChange(const TKorvDataBase& db, const TConcChange& change,
                               std::vector<std::pair<int64_t, TTeherRec>>& changed, std::vector<std::string>& errors);
