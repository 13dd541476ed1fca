// Line loads along the edges of surface elements in one load case. A
// surface element keeps the loads of all its edges in one record (kind 17):
// per edge a loaded flag, a direction and the start and end values of three
// components. The user selects ribs and element edge lines; for each line
// the element whose edge record takes the load (its carrier) is decided
// here, and a load that the coplanar neighbour across the line holds moves
// into the carrier's record. Everything here works on the model and a plain
// values record, so that it runs without a display; the tool wraps it in
// one undo step.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "loads/data/LoadRecords.h"
#include "loads/edit/LoadToolValues.h"
#include "loads/edit/SurfaceLoadValues.h"

class TChainFile;
class TKorvDataBase;

constexpr uint8_t kEdgeLoadKind = 17;

// Fields of edge e (1..4) of an edge load record; component c 0 x, 1 y, 2 z.
inline int EdgeStartOffset(int c, int e) { return 9 + 32 * c + 8 * (e - 1); }
inline int EdgeEndOffset(int c, int e) { return 13 + 32 * c + 8 * (e - 1); }
inline int EdgeLetterOffset(int e) { return 104 + e; }
inline int EdgeFlagOffset(int e) { return 108 + e; }
inline int EdgeProjectionOffset(int e) { return 112 + e; }

// One selected line that lies on a surface element.
struct TEdgeItem {
  int32_t Carrier = 0;        // the element whose record takes the line's load
  int32_t CarrierEdge = 0;    // the line's edge position in it
  int32_t HolderLoad = 0;     // the record holding the edge's load now; 0 none
  int32_t Neighbour = 0;      // the element whose record holds it, when not the carrier
  int32_t NeighbourEdge = 0;  // the line's edge position in the neighbour
};

struct TFETeherSurvey {
  uint8_t Classes = 0;
  uint8_t LoadedClasses = 0;
  int64_t LoadedCount = 0;  // selected edges found loaded
  bool SomeUnloaded = false;
  int32_t AmbiguousCount = 0;  // lines whose carrier was left undecided
  int32_t CommonDirection = 0;
  std::array<TMergedFloat, 3> Mean;
  int32_t CommonCarrier = -2;  // -2 none, -1 several, else the one element
};

struct TFETeherApplied {
  bool Changed = false;
  int32_t WrittenCount = 0;
  int64_t Deleted = 0;  // records left without a loaded edge
  std::string StepText;
};

// A kind-17 record none of whose element's edges is loaded.
bool IsEmptyEdgeRecord(const TKorvDataBase& db, const TTeherRec& r);

class TFETeherLoads {
 public:
  // shown: whether the active view shows a surface element (all, when none given).
  TFETeherLoads(TKorvDataBase& db, int32_t loadCase, std::function<bool(int64_t)> shown = nullptr);
  ~TFETeherLoads();
  TFETeherLoads(const TFETeherLoads&) = delete;
  TFETeherLoads& operator=(const TFETeherLoads&) = delete;

  TKorvDataBase& Model() const { return db_; }
  int32_t LoadCase() const { return case_; }
  // Entry i: the edge load records of surface element i in the case.
  TChainFile& LoadChain() { return *chain_; }
  const std::vector<TEdgeItem>& Items() const { return items_; }

  // The element a line's load goes to; 0 when the line is no edge.
  int32_t FindCarrier(int32_t line, int32_t& ambiguous);
  // The one element whose record has the line's edge loaded; 0 none, -1
  // several, -2 the line is no edge.
  int32_t LoadedSide(int32_t line);
  // The element's first edge load record when it has that edge loaded, else 0.
  int32_t FirstLoadWithEdge(int32_t surface, int32_t edge);

  void CollectValueLists(TSurfaceLoadDialogValues& v) const;
  void SurveySelection();
  const TFETeherSurvey& Survey() const { return survey_; }
  // The dialog's set-up from the survey. False refuses the selection; the
  // message ("title|text") is then to be shown, unless it is empty.
  bool ConfigureDialog(TSurfaceLoadDialogValues& v, std::string& message) const;
  void SetCaption(TSurfaceLoadDialogValues& v) const;

  uint32_t ModifyMask(const TSurfaceLoadDialogValues& v) const;
  std::string CheckModify(const TSurfaceLoadDialogValues& v);
  TFETeherApplied ApplyLoads(const TSurfaceLoadDialogValues& v);
  // The load of a picked line's loaded edge as the dialog takes it. 1 done,
  // 0 the line has no loaded edge, -1 it is loaded on both sides.
  int32_t PickedValues(int32_t line, TSurfaceLoadPicked& p);

 private:
  struct TNew {
    uint8_t Letter, Projection;
    std::array<float, 3> Values;
  };
  TNew NewOf(const TSurfaceLoadDialogValues& v) const;
  int32_t FirstRecord(int64_t surface);
  uint8_t ClassOf(int64_t surface) const;
  void FoldEdge(const TTeherRec& r, int edge);
  void AddEdgeRecord(const TTeherRec& r, int32_t surface, TFETeherApplied& out);

  TKorvDataBase& db_;
  int32_t case_;
  std::function<bool(int64_t)> shown_;
  std::unique_ptr<TChainFile> chain_;
  std::vector<TEdgeItem> items_;
  TFETeherSurvey survey_;
};
