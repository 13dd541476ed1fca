// Makes lines just drawn (or the selected lines) part of the model's
// topology: where such a line crosses or touches another line, passes
// through a free node or lies over a collinear line within the editing
// tolerance, nodes are made or reused and the lines split there; surface
// elements that the new lines cut are split so that the mesh stays
// conforming, elements whose edges were split are rebuilt on the pieces,
// and thin triangle pairs made on the way become quadrilaterals.
//
// Only the lines that the active view shows take part; the view is asked
// through a test handed in, so that the engine needs no display. The boxes
// of the lines stay in a spatial index between runs; each run first checks
// them against the model, which may have changed in between.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "edit/geometry/LineBoxIndex.h"
#include "foundation/geometry/VectorGeom.h"
#include "foundation/geometry/VonalObj.h"

class TKorvDataBase;

struct TLineIntegrationOptions {
  bool IncludeSelected = false;    // the selected lines join the list and alone are partners
  bool ListCrossesItself = false;  // the listed lines are intersected with each other too
  bool SplitSurfaces = false;      // surface elements are cut along the new lines
  bool AddToShownParts = false;    // new pieces join the parts the active view shows
};

// The progress text of a run.
constexpr int32_t kTextIntegratingLines = 1053;

class TLineIntegration {
 public:
  using TLineTest = std::function<bool(int64_t line)>;
  using TLineEvent = std::function<void(int64_t line)>;

  explicit TLineIntegration(TKorvDataBase& db) : db_(db) {}

  // Whether the active view shows a line (unset: every line).
  TLineTest LineShown;
  // A piece made of a line is to be shown in the active view.
  TLineEvent SetLineShown;
  // A line joins the parts shown in the active view (AddToShownParts).
  TLineEvent AddToShownParts;

  // True when lines, surface elements or interfaces were deleted or
  // replaced. The selection is cleared at the end.
  bool IntegrateLines(const std::vector<int32_t>& lines, const TLineIntegrationOptions& options);

  // Lines that lay over another line in the last run (indices of that time).
  const std::vector<int32_t>& DuplicateLines() const { return duplicates_; }
  // The spatial index is rebuilt at the next run.
  void Invalidate() { indexValid_ = false; }
  // The lines whose boxes come within the editing tolerance of p,
  // ascending, through the index kept between runs (checked against the
  // model first, as a run does).
  void LinesNearPoint(const TVector3& p, std::vector<int32_t>& lines);

  struct TSplitPointRec {
    TVector3 Point;
    int32_t Node = 0;
    int32_t SplitLine = 0;  // 0 for an end of the listed line
    int32_t JoiningLine = 0;
    int32_t FirstPiece = 0;
    int32_t SecondPiece = 0;
    // How often the first piece had been split when the point was recorded
    // (a line split in place is its own first piece).
    int32_t FirstSplits = 0;
  };
  struct TLineListEntry {
    int32_t Line = 0;
    bool Replaced = false;
    std::vector<TSplitPointRec> Points;
    bool Superseded = false;  // its line was split; its pieces have entries of their own
  };

 private:
  void PrepareIndex();
  void Grow();
  // Copies the node pairs and points the boxes were taken from.
  void KeepStores(bool appendedOnly);
  bool Active(int32_t line) const;
  bool IsNew(int32_t line) const { return size_t(line) < newStamp_.size() && newStamp_[size_t(line)] == run_; }
  bool Shown(int32_t line) const;
  void SetActive(int32_t line, bool on);
  TVector3 Point(int32_t node) const;
  int32_t FindNode(const TVector3& p) const;
  // Splits line at node; false when nothing was split. A line that nothing
  // but line tables refers to becomes its own first piece, which renumbers
  // nothing; any other is kept until the end beside its two new pieces.
  bool SplitLine(int32_t line, int32_t node, int32_t& first, int32_t& second);
  int32_t Splits(int32_t line) const { return splitStamp_[size_t(line)] == run_ ? splitCount_[size_t(line)] : 0; }
  // A piece of the point's split line was split again since.
  bool PiecesSplit(const TSplitPointRec& p) const {
    return p.FirstPiece != 0 && (Splits(p.FirstPiece) != p.FirstSplits || Splits(p.SecondPiece) != 0);
  }
  static bool SplitInPlace(const TSplitPointRec& p) { return p.FirstPiece != 0 && p.FirstPiece == p.SplitLine; }
  void SplitFreeNodes();
  void ScanEntry(size_t k);
  void SortAndBuildPieces();
  // A plain line with cleared attributes that nothing but line tables
  // refers to: its pieces are what plain new lines would be.
  bool BareLine(int32_t line);
  // The listed line of entry k split in place at its split points into the
  // pieces that join them; false when it is to be rebuilt from new lines.
  bool SplitIntoStretches(size_t k);
  void Reshaped(int32_t line);
  // cutAlongLines off: only the elements whose edges were split are rebuilt.
  void SurfacePhase(bool cutAlongLines);
  void InterfacePhase();
  void DeleteAndMerge();

  TKorvDataBase& db_;
  TLineIntegrationOptions options_;
  double tol_ = 0;
  uint32_t run_ = 0;
  TLineBoxIndex index_;
  bool indexValid_ = false;
  uint64_t indexSerial_ = 0;
  int32_t startLines_ = 0;
  int32_t startSurfaces_ = 0;
  std::vector<uint32_t> inactiveStamp_, newStamp_, allowedStamp_, deleteStamp_, splitStamp_;
  // Pieces of a line kept beside them: what used that line (elements
  // rebuilt at the end of the run) counts on their extent as made.
  std::vector<uint32_t> keepWholeStamp_;
  std::vector<int32_t> splitCount_;  // by line, valid where splitStamp_ is this run
  std::vector<int32_t> reshaped_;    // lines split in place in this run
  std::vector<int32_t> entryOf_;  // by line: list entry + 1
  std::vector<TLineListEntry> entries_;
  std::vector<int32_t> toDelete_;
  std::vector<std::array<int32_t, 3>> splits_;  // line, first piece, second piece
  std::vector<int32_t> duplicates_;
  std::vector<int32_t> candidates_;
  bool mergeNeeded_ = false;
  bool result_ = false;
  bool anyPieceBuilt_ = false;
  bool mergeRan_ = false;
  bool linesDeleted_ = false;
  bool keptCurrent_ = false;  // the kept copies describe the stores as the run began
  // The nodes no line ended at when the last run began, and what has been
  // added or split in place since, so that a run that follows one without
  // deletions looks only at those.
  std::vector<int32_t> freeNodes_, lastReshaped_;
  int32_t freeNodesUpTo_ = 0, freeLinesUpTo_ = 0;
  bool freeValid_ = false;
  std::vector<TLineNodeRec> keptPairs_;
  std::vector<TVector3> keptPoints_;
};
