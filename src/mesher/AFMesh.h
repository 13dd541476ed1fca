// The advancing-front mesher: turns one plane domain, given as boundary
// polygons and single interior points in its input file, into triangles of
// about a requested size, improves them and writes its output file.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mesher/MeshSizeField.h"
#include "mesher/TopoClass.h"

class TMeshSearch;
struct TStoreUse;

// What a scan for low-valence points that smoothed only around its merges,
// or a re-insertion smoothed only around its points, hands the next scan:
// the points whose verdict may have changed, ascending (see
// RemoveLowValencePoints).
struct TLowValenceScan {
  std::vector<int32_t> points;
};

// What a re-insertion of crowded points changed: the points taken out and
// put in again, how many points and polygons the store held before (those
// made after them are new), and the points of the polygons it deleted.
struct TReinsertion {
  std::vector<int32_t> points;
  int32_t pointsBefore = 0;
  int32_t polygonsBefore = 0;
  std::vector<int32_t> around;
};

// One proposal for the apex of the next triangle.
struct TAFMCandidate {
  bool isNew = true;
  int32_t point = -1;
  double x = 0, y = 0;
  double freeAngle1 = 0, freeAngle2 = 0;
  int32_t neighbour1 = -1, neighbour2 = -1;
  double apexAngleBefore = 0, apexAngleAfter = 0;
  int32_t predecessor = -1, polygon1 = -1;
  int32_t successor = -1, polygon2 = -1;
  bool acceptable = false;
};

class TAFMesh {
 public:
  TAFMesh(std::string name, double minAngle, double minDist, double elementSize, TTopoErrorEvent onError,
          TTopoProgressEvent onProgress, bool useElementSize);
  ~TAFMesh();
  TAFMesh(const TAFMesh&) = delete;
  TAFMesh& operator=(const TAFMesh&) = delete;

  // Meshes inputFile into outputFile; false when no output was written.
  bool Run(const std::string& inputFile, const std::string& outputFile, int32_t smoothKind, int32_t smoothSteps,
           double tolerance, bool splitBoundaryBridges, const std::string& dumpFile,
           const std::string& restoreFile);
  void SetStopped(bool value);
  // The smoothing of the rounds after the first (Run sets it from its own).
  void SetSmoothing(int32_t kind, int32_t steps) {
    fSmoothKind = kind;
    fSmoothSteps = steps;
  }
  bool Stopped() const { return rStopped; }

  std::string rAFMName;
  std::unique_ptr<TTopoClass> rInitialTopo;
  std::unique_ptr<TTopoClass> rTopoData;
  std::unique_ptr<TTopoClass> rNewTopoData;
  std::vector<int32_t> rFrontPolys;
  double AFM_MINSZOG;
  double AFM_MINDIST;
  double AFM_LATLAG;
  double AFM_MINSZOG_FOK;
  double AFM_SZOGFELEZO_MIN_SZOG;
  double rPolygonsArea = 0;
  int32_t rFirstNewPointIdx = -1;
  int32_t fFirstNewLineIdx = -1;
  int32_t rFrontPolyIdx = -1;
  int32_t rFrontPrevLineIdx = -1;
  int32_t rFrontLineIdx = -1;
  TTopoProgressEvent rOnProgress;
  TTopoErrorEvent rOnError;
  bool rStopped = false;
  bool rUseElementSize;
  // Whether the triangles grade down to input edges shorter than the
  // element size.
  bool rGradeToShortEdges = true;

  // The steps of a run, open to the tests.
  void LoadInput(const std::string& inputFile);
  void InitFront(bool first, bool skipReform);
  void BuildFrontList();
  void FirstFrontLine();
  void NextFrontLine();
  bool MeshFront();
  bool MeshPass();
  bool EndPass();
  // pointMap, when given: by point its number after the compaction, -1 for
  // a point dropped.
  void Compact(std::vector<int32_t>* pointMap = nullptr);
  void CompactAndSmooth();
  // Compacts the store when rounds that smoothed only around their changes
  // left emptied records in it. The merges keep the points' own line and
  // polygon lists current (as sets: lines and polygons without a use may
  // stay listed), so the scans and the re-insertion run on such a store;
  // what looks lines up by their ends, or reads those lists in their order,
  // runs after it (the mending of thin triangles reads them as a compacted
  // store would list them, and runs on such a store too).
  void SettleStore();
  bool CompactionPending() const { return fCompactPending; }
  double MeshedFraction(TTopoClass& topology);
  void ReportError(int32_t code, const std::vector<TTopoPoint>& points);
  void WriteOutput(const std::string& fileName);
  void WriteState(const std::string& fileName, bool withNew, bool binary);
  void ReadState(const std::string& fileName, bool binary);

  bool AdvanceStep();
  void EvaluateCandidate(bool isNew, int32_t point, int32_t polygonOfPoint, TAFMCandidate& record, double x,
                         double y);

  bool InsertSinglePoints(TTopoClass& store, int32_t first, int32_t last, double c);
  // With `smoothed`, the points around the merges are smoothed here when
  // they are few (see SmoothAround), and *smoothed tells whether they were;
  // the store is then left uncompacted.
  // With `carry`, a scan that smoothed around its merges leaves in it what
  // the next scan needs to look only at the points the round changed; the
  // next call, given it, does so, and empties or refills it. It is to be
  // empty for the first call and wherever the store changed in between,
  // but for RemeshAfterReinsertion, which fills it.
  bool RemoveLowValencePoints(TTopoClass& store, double s, bool* smoothed = nullptr,
                              std::unique_ptr<TLowValenceScan>* carry = nullptr);
  // Runs on the store as the rounds left it, compacted or not; `changed`
  // tells what was re-inserted.
  bool ReinsertCrowdedPoints(TTopoClass& store, TReinsertion* changed = nullptr);
  // After ReinsertCrowdedPoints on the copy store: meshes the fronts it
  // made, compacts the store and smooths it, around the points it changed
  // where they are few (true then), else whole. With `carry`, a local
  // smoothing leaves in it what the next scan for low-valence points needs
  // to look only at the points whose verdict may have changed; else it is
  // emptied. With `carry` too, a store whose compaction would only drop what
  // no triangle uses is left uncompacted (CompactionPending tells it).
  bool RemeshAfterReinsertion(const TReinsertion& reinserted, std::unique_ptr<TLowValenceScan>* carry = nullptr);
  // The smoothing of a round that changed a few points: the points within
  // kPatchRings rings of seeds move, alone, by the same rule and in the same
  // order as Smooth moves all. False, with nothing moved, where they would
  // be more than an eighth of the points that move, or the smoothing is not
  // the Laplacian one: the whole store is to be smoothed then. Reads the
  // points' line lists. moved, when given: the points that moved.
  bool SmoothAround(TTopoClass& store, const std::vector<int32_t>& seeds, std::vector<int32_t>* moved = nullptr);
  static constexpr int32_t kPatchRings = 6;
  // The points of the store that the smoothing moves: those from the first
  // new one on, less those in no triangle that the compaction a re-insertion
  // left out would have dropped.
  int32_t MovingPointCount(const TTopoClass& store) const {
    return std::max(0, store.rPoints.Count() - std::max(0, rFirstNewPointIdx) - fUnusedNewPoints);
  }
  // Whether a triangle has an angle below the minimum, and whether one has
  // an angle that the mending of thin triangles looks at (a little wider).
  bool HasTriangleBelowMinimum(const TTopoClass& store) const;
  bool HasTriangleToMend(const TTopoClass& store) const;
  bool RepairInvertedTriangles(TTopoClass& store);
  // Swaps the diagonal of a triangle below the minimum angle and its
  // neighbour where that raises the smaller of their smallest angles.
  bool SwapThinTriangles(TTopoClass& store);
  // Merges the three triangles around a new point into one where one of
  // them is below the minimum angle: their apex angles make a full turn, so
  // one is 120 degrees or more and its triangle has an angle of 30 or less
  // wherever the point stands.
  bool MergeThinThreeStars(TTopoClass& store);
  // Moves the new corners of triangles below the minimum angle within the
  // triangles around them to where the smallest angle there is largest.
  bool MoveThinCorners(TTopoClass& store);
  // The three above in turn on the copy store until none changes anything.
  void MendThinTriangles();
  void Smooth(int32_t kind, TTopoClass& store, bool withProgress, int32_t steps);
  bool SplitBoundaryBridges();

  static std::string ErrorText(int32_t code);

 private:
  bool Conflict(TTopoPoint C, TTopoPoint P1, TTopoPoint P2);
  bool Crosses(TTopoPoint A, TTopoPoint B);
  bool Holds(TTopoPoint A, TTopoPoint B, TTopoPoint C);
  void ForgetAnswers();
  void EvaluateCandidateNow(bool isNew, int32_t point, int32_t polygonOfPoint, TAFMCandidate& record, double x,
                            double y);
  // azLine: the line's azimuth from the end (Azimuth(P2, P1) at the first,
  // Azimuth(P1, P2) at the second).
  int32_t NearestTurn(int32_t F, int32_t L, bool atFirst, double azLine, int32_t& farPoint, double& angle);
  void Notify(int32_t code, double fraction);
  void ProgressAfterTriangle();
  std::unique_ptr<TTopoClass> NewStore(const std::string& name);
  void StartSearch();
  double SearchCell(const TTopoClass& store) const;
  void StopSearch();

  int32_t fSmoothKind = 0;
  int32_t fSmoothSteps = 0;
  // A round smoothed only around its changes and left the store with the
  // emptied records of its merges.
  bool fCompactPending = false;
  // The points from the first new one on that no triangle uses, where a
  // re-insertion left the store uncompacted: its compaction would have
  // dropped them (see SmoothAfterReinsertion).
  int32_t fUnusedNewPoints = 0;
  // The end of RemeshAfterReinsertion on a store left uncompacted, whose
  // use the caller found.
  bool SmoothAfterReinsertion(const TReinsertion& reinserted, const std::vector<int32_t>& touched,
                              const TStoreUse& use, std::unique_ptr<TLowValenceScan>* carry);
  template <class LinesOf>
  bool SmoothPatch(TTopoClass& store, const std::vector<int32_t>& seeds, LinesOf linesOf,
                   std::vector<int32_t>* moved = nullptr);
  std::unique_ptr<TMeshSearch> fSearch;
  // The size that short input edges allow near them, set with the first
  // front.
  TMeshSizeField fSizeField;
  static double TriangleAreaOf(const TTopoClass& t, int32_t polygon);
  double fMeshedSum = 0;
  int64_t fErrorCount = 0;

  // Answers given within the current step (see Crosses).
  struct TCrossMemo {
    TTopoPoint a, b;
    bool result;
  };
  struct THoldMemo {
    TTopoPoint a, b, c;
    bool result;
  };
  struct TEvalMemo {
    bool isNew;
    int32_t point, polygon;
    double x, y;
    TAFMCandidate rec;
  };
  // The front lines at each end of the step's line, with what the
  // evaluation of a candidate needs of them.
  struct TEndLines {
    bool valid = false;
    bool ordered = false;
    double azL = 0;
    std::vector<TLineAtPoint> entries;
    std::vector<double> base;
    std::vector<int32_t> far;
    std::vector<char> twin;
    std::vector<int64_t> key;
    std::vector<char> keyKnown;
    int32_t F = -1;
  };
  int64_t FrontKey(int32_t F, const TLineAtPoint& e) const;
  const TEndLines& EndLines(int end);
  TEndLines fEndLines[2];
  std::vector<double> fG;
  // The lines at a front line's end that NearestTurn chooses from, kept
  // from step to step for their room.
  std::vector<int32_t> fTurnLines;
  bool fMemoActive = false;
  // While the answers are kept: the step's line's azimuths from its first
  // end and from its second, Azimuth(P2, P1) and Azimuth(P1, P2), worked
  // with one arc tangent for the nearest turns and every evaluation.
  double fLineAzimuth[2] = {0, 0};
  // While the answers are kept: the azimuths between each candidate
  // evaluated and the line's ends, Azimuth(C, P1), Azimuth(P1, C),
  // Azimuth(C, P2) and Azimuth(P2, C), for the angles of its triangle.
  struct TApexAzimuths {
    TTopoPoint at;
    double toP1, fromP1, toP2, fromP2;
  };
  std::vector<TApexAzimuths> fApexAzimuths;
  // While the answers are kept: at each end of the step's line, the far
  // point of the nearest turn of the reference front and its azimuth from
  // the end, which the front lines at the end mostly go on to as well.
  struct TFarAzimuth {
    bool known = false;
    TTopoPoint at, from;
    double az = 0;
  };
  TFarAzimuth fTurnFar[2];
  // The last step's apex and its line's second end, Azimuth(apex, end): the
  // next step's line mostly starts there, and the front line before it runs
  // from the apex.
  TFarAzimuth fApexFar;
  // TriangleAngles(P1, X, P2) of the step's line, from the azimuths kept
  // where X was evaluated.
  void StepTriangleAngles(TTopoPoint P1, TTopoPoint X, TTopoPoint P2, double& atP2, double& atX, double& atP1) const;
  std::vector<TCrossMemo> fCrossMemo;
  std::vector<THoldMemo> fHoldMemo;
  std::vector<TEvalMemo> fEvalMemo;
};
