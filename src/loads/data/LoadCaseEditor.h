// Editing the model's load cases and load groups as the load cases dialog
// does it, without a window: the naming rules (case names compare
// case-insensitively, group names exactly; the seismic prefix), the static
// case limit, the creation of cases, seismic pairs and groups, renames,
// deletions with the tables' cascade, copies, group moves and the groups'
// factors in the form each design code uses.
//
// The editor works on the tables directly inside one pending undo step of
// the model: Commit keeps every change, Cancel restores the model as it was
// when the editor was made. Each change that writes several records (a
// seismic rename, a deletion) is all or nothing: when it fails half way the
// model goes back to its state before that change and the failure passes on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TKorvDataBase;
class TPackedFile;

// A refused edit: the message text and the texts filled into it. Names are
// always arguments, never part of a format.
struct TLoadCaseRefusal {
  int32_t Title = 0;  // 0: the message has no title of its own
  int32_t Text = 0;   // 0: nothing refused
  std::vector<std::string> Args;
  explicit operator bool() const { return Text != 0; }
};

constexpr int32_t kMaxStaticCases = 99;
constexpr size_t kCaseNameBytes = 15;
constexpr size_t kGroupNameBytes = 12;
constexpr size_t kSeismicPrefixBytes = 12;

// Texts of the refusals.
constexpr int32_t kTextCaseNameTaken = 2963;
constexpr int32_t kTextSeismicPrefixName = 2969;
constexpr int32_t kTextPrefixTaken = 2970;
constexpr int32_t kTextCopyOtherType = 2971;
constexpr int32_t kTextCopyOwnName = 2972;
constexpr int32_t kTextCopyIntoExisting = 2973;
constexpr int32_t kTextGroupNameTaken = 3012;
constexpr int32_t kTextCaseLimit = 3015;
constexpr int32_t kTextCaseLimitMore = 3016;
constexpr int32_t kTextNotReady = 3018;
constexpr int32_t kTextPairExists = 3019;
constexpr int32_t kTextGroupNotReady = 3020;
constexpr int32_t kTextSeismicGroupExists = 3021;
constexpr int32_t kTextNoSeismic = 3022;
constexpr int32_t kTextWarning = 472;
constexpr int32_t kTextConfirmation = 471;

// s cut to at most maxBytes bytes, never inside a character.
std::string CutName(const std::string& s, size_t maxBytes);
bool SameCaseName(const std::string& a, const std::string& b);
// The group kinds (bits 0..3) a case of the type may join under the code.
uint8_t AllowedGroupKinds(uint8_t caseType, int32_t codeId);
// name begins with prefix (either letter case) and the rest is at most
// three digits.
bool HasSeismicPrefix(const std::string& name, const std::string& prefix);
// The Dutch factor of the leading variable action for a safety class.
double DutchPsiT(int32_t safetyClass, double psi);

// One field of a design code's factor panel: its caption and the byte of
// the group record it edits.
struct TFactorField {
  int32_t Caption;
  int32_t Offset;
};
// The fields a group of the kind shows under the code (none for codes
// without a panel). Code 4's psi field lists 0.4, 0.5 and 0.8.
std::vector<TFactorField> FactorFields(int32_t codeId, uint8_t kind);
// Which panel the code shows: 0 Hungarian-style (codes 0, 1), 2 Eurocode,
// 4 Dutch, -1 none.
int32_t FactorPanelOf(int32_t codeId);
// Whether the code has seismic cases and groups: the seismic buttons show
// and work (always under the Eurocode, never under the Dutch code).
bool CodeHasSeismic(int32_t codeId);
// Whether the simultaneity box shows for a group kind under the code.
bool ShowsSimultaneity(int32_t codeId, uint8_t kind);

class TLoadCaseEditor {
 public:
  // Begins the pending step named name.
  TLoadCaseEditor(TKorvDataBase& db, const std::string& name);
  // Ends the step: what was not cancelled stays.
  ~TLoadCaseEditor();
  TLoadCaseEditor(const TLoadCaseEditor&) = delete;
  TLoadCaseEditor& operator=(const TLoadCaseEditor&) = delete;

  void Commit();
  void Cancel();
  bool Open() const { return open_; }

  TKorvDataBase& Model() const { return db_; }
  int32_t CodeId() const;
  // Results of the linear analysis are stored and current.
  bool ResultsReady() const { return resultsReady_; }
  int32_t SeismicFirst() const { return seismicFirst_; }
  int32_t SeismicGroup() const { return seismicGroup_; }
  std::string SeismicPrefix() const;
  bool IsSeismicCase(int32_t c) const;
  uint8_t CaseType(int32_t c) const;
  int32_t CaseGroup(int32_t c) const;
  uint8_t GroupKind(int32_t g) const;

  // The hint of the seismic buttons: 0 when a pair (a seismic group) may be
  // made, else the text that says why not.
  int32_t SeismicCaseHint() const;
  int32_t SeismicGroupHint() const;

  // A new case of the type; selectedGroup is the group of the selected
  // node. created: the new case (the "+" case of a seismic pair).
  TLoadCaseRefusal NewCase(uint8_t type, int32_t selectedGroup, int32_t& created);
  TLoadCaseRefusal NewGroup(uint8_t kind, int32_t& created);

  // Why a name cannot be the name of case c (0: a new case), or nothing.
  TLoadCaseRefusal CheckCaseName(const std::string& name, int32_t c) const;
  // Why a seismic pair cannot take the prefix.
  TLoadCaseRefusal CheckSeismicPrefix(const std::string& prefix) const;
  // An empty text keeps the old name.
  TLoadCaseRefusal RenameCase(int32_t c, const std::string& text);
  TLoadCaseRefusal RenameGroup(int32_t g, const std::string& text);

  // A seismic case takes every seismic case with it.
  void DeleteCase(int32_t c);
  void DeleteGroup(int32_t g, bool withCases);

  // The proposed name of a copy of case c.
  std::string CopyName(int32_t c) const;
  // The copy dialog's check of a target name for a source; exists tells
  // that a case of that name is there (the question comes before the
  // type check, which a yes answer then runs: CheckCopyType).
  TLoadCaseRefusal CheckCopyName(const std::string& source, const std::string& target, bool& exists) const;
  TLoadCaseRefusal CheckCopyType(const std::string& source, uint8_t sourceType, const std::string& target) const;
  // Into the case of that name (its loads gain the source's, times the
  // factor) or into a new case in the source's group. The target case.
  int32_t CopyCase(int32_t source, const std::string& target, double factor);

  // The drag rule: false when the case may not go to the group.
  bool CanMoveCase(int32_t c, int32_t group) const;
  // Every seismic case moves with a seismic one.
  bool MoveCase(int32_t c, int32_t group);
  void SetCaseGroup(int32_t c, int32_t group);

  double Factor(int32_t g, int32_t offset) const;
  void SetFactor(int32_t g, int32_t offset, double value);
  bool Simultaneous(int32_t g) const;
  void SetSimultaneous(int32_t g, bool on);
  // Code 1: long-term variable groups have 1 in the first byte of 39 and 1
  // as alpha.
  bool LongTerm(int32_t g) const;
  void SetLongTerm(int32_t g, bool longTerm, double alpha);
  // Dutch psi: stored, and psi_t for the class beside it.
  double SetDutchPsi(int32_t g, double psi, int32_t safetyClass);
  void ApplySafetyClass(int32_t safetyClass);

  // Loads of the kinds the case information counts.
  int32_t CountedLoads(int32_t c) const;

  // Test seam: called after every record a multi-record change writes.
  std::function<void()> AfterRecordWritten;

 private:
  // Runs a change; on a failure the model goes back to its state before it.
  void AllOrNothing(const std::function<void()>& change);
  void Written() const;
  void DeleteSeismicCases();
  void FindSeismic();
  void PutCaseName(int32_t c, const std::string& name);

  TKorvDataBase& db_;
  bool open_ = false;
  bool ownSnapshot_ = false;
  std::unique_ptr<TPackedFile> start_;
  bool resultsReady_ = false;
  int32_t seismicFirst_ = 0;
  int32_t seismicGroup_ = 0;
};
