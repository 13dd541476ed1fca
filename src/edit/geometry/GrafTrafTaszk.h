// The common engine of the tools that transform the selected part of the
// model (translate, drag; rotate, mirror and scale build on it too): it
// gathers what is to be transformed from the selection, makes one copy of
// it per call through the tool's point mapping (nodes and lines that exist
// at the target are reused, marked nodes are chained to their copies, the
// model data follows through the copy engine) or moves it in place, keeps
// the lists of what it made, and merges and integrates when the tool ends.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "edit/geometry/GeomTaszk.h"
#include "edit/geometry/TransformEngine.h"
#include "loads/data/LoadRecords.h"
#include "ui/views/ViewChangeSet.h"

class TGrafTrafTaszk;
class TKorvDataBase;

// The largest number of copies one apply makes: the dialogs' limit, which
// counts derived from a length or an angle are held to as well.
constexpr int32_t kMaxTransformCopies = 5000;
// "The number of copies is limited to %d" (with the limit).
constexpr int32_t kTextTooManyCopies = 989;

// The model's progress bar for one apply or the closing work, ended on
// every way out.
class TTransformProgress {
 public:
  TTransformProgress(TKorvDataBase* db, int32_t text, double maximum = 1);
  ~TTransformProgress();
  TTransformProgress(const TTransformProgress&) = delete;
  TTransformProgress& operator=(const TTransformProgress&) = delete;
  void Step();

 private:
  TKorvDataBase* db_;
};

// The view parts redrawn after the engine adds or changes geometry.
TViewChangeSet GeometryRedrawParts();

class TGrafTrafTaszk : public TGeomTaszk {
 public:
  // Tool kinds the dimension-line copy reads.
  enum : uint8_t { kToolTranslate = 0, kToolRotate = 1, kToolMirror = 2, kToolScale = 3 };
  // Object kinds of the modal selection the tool asks with.
  static TObjKindSet SelectionKinds();

  explicit TGrafTrafTaszk(int32_t level);
  ~TGrafTrafTaszk() override;

  // --- fields ---
  bool CoordRelative = false;
  std::string UndoName;
  int32_t SelectionPromptText = 0;  // text of the modal selection's prompt
  bool Applied = false;
  std::vector<int32_t> LocalOfNode;      // model node -> local number, 0 none
  std::vector<int32_t> NodeOfLocal;      // local node (1-based) -> model node
  std::vector<int32_t> CopyNodeOfLocal;  // local node -> node of the last copy
  std::vector<int32_t> LineOfLocal;      // local line -> model line
  std::vector<int32_t> CopyLineOfLocal;  // local line -> line of the last copy
  std::vector<TTeherRec> GatheredLoads;
  std::vector<int32_t> GatheredLoadIndices;
  // The loads the last copy made of GatheredLoads: the buffer of the next
  // copy in the modes that copy the last copy.
  struct {
    std::vector<TTeherRec> Records;
    std::vector<int32_t> Indices;
  } LastCopyLoads;
  int64_t LoadCountAtStart = 0;
  std::vector<int32_t> PreviousNode;  // per node to connect: where its next connecting line starts
  std::vector<int32_t> CreatedNodes, CreatedLines, TouchedLines;
  TVector3 PreviousBoxMin{}, PreviousBoxMax{}, CopyBoxMin{}, CopyBoxMax{};
  bool PreviousBoxEmpty = true, CopyBoxEmpty = true;
  std::array<size_t, 3> KeptCounts{};
  int32_t GatherResult = 0;
  int32_t NodeCountBefore = 0, LineCountBefore = 0, SurfaceCountBefore = 0;
  bool CopyAttached = true, CopyLoads = true, CopyDimensions = true;
  // The supports and loads there were when the apply began: only they are
  // copied, never what an earlier copy of the same apply made.
  int64_t SupportSources = 0, LoadSources = 0;
  bool Moved = false;
  bool NoPrompt = false;
  uint8_t ToolKind = kToolTranslate;
  std::vector<TVector3> NodeBackup;
  int32_t GatheredNodeCount = 0, GatheredLineCount = 0;
  int32_t ClickCount = 0;
  std::vector<TVector3> LocalCoords;                  // local node (1-based) -> position before
  std::vector<std::array<int32_t, 2>> LocalLines;     // local line (1-based) -> its local end nodes
  std::vector<uint8_t> CopiedWithLine;                // local node (1-based)
  std::vector<uint8_t> ConnectFlag;                   // local node (1-based)
  std::vector<int32_t> NodesToConnect;                // local numbers
  std::vector<int32_t> AttachedLines;
  std::string AttachedEnds;  // per attached line: '1' first end moves, '2' second, '3' both
  int32_t CopyCount = 1;
  std::array<TVector3, 16> PreviewCorners{};
  bool UseBackground = false;
  int32_t BackgroundCopyStep = 0, BackgroundCopyTotal = 0;

  // --- the transformation, the subclasses' ---
  virtual void Apply() = 0;
  virtual void TransformPoint(const TVector3& p, TVector3& result) = 0;
  virtual void TransformPointN(const TVector3& p, int32_t n, TVector3& result) = 0;
  virtual void MoveSelection();
  // One copy with the current parameters.
  void MakeCopy();

  // --- gathering ---
  // 0 nothing to transform, 1 gathered, 2 gathered with marked nodes.
  int32_t CollectSelection();
  void ExtendSelection();
  int32_t CollectMarkedNodes();
  void MarkAllNodes();
  // The prompt of the nodes to join when they are picked.
  static constexpr int32_t kTextConnectPrompt = 1114;
  // The dialog's copy boxes: what the copies carry.
  void TakeCopyBoxes(bool elements, bool loads, bool dimensions);
  // The dialog's choice of nodes joined to their copies: 0 none (also none of
  // the marked nodes found while gathering), 1 nodes picked now (only when the
  // selection held lines alone), 2 every node.
  void TakeConnectChoice(int32_t connect);
  void CollectAttachedLines();
  void ReduceLoadPolygons();
  void ComputeSelectionBox();
  // The model length of a load symbol's reach in the active view, 0 without one.
  double LoadSymbolReach() const;

  // --- bookkeeping of what the copies made ---
  // Room for what CopyCount copies (or a move) may add, capped at the
  // copy limit so that a wild count never allocates without bound.
  void ReserveCreatedLists(bool moving);
  void FixCreatedLists();
  void TrimCreatedLines();
  // The last copy becomes the source of the next one.
  void SelectCopies();
  void MergeBackground();
  // The closing merge and rebuild (after a move, or of copied loads).
  void FinishGeometry();

  // --- task events ---
  void Start() override;
  void Activate() override;
  void Cancel() override;
  void CoordinatesEntered(TObject* coordinateWindow) override;
  void UndoStepClosed() override;
  void Notify(int32_t code, TObject* sender, intptr_t a, intptr_t b) override;
  bool ActionEnabled(int32_t action, TForm* form, intptr_t a, intptr_t b) override;

 protected:
  int32_t AddCopyNode(const TVector3& p);
  int32_t AddCopyLine(int32_t a, int32_t b);
  void ConnectCopies();
  void CopyAttachedData();
  // New domains or surface elements of a copy join the parts the active
  // view shows, when the model puts new objects there.
  void AddToShownParts(uint8_t kind, const std::vector<int32_t>& objects);
  // Records the tool's undo step (one per apply, through the undo mark).
  void BeginApplyStep();
  void EndApplyStep();
  // Nodes and lines the gathering added to the selection (or marked) drawn
  // highlighted in every view.
  void HighlightAdded(const std::vector<int32_t>& nodes, const std::vector<int32_t>& lines);
  // The gathered model nodes, in local order.
  std::vector<int32_t> GatheredNodes() const;
  std::vector<int32_t> GatheredLines() const;
  // Relative coordinate input taken for the tool (released once).
  void TakeRelativeInput(const TVector3& base);
  void ReleaseRelativeInput();
  void ClosingWork();
  // The mapping of the current parameters for the copy engine.
  TPointTransform CurrentTransform();

 private:
  void WidenCopyBox(int32_t node);
  bool closed_ = false;
};

// Whole steps of length step in length, a quotient within 1e-10 below a
// whole number counting as it; 0 when either is 0 (or not finite). The
// count is held to the copy limit; capped tells when it was.
int32_t WholeSteps(double length, double step, bool* capped = nullptr);
