// The value window of a picked object as the views see it. The result
// display builds the window; the view's ShowResultValue reads the values,
// creates one window through MakeResultValueWindow, copies the hit into it,
// calls exactly one fill, and reads afterwards whether the user stopped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/geometry/AzonositasRec.h"

class TDBSzabvanyObj;

// What every fill gets. Values are single-precision, in internal units, in
// the order of the result group's record; an entry the record lacks counts
// as 0.
struct TErtekRequest {
  std::string Caption;
  // 1, or 2 when the view shows an envelope with both extremes.
  int32_t Columns = 1;
  // The picked point in screen pixels.
  int32_t AnchorX = 0;
  int32_t AnchorY = 0;
  std::vector<float> Values1;
  // Read only with two columns.
  std::vector<float> Values2;
  // The byte fields that follow the values in some records: the three index
  // bytes of a bar stress record, the four status bytes of a reinforcement
  // record.
  std::vector<uint8_t> Bytes1;
  std::vector<uint8_t> Bytes2;
  // False: only the displayed row shows its value, the others "*".
  bool ShowAll = true;
  // 1-based row (or component index) of the component the view shows; 0 or
  // a number without a row highlights nothing.
  int32_t DisplayedRow = 0;
  std::string CaseName1;
  std::string CaseName2;
  // Empty: no title.
  std::string Title1;
  std::string Title2;

  // The further items some fills take.
  // Line element kind (bar forces: 0 truss, 1 beam, 2 rib), surface kind
  // (surface forces and percentages: 1, 2 membrane, 3 plate, 4 shell), or
  // the influence kind of the case (influence values: 1 to 6).
  int32_t Kind = 0;
  // Influence values: the component number 1 to 3; surface stresses: the
  // group 1 to 3; crack widths: the result component id.
  int32_t Number = 0;
  // Reinforcement checks: the view's envelope kind and the min / max kind.
  int32_t EnvelopeKind = 0;
  int32_t MinMaxKind = 0;
  // Steel checks: the model's design code object, whose groups, labels and
  // units the rows follow. None: no rows. Bed moduli, plate design lengths
  // and applied reinforcement list rows only when it is the Dutch code.
  const TDBSzabvanyObj* Code = nullptr;
};

class TResultValueWindow {
 public:
  virtual ~TResultValueWindow() = default;

  // The identification hit of the picked object, copied whole.
  virtual void SetHit(const TAzonositasRec& hit) = 0;

  // Each fills the window, shows it modally next to the anchor and returns
  // when it has closed.
  // Point and support values.
  virtual void ShowDisplacement(const TErtekRequest& r) = 0;          // ids 1-8, row = id
  virtual void ShowInfluenceValue(const TErtekRequest& r) = 0;        // ids 15-17
  virtual void ShowNodalSupportForces(const TErtekRequest& r) = 0;    // ids 42-49, row = id - 41
  virtual void ShowLineSupportForces(const TErtekRequest& r) = 0;     // ids 50-57, row = id - 49
  virtual void ShowSurfaceSupportForces(const TErtekRequest& r) = 0;  // ids 58-60, row = id - 57
  virtual void ShowSpringForces(const TErtekRequest& r) = 0;          // ids 62-67, row = id - 61
  virtual void ShowGapForce(const TErtekRequest& r) = 0;              // id 68, row 1
  virtual void ShowBucklingShape(const TErtekRequest& r) = 0;         // ids 69-76, row = id - 68
  virtual void ShowModeShape(const TErtekRequest& r) = 0;             // ids 171-178, row = id - 170
  // Bar values and steel checks.
  virtual void ShowBarForces(const TErtekRequest& r) = 0;    // ids 9-14, row = id - 8, with Kind
  virtual void ShowBarStresses(const TErtekRequest& r) = 0;  // ids 37-41
  // Steel check groups: Values1 holds the group's values; DisplayedRow is
  // the component index m (id - 129) over all three groups.
  virtual void ShowSteelCheckFirst(const TErtekRequest& r) = 0;
  virtual void ShowSteelCheckSecond(const TErtekRequest& r) = 0;
  virtual void ShowSteelCheckThird(const TErtekRequest& r) = 0;
  virtual void ShowSteelUtilisation(const TErtekRequest& r) = 0;  // id 155
  // Surface values.
  virtual void ShowSurfaceForces(const TErtekRequest& r) = 0;       // ids 18-36, row = id - 17, with Kind
  virtual void ShowSurfaceStresses(const TErtekRequest& r) = 0;     // ids 87-113, with Number = group
  virtual void ShowSurfaceForceRatios(const TErtekRequest& r) = 0;  // ids 122-129, row = id - 121
  virtual void ShowBedModulus(const TErtekRequest& r) = 0;          // ids 169-170, row = id - 168
  // Reinforcement and crack values.
  // The design results come as the store's point record: Values1 its
  // singles (single k from byte 4 (k - 1)), Bytes1 its bytes.
  // Required reinforcement: amounts in singles 1 to 4, their design status
  // in bytes 77 to 80; its one title is Title2 (the second extreme's).
  virtual void ShowSurfaceReinforcement(const TErtekRequest& r) = 0;      // ids 81-86: rows 1-4, 1, 2
  // Plate design lengths in singles 21 to 24.
  virtual void ShowPlateDesignLengths(const TErtekRequest& r) = 0;        // ids 156-159, row = id - 155
  // Values1: the four layers' placed reinforcement.
  virtual void ShowAppliedReinforcement(const TErtekRequest& r) = 0;      // ids 163-168, row = id - 162
  // Bytes1: the point record of both faces; Number the id, which chooses
  // the face and the row (114, 115 row 1; 116, 117 row 2; 118, 119 row 3).
  virtual void ShowCrackWidth(const TErtekRequest& r) = 0;                // ids 114-119
  // Values1: the check record's 17 singles; Columns 2 for envelope kinds 3
  // and 6 outside a min / max search; row = id - 178 for both.
  virtual void ShowReinforcementCheck(const TErtekRequest& r) = 0;        // ids 179-184
  virtual void ShowReinforcementCheckSecond(const TErtekRequest& r) = 0;  // ids 185-190

  // True when the user closed the window with Esc.
  virtual bool GetStopped() const = 0;
  virtual void SetStopped(bool stopped) = 0;
};

// Creates a value window without owner. Unset until the result display
// installs it; the views then show no window.
using TResultValueWindowMaker = std::unique_ptr<TResultValueWindow> (*)();
extern TResultValueWindowMaker MakeResultValueWindow;
