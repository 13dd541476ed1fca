// One value on the trusses and beams of one load case, one load per bar: an
// imposed length change (kinds 12 on trusses, 7 on beams) or a tensioning
// force (kinds 11, 6), each held at offset 9 of its record. The values the
// dialog opens with, the survey of the selected bars and the step that
// writes the records; it runs without a display. Ribs and other lines never
// take these loads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "loads/data/LoadRecords.h"
#include "loads/edit/LoadToolValues.h"

class TKorvDataBase;
class TChainFile;

// The field of the value in a length-change or tension record.
constexpr int kBarValueOffset = 9;

// What sets the length change and the tension apart.
struct TBarValueLoadKind {
  uint8_t TrussKind, BeamKind;
  int32_t Quantity;      // the unit of the value
  double ListTolerance;  // two values closer than this are one in the list
  // Define mode counts a bar whose load it overwrites as written, not only
  // the bars that get a new record.
  bool CountOverwritten;
  // Texts: the step names of define and modify, the prompts of the modal
  // selection and of the pick, and the text for one selected bar: a prefix
  // (none when 0) and the truss and beam formats with the element number.
  int32_t DefineStep, ModifyStep, SelectPrompt, PickPrompt;
  int32_t OneBarPrefix, OneTruss, OneBeam;
};

extern const TBarValueLoadKind kLengthChangeLoads;
extern const TBarValueLoadKind kTensionLoads;

struct TBarValueLoadValues {
  // --- Set by the tool before the dialog shows ---
  int32_t Mode = 0;  // 0 define, 1 modify
  bool ModifyEnabled = false;
  float ModifyValue = 0;
  bool ModifyValueKnown = false;  // false: the loads differ, the field opens empty
  std::vector<float> List;
  // One selected bar: its text (the length-change caption, the tension
  // dialog's bar text); empty otherwise.
  std::string BarText;

  // --- Read back from the dialog on OK ---
  float Value = 0;
};

struct TBarValueLoadSurvey {
  uint32_t Kinds = 0;  // bit per line kind among the selected bars
  int64_t Bars = 0;
  int64_t Loads = 0;
  bool SomeBarWithoutLoad = false;
  TMergedFloat Value;
};

struct TBarValueLoadApplied {
  bool Changed = false;
  int32_t WrittenCount = 0;
  std::string StepText;
};

class TBarValueLoads {
 public:
  TBarValueLoads(TKorvDataBase& db, int32_t loadCase, const TBarValueLoadKind& kind);
  ~TBarValueLoads();
  TBarValueLoads(const TBarValueLoads&) = delete;
  TBarValueLoads& operator=(const TBarValueLoads&) = delete;

  const TBarValueLoadKind& Kind() const { return kind_; }
  // Entry i: line i's loads of the two kinds in the case, in table order.
  TChainFile& LoadChain();
  std::vector<int32_t> LoadsOfBar(int64_t line);
  bool IsSelectedBar(int64_t line) const;
  int64_t CountSelectedBars() const;

  void CollectValueLists(TBarValueLoadValues& v) const;
  void SurveySelection();
  const TBarValueLoadSurvey& Survey() const { return survey_; }
  void ConfigureValues(TBarValueLoadValues& v) const;
  void SetSingleBarCaption(TBarValueLoadValues& v) const;

  TBarValueLoadApplied ApplyLoads(const TBarValueLoadValues& v);
  // The value of a picked line's first load; false when the line is no
  // truss or beam or has no such load.
  bool PickedValue(int64_t line, float& value);

 private:
  TKorvDataBase& db_;
  int32_t case_;
  const TBarValueLoadKind& kind_;
  std::unique_ptr<TChainFile> chain_;
  TBarValueLoadSurvey survey_;
};
