/*
 * Turns result quantities of a nonlinear static case into curves for the function diagram. A
 * component id decides the path: NonlinearComponentValue sends each range of ids to a result
 * query, and the source check, unit and caption functions sort the same numbering, so a changed
 * range has to be changed in all of them. Gather drops stale state through Follow, walks the
 * increments of one entry, reads both coordinates at each and widens the value ranges as it goes.
 * The model, result set and change serial it stores are what Follow later compares.
 */
#include "diagrams/NonlinearCurves.h"

#include <cstring>
#include <string>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/UnitSystem.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ResultQueries.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "results/store/BordaFeszObj.h"
#include "results/store/BordaIgeObj.h"
#include "results/store/FamilyRecords.h"
#include "results/store/FelFeszObj.h"
#include "results/store/ResultSets.h"
#include "results/store/RudFeszObj.h"
#include "results/texts/ResultLabels.h"
#include "results/texts/TextHelpers.h"

namespace {

constexpr uint8_t kNonlinearSet = 2, kOneResult = 0;

// Single k (from 1) of a record of singles; 0 past its end, so that an id
// the record is too short for reads nothing beyond it.
template <class Rec>
float CurveSingle(const Rec& rec, int32_t k) {
  // The product is the byte where single k ends, so a record of 24 bytes serves k = 1 to 6 and
  // gives 0 for k = 7.
  if (k < 1 || size_t(k) * sizeof(float) > sizeof(Rec)) return 0;
  float v = 0;
  // Copying the bytes avoids reading the record through a float pointer, which the aliasing rules
  // forbid. The record must hold its singles packed from its first byte.
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(&rec) + size_t(k - 1) * sizeof(float), sizeof v);
  return v;
}

// For these kinds Index is a line number, which SavedChoiceFits bounds by the count of lines.
bool CurveHitNamesLine(const TAzonositasRec& hit) {
  return hit.Kind == qoLine || hit.Kind == qoBarPoint || hit.Kind == qoBarPoint3;
}

// The kind of the line element of a hit at a point along a bar (what the
// bar queries serve); -1 when the hit names none.
int32_t CurveLineKind(const TKorvDataBase& db, const TAzonositasRec& hit) {
  // A hit of kind qoLine names a line yet gives -1 here, as bar forces and stresses need a point
  // along the bar. The index is tested before GetKind because lines are numbered from 1 to Count.
  if ((hit.Kind != qoBarPoint && hit.Kind != qoBarPoint3) || hit.Index < 1 || hit.Index > db.Lines().Count()) return -1;
  return db.Lines().GetKind(hit.Index);
}

// The hit's result section along a rib (1 .. 3).
int32_t CurveRibSection(const TAzonositasRec& hit) {
  // Clamped so that the offsets into the rib records stay within their three sections: 0 becomes
  // 1, and 7 becomes 3.
  const int32_t s = hit.Hole;
  return s < 1 ? 1 : (s > 3 ? 3 : s);
}

// The quantity object of a kind named by its settings key.
const TMertekObj* CurveQuantityOf(const char* key) {
  // Kinds are numbered from 1. A key that no kind has gives null, so users of the unit must accept
  // null.
  for (int32_t k = 1; k <= kQuantityKindCount; ++k)
    if (const TQuantityKind* q = QuantityKind(k); q && std::strcmp(q->key, key) == 0) return GetQuantityObject(k);
  return nullptr;
}

// Both ends belong to the range.
bool CurveInRange(int32_t id, int32_t lo, int32_t hi) { return id >= lo && id <= hi; }

}  // namespace

// Accepts the ids NonlinearComponentValue answers with true, plus the increment number, which
// Gather counts itself. Bar forces (9 to 14) and bar stresses (37 to 41) depend on the line
// element under the hit; the others are judged by number alone. The two functions must stay in
// step, or the dialog would offer an X component whose points are all at 0.
bool CurveComponentHasSource(const TKorvDataBase& db, const TAzonositasRec& hit, int32_t component) {
  const int32_t id = component;
  if (CurveInRange(id, 9, 14) || CurveInRange(id, 37, 41)) {
    const int32_t kind = CurveLineKind(db, hit);
    return kind == lkTruss || kind == lkBeam || kind == lkRib;
  }
  return CurveInRange(id, 1, 68) || CurveInRange(id, 87, 113) || id == kCurveLoadFactor ||
         id == kCurveIncrementNumber;
}

// The queries fill zeroed records, from which the value is taken at the id less an offset of its
// range. True means that the component has a source at the hit, not that a result was found: a
// query that fills nothing leaves 0.
bool NonlinearComponentValue(TKorvDataBase& db, const TAzonositasRec& hit, int32_t component, int32_t result,
                             float& value) {
  value = 0;
  const int32_t id = component;
  std::string name;
  if (CurveInRange(id, 1, 8) || CurveInRange(id, 15, 17)) {
    // 15 to 17 are the increment's translations in the element's own axes.
    const bool local = id >= 15;
    TResultValues8 v{};
    float position = 0;
    // Id 16 asks for component 2 in the local axes and reads v.v[1]; id 8 asks for component 8 in
    // the global ones and reads v.v[7].
    db.GetDisplacement(hit, kNonlinearSet, kOneResult, result, local ? id - 14 : id, !local, v, position, name);
    value = v.v[local ? id - 15 : id - 1];
    return true;
  }
  if (CurveInRange(id, 9, 14) || CurveInRange(id, 37, 41)) {
    const bool forces = id <= 14;
    // The element kind decides which record is filled, and each record has its own offset for the
    // same ids.
    switch (CurveLineKind(db, hit)) {
      case lkTruss:
        if (forces)
          db.GetTrussForce(hit, kNonlinearSet, kOneResult, result, id, value, name);
        else
          db.GetTrussStress(hit, kNonlinearSet, kOneResult, result, id, value, name);
        return true;
      case lkBeam:
        if (forces) {
          TRudIgeRec r{};
          db.GetBeamForces(hit, kNonlinearSet, kOneResult, result, id, r, name);
          // The forces start at the record's second single: id 9 reads single 2, id 14 reads
          // single 7.
          value = CurveSingle(r, id - 7);
        } else {
          TRudFeszRec r{};
          db.GetBeamStresses(hit, kNonlinearSet, kOneResult, result, id, r, name);
          // Here too the first single is passed over: id 37 reads single 2, id 41 reads single 6.
          value = CurveSingle(r, id - 35);
        }
        return true;
      case lkRib: {
        const int32_t s = CurveRibSection(hit);
        if (forces) {
          TBordaIgeRec r{};
          db.GetRibForces(hit, kNonlinearSet, kOneResult, result, id, r, name);
          // Six singles for each section, with none in front: id 9 at section 1 reads single 1, id
          // 14 at section 3 reads 12 + 6 = 18.
          value = CurveSingle(r, 6 * (s - 1) + id - 8);
        } else {
          TBordaFeszRec r{};
          db.GetRibStresses(hit, kNonlinearSet, kOneResult, result, id, r, name);
          // Sections are 11 singles apart and the ids reach the first five of each: id 37 at
          // section 1 reads single 1, id 41 at section 3 reads 22 + 5 = 27.
          value = CurveSingle(r, 11 * (s - 1) + id - 36);
        }
        return true;
      }
      default:
        // Without a bar element the value stays 0 and the answer is no source, as in
        // CurveComponentHasSource.
        return false;
    }
  }
  if (CurveInRange(id, 18, 36)) {
    TSurfaceNodeRec r{};
    db.GetSurfaceForces(hit, kNonlinearSet, kOneResult, result, id, r, false, name);
    value = CurveSingle(r, id - 17);
    return true;
  }
  if (CurveInRange(id, 42, 49) || CurveInRange(id, 50, 57)) {
    TResultValues8 v{};
    if (id <= 49)
      db.GetNodalSupportForces(hit, kNonlinearSet, kOneResult, result, id, v, name);
    else
      db.GetLineSupportForces(hit, kNonlinearSet, kOneResult, result, id, v, name);
    // Both groups have eight components, so 42 and 50 read single 1 while 49 and 57 read single 8.
    value = CurveSingle(v, id <= 49 ? id - 41 : id - 49);
    return true;
  }
  if (CurveInRange(id, 58, 61)) {
    TSurfaceBedValues v{};
    db.GetSurfaceSupportForces(hit, kNonlinearSet, kOneResult, result, id, v, name);
    value = CurveSingle(v, id - 57);
    return true;
  }
  if (CurveInRange(id, 62, 67)) {
    TElementValueRec<6> r{};
    db.GetSpringForces(hit, kNonlinearSet, kOneResult, result, id, r, name);
    value = CurveSingle(r, id - 61);
    return true;
  }
  if (id == 68) {
    db.GetGapForce(hit, kNonlinearSet, kOneResult, result, id, value, name);
    return true;
  }
  if (CurveInRange(id, 87, 113)) {
    TFelFeszLayer r{};
    db.GetSurfaceStresses(hit, kNonlinearSet, kOneResult, result, id, r, name);
    int32_t level = 1, position = 1;
    // The position picks the single. The level is not needed here, as the query was given the
    // whole id.
    SplitResultId(id, level, position);
    value = CurveSingle(r, position);
    return true;
  }
  if (id == kCurveLoadFactor) {
    const TResultSets* sets = db.ResultSets();
    // Missing nonlinear results still count as a source, with the factor left at 0.
    if (!sets || !sets->StatikaII) return true;
    TStepRec step{};
    sets->StatikaII->GetIncrement(result, step);
    double factor = 0;
    // The factor is a double inside the record's raw data, copied out bytewise and then narrowed
    // to the single that the curves hold.
    std::memcpy(&factor, step.data() + 8, sizeof factor);
    value = float(factor);
    return true;
  }
  return false;
}

// Ids that match no group keep DISPLACEMENT: 1 to 3 and 7, but also the load factor and the
// increment number, whose labels NlAxisLabel formats before it looks at the unit. Ids 95 and 104
// lie inside the STRESS range, so the ANGLE test has to come before it.
const TMertekObj* CurveComponentUnit(int32_t component) {
  const int32_t id = component;
  const char* key = "DISPLACEMENT";
  if (CurveInRange(id, 4, 6) || id == 8)
    key = "ROTATION";
  else if (CurveInRange(id, 9, 14) || id == 68 || CurveInRange(id, 42, 44) || id == 48 || CurveInRange(id, 62, 67))
    key = "FORCE";
  else if (CurveInRange(id, 15, 17) || CurveInRange(id, 45, 47) || id == 49)
    key = "MOMENT";
  else if (CurveInRange(id, 18, 20) || CurveInRange(id, 24, 28) || id == 33 || id == 34 || CurveInRange(id, 50, 52) ||
           id == 56)
    key = "LINEFORCE";
  else if (CurveInRange(id, 21, 23) || id == 30 || id == 31 || id == 35 || id == 36 || CurveInRange(id, 53, 55) ||
           id == 57)
    key = "LINEMOMENT";
  else if (id == 29 || id == 32 || id == 95 || id == 104 || id == 113)
    key = "ANGLE";
  else if (CurveInRange(id, 37, 41) || CurveInRange(id, 87, 112))
    key = "STRESS";
  else if (CurveInRange(id, 58, 61))
    key = "SURFFORCE";
  return CurveQuantityOf(key);
}

std::string CurveComponentCaption(int32_t component) {
  constexpr int32_t kCurveTextLoadFactor = 928, kCurveTextIncrementNumber = 929;
  // The group of 15 to 17 is told its dimensionless form, which has no unit.
  constexpr int32_t kCurveDimensionless = 1;
  const int32_t id = component;
  if (id == kCurveLoadFactor) return DocumentText(kCurveTextLoadFactor);
  if (id == kCurveIncrementNumber) return DocumentText(kCurveTextIncrementNumber);
  std::string text;
  // Other ids, such as 69 to 86, leave the text empty, and the drawing then skips the caption.
  if (CurveInRange(id, 1, 68) || CurveInRange(id, 87, 113)) GetResultLabelDoc(id, true, kCurveDimensionless, text);
  return text;
}

// Goes from the result number to its case and from the case to its entry; the step found on the
// way is not needed.
int32_t NonlinearEntryOfResult(const TKorvDataBase& db, int32_t result) {
  const TResultSets* sets = db.ResultSets();
  if (!sets || !sets->StatikaII) return 0;
  int32_t caseId = 0, step = 0;
  if (!sets->StatikaII->FindResult(result, caseId, step)) return 0;
  return sets->StatikaII->GetCaseEntry(caseId);
}

void TNonlinearCurves::Clear() {
  Points1.clear();
  Points2.clear();
  X1Min = X1Max = Y1Min = Y1Max = X2Min = X2Max = Y2Min = Y2Max = 0;
  Shown1 = Shown2 = Slider1On = Slider2On = NewData = false;
  Components = {};
  Saved = {};
  HasSaved = false;
  model_ = nullptr;
  results_ = nullptr;
  serial_ = 0;
}

void TNonlinearCurves::Follow(const TKorvDataBase& db) {
  // With nothing gathered and nothing remembered there is nothing to go stale, so the comparison
  // with a null model is skipped.
  if (!model_ && !HasSaved && Points1.empty() && Points2.empty()) return;
  // New result sets may take the freed ones' address: the change serial
  // tells them apart, as every run, read and change of the model moves it.
  if (model_ != &db || results_ != db.ResultSets() || !db.ResultSets() || serial_ != db.ChangeSerial()) Clear();
}

// The serial is compared first, since the counts say nothing about a model that has changed. An
// Index or Node of 0 fits, so an axis with nothing picked can be restored too.
bool TNonlinearCurves::SavedChoiceFits(const TKorvDataBase& db, TCurveAxis axis) const {
  if (!HasSaved || model_ != &db || serial_ != db.ChangeSerial()) return false;
  const TCurveAxisChoice& c = Saved[size_t(axis)];
  if (c.Node < 0 || c.Node > db.Nodes().Count()) return false;
  const TAzonositasRec& hit = c.Hit;
  if (hit.Index < 0) return false;
  if (hit.Kind == qoNode) return hit.Index <= db.Nodes().Count();
  if (CurveHitNamesLine(hit)) return hit.Index <= db.Lines().Count();
  if (hit.Kind == qoSurface) return hit.Index <= db.Surfaces().Count();
  return true;
}

namespace {

// A value that is not at or above the minimum becomes it (so a NaN does
// too); one above the maximum becomes the maximum.
void CurveWiden(float v, float& lo, float& hi) {
  if (!(v >= lo)) lo = v;
  if (v > hi) hi = v;
}

// A range widened to hold 0; one that gathered nothing is 0 to 0.
void CurveRangeWithZero(float& lo, float& hi) {
  // A minimum above the maximum means that Gather's start values still stand, as no point came in.
  if (lo > hi) lo = hi = 0;
  // 2 to 5 becomes 0 to 5, -5 to -2 becomes -5 to 0, and -1 to 4 stays as it is.
  if (lo < 0 && hi < 0) hi = 0;
  if (lo > 0 && hi > 0) lo = 0;
}

// The origin in front of the points, and both ranges widened to hold it.
void CurveAddOrigin(TFv& points, float& xMin, float& xMax, float& yMin, float& yMax) {
  // With the origin at index 0, point i belongs to increment i.
  points.insert(points.begin(), TFvPoint{0, 0});
  CurveRangeWithZero(xMin, xMax);
  CurveRangeWithZero(yMin, yMax);
}

}  // namespace

void TNonlinearCurves::Gather(TKorvDataBase& db, int32_t entry, const TCurveRequest& request) {
  // Must run before the new model and results are stored, as it compares the old ones, and before
  // Saved is filled, as its Clear would wipe the choices.
  Follow(db);
  model_ = &db;
  results_ = db.ResultSets();
  Saved = request.Axes;
  HasSaved = true;
  for (size_t k = 0; k < 4; ++k) Components[k] = request.Axes[k].Component;
  constexpr float kHuge = 3.0e37f;
  // Start values beyond ordinary results, so that the first point replaces both ends. Gather
  // leaves them in place for a function that is not valid, whose Shown flag then goes false.
  X1Min = Y1Min = X2Min = Y2Min = kHuge;
  X1Max = Y1Max = X2Max = Y2Max = -kHuge;

  const TStatikaIIEredmObj* set = results_ ? results_->StatikaII.get() : nullptr;
  // Without a result set there are no increments, and a shown function becomes the origin alone
  // with ranges of 0 to 0.
  const int32_t n = set ? set->GetResultCount(entry) : 0;
  if (request.Function1Valid) Points1.clear();
  if (request.Function2Valid) Points2.clear();
  auto value = [&](TCurveAxis axis, int32_t i, int32_t r) {
    const TCurveAxisChoice& c = request.Axes[size_t(axis)];
    if (c.Component == kCurveIncrementNumber) return float(i);
    float v = 0;
    // The answer can be dropped because v is 0 whenever there is no source.
    NonlinearComponentValue(db, c.Hit, c.Component, r, v);
    return v;
  };
  if (n > 0) {
    // One place more than the increments, so that inserting the origin later does not reallocate.
    if (request.Function1Valid) Points1.reserve(size_t(n) + 1);
    if (request.Function2Valid) Points2.reserve(size_t(n) + 1);
  }
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t r = set->GetResultNumber(entry, i);
    if (request.Function1Valid) {
      const TFvPoint p{value(caX1, i, r), value(caY1, i, r)};
      Points1.push_back(p);
      CurveWiden(p.X, X1Min, X1Max);
      CurveWiden(p.Y, Y1Min, Y1Max);
    }
    if (request.Function2Valid) {
      const TFvPoint p{value(caX2, i, r), value(caY2, i, r)};
      Points2.push_back(p);
      CurveWiden(p.X, X2Min, X2Max);
      CurveWiden(p.Y, Y2Min, Y2Max);
    }
  }
  // The origin is added after the loop, when the ranges are complete. A function that is valid but
  // not shown keeps its bare points and ranges.
  Shown2 = Slider2On = request.Function2Valid && request.Show2;
  if (Shown2) CurveAddOrigin(Points2, X2Min, X2Max, Y2Min, Y2Max);
  Shown1 = Slider1On = request.Function1Valid && request.Show1;
  if (Shown1) CurveAddOrigin(Points1, X1Min, X1Max, Y1Min, Y1Max);
  // Makes the drawing work out the slider limits and put the sliders in the middle again.
  NewData = true;
  // Read last: had a query above moved the serial, an earlier reading would make the next Follow
  // clear the fresh curves.
  serial_ = db.ChangeSerial();
}
