// Prescribed displacements and rotations of nodal supports in one load case
// (load kind 30, one per support and case): the values the support
// displacement dialog opens with, the survey of the selected supports, the
// check of an OK and the step that writes the records. A record names the
// support, not its node, and its six components follow the support's own
// directions; only directions in which the support is stiff can move.
// Line and surface supports get no record: the analysis turns displacements
// into spring forces only at nodal supports. Everything here works on the
// model and a plain values record, so that it runs without a display.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "loads/data/LoadRecords.h"
#include "loads/edit/LoadToolValues.h"

class TChainFile;
class TKorvDataBase;

constexpr uint8_t kSupportDisplacementKind = 30;
// The first of the six components (e(x), e(y), e(z), then the rotations).
constexpr int kDisplacementFirst = 9;

struct TTamaszMozgasValues {
  // --- Set by the tool before the dialog shows ---
  int32_t Mode = 0;  // 0 define, 1 modify
  bool ModifyEnabled = false;
  bool TickAll = false;
  // Components every selected support can move in; in modify mode only
  // the supports that carry a displacement count.
  std::array<bool, 6> DefineAvailable{true, true, true, true, true, true};
  std::array<bool, 6> ModifyAvailable{true, true, true, true, true, true};
  std::array<float, 6> ModifyValues{};
  std::array<bool, 6> ModifyValueKnown{};  // unknown: the field opens empty
  std::array<TLoadValueList, 6> Lists;      // values in use, sorted, with 0
  std::string Caption;                      // empty: the dialog's own

  // --- Read back from the dialog on OK (Mode too) ---
  std::array<float, 6> Values{};  // a disabled field reads 0
  std::array<bool, 6> Active{};   // ticked, enabled and not empty
};

struct TTamaszMozgasSurvey {
  int64_t Supports = 0;  // selected nodal supports
  int64_t Loads = 0;     // their displacements in the case
  std::array<TMergedFloat, 6> Value;
  // The directions all of them, and all of those with a displacement, can move in.
  std::array<bool, 6> DefineAvailable{true, true, true, true, true, true};
  std::array<bool, 6> ModifyAvailable{true, true, true, true, true, true};
};

struct TTamaszMozgasApplied {
  bool Changed = false;
  int32_t WrittenCount = 0;
  std::string StepText;
};

class TTamaszMozgasLoads {
 public:
  TTamaszMozgasLoads(TKorvDataBase& db, int32_t loadCase);
  ~TTamaszMozgasLoads();
  TTamaszMozgasLoads(const TTamaszMozgasLoads&) = delete;
  TTamaszMozgasLoads& operator=(const TTamaszMozgasLoads&) = delete;

  // A selected support of kinds 0-4.
  bool IsSelectedNodalSupport(int64_t support) const;
  int64_t CountSelectedNodalSupports() const;
  // The directions support i can move in (stiffness above 0; along a
  // reference only x and the rotation about x).
  std::array<bool, 6> Availability(int64_t support) const;
  // The displacement loads of the support in the case, in table order.
  std::vector<int32_t> LoadsOfSupport(int64_t support);

  void CollectValueLists(TTamaszMozgasValues& v) const;
  void SurveySelection();
  const TTamaszMozgasSurvey& Survey() const { return survey_; }
  void ConfigureValues(TTamaszMozgasValues& v) const;
  void SetSingleSupportCaption(TTamaszMozgasValues& v) const;

  // The record an OK writes: the case, kind 30 and the six values.
  TTeherRec NewValues(const TTamaszMozgasValues& v) const;
  std::string CheckModify(const TTamaszMozgasValues& v);
  TTamaszMozgasApplied ApplyLoads(const TTamaszMozgasValues& v);
  // The first displacement of a picked support; false when it has none.
  bool PickedValues(int64_t support, std::array<float, 6>& values);

  // The caption of component i (1..6).
  static std::string ComponentCaption(int32_t i);

 private:
  TChainFile& Chain();

  TKorvDataBase& db_;
  int32_t case_;
  std::unique_ptr<TChainFile> chain_;
  TTamaszMozgasSurvey survey_;
};
