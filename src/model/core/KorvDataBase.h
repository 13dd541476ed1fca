// The model database: the one open model in memory. It owns every entity
// table, the model and result files of the model, the undo history, the
// error list and the settings records kept with the model; it reports every
// change of the model as a set of change kinds, rebuilds derived data on
// request, and tells its owner (the view desktop) about progress, errors,
// changes and file operations through its events.
//
// Made in two steps: the light constructor, then Create, which makes the
// tables and clears the model (so that an override of DoChanged is reached).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/stores/OwnedPtr.h"

// The settings records kept with the model, the change sets and the points
// of the model's extents are named only: the database holds them apart (see
// held_), and a file that reads their fields includes their headers itself.
struct TDBChangeSet;
struct TModelSettingsRec;
struct TViewSettingsRec;
struct TUnitSystem;
struct TProjectDataRec;
struct TGravityRec;
struct TVector3;

// The undo history is named only: most users of the database never undo,
// and its header takes the undo manager with it.
class TDataBaseUndo;
class TUndoProgress;
struct TUndoStepRec;
class TDBCspObj;
class TFlagsObj;
class TDBSzabvanyObj;
class TCodeModel;
class TTablaParam;
class TDBMertKombListObj;
class TDBTeherObj;
class TDBTeherEsetObj;
class TDBTeherCsoportObj;
class TDBTeherKombObj;
class TDBZelKomb;
class TDBTomegObj;
class TDBSzamParamList;
class TTeherKapcsObj;
struct TResultSets;
class TDBVonalObj;
class TDBFeluletObj;
class TDBRegioObj;
class TDBErrorList;
class TGeomList;
class TDBJointObj;
class TPerspObj;
class TDBVonalzokObj;
class TDBAnyagObj;
class TDBBetonacelObj;
class TDBSzelvenyObj;
class TDBReferenciaObj;
class TDBTamaszObj;
class TDBReszletObj;
class TDBMetszetObj;
class TDBMetszoSikObj;
class TDBAcelParamObj;
class TDBFuggvenyObj;
class TDBMerevTestObj;
class TDBInterfaceObj;
class TDBSzerkVonalElemObj;
class TDBDimensionObj;
class TArchModell;
class TLayerListFile;
class TElementFilter;
class TReportStoreOwner;
class TDesignStoreOwner;
class TColumnSectionOwner;
class TKeptBlocks;
struct TLayerRec;
struct TSurfaceForceRec;
struct TSurfaceNodeRec;
struct TAzonositasRec;
struct TResultValues8;
struct TSurfaceBedValues;
struct TRudIgeRec;
struct TRudFeszRec;
struct TFelIgeRangeRec;
struct TFelNLRugModRec;
struct TFelFeszLayer;
struct TBordaIgeRec;
struct TBordaFeszRec;
struct TReinforcementPointRec;
struct TReinforcementCheckPointRec;
struct TCrackWidthPointRec;
struct TSteelDesignSectionRec;
template <int32_t N>
struct TElementValueRec;
class TSwapLong;
// The model and result files and the view stores are held by pointer only.
class TPackedFile;
class TSwapFile;

// How far the support at a node of a chain of bars reaches into the bar
// before and the bar after it.
constexpr double kNoSupportWidth = -2;
struct TSupportWidthRec {
  double Before = kNoSupportWidth;
  double After = kNoSupportWidth;
};

// Table-group masks of the model file's sections.
constexpr uint16_t kWholeModelMask = 0x0001;
constexpr uint16_t kRecoveryMask = 0x7FFE;

// Text ids the database shows or stores.
enum TModelText : int32_t {
  kTextUntitledModel = 1,
  kTextReadingModel = 127,
  kTextReadingSections = 128,
  kTextWritingModel = 129,
  kTextWritingSections = 130,
  kTextProjectFirst = 385,   // document text
  kTextProjectSecond = 386,  // document text
  kTextDamagedModel = 430,
  kTextPairNotWritable = 433,
  kTextNoHeader = 434,
  kTextNewerVersion = 435,
  kTextRecoveredSuffix = 962,
  kTextOpenFailed = 2841,
  kTextSaveAsFailed = 2874,
  kTextCheckingModel = 12003,
  kTextMergingCoincident = 2912,
  kTextFileInUseTitle = 2919,
  kTextFileInUse = 2920,
  kTextResultsRefusedTitle = 12718,
  kTextResultsDamaged = 12719,
  kTextResultsForeign = 12720,
  kTextResultsKeptAside = 12721,
  kTextResultsNotSavedTitle = 12722,
  kTextResultsNotSaved = 12723,
  kTextResultsNotSetAside = 12724,
};

// A result file that did not open with its model: damaged, or holding the
// results of another model or of another saved state of this one.
enum TResultRefusalKind : uint8_t { rrNone = 0, rrDamaged = 1, rrForeign = 2 };
struct TResultRefusal {
  TResultRefusalKind Kind = rrNone;
  std::string File;
  int64_t DamagedAt = 0;  // 1-based position of the first damaged head
};

// Codes of error records and of the error list.
constexpr int32_t kErrorListOnOpen = 20001;
// Domains whose contour names a line the model does not have.
constexpr int32_t kErrorBadDomainContours = 104;
// Dimension lines of the file that were repaired or dropped (a code of its
// own: 1011 is a singular degree of freedom of the analysis).
constexpr int32_t kErrorBadDimensions = 12851;
// Interface elements of the file that named records beyond their tables and
// were dropped.
constexpr int32_t kErrorBadInterfaces = 12850;
// The editing tolerance of the file was unusable and took its default (the
// record's text holds the default).
constexpr int32_t kErrorBadEditTolerance = 12950;

class TKorvDataBase {
  // The records the references below name, held in one block that the
  // database makes first (so that it is there before they are bound) and
  // frees last.
  struct THeldRecords;
  TOwnedPtr<THeldRecords> held_;

 public:
  using TViewStateEvent =
      std::function<void(TKorvDataBase* sender, TUndoStepRec& step, TPackedFile& file)>;
  using TFileEvent = std::function<void(TPackedFile* model, TPackedFile* result, uint16_t mask)>;
  using TIndexEvent = std::function<void(int32_t index)>;
  using TNotifyEvent = std::function<void(TKorvDataBase* sender)>;
  using TCodeEvent = std::function<void(TKorvDataBase* sender, int32_t code)>;
  using TErrorEvent = std::function<void(TKorvDataBase* sender, int32_t code, int32_t param1,
                                         int32_t param2, const std::string& text)>;
  using TChangeNotifyEvent = std::function<void(TDBChangeSet& changes)>;

  TKorvDataBase();
  virtual ~TKorvDataBase();
  TKorvDataBase(const TKorvDataBase&) = delete;
  TKorvDataBase& operator=(const TKorvDataBase&) = delete;

  // Makes the owned objects, then Clear.
  void Create();
  // An empty model.
  void Clear();

  // --- Tables ---
  TDBCspObj& Nodes() const { return *nodes_; }
  TDBVonalObj& Lines() const { return *lines_; }
  TDBFeluletObj& Surfaces() const { return *surfaces_; }
  TDBRegioObj& Domains() const { return *domains_; }
  TDBErrorList& Errors() const { return *errors_; }
  TDBJointObj& Joints() const { return *joints_; }
  TPerspObj& Perspectives() const { return *perspectives_; }
  TDBVonalzokObj& Rulers() const { return *rulers_; }
  TDBAnyagObj& Materials() const { return *materials_; }
  TDBBetonacelObj& RebarSteels() const { return *rebarSteels_; }
  TDBSzelvenyObj& Sections() const { return *sections_; }
  TDBReferenciaObj& References() const { return *references_; }
  TDBTamaszObj& Supports() const { return *supports_; }
  TDBReszletObj& Parts() const { return *parts_; }
  TDBMetszetObj& SectionLines() const { return *sectionLines_; }
  TDBMetszoSikObj& SectionPlanes() const { return *sectionPlanes_; }
  TDBAcelParamObj& SteelParams() const { return *steelParams_; }
  TDBFuggvenyObj& Functions() const { return *functions_; }
  TDBMerevTestObj& RigidBodies() const { return *rigidBodies_; }
  TDBInterfaceObj& Interfaces() const { return *interfaces_; }
  TDBSzerkVonalElemObj& Members() const { return *members_; }
  TDBDimensionObj& Dimensions() const { return *dimensions_; }
  // The architect's building kept beside the model (its blocks of the model
  // file, its floors and objects).
  TArchModell& Arch() const { return *arch_; }
  // The background drawing layers (block 606 of the model file).
  TGeomList& Background() const { return *background_; }
  TDataBaseUndo& UndoManager() const { return *undo_; }
  // Blocks of owners whose code is still to come, kept as they were read.
  TKeptBlocks& Kept() { return *kept_; }
  const TKeptBlocks& Kept() const { return *kept_; }
  // The column layouts of the model's tables, one block per layout number
  // (block 366 of the model file).
  TTablaParam& TablaParam() const { return *tablaParam_; }
  // Block 366 was read with a damaged tail: what could be read is kept.
  bool TablaParamRepaired() const { return tablaParamRepaired_; }

  // The element filter of the tables, owned; null until an owner installs
  // one. Installing frees the one held before; null frees it.
  TElementFilter* ElementFilter() const { return elementFilter_.get(); }
  void SetElementFilter(std::unique_ptr<TElementFilter> filter);
  // The held filter handed back to the caller (null when none).
  std::unique_ptr<TElementFilter> TakeElementFilter();

  // The model's report store (blocks 620 to 662 of the model file); null
  // when the program installed none, and the blocks stay kept.
  TReportStoreOwner* ReportStore() const { return reportStore_.get(); }
  // The model's column sections (blocks 555 and 417); null when the program
  // installed no list, and the blocks stay kept.
  TColumnSectionOwner* ColumnSections() const { return columnSections_.get(); }
  // The design result stores, made with the result sets by the installed
  // factory; null while the result sets are freed or none is installed.
  TDesignStoreOwner* DesignStores() const { return designStores_.get(); }
  void SetDesignStores(std::unique_ptr<TDesignStoreOwner> stores);

  // The ten view-related stores of the desktop (saved layouts, panel
  // arrangements, view states, and per saved view the visibility of parts,
  // section lines, section planes, architectural items and layers).
  enum TViewStore {
    vsLayouts, vsPanels, vsViewStates, vsPartsShown, vsSectionLinesShown, vsSectionPlanesShown,
    vsArchItems1, vsArchItems2, vsLayersShown1, vsLayersShown2, vsCount
  };
  TSwapFile& ViewStore(TViewStore which) const { return *viewStores_[which]; }

  // The loads of every case, and the load cases.
  TDBTeherObj& Loads() const { return *loads_; }
  TDBTeherEsetObj& LoadCases() const { return *loadCases_; }
  TDBTeherCsoportObj& LoadGroups() const { return *loadGroups_; }
  TDBTeherKombObj& Combinations() const { return *combinations_; }
  // What the outside combination library returned last time.
  TDBZelKomb& CombinationExchange() const { return *exchange_; }
  // Concentrated masses on nodes, and the analyses' parameter sets.
  TDBTomegObj& Masses() const { return *masses_; }
  TDBSzamParamList& AnalysisParams() const { return *analysisParams_; }
  // The envelope-inclusion flags of the linear (false) or nonlinear results.
  TTeherKapcsObj& EnvelopeFlags(bool nonlinear) const { return *envelopeFlags_[nonlinear ? 1 : 0]; }

  // The critical combinations the design code generated or read.
  TDBMertKombListObj& CriticalCombinations() const { return *critical_; }

  // --- Design code ---
  // The model's design-code object (there is always one).
  TDBSzabvanyObj& DesignCode() const { return *designCode_; }
  // A new design-code object of the code id, for this model.
  std::unique_ptr<TDBSzabvanyObj> CreateDesignCode(int32_t codeId);
  // Frees the current object, keeps the new one and stores its id in the
  // model settings; answers the id.
  uint8_t AttachDesignCode(std::unique_ptr<TDBSzabvanyObj> code);
  uint8_t GetDesignCode() const;
  // Nothing for the current id; otherwise ChangeDesignCode.
  void SetDesignCode(uint8_t codeId);
  // The tables convert their code-dependent data, the change notice goes
  // out, and a new object replaces the old one.
  void ChangeDesignCode(uint8_t codeId);

  // --- Selection over all tables ---
  // The entity tables that hold a selection (nodes, lines, surfaces, domains,
  // supports, references, loads), each by its flag words.
  std::vector<TFlagsObj*> SelectionFlags() const;
  // True at the first selected or marked record of any of them.
  bool HasSelection() const;
  // Nodes lose or gain their marks with their selection.
  void SelectAll(bool on);
  // The tables' own state bit 0x2000 on every record (and every domain
  // contour); in the lines' second word only on lines of kind 2 and 5.
  void SetStateBitAll(bool on);
  void SaveSelection();
  void RestoreSelection();

  // --- Gravity ---
  // The axis of the gravity direction's largest component (first of equals),
  // signed: +-1, +-2, +-3 for x, y, z; 0 for the null vector.
  int32_t VerticalDirection() const;
  int32_t VerticalDirectionIndex() const;
  // The unit vector of a signed axis; other values are ignored.
  void SetVerticalDirection(int32_t axis);

  // --- Geometry, saving and the view stores ---
  // After a transformation the surfaces, lines, supports, domains and their
  // loads check and rebuild themselves.
  void UpdateGeometry();

  // --- Merge of coincident objects ---
  // Of every group of objects that stand on one another (nodes within the
  // tolerance per axis; the other kinds by their nodes or lines) one stays,
  // every reference follows it, and with deleteDuplicates the others go.
  // partMask: 0x001 nodes, 0x002 lines, 0x004 surface elements, 0x008
  // domains, 0x010 rigid bodies, 0x020 supports, 0x040 masses, 0x080 loads,
  // 0x100 select what hangs loose. True when the model changed;
  // unconnected: the nodes selected as hanging loose.
  bool MergeCoincident(uint16_t partMask, bool deleteDuplicates, double tolerance, int32_t& unconnected);
  bool MergeCoincident(uint16_t partMask, bool deleteDuplicates, double tolerance);
  // Raised at the end of every merge, also when it failed: (sender, changed).
  std::function<void(TKorvDataBase* sender, bool changed)> OnMergeFinished;
  // Rebar steels that nothing uses go, and the beam design records shrink to
  // those the lines name, in line order.
  void PrepareSave();
  // Each per-view matrix store of a known item count holds count x saved
  // views entries; one of another size starts again all shown.
  void ResizeViewStores();
  // Handlers of the background layer list: the per-view layer visibility
  // follows the renumbering or gains the added layer's two flags.
  void LayersRenumbered(TLayerListFile* layers, TSwapLong& map);
  void LayerAdded(TLayerListFile* layers, int32_t index, const TLayerRec& layer);

  // --- Queries ---
  // A load of the case whose kind is in the set (bit k, kind k) lies on a
  // selected entity, or is itself selected for the kinds placed by a point.
  bool IsLoadOnSelection(int32_t loadCase, uint64_t kinds) const;
  bool IsAnyLoadOnSelection(int32_t loadCase) const;
  bool IsMassOnSelection() const;
  // The load kind with the most loads of the case on the selection (36:
  // none, but masses on selected nodes; 0: nothing).
  int32_t MostSelectedLoadKind(int32_t loadCase) const;
  // The table browser's table of the largest selected category (48: none).
  int32_t TableWithMostSelected() const;
  // Whether the model needs a nonlinear analysis; restricted when only
  // supports and elastic beds make it so.
  bool NonlinearityInfo(bool& restricted) const;
  // Whether case id of analysis kind can be shown: only nonlinear static
  // results that are current; the envelope of the increments (case -4) for
  // the components the result display takes from it, else only case -103.
  bool IsNonlinearCaseUsable(int32_t analysisKind, int32_t caseId, int32_t component) const;
  // The display switches that make sense for the model.
  std::vector<int32_t> LocalSystemSwitches() const;
  std::vector<int32_t> NumberingSwitches() const;
  std::vector<int32_t> SymbolSwitches() const;
  // The three lists at once (symbols, local systems, numbering), the model
  // read once for all of them.
  std::array<std::vector<int32_t>, 3> DisplaySwitchLists() const;
  // The eight forces of a surface point completed with the resultant shear,
  // the principal membrane forces and moments with their directions and the
  // design code's design membrane forces and moments.
  void SurfaceDerivedForces(const TSurfaceForceRec& forces, TSurfaceNodeRec& out) const;
  void SurfaceDerivedForces9(const TSurfaceForceRec (&forces)[9], TSurfaceNodeRec (&out)[9]) const;

  // --- Result queries per element kind (ResultQueries*.cpp) ---
  // Result component `component` of the entity a hit names, at its point,
  // for one result of a static set (resultSet 1 linear, else nonlinear;
  // caseKind 0, caseNo the result number), an envelope (caseKind 1..3) or a
  // governing combination (4..6; caseNo 1 minimum, 2 maximum), with the name
  // of the result the values belong to. Each clears the name and zeroes its
  // record first; an object kind, element, point or component it does not
  // serve leaves them so. They keep no state: with nothing pending a query
  // reads one record.
  void GetDisplacement(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind, int32_t caseNo,
                       int32_t component, bool global, TResultValues8& values, float& position,
                       std::string& caseName);
  void GetDisplacementStatic(const TAzonositasRec& query, int32_t caseNo, bool global, TResultValues8& values,
                             std::string& caseName);
  void GetTrussForce(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind, int32_t caseNo,
                     int32_t component, float& value, std::string& caseName);
  void GetTrussStress(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind, int32_t caseNo,
                      int32_t component, float& value, std::string& caseName);
  void GetBeamForces(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind, int32_t caseNo,
                     int32_t component, TRudIgeRec& record, std::string& caseName);
  void GetBeamStresses(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind, int32_t caseNo,
                       int32_t component, TRudFeszRec& record, std::string& caseName);
  // A rib's record of its three points (first node, middle, second node),
  // asked on the rib's line or at one of its points.
  void GetRibForces(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind, int32_t caseNo,
                    int32_t component, TBordaIgeRec& record, std::string& caseName);
  void GetRibStresses(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind, int32_t caseNo,
                      int32_t component, TBordaFeszRec& record, std::string& caseName);
  // The result sections of a beam line (0 for another line or set).
  int32_t GetBeamResultPointCount(int64_t line, uint8_t resultSet);
  // variant: the second governing object (serviceability) instead of the first.
  void GetSurfaceForces(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind, int32_t caseNo,
                        int32_t component, TSurfaceNodeRec& record, bool variant, std::string& caseName);
  // The two steps of GetSurfaceForces at a point: the results of caseKind
  // asked of the result store (made ready, built where they are not yet),
  // then the point's forces read. A run of queries of one case kind, with
  // nothing changed between them, asks once and reads each. The name of the
  // answering case is given only where caseName is not null. Where
  // underived is given, forces read as the store keeps them are left
  // without their derived values (zero) and *underived is set:
  // SurfaceDerivedForces of record.forces then gives the record
  // ReadSurfaceForces gives without it, on any thread, so that a reader of
  // many points may work them apart from the reading (the critical
  // combinations' forces come whole, *underived false).
  void RequestSurfaceForces(uint8_t caseKind, bool variant);
  void ReadSurfaceForces(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind, int32_t caseNo,
                         int32_t component, TSurfaceNodeRec& record, bool variant, std::string* caseName,
                         bool* underived = nullptr);
  void GetSurfaceForceSpread(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind, int32_t caseNo,
                             int32_t component, TFelIgeRangeRec& record, std::string& caseName);
  void GetSurfaceSpringModulus(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind, int32_t caseNo,
                               int32_t component, TFelNLRugModRec& record, std::string& caseName);
  // The nine stresses of the component's layer at the point.
  void GetSurfaceStresses(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind, int32_t caseNo,
                          int32_t component, TFelFeszLayer& record, std::string& caseName);
  // Its two steps, as those of GetSurfaceForces.
  void RequestSurfaceStresses(uint8_t caseKind);
  void ReadSurfaceStresses(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind, int32_t caseNo,
                           int32_t component, TFelFeszLayer& record, std::string* caseName);
  void GetSurfaceSupportForces(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind, int32_t caseNo,
                               int32_t component, TSurfaceBedValues& values, std::string& caseName);
  void GetNodalSupportForces(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind, int32_t caseNo,
                             int32_t component, TResultValues8& values, std::string& caseName);
  // Line supports (object kind 8) and beams and ribs on an elastic bed
  // (object kind 3).
  void GetLineSupportForces(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind, int32_t caseNo,
                            int32_t component, TResultValues8& values, std::string& caseName);
  void GetSpringForces(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind, int32_t caseNo,
                       int32_t component, TElementValueRec<6>& record, std::string& caseName);
  void GetGapForce(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind, int32_t caseNo,
                   int32_t component, float& value, std::string& caseName);
  // Design results: answered by the design result stores (no record until
  // they are there).
  void GetSurfaceReinforcement(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind, int32_t caseNo,
                               int32_t component, TReinforcementPointRec& record, std::string& caseName);
  void GetReinforcementCheck(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind, int32_t caseNo,
                             int32_t component, TReinforcementCheckPointRec& record, std::string& caseName);
  void GetCrackWidth(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind, int32_t caseNo,
                     int32_t component, TCrackWidthPointRec& record, std::string& caseName);
  void GetSteelDesignResult(const TAzonositasRec& query, uint8_t resultSet, uint8_t caseKind, int32_t caseNo,
                            int32_t component, TSteelDesignSectionRec& record, int32_t& value,
                            std::string& caseName);
  // Mode shapes: set 3 first-order vibration, any other second-order.
  void GetModeShape(const TAzonositasRec& query, uint8_t set, int32_t mode, TResultValues8& values);
  void GetBucklingShape(const TAzonositasRec& query, int32_t mode, TResultValues8& values);

  // --- Chains of bars and the widths of their supports ---
  // The selected line alone, else the selected beams or ribs as one chain
  // within the two angle limits; its first and last node.
  bool GetSelectedChain(TSwapLong& list, uint8_t& kind, bool strict, int32_t& first, int32_t& last);
  // The strict chain and, per node in chain order, how far a column, wall
  // or nodal support reaches into the bars before and after it
  // (kNoSupportWidth: nothing supports the node there).
  bool ComputeSupportWidths(TSwapLong& list, uint8_t& kind, std::vector<TSupportWidthRec>& widths, int32_t& first,
                            int32_t& last);
  // The length of bar's axis inside column's cross-section, measured from
  // their common node into the bar; -1 when the axis misses it.
  double ColumnWidthAlongBar(int64_t bar, int64_t column);
  // The same for the walls (surface elements) standing on supporting line;
  // 0 for a line with line supports, -1 when nothing supports.
  double WallWidthAlongBar(int64_t bar, int64_t supportingLine);

  // --- Counts ---
  int64_t NodeCount() const;
  int64_t LineCount() const;
  int64_t SurfaceCount() const;
  int64_t LoadGroupCount() const;
  int64_t LoadCaseCount() const;
  int64_t CombinationCount() const;
  int64_t ModelFileBlockCount() const;
  int64_t ResultFileBlockCount() const;
  int64_t ResultSetTotal() const;
  int64_t SurfaceElementTotal() const;
  // The editing tolerance of the settings: every geometric comparison of
  // the entity tables uses it.
  double ModelTolerance() const;

  // --- Names and folders ---
  std::string GetFileName() const;
  std::string GetModelFolder() const;
  // The model folder, "Images_", the file name without extension, "/";
  // remembers the folder's name. The folder is not made.
  std::string GetImagesFolder();
  std::string GetImagesFolderName() const;

  // --- Change notice ---
  void Changed(const TDBChangeSet& changes);
  // Fires OnChanged.
  virtual void DoChanged();
  // Rebuilds the derived data of the requested kinds that are pending and
  // hands the request to the result sets; false when a rebuild failed.
  bool ProcessChanges(const TDBChangeSet& request);
  void ClearChanges(const TDBChangeSet& kinds);
  bool ChangedAndProcess(const TDBChangeSet& changes);
  // Grows with every change notice, clear and read of model data: what was
  // derived from the model with one value still holds.
  uint64_t ChangeSerial() const { return changeSerial_; }
  // Whether a TDBChangeBatch is open on the model.
  bool InChangeBatch() const { return changeBatchDepth_ > 0; }
  // Every automatic result scale back to 0 (computed again when drawn).
  void ResetResultScales();
  void ResetResultScales(int32_t firstId, int32_t lastId);

  // --- Extents and smoothed surface results ---
  // The box around every node of the table; (0,0,0) twice without nodes.
  void ComputeModelExtents();
  // Computes the extents, then copies the two corners.
  void GetModelExtents(TVector3& minimum, TVector3& maximum);
  // The smoothed surface forces and bed reactions of the linear results made
  // anew with the current smoothing settings (change kind 47), the user
  // combinations superposed again. A result file that cannot be opened for
  // writing keeps every result as it was.
  void RebuildSmoothedSurfaceResults();
  // Cuts a block of the result file down to its load-case records; a block
  // that does not hold whole runs for every case and combination keeps all.
  void DropCombinationPart(uint16_t blockId);
  // The extremes of every static result's surface forces and derived
  // values, folded from the force block of the smoothing mode in use, kept
  // in the result file beside it (while it is open for writing) for the
  // automatic scale of a later session; those still kept are not folded again.
  void KeepSurfaceForceExtremes();

  // --- Automatic result scales ---
  // Each scans its results over the model and stores the drawing scale of
  // its result ids (model size: the diagonal of the model extents).
  void AutoScaleDisplacements(double modelSize);
  void AutoScaleBarForces(double modelSize);
  void AutoScaleTranslations(double modelSize);
  void AutoScaleSurfaceForces(double modelSize);
  void AutoScaleBarStresses(double modelSize);
  void AutoScaleSupportForces(double modelSize);
  void AutoScaleSupportAndBedForces(double modelSize);
  void AutoScaleSurfaceBedForces(double modelSize);
  void AutoScaleSpringForces(double modelSize);
  void AutoScaleGapForces(double modelSize);
  void AutoScaleBucklingShapes(double modelSize);
  void AutoScaleRequiredReinforcement(double modelSize);
  void AutoScaleSurfaceStresses(double modelSize);
  void AutoScaleCrackWidths(double modelSize);
  void AutoScaleSteelDesign(double modelSize);
  void AutoScaleReinforcementSecond(double modelSize);
  void AutoScalePlacedReinforcement(double modelSize);
  void AutoScaleSurfaceSpringModulus(double modelSize);
  void AutoScaleModeShapes(double modelSize);
  void AutoScaleReinforcementCheck(double modelSize);
  // The first id of the result kind that holds the id (its scale tells
  // whether the kind is scaled yet); 0 for an id that no member scales.
  static int32_t AutoScaleFirstId(int32_t id);
  // Runs the member of the id's result kind; false (nothing done) for an id
  // that no member scales.
  bool AutoScaleResultKind(int32_t id, double modelSize);

  // --- Model file sections ---
  void WriteSections(TPackedFile& model, TPackedFile* result, uint16_t mask, bool setChangedTime);
  // tablesOnly: a whole read makes no result sets and leaves the data derived
  // from the tables (edge flags, element, support and bed numbers) pending,
  // rebuilt where something asks for it. designStores false: the lines'
  // design stores stay empty and the placed bars' entries as the file gives
  // them (see OpenTablesToCopy).
  void ReadSections(TPackedFile& model, TPackedFile* result, uint16_t mask, bool& fixed,
                    bool check, bool tablesOnly = false, bool designStores = true);
  // The checks run on a model read from a file; true when they found errors.
  bool CheckModel();

  // --- Files ---
  bool HasModelFile() const;
  void CloseFiles();
  void NewFiles();
  bool OpenPair(const std::string& name, bool createResultSets);
  bool OpenPairForWrite(const std::string& name, bool createResultSets, bool resultsInPlace = true);
  // The result file the last opening of the pair refused; its Kind is rrNone
  // when the results opened. A refused file is never read and stays on disk
  // until a save or a run puts new results in its place, which keeps it
  // beside under a name of its own first.
  const TResultRefusal& RefusedResults() const { return refusedResults_; }
  // The open result file, when it holds results, is marked as the open model
  // file's own (after a run has stored into it).
  void MarkResultsOwner();
  void ReopenPrevious();
  bool ReopenForWrite();
  void ReopenCurrent();
  bool BackupModelFile();
  bool Open(const std::string& fileName, bool readOnly);
  // The file's tables, read and checked as Open reads and checks them, read
  // only, for a reader that copies them: no result sets are made over the
  // result file, and the data derived from the tables stay pending (built
  // where something asks for them) instead of being built for results that
  // are never shown.
  bool OpenTables(const std::string& fileName);
  // OpenTables for a reader that copies the elements to a model of its own,
  // which gives each line it takes its own defaults of the lines' RC
  // parameters, joints, architectural references and beam design records:
  // those stores are not read and stay empty. The placed bars of surfaces and
  // domains keep the entries the file gives them, not fitted to the element
  // counts. The checks and what they report are those of OpenTables.
  bool OpenTablesToCopy(const std::string& fileName);
  bool OpenSilently(const std::string& fileName);
  bool Save(const std::string& fileName, bool keepResults);
  bool SaveAs(const std::string& fileName, int32_t targetVersion, bool copyResults);
  bool SaveRecovery(const std::string& fileName);
  bool OpenRecovery(const std::string& fileName, std::string& modelName);
  void UndoStore(TDataBaseUndo* sender, TUndoStepRec& step);
  void UndoRestore(TDataBaseUndo* sender, TUndoStepRec& step);
  bool PurgeStaleResults(TPackedFile& resultFile, bool commit, bool testOnly, bool& changed);
  // Nonlinear results of the design code's combinations that it reports stale.
  bool PurgeCodeCombinationResults(TPackedFile& resultFile, bool testOnly);
  void CreateResultSets();
  void FreeResultSets();
  bool ResultSetsExist() const { return resultSets_; }
  // The five result sets over the result file; null while they are freed.
  TResultSets* ResultSets() const { return resultSetObjects_.get(); }
  TPackedFile* ModelFile() const { return modelFile_.get(); }
  TPackedFile* ResultFile() const { return resultFile_.get(); }
  // The open model file is cut short, by the rule opening and merging judge
  // it by: a damaged block head, or in a file of this version the last block
  // of a whole-model save missing; a converted older file by its block heads
  // alone. False without a file.
  bool ModelFileCut() const;

  // --- Progress and errors ---
  void ProgressBegin(int32_t textId, double maximum);
  void ProgressStep();
  void ProgressPosition(double position);
  void ProgressEnd();
  void ProgressText(const std::string& text, bool start);
  void ClearErrors();
  void ShowErrors(int32_t code);
  void ReportErrors(int32_t code);
  void ErrorMessage(int32_t code, int32_t param1, int32_t param2, const std::string& text);
  void PostErrorMessage(int32_t code, int32_t param1, int32_t param2, const std::string& text);
  void NotifyPlacedReinforcement();
  void NotifyReinforcement();
  void NotifyCrackWidths();
  void NotifySteelDesign();

  // --- State read and written directly by its users ---
  // The records among them are references into held_, bound for the
  // database's life.
  TDBChangeSet& PendingChanges;
  bool ReadOnly = false;
  bool FromRecovery = false;
  bool FromStream = false;
  // The last Open was refused by the version check: the model that was
  // open is still open, unchanged.
  bool OpenRefused = false;
  std::string StreamName;
  std::string ModelName;
  std::string ImagesFolderName;
  bool SuppressDesignNotices = false;
  double CreatedTime = 0;
  double ChangedTime = 0;
  int32_t FileMajor = 7;
  int32_t FileMinor = 0;
  TModelSettingsRec& ModelSettings;
  TViewSettingsRec& ViewSettingsA;
  TViewSettingsRec& ViewSettingsB;
  // The model's unit system, which the desktop fills before every save.
  TUnitSystem& UnitSettings;
  TProjectDataRec& ProjectData;
  TGravityRec& Gravity;
  // Lent by the desktop; when set, reading and writing drive it directly.
  TUndoProgress* ProgressBar = nullptr;

  // What CloseFiles remembers of the model it closed.
  bool LastHadFile = false;
  std::string LastFileName;
  bool LastWasStream = false;
  std::string LastStreamName;

  // --- Events (unassigned ones are skipped) ---
  TViewStateEvent OnReadViewState;
  TViewStateEvent OnWriteViewState;
  TFileEvent OnBeforeRead;
  TFileEvent OnAfterRead;
  TFileEvent OnBeforeWrite;
  TFileEvent OnAfterWrite;
  TIndexEvent OnPartAdded, OnPartDeleted;
  TIndexEvent OnSectionLineAdded, OnSectionLineDeleted;
  TIndexEvent OnSectionPlaneAdded, OnSectionPlaneDeleted;
  TNotifyEvent OnChanged;
  TNotifyEvent OnPlacedReinforcementChanged, OnReinforcementChanged, OnCrackWidthsChanged,
      OnSteelDesignChanged;
  std::function<void(TKorvDataBase* sender, bool changed)> OnGeometryCheckDone;
  TChangeNotifyEvent OnChangeNotify;
  std::function<void(TLayerListFile* layers, TSwapLong& map)> OnLayersRenumbered;
  std::function<void(TLayerListFile* layers, int32_t index, const TLayerRec& layer)> OnLayerAdded;
  TCodeEvent OnErrorsPending;
  TCodeEvent OnShowErrors;
  TErrorEvent OnPostError;
  TErrorEvent OnErrorMessage;
  std::function<void(TKorvDataBase* sender, int32_t textId, double maximum)> OnProgressBegin;
  TNotifyEvent OnProgressEnd;
  TNotifyEvent OnProgressStep;
  std::function<void(TKorvDataBase* sender, double position)> OnProgressPosition;

 private:
  friend struct TAutoScaleRun;
  friend class TDBChangeBatch;
  uint64_t changeSerial_ = 0;
  // The open change batches and the stored results their notices made
  // stale, cleared when the outermost one ends.
  int32_t changeBatchDepth_ = 0;
  TDBChangeSet& batchStale_;
  void ClearStaleResults(const TDBChangeSet& stale);
  void EndChangeBatch();
  TVector3& extentsMin_;
  TVector3& extentsMax_;
  void ClearViewStores();
  void ClearTables();
  struct TMergeWork;
  void MergeNodes(TMergeWork& work);
  void MergeLines(TMergeWork& work);
  void MergeSurfaces(TMergeWork& work);
  void MergeDomains(TMergeWork& work);
  void MergeSupports(TMergeWork& work);
  void MergeMasses(TMergeWork& work);
  void MergeLoads(TMergeWork& work);
  void CheckRigidBodies(TMergeWork& work);
  void MarkUnconnected(TMergeWork& work);
  void ProgressBarStart(int32_t textId, int32_t maximum);
  void ProgressBarStep();
  void ProgressBarFinish();
  void WriteRecovery(TPackedFile& file);
  void ReadRecovery(TPackedFile& file);
  // The model file's whole image into a fresh file of that name, committed
  // only when complete.
  void CommitModelImage(TPackedFile& image, const std::string& fileName);
  // Commits the own pair's result file after the model file of a save.
  void CommitResultsInPlace(const std::string& kve);

  TOwnedPtr<TDataBaseUndo> undo_;
  TOwnedPtr<TElementFilter> elementFilter_;
  TOwnedPtr<TDBErrorList> errors_;
  TOwnedPtr<TCodeModel> codeAccess_;
  TOwnedPtr<TDBSzabvanyObj> designCode_;
  TOwnedPtr<TDBMertKombListObj> critical_;
  TOwnedPtr<TDBTeherObj> loads_;
  TOwnedPtr<TDBTeherEsetObj> loadCases_;
  TOwnedPtr<TDBTeherCsoportObj> loadGroups_;
  TOwnedPtr<TDBTeherKombObj> combinations_;
  TOwnedPtr<TDBZelKomb> exchange_;
  TOwnedPtr<TDBTomegObj> masses_;
  TOwnedPtr<TDBSzamParamList> analysisParams_;
  std::array<TOwnedPtr<TTeherKapcsObj>, 2> envelopeFlags_;
  TOwnedPtr<TDBCspObj> nodes_;
  TOwnedPtr<TDBVonalObj> lines_;
  TOwnedPtr<TDBFeluletObj> surfaces_;
  TOwnedPtr<TDBRegioObj> domains_;
  TOwnedPtr<TDBJointObj> joints_;
  TOwnedPtr<TPerspObj> perspectives_;
  TOwnedPtr<TDBVonalzokObj> rulers_;
  TOwnedPtr<TDBAnyagObj> materials_;
  TOwnedPtr<TDBBetonacelObj> rebarSteels_;
  TOwnedPtr<TDBSzelvenyObj> sections_;
  TOwnedPtr<TDBReferenciaObj> references_;
  TOwnedPtr<TDBTamaszObj> supports_;
  TOwnedPtr<TDBReszletObj> parts_;
  TOwnedPtr<TDBMetszetObj> sectionLines_;
  TOwnedPtr<TDBMetszoSikObj> sectionPlanes_;
  TOwnedPtr<TDBAcelParamObj> steelParams_;
  TOwnedPtr<TDBFuggvenyObj> functions_;
  TOwnedPtr<TDBMerevTestObj> rigidBodies_;
  TOwnedPtr<TDBInterfaceObj> interfaces_;
  TOwnedPtr<TDBSzerkVonalElemObj> members_;
  TOwnedPtr<TDBDimensionObj> dimensions_;
  TOwnedPtr<TArchModell> arch_;
  // The architectural blocks of the file failed to read: they are kept as
  // they were until the engineer reads an architectural model anew.
  bool archKept_ = false;
  TOwnedPtr<TGeomList> background_;
  TOwnedPtr<TSwapFile> viewStores_[vsCount];
  // Held apart, so that the database's users do not read the kept blocks'
  // class unless they use it.
  TOwnedPtr<TKeptBlocks> kept_;
  TOwnedPtr<TReportStoreOwner> reportStore_;
  TOwnedPtr<TColumnSectionOwner> columnSections_;
  TOwnedPtr<TTablaParam> tablaParam_;
  bool tablaParamRepaired_ = false;
  // The file-version check takes these two by reference as unique_ptrs.
  std::unique_ptr<TPackedFile> modelFile_;
  std::unique_ptr<TPackedFile> resultFile_;
  bool resultSets_ = false;
  TOwnedPtr<TResultSets> resultSetObjects_;
  TOwnedPtr<TDesignStoreOwner> designStores_;
  // The model file the model was read from when that file was damaged: a
  // save over it keeps the damaged original beside it.
  std::string damagedFile_;
  TResultRefusal refusedResults_;
  // Sets refusedResults_ from the open pair; a refused result file is let go
  // and an empty one stands in its place.
  void RefuseForeignResults(const std::string& kve);
  void ShowRefusedResults() const;
  // Open, and OpenTables with tablesOnly (OpenTablesToCopy without designStores).
  bool OpenModelFile(const std::string& fileName, bool readOnly, bool tablesOnly, bool designStores = true);
  // The refused result file kve, looked at afresh against the model file
  // kvs, is kept beside and emptied, so that new results never go into it.
  // False (with a message) when it cannot be kept.
  bool SetAsideRefusedResults(const std::string& kvs, const std::string& kve);
  int32_t progressSteps_ = 0;
  int32_t progressMax_ = 0;
};
