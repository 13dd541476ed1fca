// The curves of the nonlinear function diagram: over the increments of one
// nonlinear static case, one result quantity against another (up to two
// functions), gathered through the model's result queries, with their value
// ranges and the diagram's last choices. They belong to the open model: a
// model or a result set other than the one they were gathered from clears
// them, and a remembered pick is checked against the model before it is
// used.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/geometry/AzonositasRec.h"

class TKorvDataBase;
class TMertekObj;
struct TResultSets;

// Component ids beside the result ids 1 .. 113.
constexpr int32_t kCurveLoadFactor = 250, kCurveIncrementNumber = 251;

// The axes of the two functions, in the order the dialog hands them over.
enum TCurveAxis : int32_t { caX1 = 0, caY1 = 1, caX2 = 2, caY2 = 3 };

struct TFvPoint {
  float X;
  float Y;
};
using TFv = std::vector<TFvPoint>;

// One axis as the dialog defines it: the picked entity, its component, the
// node and the element text the dialog shows.
struct TCurveAxisChoice {
  TAzonositasRec Hit{};
  int32_t Component = 0;
  int32_t Node = 0;
  std::string ElementText;
};

// What the parameters dialog hands over on OK.
struct TCurveRequest {
  std::array<TCurveAxisChoice, 4> Axes{};
  bool Function1Valid = false, Function2Valid = false;
  bool Show1 = false, Show2 = false;  // the dialog's check boxes of the two functions
};

// The value of component id at the hit for nonlinear result number r;
// false (and 0) when the component has no value source there. 251 (the
// increment number) has none here: the gathering counts it.
bool NonlinearComponentValue(TKorvDataBase& db, const TAzonositasRec& hit, int32_t component, int32_t result,
                             float& value);
// Whether component id has a value on an axis at that hit: the dialog
// offers an X component only when it has, so that every point has a real x.
bool CurveComponentHasSource(const TKorvDataBase& db, const TAzonositasRec& hit, int32_t component);

// The quantity object whose display unit formats an axis of component id.
const TMertekObj* CurveComponentUnit(int32_t component);
// The caption of an axis of component id: the result's document label with
// its unit in brackets, the load factor's and the increment number's own
// texts, empty for an id the diagram has no value for.
std::string CurveComponentCaption(int32_t component);

// The entry of the nonlinear set that holds result number r (the view's
// current case); 0 when none does.
int32_t NonlinearEntryOfResult(const TKorvDataBase& db, int32_t result);

class TNonlinearCurves {
 public:
  TFv Points1, Points2;
  float X1Min = 0, X1Max = 0, Y1Min = 0, Y1Max = 0;
  float X2Min = 0, X2Max = 0, Y2Min = 0, Y2Max = 0;
  bool Shown1 = false, Shown2 = false;
  bool Slider1On = false, Slider2On = false;
  bool NewData = false;
  // The component ids of the four axes the curves were built with.
  std::array<int32_t, 4> Components{};
  // The dialog's last choices, restored into it before it is shown again.
  std::array<TCurveAxisChoice, 4> Saved{};
  bool HasSaved = false;

  // Builds the curves of the request over the increments of the nonlinear
  // set's entry (see NonlinearEntryOfResult); the model and result set are
  // remembered for Follow.
  void Gather(TKorvDataBase& db, int32_t entry, const TCurveRequest& request);
  // Empties the curves and forgets the choices.
  void Clear();
  // Clears everything when db is another model, or its data or results
  // were changed, closed or replaced, since the curves were gathered.
  void Follow(const TKorvDataBase& db);
  // Whether the remembered choice of an axis still names what db holds
  // (its node and its entity); false without a remembered choice.
  bool SavedChoiceFits(const TKorvDataBase& db, TCurveAxis axis) const;

 private:
  const TKorvDataBase* model_ = nullptr;
  const TResultSets* results_ = nullptr;
  uint64_t serial_ = 0;  // the model's change serial after the gathering
};
