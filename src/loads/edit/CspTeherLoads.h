// Node loads (kind 1) in one load case: the values the node load dialog
// opens with, the references that may direct a load on the selected nodes,
// the survey of the loads those nodes carry, the check of an OK and the step
// that writes and changes the records. Everything here works on the model
// and a plain values record, so that it runs without a display; the dialog
// fills and reads the record, the tool wraps the writing in one undo step.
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

// Field offsets of a node load record.
constexpr int kNodeLoadComponents = 9;  // Fx, Fy, Fz, Mx, My, Mz
constexpr int kNodeLoadRef = 33;        // 0 global, else the reference
constexpr uint8_t kNodeLoadKind = 1;
// Bits of the fields an OK writes: 1..32 the components, 64 the reference.
constexpr uint32_t kNodeWriteReference = 64;

// What the dialog opens with and what it hands back (internal units).
struct TCspTeherValues {
  // --- Set by the tool before the dialog shows ---
  int32_t Mode = 0;  // 0 define, 1 modify
  bool ModifyEnabled = false;
  bool TickAll = false;
  bool DefineGlobalAllowed = true, DefineReferenceAllowed = false;
  int32_t DefineDirection = 0;       // 0 global, 1 along a reference
  int32_t DefineReferenceItem = -1;  // item of the reference combo; -1: the first
  bool ModifyGlobalAllowed = false, ModifyReferenceAllowed = false;
  int32_t ModifyDirection = -1;  // -1 none
  int32_t ModifyReferenceItem = -1;
  std::array<float, 6> ModifyValues{};
  std::array<bool, 6> ModifyValueKnown{};  // unknown: the field opens empty
  std::array<TLoadValueList, 6> Lists;      // values in use, sorted, with 0
  // The usable references in the order of the combo's items, with their
  // texts and flags (0 point, 1 vector).
  std::vector<int32_t> References;
  std::vector<std::string> ReferenceTexts;
  std::vector<int32_t> ReferenceFlags;
  std::string Caption;

  // --- Read back from the dialog on OK (Mode too) ---
  bool Overwrite = true;
  int32_t Direction = 0;
  int32_t ReferenceItem = -1;  // -1: the combo has no item selected
  bool ReferenceTicked = false;
  std::array<float, 6> Values{};
  std::array<bool, 6> Ticked{};  // modify mode: the component is written
};

// The node loads of the selected nodes folded together.
struct TCspTeherSurvey {
  int64_t LoadedNodes = 0;
  int32_t CommonReference = -2;  // -2 unset, -1 differing, else the reference (0 global)
  int32_t FirstReference = -2;   // the first positive reference met, -2 none
  int32_t DirectionState = 0;    // 0 no loads, 1 all global, 2 one reference, 3 mixed
  std::array<TMergedFloat, 6> Value;
};

struct TCspTeherApplied {
  bool Changed = false;
  int32_t WrittenCount = 0;
  std::string StepText;
};

class TCspTeherLoads {
 public:
  TCspTeherLoads(TKorvDataBase& db, int32_t loadCase);
  ~TCspTeherLoads();
  TCspTeherLoads(const TCspTeherLoads&) = delete;
  TCspTeherLoads& operator=(const TCspTeherLoads&) = delete;

  TKorvDataBase& Model() const { return db_; }
  int32_t LoadCase() const { return case_; }
  // Entry i: the node loads of node i in the case, in table order.
  TChainFile& LoadChain();
  std::vector<int32_t> LoadsOfNode(int64_t node);
  int64_t SelectedNodeCount() const;

  void CollectValueLists(TCspTeherValues& v) const;
  // Whether the reference may direct a load on every selected node: a point
  // not nearer to any of them than the model tolerance, or a vector.
  bool IsUsableReference(int32_t reference) const;
  void FillReferences(TCspTeherValues& v) const;
  static int32_t IndexOfReference(const TCspTeherValues& v, int32_t reference);
  void SurveySelection();
  const TCspTeherSurvey& Survey() const { return survey_; }
  // The dialog's set-up from the survey.
  void ConfigureValues(TCspTeherValues& v) const;
  void SetSingleNodeCaption(TCspTeherValues& v) const;

  // The new-values record and the fields to write.
  TTeherRec NewValues(const TCspTeherValues& v, uint32_t& mask) const;
  // Empty when the OK may go ahead, else the refusal.
  std::string CheckModify(const TCspTeherValues& v);
  // The last load of the node in the case with that reference; 0 when none.
  int64_t FindNodeLoad(int64_t node, int32_t reference);
  TCspTeherApplied ApplyLoads(const TCspTeherValues& v);
  // A picked node load; false when the index holds none.
  bool PickedLoad(int64_t load, TTeherRec& r) const;

 private:
  bool ChangeLoad(int64_t load, const TTeherRec& n, uint32_t mask, bool overwrite, std::array<bool, 6>& notes);

  TKorvDataBase& db_;
  int32_t case_;
  double tolerance_;
  std::unique_ptr<TChainFile> chain_;
  TCspTeherSurvey survey_;
};

// Node load component k (0..5) of a record.
inline float NodeLoadComponent(const TTeherRec& r, int k) { return LoadSingle(r, kNodeLoadComponents + 4 * k); }
inline void SetNodeLoadComponent(TTeherRec& r, int k, float v) { SetLoadSingle(r, kNodeLoadComponents + 4 * k, v); }
