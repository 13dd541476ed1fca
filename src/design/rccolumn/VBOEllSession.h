// What the column check window works on, without the window: the working
// cross-section list (section 1 is the member's concrete cross-section), the
// working column section list (section 1 carries the edited bars and
// parameters) with its undo, the member's RC column record and length, and
// the steps that read them from the model and write them back: taking a
// member, loading a cross-section and a column section, filling in missing
// parameters, saving the column section into the model and assigning it to
// the selected members when the window is closed with OK.
#pragma once

#include <cstdint>
#include <string>

#include "design/rccolumn/VBOKmtList.h"
#include "design/rccolumn/VBOWindowData.h"
#include "model/nodes_lines/LineRecords.h"
#include "sections/SzelvenyList.h"

class TKorvDataBase;

// Depth of the working list's undo history.
constexpr int32_t kVBOEllUndoLevels = 50;
// The stirrup spacing a column without parameters gets (m).
constexpr float kVBOEllDefaultStirrupSpacing = 0.2f;
// The cover (m) the window starts with: item 5 of the cover box's list.
constexpr double kVBOEllDefaultCover = 0.035;

class TVBOEllSession {
 public:
  explicit TVBOEllSession(TKorvDataBase* model);
  TVBOEllSession(const TVBOEllSession&) = delete;
  TVBOEllSession& operator=(const TVBOEllSession&) = delete;

  TKorvDataBase* Model;
  TSzelvenyList Sections;  // working cross-section list
  TVBOKmtList Columns;     // working column section list
  TVBOWindowData Data;     // indices, flags and settings the panels read

  int32_t Line = 0;        // the member's line; 0: none
  double Length = 0;       // member length, m
  TLineRCParamRec LineParams{};
  int32_t CallerSection = 0;
  int32_t CallerColumnSection = 0;

  // Reads the line's RC column record, length, cross-section and column
  // section. A line that is not a beam or rib of a concrete cross-section
  // gives nothing (false); a column section made for another cross-section
  // is not taken.
  bool TakeLine(int32_t line);
  // Whether the model's column section c is made for the caller's cross-section.
  bool ColumnSectionFits(int32_t c) const;
  // The first selected beam or rib of a concrete cross-section (0: none).
  static int32_t FirstSelectedColumnLine(const TKorvDataBase& model);
  // Whether the line is a beam or rib whose cross-section is concrete.
  static bool IsConcreteMember(const TKorvDataBase& model, int64_t line);

  // Copies the model's cross-section index into the working list as
  // section 1 (0: empty list); the results become invalid.
  void LoadCrossSection(int32_t index);
  // Copies the model's column section index into the working list as
  // section 1 (0: an empty, new column section on the present
  // cross-section). The member's parameter block replaces the stored one;
  // bars thinner than 1 mm are dropped.
  void LoadColumnSection(int32_t index);
  // Both indices given: the check page may be entered.
  bool CanCheck() const { return Data.CrossSectionIndex > 0 && Columns.Count() >= 1; }

  // Fills missing parameters with defaults (buckling factors 1, n_col 1,
  // length 1 m, stirrups 0.2 m) and a concrete and rebar steel of the
  // model's design code; true when defaults were set.
  bool CheckColumnParameters();
  // The stirrup spacing of the working section 1 is above 0.
  bool ParametersGiven() const;
  TColumnParamBlock Params() const;
  // Records an undo step, then writes the parameter block of section 1.
  void SetParams(const TColumnParamBlock& p, const std::string& stepName);

  // --- the working list's undo ---
  void AddUndoStep(const std::string& name);
  bool CanUndo() const;
  bool CanRedo() const;
  bool Undo();
  bool Redo();
  void ClearUndo();
  // The name of the step undo (or redo) would go to; empty when none.
  std::string StepName(bool redo) const;

  // Saves section 1 into the model's column section list at target
  // (1..count: overwrite, count + 1: append) under the name; the window's
  // column section index becomes the target and the undo steps are cleared.
  // False (nothing changed) for a target out of range or without a model list.
  bool SaveInto(int32_t target, const std::string& name);
  // Writes the window's column section index, buckling factors, n_col and
  // the parameter block of section 1 into the RC column record of every
  // selected beam or rib of the window's cross-section (a selected member
  // of another cross-section is left alone); the count written.
  int32_t AssignToSelectedMembers();

 private:
  TVBOKmtList* ModelColumns() const;
};
