// Lumped masses on the selected nodes, one per global direction: the values
// the mass dialog opens with, the survey of the masses those nodes carry,
// the check of an OK and the step that writes and changes the records.
// Masses belong to no load case. Everything here works on the model and a
// plain values record, so that it runs without a display.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "loads/data/DBTomegObj.h"
#include "loads/edit/LoadToolValues.h"

class TKorvDataBase;

// What the dialog opens with and what it hands back (internal mass units).
struct TCspTomegValues {
  // --- Set by the tool before the dialog shows ---
  int32_t Mode = 0;  // 0 define, 1 modify
  bool ModifyEnabled = false;
  bool TickAll = false;
  bool DefineSameMass = true, ModifySameMass = false;
  std::array<float, 3> ModifyValues{};
  std::array<bool, 3> ModifyValueKnown{};  // unknown: the field opens empty
  std::array<TLoadValueList, 3> Lists;      // values in use, sorted, with 0
  std::string Caption;                      // empty: the dialog's own

  // --- Read back from the dialog on OK (Mode too) ---
  bool Overwrite = true;
  bool SameMass = false;
  std::array<float, 3> Values{};
  std::array<bool, 3> Ticked{};  // modify mode: ticked and not empty
};

struct TCspTomegSurvey {
  int64_t NodesWithMass = 0;
  std::array<TMergedFloat, 3> Value;
};

struct TCspTomegApplied {
  bool Changed = false;
  int32_t WrittenCount = 0;
  std::string StepText;
};

class TCspTomegMasses {
 public:
  explicit TCspTomegMasses(TKorvDataBase& db);

  TKorvDataBase& Model() const { return db_; }
  // Builds the value lists and the node -> mass record map: a record counts
  // when its three masses sum to more than 0, the last one of a node wins.
  void CollectValueLists(TCspTomegValues& v);
  // The node's counting mass record; 0 when none.
  int64_t MassOfNode(int64_t node) const;
  void SurveySelection();
  const TCspTomegSurvey& Survey() const { return survey_; }
  void ConfigureValues(TCspTomegValues& v) const;
  void SetSingleNodeCaption(TCspTomegValues& v) const;

  // The new-values record and the directions to write (bits 1 X, 2 Y, 4 Z).
  TTomegRec NewValues(const TCspTomegValues& v, uint32_t& mask) const;
  std::string CheckModify(const TCspTomegValues& v) const;
  TCspTomegApplied ApplyMasses(const TCspTomegValues& v);

 private:
  TKorvDataBase& db_;
  std::vector<int64_t> map_;
  TCspTomegSurvey survey_;
};
