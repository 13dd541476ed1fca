// What the entity and result texts read of the program around them: the open
// model and the result state of the active view. The view desktop lies above
// the texts, so it implements this small interface and installs itself; tests
// implement it over a model of their own. Without a context every text is
// empty.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/settings/ShellHooks.h"
#include "foundation/text/CheckedFormat.h"

class TKorvDataBase;
class TMertekObj;

// The result state of a view as the texts read it.
struct TTextViewState {
  uint8_t AnalysisKind = 0;  // 0 none, 1 linear, 2 nonlinear static, 3 and 4 vibration, 5 buckling
  uint8_t EnvelopeKind = 0;  // 0 one case, 1-3 envelopes, 4-6 governing combinations
  int32_t CaseId = 1;        // also the load case shown on the loads page
  int32_t ResultNumber = 1;  // within the view's result set
  int32_t Component = 1;     // the result id shown
  uint8_t DisplayKind = 0;   // how the view draws it
};

class TTextContext {
 public:
  virtual ~TTextContext() = default;
  // The open model; nullptr when none is open.
  virtual TKorvDataBase* Model() const = 0;
  virtual TTextViewState ViewState() const = 0;
  // Positions of a beam's result sections along it, entries 1 to H (entry 0
  // holds none); empty for other lines and without results.
  virtual void BarSectionPositions(int64_t line, std::vector<double>& positions) const = 0;
  // The rule (0, 1 or 2) that made the governing combinations.
  virtual uint8_t GoverningRule() const { return 0; }
  // Whether the view shows a line or surface element (the parts display).
  virtual bool IsLineShown(int64_t /*line*/) const { return true; }
  virtual bool IsSurfaceShown(int64_t /*surface*/) const { return true; }
  // Brings the view's derived data of one update bit up to date before a
  // hint reads them.
  virtual void UpdateResultData(int32_t /*bit*/) {}
  // |value| x 100 over the view's reference value of surface force
  // component 1 to 8; 0 without a reference.
  virtual float PercentOfReference(int32_t /*component*/, float /*value*/) { return 0; }
};

// The context the texts read; nullptr when none is installed.
TTextContext* TextContext();
void SetTextContext(TTextContext* context);
// Grows with every SetTextContext: what was derived from one context's
// model is not reused for another's.
uint64_t TextContextGeneration();
// The context's model, or nullptr.
TKorvDataBase* TextModel();

namespace texts {

// A language text used as a format: a text that does not fit its arguments
// (a damaged or missing translation) gives the empty text, never a fault.
template <class... A>
std::string Fmt(std::string_view format, const A&... args) {
  try {
    return Format(format, args...);
  } catch (const std::exception&) {
    return std::string();
  }
}
// A value of quantity q (internal unit) in its display unit; empty for a
// value that is not finite or a quantity that does not exist.
std::string Qv(int32_t q, double x, bool withUnit = false);
// " [unit]" of quantity q.
std::string UnitSuffix(int32_t q);
std::string UnitName(int32_t q);

}  // namespace texts
