/*
 * Builds, empties and tears down the in-memory model, and holds its small services: counts, file
 * names, progress and error events, result-set lifetime and the change of design code. The
 * constructor only binds the record references; Create then makes every table and ends in Clear,
 * which brings the files, design code, tables, settings and result sets to the state of an empty
 * model. Most methods use the table pointers unchecked, so Create must come first. The design code
 * is held twice, as an object and as an id in ModelSettings, and AttachDesignCode sets the two
 * together.
 */
#include "model/core/KorvDataBase.h"

#include "foundation/background/GeomList.h"
#include "foundation/geometry/VectorGeom.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/stores/DataBaseUndo.h"
#include "foundation/stores/FileProcs.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DBSzamParamList.h"
#include "loads/data/DBTeherCsoportObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherKombObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DBTomegObj.h"
#include "loads/data/DBZelKomb.h"
#include "loads/data/MertKombListObj.h"
#include "loads/data/ModelCodeAccess.h"
#include "model/arch/ArchModell.h"
#include "model/core/ElementFilter.h"
#include "model/core/ChangeSet.h"
#include "model/core/KeptBlocks.h"
#include "model/core/ModelRecords.h"
#include "model/core/PendingOwners.h"
#include "model/core/ColumnSectionOwner.h"
#include "model/core/DesignStoreOwner.h"
#include "model/core/ReportStoreOwner.h"
#include "model/core/UnitDefaults.h"
#include "model/domains/DBRegioObj.h"
#include "model/nodes_lines/DBCspObj.h"
#include "model/nodes_lines/DBInterfaceObj.h"
#include "model/nodes_lines/DBSzerkVonalElemObj.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "model/properties/DBAcelParamObj.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBFuggvenyObj.h"
#include "model/properties/DBMerevTestObj.h"
#include "model/properties/DBReferenciaObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/stores/DBDimensionObj.h"
#include "model/stores/DBErrorList.h"
#include "results/store/ResultSets.h"
#include "results/store/TeherKapcsObj.h"
#include "model/stores/DBJointObj.h"
#include "model/stores/DBMetszoSikObj.h"
#include "model/stores/DBVonalzokObj.h"
#include "model/stores/PerspObj.h"
#include "foundation/stores/MinMax.h"

namespace {

// Record sizes and page sizes of the view-related stores.
struct TViewStoreShape {
  // Handed to CreatePaged unchanged as its first argument, with page as the second.
  int32_t record;
  int32_t page;
};
// Indexed by TViewStore, so the rows must keep the order of that enum: vsViewStates is 2 and takes
// {27101, 10}. A row too many does not compile, but a row too few passes silently and leaves {0,
// 0} for the last store.
constexpr TViewStoreShape kViewStoreShapes[TKorvDataBase::vsCount] = {
    {24, 5}, {17, 10}, {27101, 10}, {1, 50}, {1, 20}, {1, 20}, {6, 20}, {6, 20}, {1, 50}, {1, 50},
};

}  // namespace

// Completed here and not in the header, so that users of the database need not include the headers
// of these records. The public references of the class point into this block, and a new record
// needs a member here, a reference in the class and a binding in the constructor.
struct TKorvDataBase::THeldRecords {
  TDBChangeSet PendingChanges;
  // The empty braces give this record and those below defined values from the start, since the
  // references can be read before Clear has filled in the defaults.
  TModelSettingsRec ModelSettings{};
  TViewSettingsRec ViewSettingsA{};
  TViewSettingsRec ViewSettingsB{};
  TUnitSystem UnitSettings{};
  TProjectDataRec ProjectData{};
  TGravityRec Gravity{};
  TDBChangeSet BatchStale;
  TVector3 ExtentsMin{}, ExtentsMax{};
};

// Members are initialised in the order the class declares them, not the order of this list. held_
// is declared first, so the block exists before any reference is bound to it; moving its
// declaration down would bind them through a pointer not yet set.
TKorvDataBase::TKorvDataBase()
    : held_(new THeldRecords()),
      PendingChanges(held_->PendingChanges),
      ModelSettings(held_->ModelSettings),
      ViewSettingsA(held_->ViewSettingsA),
      ViewSettingsB(held_->ViewSettingsB),
      UnitSettings(held_->UnitSettings),
      ProjectData(held_->ProjectData),
      Gravity(held_->Gravity),
      batchStale_(held_->BatchStale),
      extentsMin_(held_->ExtentsMin),
      extentsMax_(held_->ExtentsMax),
      kept_(new TKeptBlocks) {}

// Answers from the settings record, not from the object. During ChangeDesignCode it therefore
// still gives the old id until AttachDesignCode runs.
uint8_t TKorvDataBase::GetDesignCode() const { return ModelSettings.DesignCode; }

double TKorvDataBase::ModelTolerance() const { return ModelSettings.EditTolerance; }

void TKorvDataBase::SetElementFilter(std::unique_ptr<TElementFilter> filter) { elementFilter_ = std::move(filter); }

std::unique_ptr<TElementFilter> TKorvDataBase::TakeElementFilter() { return elementFilter_.take(); }

// The resets fix an order that the reverse order of declaration would not give. Members not named
// here, such as combinations_, codeAccess_ and kept_, go after the body, and held_ goes last, so
// the record references stay valid throughout.
TKorvDataBase::~TKorvDataBase() {
  // The design stores read the model and its results: they go before both.
  designStores_.reset();
  // The report store goes first: it still asks the model for its folders.
  reportStore_.reset();
  // The column sections renumber the lines when a section goes: they go
  // while the lines are still there.
  columnSections_.reset();
  elementFilter_.reset();
  // The code object was made with a bare pointer to codeAccess_, so it goes first; codeAccess_
  // lives until the members are destroyed.
  designCode_.reset();
  loads_.reset();
  loadCases_.reset();
  // The tables go before the files, which CloseFiles may delete when empty.
  errors_.reset();
  domains_.reset();
  surfaces_.reset();
  lines_.reset();
  nodes_.reset();
  joints_.reset();
  perspectives_.reset();
  rulers_.reset();
  materials_.reset();
  rebarSteels_.reset();
  sections_.reset();
  references_.reset();
  supports_.reset();
  parts_.reset();
  sectionLines_.reset();
  sectionPlanes_.reset();
  dimensions_.reset();
  arch_.reset();
  background_.reset();
  tablaParam_.reset();
  for (auto& s : viewStores_) s.reset();
  undo_.reset();
  // A destructor is noexcept by default, so an exception leaving it would end the program. A
  // failed close is swallowed instead.
  try {
    CloseFiles();
  } catch (...) {
  }
}

// A new table must be made before the closing Clear, which runs through all tables without testing
// for null. Only the report store and the column sections may be missing.
void TKorvDataBase::Create() {
  undo_ = std::make_unique<TDataBaseUndo>();
  undo_->Create(UndoLevelsSetting());
  // Both handlers capture this. The database owns the history and frees it in its destructor, so
  // they cannot be called on a dead model.
  undo_->OnRestore = [this](TDataBaseUndo* sender, TUndoStepRec& step) { UndoRestore(sender, step); };
  undo_->OnSave = [this](TDataBaseUndo* sender, TUndoStepRec& step) { UndoStore(sender, step); };
  errors_ = std::make_unique<TDBErrorList>(this);
  auto codeAccess = std::make_unique<TModelCodeAccess>(*this);
  critical_ = std::make_unique<TDBMertKombListObj>();
  // The lists' labels name their cases as the load tables do.
  critical_->Names = &codeAccess->CaseNames();
  // Moving the pointer leaves the object where it is, so the address just given to
  // critical_->Names stays good. critical_ is declared after codeAccess_ and is thus destroyed
  // before it.
  codeAccess_ = std::move(codeAccess);
  nodes_ = std::make_unique<TDBCspObj>();
  nodes_->Create(this);
  lines_ = std::make_unique<TDBVonalObj>();
  lines_->Create(this);
  surfaces_ = std::make_unique<TDBFeluletObj>();
  surfaces_->Create(true, this);
  domains_ = std::make_unique<TDBRegioObj>();
  domains_->Create(this);
  materials_ = std::make_unique<TDBAnyagObj>();
  materials_->Create(this);
  sections_ = std::make_unique<TDBSzelvenyObj>();
  sections_->Create(this);
  references_ = std::make_unique<TDBReferenciaObj>();
  references_->Create(this);
  supports_ = std::make_unique<TDBTamaszObj>();
  supports_->Create(this);
  loadCases_ = std::make_unique<TDBTeherEsetObj>();
  loadCases_->Create(this);
  loads_ = std::make_unique<TDBTeherObj>();
  loads_->Create(this);
  loadGroups_ = std::make_unique<TDBTeherCsoportObj>();
  loadGroups_->Create(this);
  combinations_ = std::make_unique<TDBTeherKombObj>();
  combinations_->Create(this);
  exchange_ = std::make_unique<TDBZelKomb>();
  exchange_->Create(this);
  masses_ = std::make_unique<TDBTomegObj>();
  masses_->Create(this);
  analysisParams_ = std::make_unique<TDBSzamParamList>();
  analysisParams_->Create(this);
  // Index 0 is linear and 1 nonlinear, the same order EnvelopeFlags(bool) uses to choose.
  for (int k = 0; k < 2; ++k) {
    envelopeFlags_[size_t(k)] = std::make_unique<TTeherKapcsObj>();
    envelopeFlags_[size_t(k)]->Create(*this, k == 0 ? rblk::kLinearEnvelopeFlags : rblk::kNonlinearEnvelopeFlags);
  }
  parts_ = std::make_unique<TDBReszletObj>();
  parts_->Create(this);
  sectionLines_ = std::make_unique<TDBMetszetObj>();
  sectionLines_->Create(this);
  sectionPlanes_ = std::make_unique<TDBMetszoSikObj>();
  sectionPlanes_->Create(this);
  steelParams_ = std::make_unique<TDBAcelParamObj>();
  steelParams_->Create(this);
  functions_ = std::make_unique<TDBFuggvenyObj>();
  functions_->Create();
  rigidBodies_ = std::make_unique<TDBMerevTestObj>();
  rigidBodies_->Create(this);
  interfaces_ = std::make_unique<TDBInterfaceObj>();
  interfaces_->Create(this);
  members_ = std::make_unique<TDBSzerkVonalElemObj>();
  members_->Create(this);
  dimensions_ = std::make_unique<TDBDimensionObj>();
  dimensions_->Create(this);
  arch_ = std::make_unique<TArchModell>(this);
  joints_ = std::make_unique<TDBJointObj>();
  joints_->Create(this);
  perspectives_ = std::make_unique<TPerspObj>();
  perspectives_->Create();
  rulers_ = std::make_unique<TDBVonalzokObj>();
  rulers_->Create(this);
  rebarSteels_ = std::make_unique<TDBBetonacelObj>();
  rebarSteels_->Create(this);
  background_ = std::make_unique<TGeomList>();
  // A drawing read again changes what the model shows and saves.
  background_->OnChanged = [this] { Changed({ckModified}); };
  background_->Layers().OnLayersRenumbered = [this](TLayerListFile* l, TSwapLong& map) { LayersRenumbered(l, map); };
  background_->Layers().OnLayerAdded = [this](TLayerListFile* l, int32_t i, const TLayerRec& r) { LayerAdded(l, i, r); };
  // Every drawing brings its own layers, so removing one drawing never
  // takes a layer (and its items) that another drawing or the model uses.
  background_->Layers().DuplicateCheck = false;
  tablaParam_ = std::make_unique<TTablaParam>();
  tablaParam_->Create();
  for (int k = 0; k < vsCount; ++k) {
    viewStores_[k] = std::make_unique<TSwapFile>();
    viewStores_[k]->CreatePaged(kViewStoreShapes[k].record, kViewStoreShapes[k].page);
  }
  // The factories are optional hooks. Without one the pointer stays null, which is why ClearTables
  // tests these two before use. They are made ahead of Clear so that it empties them too.
  if (owners::ReportStoreFactory) reportStore_ = owners::ReportStoreFactory(*this);
  if (owners::ColumnSectionFactory) columnSections_ = owners::ColumnSectionFactory(*this);
  Clear();
}

void TKorvDataBase::ClearViewStores() {
  for (auto& s : viewStores_) s->Clear();
}

// Empties the entity tables and what is kept beside them, but not the undo history, the view
// stores, the settings records or the design-code object; Clear deals with those itself.
void TKorvDataBase::ClearTables() {
  critical_->Clear();
  loads_->Clear();
  loadCases_->Clear();
  loadGroups_->Clear();
  combinations_->Clear();
  // This one is reset by running Create on the existing object again, not by a Clear.
  exchange_->Create(this);
  masses_->Clear();
  analysisParams_->Clear();
  for (auto& flags : envelopeFlags_) flags->Clear();
  nodes_->Clear();
  lines_->Clear();
  surfaces_->Clear();
  domains_->Clear();
  materials_->Clear();
  sections_->Clear();
  joints_->Clear();
  perspectives_->Clear();
  rulers_->Clear();
  references_->Clear();
  supports_->Clear();
  parts_->Clear();
  sectionLines_->Clear();
  sectionPlanes_->Clear();
  steelParams_->Clear();
  functions_->Clear();
  rigidBodies_->Clear();
  interfaces_->Clear();
  members_->Clear();
  dimensions_->ClearTable();
  rebarSteels_->Clear();
  background_->Clear();
  // The mask keeps the low 24 bits, so 0xFF112233 becomes 0x112233 and the value always fits a
  // positive int32_t. Without program settings the colour is 0.
  background_->DefaultColor =
      ProgramSettings ? int32_t(ProgramSettings->GetBackgroundLayerColor() & 0xFFFFFF) : 0;
  kept_->Clear();
  arch_->Clear();
  // The mark belonged to the blocks of the model now gone; left set, it would carry over to the
  // empty one.
  archKept_ = false;
  if (reportStore_) reportStore_->Clear();
  if (columnSections_) columnSections_->Clear();
  tablaParam_->Clear();
  tablaParamRepaired_ = false;
}

// The order matters: result sets go before the files they were built over, the design code is
// attached before its id is read for the settings, and new result sets come only after NewFiles
// and the defaults.
void TKorvDataBase::Clear() {
  // Raised first, so that anything cached under the old serial no longer matches.
  ++changeSerial_;
  FreeResultSets();
  ReadOnly = false;
  NewFiles();
  FromStream = false;
  StreamName.clear();
  FromRecovery = false;

  AttachDesignCode(CreateDesignCode(dcHungarian));
  ClearTables();

  FileMajor = 7;
  FileMinor = 0;
  // One reading of the clock serves both, so a new model has equal created and changed times.
  CreatedTime = ChangedTime = UndoTimeNow();

  ProjectData.First.Set(DocumentText(kTextProjectFirst));
  ProjectData.Second.Set(DocumentText(kTextProjectSecond));
  // A unit vector pointing down the z axis, and the acceleration in m/s².
  Gravity = TGravityRec{{0, 0, -1}, 9.81};

  // Steps recorded for the old model would restore records into a model they do not belong to.
  undo_->Clear();
  ClearViewStores();

  int32_t width, height;
  ScreenSize(width, height);
  // The defaults are written over the whole record's owner, so the id of the attached code is
  // passed in to keep record and object in agreement.
  DefaultModelSettings(ModelSettings, designCode_->CodeId(), width, height);
  DefaultViewSettingsA(ViewSettingsA);
  DefaultViewSettingsB(ViewSettingsB);
  SetUnitDefaults(*this);

  CreateResultSets();
  // Assigned, not added: kinds that were pending before, or were raised by the steps above, are
  // replaced by this fixed set.
  PendingChanges = kAfterLoadChanges;
}

// --- Counts ---

int64_t TKorvDataBase::NodeCount() const { return nodes_->Count(); }
int64_t TKorvDataBase::LineCount() const { return lines_->Count(); }
int64_t TKorvDataBase::SurfaceCount() const { return surfaces_->Count(); }
int64_t TKorvDataBase::LoadGroupCount() const { return loadGroups_->Count(); }
int64_t TKorvDataBase::LoadCaseCount() const { return loadCases_->Count(); }
int64_t TKorvDataBase::CombinationCount() const { return combinations_->Count(); }
// Gives 0 both without a file and for a file without blocks; HasModelFile tells the two apart.
int64_t TKorvDataBase::ModelFileBlockCount() const { return modelFile_ ? modelFile_->Count() : 0; }
int64_t TKorvDataBase::ResultFileBlockCount() const { return resultFile_ ? resultFile_->Count() : 0; }

// Gives 0 while the result sets are freed, and also when they were made without a result file.
int64_t TKorvDataBase::ResultSetTotal() const {
  return resultSetObjects_ ? resultSetObjects_->ResultTotal() : 0;
}

// Sums the per-kind counts of kinds 1 to 4, so a surface record of another kind would count in
// SurfaceCount but not here.
int64_t TKorvDataBase::SurfaceElementTotal() const {
  int64_t n = 0;
  for (uint8_t kind = 1; kind <= 4; ++kind) n += surfaces_->KindCount(kind);
  return n;
}

// --- Names ---

std::string TKorvDataBase::GetFileName() const {
  // The stream name wins even when a model file is open. The last fallback only composes a path
  // from ModelName, and no such file need exist.
  if (FromStream) return StreamName;
  if (HasModelFile()) return modelFile_->GetFileName();
  return ModelDir + ModelName + ".kvs";
}

std::string TKorvDataBase::GetModelFolder() const {
  const std::string name = GetFileName();
  // Only a forward slash counts as separator, and it stays in the answer: "/m/hall.kvs" gives
  // "/m/", while "hall.kvs" gives an empty string.
  const size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string TKorvDataBase::GetImagesFolderName() const {
  std::string name = NameAfterLastBackslash(GetFileName());
  StripExtension(name);
  return "Images_" + name + "/";
}

std::string TKorvDataBase::GetImagesFolder() {
  std::string name = GetImagesFolderName();
  // The name always ends in "/", so there is a character to remove. For "Images_hall/" the member
  // keeps "Images_hall", and the slash is put back in the returned path.
  name.pop_back();
  ImagesFolderName = name;
  return GetModelFolder() + name + "/";
}

// --- Progress and errors ---

void TKorvDataBase::ProgressBegin(int32_t textId, double maximum) {
  if (OnProgressBegin) OnProgressBegin(this, textId, maximum);
}

void TKorvDataBase::ProgressStep() {
  if (OnProgressStep) OnProgressStep(this);
}

void TKorvDataBase::ProgressPosition(double position) {
  if (OnProgressPosition) OnProgressPosition(this, position);
}

void TKorvDataBase::ProgressEnd() {
  if (OnProgressEnd) OnProgressEnd(this);
}

// With start false the text is ignored and the running bar is finished. The maximum is 0 because
// no steps are counted in this mode.
void TKorvDataBase::ProgressText(const std::string& text, bool start) {
  if (!ProgressBar) return;
  if (start) ProgressBar->Start(text, true, 0);
  else ProgressBar->Finish();
}

void TKorvDataBase::ProgressBarStart(int32_t textId, int32_t maximum) {
  progressSteps_ = 0;
  progressMax_ = maximum;
  if (ProgressBar) ProgressBar->Start(ProgramText(textId), true, maximum);
}

void TKorvDataBase::ProgressBarStep() {
  // Counts even without a bar, so one lent halfway is set to the true position. ProgressBarStart
  // must run first, or the count goes on from the last operation.
  ++progressSteps_;
  if (ProgressBar) ProgressBar->SetPosition(progressSteps_);
}

void TKorvDataBase::ProgressBarFinish() {
  if (ProgressBar) ProgressBar->Finish();
}

void TKorvDataBase::ClearErrors() { errors_->Clear(); }

void TKorvDataBase::ShowErrors(int32_t code) {
  // Without a handler the records stay in the list, so nothing is lost unseen. With one, they are
  // cleared as soon as it returns and are not shown twice.
  if (errors_->Count() == 0 || !OnShowErrors) return;
  OnShowErrors(this, code);
  errors_->Clear();
}

// Only announces that errors are waiting. Unlike ShowErrors it keeps them in the list.
void TKorvDataBase::ReportErrors(int32_t code) {
  if (errors_->Count() > 0 && OnErrorsPending) OnErrorsPending(this, code);
}

void TKorvDataBase::ErrorMessage(int32_t code, int32_t param1, int32_t param2,
                                 const std::string& text) {
  if (OnErrorMessage) OnErrorMessage(this, code, param1, param2, text);
}

void TKorvDataBase::PostErrorMessage(int32_t code, int32_t param1, int32_t param2,
                                     const std::string& text) {
  if (OnPostError) OnPostError(this, code, param1, param2, text);
}

// A notice raised while SuppressDesignNotices is set is dropped, not queued, as in the three
// methods below. Code that sets the flag must send the notice itself afterwards if it is still
// wanted.
void TKorvDataBase::NotifyPlacedReinforcement() {
  if (!SuppressDesignNotices && OnPlacedReinforcementChanged) OnPlacedReinforcementChanged(this);
}

void TKorvDataBase::NotifyReinforcement() {
  if (!SuppressDesignNotices && OnReinforcementChanged) OnReinforcementChanged(this);
}

void TKorvDataBase::NotifyCrackWidths() {
  if (!SuppressDesignNotices && OnCrackWidthsChanged) OnCrackWidthsChanged(this);
}

void TKorvDataBase::NotifySteelDesign() {
  if (!SuppressDesignNotices && OnSteelDesignChanged) OnSteelDesignChanged(this);
}

// --- Result sets ---

void TKorvDataBase::SetDesignStores(std::unique_ptr<TDesignStoreOwner> stores) { designStores_ = std::move(stores); }

// Frees first, so a second call replaces the sets. Without a result file resultSets_ still becomes
// true while ResultSets() stays null, so callers must test the pointer and not rely on
// ResultSetsExist.
void TKorvDataBase::CreateResultSets() {
  FreeResultSets();
  owners::CreateResultSets(*this);
  if (resultFile_) resultSetObjects_ = std::make_unique<TResultSets>(*this, *resultFile_);
  resultSets_ = true;
}

void TKorvDataBase::FreeResultSets() {
  // The flag keeps the owners' hook from running for sets that were never made, as in the first
  // Clear. It runs while the TResultSets object is still alive.
  if (resultSets_) owners::FreeResultSets(*this);
  resultSetObjects_.reset();
  resultSets_ = false;
}

void TKorvDataBase::ResetResultScales() { ResetResultScales(1, kResultIdCount); }

void TKorvDataBase::ResetResultScales(int32_t firstId, int32_t lastId) {
  // Ids count from 1 and the array from 0, and the range is clamped at both ends: ids 0 to 2 clear
  // entries 0 and 1. A first id above the last clears nothing.
  for (int32_t id = std::max(firstId, 1); id <= std::min(lastId, kResultIdCount); ++id)
    ModelSettings.ResultScales[id - 1] = 0;
}

// --- Design code ---

std::unique_ptr<TDBSzabvanyObj> TKorvDataBase::CreateDesignCode(int32_t codeId) {
  // The leading :: picks the free function; without it the name would find this member. The new
  // object gets a bare pointer to codeAccess_, which must outlive it.
  return ::CreateDesignCode(codeAccess_.get(), codeId);
}

// The code must not be null, since it is read at once. The id is taken from the object, so the
// settings name the code that was really made.
uint8_t TKorvDataBase::AttachDesignCode(std::unique_ptr<TDBSzabvanyObj> code) {
  designCode_ = std::move(code);
  ModelSettings.DesignCode = designCode_->CodeId();
  return ModelSettings.DesignCode;
}

void TKorvDataBase::SetDesignCode(uint8_t codeId) {
  // Compares with the object, not the settings; when there is no object yet, the change always
  // goes ahead.
  if (designCode_ && codeId == designCode_->CodeId()) return;
  ChangeDesignCode(codeId);
}

// Each conversion needs the old and the new id, and GetDesignCode supplies the old one only until
// the new object is attached.
void TKorvDataBase::ChangeDesignCode(uint8_t codeId) {
  // The load groups, load cases and steel design parameters convert
  // themselves (the combinations keep their factors, which no code rules;
  // the combination exchange drops the library's settings); the element
  // tables clear the design data of the old code.
  loadGroups_->SetDesignCode(GetDesignCode(), codeId);
  loadCases_->SetDesignCode(GetDesignCode(), codeId);
  // Record numbers run from 1, the array from 0. The records stay in place and only lose their
  // Defined mark, so references to them by number still hold.
  for (int64_t i = 1; i <= surfaces_->Params().Count(); ++i) surfaces_->Params().Records()[i - 1].Defined = 0;
  domains_->ClearReinforcementFlags();
  lines_->ClearDesignParams();
  steelParams_->ConvertToCode(GetDesignCode(), codeId);
  // After the cases: the seismic cases they drop may empty the exchange,
  // which must still end on the new code's combinator.
  exchange_->SetDesignCode(GetDesignCode(), codeId);
  Changed(TDBChangeSet{23, 26, 28} | TDBChangeSet::Range(67, 74));
  // Must stay last: done earlier, the conversions above would get the new id as both old and new.
  AttachDesignCode(CreateDesignCode(codeId));
}
