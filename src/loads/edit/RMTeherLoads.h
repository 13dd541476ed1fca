// Distributed loads on bars (kind 4 on beams, 24 on ribs) in one load case:
// the values the bar distributed load dialog opens with, the survey of the
// loads the selected beams and ribs carry, the check of an OK and the step
// that writes, changes and deletes the records. Everything here works on the
// model and a plain values record, so that it runs without a display; the
// dialog fills and reads the record, the tool wraps it in one undo step.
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

// Field offsets of a bar distributed load record.
constexpr int kBarLoadStart = 9;    // px1, py1, pz1
constexpr int kBarLoadEnd = 33;     // px2, py2, pz2
constexpr int kBarLoadLetter = 57;  // 'G' global, 'L' the bar's local system
constexpr int kBarLoadA1 = 58;
constexpr int kBarLoadA2 = 62;
constexpr int kBarLoadProjection = 66;  // for 'G': 0 along the length, 1 projected
constexpr int kBarLoadShapeFlag = 67;   // 1 trapezoid or triangle, 0 between a1 and a2
constexpr uint8_t kBeamLoadKind = 4;
constexpr uint8_t kRibLoadKind = 24;

// The dialog's choices.
enum TBarLoadShape : int32_t { bsNone = -1, bsTrapezoid = 0, bsTriangle = 1, bsBetween = 2 };
// Directions: -1 none (keep), 0 global along the length, 1 global projected, 2 local.
// Position kinds: 0 lengths, 1 ratios of the bar's length.

// Bits of the fields an OK writes: 1..32 px1, py1, pz1, px2, py2, pz2.
constexpr uint32_t kWritePositions = 64;  // positions and shape
constexpr uint32_t kWriteDirection = 128;
constexpr uint32_t kWriteAll = 255;

// What the dialog opens with and what it hands back. Intensities are in the
// internal force-per-length unit, lengths in the internal length unit.
struct TRMTeherValues {
  // --- Set by the tool before the dialog shows ---
  int32_t Mode = 0;  // 0 define, 1 modify
  bool ModifyEnabled = false;
  bool Overwrite = true;  // the set-ups turn add on in define mode
  bool TickAll = false;
  bool RibMode = false;
  double ShortestLength = 0, LongestLength = 0;
  int32_t DefineDirection = 0;
  int32_t DefinePositionKind = 1;
  double TrapezoidA1 = 0.25, TrapezoidA2 = 0.75;  // ratios
  double BetweenA1 = 0, BetweenA2 = 1;
  std::array<float, 6> DefineValues{};
  int32_t ModifyDirection = -1;
  int32_t ModifyShape = bsTrapezoid;
  int32_t ModifyPositionKind = -2;  // other than 0 and 1: no positions shown
  double ModifyA1 = 0, ModifyA2 = 0;  // |a1|, |a2|
  bool ModifyPositionsKnown = false;
  bool ShapeEditable = true;  // shape and positions in modify mode
  std::array<float, 6> ModifyValues{};
  std::array<bool, 6> ModifyValueKnown{};  // unknown: the field opens empty
  std::array<std::vector<float>, 3> Lists;  // the x, y and z values in use, sorted, with 0
  int32_t CaptionText = 0;
  int32_t CaptionNumber = 0;  // the element number for captions with "%d"

  // --- Read back from the dialog on OK (Mode and Overwrite too) ---
  int32_t Direction = 0;
  int32_t Shape = bsBetween;
  bool PositionsRead = false;  // the picture shows and both position fields hold a value
  int32_t PositionKind = 1;
  double TypedA1 = 0, TypedA2 = 1;  // as typed: ratios or lengths
  std::array<float, 6> Values{};
  std::array<bool, 6> Ticked{};  // modify mode: the component is written
  bool PositionsTicked = false;
  bool DirectionTicked = false;
};

// The loads of the selected beams and ribs folded together (-2 unset, -1 mixed).
struct TRMTeherSurvey {
  int64_t Total = 0;
  int32_t LoadsPerBar = -2;
  bool SomeBarWithoutLoad = false;
  bool RibSelected = false;
  double Shortest = -2, Longest = -2;
  int32_t DirectionState = 0;  // 0 no loads, 1 all global, 2 all local, 4 mixed
  int32_t Projection = -2;
  int32_t Shape = -2;
  int32_t ShapeFlag = -2;
  int32_t PositionKind = -2;  // 1 ratios (a2 negative), 0 lengths
  TMergedFloat A1, A2;
  std::array<TMergedFloat, 6> Value;
  int64_t Bars = 0;  // selected beams and ribs
};

// What a picked load puts into the dialog, in the bar's own orientation.
struct TRMTeherPicked {
  int32_t Direction = 0;
  int32_t PositionKind = 0;
  int32_t Shape = bsBetween;
  double A1 = 0, A2 = 0;  // |a1|, |a2|
  std::array<float, 6> Values{};
};

struct TRMTeherApplied {
  bool Changed = false;
  int32_t WrittenCount = 0;
  std::string StepText;
  std::vector<int64_t> Deleted;
};

// The distances of a stored pair on a bar of length L: lengths when
// a1 + a2 >= 0, ratios otherwise.
void PositionDistances(float a1, float a2, double length, double& d1, double& d2);
// The caption of intensity k (1..6) in the step text.
std::string DistributedComponentCaption(int32_t k, bool global);

class TRMTeherLoads {
 public:
  // givenLoad: the one load to edit (from a double-click), 0 for the selection.
  TRMTeherLoads(TKorvDataBase& db, int32_t loadCase, int64_t givenLoad = 0);
  ~TRMTeherLoads();
  TRMTeherLoads(const TRMTeherLoads&) = delete;
  TRMTeherLoads& operator=(const TRMTeherLoads&) = delete;

  TKorvDataBase& Model() const { return db_; }
  int32_t LoadCase() const { return case_; }
  int64_t GivenLoad() const { return given_; }
  int64_t GivenBar() const { return givenBar_; }
  double Tolerance() const { return tolerance_; }
  // Entry i: the bar distributed loads of line i in the case, in table order.
  TChainFile& LoadChain();
  std::vector<int32_t> LoadsOfBar(int64_t line);

  // Whether the line is a beam or a rib, and selected.
  bool IsBar(int64_t line) const;
  bool IsSelectedBar(int64_t line) const;
  int64_t CountSelectedBars() const;
  // The record as the bar's element sees it (mirrored when it runs the
  // other way); false when there is no such load.
  bool ReadOriented(int64_t load, TTeherRec& r) const;
  // Shape of a stored record on its bar.
  int32_t ShapeOf(const TTeherRec& r, double length) const;

  void CollectValueLists(TRMTeherValues& v) const;
  void SurveySelection();
  const TRMTeherSurvey& Survey() const { return survey_; }
  // The dialog's set-up from the survey.
  void ConfigureValues(TRMTeherValues& v) const;
  // The set-up for the given load alone; false when it is no bar distributed load.
  bool ConfigureGivenLoad(TRMTeherValues& v);
  void SetSingleBarCaption(TRMTeherValues& v) const;

  // The new-values record and the fields to write.
  TTeherRec NewValues(const TRMTeherValues& v, uint32_t& mask) const;
  // Empty when the OK may go ahead, else the refusal.
  std::string CheckModify(const TRMTeherValues& v) const;
  // A load of the bar with the same placement (0 when none).
  int64_t FindSameBarLoad(int64_t line, uint8_t letter, uint8_t projection, uint8_t shapeFlag, float a1, float a2);
  // Writes, changes and deletes the records; the chain follows.
  TRMTeherApplied ApplyLoads(const TRMTeherValues& v);
  // A picked load as the dialog takes it; false when it is no bar distributed load.
  bool PickedValues(int64_t load, TRMTeherPicked& p) const;

 private:
  struct TChangeNotes {
    std::array<bool, 6> Changed{};
  };
  bool ChangeLoad(int64_t load, const TTeherRec& n, uint32_t mask, bool overwrite, TChangeNotes& notes,
                  std::vector<int64_t>& deleted);
  std::string StepText(const TTeherRec& n, uint32_t mask, bool define, bool overwrite, const TChangeNotes& notes,
                       int32_t written) const;

  TKorvDataBase& db_;
  int32_t case_;
  int64_t given_;
  int64_t givenBar_ = 0;
  double tolerance_;
  std::unique_ptr<TChainFile> chain_;
  TRMTeherSurvey survey_;
};
