// The choice of the static result case the views show: the rows of the case
// list and of the envelope list for linear or nonlinear results, what a
// result page allows of the envelope and critical case kinds, and the
// Eurocode serviceability combination kind the model keeps. No window here:
// the case dialog shows these rows and writes the checks back through them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TKorvDataBase;
class TStatikaIEredmObj;
class TStatikaIIEredmObj;
class TSwapBool;

// Case kinds: 0 one result, 1 to 3 envelope minimum, maximum, both, 4 to 6
// critical combinations minimum, maximum, both.
constexpr uint8_t kCaseSingle = 0, kEnvelopeMin = 1, kEnvelopeMax = 2, kEnvelopeBoth = 3, kCriticalMin = 4,
                  kCriticalMax = 5, kCriticalBoth = 6;
// Analysis kinds of the static results.
constexpr uint8_t kLinearStatic = 1, kNonlinearStatic = 2;
// Result page kinds of the main window.
constexpr int32_t kStaticPage = 0, kVibrationPage = 1, kBucklingPage = 2, kConcretePage = 3, kSteelPage = 4;

struct TCaseRow {
  std::string Text;
  int32_t Value = 0;  // linear: the case entry; nonlinear: the result number
  bool operator==(const TCaseRow&) const = default;
};

struct TCaseRows {
  std::vector<TCaseRow> Cases;     // every result that can be shown alone
  std::vector<TCaseRow> Envelope;  // those that may take part in an envelope
  std::vector<bool> Checked;       // per envelope row: its inclusion flag
};

// One row per entry, named by its case; influence-line load cases are shown
// alone but never enveloped.
void LinearCaseRows(const TKorvDataBase& db, const TStatikaIEredmObj& set, const TSwapBool& flags, TCaseRows& rows);
// One row per increment, named with its load factor; the generated critical
// cases (-6 to -4) are not listed and leave with their flags cleared.
void NonlinearCaseRows(const TStatikaIIEredmObj& set, TSwapBool& flags, TCaseRows& rows);
// The checks of the envelope rows into the flags of their values; the flags
// of values not listed keep theirs.
void StoreEnvelopeChecks(const TCaseRows& rows, const std::vector<bool>& checks, TSwapBool& flags);

// Critical combinations of linear results need a load group; those of
// nonlinear results are the stored cases -6 to -4.
bool CriticalCombinationsAvailable(const TKorvDataBase& db, uint8_t analysisKind);
// The design pages show the minimum and maximum only together.
bool MinMaxSeparateOnPage(int32_t pageKind);
// The case kind a page shows for an incoming one: on the design pages an
// envelope or critical minimum or maximum becomes both.
uint8_t CaseKindForPage(uint8_t caseKind, int32_t pageKind);
// The case kind of a family (envelope or critical) and extreme (1 minimum,
// 2 maximum, 3 both).
uint8_t CaseKindOf(bool critical, int32_t extreme);

// The model's design code is one of the two Eurocode variants.
bool IsEurocodeGroup(const TKorvDataBase& db);
// 0 quasi-permanent, 1 rare, 2 frequent.
uint8_t ModelCombinationKind(const TKorvDataBase& db);
void SetModelCombinationKind(TKorvDataBase& db, uint8_t kind);
