#include "design/rcbeam/surface/VasalasObj.h"

#include <algorithm>
#include <cmath>
#include <string>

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

float VasalasThickness(const TSurfaceDesignData& data) {
  float thickness = 0;
  std::memcpy(&thickness, data.Params.b + 1, sizeof thickness);
  return thickness;
}

}  // namespace

TVasalasObj::TVasalasObj(TSurfaceDesignSource& source) : source_(source) {
  CreatePaged(int32_t(sizeof(TVasalasRec)), 10);
}

bool TVasalasObj::GetRecord(int64_t index, TVasalasRec& r) const {
  r = TVasalasRec{};
  if (index < 1 || index > Count()) return false;
  return Get(index, &r);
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
  Clear();
  Forget();
  if (analysisKind != 1 && analysisKind != 2) return;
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
  }
  lastAnalysis_ = analysisKind;
  lastCaseKind_ = caseKind;
  lastCase_ = caseIndex;
}

void TVasalasObj::RunCases(int32_t analysisKind, int32_t caseKind, int32_t caseIndex) {
  TDBSzabvanyObj& code = source_.Code();
  const int32_t count = source_.ElementCount();
  const bool messages = source_.MessagesPending();
  auto zeroAll = [&] {
    for (int32_t i = 1; i <= count; ++i) PutZero(i);
  };
  int32_t e = code.IsCaseKindAllowed(caseKind);
  std::string text;
  if (e == 0) {
    TVasalasRelease release(code);
    e = code.PrepareSurfaceDesign(text);
    if (e == 0) {
      if (caseKind >= 4) {
        // The governing combinations are designed by a later step; until
        // then their records stay zero.
        zeroAll();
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
      // Which elements are designed, and their data, once per computation.
      std::vector<TSurfaceDesignData> data(size_t(count) + 1);
      std::vector<uint8_t> designable(size_t(count) + 1, 0);
      for (int32_t i = 1; i <= count; ++i) designable[size_t(i)] = Designable(i, data[size_t(i)]) ? 1 : 0;
      for (int32_t s = 1; s <= cases; ++s) {
        if (caseKind == 0 ? s != caseIndex : !source_.InEnvelope(analysisKind, s)) continue;
        for (int32_t i = 1; i <= count; ++i) {
          source_.ProgressStep();
          TSurfacePointForces forces[kVasalasPoints];
          if (designable[size_t(i)] && source_.Forces(analysisKind, s, i, forces)) {
            DesignOneCase(i, s, data[size_t(i)], forces);
          } else if (i > Count()) {
            PutZero(i);
          }
        }
      }
      // A single case beyond the result set's cases still gives every element a record.
      for (int32_t i = int32_t(Count()) + 1; i <= count; ++i) PutZero(i);
      return;
    }
  }
  if (messages) source_.AddError(e, 0, 0, text);
  zeroAll();
}

bool TVasalasObj::Designable(int32_t i, TSurfaceDesignData& data) {
  data = TSurfaceDesignData{};
  if (!source_.DesignData(i, data) || data.Params.b[0] == 0) return false;
  const float thickness = VasalasThickness(data);
  if (thickness == 0) return false;
  if (!VasalasThicknessUsable(data)) {
    // A damaged or impossible stored thickness: refused with a message
    // naming the element, never designed into non-finite areas.
    source_.AddError(vasalas::kBadParameters, i, 0, std::string());
    return false;
  }
  const int32_t kind = source_.Kind(i);
  if (!source_.Code().DesignsSurfaceKind(kind)) {
    const int32_t bit = kind & 7;
    if (!(reportedKinds_ & (1u << bit))) {
      reportedKinds_ = uint8_t(reportedKinds_ | (1u << bit));
      source_.AddError(vasalas::kKindNotDesigned, i, 0, std::string());
    }
    return false;
  }
  int32_t index = 0;
  const int32_t e = source_.MaterialCheck(i, index);
  if (e == 0) return true;
  std::vector<int32_t>& reported = e == vasalas::kSteelOfOtherCode ? reportedSteels_ : reportedMaterials_;
  if (std::find(reported.begin(), reported.end(), index) == reported.end()) {
    reported.push_back(index);
    source_.AddError(e, index, 0, std::string());
  }
  return false;
}

void TVasalasObj::DesignOneCase(int32_t i, int32_t s, const TSurfaceDesignData& elementData,
                                const TSurfacePointForces (&forces)[kVasalasPoints]) {
  TDBSzabvanyObj& code = source_.Code();
  const int32_t points = VasalasPointCount(source_.Corners(i));
  const int32_t kind = source_.Kind(i);
  TVasalasRec r{};
  TSurfaceDesignData data = elementData;
  for (int32_t k = 1; k <= points; ++k) {
    int32_t errors[kVasalasSlots];
    TVasalasPontRec& p = r.p[k - 1];
    if (DesignSurfacePoint(code, kind, data, forces[k - 1], forces[k - 1], p, errors) == 0) continue;
    for (int32_t slot = 1; slot <= kVasalasSlots; ++slot) {
      const int32_t id = SurfacePointErrorId(p, errors, slot);
      if (id != 0) source_.AddError(id, i, k, std::string());
    }
  }
  MergeByCase(i, s, r);
}

void TVasalasObj::MergeByCase(int32_t i, int32_t s, const TVasalasRec& r) {
  const TDBSzabvanyObj& code = source_.Code();
  const int32_t points = VasalasPointCount(source_.Corners(i));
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
