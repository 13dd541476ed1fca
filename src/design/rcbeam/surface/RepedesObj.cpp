/*
 * Computes the crack widths at the points of surface elements, on the bottom and top faces, and
 * keeps for each face the force entry that governs. Update compares the request with the last
 * computation and calls Recompute when the stored records no longer fit. Run then takes the
 * elements in turns: ReadInput gathers bars and force entries, ComputeElement evaluates them with
 * the design code, and the result goes into the paged store. GetPointRecord and CaseNumber read
 * what the last computation left, so Update has to come first.
 */
#include "design/rcbeam/surface/RepedesObj.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <iterator>

#include "design/rcbeam/surface/DesignTurns.h"
#include "design/rcbeam/surface/GoverningCombinationText.h"
#include "design/rcbeam/surface/RepedesReaders.h"
#include "design/rcbeam/surface/VasalasObj.h"
#include "foundation/geometry/EngineeringProcs.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignFormulas.h"
#include "solver/WorkerPool.h"

namespace {

// Elements read, computed side by side and stored per turn.
constexpr int32_t kRepedesTurn = 4096;

// Kinds 1 to 3 form one class and 4 to 6 another; Update recomputes when the class changes, not
// when the kind changes within it.
int32_t RepedesCaseClass(int32_t caseKind) {
  if (caseKind >= 1 && caseKind <= 3) return 1;
  if (caseKind >= 4 && caseKind <= 6) return 2;
  return 0;
}

// NaN and infinity become 0. A NaN width stored first could otherwise never be displaced, because
// comparisons with it are false.
float RepedesFinite(double v) { return std::isfinite(v) ? float(v) : 0.0f; }

float RepedesWidth(const TRepedesOldalRec& f) { return std::max(f.W1, f.W2); }
float RepedesStress(const TRepedesOldalRec& f) { return std::max(f.Ss1, f.Ss2); }

// An effective layer of a face in a direction: the two layers of the face
// weighted by the squared cosine (x layer) and sine (y layer) of the angle.
struct TRepedesLayer {
  double area = 0, cover = 0;
};
// The cover is the mean of the two covers weighted by projected area. With equal areas of 500, an
// angle of 30 degrees and covers 0.03 and 0.04, the weights 0.75 and 0.25 give area 500 and cover
// 0.0325. Without area the cover is 0, which avoids a division by zero.
TRepedesLayer RepedesEffective(double ax, double ay, double cx, double cy, double wx, double wy) {
  TRepedesLayer l;
  l.area = ax * wx + ay * wy;
  l.cover = l.area > 0 ? (ax * wx * cx + ay * wy * cy) / l.area : 0;
  return l;
}

// The crack widths of one face (top or bottom) for one force entry, from the
// element's prepared crack data; the code's error id in error.
void RepedesFace(TDBSzabvanyObj& code, const TCrackRec& prepared, const TRepedesEntry& entry, bool top,
                 TRepedesOldalRec& out, int32_t& error) {
  out = TRepedesOldalRec{};
  error = 0;
  // A copy, because the face selection and the effective values below differ for each face and
  // entry while the prepared data is shared by them all.
  TCrackRec crack = prepared;
  const TSurfacePointForces& f = entry.Forces;
  const double t = crack.Thickness;
  // A positive moment adds stress at the top and takes it away at the bottom. With t 0.2, nx 100
  // and mx 10 the top gets 500 + 1500 = 2000 and the bottom 500 - 1500 = -1000.
  const double sign = top ? 1.0 : -1.0;
  // The stresses of the face's level and their principal direction.
  const double sx = f.nx / t + sign * 6 * f.mx / (t * t);
  const double sy = f.ny / t + sign * 6 * f.my / (t * t);
  const double txy = f.nxy / t + sign * 6 * f.mxy / (t * t);
  float s1 = 0, s2 = 0, phi = 0;
  PrincipalInertia(float(sx), float(sy), float(txy), s1, s2, phi);
  float n1 = 0, n2 = 0, m1 = 0, m2 = 0, shear = 0;
  // The forces are turned into this face's own principal direction; top and bottom can have
  // different angles under the same entry.
  RotateStresses2D(float(f.nx), float(f.ny), float(f.nxy), phi, n1, n2, shear);
  RotateStresses2D(float(f.mx), float(f.my), float(f.mxy), phi, m1, m2, shear);
  // The effective layers in the principal direction and across it.
  const double rad = double(phi) * 3.14159265358979323846 / 180;
  const double c2 = std::cos(rad) * std::cos(rad), s2w = std::sin(rad) * std::sin(rad);
  const float* a = crack.Areas;
  const float* c = crack.Distances;
  const TRepedesLayer bottom = RepedesEffective(a[0], a[1], c[0], c[1], c2, s2w);
  // Across the principal direction the squared sine and cosine change places. Areas 0 and 1 are
  // the bottom x and y layers, 2 and 3 the top ones.
  const TRepedesLayer bottomAcross = RepedesEffective(a[0], a[1], c[0], c[1], s2w, c2);
  const TRepedesLayer topAlong = RepedesEffective(a[2], a[3], c[2], c[3], c2, s2w);
  const TRepedesLayer topAcross = RepedesEffective(a[2], a[3], c[2], c[3], s2w, c2);
  // The face being computed always supplies the tension layer, whatever the sign of its stress.
  const TRepedesLayer& tension = top ? topAlong : bottom;
  const TRepedesLayer& compression = top ? bottom : topAlong;
  const TRepedesLayer& tensionAcross = top ? topAcross : bottomAcross;
  const TRepedesLayer& compressionAcross = top ? bottomAcross : topAcross;

  code.SelectCrackFace(top ? 1 : 3, crack);
  // Set after SelectCrackFace, so these values are the ones GetCrackLimits receives. The order is
  // tension, compression, then the same two across.
  crack.EffDistances[0] = tension.cover;
  crack.EffDistances[1] = compression.cover;
  crack.EffDistances[2] = tensionAcross.cover;
  crack.EffDistances[3] = compressionAcross.cover;
  crack.EffAreas[0] = tension.area;
  crack.EffAreas[1] = compression.area;
  crack.EffAreas[2] = tensionAcross.area;
  crack.EffAreas[3] = compressionAcross.area;
  // Moments go in as magnitudes, since the face is already chosen; normal forces keep their sign.
  crack.AbsMx = std::fabs(f.mx);
  crack.Nx = f.nx;
  crack.AbsMy = std::fabs(f.my);
  crack.Ny = f.ny;
  crack.AbsM1 = std::fabs(double(m1));
  crack.N1 = n1;
  crack.AbsM2 = std::fabs(double(m2));
  crack.N2 = n2;
  crack.S1 = s1;
  crack.S2 = s2;
  crack.Phi = phi;

  TCrackResult result{};
  error = code.GetCrackLimits(crack, result);
  // A steel stress above its limit is reported and its widths are kept: the
  // widest entry must still govern, or a lighter combination would show a
  // smaller crack. Formulas that are not available give none.
  if (error < 0) result = TCrackResult{};
  const float* v = result.Values;
  // Areas, forces and cases are kept even when the formulas gave no widths; HasCrackWidth depends
  // on the areas.
  for (int32_t k = 0; k < 4; ++k) out.Area[k] = RepedesFinite(a[k]);
  const double forces[6] = {f.nx, f.ny, f.nxy, f.mx, f.my, f.mxy};
  for (int32_t k = 0; k < 6; ++k) out.Forces[k] = RepedesFinite(forces[k]);
  // The crack runs at right angles to the principal direction: an angle of 60 gives 150, which is
  // reduced to -30.
  out.PrincipalDirection = float(RepedesReduceAngle(phi));
  out.CrackDirection = float(RepedesReduceAngle(double(phi) + 90));
  // w, ws, the stress of the uncracked section, the steel stress and the
  // depth of the compression zone of each direction; the spacings (6th and
  // 12th values) are not kept.
  out.W1 = RepedesFinite(v[0]), out.Ws1 = RepedesFinite(v[1]), out.Sc1 = RepedesFinite(v[2]);
  out.Ss1 = RepedesFinite(v[3]), out.X1 = RepedesFinite(v[4]);
  out.W2 = RepedesFinite(v[6]), out.Ws2 = RepedesFinite(v[7]), out.Sc2 = RepedesFinite(v[8]);
  out.Ss2 = RepedesFinite(v[9]), out.X2 = RepedesFinite(v[10]);
  out.Case = entry.Case;
  out.Case2 = entry.Case2;
  std::memcpy(out.Cases, entry.Cases, sizeof out.Cases);
}

// Calls Finish and ends the progress on every path, also after an exception.
struct TRepedesFinish {
  TRepedesSource& source;
  ~TRepedesFinish() { source.Finish(); }
};
// Ties the progress display to a scope. Copying is disabled so that ProgressEnd runs once for each
// ProgressBegin.
struct TRepedesProgress {
  TRepedesSource& source;
  TRepedesProgress(TRepedesSource& s, double maximum) : source(s) { source.ProgressBegin(repedes::kProgressText, maximum); }
  ~TRepedesProgress() { source.ProgressEnd(); }
  TRepedesProgress(const TRepedesProgress&) = delete;
  TRepedesProgress& operator=(const TRepedesProgress&) = delete;
};

}  // namespace

// Brings a direction into the range above -90 up to and including 90, as directions 180 degrees
// apart are the same line. So 150 becomes -30, and -90 becomes 90; a value that is not finite
// gives 0.
double RepedesReduceAngle(double degrees) {
  if (!std::isfinite(degrees)) return 0;
  double a = std::fmod(degrees, 180.0);
  if (a > 90) a -= 180;
  else if (a <= -90) a += 180;
  return a;
}

// The larger width wins and the steel stress decides between equal widths. A full tie keeps the
// stored entry, so the earliest one stays; ReadInput relies on this when it drops repeated
// entries.
bool RepedesFaceGoverns(const TRepedesOldalRec& stored, const TRepedesOldalRec& candidate) {
  const float w = RepedesWidth(candidate), ws = RepedesWidth(stored);
  if (w != ws) return w > ws;
  return RepedesStress(candidate) > RepedesStress(stored);
}

// An empty layer passes. The negated comparisons also refuse NaN, and since a distance must be at
// least 0 and below half the thickness, any item that passes proves the thickness positive.
bool RepedesItemsUsable(const TBarDistribution& items, double thickness) {
  for (const TVasItemRec& e : items) {
    const double d = e.Diameter, s = e.Spacing, c = e.Distance;
    if (!std::isfinite(d) || !(d > 0) || !std::isfinite(s) || !(s > 0) || e.SurfaceType > 2) return false;
    if (!std::isfinite(c) || c < 0 || !(c < thickness / 2)) return false;
    // An area per unit width that a float cannot hold.
    if (!std::isfinite(float(d * d / s))) return false;
  }
  return true;
}

TRepedesObj::TRepedesObj(TRepedesSource& source) : source_(source) {
  CreatePaged(int32_t(sizeof(TRepedesRec)), 10);
}

// Indices start at 1. The record is zeroed first, so a caller that ignores the result of a bad
// index still reads zeros.
bool TRepedesObj::GetRecord(int64_t index, TRepedesRec& r) const {
  r = TRepedesRec{};
  if (index < 1 || index > Count()) return false;
  return Get(index, &r);
}

bool TRepedesObj::GetPointRecord(int64_t element, int32_t point, TRepedesPontRec& r) const {
  r = TRepedesPontRec{};
  if (point < 1 || point > kVasalasPoints || element < 1 || element > Count()) return false;
  // Reads one point without loading the whole record: point 3 starts two point records in. This
  // needs Points to stay at the very start of TRepedesRec.
  return GetPart(element, int32_t(sizeof(TRepedesPontRec)) * (point - 1), &r, int32_t(sizeof r));
}

int32_t TRepedesObj::CaseNumber(int64_t element, int32_t point, int32_t face) const {
  if (element < 1 || element > int64_t(caseNumbers_.size()) || point < 1 || point > kVasalasPoints || face < 1 ||
      face > 2)
    return 0;
  // Two slots for each point, bottom then top: point 2, face 1 is slot 2. This is the full case
  // number, where the record's Case holds only a low byte for single cases.
  return caseNumbers_[size_t(element - 1)][size_t(2 * (point - 1) + face - 1)];
}

bool TRepedesObj::GoverningCombinationText(int64_t element, int32_t component, int32_t point,
                                           const TGoverningModel& m, TRepedesOldalRec& face, std::string& text) const {
  face = TRepedesOldalRec{};
  text.clear();
  TRepedesPontRec p;
  if (!GetPointRecord(element, point, p)) return false;
  face = p.Face[RepedesComponentFace(component) - 1];
  // The leading :: is needed, because the member of the same name hides the free function.
  text = ::GoverningCombinationText(m, &ServiceCombinationFactors, face.Case, face.Case2, face.Cases);
  return true;
}

// The records stay readable; the next Update with elements in the model computes them anew.
void TRepedesObj::Forget() { valid_ = false; }

void TRepedesObj::Update(int32_t analysisKind, int32_t caseKind, int32_t caseIndex) {
  const int32_t count = source_.ElementCount();
  if (count <= 0) return;
  // The case index counts only if the last computation was for a single case (kind 0); for the
  // other kinds a new index alone leaves the records in place.
  const bool recompute = !valid_ || count != Count() || analysisKind != lastAnalysis_ ||
                         RepedesCaseClass(caseKind) != RepedesCaseClass(lastCaseKind_) ||
                         (lastCaseKind_ == 0 && caseIndex != lastCase_);
  if (recompute) Recompute(analysisKind, caseKind, caseIndex);
}

void TRepedesObj::Recompute(int32_t analysisKind, int32_t caseKind, int32_t caseIndex) {
  // A model of as many elements as before writes its records over the old ones.
  if (InMemory() && Count() == source_.ElementCount()) SetCount(0);
  else Clear();
  caseNumbers_.clear();
  // Stays false until the computation is complete, so an exception or an analysis kind other than
  // 1 and 2 makes the next Update try again.
  valid_ = false;
  if (analysisKind != 1 && analysisKind != 2) return;
  const int32_t count = source_.ElementCount();
  Reserve(count);
  ++computations_;
  source_.PrepareResults(caseKind);
  // Elements that are not designed keep these zeros as their case numbers.
  caseNumbers_.assign(size_t(std::max(count, 0)), {});
  if (!source_.AnyReinforcementParams()) {
    // Nothing to compute: zero records, so the next reader finds the store valid.
    const TRepedesRec zero{};
    for (int32_t i = 1; i <= count; ++i) Put(i, &zero);
  } else {
    // Declared before the progress object and so destroyed after it: the progress ends first, then
    // Finish runs.
    TRepedesFinish finish{source_};
    source_.ClearErrors();
    // The records of what was reported are reset here, so each message may appear once again in
    // every new computation.
    reportedKinds_ = 0;
    reportedUnavailable_ = false;
    reportedMaterials_.clear();
    reportedSteels_.clear();
    TRepedesProgress progress(source_, count);
    Run(analysisKind, caseKind, caseIndex);
  }
  valid_ = true;
  lastAnalysis_ = analysisKind;
  lastCaseKind_ = caseKind;
  lastCase_ = caseIndex;
}

// The message about missing formulas names no element or point, so one is enough for the whole
// computation and repeats are dropped.
void TRepedesObj::Send(const TMessages& messages) {
  for (const TMessage& m : messages) {
    if (m.id == repedes::kFormulasNotAvailable) {
      if (reportedUnavailable_) continue;
      reportedUnavailable_ = true;
    }
    source_.AddError(m.id, m.value, m.second);
  }
}

// Decides whether an element is computed at all. Parameter state 0 is passed over silently, while
// the other refusals leave a message, limited to one for each element kind and for each material
// or steel.
bool TRepedesObj::Designable(int32_t i, TSurfaceDesignData& data, TMessages& messages) {
  data = TSurfaceDesignData{};
  if (!source_.DesignData(i, data)) return false;
  const int32_t state = VasalasParamsState(data, false);
  if (state == 0) return false;
  if (state == 2) {
    // A damaged or impossible thickness: refused by name, never computed
    // into widths that are not numbers.
    messages.push_back({vasalas::kBadParameters, i, 0});
    return false;
  }
  TDBSzabvanyObj& code = source_.Code();
  const int32_t kind = source_.Kind(i);
  if (!code.ComputesCracks(kind)) {
    const uint32_t bit = 1u << (kind & 7);
    if (!(reportedKinds_ & bit)) {
      reportedKinds_ = uint8_t(reportedKinds_ | bit);
      messages.push_back({repedes::kKindNotComputed, i, 0});
    }
    return false;
  }
  int32_t index = 0;
  const int32_t e = source_.MaterialCheck(i, index);
  if (e == 0) return true;
  // Steels and other materials have separate lists, because the same index can occur in both. The
  // message carries that index, not the element.
  std::vector<int32_t>& reported = e == repedes::kSteelOfOtherCode ? reportedSteels_ : reportedMaterials_;
  if (std::find(reported.begin(), reported.end(), index) == reported.end()) {
    reported.push_back(index);
    messages.push_back({e, index, 0});
  }
  return false;
}

void TRepedesObj::ReadInput(int32_t analysisKind, int32_t caseKind, int32_t caseIndex, int32_t i,
                            TElementInput& in, TMessages& messages) {
  // The input buffers are reused from turn to turn, so each field is reset. Every early return
  // below leaves designed false, and Run then stores a zero record.
  in.designed = false;
  in.points = 0;
  in.entries.clear();
  TSurfaceDesignData data;
  if (!Designable(i, data, messages)) return;
  TBarDistribution dists[4];
  bool any = false;
  for (int32_t layer = 1; layer <= 4; ++layer) {
    source_.LayerItems(i, layer, dists[layer - 1]);
    any = any || !dists[layer - 1].empty();
  }
  if (!any) return;
  // Layers 1 and 2 belong to the bottom face, 3 and 4 to the top. A face counts only with both of
  // its layers; an element without any bars was already left out without a message.
  const bool bottom = !dists[0].empty() && !dists[1].empty(), top = !dists[2].empty() && !dists[3].empty();
  if (!bottom && !top) {
    messages.push_back({repedes::kNoCrossingLayers, i, 0});
    return;
  }
  float thickness = 0;
  // The thickness is a float at byte 1 of the record, which is not aligned, hence the copy.
  std::memcpy(&thickness, data.Params.b + 1, sizeof thickness);
  for (const TBarDistribution& d : dists)
    if (!RepedesItemsUsable(d, thickness)) {
      messages.push_back({repedes::kBadPlacedItems, i, 0});
      return;
    }
  in.points = VasalasPointCount(source_.Corners(i));
  if (in.points == 0) return;
  TDBSzabvanyObj& code = source_.Code();
  code.PrepareCrackData(data.Params, dists, in.crack);
  // The negated test also catches NaN. RepedesFace divides by this thickness.
  if (!(in.crack.Thickness > 0)) in.crack.Thickness = thickness;

  // The force entries of every point.
  auto caseEntry = [](const TSurfacePointForces& f, int32_t s) {
    TRepedesEntry e;
    e.Forces = f;
    e.CaseNumber = s;
    // Only the low byte fits here: case 300 is stored as 44, while CaseNumber keeps 300.
    e.Case = uint8_t(s & 0xFF);
    return e;
  };
  if (caseKind == 0) {
    TSurfacePointForces forces[kVasalasPoints];
    const bool found = source_.Forces(analysisKind, caseIndex, i, forces);
    for (int32_t k = 1; k <= in.points; ++k) {
      // Entries of all points lie in one list; those of point k run from first[k - 1] up to, but
      // not including, first[k]. A point without forces has an empty range and its faces stay
      // zero.
      in.first[k - 1] = int32_t(in.entries.size());
      if (found) in.entries.push_back(caseEntry(forces[k - 1], caseIndex));
    }
  } else if (caseKind <= 3) {
    // The cases behind the extremes of the six forces; their forces read once.
    int32_t extremes[2][kVasalasPoints][6] = {};
    // Both sets of extremes are needed. If either is missing, the cases of the envelope are all
    // tried instead, which gives more entries for each point.
    const bool kept = source_.EnvelopeCases(analysisKind, i, 1, extremes[0]) &&
                      source_.EnvelopeCases(analysisKind, i, 2, extremes[1]);
    struct TCaseForces {
      int32_t s;
      TSurfacePointForces f[kVasalasPoints];
    };
    std::vector<TCaseForces> read;
    // The returned pointer leads into the vector and may dangle after the next call, when
    // push_back moves the contents. The callers copy the point's forces at once. A case is read
    // for all points together, so later points find it here.
    auto forcesOf = [&](int32_t s) -> const TSurfacePointForces* {
      for (const TCaseForces& c : read)
        if (c.s == s) return c.f;
      TCaseForces c{s, {}};
      if (!source_.Forces(analysisKind, s, i, c.f)) return nullptr;
      read.push_back(c);
      return read.back().f;
    };
    std::vector<int32_t> all;
    if (!kept) {
      for (int32_t s = 1, n = source_.CaseCount(analysisKind); s <= n; ++s)
        if (source_.InEnvelope(analysisKind, s)) all.push_back(s);
    }
    for (int32_t k = 1; k <= in.points; ++k) {
      in.first[k - 1] = int32_t(in.entries.size());
      if (kept) {
        for (int32_t p = 0; p < 2; ++p)
          for (int32_t c = 0; c < 6; ++c) {
            // Below 1 there is no case behind this extreme.
            const int32_t s = extremes[p][k - 1][c];
            // A case met before at this point could only tie with itself.
            if (s < 1 || std::any_of(in.entries.begin() + in.first[k - 1], in.entries.end(),
                                     [s](const TRepedesEntry& e) { return e.CaseNumber == s; }))
              continue;
            if (const TSurfacePointForces* f = forcesOf(s)) in.entries.push_back(caseEntry(f[k - 1], s));
          }
      } else {
        for (int32_t s : all)
          if (const TSurfacePointForces* f = forcesOf(s)) in.entries.push_back(caseEntry(f[k - 1], s));
      }
    }
  } else {
    for (int32_t k = 1; k <= in.points; ++k) {
      in.first[k - 1] = int32_t(in.entries.size());
      // Two extremes of six components give at most twelve entries for a point.
      for (int32_t p = 1; p <= 2; ++p)
        for (int32_t c = 1; c <= 6; ++c) {
          TRepedesEntry e;
          if (!source_.GoverningEntry(i, p, c, k, e)) continue;
          // The case number falls back on the entry's byte when the source gave none.
          if (e.CaseNumber == 0) e.CaseNumber = e.Case;
          // Forces met before at this point give the same widths, which
          // never replace the earlier entry.
          const bool known = std::any_of(in.entries.begin() + in.first[k - 1], in.entries.end(),
                                         [&e](const TRepedesEntry& q) {
                                           // Compares bits: 0.0 and -0.0 count as different, which
                                           // only costs another evaluation.
                                           return std::memcmp(&q.Forces, &e.Forces, sizeof e.Forces) == 0;
                                         });
          if (!known) in.entries.push_back(e);
        }
    }
  }
  // Closes the range of the last point; ComputeElement reads first[k] for it.
  in.first[in.points] = int32_t(in.entries.size());
  in.designed = true;
}

// Writes its results only into out. Messages are collected there and sent later by Send, when the
// element is stored.
void TRepedesObj::ComputeElement(int32_t i, const TElementInput& in, TElementResult& out) {
  TDBSzabvanyObj& code = source_.Code();
  // Record and case numbers are cleared because the buffers are reused. The messages are not,
  // since ReadInput may already have added some for this element.
  out.record = TRepedesRec{};
  out.cases.fill(0);
  for (int32_t k = 1; k <= in.points; ++k) {
    TRepedesPontRec& point = out.record.Points[k - 1];
    // Shared by both faces, so the same error at one point is reported once. It remembers four
    // different errors.
    int32_t reported[4] = {0, 0, 0, 0};
    int32_t nReported = 0;
    for (int32_t face = 0; face < 2; ++face) {
      bool any = false;
      for (int32_t e = in.first[k - 1]; e < in.first[k]; ++e) {
        const TRepedesEntry& entry = in.entries[size_t(e)];
        TRepedesOldalRec candidate;
        int32_t error = 0;
        RepedesFace(code, in.crack, entry, face == 1, candidate, error);
        if (error == kDesignNotAvailable) {
          error = repedes::kFormulasNotAvailable;
        }
        if (error != 0 && std::find(reported, reported + nReported, error) == reported + nReported) {
          if (nReported < 4) reported[nReported++] = error;
          out.messages.push_back({error, error == repedes::kFormulasNotAvailable ? 0 : i,
                                  error == repedes::kFormulasNotAvailable ? 0 : k});
        }
        // The first entry is taken even with zero widths, so the face still gets its areas, forces
        // and case.
        if (!any || RepedesFaceGoverns(point.Face[face], candidate)) {
          point.Face[face] = candidate;
          out.cases[size_t(2 * (k - 1) + face)] = entry.CaseNumber;
          any = true;
        }
      }
    }
  }
}

void TRepedesObj::Run(int32_t analysisKind, int32_t caseKind, int32_t caseIndex) {
  const int32_t count = source_.ElementCount();
  // At most 4096 elements, fewer for a small model: 120 elements need buffers of 120. The lower
  // bound of 1 keeps the size valid for an empty model.
  const int32_t turn = std::max(1, std::min(count, kRepedesTurn));
  // Two buffers: the calling thread reads the next turn while this one is computed.
  std::vector<TElementInput> input[2];
  std::vector<TElementResult> results[2];
  for (int32_t b = 0; b < 2; ++b) {
    input[b].resize(size_t(turn));
    results[b].resize(size_t(turn));
  }
  const TRepedesRec zero{};
  DesignInTurns(
      count, turn, threads_,
      [&](int32_t b, int32_t j, int32_t i) {  // the stores are read on the calling thread only
        source_.ProgressStep();
        // Cleared before ReadInput, which appends to the list, or messages of an earlier turn
        // would be sent again.
        results[b][size_t(j)].messages.clear();
        ReadInput(analysisKind, caseKind, caseIndex, i, input[b][size_t(j)], results[b][size_t(j)].messages);
      },
      [&](int32_t b, int32_t j, int32_t i) {
        if (input[b][size_t(j)].designed) ComputeElement(i, input[b][size_t(j)], results[b][size_t(j)]);
      },
      [&](int32_t b, int32_t j, int32_t i) {
        Send(results[b][size_t(j)].messages);
        // For an element that was not designed the buffer may still hold another element's record
        // from an earlier turn, so zeros are stored instead.
        if (input[b][size_t(j)].designed) {
          Put(i, &results[b][size_t(j)].record);
          caseNumbers_[size_t(i - 1)] = results[b][size_t(j)].cases;
        } else {
          Put(i, &zero);
        }
      });
}

// Tells whether an element has widths to show for a component. The current design data is checked
// first, then the stored areas at point 1.
bool TRepedesObj::HasCrackWidth(int64_t element, int32_t component) const {
  if (component < repedes::kFirstComponent || component > repedes::kLastComponent) return false;
  if (element < 1 || element > source_.ElementCount()) return false;
  TSurfaceDesignData data;
  if (!source_.DesignData(int32_t(element), data) || VasalasParamsState(data, false) != 1) return false;
  if (!source_.Code().ComputesCracks(source_.Kind(int32_t(element)))) return false;
  TRepedesPontRec p;
  if (!GetPointRecord(element, 1, p)) return false;
  // Components alternate between the bottom and the top face, starting with the bottom.
  const TRepedesOldalRec& f = p.Face[(component - repedes::kFirstComponent) % 2];
  // Zero areas mark an element that was not designed. One face with bars in both directions is
  // enough.
  return (f.Area[0] > 0 && f.Area[1] > 0) || (f.Area[2] > 0 && f.Area[3] > 0);
}
