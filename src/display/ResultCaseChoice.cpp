/*
 * Builds the case lists for linear and nonlinear results, stores the envelope checks and converts
 * between case kinds. A row's value is the entry number in a linear set and the result number in a
 * nonlinear one, and it also indexes the envelope flags. StoreEnvelopeChecks can therefore write
 * back rows of either sort. The envelope rows and their checks are parallel lists and have to grow
 * together.
 */
#include "display/ResultCaseChoice.h"

#include <cstring>

#include "foundation/geometry/EngineeringProcs.h"
#include "foundation/stores/SwapFile.h"
#include "loads/data/DBTeherEsetObj.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "results/store/KvEredmFile.h"
#include "results/store/ResultSets.h"
#include "results/texts/CaseNames.h"

namespace {

// Where an increment record keeps its load factor.
constexpr size_t kIncrementLoadFactor = 8;
constexpr uint8_t kEurocode = 2, kEurocodeVariant = 8;

// Flags count from 1; a number outside the stored range reads as unchecked.
bool FlagOf(const TSwapBool& flags, int64_t i) { return i >= 1 && i <= flags.Count() && flags.GetValue(i); }

bool IsInfluenceCase(const TKorvDataBase& db, int32_t caseId) {
  TTeherEsetRec r{};
  return caseId >= 1 && caseId <= db.LoadCases().Count() && db.LoadCases().GetLoadCase(caseId, r) &&
         r.Type == ctInfluence;
}

double LoadFactor(const TStatikaIIEredmObj& set, int32_t result) {
  TStepRec inc{};
  set.GetIncrement(result, inc);
  double f = 0;
  // The factor is copied out bytewise because the record holds it as raw data, not as a double
  // member.
  std::memcpy(&f, &inc[kIncrementLoadFactor], sizeof f);
  return f;
}

}  // namespace

void LinearCaseRows(const TKorvDataBase& db, const TStatikaIEredmObj& set, const TSwapBool& flags, TCaseRows& rows) {
  rows = {};
  for (int32_t i = 1; i <= set.EntryCount(); ++i) {
    const int32_t caseId = set.GetEntryCase(i);
    TCaseRow row{"", i};
    GetLoadCaseLongName(caseId, 0, row.Text);
    rows.Cases.push_back(row);
    // Influence cases can be viewed singly but not enveloped, so the envelope list may be shorter
    // than the case list. Match rows by value, not by position.
    if (IsInfluenceCase(db, caseId)) continue;
    rows.Envelope.push_back(row);
    rows.Checked.push_back(FlagOf(flags, i));
  }
}

void NonlinearCaseRows(const TStatikaIIEredmObj& set, TSwapBool& flags, TCaseRows& rows) {
  rows = {};
  for (int32_t a = 1; a <= set.EntryCount(); ++a) {
    const int32_t caseId = set.GetEntryCase(a);
    const int32_t steps = set.GetResultCount(a);
    for (int32_t b = 1; b <= steps; ++b) {
      const int32_t r = set.GetResultNumber(a, b);
      // A number below 1 gives no result to list for this step.
      if (r < 1) continue;
      if (IsGenericSpecialCase(caseId)) {
        // These cases appear in neither list, so a flag left set could not be unchecked by the
        // user; clearing it here keeps it out of the flagged results.
        flags.SetValue(r, false);
        continue;
      }
      TCaseRow row{"", r};
      GetLoadCaseLongNameWithFactor(caseId, row.Text, float(LoadFactor(set, r)));
      rows.Cases.push_back(row);
      rows.Envelope.push_back(row);
      rows.Checked.push_back(FlagOf(flags, r));
    }
  }
}

void StoreEnvelopeChecks(const TCaseRows& rows, const std::vector<bool>& checks, TSwapBool& flags) {
  // Checks pair with envelope rows by position, and the shorter list ends the loop. Flags of
  // results without a row keep their value.
  for (size_t k = 0; k < rows.Envelope.size() && k < checks.size(); ++k)
    if (rows.Envelope[k].Value >= 1) flags.SetValue(rows.Envelope[k].Value, checks[k]);
}

bool CriticalCombinationsAvailable(const TKorvDataBase& db, uint8_t analysisKind) {
  // Linear results need load groups to combine, while nonlinear ones need special entries already
  // in the result set.
  if (analysisKind == kLinearStatic) return db.LoadGroupCount() > 0;
  if (analysisKind == kNonlinearStatic) {
    const TResultSets* sets = db.ResultSets();
    return sets && sets->StatikaII && sets->StatikaII->HasSpecialEntries();
  }
  return false;
}

bool MinMaxSeparateOnPage(int32_t pageKind) { return pageKind != kConcretePage && pageKind != kSteelPage; }

uint8_t CaseKindForPage(uint8_t caseKind, int32_t pageKind) {
  if (MinMaxSeparateOnPage(pageKind)) return caseKind;
  // A page that does not separate the extremes widens a single one to both and stays within its
  // family, envelope or critical.
  if (caseKind == kEnvelopeMin || caseKind == kEnvelopeMax) return kEnvelopeBoth;
  if (caseKind == kCriticalMin || caseKind == kCriticalMax) return kCriticalBoth;
  return caseKind;
}

uint8_t CaseKindOf(bool critical, int32_t extreme) {
  // An extreme outside 1 to 3 falls back to 1. Critical with extreme 2 gives 5, and envelope with
  // extreme 7 gives 1.
  const int32_t e = extreme < 1 || extreme > 3 ? 1 : extreme;
  return uint8_t((critical ? 3 : 0) + e);
}

bool IsEurocodeGroup(const TKorvDataBase& db) {
  const uint8_t code = db.GetDesignCode();
  return code == kEurocode || code == kEurocodeVariant;
}

// The model keeps the kind in the settings byte the critical combinations read.
uint8_t ModelCombinationKind(const TKorvDataBase& db) {
  const uint8_t k = db.ModelSettings.Reserved1096;
  // A stored byte above 2 reads as kind 0.
  return k <= 2 ? k : 0;
}

void SetModelCombinationKind(TKorvDataBase& db, uint8_t kind) {
  // A kind above 2 is ignored and the stored one stays.
  if (kind <= 2) db.ModelSettings.Reserved1096 = kind;
}
