/*
 * Fills a tree with the model's tables, results and libraries, and later keeps its texts up to
 * date. Build clears the tree, counts the model once and adds the branches that Categories asks
 * for. Nodes go through AddNode, which gets the text from GetNodeText and leaves out a table whose
 * text is empty. A node keeps its table id in StateIndex (-1 for a heading) and its result case in
 * OverlayIndex, and the refresh methods work the text out again from these two. The texts rest on
 * counts_, so the counts must be taken before them.
 */
#include "tables/model/ModelTreeBuilder.h"

#include <initializer_list>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/ShellHooks.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DBTeherCsoportObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherKombObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "loads/data/MertKombListObj.h"
#include "model/core/ChangeSet.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/TreeView.h"
#include "results/store/ResultSets.h"
#include "results/texts/CaseCaptions.h"
#include "sections/SzelvenyFileList.h"

namespace {

// Load table ids: load case 2, kind 11 is 3000 + 100 * (2 - 1) + 11 = 3111. LoadTableText takes
// the id apart again with the same constants.
constexpr int32_t kFirstLoadTable = 3000;
constexpr int32_t kLoadTablesPerCase = 100;
// Keeps the load table ids below 3000 + 100 * 99 = 12900, the upper bound GetNodeText tests.
constexpr int32_t kMaxLoadCases = 99;

std::string T(int32_t id) { return ProgramText(id); }

// Strips spaces and tabs from both ends; a text of nothing else becomes empty, which stands for
// "no node" here.
std::string Trimmed(const std::string& s) {
  const auto a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  const auto b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// Load kinds counted by each load table kind (id = 3000 + 100 (case - 1) + kind).
struct TLoadTableRule {
  int32_t Kind, Text;
  TLoadKinds Loads;
};
// A kind missing from this list, such as 10, gets an empty text and so no node. Load kinds listed
// together are added up into one count.
const TLoadTableRule kLoadTableRules[] = {
    {1, 2004, LoadKinds({1})},          {2, 4776, LoadKinds({3, 23})},  {3, 4777, LoadKinds({4, 24})},
    {4, 4778, LoadKinds({5, 10, 22})},  {5, 4783, LoadKinds({7, 12})},  {6, 4784, LoadKinds({6, 11})},
    {7, 4785, LoadKinds({16})},         {8, 4778, LoadKinds({18})},     {9, 4786, LoadKinds({17})},
    {11, 2716, LoadKinds({30})},        {12, 4788, LoadKinds({26})},    {13, 4789, LoadKinds({28})},
    {16, 4790, LoadKinds({33})},        {17, 4791, LoadKinds({31})},    {18, 4792, LoadKinds({34})},
    {19, 4793, LoadKinds({32})},
};
// The kinds counted in the total of a whole load case (table kind 0); 2 and 14 are not among them.
constexpr TLoadKinds kAllLoadKinds =
    LoadKinds({1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
               32, 33, 34});

// Groups of the static results: text, then the linear and the nonlinear
// tables, first those with per-case children, then the plain ones.
struct TResultGroup {
  int32_t Text;
  std::vector<int32_t> LinearCases, LinearPlain, NonlinearCases, NonlinearPlain;
};
const TResultGroup kDisplacements{3203, {2000, 2001}, {}, {2100, 2101}, {}};
const TResultGroup kForces{3206,
                           {2002, 2003, 2033, 2004, 2005, 2015, 2016, 2010, 2012, 2013, 2014},
                           {},
                           {2102, 2103, 2124, 2104, 2105, 2126, 2127, 2110, 2112, 2113, 2114},
                           {}};
const TResultGroup kStresses{3212, {2006, 2007, 2034, 2008, 2009, 2011}, {}, {2106, 2107, 2125, 2108, 2109, 2111}, {}};
// The one group with plain tables: 2036, 2038, 2117 and 2128 become single nodes without a child
// for each result case.
const TResultGroup kConcrete{3231, {2023, 2025}, {2036, 2038}, {2115, 2116}, {2117, 2128}};
const TResultGroup kSteel{3244, {2029, 2031, 2032, 2030}, {}, {2118, 2120, 2121, 2119}, {}};

bool IsOneOf(int32_t v, std::initializer_list<int32_t> set) {
  for (int32_t x : set)
    if (x == v) return true;
  return false;
}

// Steel design table texts under design codes 0, 2 and 4; 0 under others.
int32_t SteelText(int32_t id, uint8_t code) {
  // Both analyses share a row: 2031 and 2120 give row 2, which under code 2 reads text 3252. An id
  // not named here falls into row 3, so callers must pass just the eight steel design ids.
  const int32_t row = (id == 2029 || id == 2118) ? 0 : (id == 2030 || id == 2119) ? 1 : (id == 2031 || id == 2120) ? 2 : 3;
  static const int32_t texts[4][3] = {{3250, 3245, 3255}, {3251, 3246, 3248}, {3253, 3252, 3256}, {3262, 3261, 3264}};
  switch (code) {
    case 0: return texts[row][0];
    case 2: return texts[row][1];
    case 4: return texts[row][2];
    default: return 0;
  }
}

}  // namespace

// One shared set, made at the first call and handed out by reference, so that hooks installed
// through it are seen by each builder.
TModelTreeHooks& ModelTreeHooks() {
  static TModelTreeHooks hooks;
  return hooks;
}

TModelTreeBuilder::TModelTreeBuilder() { BindResultCases(); }

TModelTreeBuilder::~TModelTreeBuilder() = default;

// A model given to the builder goes before the one of the text context. With neither it is null,
// which the counting and text methods have to allow for.
TKorvDataBase* TModelTreeBuilder::Model() const {
  if (db_) return db_;
  TTextContext* c = TextContext();
  return c ? c->Model() : nullptr;
}

TTextViewState TModelTreeBuilder::View() const {
  if (ViewState) return ViewState();
  TTextContext* c = TextContext();
  return c ? c->ViewState() : TTextViewState{};
}

// Picks the list the result cases are read from by the current result page. The choice is kept in
// resultList_, so it must be made again when the page changes; an unset hook counts as page 0.
void TModelTreeBuilder::BindResultCases() {
  const TModelTreeHooks& h = ModelTreeHooks();
  switch (h.ResultPageKind ? h.ResultPageKind() : 0) {
    // Pages 3 and 4, which bring the concrete and steel design groups in AddStaticGroups, read the
    // same list as page 0.
    case 0: case 3: case 4: resultList_ = 0; break;
    case 1: resultList_ = 1; break;
    case 2: resultList_ = 2; break;
    // -1 means no list: ResultCaseCount then gives 0, and the result tables get no case children.
    default: resultList_ = -1; break;
  }
}

int32_t TModelTreeBuilder::ResultCaseCount() const {
  const TModelTreeHooks& h = ModelTreeHooks();
  return resultList_ >= 0 && h.ResultCaseCount ? h.ResultCaseCount(resultList_) : 0;
}

// Cases are numbered from 1. A number out of range, or an unset hook, gives a default entry
// instead of reaching the hook.
TResultCaseEntry TModelTreeBuilder::GetResultCase(int32_t n) const {
  const TModelTreeHooks& h = ModelTreeHooks();
  if (n < 1 || n > ResultCaseCount() || !h.ResultCase) return TResultCaseEntry{};
  return h.ResultCase(resultList_, n);
}

// With ShowCounts on, 12 gives " (12)". Zero and negative counts add nothing, so a forced text of
// an empty table stands without a "(0)".
std::string TModelTreeBuilder::CountSuffix(int64_t n) const {
  return ShowCounts && n > 0 ? " (" + std::to_string(n) + ")" : std::string();
}

// Build passes forced as false, so a table with no rows gets no text and no node. A refresh passes
// true, and the node of a table that has just been emptied keeps its name.
std::string TModelTreeBuilder::FormatCount(const std::string& text, int64_t n, bool forced) const {
  return forced || n > 0 ? text + CountSuffix(n) : std::string();
}

std::string TModelTreeBuilder::TextIfAny(const std::string& text, int64_t n, bool forced) {
  return forced || n > 0 ? text : std::string();
}

// Codes 100 to 111 give 0 to 11 and code 0 gives 12, the last group. -1 marks an unknown code,
// whose file AddLibraries skips.
int32_t TModelTreeBuilder::TypeIndexOfCode(int32_t code) {
  if (code >= 100 && code <= 111) return code - 100;
  return code == 0 ? 12 : -1;
}

void TModelTreeBuilder::TakeWeightCounts() {
  // Cleared before the model is looked for, so that without one the counts are zero and not those
  // of an earlier model.
  BarElementCount = SurfaceElementCount = DomainCount = 0;
  counts_ = TEntityCounts{};
  TKorvDataBase* db = Model();
  if (!db) return;
  // The line and surface element changes are processed before the counting, so the counts below
  // are taken after them.
  db->ProcessChanges(TDBChangeSet{ckLineElements, ckSurfaceElements});
  counts_ = EntityCounts(*db);
  BarElementCount = int32_t(counts_.Bars());
  SurfaceElementCount = int32_t(counts_.SurfaceTotal());
  DomainCount = int32_t(counts_.Domains);
}

// Returns null when there is no text to show, so callers that hang children on the result must
// check it: with a null parent a node lands at the top level.
TTreeNode* TModelTreeBuilder::AddNode(TTreeNode* parent, int32_t tableId, const std::string& text, int32_t overlayIndex) {
  if (!tree_) return nullptr;
  std::string s;
  // Headings have id -1, which GetNodeText does not handle, so they take the text passed in. For a
  // handled table the passed text is ignored, even if its own is empty.
  if (!GetNodeText(tableId, overlayIndex, false, s)) s = text;
  if (s.empty()) return nullptr;
  TTreeNode* n = parent ? tree_->Items()->AddChild(parent, s) : tree_->Items()->Add(nullptr, s);
  n->SetStateIndex(tableId);
  n->OverlayIndex = overlayIndex;
  n->Data = nullptr;
  return n;
}

void TModelTreeBuilder::AddModelTables(const std::vector<int32_t>& ids) {
  for (int32_t id : ids) AddNode(ModelRoot, id, "", 0);
}

void TModelTreeBuilder::Build() {
  if (!tree_) return;
  TKorvDataBase* db = Model();
  libraryFiles_ = std::make_unique<TSzelvenyFileList>();
  // The library files are listed before the tree is touched; AddLibraries reads the headers and
  // titles from this list.
  libraryFiles_->Create(libraryFolder_.empty() ? ProgramFolder() : libraryFolder_, 0);
  TTreeNodes* items = tree_->Items();
  items->BeginUpdate();
  items->Clear();
  // Clear has deleted the nodes these point to. A branch not built this time must read as null,
  // not as a node that is gone.
  ModelRoot = LoadCasesCategory = WeightsCategory = ResultsRoot = LibrariesRoot = nullptr;
  SectionLibrariesCategory = nullptr;
  LinearCategory = NonlinearCategory = nullptr;
  // One count of the model serves every text and the weights.
  TakeWeightCounts();
  // Bits of Categories: 1 the model, 2 its load cases, 4 the weights, 8 the results, 16 the
  // material and rebar libraries, 32 the section libraries.
  if (db && (Categories & 1)) {
    ModelRoot = AddNode(nullptr, -1, T(3146), 0);
    // The nodes appear in the order of this list, not by id. AddNode drops those whose table is
    // empty, apart from the few that are shown regardless.
    AddModelTables({45, 1, 3, 2, 4, 5, 6, 8, 9, 42, 43, 7, 19, 10, 11, 12});
    if (Categories & 2) AddLoadCases();
    AddModelTables({13, 2028});
    if (db->DesignCode().GetFlags().Has(1)) AddModelTables({14});
    AddModelTables({15});
    if (db->DesignCode().UsesCriticalCombinations()) AddModelTables({44});
    AddModelTables({16});
  }
  if (db && (Categories & 4)) {
    // Widened before adding, so that the sum of the three 32-bit counts cannot overflow.
    if (int64_t(BarElementCount) + SurfaceElementCount + DomainCount > 0) {
      // Without category 1 ModelRoot is null here, and the weights become a top-level branch of
      // their own.
      WeightsCategory = AddNode(ModelRoot, -1, T(3199), 0);
      for (int32_t id : {18, 20, 30}) AddNode(WeightsCategory, id, "", 0);
    }
  }
  // Results are left out while pending changes touch the result range, since they would then be
  // listed from sets about to change.
  if (db && (Categories & 8) && !db->PendingChanges.Meets(TDBChangeSet::Range(ckAllResults, ckNonlinearResults)))
    AddResults();
  if (Categories & (16 | 32)) AddLibraries();
  items->EndUpdate();
  defaultTableId_ = ResultsRoot ? 2000 : 45;
}

void TModelTreeBuilder::AddLoadCases() {
  TKorvDataBase* db = Model();
  const int64_t cases = db->LoadCases().Count();
  if (cases < 1) return;
  LoadCasesCategory = AddNode(ModelRoot, -1, T(1424), 0);
  const TDBTeherObj& loads = db->Loads();
  // Cases past the 99th get no node, as their table ids would leave the load table range.
  for (int32_t n = 1; n <= cases && n <= kMaxLoadCases; ++n) {
    TTeherEsetRec rec{};
    // A case that cannot be read, or has no loads, is passed over but keeps its number: if case 2
    // is empty, case 3 still has the ids from 3200.
    if (!db->LoadCases().GetLoadCase(n, rec) || rec.LoadCount <= 0) continue;
    // The name is read by its stored length, not up to a zero, and the length is held to the
    // field's size so that a bad one does not read past it.
    const std::string name(rec.Name, rec.NameLength < sizeof rec.Name ? rec.NameLength : sizeof rec.Name);
    TTreeNode* caseNode = AddNode(LoadCasesCategory, -1, name, 0);
    // A case with a blank name has no node; going on would put its tables at the top level.
    if (!caseNode) continue;
    const int32_t c = kFirstLoadTable + kLoadTablesPerCase * (n - 1);
    // Table kinds 1 and 11 stand directly under the case, the others under a group heading.
    AddNode(caseNode, c + 1, "", 0);
    AddNode(caseNode, c + 11, "", 0);
    auto group = [&](TLoadKinds kinds, int32_t text, std::initializer_list<int32_t> tables) {
      // Asked before the heading is made, because a heading has a fixed text and would show even
      // with nothing below it.
      if (!loads.CaseHasLoadOfKinds(n, kinds)) return;
      TTreeNode* g = AddNode(caseNode, -1, T(text), 0);
      for (int32_t k : tables) AddNode(g, c + k, "", 0);
    };
    group(LoadKinds({3, 4, 5, 6, 7, 10, 11, 12, 22, 23, 24}), 3241, {2, 3, 4, 5, 6});
    group(LoadKinds({16, 17, 18, 19, 33}), 3242, {7, 8, 9, 16});
    group(LoadKinds({25, 26, 27, 28, 29, 31, 32, 34}), 3243, {12, 13, 17, 18});
  }
}

// The design groups depend on the result page: concrete on page 3, steel on page 4, and steel for
// nonlinear results just when the design code has flag 32.
void TModelTreeBuilder::AddStaticGroups(TTreeNode* category, bool nonlinear) {
  TKorvDataBase* db = Model();
  const int32_t page = ModelTreeHooks().ResultPageKind ? ModelTreeHooks().ResultPageKind() : 0;
  std::vector<const TResultGroup*> groups{&kDisplacements, &kForces, &kStresses};
  if (page == 3) groups.push_back(&kConcrete);
  if (page == 4 && (!nonlinear || db->DesignCode().GetFlags().Has(32))) groups.push_back(&kSteel);
  for (const TResultGroup* g : groups) {
    TTreeNode* node = AddNode(category, -1, T(g->Text), 0);
    // Tables in the "Cases" lists go through AddResultTable and get a child for each fitting case;
    // the plain ones get a single node.
    for (int32_t id : nonlinear ? g->NonlinearCases : g->LinearCases) AddResultTable(node, id);
    for (int32_t id : nonlinear ? g->NonlinearPlain : g->LinearPlain) AddNode(node, id, "", 0);
  }
}

void TModelTreeBuilder::AddResults() {
  TKorvDataBase* db = Model();
  const TResultSets* sets = db->ResultSets();
  if (!sets) return;
  switch (View().AnalysisKind) {
    case 1: case 2: {
      // A set that was never made counts as empty. With no results at all the switch is left
      // before ResultsRoot is made, and Build then takes table 45 as the default.
      const int64_t linear = sets->StatikaI ? sets->StatikaI->ResultCount() : 0;
      const int64_t nonlinear = sets->StatikaII ? sets->StatikaII->ResultCount() : 0;
      if (linear + nonlinear < 1) break;
      ResultsRoot = AddNode(nullptr, -1, T(3148), 0);
      if (linear > 0) {
        LinearCategory = AddNode(ResultsRoot, -1, T(1515), 0);
        // Must be set before the groups are added: AddResultTable takes a case only if its
        // AnalysisKind equals this, which keeps linear and nonlinear cases under their own
        // headings.
        buildingKind_ = 1;
        AddStaticGroups(LinearCategory, false);
      }
      if (nonlinear > 0) {
        NonlinearCategory = AddNode(ResultsRoot, -1, T(1516), 0);
        buildingKind_ = 2;
        AddStaticGroups(NonlinearCategory, true);
        AddResultTable(NonlinearCategory, 2122);
      }
      buildingKind_ = 0;
      // A single equilibrium table stands beside the two headings, not one under each.
      AddNode(ResultsRoot, 2123, "", 0);
      break;
    }
    case 3: case 4: {
      // The modes of both vibration sets are added, so either one is enough to show the branch.
      const int64_t modes = (sets->RezgesI ? sets->RezgesI->ModeTotal() : 0) + (sets->RezgesII ? sets->RezgesII->ModeTotal() : 0);
      if (modes < 1) break;
      ResultsRoot = AddNode(nullptr, -1, T(3148), 0);
      TTreeNode* g = AddNode(ResultsRoot, -1, T(3225), 0);
      for (int32_t id : {2017, 2018, 2019}) AddNode(g, id, "", 0);
      break;
    }
    case 5: {
      if (!sets->Stabilitas || sets->Stabilitas->ModeTotal() < 1) break;
      ResultsRoot = AddNode(nullptr, -1, T(3148), 0);
      TTreeNode* g = AddNode(ResultsRoot, -1, T(3228), 0);
      for (int32_t id : {2020, 2021, 2022}) AddNode(g, id, "", 0);
      break;
    }
    default: break;
  }
}

// Decides whether a result case gets a child under a table. The tests run from general to
// particular, and a case refused early is not considered again.
bool TModelTreeBuilder::CaseQualifies(int32_t tableId, const TResultCaseEntry& e) const {
  TKorvDataBase* db = Model();
  // Hidden cases stay listed under the two displacement tables, 2000 and 2100, and are dropped
  // from the rest.
  if (tableId != 2000 && tableId != 2100 && IsResultCaseHidden(*db, e.AnalysisKind, e.CaseId, e.CaseKind)) return false;
  // Nonlinear cases of kinds 4 to 6 are shown for the nonlinear displacements alone.
  if (e.AnalysisKind == 2 && e.CaseKind >= 4 && e.CaseKind <= 6 && tableId != 2100) return false;
  // A result of 0 is what admits the case here.
  if (tableId == 2023 || tableId == 2115) return db->DesignCode().IsCaseKindAllowed(e.CaseKind) == 0;
  // These four tables, which ResultTableText offers when EnvelopeKind is not 0, take no case of
  // kind 0.
  if (IsOneOf(tableId, {2033, 2034, 2124, 2125})) return e.CaseKind != 0;
  if (tableId == 2037 || tableId == 2122) {
    const TModelTreeHooks& h = ModelTreeHooks();
    // Needs a nonlinear case of kind 0 and the hook's word that it has spring results; while the
    // hook is unset, no case qualifies.
    return e.AnalysisKind == 2 && e.CaseKind == 0 && h.HasNonlinearSpringResults &&
           h.HasNonlinearSpringResults(e.CaseId);
  }
  return true;
}

TTreeNode* TModelTreeBuilder::AddResultTable(TTreeNode* parent, int32_t tableId) {
  // -1 marks the table's own node, so that FindNodeCase can tell it from its case children,
  // numbered from 1. It stays even when no case qualifies.
  TTreeNode* node = AddNode(parent, tableId, "", -1);
  if (!node) return nullptr;
  const int32_t count = ResultCaseCount();
  for (int32_t n = 1; n <= count; ++n) {
    const TResultCaseEntry e = GetResultCase(n);
    // The child has the same table id; its case number makes GetNodeText return the case's caption
    // in place of the table's name.
    if (e.AnalysisKind == buildingKind_ && CaseQualifies(tableId, e)) AddNode(node, tableId, "", n);
  }
  return node;
}

void TModelTreeBuilder::AddLibraries() {
  LibrariesRoot = AddNode(nullptr, -1, T(3147), 0);
  if (Categories & 16) {
    TTreeNode* cat = AddNode(LibrariesRoot, -1, T(3169), 0);
    TTreeNode* materials = AddNode(cat, -1, T(3266), 0);
    for (int32_t id : {34, 46, 33, 48, 31, 36, 32, 47, 35}) AddNode(materials, id, "", 0);
    TTreeNode* rebars = AddNode(cat, -1, T(3267), 0);
    for (int32_t id : {40, 49, 39, 51, 37, 41, 38, 50}) AddNode(rebars, id, "", 0);
  }
  if (!(Categories & 32)) return;
  TTreeNode* cat = AddNode(LibrariesRoot, -1, T(3168), 0);
  SectionLibrariesCategory = cat;
  // Emptied before the files are looked at, so that entries of an earlier build do not give their
  // texts to ids handed out anew.
  libraryTables_.clear();
  // With no library files the category is left without profile types; ProfileTypeNode adds them
  // when one is first asked for.
  if (!libraryFiles_ || libraryFiles_->Count() == 0) return;
  TTreeNode* typeNodes[13];
  for (int32_t g = 0; g < 13; ++g) typeNodes[g] = AddNode(cat, -1, T(3278 + g), 0);
  int32_t perGroup[13] = {};
  for (int32_t i = 1; i <= libraryFiles_->Count(); ++i) {
    TSzelvLibHeader header{};
    // A file with an unreadable header or unknown family uses up no running number, so the ids
    // within a group stay without gaps.
    if (!libraryFiles_->GetHeader(i, header)) continue;
    const int32_t g = TypeIndexOfCode(header.Family);
    if (g < 0) continue;
    TLibraryTableEntry entry;
    // The second file of family 101 (g = 1) gets 100 * 2 + 2 = 202; CreateSectionLibraryGrid gets
    // g back as 202 / 100 - 1.
    entry.Id = 100 * (g + 1) + ++perGroup[g];
    entry.FileName = libraryFiles_->GetFileName(i);
    entry.TableName = libraryFiles_->GetTitle(i);
    entry.Caption = libraryFiles_->GetCaption(i);
    // Recorded before its node is added, because GetNodeText finds the text of a library table in
    // this list.
    libraryTables_.push_back(entry);
    AddNode(typeNodes[g], entry.Id, entry.TableName, 0);
  }
}

// The pointer leads into the vector, so it holds until libraryTables_ is next added to, cleared or
// trimmed.
TLibraryTableEntry* TModelTreeBuilder::FindLibraryTable(int32_t id) {
  for (TLibraryTableEntry& e : libraryTables_)
    if (e.Id == id) return &e;
  return nullptr;
}

void TModelTreeBuilder::RemoveLibraryTable(int32_t id) {
  // Takes away the entry alone; the node in the tree stays for the caller to delete.
  std::erase_if(libraryTables_, [id](const TLibraryTableEntry& e) { return e.Id == id; });
}

TTreeNode* TModelTreeBuilder::ProfileTypeNode(int32_t item) {
  TTreeNode* cat = SectionLibrariesCategory;
  if (!cat || item < 0 || item > 12) return nullptr;
  // After a build without library files the category has no children, so all 13 types are made
  // now, in the same order as in AddLibraries.
  if (!cat->HasChildren())
    for (int32_t g = 0; g < 13; ++g) AddNode(cat, -1, T(3278 + g), 0);
  // Only the category's own profile type nodes: a library may bear the
  // name of a profile type.
  const std::string text = T(3278 + item);
  for (TTreeNode* n = cat->getFirstChild(); n; n = n->getNextSibling())
    if (n->StateIndex() < 0 && n->Text() == text) return n;
  return nullptr;
}

bool TModelTreeBuilder::ModelTableText(int32_t id, bool forced, std::string& text) {
  TKorvDataBase* db = Model();
  const TEntityCounts& c = counts_;
  // For tables offered even when empty, so that a first row can be entered; count below hides an
  // empty table unless forced.
  auto always = [&](int32_t t, int64_t n) { text = T(t) + CountSuffix(n); };
  auto count = [&](int32_t t, int64_t n) { text = FormatCount(T(t), n, forced); };
  switch (id) {
    case 45: always(893, c.Materials); return true;
    case 1: always(898, c.Sections); return true;
    case 3: always(3187, c.References); return true;
    case 2: always(3181, db ? db->NodeCount() : 0); return true;
    case 4: count(3182, c.Lines[0]); return true;
    case 5: count(3183, c.Lines[1]); return true;
    case 6: count(3184, c.Lines[2]); return true;
    case 8: count(3188, c.Lines[3]); return true;
    case 9: count(3189, c.Lines[4]); return true;
    case 42: count(3190, c.Interfaces[1]); return true;
    case 43: count(3191, c.Interfaces[2]); return true;
    case 7: count(3185, c.SurfaceTotal()); return true;
    case 19: count(3186, c.Domains); return true;
    case 10: count(3192, c.NodalSupports); return true;
    case 11: count(3193, c.LineSupports + c.BedLines); return true;
    case 12: count(3194, c.SupportedSurfaces); return true;
    case 13: count(3196, db ? db->LoadCases().Count() : 0); return true;
    // Counts the load cases of Type 3 one by one. The id lies among the result tables, but
    // ResultTableText does not know it, so GetNodeText comes on to this method.
    case 2028: {
      int64_t n = 0;
      if (db)
        for (int64_t i = 1; i <= db->LoadCases().Count(); ++i) {
          TTeherEsetRec r{};
          if (db->LoadCases().GetLoadCase(i, r) && r.Type == 3) ++n;
        }
      count(3197, n);
      return true;
    }
    case 14: count(3198, db ? db->LoadGroups().Count() : 0); return true;
    case 15: always(3180, db ? db->Combinations().Count() : 0); return true;
    case 44: {
      text = T(3491);
      const int64_t n = db ? db->CriticalCombinations().Count() : 0;
      // This count is shown whether ShowCounts is on or off, unlike those made by CountSuffix.
      if (n > 0) text += " (" + std::to_string(n) + ")";
      return true;
    }
    case 16: text = TextIfAny(T(3233), c.Masses, forced); return true;
    // The three weight tables ignore forced: once their elements are gone the text is empty, and
    // RefreshTexts removes the node.
    case 18: text = int64_t(BarElementCount) + SurfaceElementCount + DomainCount >= 1 ? T(3200) : ""; return true;
    case 20: text = BarElementCount >= 1 ? T(3201) : ""; return true;
    case 30: text = int64_t(SurfaceElementCount) + DomainCount >= 1 ? T(3202) : ""; return true;
    // A material library and the rebar library of the same code share a text; they differ by the
    // heading they stand under.
    case 31: case 37: text = T(3170); return true;
    case 32: case 38: text = T(3171); return true;
    case 33: case 39: text = T(3172); return true;
    case 48: case 51: text = T(3173); return true;
    case 34: case 40: text = T(3174); return true;
    case 46: case 49: text = T(3175); return true;
    case 36: case 41: text = T(3177); return true;
    case 47: case 50: text = T(3178); return true;
    case 35: text = T(4798); return true;
    default: return false;
  }
}

// Returns true for each id it knows, even with an empty text: that means the table is known but
// not on offer now. False lets GetNodeText try ModelTableText.
bool TModelTreeBuilder::ResultTableText(int32_t id, bool forced, std::string& text) {
  TKorvDataBase* db = Model();
  if (!db) return false;
  const TEntityCounts& c = counts_;
  const TCodeFlags flags = db->DesignCode().GetFlags();
  const uint8_t code = db->DesignCode().CodeId();
  const uint8_t mode = View().EnvelopeKind;
  const int64_t surfaces = c.SurfaceTotal();
  auto ifAny = [&](int32_t t, int64_t n) { text = TextIfAny(T(t), n, forced); };
  // Ignores forced, so these texts go empty on a refresh as soon as the count is zero; those
  // through ifAny keep their name.
  auto ifAnyBuild = [&](int32_t t, int64_t n) { text = TextIfAny(T(t), n, false); };
  const bool designMode = mode >= 4 && mode <= 6;
  text.clear();
  switch (id) {
    case 2000: case 2100: text = T(3204); return true;
    case 2001: case 2101: ifAny(3205, c.Lines[1]); return true;
    case 2002: case 2102: ifAny(3210, c.Lines[0]); return true;
    case 2003: case 2103: ifAny(3207, c.Lines[1]); return true;
    case 2004: case 2104: ifAny(3209, c.Lines[1]); return true;
    case 2005: case 2105: ifAny(3211, c.Lines[2]); return true;
    case 2006: case 2106: ifAny(3213, c.Lines[0]); return true;
    case 2007: case 2107: ifAny(3214, c.Lines[1]); return true;
    case 2008: case 2108: ifAny(3216, c.Lines[1]); return true;
    case 2009: case 2109: ifAny(3217, c.Lines[2]); return true;
    case 2010: case 2110: ifAny(3218, surfaces); return true;
    case 2011: case 2111: ifAny(3219, surfaces); return true;
    case 2012: case 2112: ifAny(3220, c.NodalSupports); return true;
    case 2013: case 2113: ifAny(3221, c.LineSupports + c.BedLines); return true;
    case 2014: case 2114: ifAny(3222, c.SupportedSurfaces); return true;
    case 2015: case 2126: ifAny(3223, c.Lines[3]); return true;
    case 2016: case 2127: ifAny(3224, c.Lines[4]); return true;
    // When the condition fails the text stays empty from the clear above, and the table gets no
    // node.
    case 2033: case 2124: if (mode != 0) ifAny(3208, c.Lines[1]); return true;
    case 2034: case 2125: if (mode != 0) ifAny(3215, c.Lines[1]); return true;
    // Under design code 4 this table is offered for EnvelopeKind 4 to 6 alone; under other codes
    // the kind does not matter.
    case 2023: case 2115: if (code != 4 || designMode) ifAny(3232, surfaces); return true;
    case 2025: case 2116: if (flags.Has(19) || flags.Has(20) || flags.Has(21)) ifAny(3235, surfaces); return true;
    case 2036: if (flags.Has(25) || flags.Has(26) || flags.Has(27)) ifAnyBuild(3268, surfaces); return true;
    case 2117: if (flags.Has(13) || flags.Has(14) || flags.Has(15)) ifAnyBuild(3268, surfaces); return true;
    case 2037: case 2122: ifAnyBuild(3271, surfaces); return true;
    case 2038: if (flags.Has(30) && designMode) ifAny(3269, surfaces); return true;
    case 2128: if (flags.Has(30)) ifAny(3269, surfaces); return true;
    case 2024: case 2123: text = T(3234); return true;
    case 2029: case 2118: case 2030: case 2119: case 2031: case 2120: case 2032: case 2121:
      // Codes without steel texts give 0 and leave the text empty. Otherwise the table shows when
      // there are steel design parameters.
      if (const int32_t t = SteelText(id, code)) ifAnyBuild(t, c.SteelParams);
      return true;
    case 2017: case 2020: {
      // 2017 names the active vibration mode and 2020 the active buckling mode; the text is the
      // mode's own caption, and with no modes there is none.
      const int32_t modes = id == 2017 ? ActiveVibrationModeCount() : ActiveBucklingModeCount();
      if (modes >= 1) {
        std::string caption;
        if (id == 2017) ActiveVibrationModeCaption(false, caption);
        else ActiveBucklingModeCaption(false, caption);
        text = Trimmed(caption);
      }
      return true;
    }
    case 2018: case 2019: case 2021: case 2022: {
      const int32_t modes = id <= 2019 ? ActiveVibrationModeCount() : ActiveBucklingModeCount();
      // Fewest modes a table needs: 2 for 2018 and 2021, 1 for 2019, 0 for 2022. With a single
      // vibration mode 2019 is shown and 2018 is not.
      const int32_t least = (id == 2018 || id == 2021) ? 2 : id == 2019 ? 1 : 0;
      const int32_t t = id == 2018 ? 3226 : id == 2019 ? 3227 : id == 2021 ? 3229 : 3230;
      if (modes >= least) text = T(t) + CountSuffix(modes);
      return true;
    }
    default: return false;
  }
}

bool TModelTreeBuilder::LoadTableText(int32_t id, bool forced, std::string& text) {
  TKorvDataBase* db = Model();
  text.clear();
  if (!db) return true;
  // 3111 gives 111 / 100 + 1 = load case 2 and a remainder of 11 as the table kind.
  const int32_t loadCase = (id - kFirstLoadTable) / kLoadTablesPerCase + 1;
  const int32_t kind = (id - kFirstLoadTable) % kLoadTablesPerCase;
  // Kind 0 stands for the load case as a whole: its text is empty unless the case exists and has
  // loads.
  if (kind == 0) {
    TTeherEsetRec r{};
    if (loadCase <= db->LoadCases().Count() && db->LoadCases().GetLoadCase(loadCase, r) && r.LoadCount > 0)
      text = T(3240) + CountSuffix(db->Loads().CountLoadsOfKinds(loadCase, kAllLoadKinds));
    return true;
  }
  for (const TLoadTableRule& rule : kLoadTableRules)
    if (rule.Kind == kind) {
      text = FormatCount(T(rule.Text), db->Loads().CountLoadsOfKinds(loadCase, rule.Loads), forced);
      break;
    }
  return true;
}

// Chooses the text method by the id's range and returns whether the id was known. An empty text
// with true means that there is nothing to show, which AddNode takes as "no node".
bool TModelTreeBuilder::GetNodeText(int32_t tableId, int32_t overlayIndex, bool forced, std::string& text) {
  text.clear();
  bool handled = false;
  if (tableId >= kFirstLoadTable && tableId < kFirstLoadTable + kLoadTablesPerCase * kMaxLoadCases)
    handled = LoadTableText(tableId, forced, text);
  else if (tableId >= 2000 && tableId < 3000)
    handled = ResultTableText(tableId, forced, text) || ModelTableText(tableId, forced, text);
  else if (tableId > 100 && tableId < 2000) {
    for (const TLibraryTableEntry& e : libraryTables_)
      if (e.Id == tableId) {
        text = e.TableName;
        handled = true;
        break;
      }
  } else if (tableId >= 0)
    handled = ModelTableText(tableId, forced, text);
  // For a case child the table's text is worked out first and then replaced by the caption, so a
  // child vanishes with its table. A case number past the current count keeps the table's name.
  if (handled && overlayIndex > 0 && !text.empty() && overlayIndex <= ResultCaseCount()) {
    text.clear();
    ResultCaseEntryText(GetResultCase(overlayIndex), text);
  }
  return handled;
}

// Collapses the whole tree, then opens the top branches and the load cases by one level each,
// leaving what is below them closed.
void TModelTreeBuilder::ExpandDefaults() {
  if (!tree_) return;
  tree_->FullCollapse();
  for (TTreeNode* n : {ModelRoot, LibrariesRoot, ResultsRoot})
    if (n) n->Expand(false);
  if (LoadCasesCategory && LoadCasesCategory->HasChildren()) LoadCasesCategory->Expand(false);
}

// Returns the first match in tree order. A result table's own node comes before its case children
// with the same id, so that is the one found.
TTreeNode* TModelTreeBuilder::FindNode(int32_t tableId) const {
  if (!tree_) return nullptr;
  for (TTreeNode* n = tree_->Items()->GetFirstNode(); n; n = n->GetNext())
    if (n->StateIndex() == tableId) return n;
  return nullptr;
}

// The second key picks one of the nodes sharing a table id: -1 the table with cases, 1 and up a
// case, 0 a plain node.
TTreeNode* TModelTreeBuilder::FindNodeCase(int32_t tableId, int32_t overlayIndex) const {
  if (!tree_) return nullptr;
  for (TTreeNode* n = tree_->Items()->GetFirstNode(); n; n = n->GetNext())
    if (n->StateIndex() == tableId && n->OverlayIndex == overlayIndex) return n;
  return nullptr;
}

void TModelTreeBuilder::SetNodeText(TTreeNode* n, const std::string& text) {
  // Compared first, so that an unchanged text does not touch the control.
  if (n->Text() != text) n->SetText(text);
}

// Brings just the selected node up to date, as after an edit in its table. It renews counts_ but
// not the three weight counts, and it deletes nothing; RefreshTexts does both.
void TModelTreeBuilder::RefreshSelectedText() {
  if (!tree_) return;
  TTreeNode* n = tree_->Selected();
  if (!n || n->StateIndex() < 0) return;
  if (TKorvDataBase* db = Model()) counts_ = EntityCounts(*db);
  std::string text;
  GetNodeText(n->StateIndex(), n->OverlayIndex, true, text);
  SetNodeText(n, text);
}

namespace {
// Children before their parent.
void PostOrder(TTreeNode* n, const std::function<void(TTreeNode*)>& visit) {
  // The children are visited while their parent is still untouched, so OnNodeRemoval hears of them
  // before it hears of the parent.
  for (int i = 0; i < n->Count(); ++i) PostOrder(n->Item(i), visit);
  visit(n);
}
}  // namespace

void TModelTreeBuilder::RefreshTexts() {
  if (!tree_) return;
  TTreeNodes* items = tree_->Items();
  items->BeginUpdate();
  TakeWeightCounts();
  if (ModelRoot)
    PostOrder(ModelRoot, [this](TTreeNode* n) {
      // Headings have fixed texts that GetNodeText would return as empty, so they must be left
      // alone or they would be deleted below.
      if (n->StateIndex() < 0) return;
      std::string text;
      GetNodeText(n->StateIndex(), n->OverlayIndex, true, text);
      // The owner is told while the node still exists and has its old text, so it can let go of
      // the node in time.
      if (text.empty() && OnNodeRemoval) OnNodeRemoval(n);
      SetNodeText(n, text);
    });
  // From the last node to the first, so that a deleted parent takes no
  // node still to be visited with it.
  std::vector<TTreeNode*> empty;
  // Gathered first and deleted afterwards, since deleting a node during the walk would leave
  // GetNext without its starting point.
  for (TTreeNode* n = items->GetFirstNode(); n; n = n->GetNext())
    if (n->Text().empty()) empty.push_back(n);
  for (auto it = empty.rbegin(); it != empty.rend(); ++it) (*it)->Delete();
  items->EndUpdate();
}
