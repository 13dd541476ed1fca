#include "analysis/RunParamRecords.h"

#include <algorithm>
#include <array>

#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherKombObj.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

// The nonlinear record's fields.
constexpr int kControl = 5, kNode = 6, kDirection = 10, kValue = 14, kIncrements = 22, kIterations = 26,
              kUpdate = 30, kLimits = 34, kCriteria = 58, kGeometric = 61, kCleared = 62, kReinforcement = 63,
              kLastOnly = 64;
// The vibration and buckling records' fields.
constexpr int kEigenIterations = 5, kModes = 9, kEigenvalueLimit = 13, kEigenvectorLimit = 21, kMassKind = 29,
              kLoadsToMasses = 30, kMethod = 31, kConcentratedMasses = 35, kMassesToLoads = 36, kMassesOnly = 37,
              kElementMasses = 38;
// The eigenvalue solution the dialogs ask for: subspace iteration.
constexpr int32_t kSubspaceIteration = 1;

bool AnyBit(const TCodeFlags& f, std::initializer_list<int32_t> bits) {
  return std::any_of(bits.begin(), bits.end(), [&](int32_t b) { return f.Has(b); });
}

int32_t SurfaceElementCount(const TDBFeluletObj& s) {
  return s.KindCount(ekPlaneStress) + s.KindCount(ekPlaneStrain) + s.KindCount(ekPlate) + s.KindCount(ekShell);
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return std::min(std::max(v, lo), hi); }

}  // namespace

// ---- cases ---------------------------------------------------------------------------------

std::vector<int32_t> StandardRunCases(TKorvDataBase& db, bool withLoadsOnly) {
  std::vector<int32_t> ids;
  const TDBTeherEsetObj& cases = db.LoadCases();
  const int32_t n = int32_t(cases.Count());
  for (int32_t i = 1; i <= n; ++i) {
    TTeherEsetRec r{};
    if (!cases.GetLoadCase(i, r) || r.Type != 0) continue;
    if (withLoadsOnly && !(int32_t(r.LoadCount) > 0)) continue;
    ids.push_back(i);
  }
  const TDBTeherKombObj& combinations = db.Combinations();
  for (int64_t k = 1; k <= combinations.Count(); ++k)
    if (combinations.IsPlainCombination(k)) ids.push_back(n + int32_t(k));
  return ids;
}

uint8_t SpecialKindOfEntry(int32_t caseId) {
  return caseId == kNonlinearEnvelopeEntry ? 3 : caseId == kNonlinearGoverningEntry ? 6 : 0;
}

// ---- nonlinear -----------------------------------------------------------------------------

bool NonlinearReinforcementOffered(TKorvDataBase& db) {
  const TCodeFlags f = db.DesignCode().GetFlags();
  return db.Surfaces().Distribution().AnyReinforcement() && AnyBit(f, {16, 17, 18}) && AnyBit(f, {8, 9, 10});
}

bool ModelHasBarElements(TKorvDataBase& db) {
  std::array<int32_t, 10> kinds{};
  db.Lines().GetKindCounts(kinds);
  return kinds[lkTruss] + kinds[lkBeam] + kinds[lkRib] > 0;
}

std::vector<int32_t> NonlinearRunCases(TKorvDataBase& db, bool reinforcementOffered) {
  std::vector<int32_t> ids = StandardRunCases(db, false);
  if (reinforcementOffered) {
    const TCodeFlags f = db.DesignCode().GetFlags();
    if (f.Has(9)) ids.push_back(kNonlinearEnvelopeEntry);
    if (f.Has(10)) ids.push_back(kNonlinearGoverningEntry);
  }
  return ids;
}

int32_t NonlinearDialogRefusal(TKorvDataBase& db, bool noCases) {
  if (noCases) return kTextNoNonlinearCase;
  bool restricted = false;
  const bool nonlinear = db.NonlinearityInfo(restricted);
  if (!nonlinear && SurfaceElementCount(db.Surfaces()) > 0 && !AnyBit(db.DesignCode().GetFlags(), {16, 17, 18}))
    return kTextSurfacesNeedReinforcement;
  return 0;
}

int32_t InitialNonlinearCase(const std::vector<int32_t>& cases, uint8_t viewCaseKind, int32_t viewCase) {
  if (cases.empty()) return 0;
  auto listed = [&](int32_t id) { return std::find(cases.begin(), cases.end(), id) != cases.end(); };
  int32_t special = 0;
  if (viewCaseKind >= 4 && viewCaseKind <= 6) special = kNonlinearGoverningEntry;
  else if (viewCaseKind >= 1 && viewCaseKind <= 3) special = kNonlinearEnvelopeEntry;
  if (special != 0 && listed(special)) return special;
  if (listed(viewCase)) return viewCase;
  return cases.front();
}

TNonlinearValues DefaultNonlinearValues(TKorvDataBase& db) {
  TNonlinearValues v;
  bool restricted = false;
  if (db.NonlinearityInfo(restricted)) {
    v.Geometric = false;
    // Supports and beds alone change state seldom: fewer renewals.
    if (restricted) v.UpdateInterval = 5;
  } else {
    v.Geometric = true;
  }
  return v;
}

void RecallNonlinearValues(const TSzamParamRec& stored, int32_t nodeCount, bool reinforcementOffered,
                           TNonlinearValues& v) {
  v.DisplacementControl = ParamField<uint8_t>(stored, kControl) == 1;
  if (v.DisplacementControl) {
    v.Node = Clamp(ParamField<int32_t>(stored, kNode), 1, std::max(nodeCount, 1));
    v.Direction = Clamp(ParamField<int32_t>(stored, kDirection), kDirectionX, kDirectionZZ);
  }
  v.Value = ParamField<double>(stored, kValue);
  v.Increments = ParamField<int32_t>(stored, kIncrements);
  v.Iterations = ParamField<int32_t>(stored, kIterations);
  v.UpdateInterval = ParamField<int32_t>(stored, kUpdate);
  for (int k = 0; k < 3; ++k) {
    v.Criteria[k] = ParamField<uint8_t>(stored, kCriteria + k) != 0;
    v.Limits[k] = ParamField<double>(stored, kLimits + 8 * k);
  }
  v.Geometric = ParamField<uint8_t>(stored, kGeometric) != 0;
  if (reinforcementOffered) v.Reinforcement = ParamField<uint8_t>(stored, kReinforcement) != 0;
  v.LastIncrementOnly = ParamField<uint8_t>(stored, kLastOnly) != 0;
}

void FillNonlinearRecord(const TNonlinearValues& v, bool reinforcementOffered, TSzamParamRec& rec) {
  rec.Type = atNonlinearStatic;
  rec.CaseId = v.CaseId;
  SetParamField<uint8_t>(rec, kControl, v.DisplacementControl ? 1 : 0);
  if (v.DisplacementControl) {
    SetParamField<int32_t>(rec, kNode, v.Node);
    SetParamField<int32_t>(rec, kDirection, v.Direction);
  }
  SetParamField<double>(rec, kValue, v.Value);
  SetParamField<int32_t>(rec, kIncrements, v.Increments);
  SetParamField<int32_t>(rec, kIterations, v.Iterations);
  SetParamField<int32_t>(rec, kUpdate, v.UpdateInterval);
  for (int k = 0; k < 3; ++k) {
    SetParamField<double>(rec, kLimits + 8 * k, v.Limits[k]);
    SetParamField<uint8_t>(rec, kCriteria + k, v.Criteria[k] ? 1 : 0);
  }
  SetParamField<uint8_t>(rec, kGeometric, v.Geometric ? 1 : 0);
  SetParamField<uint8_t>(rec, kCleared, 0);
  SetParamField<uint8_t>(rec, kReinforcement, reinforcementOffered && v.Reinforcement ? 1 : 0);
  SetParamField<uint8_t>(rec, kLastOnly, v.LastIncrementOnly ? 1 : 0);
}

bool UpdateIntervalFits(int32_t n, int32_t m) { return n >= 1 && n <= m / 2; }

// ---- vibration and buckling ----------------------------------------------------------------

std::vector<int32_t> VibrationRunCases(TKorvDataBase& db) {
  std::vector<int32_t> ids{0};
  const std::vector<int32_t> cases = StandardRunCases(db, true);
  ids.insert(ids.end(), cases.begin(), cases.end());
  return ids;
}

std::vector<int32_t> BucklingRunCases(TKorvDataBase& db) { return StandardRunCases(db, true); }

int32_t InitialEigenCase(const std::vector<int32_t>& cases, int32_t viewCase) {
  if (cases.empty()) return 0;
  return std::find(cases.begin(), cases.end(), viewCase) != cases.end() ? viewCase : cases.front();
}

void ApplyVibrationRules(TVibrationChoice& c) {
  auto rule = [](bool enabled, bool& on, bool& flag) {
    flag = enabled;
    if (!enabled) on = false;
  };
  rule(c.MoreThanOneItem && !c.FirstEntry, c.LoadsToMasses, c.LoadsToMassesEnabled);
  const bool loadsToMasses = c.LoadsToMasses;
  rule(loadsToMasses && c.MassesPresent, c.ConcentratedMasses, c.ConcentratedMassesEnabled);
  rule(loadsToMasses && c.MassesPresent && c.SecondOrder, c.MassesToLoads1, c.MassesToLoads1Enabled);
  rule(!loadsToMasses, c.ElementMasses, c.ElementMassesEnabled);
  // Without masses only the elements' own masses can vibrate.
  if (!loadsToMasses && !c.MassesPresent) c.ElementMasses = true;
  rule(!loadsToMasses && (c.MassesPresent || c.ElementMasses) && c.FirstEntry && c.SecondOrder, c.MassesToLoads2,
       c.MassesToLoads2Enabled);
}

void VibrationCaseChanged(const TSzamParamRec* stored, TVibrationChoice& c) {
  if (stored) {
    c.Iterations = ParamField<int32_t>(*stored, kEigenIterations);
    c.Modes = ParamField<int32_t>(*stored, kModes);
    c.EigenvalueLimit = ParamField<double>(*stored, kEigenvalueLimit);
    c.EigenvectorLimit = ParamField<double>(*stored, kEigenvectorLimit);
    const uint8_t massesOnly = ParamField<uint8_t>(*stored, kMassesOnly);
    if (massesOnly == 0) {
      c.LoadsToMasses = true;
      c.ConcentratedMasses = ParamField<uint8_t>(*stored, kConcentratedMasses) != 0;
      c.MassesToLoads1 = ParamField<uint8_t>(*stored, kMassesToLoads) != 0;
    } else if (massesOnly == 1) {
      c.LoadsToMasses = false;
      c.MassesToLoads2 = ParamField<uint8_t>(*stored, kMassesToLoads) != 0;
      c.ElementMasses = ParamField<uint8_t>(*stored, kElementMasses) != 0;
    }
  }
  if (!c.FirstEntry && !c.SecondOrder) c.LoadsToMasses = true;
  if (c.FirstEntry) c.LoadsToMasses = false;
  ApplyVibrationRules(c);
}

void VibrationFirstOrderChosen(TVibrationChoice& c) {
  c.SecondOrder = false;
  if (!c.FirstEntry) c.LoadsToMasses = true;
  ApplyVibrationRules(c);
}

bool VibrationMassesOnlyChosen(TVibrationChoice& c) {
  c.LoadsToMasses = false;
  const bool back = !c.SecondOrder && !c.FirstEntry;
  if (back) c.FirstEntry = true;
  ApplyVibrationRules(c);
  return back;
}

void FillVibrationRecord(const TVibrationChoice& c, int32_t caseId, TSzamParamRec& rec) {
  rec.Type = c.SecondOrder ? atVibration2 : atVibration1;
  rec.CaseId = caseId;
  SetParamField<int32_t>(rec, kEigenIterations, c.Iterations);
  SetParamField<int32_t>(rec, kModes, c.Modes);
  SetParamField<double>(rec, kEigenvalueLimit, c.EigenvalueLimit);
  SetParamField<double>(rec, kEigenvectorLimit, c.EigenvectorLimit);
  SetParamField<int32_t>(rec, kMethod, kSubspaceIteration);
  if (c.LoadsToMasses) {
    SetParamField<uint8_t>(rec, kMassKind, 2);
    SetParamField<uint8_t>(rec, kLoadsToMasses, 1);
    SetParamField<uint8_t>(rec, kConcentratedMasses, c.ConcentratedMasses ? 1 : 0);
    SetParamField<uint8_t>(rec, kMassesToLoads, c.MassesToLoads1 ? 1 : 0);
    SetParamField<uint8_t>(rec, kMassesOnly, 0);
  } else {
    SetParamField<uint8_t>(rec, kMassKind, c.ElementMasses ? 0 : 2);
    SetParamField<uint8_t>(rec, kLoadsToMasses, 0);
    SetParamField<uint8_t>(rec, kConcentratedMasses, 1);
    SetParamField<uint8_t>(rec, kMassesToLoads, c.MassesToLoads2 ? 1 : 0);
    SetParamField<uint8_t>(rec, kMassesOnly, 1);
    SetParamField<uint8_t>(rec, kElementMasses, c.ElementMasses ? 1 : 0);
  }
}

void RecallBucklingValues(const TSzamParamRec& stored, TBucklingValues& v) {
  v.Iterations = ParamField<int32_t>(stored, kEigenIterations);
  v.Modes = ParamField<int32_t>(stored, kModes);
  v.EigenvalueLimit = ParamField<double>(stored, kEigenvalueLimit);
  v.EigenvectorLimit = ParamField<double>(stored, kEigenvectorLimit);
}

void FillBucklingRecord(const TBucklingValues& v, int32_t caseId, TSzamParamRec& rec) {
  rec.Type = atBuckling;
  rec.CaseId = caseId;
  SetParamField<int32_t>(rec, kEigenIterations, v.Iterations);
  SetParamField<int32_t>(rec, kModes, v.Modes);
  SetParamField<double>(rec, kEigenvalueLimit, v.EigenvalueLimit);
  SetParamField<double>(rec, kEigenvectorLimit, v.EigenvectorLimit);
  SetParamField<int32_t>(rec, kMethod, kSubspaceIteration);
}
