// What decides whether the main window's actions are enabled: the model's
// contents, counted once for each change of the model however many update
// handlers ask in one idle pass, and the enabling rules of the file, edit,
// window, settings and model-building actions, one per action name.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class TKorvDataBase;
struct TCodeFlags;

// Load case types (byte 21 of the load case record).
enum TCaseKind : int32_t { kCaseOrdinary = 0, kCaseInfluenceLine = 1, kCaseSeismic = 2, kCaseNone = -1 };

struct TModelContents {
  int64_t Nodes = 0;
  int64_t Lines = 0;
  int64_t Domains = 0;
  int64_t Supports = 0;
  int64_t References = 0;
  int64_t Parts = 0;
  int64_t DimensionLines = 0;  // no dimension-line table yet: 0
  int64_t ArchObjects = 0;     // objects of the architectural model
  std::array<int32_t, 10> LineKinds{};    // 0 truss, 1 beam, 2 rib, ...
  std::array<int32_t, 5> SurfaceKinds{};  // surface elements by kind
  int64_t Surfaces = 0;
  // Surface elements of the kinds the design code has crack parameters for.
  int64_t CrackParamSurfaces = 0;
  bool Modified = false;
  bool ReadOnly = false;
  // The design code checks reinforced-concrete columns (its flag 11).
  bool ColumnCheck = false;
  // The design code designs reinforced-concrete beams (its flag 12).
  bool BeamDesign = false;
  // Static results of the model (first or second order) exist.
  bool StaticResults = false;
  // Some results are out of date (change kind 20 to 23 or 25 pending).
  bool StaleResults = false;
  // The design code has the steel actions: it checks steel members (flag
  // 31) or joints (flag 35), and is the Hungarian, Romanian, Eurocode or
  // Dutch code.
  bool SteelActions = false;
  // The design code designs steel joints (codes 0 to 2).
  bool JointActions = false;

  int64_t Bars() const { return int64_t(LineKinds[0]) + LineKinds[1] + LineKinds[2]; }
  int64_t TrussesAndBeams() const { return int64_t(LineKinds[0]) + LineKinds[1]; }
  // Surface elements of kinds 1 to 4 (those that carry loads and supports).
  int64_t LoadableSurfaces() const {
    return int64_t(SurfaceKinds[1]) + SurfaceKinds[2] + SurfaceKinds[3] + SurfaceKinds[4];
  }
};

// The contents of one model, taken again only when the model has changed
// since (or another model is asked about).
class TModelContentsCache {
 public:
  const TModelContents& Get(TKorvDataBase& db);
  // How often the model was counted: for tests of the idle pass.
  int64_t Recounts() const { return recounts_; }
  void Invalidate() { db_ = nullptr; }

 private:
  TKorvDataBase* db_ = nullptr;
  uint64_t serial_ = 0;
  TModelContents contents_;
  int64_t recounts_ = 0;
};

// The named conditions of the window side that the rules read.
struct TActionConditions {
  bool NotBusy = true;
  std::function<bool(int32_t level)> CanStart;        // unset: false
  std::function<bool(int32_t action)> ActionEnabled;  // of the current task; unset: false
  int32_t CaseKind = kCaseNone;  // the active view's load case type
  uint8_t TaskOptions = 0;       // option byte of the current task (bit 4 Delete, bit 8 select-all)
  bool HasActiveView = false;
  int32_t PanelCount = 0;
  int32_t PrinterCount = 0;
  bool UndoRange = false, RedoRange = false;  // something to undo / redo
  bool UndoEnabled = true;                    // undo enabled on the desktop
  bool VibrationResults = false;
  // The runs that take parameters can ask for them.
  bool RunParameters = false;
  // The parts or the section planes command runs.
  bool SubsetCommandRuns = false;
  // The increments of the nonlinear static case the active view shows; 0
  // while it shows no nonlinear static results.
  int32_t NonlinearViewIncrements = 0;
  // The nonlinear function diagram window can be shown.
  bool NonlinearDiagramWindow = false;

  bool Can(int32_t level) const { return CanStart && CanStart(level); }
  bool Task(int32_t action) const { return ActionEnabled && ActionEnabled(action); }
};

// Whether the action of that name is enabled; an action with no rule is
// always enabled (unknown names too).
bool ActionEnabledByRule(const std::string& action, const TActionConditions& c, const TModelContents& m);
// Whether a rule is known for that action.
bool HasActionRule(const std::string& action);

// The caption of the undo (or redo) action for the name of the step it
// would undo (redo): a name over 35 characters is cut and ends in "...".
std::string UndoCaption(bool redo, bool enabled, const std::string& stepName);

// Whether the RC design page and the steel design page may be used under a
// design code: the code's flags must share a member with the design mask,
// and then the code decides which of the two it designs.
struct TDesignPages {
  bool Rc = false;
  bool Steel = false;
};
TDesignPages DesignPagesFor(const TCodeFlags& flags, int32_t codeId);
