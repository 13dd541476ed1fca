#include "design/rcbeam/surface/VasalasObj.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "design/rcbeam/surface/DesignTurns.h"
#include "design/rcbeam/surface/GoverningCombinationText.h"
#include "foundation/geometry/VectorGeom.h"
#include "loads/data/DBSzabvanyObj.h"

namespace {

// Case classes of the update rule: envelopes, governing combinations, the rest.
int32_t VasalasCaseClass(int32_t caseKind) {
  if (caseKind >= 1 && caseKind <= 3) return 1;
  if (caseKind >= 4 && caseKind <= 6) return 2;
  return 0;
}

// Calls the code's release at the end of a computation, also when an
// exception passes.
class TVasalasRelease {
 public:
  explicit TVasalasRelease(TDBSzabvanyObj& code) : code_(code) {}
  ~TVasalasRelease() { code_.ReleaseSurfaceDesign(); }
  TVasalasRelease(const TVasalasRelease&) = delete;
  TVasalasRelease& operator=(const TVasalasRelease&) = delete;

 private:
  TDBSzabvanyObj& code_;
};

class TVasalasProgress {
 public:
  TVasalasProgress(TSurfaceDesignSource& source, double maximum) : source_(source) {
    source_.ProgressBegin(vasalas::kProgressText, maximum);
  }
  ~TVasalasProgress() { source_.ProgressEnd(); }
  TVasalasProgress(const TVasalasProgress&) = delete;
  TVasalasProgress& operator=(const TVasalasProgress&) = delete;

 private:
  TSurfaceDesignSource& source_;
};

// The parameters an element's design reads: a thickness that is a positive
// number (zero: no parameters, skipped without a message).
bool VasalasThicknessUsable(const TSurfaceDesignData& data) {
  float thickness = 0;
  static_assert(sizeof(data.Params.b) > 5);
  std::memcpy(&thickness, data.Params.b + 1, sizeof thickness);
  return std::isfinite(thickness) && thickness > 0;
}

// The concrete covers of the four layers (x top, x bottom, y top, y bottom,
// in metres, as the codes that split moments by face keep them) lie below
// half the thickness.
bool VasalasCoversUsable(const TSurfaceDesignData& data, float thickness) {
  for (int32_t offset : {21, 25, 29, 33}) {
    float a = 0;
    std::memcpy(&a, data.Params.b + offset, sizeof a);
    if (!std::isfinite(a) || a < 0 || a >= thickness / 2) return false;
  }
  return true;
}

float VasalasThickness(const TSurfaceDesignData& data) {
  float thickness = 0;
  std::memcpy(&thickness, data.Params.b + 1, sizeof thickness);
  return thickness;
}

}  // namespace

int32_t VasalasParamsState(const TSurfaceDesignData& data, bool coversChecked) {
  if (data.Params.b[0] == 0) return 0;
  const float thickness = VasalasThickness(data);
  if (thickness == 0) return 0;
  if (!VasalasThicknessUsable(data) || (coversChecked && !VasalasCoversUsable(data, thickness))) return 2;
  return 1;
}

TVasalasObj::TVasalasObj(TSurfaceDesignSource& source) : source_(source) {
  CreatePaged(int32_t(sizeof(TVasalasRec)), 10);
}

bool TVasalasObj::GetRecord(int64_t index, TVasalasRec& r) const {
  r = TVasalasRec{};
  if (index < 1 || index > Count()) return false;
  return Get(index, &r);
}

bool TVasalasObj::GoverningCombinationText(int64_t index, int32_t slot, int32_t point, const TGoverningModel& m,
                                           TVasalasPontRec& record, std::string& text) const {
  record = TVasalasPontRec{};
  text.clear();
  TVasalasRec r;
  if (point < 1 || point > kVasalasPoints || slot < 0 || slot >= kVasalasSlots || !GetRecord(index, r)) return false;
  record = r.p[point - 1];
  text = ::GoverningCombinationText(m, &DesignCombinationFactors, record.Case[slot], record.Case2[slot],
                                    record.Cases[slot]);
  return true;
}

void TVasalasObj::Forget() { lastAnalysis_ = lastCaseKind_ = lastCase_ = 0; }

void TVasalasObj::Update(int32_t analysisKind, int32_t caseKind, int32_t caseIndex) {
  const int32_t count = source_.ElementCount();
  if (count <= 0) return;
  const bool recompute = count != Count() || analysisKind != lastAnalysis_ ||
                         VasalasCaseClass(caseKind) != VasalasCaseClass(lastCaseKind_) ||
                         (lastCaseKind_ == 0 && caseIndex != lastCase_);
  if (recompute) Recompute(analysisKind, caseKind, caseIndex);
}

void TVasalasObj::PutZero(int32_t i) {
  const TVasalasRec zero{};
  Put(i, &zero);
}

void TVasalasObj::Recompute(int32_t analysisKind, int32_t caseKind, int32_t caseIndex) {
  // A model of as many elements as before writes its records over the old
  // ones: the memory stays, and is not taken fresh from the system (whose
  // first touch of a large page costs about what the design does).
  if (InMemory() && analysisKind >= 1 && analysisKind <= 2 && Count() == source_.ElementCount()) SetCount(0);
  else Clear();
  Forget();
  if (analysisKind != 1 && analysisKind != 2) return;
  // One record per element: room for all at once, none to spare.
  Reserve(source_.ElementCount());
  ++computations_;
  source_.PrepareResults(caseKind);
  if (source_.AnyReinforcementParams()) {
    // Finish runs on every path, also after an exception.
    struct TVasalasFinish {
      TSurfaceDesignSource& source;
      ~TVasalasFinish() { source.Finish(); }
    } finish{source_};
    source_.ClearErrors();
    reportedKinds_ = 0;
    reportedMaterials_.clear();
    reportedSteels_.clear();
    RunCases(analysisKind, caseKind, caseIndex);
  } else {
    // Nothing to design: zero records, so that the next reader finds the
    // store valid instead of computing again.
    for (int32_t i = 1, n = source_.ElementCount(); i <= n; ++i) PutZero(i);
  }
  lastAnalysis_ = analysisKind;
  lastCaseKind_ = caseKind;
  lastCase_ = caseIndex;
}

void TVasalasObj::Send(const TMessages& messages) {
  for (const TMessage& m : messages) source_.AddError(m.id, m.value, m.second, std::string());
}

// Two buffers of a turn's elements: one turn is designed while the next is
// read. Kept over the cases of a request: fresh pages for every case cost
// the calling thread as much as reading the forces.
struct TVasalasObj::TCaseBuffers {
  struct TInput {
    TSurfaceDesignData data;
    TSurfacePointForces forces[kVasalasPoints];
  };
  std::vector<TInput> input[2];
  std::vector<uint8_t> designed[2];
  std::vector<TVasalasRec> records[2];
  std::vector<TMessages> messages[2];
  explicit TCaseBuffers(int32_t turn) {
    for (int32_t b = 0; b < 2; ++b) {
      input[b].resize(size_t(turn));
      designed[b].resize(size_t(turn));
      records[b].resize(size_t(turn));
      messages[b].resize(size_t(turn));
    }
  }
};

void TVasalasObj::RunCases(int32_t analysisKind, int32_t caseKind, int32_t caseIndex) {
  TDBSzabvanyObj& code = source_.Code();
  const int32_t count = source_.ElementCount();
  const bool messages = source_.MessagesPending();
  auto zeroAll = [&] {
    for (int32_t i = 1; i <= count; ++i) PutZero(i);
  };
  // A code's own library takes one design at a time.
  const int32_t threads = code.UsesSurfaceFormulas() ? 0 : 1;
  int32_t e = code.IsCaseKindAllowed(caseKind);
  std::string text;
  if (e == 0) {
    TVasalasRelease release(code);
    e = code.PrepareSurfaceDesign(text);
    if (e == 0) {
      if (caseKind >= 4) {
        TVasalasProgress progress(source_, count);
        RunGoverning(threads);
        return;
      }
      const int32_t cases = source_.CaseCount(analysisKind);
      int32_t wanted = 0;
      if (caseKind == 0) {
        wanted = 1;
      } else {
        for (int32_t s = 1; s <= cases; ++s) wanted += source_.InEnvelope(analysisKind, s) ? 1 : 0;
      }
      if (wanted < 1) {
        if (messages) source_.AddError(vasalas::kNoEnvelopeCase, 0, 0, std::string());
        zeroAll();
        return;
      }
      TVasalasProgress progress(source_, double(wanted) * count);
      // Which elements are designed, their kinds and points, once per
      // computation; their data are read again per turn.
      std::vector<uint8_t> designable(size_t(count) + 1, 0);
      std::vector<int32_t> kinds(size_t(count) + 1, 0), points(size_t(count) + 1, 0);
      TMessages refusals;
      TSurfaceDesignData data;
      for (int32_t i = 1; i <= count; ++i) {
        refusals.clear();
        designable[size_t(i)] = Designable(i, data, refusals) ? 1 : 0;
        Send(refusals);
        if (designable[size_t(i)]) {
          kinds[size_t(i)] = source_.Kind(i);
          points[size_t(i)] = VasalasPointCount(source_.Corners(i));
        }
      }
      TCaseBuffers buffers(std::min(count, kDesignTurn));
      for (int32_t s = 1; s <= cases; ++s) {
        if (caseKind == 0 ? s != caseIndex : !source_.InEnvelope(analysisKind, s)) continue;
        RunOneCase(analysisKind, s, threads, designable, kinds, points, buffers);
      }
      // A single case beyond the result set's cases still gives every element a record.
      for (int32_t i = int32_t(Count()) + 1; i <= count; ++i) PutZero(i);
      return;
    }
  }
  if (messages) source_.AddError(e, 0, 0, text);
  zeroAll();
}

bool TVasalasObj::Designable(int32_t i, TSurfaceDesignData& data, TMessages& messages) {
  data = TSurfaceDesignData{};
  if (!source_.DesignData(i, data)) return false;
  const int32_t state = VasalasParamsState(data, source_.Code().UsesSurfaceFormulas());
  if (state == 0) return false;
  if (state == 2) {
    // A damaged or impossible stored thickness or cover: refused with a message
    // naming the element, never designed into non-finite areas.
    messages.push_back({vasalas::kBadParameters, i, 0});
    return false;
  }
  const int32_t kind = source_.Kind(i);
  if (!source_.Code().DesignsSurfaceKind(kind)) {
    const int32_t bit = kind & 7;
    if (!(reportedKinds_ & (1u << bit))) {
      reportedKinds_ = uint8_t(reportedKinds_ | (1u << bit));
      messages.push_back({vasalas::kKindNotDesigned, i, 0});
    }
    return false;
  }
  int32_t index = 0;
  const int32_t e = source_.MaterialCheck(i, index);
  if (e == 0) return true;
  std::vector<int32_t>& reported = e == vasalas::kSteelOfOtherCode ? reportedSteels_ : reportedMaterials_;
  if (std::find(reported.begin(), reported.end(), index) == reported.end()) {
    reported.push_back(index);
    messages.push_back({e, index, 0});
  }
  return false;
}

namespace {

// The messages of the slots of designed point k of element i.
template <class Messages>
void VasalasPointMessages(int32_t i, int32_t k, const TVasalasPontRec& p, const int32_t (&errors)[kVasalasSlots],
                          Messages& messages) {
  for (int32_t slot = 1; slot <= kVasalasSlots; ++slot) {
    const int32_t id = SurfacePointErrorId(p, errors, slot);
    if (id != 0) messages.push_back({id, i, k});
  }
}

}  // namespace

void TVasalasObj::RunOneCase(int32_t analysisKind, int32_t s, int32_t threads, const std::vector<uint8_t>& designable,
                             const std::vector<int32_t>& kinds, const std::vector<int32_t>& points,
                             TCaseBuffers& buffers) {
  TDBSzabvanyObj& code = source_.Code();
  const int32_t count = source_.ElementCount();
  const int32_t turn = std::min(count, kDesignTurn);
  auto& input = buffers.input;
  auto& designed = buffers.designed;
  auto& records = buffers.records;
  auto& messages = buffers.messages;
  DesignInTurns(
      count, turn, threads,
      [&](int32_t b, int32_t j,
          int32_t i) {  // the forces, read on the calling thread
        source_.ProgressStep();
        designed[b][size_t(j)] = designable[size_t(i)] &&
                                 source_.Forces(analysisKind, s, i, input[b][size_t(j)].forces) &&
                                 source_.DesignData(i, input[b][size_t(j)].data);
      },
      [&](int32_t b, int32_t j, int32_t i) {
        messages[b][size_t(j)].clear();
        if (!designed[b][size_t(j)]) return;
        TVasalasRec& r = records[b][size_t(j)];
        r = TVasalasRec{};
        TCaseBuffers::TInput& in = input[b][size_t(j)];
        for (int32_t k = 1; k <= points[size_t(i)]; ++k) {
          int32_t errors[kVasalasSlots];
          TVasalasPontRec& p = r.p[k - 1];
          if (DesignSurfacePoint(code, kinds[size_t(i)], in.data, in.forces[k - 1], in.forces[k - 1], p, errors) != 0)
            VasalasPointMessages(i, k, p, errors, messages[b][size_t(j)]);
        }
      },
      [&](int32_t b, int32_t j, int32_t i) {
        if (designed[b][size_t(j)]) {
          Send(messages[b][size_t(j)]);
          MergeByCase(i, s, points[size_t(i)], records[b][size_t(j)]);
        } else if (i > Count()) {
          PutZero(i);
        }
      });
}

void TVasalasObj::RunGoverning(int32_t threads) {
  TDBSzabvanyObj& code = source_.Code();
  const int32_t count = source_.ElementCount();
  // A distinct pair of design and service forces among the extremes of a
  // point, with the combination fields its slots take.
  struct TVasalasCombination {
    uint8_t leading = 0, leading2 = 0;
    uint8_t members[kVasalasCaseSetBytes] = {};
  };
  struct TVasalasPair {
    int32_t point;
    TSurfacePointForces design, service;
    // At the pair's point; the first pair of an element fills every point.
    TVasalasCombination at[kVasalasPoints];
  };
  struct TVasalasElementInput {
    bool designed = false;
    int32_t kind = 0, points = 0;
    TSurfaceDesignData data;
    std::vector<TVasalasPair> pairs;
  };
  auto sameForces = [](const TSurfacePointForces& a, const TSurfacePointForces& b) {
    const double x[6] = {a.nx, a.ny, a.nxy, a.mx, a.my, a.mxy}, y[6] = {b.nx, b.ny, b.nxy, b.mx, b.my, b.mxy};
    for (int32_t k = 0; k < 6; ++k)
      if (RelativeDifference(x[k], y[k]) > 1e-4) return false;
    return true;
  };
  auto combination = [&](int32_t i, int32_t extreme, int32_t component, int32_t point, TVasalasCombination& c) {
    source_.GoverningCombination(i, extreme, component, point, c.leading, c.leading2, c.members);
  };
  auto setFields = [](const TVasalasCombination& c, TVasalasRec& r, int32_t point, int32_t slot) {
    TVasalasPontRec& p = r.p[point - 1];
    p.Case[slot - 1] = c.leading;
    p.Case2[slot - 1] = c.leading2;
    std::memcpy(p.Cases[slot - 1], c.members, kVasalasCaseSetBytes);
    r.CaseNumber[point - 1][slot - 1] = p.Case[slot - 1];
  };
  const int32_t turn = std::min(count, kDesignTurn);
  // Two buffers: one turn is designed while the next is read.
  std::vector<TVasalasElementInput> input[2];
  std::vector<TVasalasRec> records[2];
  std::vector<uint8_t> stored[2];
  std::vector<TMessages> messages[2];
  for (int32_t b = 0; b < 2; ++b) {
    input[b].resize(size_t(turn));
    records[b].resize(size_t(turn));
    stored[b].resize(size_t(turn));
    messages[b].resize(size_t(turn));
  }
  DesignInTurns(
      count, turn, threads,
      [&](int32_t b, int32_t j,
          int32_t i) {  // what the design reads, read on the calling thread
        source_.ProgressStep();
        TVasalasElementInput& in = input[b][size_t(j)];
        messages[b][size_t(j)].clear();
        in.pairs.clear();
        in.designed = Designable(i, in.data, messages[b][size_t(j)]);
        if (!in.designed) return;
        in.kind = source_.Kind(i);
        in.points = VasalasPointCount(source_.Corners(i));
        // The force components whose extremes are examined.
        int32_t firstComponent = 0, lastComponent = -1;
        if (in.kind == sdkPlaneStress || in.kind == sdkPlaneStrain)
          firstComponent = 1, lastComponent = 3;
        else if (in.kind == sdkPlate)
          firstComponent = 4, lastComponent = 6;
        else if (in.kind == sdkShell)
          firstComponent = 1, lastComponent = 6;
        for (int32_t k = 1; k <= in.points; ++k) {
          const size_t pointFirst = in.pairs.size();
          for (int32_t e = 1; e <= 2; ++e)
            for (int32_t c = firstComponent; c <= lastComponent; ++c) {
              TVasalasPair pair{k, {}, {}, {}};
              if (!source_.GoverningForces(i, e, c, k, pair.design, pair.service)) continue;
              const bool known = std::any_of(
                  in.pairs.begin() + std::ptrdiff_t(pointFirst), in.pairs.end(), [&](const TVasalasPair& q) {
                    return sameForces(q.design, pair.design) && sameForces(q.service, pair.service);
                  });
              if (known) continue;
              if (in.pairs.empty()) {
                for (int32_t q = 1; q <= in.points; ++q) combination(i, e, c, q, pair.at[q - 1]);
              } else {
                combination(i, e, c, k, pair.at[k - 1]);
              }
              in.pairs.push_back(pair);
            }
        }
      },
      [&](int32_t b, int32_t j, int32_t i) {
        const TVasalasElementInput& in = input[b][size_t(j)];
        stored[b][size_t(j)] = 0;
        if (!in.designed) return;
        TVasalasRec r{};
        TVasalasRec& result = records[b][size_t(j)];
        TSurfaceDesignData work = in.data;
        for (const TVasalasPair& pair : in.pairs) {
          const int32_t k = pair.point;
          int32_t errors[kVasalasSlots];
          TVasalasPontRec& p = r.p[k - 1];
          if (DesignSurfacePoint(code, in.kind, work, pair.design, pair.service, p, errors) != 0)
            VasalasPointMessages(i, k, p, errors, messages[b][size_t(j)]);
          if (!stored[b][size_t(j)]) {
            // The element's first design: every point takes the pair's
            // combination.
            result = r;
            for (int32_t q = 1; q <= in.points; ++q)
              for (int32_t slot = 1; slot <= kVasalasSlots; ++slot) setFields(pair.at[q - 1], result, q, slot);
            stored[b][size_t(j)] = 1;
          } else {
            for (int32_t slot = 1; slot <= kVasalasSlots; ++slot) {
              if (!SurfaceSlotGoverns(code, result.p[k - 1], p, slot)) continue;
              CopySurfaceSlot(code, p, result.p[k - 1], slot);
              setFields(pair.at[k - 1], result, k, slot);
            }
          }
        }
      },
      [&](int32_t b, int32_t j, int32_t i) {
        Send(messages[b][size_t(j)]);
        if (stored[b][size_t(j)])
          Put(i, &records[b][size_t(j)]);
        else
          PutZero(i);
      });
}

void TVasalasObj::MergeByCase(int32_t i, int32_t s, int32_t points, const TVasalasRec& r) {
  const TDBSzabvanyObj& code = source_.Code();
  TVasalasRec stored{};
  const bool fresh = i > Count();
  if (fresh) {
    stored = r;
    for (int32_t k = 0; k < points; ++k)
      for (int32_t slot = 0; slot < kVasalasSlots; ++slot) {
        stored.p[k].Case[slot] = uint8_t(s & 0xFF);
        stored.CaseNumber[k][slot] = s;
      }
  } else {
    Get(i, &stored);
    for (int32_t k = 0; k < points; ++k)
      for (int32_t slot = 1; slot <= kVasalasSlots; ++slot) {
        if (!SurfaceSlotGoverns(code, stored.p[k], r.p[k], slot)) continue;
        CopySurfaceSlot(code, r.p[k], stored.p[k], slot);
        stored.p[k].Case[slot - 1] = uint8_t(s & 0xFF);
        stored.CaseNumber[k][slot - 1] = s;
      }
  }
  Put(i, &stored);
}

void TVasalasObj::MinimumCovers(float (&covers)[kVasalasSlots]) {
  TDBSzabvanyObj& code = source_.Code();
  TVasalasRelease release(code);
  std::string text;
  if (code.PrepareSurfaceDesign(text) != 0) return;
  TSurfaceDesignData data{};
  source_.ParameterData(current_, data);
  float found[kVasalasSlots] = {0, 0, 0, 0};
  for (int32_t dir = 1; dir <= 2; ++dir) {
    TSurfaceDesignResult r{};
    int32_t error = 0;
    code.DesignSurfaceSupplement(data.Concrete, data, r, error, dir);
    // The third float of each entry: the cover of the bottom (entry 1) and
    // the top (entry 2) face in that direction.
    found[dir - 1] = r.Part1[2];
    found[dir + 1] = r.Part2[2];
  }
  for (int32_t s = 0; s < kVasalasSlots; ++s) covers[s] = std::isfinite(found[s]) ? found[s] : 0.0f;
}
