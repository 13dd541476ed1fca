// The model as blocks of a packed file, in a fixed order of table groups
// selected by a mask: the whole model file (mask 1, with its header), the
// recovery files (every group but the header's) and the undo snapshots (the
// groups a step may change). Blocks whose owners are still to come are
// written back as they were read, at their owners' places.
#include <cstdio>

#include "foundation/background/GeomList.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/UnitSystem.h"
#include "foundation/stores/DataBaseUndo.h"
#include "foundation/stores/MinMax.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DBSzamParamList.h"
#include "loads/data/DBTeherCsoportObj.h"
#include "loads/data/DBTeherEsetObj.h"
#include "loads/data/DBTeherKombObj.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/DBTomegObj.h"
#include "loads/data/DBZelKomb.h"
#include "loads/data/MertKombListObj.h"
#include "model/arch/ArchModell.h"
#include "model/core/ColumnSectionOwner.h"
#include "model/core/KeptBlocks.h"
#include "model/core/KorvDataBase.h"
#include "model/core/ModelRecords.h"
#include "model/stores/DBMetszoSikObj.h"
#include "model/core/PendingOwners.h"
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
#include "model/properties/DBVasParObj.h"
#include "model/stores/DBDimensionObj.h"
#include "results/store/TeherKapcsObj.h"
#include "model/stores/DBReszletObj.h"
#include "model/stores/DBErrorList.h"
#include "model/stores/DBJointObj.h"
#include "model/stores/DBVonalzokObj.h"
#include "model/stores/PerspObj.h"
#include "model/surfaces/DBFeluletObj.h"

namespace {

// Group selectors: a group is read and written when the mask meets it.
constexpr uint16_t kHeaderGroup = 0x0001;
constexpr uint16_t kSettingsGroup = 0x0801;
constexpr uint16_t kNodeGroup = 0x0003;
constexpr uint16_t kLineGroup = 0x0083;
constexpr uint16_t kBackgroundGroup = 0x0023;
constexpr uint16_t kDimensionGroup = 0x1001;
constexpr uint16_t kElementGroup = 0x0007;
constexpr uint16_t kColumnGroup = 0x0047;
constexpr uint16_t kLoadGroup = 0x001F;
constexpr uint16_t kCombinationGroup = 0x0017;
constexpr uint16_t kJointGroup = 0x4001;
constexpr uint16_t kArchGroup = 0x0021;
constexpr uint16_t kPerspectiveGroup = 0x0103;
constexpr uint16_t kViewAidGroup = 0x2103;
constexpr uint16_t kReportGroup = 0x2001;
constexpr uint16_t kViewStoreGroup = 0x0601;

// Blocks of the view-related stores, in the order of the stores.
constexpr uint16_t kViewStoreBlocks[TKorvDataBase::vsCount] = {303, 304, 616, 403, 404,
                                                               479, 612, 613, 614, 615};
constexpr uint16_t kViewStateCopyBlock = 456;

// Blocks kept for their owners, group by group, in writing order.
constexpr uint16_t kDesignParamBlock = 551;
// The column layouts of the tables: one block holding the whole layout store.
constexpr uint16_t kTableLayoutBlock = 366;
constexpr uint16_t kBackgroundBlock = 606;
// Placed reinforcement: the first index block, the summaries, the first data
// block (the four layers' blocks follow two apart).
constexpr uint16_t kSurfaceBars[3] = {531, 670, 532};
constexpr uint16_t kDomainBars[3] = {539, 671, 540};
constexpr std::initializer_list<uint16_t> kColumnBlocks = {555, 417};
// The architectural model's blocks could not be read (kept as they were).
constexpr int32_t kErrorBadArchBlocks = 105;
constexpr std::initializer_list<uint16_t> kArchBlocks = {463, 396, 397, 398, 399, 464,
                                                         556, 557, 402, 436, 437, 438};
// The report store with its snapshot, text block and picture stores.
constexpr std::initializer_list<uint16_t> kReportBlocks = {
    620, 621, 622, 623, 624, 625, 626, 627, 628, 629, 630, 631, 632, 633, 634, 635, 636, 637, 638, 639, 640, 641,
    642, 643, 644, 645, 646, 647, 648, 649, 650, 651, 652, 653, 654, 655, 656, 657, 658, 659, 660, 661, 662};

bool Selects(uint16_t mask, uint16_t group) { return (mask & group) != 0; }

template <class T>
void WriteRecord(TPackedFile& file, uint16_t id, const T& record) {
  file.WriteBlock(id, &record, int32_t(sizeof record));
}

// A fixed record is read only from a block of exactly its size; otherwise it
// keeps what it had.
template <class T>
bool ReadRecord(TPackedFile& file, uint16_t id, T& record) {
  T read;
  if (!file.ReadBlock(id, &read, int32_t(sizeof read))) return false;
  record = read;
  return true;
}

// Ends a progress run also when an exception passes.
class TProgressRun {
 public:
  explicit TProgressRun(std::function<void()> finish) : finish_(std::move(finish)) {}
  ~TProgressRun() { finish_(); }

 private:
  std::function<void()> finish_;
};

}  // namespace

void TKorvDataBase::WriteSections(TPackedFile& file, TPackedFile* result, uint16_t mask,
                                  bool setChangedTime) {
  const bool whole = Selects(mask, kHeaderGroup);
  ProgressBarStart(whole ? kTextWritingModel : kTextWritingSections, 7);
  TProgressRun run([this] { ProgressBarFinish(); });

  if (whole) {
    FileMajor = 7;
    FileMinor = 0;
    WriteRecord(file, kHeaderBlock, CurrentFileHeader());
    if (setChangedTime) ChangedTime = UndoTimeNow();
    WriteRecord(file, kTimeStampBlock, TTimeStampRec{CreatedTime, ChangedTime});
    WriteRecord(file, kUnitSettingsBlock, UnitSettings);
  }
  if (Selects(mask, kSettingsGroup)) {
    WriteRecord(file, kModelSettingsBlock, ModelSettings);
    WriteRecord(file, kViewSettingsABlock, ViewSettingsA);
    WriteRecord(file, kViewSettingsBBlock, ViewSettingsB);
    WriteRecord(file, kProjectDataBlock, ProjectData);
    designCode_->WriteParams(file, kDesignParamBlock);
    WriteRecord(file, kGravityBlock, Gravity);
    tablaParam_->SaveToBlock(file, kTableLayoutBlock);
  }
  if (Selects(mask, kNodeGroup)) nodes_->SaveToPacked(file);
  if (Selects(mask, kLineGroup)) {
    lines_->SaveToPacked(file, whole);
    members_->SaveToPacked(file);
  }
  if (Selects(mask, kBackgroundGroup)) background_->SaveToPacked(file, kBackgroundBlock);
  ProgressBarStep();

  if (Selects(mask, kDimensionGroup)) dimensions_->SaveToModelFile(file);
  if (Selects(mask, kElementGroup)) {
    surfaces_->SaveToPacked(file, whole);
    surfaces_->Distribution().SaveToFile(file, kSurfaceBars[0], whole, kSurfaceBars[1], kSurfaceBars[2]);
    domains_->SaveToFile(file, whole);
    domains_->Distribution().SaveToFile(file, kDomainBars[0], whole, kDomainBars[1], kDomainBars[2]);
    interfaces_->SaveToFile(file);
    materials_->SaveToPacked(file, kMaterialBlock);
    sections_->SaveToFile(file, kModelBlocks);
    rebarSteels_->SaveToPacked(file, kRebarSteelBlock);
    references_->SaveToFile(file);
    functions_->SaveToFile(file);
    steelParams_->SaveToFile(file);
    supports_->SaveToFile(file);
    rigidBodies_->SaveToFile(file);
  }
  if (Selects(mask, kColumnGroup)) {
    // Blocks that failed the list's check go back as they were read, until
    // the engineer makes column sections anew.
    bool kept = !columnSections_;
    for (uint16_t id : kColumnBlocks) kept = kept || kept_->Has(id);
    if (kept && (!columnSections_ || columnSections_->SectionCount() == 0)) kept_->Write(file, kColumnBlocks);
    else columnSections_->SaveToModelFile(file);
  }
  if (Selects(mask, kJointGroup)) joints_->SaveToPacked(file, kJointBlock);
  ProgressBarStep();

  if (Selects(mask, kLoadGroup)) {
    loads_->WriteToModelFile(file);
    loadCases_->WriteToModelFile(file, (mask & 0x0018) != 0);
  }
  if (Selects(mask, kCombinationGroup)) {
    exchange_->WriteToModelFile(file);
    combinations_->WriteToModelFile(file, (mask & 0x0010) != 0);
    critical_->WriteToModelFile(file);
    loadGroups_->WriteToModelFile(file);
    masses_->WriteToModelFile(file);
    for (auto& flags : envelopeFlags_) flags->WriteToModelFile(file);
    analysisParams_->WriteToModelFile(file);
  }
  ProgressBarStep();
  if (Selects(mask, kArchGroup)) {
    // Blocks that failed to read go back as they were, until an
    // architectural model is read in their place.
    bool kept = archKept_;
    for (uint16_t id : kArchBlocks) kept = kept || kept_->Has(id);
    if (kept && arch_->GetObjectCount() == 0) kept_->Write(file, kArchBlocks);
    else arch_->SaveToModelFile(file);
  }
  ProgressBarStep();

  if (Selects(mask, kPerspectiveGroup)) perspectives_->SaveToPacked(file, kPerspectiveBlock);
  if (Selects(mask, kViewAidGroup)) {
    rulers_->SaveToPacked(file, kRulerBlock);
    parts_->SaveToPacked(file);
    sectionLines_->SaveToPacked(file);
    sectionPlanes_->SaveToPacked(file);
  }
  if (Selects(mask, kReportGroup)) {
    // Blocks that failed the store's check go back as they were read.
    bool kept = !reportStore_ || reportStore_->LoadFailed();
    for (uint16_t id : kReportBlocks) kept = kept || kept_->Has(id);
    if (kept) kept_->Write(file, kReportBlocks);
    else reportStore_->SaveToModelFile(file);
  }
  ProgressBarStep();

  if (Selects(mask, kViewStoreGroup)) {
    for (int k = 0; k < vsCount; ++k) {
      viewStores_[k]->SaveToPacked(file, kViewStoreBlocks[k]);
      if (k == vsViewStates) viewStores_[k]->SaveToPacked(file, kViewStateCopyBlock);
    }
  }
  kept_->WriteUnknown(file);
  ProgressBarStep();

  // An image held in memory is written whole by its caller: flushing it
  // would only copy it to a swap file of its own first.
  if (!(file.InMemory() && file.Mode() == sfmTemp)) file.Flush();
  if (whole && result && result->Count() > 0 && FromStream) {
    FreeResultSets();
    WriteRecord(*result, kHeaderBlock, CurrentFileHeader());
    result->Flush();
    CreateResultSets();
  }
  ProgressBarStep();
}

void TKorvDataBase::ReadSections(TPackedFile& file, TPackedFile*, uint16_t mask, bool& fixed,
                                 bool check, bool tablesOnly, bool designStores) {
  ++changeSerial_;
  fixed = false;
  // A read that is checked reports what it repaired, and only that.
  if (check) errors_->Clear();
  const bool whole = Selects(mask, kHeaderGroup);
  ProgressBarStart(whole ? kTextReadingModel : kTextReadingSections, 7);
  TProgressRun run([this] { ProgressBarFinish(); });

  if (whole) {
    FreeResultSets();
    TTimeStampRec times;
    if (ReadRecord(file, kTimeStampBlock, times)) {
      CreatedTime = times.Created;
      ChangedTime = times.Changed;
    }
    ReadRecord(file, kUnitSettingsBlock, UnitSettings);
  }
  bool toleranceRepaired = false;
  if (Selects(mask, kSettingsGroup)) {
    if (ReadRecord(file, kModelSettingsBlock, ModelSettings)) {
      FixReadModelSettings(ModelSettings);
      toleranceRepaired =
          RepairEditTolerance(ModelSettings, LengthUnitIsMetric(UnitSettings) ? 1.0 : kFootFactor);
    }
    ReadRecord(file, kProjectDataBlock, ProjectData);
    AttachDesignCode(CreateDesignCode(ModelSettings.DesignCode));
    designCode_->ReadParams(file, kDesignParamBlock);
    ReadRecord(file, kGravityBlock, Gravity);
    if (ReadRecord(file, kViewSettingsABlock, ViewSettingsA)) {
      FixReadViewSettings(ViewSettingsA);
      RepairSectionEditorSettings(ViewSettingsA, LengthUnitIsMetric(UnitSettings) ? 1.0 : kFootFactor);
    }
    if (ReadRecord(file, kViewSettingsBBlock, ViewSettingsB)) FixReadViewSettings(ViewSettingsB);
    tablaParamRepaired_ = !tablaParam_->LoadFromBlock(file, kTableLayoutBlock);
    if (tablaParamRepaired_) fixed = true;
  }
  if (Selects(mask, kNodeGroup)) nodes_->LoadFromPacked(file);
  if (Selects(mask, kLineGroup)) {
    lines_->LoadFromPacked(file, whole, designStores);
    members_->LoadFromPacked(file);
  }
  if (Selects(mask, kBackgroundGroup)) background_->LoadFromPacked(file, kBackgroundBlock);
  ProgressBarStep();

  if (Selects(mask, kDimensionGroup)) dimensions_->LoadFromModelFile(file);
  if (Selects(mask, kElementGroup)) {
    surfaces_->LoadFromPacked(file);
    int64_t repaired = surfaces_->Distribution().LoadFromFile(file, kSurfaceBars[0], kSurfaceBars[1], kSurfaceBars[2]);
    // Read only to be copied from, the placed bars keep the entries the file
    // gives them: a copy asks of each element only what it holds.
    if (designStores) surfaces_->Distribution().Fit(surfaces_->Count());
    domains_->LoadFromFile(file);
    repaired += domains_->Distribution().LoadFromFile(file, kDomainBars[0], kDomainBars[1], kDomainBars[2]);
    if (designStores) domains_->Distribution().Fit(domains_->Count());
    if (repaired > 0) fixed = true;
    interfaces_->LoadFromFile(file);
    materials_->LoadFromPacked(file, kMaterialBlock);
    sections_->LoadFromFile(file, kModelBlocks);
    rebarSteels_->LoadFromPacked(file, kRebarSteelBlock);
    // The lines were read before their materials: the concrete of each bar
    // reaches its RC column record only now.
    if (designStores) lines_->SyncBeamMaterials(0);
    // Material numbers held by the element tables read before the materials
    // are outside data: one beyond the tables is forgotten.
    for (TDBVasParObj* params : {&surfaces_->Params(), &domains_->Params()})
      params->DropMissingMaterials(materials_->Count(), rebarSteels_->Count());
    TDomainRec domain;
    for (int64_t i = 1; i <= domains_->Count(); ++i) {
      domains_->GetDomain(i, domain);
      if (domain.Props.Material >= 0 && domain.Props.Material <= materials_->Count()) continue;
      domain.Props.Material = 0;
      domains_->PutDomain(i, domain);
    }
    references_->LoadFromFile(file);
    functions_->LoadFromFile(file);
    steelParams_->LoadFromFile(file);
    supports_->LoadFromFile(file);
    rigidBodies_->LoadFromFile(file);
  }
  if (Selects(mask, kColumnGroup)) {
    if (columnSections_ && columnSections_->LoadFromModelFile(file)) {
      kept_->Drop(kColumnBlocks);
    } else {
      // Damaged column sections are kept as they were read and named in the
      // error list; the rest of the model is read.
      kept_->Take(file, kColumnBlocks);
      if (columnSections_)
        errors_->Add(kErrorBadColumnSections, 0, {}, {}, columnSections_->Fault(), kErrorNamesOnly);
    }
  }
  ProgressBarStep();

  if (Selects(mask, kLoadGroup)) {
    loads_->ReadFromModelFile(file);
    loadCases_->ReadFromModelFile(file, (mask & 0x0018) != 0);
  }
  if (Selects(mask, kCombinationGroup)) {
    exchange_->ReadFromModelFile(file);
    combinations_->ReadFromModelFile(file, (mask & 0x0010) != 0);
    critical_->ReadFromModelFile(file);
    loadGroups_->ReadFromModelFile(file);
    masses_->ReadFromModelFile(file);
    for (auto& flags : envelopeFlags_) flags->ReadFromModelFile(file);
    analysisParams_->ReadFromModelFile(file);
  }
  if (Selects(mask, kJointGroup)) {
    joints_->LoadFromPacked(file, kJointBlock);
    joints_->ClearCache();
  }
  ProgressBarStep();
  if (Selects(mask, kArchGroup)) {
    archKept_ = !arch_->LoadFromModelFile(file);
    if (archKept_) {
      kept_->Take(file, kArchBlocks);
      if (check) errors_->Add(kErrorBadArchBlocks, 0, {}, {}, std::string(), kErrorNamesOnly);
    } else {
      kept_->Drop(kArchBlocks);
    }
  }
  ProgressBarStep();

  if (Selects(mask, kPerspectiveGroup)) perspectives_->LoadFromPacked(file, kPerspectiveBlock);
  if (Selects(mask, kViewAidGroup)) {
    rulers_->LoadFromPacked(file, kRulerBlock);
    parts_->LoadFromPacked(file);
    sectionLines_->LoadFromPacked(file);
    sectionPlanes_->LoadFromPacked(file);
  }
  if (Selects(mask, kReportGroup)) {
    if (reportStore_ && reportStore_->LoadFromModelFile(file)) kept_->Drop(kReportBlocks);
    else kept_->Take(file, kReportBlocks);
  }
  ProgressBarStep();

  if (Selects(mask, kViewStoreGroup)) {
    for (int k = 0; k < vsCount; ++k) viewStores_[k]->LoadFromPacked(file, kViewStoreBlocks[k]);
    ResizeViewStores();
  }
  kept_->TakeUnknown(file);
  ProgressBarStep();

  if (whole && !tablesOnly) CreateResultSets();
  if (check) {
    if (owners::RepairBackground(*this)) fixed = true;
    // The checks start a fresh error list: what the tables repaired while
    // they were read goes first, the repair of the settings after them.
    TErrorRecA reading;
    errors_->GetAll(reading);
    CheckModel();
    if (!reading.empty()) {
      TErrorRecA checked;
      errors_->GetAll(checked);
      reading.insert(reading.end(), checked.begin(), checked.end());
      errors_->SetAll(reading);
    }
    if (toleranceRepaired) {
      char text[32];
      std::snprintf(text, sizeof text, "%g", double(ModelSettings.EditTolerance));
      errors_->Add(kErrorBadEditTolerance, 0, {}, {double(ModelSettings.EditTolerance)}, text, 0);
    }
    // Elements only named as still incomplete leave the model as it was
    // saved: it is not marked changed for them.
    TErrorRecA found;
    errors_->GetAll(found);
    if (!found.empty() || toleranceRepaired) {
      if (toleranceRepaired || HasRepairs(found)) fixed = true;
      ProcessMessages();
      ShowErrors(kErrorListOnOpen);
    }
  }
  if (!tablesOnly) ProcessChanges({ckLineElements, ckSurfaceElements, ckSupports});
  // Drawings that changed on disk since the model was saved are offered again.
  if (whole) background_->ReloadChangedDXFFiles();
  ProgressBarStep();
}

bool TKorvDataBase::CheckModel() {
  // The tables whose checks select what they repair; the loads' flag words
  // are stored in the file as they were read.
  nodes_->SaveSelection();
  lines_->SaveSelection();
  surfaces_->SaveSelection();
  domains_->SaveSelection();
  const TDBChangeSet pending = PendingChanges;
  errors_->Clear();
  ProgressBegin(kTextCheckingModel, 11);
  SuppressDesignNotices = true;
  auto finish = [&] {
    SuppressDesignNotices = false;
    ProgressEnd();
    // What was pending on entry stays pending even where a check processed
    // it; the kinds raised by the checks' repairs stay too, or the derived
    // data (section-plane chains, element lists) would keep deleted records.
    PendingChanges = pending | PendingChanges;
    nodes_->RestoreSelection();
    lines_->RestoreSelection();
    surfaces_->RestoreSelection();
    domains_->RestoreSelection();
  };
  try {
    if (const int32_t bad = interfaces_->DropDanglingReferences())
      errors_->Add(kErrorBadInterfaces, bad, {}, {}, std::string(), 0);
    references_->ValidateAll();
    ProgressStep();
    lines_->ValidateLines();
    ProgressStep();
    steelParams_->CheckMembers();
    ProgressStep();
    surfaces_->CheckAfterRead();
    ProgressStep();
    supports_->CheckIndices();
    ProgressStep();
    if (const int32_t bad = domains_->CheckContours())
      errors_->Add(kErrorBadDomainContours, bad, {}, {}, std::string(), 0);
    dimensions_->DropDanglingReferences();
    if (const int32_t bad = dimensions_->TakeDamage())
      errors_->Add(kErrorBadDimensions, bad, {}, {}, std::string(), 0);
    domains_->CheckProperties();
    ProgressStep();
    loads_->RemoveInvalidLoads();
    ProgressStep();
    loadCases_->RecountLoads();
    ProgressStep();
    parts_->Check();
    ProgressStep();
    sectionLines_->Check();
    ProgressStep();
    arch_->Validate();
    ProgressStep();
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return errors_->Count() > 0;
}
