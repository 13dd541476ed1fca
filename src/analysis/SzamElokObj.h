// The analysis preparation of one pass: turns the model database into the
// calculation model of the calculation window, renumbers its nodes and
// writes the solver input.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "analysis/LoadCounting.h"
#include "analysis/PrepTables.h"
#include "analysis/SolverInputText.h"
#include "foundation/geometry/VectorGeom.h"
#include "foundation/stores/SwapFile.h"
#include "loads/data/DesignRecords.h"
#include "model/nodes_lines/LineRecords.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/properties/DBVasParObj.h"

class TCalcWindow;
class TKorvDataBase;
struct TTeherKombRec;

// The surface elements with equal reinforcement parameters and equal
// placed layers (kept in the order 3, 1, 4, 2), in element order.
struct TReinforcementType {
  TReinforcementParamRec Params{};
  std::array<TVasKiosztAdatA, 4> Layers;
  std::vector<int32_t> Elements;
};
std::vector<TReinforcementType> BuildReinforcementTypes(TKorvDataBase& db);

// Lines of each load block of the solver input: the writers never count,
// so each counter follows the rule its writer writes by.
struct TLoadCounts {
  int32_t NodalLines1 = 0, NodalLines2 = 0;
  int32_t BeamLoads = 0, TrussLoads = 0, RibLoads = 0;
  int32_t MembraneQuadLoads = 0, PlateQuadLoads = 0, MembraneTriangleLoads = 0, PlateTriangleLoads = 0;
  int32_t EdgeLoads = 0, SupportLoads = 0;
};

class TSzamElokObj {
 public:
  explicit TSzamElokObj(TCalcWindow& window);
  // Once opened: writes out what the files hold so far.
  ~TSzamElokObj();
  // Names the work files and makes both anew (empty); raises the program's
  // error naming the ".in" file when one cannot be made.
  void Open();
  TSzamElokObj(const TSzamElokObj&) = delete;
  TSzamElokObj& operator=(const TSzamElokObj&) = delete;

  // The whole preparation of the window's current pass; true when both
  // input files are complete and written.
  bool Run();
  // The writer driver: loads, tables and every block in the solver's order.
  bool WriteSolverInput();
  // Results that this run replaces go from the result file.
  void ClearReplacedResults();
  // The order of this pass goes to the result file with its results.
  void StoreNodeOrder();
  const std::string& InputName() const { return inputName_; }
  const std::string& SecondInputName() const { return secondInputName_; }

  // Sorts the model's supports, lines, interfaces and surface elements into
  // the window's element lists and counts what the solver needs beyond them.
  void CollectEntities();
  // Middle, centre, release, offset and interface nodes with their links;
  // false when stopped. Bad references are refused naming the entity.
  bool BuildCalcModel();
  // Whether the model can be analysed this way: refuses by an error list
  // and an abort, by the program's error with a message, or by a question
  // answered No, selecting what is wrong; ends with the freedoms' completion.
  bool CheckModel();
  // Restrains every degree of freedom of a model node that nothing uses.
  void CompleteDegreesOfFreedom();
  // Node renumbering for a small profile.
  bool Renumber();
  // The stiffness functions of every spring-like connection and the
  // solver materials.
  void BuildStiffnessTables();
  // Nonlinear runs with the placed reinforcement: the moment-curvature
  // functions of the surfaces' reinforcement types and the solver materials
  // of their elements. A type without a function ends the run naming the
  // element.
  void BuildMomentCurvature();
  // The first lines of the solver input: the header of both files, then
  // GRAVITY, CURVE, MATERIAL and XSECT of one.
  void WriteHeader();
  void WriteGravity(TSolverInputFile& f);
  void WriteCurves(TSolverInputFile& f);
  void WriteMaterials(TSolverInputFile& f);
  void WriteSections(TSolverInputFile& f);
  // Reference nodes numbered after the calculation nodes, where the
  // writers find them.
  void AssignReferenceNodes();
  void WriteNodes(TSolverInputFile& f);
  // count: the lines the load collection counted for this pass.
  void WriteNodalLoads(TSolverInputFile& f, int32_t count, int pass);
  void WriteElementKindCount(TSolverInputFile& f, int pass);
  // Line elements by their end nodes' solver numbers: descending by the
  // larger one (toggle 2) or ascending by the smaller one (toggle 1).
  bool CompareElementOrder(int32_t p, int32_t q) const;
  // Sorts a non-empty list of line elements and flips the toggle.
  void SortLineElements(std::vector<int32_t>& lines);
  void SortTrusses();
  // A middle node with prescribed values: a line of NODAL LOAD.
  bool MiddlePrescribed(int64_t line, const TLineFpAttrRec& fp) const;
  // The solver number of a calculation node.
  int32_t SolverNode(int32_t calcNode) const;
  // Line element blocks, each after its list is put in the solver's order.
  void WriteTrusses(TSolverInputFile& f);
  void SortBeams();
  void WriteBeams(TSolverInputFile& f);
  bool CompareRibOrder(int32_t a, int32_t b) const;
  void SortRibs();
  void WriteRibs(TSolverInputFile& f);
  // TRUSS LOAD, BEAM LOAD and TBEAM LOAD: count the loads the collection
  // counted for the block and pass; self-weight lines follow when the
  // pass asks for them.
  void WriteTrussLoads(TSolverInputFile& f, int32_t count, int pass);
  void WriteBeamLoads(TSolverInputFile& f, int32_t count, int pass);
  void WriteRibLoads(TSolverInputFile& f, int32_t count, int pass);
  // Surface elements by the solver numbers of their nodes (corners and
  // mid-side nodes; a quadrilateral plate's centre too): toggle 1 ascending
  // by the smallest, ties by the largest; toggle 2 descending by the
  // largest, ties by the smallest.
  bool CompareQuadOrder(int32_t a, int32_t b) const;
  bool CompareTriangleOrder(int32_t a, int32_t b) const;
  bool CompareQuadPlateOrder(int32_t a, int32_t b) const;
  void SortQuadMembranes();
  void SortTriangleMembranes();
  void SortQuadPlates();
  void SortTrianglePlates();
  void WriteQuadMembranes(TSolverInputFile& f);
  void WriteTriangleMembranes(TSolverInputFile& f);
  void WriteQuadPlates(TSolverInputFile& f);
  void WriteTrianglePlates(TSolverInputFile& f);
  // The loads of surface elements; a shell's bending parts go to the plate
  // block, the rest to its membrane block.
  void WriteQuadMembraneLoads(TSolverInputFile& f, int32_t count, int pass);
  void WriteTriangleMembraneLoads(TSolverInputFile& f, int32_t count, int pass);
  void WriteQuadPlateLoads(TSolverInputFile& f, int32_t count, int pass);
  void WriteTrianglePlateLoads(TSolverInputFile& f, int32_t count, int pass);
  // Elastic beds of beams, ribs (with the elastic edge supports) and
  // surface elements, each with its always-empty load block.
  void SortWinklerBeams();
  void SortWinklerRibs();
  void SortWinklerQ8();
  void SortWinklerT6();
  void WriteWinklerBeams(TSolverInputFile& f);
  void WriteWinklerBeamLoads(TSolverInputFile& f);
  void WriteWinklerRibs(TSolverInputFile& f);
  void WriteWinklerRibLoads(TSolverInputFile& f);
  void WriteWinklerQ8(TSolverInputFile& f);
  void WriteWinklerQ8Loads(TSolverInputFile& f);
  void WriteWinklerT6(TSolverInputFile& f);
  void WriteWinklerT6Loads(TSolverInputFile& f);
  // Every loaded edge of a surface edge load as a line element of its own,
  // and its load.
  void WriteLineLoadElements(TSolverInputFile& f, int32_t count);
  void WriteLineLoadLoads(TSolverInputFile& f, int32_t count);
  // Springs of beam ends, spring lines, one-sided trusses, point interfaces
  // and supports; line springs of line interfaces; gaps of gap lines and
  // one-sided trusses. Pass 1 records where each comes from.
  void WriteSprings(TSolverInputFile& f, int pass);
  void WriteSpringLoads(TSolverInputFile& f);
  void WriteLineSprings(TSolverInputFile& f);
  void WriteLineSpringLoads(TSolverInputFile& f);
  void WriteGaps(TSolverInputFile& f, int pass);
  void WriteGapLoads(TSolverInputFile& f);
  // The control block(s) of the analysis type: file 1, and file 2 for the
  // types 3 and 4.
  void WriteAnalysisControl();
  void WriteLinearControl(TSolverInputFile& f);
  // The loads of the pass with their cases for the solver, counted per
  // block and chained per entity; a stop ends it early.
  void CollectLoads();
  // Static runs: where each beam's results will be given (its ends, tenth
  // points and the points where its loads act, start or stop), into the
  // window's beam list and position store. A beam offered more positions
  // than a list holds keeps the first ones and is named in the window's list.
  void BuildBeamSections();
  // Inserts v (a negative v as 0) into an ascending list unless it lies
  // within kSectionTolerance of a position there; a full list drops it and
  // sets cut.
  static void AddSectionPosition(std::vector<float>& list, bool& cut, double v);
  // Appends the first n loads of the window's store whose case takes part
  // in the combination, scaled, under case number newCase.
  void AddCombinationLoads(const TTeherKombRec& combination, int32_t newCase, int64_t n);

  static uint8_t TranslationMask();

  TCalcWindow& Window() const { return window_; }
  // Analysis types 3 and 4 write a second input file.
  bool SecondFile = false;
  bool NonlinearBehaviour = false;

  // Stiffness functions (numbers of Curves, 0 = none).
  std::vector<std::array<int32_t, 12>> LineFunctions;      // per line: both ends' six freedoms
  std::vector<std::array<int32_t, 3>> ElasticBeamFunctions;  // by beam element number
  std::vector<std::array<int32_t, 3>> ElasticRibFunctions;   // by rib element number
  std::vector<std::array<int32_t, 3>> QuadFoundationFunctions, TriangleFoundationFunctions;  // per surface
  std::vector<std::array<int32_t, 18>> SupportFunctions;   // per support: three groups of six
  int32_t UnitFunction = 0;
  TMerevsegFvObj Curves;
  // Moment-curvature functions of cracked reinforced-concrete surfaces,
  // numbered after the stiffness functions.
  TMKappaFvObj MKappaCurves;
  TSzamAnyagObj Materials;

  // Reference nodes (0 = none).
  std::vector<int32_t> LineRefNode;                    // per line
  std::vector<std::array<int32_t, 2>> SpringRefNodes;  // per line
  std::vector<std::array<int32_t, 6>> SupportRefNodes;  // per support
  std::vector<std::array<int32_t, 4>> EdgeLoadRefNodes;  // per load of the pass
  std::vector<int32_t> SurfaceRefNode;                 // per surface element
  std::vector<TVector3> RefNodePositions;              // in numbering order
  int32_t ElementOrder = 1;

  TSolverInputFile File1, File2;  // ".in" and, for types 3 and 4, ".in2"
  int32_t LoadStepCurve = 0;

  TSwapFile LoadStore;  // the loads of the pass before a case is chosen
  TLoadCounts Counts;
  bool MassesPass1 = false, MassesPass2 = false, WeightsPass1 = false;
  bool SelfWeightPass1 = false, SelfWeightPass2 = false;

 private:
  // The moment-curvature functions' steps: an element's axial value of a
  // direction, a type's design data and its four distributions in the
  // code's layer order (2, 4, 1, 3), a function filed, and the element's
  // solver material made of its two functions (direction 0 only keeps its
  // function in firstCurve).
  float AxialValue(int32_t element, uint8_t direction);
  void TypeDesignData(TKorvDataBase& db, const TReinforcementType& type, TSurfaceDesignData& data,
                      TBarDistribution dists[4]) const;
  int32_t AddMKappaCurve(int32_t type, uint8_t direction, const std::vector<double>& line, float axial);
  void FileMKappaCurve(int32_t element, uint8_t direction, int32_t curve, int32_t& firstCurve);
  // The types' diagrams from the installed formulas' objects, made on all
  // cores and filed in the order of the types, as the code would make them.
  void BuildMomentCurvatureInParallel(const std::vector<TReinforcementType>& types);
  // Whether a model in a coordinate plane restrains its nodes as its kind
  // needs; true for a model the check does not apply to.
  bool PlaneModelRestrained();
  // A nonlinear run that takes the placed reinforcement into account: every
  // surface element is reinforced, of an isotropic material, of a kind the
  // design code reinforces, and its concrete and rebar steel are the code's.
  // Refuses by an error box or the error list, selecting the elements.
  void CheckPlacedReinforcement();
  void WriteLineLoads(TSolverInputFile& f, TLoadBlock block, int32_t count, int pass);
  // The solver numbers of a surface element's nodes in block order: c1, m1,
  // c2, m2, ... and the centre when asked.
  std::vector<int32_t> SurfaceNodes(int32_t surface, bool centre) const;
  void SortSurfaces(std::vector<int32_t>& list, bool (TSzamElokObj::*less)(int32_t, int32_t) const);
  void WriteSurfaces(TSolverInputFile& f, const std::vector<int32_t>& list, const char* keyword, bool plate);
  void WriteSurfaceLoads(TSolverInputFile& f, const std::vector<int32_t>& list, const char* keyword, bool plate,
                         int32_t count, int pass);
  void WriteWinklerSurfaces(TSolverInputFile& f, const std::vector<int32_t>& list, const char* keyword,
                            const std::vector<std::array<int32_t, 3>>& functions);
  // Every 100 items: whether the run is to end.
  bool StopEvery100(int64_t item);
  // A new rigid body for node c when it has none; the body's index.
  int32_t RigidBodyOf(int32_t c);
  // Per line: the freedoms the elements and edge supports reach at its
  // middle node.
  std::vector<uint8_t> EdgeMiddleUse();

  // Writes both input files; false, with the system's error number and the
  // file that failed, when one fails.
  bool SaveFiles(int& error, std::string& failed);

  TCalcWindow& window_;
  std::string inputName_, secondInputName_;
  bool opened_ = false;
};
