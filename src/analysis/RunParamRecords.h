// What the parameter dialogs of the nonlinear static, vibration and buckling
// runs work on, apart from their forms: the cases each offers, the values
// of a dialog and the parameter record they become, the records stored
// earlier that fill a dialog again, and the vibration dialog's rules of
// which mass options may be chosen together.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "loads/data/DBSzamParamList.h"

class TKorvDataBase;

// ---- the cases offered ---------------------------------------------------------------------

// The special entries of a nonlinear run that the design code may design:
// the envelope and the governing combinations of the nonlinear cases.
constexpr int32_t kNonlinearEnvelopeEntry = -3, kNonlinearGoverningEntry = -6;

// Standard load cases in index order (withLoadsOnly: only those holding
// loads), then the combinations whose cases with a factor are all standard,
// as case count + k.
std::vector<int32_t> StandardRunCases(TKorvDataBase& db, bool withLoadsOnly);
// The special kind of a nonlinear entry: 3 for -3, 6 for -6, else 0.
uint8_t SpecialKindOfEntry(int32_t caseId);

// ---- the nonlinear static run --------------------------------------------------------------

// The texts of the refusals before the dialog opens.
constexpr int32_t kTextNoNonlinearCase = 1258, kTextSurfacesNeedReinforcement = 1265;
// The record's control directions run from X to ZZ.
constexpr int32_t kDirectionX = 1, kDirectionZZ = 6;

// Whether the placed surface reinforcement may take part: some surface
// element has bars placed and the design code both uses placed bars in the
// analysis and designs nonlinear cases.
bool NonlinearReinforcementOffered(TKorvDataBase& db);
// Whether the model has truss, beam or rib elements.
bool ModelHasBarElements(TKorvDataBase& db);
// The cases of the dialog: the standard cases and combinations, then the
// envelope and governing entries that the design code allows, when the
// reinforcement may take part.
std::vector<int32_t> NonlinearRunCases(TKorvDataBase& db, bool reinforcementOffered);
// 0 when the dialog may open, else the text of its refusal: no case, or a
// model whose surfaces would be analysed linearly because nothing about
// them is nonlinear and the code places no bars in the analysis.
int32_t NonlinearDialogRefusal(TKorvDataBase& db, bool noCases);
// The entry first selected: for the view's governing kinds (4 to 6) the
// governing entry, for its envelope kinds (1 to 3) the envelope entry, else
// the view's case; the first entry when the list holds none of them.
int32_t InitialNonlinearCase(const std::vector<int32_t>& cases, uint8_t viewCaseKind, int32_t viewCase);

struct TNonlinearValues {
  int32_t CaseId = 0;
  bool DisplacementControl = false;
  int32_t Node = 1;
  int32_t Direction = kDirectionX;
  // The final load factor, or the target displacement in the base unit of
  // length (directions X to Z) or of angle (XX to ZZ).
  double Value = 1.0;
  int32_t Increments = 1;
  int32_t Iterations = 20;
  int32_t UpdateInterval = 1;
  bool Criteria[3] = {false, true, true};  // displacement, force, work
  double Limits[3] = {0.001, 0.0001, 0.000001};
  bool Geometric = false;
  bool Reinforcement = false;
  bool LastIncrementOnly = true;
};

// The values a new dialog starts with: nonlinear elements leave geometric
// nonlinearity off (and renew stiffnesses every fifth iteration when only
// supports and beds are nonlinear), a model without them turns it on.
TNonlinearValues DefaultNonlinearValues(TKorvDataBase& db);
// A stored set's values into v (the node kept within 1 to nodeCount, the
// direction at least X); the reinforcement only when offered.
void RecallNonlinearValues(const TSzamParamRec& stored, int32_t nodeCount, bool reinforcementOffered,
                           TNonlinearValues& v);
// The record of the values. Bytes the values do not own keep what rec held:
// node and direction are written only under displacement control; byte 62
// is cleared; the reinforcement counts only when offered.
void FillNonlinearRecord(const TNonlinearValues& v, bool reinforcementOffered, TSzamParamRec& rec);
// Stiffnesses renewed every n-th of m iterations: n must lie in 1 .. m div 2.
bool UpdateIntervalFits(int32_t n, int32_t m);

// ---- vibration and buckling ----------------------------------------------------------------

constexpr int32_t kMinModes = 1, kMaxModes = 100;
constexpr int32_t kMinEigenIterations = 1, kMaxEigenIterations = 100000000;
constexpr double kMinEigenLimit = 1e-50, kMaxEigenvalueLimit = 1e-6, kMaxEigenvectorLimit = 0.01;
// A buckling run has no case to offer.
constexpr int32_t kTextNoBucklingCase = 4634;

// The vibration cases: masses only (0) first, then the standard cases that
// hold loads and the combinations of standard cases.
std::vector<int32_t> VibrationRunCases(TKorvDataBase& db);
// The buckling cases: the same without the masses-only entry.
std::vector<int32_t> BucklingRunCases(TKorvDataBase& db);
// The entry of the view's case, else the first.
int32_t InitialEigenCase(const std::vector<int32_t>& cases, int32_t viewCase);

// The vibration dialog's choices; an option that is not enabled is never
// checked. LoadsToMasses false means masses only.
struct TVibrationChoice {
  // Of the dialog's list.
  bool FirstEntry = true;   // masses only, without a case
  bool MoreThanOneItem = false;
  bool MassesPresent = false;
  bool SecondOrder = false;
  bool LoadsToMasses = false;
  bool LoadsToMassesEnabled = false;
  bool ConcentratedMasses = false, ConcentratedMassesEnabled = false;        // loads to masses
  bool MassesToLoads1 = false, MassesToLoads1Enabled = false;                // loads to masses
  bool ElementMasses = true, ElementMassesEnabled = true;                    // masses only
  bool MassesToLoads2 = false, MassesToLoads2Enabled = false;                // masses only
  int32_t Modes = 6;
  int32_t Iterations = 30;
  double EigenvalueLimit = 1e-10;
  double EigenvectorLimit = 1e-5;
};

// Which options may be chosen; a disabled one is cleared.
void ApplyVibrationRules(TVibrationChoice& c);
// Another list entry: a stored record of the order and case gives its
// values, then a case with first order takes loads to masses and masses
// only goes with the first entry; the rules follow.
void VibrationCaseChanged(const TSzamParamRec* stored, TVibrationChoice& c);
// First order chosen: a case takes loads to masses. Masses only chosen
// under first order: the list goes back to its first entry (the caller
// selects it). Both end with the rules.
void VibrationFirstOrderChosen(TVibrationChoice& c);
// True when the list must go back to its first entry.
bool VibrationMassesOnlyChosen(TVibrationChoice& c);
void FillVibrationRecord(const TVibrationChoice& c, int32_t caseId, TSzamParamRec& rec);

struct TBucklingValues {
  int32_t Modes = 6;
  int32_t Iterations = 20;
  double EigenvalueLimit = 1e-10;
  double EigenvectorLimit = 1e-5;
};
// A stored buckling record's four values.
void RecallBucklingValues(const TSzamParamRec& stored, TBucklingValues& v);
void FillBucklingRecord(const TBucklingValues& v, int32_t caseId, TSzamParamRec& rec);

// The record's field at offset, read or written by value (the record is packed).
template <class T>
T ParamField(const TSzamParamRec& rec, int offset) {
  T v;
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(&rec) + offset, sizeof v);
  return v;
}
template <class T>
void SetParamField(TSzamParamRec& rec, int offset, T value) {
  std::memcpy(reinterpret_cast<uint8_t*>(&rec) + offset, &value, sizeof value);
}
