// Thermal loads on bars in one load case: a uniform change on trusses (kind
// 10), a reference and two face temperatures in one plane on beams (kind 5)
// and ribs (kind 22), one load per bar. The values the bar thermal load
// dialog opens with, the survey of the selected bars, the check of an OK and
// the step that writes the records; it runs without a display.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "loads/data/LoadRecords.h"
#include "loads/edit/LoadToolValues.h"

class TKorvDataBase;
class TChainFile;

// Field offsets of a thermal load record.
constexpr int kThermalTref = 9;
constexpr int kThermalTf = 13;  // a truss's temperature T
constexpr int kThermalTa = 17;
constexpr int kThermalPlane = 21;  // 'Y' the local X-Y plane, 'Z' X-Z, ' ' none
constexpr uint8_t kTrussThermalKind = 10, kBeamThermalKind = 5, kRibThermalKind = 22;
// Two values closer than this are one in the value lists.
constexpr double kThermalListTolerance = 0.001;

// Bits of the fields an OK writes.
constexpr uint32_t kWriteTref = 1, kWriteTf = 2, kWriteTa = 4, kWritePlane = 8, kWriteThermalAll = 15;

struct TRHomTeherValues {
  // --- Set by the tool before the dialog shows ---
  int32_t Mode = 0;  // 0 define, 1 modify
  bool ModifyEnabled = false;
  bool TrussMode = false;  // a uniform temperature only
  bool TickAll = false;
  int32_t DefinePlane = 0;   // -1 none, 0 X-Z, 1 X-Y
  int32_t ModifyPlane = 0;   // -1 the loads differ
  float DefineValue = 0;     // every field: the model's last reference temperature
  // Tref, Tf, Ta (in truss mode the Ta field shows T).
  std::array<float, 3> ModifyValues{};
  std::array<bool, 3> ModifyValueKnown{};
  std::vector<float> List;  // every field's values
  std::string Caption;      // empty: the dialog's own

  // --- Read back from the dialog on OK; an empty field keeps its last value ---
  int32_t Plane = 0;
  std::array<float, 3> Values{};
  std::array<bool, 3> Ticked{};
  bool PlaneTicked = false;
};

struct TRHomTeherSurvey {
  uint32_t Kinds = 0;  // bit per line kind among the selected bars
  int64_t Bars = 0;
  int64_t Loads = 0;
  bool SomeBarWithoutLoad = false;
  std::array<TMergedFloat, 3> Value;  // at 9, 13, 17
  char Plane = ' ';                   // ' ' unset, 'X' mixed
};

struct TRHomTeherPicked {
  uint8_t Kind = 0;
  int32_t Plane = 0;
  std::array<float, 3> Values{};
};

struct TRHomTeherApplied {
  bool Changed = false;
  int32_t WrittenCount = 0;
  std::string StepText;
};

class TRHomTeherLoads {
 public:
  TRHomTeherLoads(TKorvDataBase& db, int32_t loadCase);
  ~TRHomTeherLoads();
  TRHomTeherLoads(const TRHomTeherLoads&) = delete;
  TRHomTeherLoads& operator=(const TRHomTeherLoads&) = delete;

  // Entry i: the thermal loads of line i in the case, in table order.
  TChainFile& LoadChain();
  std::vector<int32_t> LoadsOfBar(int64_t line);
  bool IsSelectedBar(int64_t line) const;
  int64_t CountSelectedBars() const;

  void CollectValueLists(TRHomTeherValues& v) const;
  void SurveySelection();
  const TRHomTeherSurvey& Survey() const { return survey_; }
  void ConfigureValues(TRHomTeherValues& v) const;
  void SetSingleBarCaption(TRHomTeherValues& v) const;

  TTeherRec NewValues(const TRHomTeherValues& v, uint32_t& mask) const;
  std::string CheckModify(const TRHomTeherValues& v);
  TRHomTeherApplied ApplyLoads(const TRHomTeherValues& v);
  // The first thermal load of a picked line; false when it has none.
  bool PickedValues(int64_t line, TRHomTeherPicked& p);

 private:
  struct TNotes {
    std::array<bool, 4> Changed{};  // Tref, at 13, at 17, plane
    bool BeamLoaded = false;
  };
  bool ChangeLoad(int64_t load, const TTeherRec& n, uint32_t mask, TNotes& notes);
  std::string StepText(const TTeherRec& n, bool define, const TNotes& notes, int32_t written) const;

  TKorvDataBase& db_;
  int32_t case_;
  std::unique_ptr<TChainFile> chain_;
  TRHomTeherSurvey survey_;
};
