// The tree of the table browser: every table of the open model by category,
// each node carrying its table id (state index) and, under result tables,
// the number of its result case (overlay index); texts name the table and,
// for most, its row count. No form here: the browser owns the tree control.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/core/TableCounts.h"
#include "results/texts/ListItemTexts.h"
#include "results/texts/TextContext.h"

class TKorvDataBase;
class TSzelvenyFileList;
class TTreeNode;
class TTreeView;

// What the tree needs of the main window above it; filled at start-up.
struct TModelTreeHooks {
  // The main window's result page kind (0 static, 1 vibration, 2 buckling,
  // 3 reinforced concrete, 4 steel). Unset: 0.
  std::function<int32_t()> ResultPageKind;
  // The main window's result case list of a list kind (0 static, 1
  // vibration, 2 buckling): its count and record n (1-based). Unset: empty.
  std::function<int32_t(int32_t list)> ResultCaseCount;
  std::function<TResultCaseEntry(int32_t list, int32_t n)> ResultCase;
  // Whether the nonlinear result set holds nonlinear spring results of a
  // case. Unset: false.
  std::function<bool(int32_t caseId)> HasNonlinearSpringResults;
};
TModelTreeHooks& ModelTreeHooks();

// One listed section library table; its id is 100 x (group + 1) + k.
struct TLibraryTableEntry {
  int32_t Id = 0;
  std::string FileName;   // with its folder
  std::string TableName;  // from the library header
  std::string Caption;
};

class TModelTreeBuilder {
 public:
  // Binds the result case list of the main window's page kind at this moment.
  TModelTreeBuilder();
  virtual ~TModelTreeBuilder();
  TModelTreeBuilder(const TModelTreeBuilder&) = delete;
  TModelTreeBuilder& operator=(const TModelTreeBuilder&) = delete;

  void SetTree(TTreeView* tree) { tree_ = tree; }
  TTreeView* Tree() const { return tree_; }
  // The model read; unset, the open model of the text context.
  void SetModel(TKorvDataBase* db) { db_ = db; }
  // The folder of the section libraries; unset, the program folder.
  void SetLibraryFolder(const std::string& folder) { libraryFolder_ = folder; }

  void Build();
  TTreeNode* AddNode(TTreeNode* parent, int32_t tableId, const std::string& text, int32_t overlayIndex);
  // false: the id is not one the builder names.
  virtual bool GetNodeText(int32_t tableId, int32_t overlayIndex, bool forced, std::string& text);
  TTreeNode* AddResultTable(TTreeNode* parent, int32_t tableId);
  void ExpandDefaults();
  TTreeNode* FindNode(int32_t tableId) const;
  TTreeNode* FindNodeCase(int32_t tableId, int32_t overlayIndex) const;
  // Zeros outside 1..count.
  TResultCaseEntry GetResultCase(int32_t n) const;
  int32_t ResultCaseCount() const;
  void BindResultCases();
  void RefreshSelectedText();
  void RefreshTexts();
  int32_t DefaultTableId() const { return defaultTableId_; }

  std::string CountSuffix(int64_t n) const;
  std::string FormatCount(const std::string& text, int64_t n, bool forced) const;
  static std::string TextIfAny(const std::string& text, int64_t n, bool forced);
  // Profile type codes 100..111 give groups 0..11, code 0 group 12; -1 none.
  static int32_t TypeIndexOfCode(int32_t code);

  bool ShowCounts = true;
  // Bit 0 model data, 1 load cases, 2 weights, 3 results, 4 material
  // libraries, 5 section libraries.
  uint8_t Categories = 63;
  TTreeNode* ModelRoot = nullptr;
  TTreeNode* LoadCasesCategory = nullptr;
  TTreeNode* WeightsCategory = nullptr;
  TTreeNode* ResultsRoot = nullptr;
  TTreeNode* LibrariesRoot = nullptr;
  TTreeNode* LinearCategory = nullptr;
  TTreeNode* NonlinearCategory = nullptr;
  // Taken at the build and at each refresh of all texts.
  int32_t BarElementCount = 0, SurfaceElementCount = 0, DomainCount = 0;
  // A node whose text became empty at a refresh, before it is deleted: the
  // browser frees what the node shows.
  std::function<void(TTreeNode*)> OnNodeRemoval;
  // The active view's result state; unset, the text context's.
  std::function<TTextViewState()> ViewState;

  TSzelvenyFileList* LibraryFiles() const { return libraryFiles_.get(); }
  const std::vector<TLibraryTableEntry>& LibraryTables() const { return libraryTables_; }
  // The listed library table of an id; none when it is not listed.
  TLibraryTableEntry* FindLibraryTable(int32_t id);
  void AddLibraryTable(const TLibraryTableEntry& entry) { libraryTables_.push_back(entry); }
  void RemoveLibraryTable(int32_t id);
  // The section library category of the last build (none when not built),
  // and its profile type node of a list item (0..12): the thirteen are made
  // when the category has none yet, as for a folder without libraries.
  TTreeNode* SectionLibrariesCategory = nullptr;
  TTreeNode* ProfileTypeNode(int32_t item);

 private:
  TKorvDataBase* Model() const;
  TTextViewState View() const;
  void TakeWeightCounts();
  void AddModelTables(const std::vector<int32_t>& ids);
  void AddLoadCases();
  void AddResults();
  void AddStaticGroups(TTreeNode* category, bool nonlinear);
  void AddLibraries();
  bool CaseQualifies(int32_t tableId, const TResultCaseEntry& e) const;
  bool ModelTableText(int32_t id, bool forced, std::string& text);
  bool ResultTableText(int32_t id, bool forced, std::string& text);
  bool LoadTableText(int32_t id, bool forced, std::string& text);
  void SetNodeText(TTreeNode* n, const std::string& text);

  TTreeView* tree_ = nullptr;
  TKorvDataBase* db_ = nullptr;
  std::string libraryFolder_;
  int32_t defaultTableId_ = 45;
  int32_t resultList_ = -1;  // 0 static, 1 vibration, 2 buckling; -1 none
  int32_t buildingKind_ = 0;  // result set kind of the category being built
  TEntityCounts counts_;
  std::unique_ptr<TSzelvenyFileList> libraryFiles_;
  std::vector<TLibraryTableEntry> libraryTables_;
};
