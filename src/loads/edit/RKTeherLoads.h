// Concentrated loads on beams (kind 3) in one load case: the values the bar
// concentrated load dialog opens with, the survey of the loads the selected
// beams carry, the check of an OK and the step that writes, changes and
// deletes the records. It works on the model and a plain values record, so
// that it runs without a display; the dialog fills and reads the record, the
// tool wraps it in one undo step.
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

// Field offsets of a bar concentrated load record.
constexpr int kPointLoadValues = 9;     // Fx, Fy, Fz, Mx, My, Mz
constexpr int kPointLoadPosition = 33;  // a length from the start, or minus a ratio
constexpr int kPointLoadLetter = 37;    // 'G' global, 'L' the bar's local system
constexpr uint8_t kPointLoadKind = 3;

// Bits of the fields an OK writes: 1..32 the six components.
constexpr uint32_t kWritePointPosition = 64;
constexpr uint32_t kWritePointDirection = 128;
constexpr uint32_t kWritePointAll = 255;

// What the dialog opens with and what it hands back. Forces and moments are
// in their internal units, lengths in the internal length unit.
struct TRKTeherValues {
  // --- Set by the tool before the dialog shows ---
  int32_t Mode = 0;  // 0 define, 1 modify
  bool ModifyEnabled = false;
  bool TickAll = false;
  double ShortestLength = 0, LongestLength = 0, ShortestLoaded = 0;
  int32_t DefineDirection = 0;  // 0 global, 1 local
  int32_t DefinePositionKind = 1;
  double DefinePosition = 0.5;
  std::array<float, 6> DefineValues{};
  int32_t ModifyDirection = -1;       // -1 the loads differ
  int32_t ModifyPositionKind = -2;    // 0 length, 1 ratio, else no position shown
  double ModifyPosition = 0;          // |position|
  bool ModifyPositionKnown = false;   // unknown: the field opens empty
  bool PositionEditable = true;       // modify mode: every loaded beam carries one load
  std::array<float, 6> ModifyValues{};
  std::array<bool, 6> ModifyValueKnown{};
  std::array<std::vector<float>, 6> Lists;  // the values in use, sorted, with 0
  int32_t CaptionText = 0;
  int32_t CaptionNumber = 0;  // the element number for a caption with "%d"

  // --- Read back from the dialog on OK ---
  bool Overwrite = true;
  int32_t Direction = 0;  // -1 neither button: the stored system stays
  bool PositionRead = false;  // the position shows and holds a value
  int32_t PositionKind = 1;
  double TypedPosition = 0.5;
  std::array<float, 6> Values{};
  std::array<bool, 6> Ticked{};
  bool PositionTicked = false;
  bool DirectionTicked = false;
};

// The loads of the selected beams folded together (-2 unset, -1 mixed).
struct TRKTeherSurvey {
  int64_t Total = 0;
  int32_t LoadsPerBeam = -2;
  bool SomeBeamWithoutLoad = false;
  int32_t DirectionState = 0;  // 0 no loads, 1 all global, 2 all local, 4 mixed
  double Shortest = -2, Longest = -2, ShortestLoaded = -2;
  int32_t PositionKind = -2;  // 0 lengths, 1 ratios
  TMergedFloat Position;      // |position|
  std::array<TMergedFloat, 6> Value;
};

// A picked load as the dialog takes it, in the bar's own orientation.
struct TRKTeherPicked {
  int32_t Direction = 0;
  int32_t PositionKind = 0;
  double Position = 0;
  std::array<float, 6> Values{};
};

struct TRKTeherApplied {
  bool Changed = false;
  int32_t WrittenCount = 0;
  std::string StepText;
  std::vector<int64_t> Deleted;
};

class TRKTeherLoads {
 public:
  // givenLoad: the one load to edit (from a double-click), 0 for the selection.
  TRKTeherLoads(TKorvDataBase& db, int32_t loadCase, int64_t givenLoad = 0);
  ~TRKTeherLoads();
  TRKTeherLoads(const TRKTeherLoads&) = delete;
  TRKTeherLoads& operator=(const TRKTeherLoads&) = delete;

  int64_t GivenBar() const { return givenBar_; }
  // Entry i: the bar concentrated loads of line i in the case, in table order.
  TChainFile& LoadChain();
  std::vector<int32_t> LoadsOfBar(int64_t line);

  bool IsSelectedBeam(int64_t line) const;
  // The record as the bar's element sees it; false when it is no bar
  // concentrated load on a beam.
  bool ReadOriented(int64_t load, TTeherRec& r) const;

  void CollectValueLists(TRKTeherValues& v) const;
  void SurveySelection();
  const TRKTeherSurvey& Survey() const { return survey_; }
  void ConfigureValues(TRKTeherValues& v) const;
  // The set-up for the given load alone; false when it is no such load.
  bool ConfigureGivenLoad(TRKTeherValues& v);
  void SetSingleBarCaption(TRKTeherValues& v) const;

  TTeherRec NewValues(const TRKTeherValues& v, uint32_t& mask) const;
  // Empty when the OK may go ahead, else the refusal.
  std::string CheckModify(const TRKTeherValues& v);
  // A load of the beam with this direction letter at the same place (0: none).
  int64_t FindBarLoadAt(int64_t line, uint8_t letter, float position);
  TRKTeherApplied ApplyLoads(const TRKTeherValues& v);
  bool PickedValues(int64_t load, TRKTeherPicked& p) const;

 private:
  bool ChangeLoad(int64_t load, const TTeherRec& n, uint32_t mask, bool overwrite, std::array<bool, 6>& notes,
                  std::vector<int64_t>& deleted);
  std::string StepText(const TTeherRec& n, uint32_t mask, bool define, bool overwrite,
                       const std::array<bool, 6>& notes, int32_t written) const;

  TKorvDataBase& db_;
  int32_t case_;
  int64_t given_;
  int64_t givenBar_ = 0;
  double tolerance_;
  std::unique_ptr<TChainFile> chain_;
  TRKTeherSurvey survey_;
};
