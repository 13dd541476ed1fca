// What the preparation, the solver link and the result processing use of the
// calculation window: its stop state and progress, the counts it shows, and
// the calculation-model stores of the run. The operations work headless; the
// window on the screen overrides the showing ones, so that the whole run can
// be driven without a display.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analysis/WorkStores.h"
#include "foundation/geometry/VectorGeom.h"
#include "foundation/stores/SwapFile.h"
#include "foundation/geometry/VonalObj.h"
#include "loads/data/DBSzamParamList.h"
#include "model/nodes_lines/DBCspObj.h"

class TKorvDataBase;

// Result sections along one beam: at most this many, no two closer than the
// tolerance.
constexpr int32_t kMaxBeamSections = 80;
constexpr double kSectionTolerance = 0.00001;

// Degree-of-freedom masks: bit k - 1 for freedom k (x, y, z, rx, ry, rz); a
// set bit of a restraint byte means restrained.
constexpr uint8_t kDofAll = 0x3F;           // "111111"
constexpr uint8_t kDofTranslations = 0x07;  // "111000"
constexpr uint8_t kDofRotations = 0x38;     // "000111"
constexpr uint8_t kDofNone = 0x00;          // "000000"

#pragma pack(push, 1)
// The calculation nodes of one surface element.
struct TCalcSurfaceRec {
  int32_t MidNodes[4];  // in the middle of its edges; the fourth 0 for a triangle
  int32_t Centre;       // 0 = none
  int32_t Material;
  int32_t MKappa;       // 1: a moment-curvature material
};
// The work record of one interface: reference nodes, stiffness functions and
// up to three groups of (side-A node, new node A, new node B, side-B node).
struct TCalcInterfaceRec {
  int32_t RefNodes[2];
  int32_t Functions[6];
  int32_t Groups[3][4];
};
#pragma pack(pop)
static_assert(sizeof(TCalcSurfaceRec) == 28);
static_assert(sizeof(TCalcInterfaceRec) == 80);

// What a spring of the solver input stands for, for the result processing.
enum TSpringOrigin : uint8_t { soSupport = 0, soBeamEnd = 1, soSpringLine = 2, soOneSidedTruss = 3, soPointInterface = 4 };
struct TSpringOriginRec {
  uint8_t Kind;  // TSpringOrigin
  int32_t Entity;
  int32_t Sub;
};

struct TCalcRibNodes {
  int32_t Nodes[3];  // start, middle, end
};

// The calculation model of a run. Indexes are 1-based like the model's;
// element [0] of each store is unused.
struct TCalcModelStores {
  std::vector<TVector3> Nodes{TVector3{}};
  std::vector<TNodeAttrRec> NodeAttrs{TNodeAttrRec{}};
  std::vector<TLineNodeRec> Lines{TLineNodeRec{}};
  std::vector<int32_t> MiddleOrdinal{0};  // per model line
  std::vector<int32_t> Owner{0};          // per calculation node: the model node it belongs to
  std::vector<int32_t> Markers;           // calculation nodes, model nodes first (extra nodes 0)
  std::vector<TLineNodeRec> LineEnds{TLineNodeRec{}};  // per model line
  std::vector<TCalcRibNodes> RibNodes{TCalcRibNodes{}};
  std::vector<TCalcSurfaceRec> Surfaces{TCalcSurfaceRec{}};
  std::vector<TCalcInterfaceRec> Interfaces{TCalcInterfaceRec{}};
  // Renumbering maps: position (solver node number) -> calculation node and back.
  std::vector<int32_t> Order{0};
  std::vector<int32_t> Position{0};
  // Per spring and gap of the input, in writing order: where it comes from
  // (a gap: its line, 0 for a one-sided truss's).
  std::vector<TSpringOriginRec> SpringOrigins;
  std::vector<int32_t> GapLines;
  // Per beam and rib element number: its position in the BEAM or TBEAM block.
  std::vector<int32_t> BeamMap{0}, RibMap{0};
  // The loads of the pass (117-byte load records) and, per line, surface
  // element and support, the indexes of their loads in it.
  TSwapFile LoadStore;
  std::vector<std::vector<int32_t>> LineLoads, SurfaceLoads, SupportLoads;

  int32_t MidNodes(int64_t surface, int k) const { return Surfaces[size_t(surface)].MidNodes[k]; }
  int32_t NodeCount() const { return int32_t(Nodes.size()) - 1; }
  int32_t LineCount() const { return int32_t(Lines.size()) - 1; }
  // A new calculation node; its number.
  int32_t AddNode(const TVector3& at, const TNodeAttrRec& attr, int32_t owner);
  int32_t AddLine(int32_t a, int32_t b);
};

// The model's entities sorted for the solver (model indexes), and what the
// solver needs beyond them.
struct TCalcElementLists {
  std::vector<int32_t> Trusses, Beams, Ribs;
  std::vector<int32_t> MembraneQuads, MembraneTriangles, PlateQuads, PlateTriangles;
  std::vector<int32_t> FoundationQuads, FoundationTriangles;
  std::vector<int32_t> ElasticBeams, ElasticRibs;
  std::vector<int32_t> Kind6Supports;
  std::vector<int32_t> PointInterfaces, LineInterfaces;
  int32_t SpringCount = 0, GapCount = 0, ElasticBeamCount = 0, ElasticRibCount = 0;
  int32_t NonlinearTrussCount = 0, Kind6SupportCount = 0, RefNodeCount = 0;
};

// A degree of freedom the solver found singular: the node's index (a model
// node, or a middle node after them) and the freedom 1..6.
struct TSingularDof {
  int32_t Node;
  uint8_t Dof;
};

class TCalcWindow {
 public:
  TCalcWindow(TKorvDataBase& database, const TSzamParamRec& params);
  virtual ~TCalcWindow();

  TKorvDataBase& Database() const { return database_; }
  const TSzamParamRec& Params() const { return params_; }
  // The run's own copy: an eigenvalue run writes the modes it found into it.
  TSzamParamRec& RunParams() { return params_; }
  uint8_t AnalysisType() const { return params_.Type; }

  // Copies the model's nodes, node attributes and lines into the
  // calculation-model stores and numbers the lines' middle nodes.
  void FillModelCopies();

  // --- The run ---
  // Every pass: preparation, solver and result processing; true when the
  // run ended without a stop or an error and the user closed the window.
  bool Execute();
  bool RunPreparation();
  bool RunSolver();
  // Shows the solver's error; false when there was none.
  bool ReportSolverError();
  void RunProcessing();
  // The solver's input and work files of this model.
  void DeleteWorkFiles();
  // Removes the run's folder of work files (made by the first preparation).
  void RemoveWorkFolder();
  // The design code keeps the results of the pass under way (always in a
  // run of one pass).
  bool KeepsPassResult();
  // The result steps after the displacements store in this pass: every
  // pass of one run, else the last and those the code keeps.
  bool StoresPass();
  // How often a nonlinear step appends its store in this pass: in the last
  // pass of the code's passes once per extra result of the code and once
  // more when it keeps the pass; else once.
  int32_t PassRepeats();
  // The work stores of one pass.
  void OpenWorkStores();
  void CloseWorkStores();
  // Phases 1 preparation, 2 calculation, 3 result processing.
  virtual void SetPhase(int32_t phase) { phase_ = phase; }
  virtual void EndPhase() { phase_ = 0; }
  int32_t Phase() const { return phase_; }
  // The caption of the pass under way.
  virtual void ShowCaption(const std::string& caption) { caption_ = caption; }
  const std::string& Caption() const { return caption_; }
  // The finished run: the window shows text and waits for OK.
  virtual void ShowFinished(const std::string& text) { finishedText_ = text; }
  const std::string& FinishedText() const { return finishedText_; }
  // The model's error list in the error list dialog.
  virtual void ShowErrorList(const std::string& caption);
  // The caption of the last list shown; empty when none was.
  const std::string& ErrorListCaption() const { return errorListCaption_; }
  // Whether the stop button takes a stop request (not while storing).
  virtual void EnableStop(bool enabled) { stopEnabled_ = enabled; }
  bool StopEnabled() const { return stopEnabled_; }

  // --- Stop state and progress ---
  // The showing window lets pending messages run first.
  virtual bool IsStopped() { return stopped_; }
  virtual void SetStopped(bool stopped) { stopped_ = stopped; }
  virtual void ShowMessage(const std::string& text) { message_ = text; }
  // A line of the window's message list that the message line does not
  // replace: what the engineer must still read once the run has ended.
  virtual void AddListLine(const std::string& text) { listLines_.push_back(text); }
  const std::vector<std::string>& ListLines() const { return listLines_; }
  void ShowMessageRange(const std::string& text, int32_t range) {
    ShowMessage(text);
    SetRange(range);
  }
  virtual void SetRange(int32_t range) {
    range_ = range;
    SetPosition(0);
  }
  virtual void SetPosition(int32_t position) { position_ = position; }
  virtual void SetOverallRange(int32_t range) { overallRange_ = range; }
  virtual void SetOverallPosition(int32_t position) { overallPosition_ = position; }
  const std::string& Message() const { return message_; }
  int32_t OverallPosition() const { return overallPosition_; }

  // --- Counts (the window only shows them) ---
  virtual void CountsChanged() {}
  void SetTrussCount(int32_t n) { trussCount_ = n; CountsChanged(); }
  void SetBeamCount(int32_t n) { beamCount_ = n; CountsChanged(); }
  void SetRibCount(int32_t n) { ribCount_ = n; CountsChanged(); }
  void SetSurfaceCount(int32_t n) { surfaceCount_ = n; CountsChanged(); }
  void SetSpringCount(int32_t n) { springCount_ = n; CountsChanged(); }
  void SetContactCount(int32_t n) { contactCount_ = n; CountsChanged(); }
  void SetEquationCount(int32_t n) { equationCount_ = n; CountsChanged(); }
  int32_t TrussCount() const { return trussCount_; }
  int32_t BeamCount() const { return beamCount_; }
  int32_t RibCount() const { return ribCount_; }
  int32_t SurfaceCount() const { return surfaceCount_; }
  int32_t SpringCount() const { return springCount_; }
  int32_t ContactCount() const { return contactCount_; }
  int32_t EquationCount() const { return equationCount_; }

  // --- Renumbering state ---
  void SetIteration(int32_t n) {
    iteration_ = n;
    SetPosition(n);
  }
  int32_t Iteration() const { return iteration_; }
  void SetBestKept(bool kept) { bestKept_ = kept; }
  bool BestKept() const { return bestKept_; }
  // Profile of the best order so far; 0 bandwidth: none measured yet.
  void SetStoredMeasure(int32_t bandwidth, double megabytes) {
    storedBandwidth_ = bandwidth;
    SetEquationSize(megabytes);
  }
  int32_t StoredBandwidth() const { return storedBandwidth_; }
  virtual void SetEquationSize(double megabytes) { equationSize_ = megabytes; }
  double EquationSize() const { return equationSize_; }

  // --- Renumbering ---
  // The positions the last preparation stored (block 392 of the result
  // file); false when there are none of count entries that number the nodes
  // 1..count each once.
  virtual bool StoredPositions(int32_t count, std::vector<int32_t>& positions) const;
  // Physical memory in megabytes for the renumbering's memory budget.
  virtual void PhysicalMemory(double& totalMB, double& availableMB) const;

  // --- Run state ---
  int32_t Pass = 1;
  int32_t PassCount = 1;
  bool NamedWorkFiles = true;
  bool Renumbering = true;
  bool StoredNumberingUsable = true;  // the order kept in the model file may be reused
  bool NewInputWanted = true;
  bool NonlinearWithReinforcement = false;
  // A nonlinear run of a critical-combination envelope that takes the placed
  // reinforcement into account: the design code runs it as passes of its
  // own, each with the loads it gives.
  bool MultiPass = false;
  bool DesignCodePass = false;
  // The linear input holds one case more than the model, the last one,
  // which the result hand-over skips.
  bool ExtraSolverCase = false;  // the design code supplies the loads of the pass
  int32_t RigidBodyCount = 0;
  int32_t FirstModalCase = 0;  // the first modal seismic load case, 0 = none
  int32_t ModeTotal = 0;

  int32_t SolverPass = 1;
  // The entry of an eigenvalue run: 22 bytes of a vibration run (key, case,
  // modes), 8 of a buckling run (modes, case).
  uint8_t ModeEntry[22] = {};
  // The processing stored this run's results; the display scales of what
  // it renewed were reset and go to the model file when the run ends.
  bool ResultsStored = false;
  bool ModelSettingsChanged = false;
  // The input's path without extension, named by the preparation.
  std::string WorkBase;
  // The run's own folder of work files in the private temporary folder.
  std::string WorkFolder;
  std::vector<TSingularDof> Singular;
  std::unique_ptr<TCalcWorkStores> Work;

  TCalcModelStores Calc;
  TCalcElementLists Elements;

  // Result sections of a static run, per beam number (1-based, the beams
  // in line order): its line, its section positions from its first end
  // (ascending) and whether positions beyond the last kept one were offered.
  std::vector<int32_t> BeamLines{0};
  std::vector<std::vector<float>> BeamPositions{{}};
  std::vector<uint8_t> BeamSectionsCut{0};

 private:
  TKorvDataBase& database_;
  TSzamParamRec params_;
  bool stopped_ = false;
  bool stopEnabled_ = true;
  int32_t phase_ = 0;
  std::string finishedText_, errorListCaption_, caption_;
  std::string message_;
  std::vector<std::string> listLines_;
  int32_t range_ = 0, position_ = 0, overallRange_ = 100, overallPosition_ = 0;
  int32_t trussCount_ = 0, beamCount_ = 0, ribCount_ = 0, surfaceCount_ = 0, springCount_ = 0,
          contactCount_ = 0, equationCount_ = 0;
  int32_t iteration_ = 0;
  bool bestKept_ = false;
  int32_t storedBandwidth_ = 0;
  double equationSize_ = 0;
};
