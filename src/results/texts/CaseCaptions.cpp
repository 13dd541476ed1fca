#include "results/texts/CaseCaptions.h"

#include <cstring>
#include <vector>

#include "foundation/text/TextProcs.h"
#include "model/core/KorvDataBase.h"
#include "results/store/ResultSets.h"
#include "results/texts/CaseNames.h"
#include "results/texts/TextContext.h"

using namespace texts;

namespace {

constexpr int32_t kFrequencyQty = 38, kFactorQty = 61;

TResultSets* Sets() {
  TKorvDataBase* db = TextModel();
  return db ? db->ResultSets() : nullptr;
}

// The vibration (3, 4) or buckling (5) set of an analysis kind.
TRezgesIEredmObj* ModeSet(uint8_t analysisKind) {
  TResultSets* s = Sets();
  if (!s) return nullptr;
  if (analysisKind == 3) return s->RezgesI.get();
  if (analysisKind == 4) return s->RezgesII.get();
  if (analysisKind == 5) return s->Stabilitas.get();
  return nullptr;
}

// The frequency or critical factor that the result store keeps first in a
// mode record.
double ModeValue(TRezgesIEredmObj& set, int32_t result) {
  std::vector<uint8_t> r;
  set.GetMode(result, r);
  double v = 0;
  if (r.size() >= 8) std::memcpy(&v, r.data(), 8);
  return v;
}

// The case and load factor of a nonlinear result; false without results.
bool NonlinearCase(int32_t result, int32_t& caseId, float& factor) {
  TResultSets* s = Sets();
  if (!s || !s->StatikaII) return false;
  int32_t step = 0;
  if (!s->StatikaII->FindResult(result, caseId, step)) return false;
  TStepRec inc{};
  s->StatikaII->GetIncrement(result, inc);
  double f = 0;
  std::memcpy(&f, &inc[8], 8);
  factor = float(f);
  return true;
}

void ModeCaption(int32_t mode, std::string& result, double frequency, bool doc) {
  result = Fmt(doc ? DocumentText(10) : ProgramText(546), mode);
  if (frequency > 0) result += "  (" + Qv(kFrequencyQty, frequency, true) + ")";
}

void BucklingCaption(int32_t mode, std::string& result, double factor, bool doc) {
  const std::string text = doc ? DocumentText(10) : ProgramText(546);
  result = factor != 0 ? Fmt(text + " (%s)", mode, Qv(kFactorQty, factor)) : Fmt(text, mode);
}

void ActiveModeCaption(bool vibration, bool withValue, bool doc, std::string& result) {
  TTextContext* c = TextContext();
  if (!c) return;
  const TTextViewState v = c->ViewState();
  const bool fits = vibration ? (v.AnalysisKind == 3 || v.AnalysisKind == 4) : v.AnalysisKind == 5;
  TRezgesIEredmObj* set = fits ? ModeSet(v.AnalysisKind) : nullptr;
  if (!set) return;
  int32_t loadCase = 0, mode = 0;
  set->FindResult(v.ResultNumber, loadCase, mode);
  const double value = withValue ? ModeValue(*set, v.ResultNumber) : 0;
  if (vibration) ModeCaption(mode, result, value, doc);
  else BucklingCaption(mode, result, value, doc);
}

int32_t ActiveModeCount(bool vibration) {
  TTextContext* c = TextContext();
  if (!c) return 0;
  const TTextViewState v = c->ViewState();
  const bool fits = vibration ? (v.AnalysisKind == 3 || v.AnalysisKind == 4) : v.AnalysisKind == 5;
  TRezgesIEredmObj* set = fits ? ModeSet(v.AnalysisKind) : nullptr;
  if (!set) return 0;
  return set->GetModeCount(set->GetCaseEntry(set->GetResultCase(v.ResultNumber)));
}

void KindSuffix(uint8_t envelopeKind, bool withKind, std::string& result) {
  if (envelopeKind < 4 || !withKind) return;
  const uint8_t rule = TextContext() ? TextContext()->GoverningRule() : 0;
  const int32_t text = rule == 0 ? 648 : rule == 1 ? 646 : rule == 2 ? 647 : 0;
  if (text) result += Fmt(" (%s)", DocumentText(text));
}

// Steps 1 and 2 of a caption for a single case (value: case id for the
// linear kinds, result number for the others) or an envelope kind.
void CaseCaption(uint8_t k, uint8_t e, int32_t value, bool withKind, bool envelopeNames, std::string& result) {
  if (e == 0) {
    switch (k) {
      case 0: case 1: GetLoadCaseName(value, 0, result); break;
      case 2: {
        int32_t caseId = 0;
        float factor = 0;
        if (NonlinearCase(value, caseId, factor)) GetLoadCaseNameWithFactor(caseId, result, factor);
        break;
      }
      case 3: case 4:
        if (TRezgesIEredmObj* set = ModeSet(k)) GetLoadCaseName(set->GetResultCase(value), 1, result);
        break;
      default: break;
    }
  } else if (e <= 6) {
    if (envelopeNames) result = DocumentText(918 + e);
    else result = DocumentText(e <= 3 ? 632 : 633);
    KindSuffix(e, withKind, result);
  }
  if (k == 1 || k == 2) result = Fmt(DocumentText(639), DocumentText(k == 1 ? 634 : 635), result);
}

}  // namespace

void VibrationModeCaption(int32_t mode, std::string& result, double frequency) {
  ModeCaption(mode, result, frequency, false);
}
void VibrationModeCaptionDoc(int32_t mode, std::string& result, double frequency) {
  ModeCaption(mode, result, frequency, true);
}
void BucklingModeCaption(int32_t mode, std::string& result, double factor) {
  BucklingCaption(mode, result, factor, false);
}
void BucklingModeCaptionDoc(int32_t mode, std::string& result, double factor) {
  BucklingCaption(mode, result, factor, true);
}

void ActiveVibrationModeCaption(bool withFrequency, std::string& result) {
  ActiveModeCaption(true, withFrequency, false, result);
}
void ActiveVibrationModeCaptionDoc(bool withFrequency, std::string& result) {
  ActiveModeCaption(true, withFrequency, true, result);
}
void ActiveBucklingModeCaption(bool withFactor, std::string& result) {
  ActiveModeCaption(false, withFactor, false, result);
}
void ActiveBucklingModeCaptionDoc(bool withFactor, std::string& result) {
  ActiveModeCaption(false, withFactor, true, result);
}

void ActiveVibrationModeNumber(std::string& result) {
  TTextContext* c = TextContext();
  if (!c) return;
  const TTextViewState v = c->ViewState();
  if (TRezgesIEredmObj* set = (v.AnalysisKind == 3 || v.AnalysisKind == 4) ? ModeSet(v.AnalysisKind) : nullptr) {
    int32_t loadCase = 0, mode = 0;
    if (set->FindResult(v.ResultNumber, loadCase, mode)) result = Fmt(": %d", mode);
  }
}

void ActiveBucklingModeNumber(std::string& result) {
  result.clear();
  TTextContext* c = TextContext();
  if (!c) return;
  const TTextViewState v = c->ViewState();
  if (TRezgesIEredmObj* set = v.AnalysisKind == 5 ? ModeSet(5) : nullptr) {
    int32_t loadCase = 0, mode = 0;
    if (set->FindResult(v.ResultNumber, loadCase, mode)) result = Fmt(": %d", mode);
  }
}

int32_t ActiveVibrationModeCount() { return ActiveModeCount(true); }
int32_t ActiveBucklingModeCount() { return ActiveModeCount(false); }

void GetResultCaseCaption(bool withKind, std::string& result) {
  TTextContext* c = TextContext();
  if (!c) return;
  const TTextViewState v = c->ViewState();
  const int32_t value = v.AnalysisKind <= 1 ? v.CaseId : v.ResultNumber;
  CaseCaption(v.AnalysisKind, v.EnvelopeKind, value, withKind, false, result);
}

void GetResultCaseCaptionOf(uint8_t analysisKind, uint8_t envelopeKind, int32_t value, std::string& result,
                            bool withKind) {
  CaseCaption(analysisKind, envelopeKind, value, withKind, true, result);
}

void FunctionDiagramCaseTitle(uint8_t linear, uint8_t envelopeKind, int32_t value, std::string& result) {
  std::string head = DocumentText(linear == 1 ? 634 : 635);
  CapitalizeFirst(head);
  result = head + " - ";
  std::string name;
  if (envelopeKind == 0) {
    if (linear == 1) {
      GetLoadCaseName(value, 0, name);
    } else {
      int32_t caseId = 0;
      float factor = 0;
      if (NonlinearCase(value, caseId, factor)) GetLoadCaseNameWithFactor(caseId, name, factor);
    }
  } else if (envelopeKind <= 6) {
    name = DocumentText(918 + envelopeKind);
  }
  result += name;
}
