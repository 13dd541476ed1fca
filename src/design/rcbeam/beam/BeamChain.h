// A chain of beams or ribs as the beam reinforcement window designs it: the
// selected elements along one abscissa x with their supports and the forces
// of every shown case at every result section; the force diagrams reduced
// over the support zones and densified; the design request with its result
// arrays and result curves; the labels of the diagrams and curves.
//
// The chain runs without a window: it reads the model and the result store
// it is given, and the window and the beam drawing read it back.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "design/rcbeam/beam/BeamChainRecords.h"
#include "design/rcbeam/beam/BeamDesignRecords.h"
#include "foundation/stores/LargeArray.h"
#include "foundation/stores/SwapFile.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DesignRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/nodes_lines/LineRecords.h"
#include "platform/system/SysMemory.h"
#include "results/store/EredmBlokk.h"

class TRudIgeObj;
class TBordaIgeObj;
class TStatikaIEredmObj;

// --- Point lists ---

// Components of the forces of a point, numbered as the diagrams number them:
// 1 N, 2 and 3 the shear force, 4 the torsional moment, 5 and 6 the bending
// moment. The shear force and the moment are numbered twice and every step
// treats both numbers alike, so each is held once.
constexpr int32_t kForceComponents = 6;

// The fields have no default values so that the large point lists are
// grown without being zero-filled first (TIgenybevRec{} is all zeros).
struct TIgenybevRec {
  double N;
  double V;
  double T;
  double M;

  // k = 1..6 as above; 0 for any other k.
  double Component(int32_t k) const {
    switch (k) {
      case 1: return N;
      case 2:
      case 3: return V;
      case 4: return T;
      case 5:
      case 6: return M;
      default: return 0;
    }
  }
};

// Storage of the point lists: the large-page blocks of the work arrays,
// taken from the cache of work blocks (a chain built again takes the memory
// of the one before) and grown without initialising what it adds. The lists
// are written whole right after they are sized, on several threads, and a
// fresh page costs more to map than the pass that fills it.
template <class T>
struct TPointListAllocator : TLargeAllocator<T> {
  template <class U>
  struct rebind {
    using other = TPointListAllocator<U>;
  };
  TPointListAllocator() = default;
  template <class U>
  TPointListAllocator(const TPointListAllocator<U>&) noexcept {}

  T* allocate(size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
    if (n * sizeof(T) < TLargeAllocator<T>::kLargeBytes) return std::allocator<T>().allocate(n);
    void* p = sys::AllocateLargeWorkBlock(n * sizeof(T));
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
  template <class U>
  bool operator==(const TPointListAllocator<U>&) const noexcept {
    return true;
  }
};

// Points along the chain: the abscissa of each point and, per point, the
// forces of every case c = 1..NC, the cases of one point side by side.
class TGerendaRecArr {
 public:
  void Clear() {
    X.clear();
    Forces.clear();
    cases_ = 0;
  }
  // points entries, every force 0.
  void Resize(size_t points, int32_t cases);
  // points entries whose forces the caller writes, every one of them.
  void ResizeForWriting(size_t points, int32_t cases);
  size_t Count() const { return X.size(); }
  bool Empty() const { return X.empty(); }
  int32_t CaseCount() const { return cases_; }
  // Point i (0-based), case c (1-based).
  TIgenybevRec& At(size_t i, int32_t c) { return Forces[i * size_t(cases_) + size_t(c - 1)]; }
  const TIgenybevRec& At(size_t i, int32_t c) const { return Forces[i * size_t(cases_) + size_t(c - 1)]; }
  // The NC records of point i.
  TIgenybevRec* Cases(size_t i) { return Forces.data() + i * size_t(cases_); }
  const TIgenybevRec* Cases(size_t i) const { return Forces.data() + i * size_t(cases_); }

  std::vector<double> X;
  std::vector<TIgenybevRec, TPointListAllocator<TIgenybevRec>> Forces;

 private:
  int32_t cases_ = 0;
};

// One support of the chain: its point (0-based into the raw points until
// the zones are built, then into the reduced points) and its half widths.
struct TGerTamaszRec {
  int32_t Point = 0;
  double ActualLeft = 0;
  double ActualRight = 0;
  double TheoreticalLeft = 0;
  double TheoreticalRight = 0;
};
using TGerTamaszRecArr = std::vector<TGerTamaszRec>;

// The twelve force diagrams of a point list: minimum and maximum over the
// cases of each component, in the order min N, max N, min V, max V, min V,
// max V, min T, max T, min M, max M, min M, max M. Diagram k (1..12) is
// entry k - 1.
// No default values either: the envelopes are sized and then written
// whole (TForceEnvelopeRec{} is all zeros).
constexpr int32_t kForceDiagrams = 12;
struct TForceEnvelopeRec {
  std::array<double, kForceDiagrams> v;
};
using TForceEnvelopeList = std::vector<TForceEnvelopeRec, TPointListAllocator<TForceEnvelopeRec>>;
// The smallest and the largest value of each diagram over the chain.
struct TDiagramExtremes {
  std::array<double, kForceDiagrams> Min{};
  std::array<double, kForceDiagrams> Max{};
};

// --- Labels ---

// Kinds of a label.
constexpr uint8_t kLabelStart = 0, kLabelEnd = 1, kLabelRightFace = 2, kLabelLeftFace = 3, kLabelMinimum = 4,
                  kLabelMaximum = 5;

struct TLokMinMaxRec {
  double X = 0;      // abscissa along the chain
  double Value = 0;
  uint8_t Kind = 0;  // kLabel...
  int32_t Point = 0;  // 0-based into the reduced points
};
static_assert(sizeof(TLokMinMaxRec) == 24);
static_assert(offsetof(TLokMinMaxRec, Kind) == 16);
static_assert(offsetof(TLokMinMaxRec, Point) == 20);
using TLokMinMaxList = std::vector<TLokMinMaxRec>;

// --- Result curves ---

// Curve t (1..26) of the design results is entry t - 1.
constexpr int32_t kResultCurves = 26;

// What the chain is loaded for: the result set and the cases of the view
// the window was opened from.
struct TBeamChainView {
  uint8_t AnalysisKind = 1;  // 1 linear static, else the second-order set
  uint8_t CaseKind = 0;      // 0 one case, 1-3 envelopes, 4-6 governing combinations
  int32_t CaseId = 0;        // the result of case kind 0
};

class TBeamChain {
 public:
  TBeamChain();
  ~TBeamChain();
  TBeamChain(const TBeamChain&) = delete;
  TBeamChain& operator=(const TBeamChain&) = delete;

  // ===== The chain and its forces (BeamChain.cpp) =====

  // Reads the chain of the selected beams or ribs, its supports and the
  // forces of the view's cases; false (and no points) when the selection is
  // no chain or there are no results to read. Ends with the snapshot and
  // the raw points rebuilt from it.
  bool LoadChain(TKorvDataBase& db, const TBeamChainView& view);
  // Reads the forces again for the bending plane (1 Qz-My, 2 Qy-Mz) into
  // the stores and the snapshot, keeping the supports and their widths as
  // they are; the raw points are rebuilt. The caller builds the diagrams
  // again. False when the chain was never loaded or its results are gone.
  bool ReloadForces(TKorvDataBase& db, int32_t plane);
  // Copies the three stores into the snapshot and keeps the parameter
  // record and each line's own stored record for Cancel.
  void TakeSnapshot(TKorvDataBase& db);
  // RawPoints, Supports and SupportPoints from the snapshot.
  void RebuildFromSnapshot();
  // Supports and SupportPoints from the snapshot, the raw points kept: what
  // a change of support widths (the snapshot's supports only) needs.
  void RebuildSupportsFromSnapshot();
  // The diagrams again after support widths changed in the snapshot: the
  // supports from it and BuildDiagrams, without copying the raw points
  // again, which widths never change. The same as RebuildFromSnapshot and
  // BuildDiagrams as long as the raw points are the snapshot's.
  void RebuildZones();
  // Cancel: each line of the chain gets back the record it had when the
  // chain was loaded; a line that had none is left without one.
  void RestoreLineParams(TKorvDataBase& db) const;
  // Why the last LoadChain or ReloadForces failed when the chain itself was
  // found (results that are no numbers), for the window's message; empty
  // otherwise.
  std::string LoadErrorText() const;

  // Steps of LoadChain.
  void AddSupport(int32_t point, double actualLeft, double actualRight, double theoreticalLeft,
                  double theoreticalRight);
  void AddEndSupports();
  bool CollectResultBlocks(TKorvDataBase& db, const TBeamChainView& view);
  // The sections of chain element i (0-based), from x = ChainLength (the
  // lengths of the elements before it), and the support of its end node.
  void AddBeamSections(const TRudIgeObj& forces, int32_t beam, size_t element);
  void AddRibSections(TKorvDataBase& db, const TBordaIgeObj& forces, int64_t line, size_t element);
  // The point count of PointXStore and the x of its last point (0 when empty).
  void LastPoint(int64_t& count, double& x) const;
  // The forces of the bending plane out of Nx, Vy, Vz, Tx, My, Mz.
  TGerForceRec PickBeamForces(const float (&f)[6]) const;
  TGerForceRec PickRibForces(const float (&f)[6]) const;

  // The snapshot's support record i (1-based), for the support widths tool,
  // which changes widths there and calls RebuildFromSnapshot.
  bool GetSnapshotSupport(int64_t i, TGerSupportRec& r) const;
  void PutSnapshotSupport(int64_t i, const TGerSupportRec& r);

  // ===== Support zones of the force diagrams (BeamZones.cpp) =====

  // ReduceAtSupports, Densify(0.02), FindForceExtremes; but the plain list
  // is left as the reduction made it, only its envelope taken at every
  // point of the densified reduced list (see PlainPoints).
  void BuildDiagrams();
  // ReducedPoints and PlainPoints from RawPoints and Supports; SupportPoints
  // follow into the reduced list.
  void ReduceAtSupports();
  // Points inserted so that no gap exceeds step (metres), in both lists.
  void Densify(double step);
  // Every support after the first whose point lies at or after point moves
  // up by count.
  void ShiftSupportPoints(int32_t point, int32_t count);
  // The envelopes and extremes of both lists, then the force labels.
  void FindForceExtremes();
  // The envelope part of FindForceExtremes.
  void FindForceEnvelopes();

  // ===== Design request and result curves (BeamChainDesign.cpp) =====

  // Designs the chain for the model's design code; the code the design
  // ended with (0 success).
  int32_t RunDesign(TKorvDataBase& db);
  // The stores from the reduced points, the request from the stores, the
  // result arrays sized and zeroed.
  void PrepareDesignInput();
  // The 26 curves and the two code arrays from the result arrays; ends
  // with FindResultExtremes.
  void FillResultCurves();

  // ===== Labels (BeamLabels.cpp) =====

  // The twelve lists of force labels from ForceEnvelopeReduced.
  void FindForceLabels();
  // The 26 lists of result labels and the extremes of the curves.
  void FindResultExtremes();

  // ===== Data =====

  // The chain as the model gives it: its lines (1-based model lines) in
  // chain order, its line kind (1 beam, 2 rib) and, per node 0..n, the
  // widths the supports reach into the element before and after it: as the
  // model reports them (the actual widths) and as the design code reduces
  // them (the theoretical widths).
  TSwapLong ChainLines;
  uint8_t ChainKind = 0;
  std::vector<TSupportWidthRec> ActualWidths;
  std::vector<TSupportWidthRec> TheoreticalWidths;
  // The shown cases: one result block per case c = 1..NC.
  TEredmBlokkList CaseBlocks;
  TBeamChainView View;

  // The stores the design reads in place (program stores, in memory): x of
  // every point, the forces of case c at point j at (c - 1) x NP + j, the
  // supports in chain order.
  TSwapDouble PointXStore;
  TSwapFile ForceStore;
  TSwapFile SupportStore;

  int32_t BendingPlane = 1;
  bool EccentricRibs = false;
  // The text id of LoadErrorText (0 none) and the element number it names.
  int32_t LoadError = 0;
  int32_t LoadErrorElement = 0;
  double ChainLength = 0;
  // The moment sign is the request's (Request.MomentSign): +1 when the local
  // z axis of the last element points mostly along a positive global axis.
  bool StartSupportAdded = false;
  bool EndSupportAdded = false;
  int32_t AddedStartCount = 0;
  int32_t AddedEndCount = 0;

  // The snapshot of the three stores as loaded (support widths changed by
  // the support widths tool are written into it).
  TSwapDouble SnapshotPointX;
  TSwapFile SnapshotForces;
  TSwapFile SnapshotSupports;
  int32_t SnapshotNP = 0;
  int32_t SnapshotNC = 0;
  int32_t SnapshotNS = 0;

  // The window's beam parameter record is the request's (Request.Params);
  // kept here: the record as it was at opening, and each chain line's own
  // record then (HadParams 0: the line had none).
  TBarDesignBytes SavedParams{};
  std::vector<TBeamDesignRec> SavedLineParams;
  std::vector<uint8_t> SavedLineHadParams;

  // The raw points rebuilt from the snapshot, the supports and the index of
  // each support's point.
  TGerendaRecArr RawPoints;
  TGerTamaszRecArr Supports;
  std::vector<int32_t> SupportPoints;

  // The reduced points (drawn and designed) and the plain points (the raw
  // forces at the same x), their envelopes and extremes. Only the plain
  // list's envelope is read: after BuildDiagrams the plain list holds the
  // points of the reduction before the densification, and its envelope
  // the values at every point of the densified reduced list (the list
  // itself would be as large as the reduced one). Densify called on its
  // own densifies both.
  TGerendaRecArr ReducedPoints;
  TGerendaRecArr PlainPoints;
  TForceEnvelopeList ForceEnvelopeReduced;
  TForceEnvelopeList ForceEnvelopePlain;
  TDiagramExtremes ReducedExtremes;
  TDiagramExtremes PlainExtremes;

  // The design request (its pointers are taken only once every store is
  // sized, and nothing resizes a store while the design runs) and its
  // result arrays: NP bending records of two half-records, NP shear and NP
  // torsion records.
  TGerDesignRequest Request{};
  std::vector<TGerBendingPair> BendingResults;
  std::vector<TGerShearRec> ShearResults;
  std::vector<TGerTorsionRec> TorsionResults;
  // Curve t (1..26) at entry t - 1, one value per reduced point; the result
  // codes of the lower bending half-record and of the shear record.
  std::array<std::vector<float>, kResultCurves> ResultCurves;
  std::vector<int32_t> BendingCodes;
  std::vector<int32_t> ShearCodes;
  bool DesignDone = false;

  // Labels of the twelve force diagrams and of the 26 result curves, and
  // the smallest and largest value of each curve.
  std::array<TLokMinMaxList, kForceDiagrams> ForceLabels;
  std::array<TLokMinMaxList, kResultCurves> ResultLabels;
  std::array<double, kResultCurves> ResultMin{};
  std::array<double, kResultCurves> ResultMax{};

  // --- The design run's further steps and outcome (BeamChainDesign.cpp,
  // BeamLabels.cpp) ---
  // RunDesign; on a failure beforeFailureMessage runs before the model's
  // error event tells the code (the window resets its drawing there).
  int32_t RunDesign(TKorvDataBase& db, const std::function<void()>& beforeFailureMessage);
  // kGerNotFinite, naming the first point (FailedPoint) whose records hold
  // a value that is no finite single; else 0.
  int32_t CheckResultsFinite();
  // The x of support s's axis: the x of its raw point.
  double SupportAxisX(size_t s) const;
  // Where the last run failed: point and case (1-based; 0 none or the
  // bending steps); the run's warnings of the whole chain.
  int32_t FailedPoint = 0;
  int32_t FailedCase = 0;
  std::vector<int32_t> RunWarnings;

 private:
  // LoadChain's force part: the stores filled from the result store for
  // the current blocks and plane; false without results.
  bool ReadForces(TKorvDataBase& db);
  TStatikaIEredmObj* ResultSet(TKorvDataBase& db) const;
  // Request fields 2 to 7 from the stores as they stand.
  void TakeRequestTail();
  // The lists Densify writes into and swaps with the point lists (empty
  // between calls).
  TGerendaRecArr denseReduced_;
  TGerendaRecArr densePlain_;
  // Densify; the plain list too when plainToo, else it stays as it is and
  // plainDense_ tells where each of its points lies in the reduced list.
  // With envelopes the envelopes and extremes of both lists are taken on
  // the way (FindForceEnvelopes' values); true when they were, false when
  // the lists were left as they were and the caller takes them.
  bool DensifyLists(double step, bool plainToo, bool envelopes);
  // Per point of the plain list its index among the densified points;
  // empty when the plain list has the reduced list's points.
  std::vector<size_t> plainDense_;
};
