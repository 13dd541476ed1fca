// The base of every element kind and the registry of kinds. One TElement
// object stands for all elements of one kind: it holds their records and
// loads and computes element matrices one element at a time; the assembly
// loops add them into the global profile matrix.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "solver/GaussQuadrature.h"
#include "solver/LoadStore.h"
#include "solver/SharedArray.h"

namespace solver {

class TModel;
class TIOFile;
class TScratchFile;

// 22 integers per element: node numbers 1 .. NodeCount, reference points,
// material, section, curves, and the element's smallest and largest
// equation (entries 21, 22). Entries are 1-based.
struct TElementRecord {
  int32_t Entries[22];
  int32_t& operator[](int32_t i) { return Entries[i - 1]; }
  int32_t operator[](int32_t i) const { return Entries[i - 1]; }
};

// 9 x 9 node blocks of 6 x 6: term (a, i; b, j) at 324(a-1) + 36(b-1) + 6(i-1) + (j-1).
constexpr int32_t kElementMatrixSize = 54 * 54;
using TElementMatrix = std::vector<double>;

// What one element adds to a global matrix in memory, in the order the
// assembly adds it: 0-based positions in the matrix and their values.
struct TElementTerms {
  std::vector<int64_t> Position;
  std::vector<double> Value;
};

// One element's values of a state store held apart from the store: the
// element loops read and change them there on a worker thread, and the run's
// thread alone copies them from and back into the store. Indexes are the
// store's.
struct TStateBlock {
  int64_t First = 1;
  double* Values = nullptr;
  double& operator[](int64_t i) const { return Values[i - First]; }
};


// ---- Element integration records ----

// Shape functions at one point: entries 4 .. 12 hold N1 .. N9, 13 .. 21
// dN/dxi, 22 .. 30 dN/deta, 31 .. 39 dN/dzeta; entries 1 .. 3 are the
// kind's own (surfaces keep the natural coordinates there). 1-based.
struct TShapeRecord {
  double Entries[39] = {};
  double& operator[](int32_t i) { return Entries[i - 1]; }
  double operator[](int32_t i) const { return Entries[i - 1]; }
  double N(int32_t n) const { return Entries[2 + n]; }
  double DXi(int32_t n) const { return Entries[11 + n]; }
  double DEta(int32_t n) const { return Entries[20 + n]; }
  double DZeta(int32_t n) const { return Entries[29 + n]; }
  double& N(int32_t n) { return Entries[2 + n]; }
  double& DXi(int32_t n) { return Entries[11 + n]; }
  double& DEta(int32_t n) { return Entries[20 + n]; }
  double& DZeta(int32_t n) { return Entries[29 + n]; }
};

// The Jacobian of the natural coordinates at one point: rows xi, eta, zeta.
struct TJacobianRecord {
  double J[3][3] = {};
  double Inverse[3][3] = {};
  double Det = 0;
  // Derivative along local axis c (0 .. 2) of node n of a shape record.
  double D(const TShapeRecord& S, int32_t n, int32_t c) const {
    return Inverse[c][0] * S.DXi(n) + Inverse[c][1] * S.DEta(n) + Inverse[c][2] * S.DZeta(n);
  }
};

// Integration purposes of IntegrationOrder.
enum TIntegrationPurpose : int32_t {
  ipStrain = 0,
  ipMass = 1,
  ipStiffness = 2,
  ipGeometric = 3,
  ipLoad = 4,
};

class TElement {
 public:
  TElement() = default;
  virtual ~TElement();
  TElement& operator=(const TElement&) = delete;

  // A copy of the kind that forms element matrices (PrepareElement and
  // Stiffness or MassMatrix of a linear run) and works the element loops of
  // a linear run after the solve on another thread, sharing the kind's
  // records; null where the kind does them on one thread only.
  virtual std::unique_ptr<TElement> WorkerCopy() const { return nullptr; }

  // Reads the kind's count and elements and adds their column heights; a
  // kind sets KindName and NodeCount before and its own fields after the
  // base step, in an override that calls it.
  virtual void Create(TModel& model);

  virtual void ReadCount();
  virtual void ReadElements() = 0;
  virtual void ReadLoadCount();
  // Kinds without load records of their own accept only a count of 0.
  virtual void ReadLoads();
  virtual void PrepareElement(int32_t index) = 0;
  // Adds the material and/or geometric stiffness of element index to K.
  virtual void Stiffness(int32_t index, bool material, TElementMatrix& K, bool geometric) = 0;
  // Mass matrix of element index (lumped or consistent) of CurrentPart.
  virtual void MassMatrix(int32_t index, bool lumped, TElementMatrix& M);
  virtual void InitAnalysis() {}
  virtual void DoneAnalysis();
  virtual void ApplyLoadFactor(double) {}
  virtual void DofString(int32_t, std::string& code) { code = "000"; }

  // The analysis steps of a kind. Element loads of every case go into the
  // load vector set P in global axes.
  virtual void AssembleElementLoads(double* P);
  // Stresses of every element and case from the total displacements.
  virtual void EvaluateStressIncrement() {}
  // NodalForces (element axes) from the current stresses and displacements.
  virtual void EvaluateEquilibratedLoads() {}
  // Adds NodalForces, turned into global axes, to the vector set F.
  virtual void AssembleEquilibratedLoads(double* F);
  // Hands the kind's results to the model's hooks.
  virtual void WriteResults() {}

  // Adds a 6-vector of element axes at element node a of case c to the
  // vector set V, in global axes and through the node's rigid body.
  void AddNodeVector(int32_t index, int32_t a, int32_t c, const double* local, double* V);
  // The same with the frame of the element given, for an element prepared
  // on another copy of the kind.
  void AddNodeVector(int32_t index, int32_t a, int32_t c, const double* local, double* V, const double* frame);
  // The 6 values of element node a, case c of a node array, in element axes.
  void LocalNodeValues(int32_t index, int32_t a, int32_t c, const std::vector<double>& source,
                       double* out) const;
  // Value v (1-based) of state point p of element index and case c. The
  // values of one element lie together, every case of it: the element loops
  // of the steps then run through a paged store page after page.
  int64_t StateIndex(int32_t index, int32_t c, int32_t p, int32_t v) const {
    return (int64_t(index - 1) * StateCases + (c - 1)) * StatePoints * StateValues + int64_t(p - 1) * StateValues + v;
  }
  // The 6 nodal forces of element node a, case c.
  double* NodalForcesAt(int32_t index, int32_t a, int32_t c);

  // Shows step text id of the kind (its "%s" takes the display name).
  void ShowKindStep(int32_t id);
  void AddColumnHeights();
  // Adds element matrix K of element index to target: one value per
  // equation (diagonalOnly) or the terms of the profile inside the window.
  void AssembleElementMatrix(int32_t index, bool diagonalOnly, double* target,
                             const TElementMatrix& K);
  // The terms AssembleElementMatrix adds, in its order, into terms (cleared
  // first); reads only the records, the nodes and the prepared frame.
  void ElementMatrixTerms(int32_t index, bool diagonalOnly, const TElementMatrix& K, TElementTerms& terms) const;
  void AssembleStiffness(bool material, bool geometric, double* matrix);
  // Adds the diagonal of a lumped element mass matrix to its nodes' totals.
  void AddLumpedMassTotals(int32_t index, const TElementMatrix& M);
  // The same values as terms of the nodes' mass totals (6 per node, 0-based).
  void LumpedMassTotals(int32_t index, const TElementMatrix& M, TElementTerms& totals) const;
  void NewLoadStore();
  // The common start of a load record: element number, case, four
  // characters and the type letter; records the element's load range.
  void ReadLoadHeader(int32_t r, TLoadRecord& rec);

  // Integration-point stores of Count x CaseCount x StatePoints x StateValues values.
  void NewStateStore(std::unique_ptr<TSwapDouble>& store);
  static void ClearStateStore(TSwapDouble& store);
  static void FreeStateStore(std::unique_ptr<TSwapDouble>& store) { store.reset(); }
  // target := b A + a B over the whole store.
  static void CombineStores(const TSwapDouble& A, const TSwapDouble& B, TSwapDouble& target, double a,
                            double b);
  // Stresses to and from the state file beside the input.
  void SaveState();
  virtual void LoadState();
  void NegateState();
  std::string StateFileName() const;
  void WriteNodalForceListing() {}  // the solver writes no listing
  void WriteStateListing(const std::string&, const std::string&) {}

  void NewNodalForces(std::vector<double>& a) const;
  static void ClearNodalForces(std::vector<double>& a) { std::fill(a.begin(), a.end(), 0.0); }
  static void FreeNodalForces(std::vector<double>& a) { std::vector<double>().swap(a); }

  static void NewElementMatrix(TElementMatrix& K) { K.assign(kElementMatrixSize, 0.0); }
  static void ClearElementMatrix(TElementMatrix& K) { std::fill(K.begin(), K.end(), 0.0); }
  static void FreeElementMatrix(TElementMatrix& K) { TElementMatrix().swap(K); }

  // The element loop of every analysis step: body(index) for each element
  // after PrepareElement, with the step's progress when asked; it ends at
  // the first error or stop request.
  template <class Body>
  void EachElement(bool progress, Body body) {
    for (int32_t index = 1; index <= Count; ++index) {
      if (progress) ElementProgress(index);
      PrepareElement(index);
      if (Failed()) break;
      body(index);
      if (Failed()) break;
    }
  }
  // The part loop inside an element: body(dofMap, stateMap) for each part
  // as CurrentPart, until an error; the first part is current afterwards.
  template <class Body>
  void EachPart(Body body) {
    int32_t dofMap[6], stateMap[6];
    for (int32_t k = 0; k < PartCount && !ErrorSet(); ++k) {
      CurrentPart = Parts[k];
      DofPattern(dofMap, stateMap);
      body(dofMap, stateMap);
    }
    CurrentPart = Parts[0];
  }
  // An error code is set, or the model asks for a stop.
  bool Failed() const;
  static bool ErrorSet();
  void ElementProgress(int32_t index) const;

  // ---- Element integration ----------------------------------------------
  // Gauss integration of the isoparametric element matrices and vectors
  // through the kind's shape, strain, material and density operations;
  // element loads; extrapolation of point values to the nodes. Node
  // matrices are 6 x 6 (B, D, R, L, M), 9 x 6 (G) and 9 x 9 (S), row-major;
  // their columns are a node's freedoms as DofMap numbers them.

  virtual void GeometryShape(TShapeRecord& out, double xi, double eta, double zeta) { Shape(out, xi, eta, zeta); }
  virtual void Shape(TShapeRecord& out, double xi, double eta, double zeta);
  // Gauss orders of a purpose (TIntegrationPurpose; the top bit is ignored).
  virtual void IntegrationOrder(int32_t purpose, int32_t& n1, int32_t& n2, int32_t& n3);
  // The freedoms (1 .. 6, 0 none) of the node matrix columns and the stored
  // value numbers (1 .. StateValues, 0 none) of the strain rows of CurrentPart.
  virtual void DofPattern(int32_t* dofMap, int32_t* stateMap);
  virtual void StrainMatrix(int32_t index, int32_t node, const TShapeRecord& S, const TJacobianRecord& J,
                            double* B);
  virtual void NonlinearStrainMatrix(int32_t index, int32_t node, const TShapeRecord& S, const TJacobianRecord& J,
                                     const double* A, double* B);
  // Mode 0 for stiffness, 1 for the stress update.
  virtual void ElasticityMatrix(int32_t index, int32_t mode, const TShapeRecord& S, int32_t point, double* D);
  virtual void DisplacementGradient(int32_t index, const TShapeRecord& S, const TJacobianRecord& J, double* A);
  virtual void GradientMatrix(int32_t index, const double* H, double* A);
  virtual void GradientOperator(int32_t index, int32_t node, const TShapeRecord& S, const TJacobianRecord& J,
                                double* G);
  virtual void StressMatrix(int32_t index, int32_t point, double* S);
  virtual void DensityMatrix(int32_t index, int32_t mode, const TShapeRecord& S, int32_t point, double* R);
  virtual void LoadInterpolation(int32_t node, const TShapeRecord& S, double* L);
  virtual void MassInterpolation(int32_t node, const TShapeRecord& S, double* M);
  // Self-weight per unit of the element's measure, in element axes.
  virtual void Gravity(int32_t index, const TShapeRecord& S, double* g);
  // A concentrated "P" load as values per node.
  virtual void PressureLoad(int32_t, const TLoadRecord&, double (*)[6]) {}
  virtual void AfterLoadAssembly(int32_t, const std::vector<double>&) {}
  virtual void InitialStrainLoad(int32_t index, const int32_t* dofMap, TSwapDouble& store, const int32_t* stateMap);
  // Initial strains of one "T" record into T (per point, 6 values).
  virtual void ThermalStrains(int32_t index, std::vector<double>& T, const TLoadRecord& rec);
  virtual void MaterialStiffness(int32_t index, TElementMatrix& K);
  virtual void GeometricStiffness(int32_t index, TElementMatrix& K);
  virtual void EvaluateStressTotal();
  virtual void EvaluateStrains(TSwapDouble& store);
  virtual void EvaluateInitialStrains(TSwapDouble& store);
  // Element loads of every case into P and, when a mass matrix or file is
  // given, loads along gravity into masses of definition massDefinition.
  virtual void AssembleElementLoads(double* P, double* massMatrix, TScratchFile* massFile,
                                    int32_t massDefinition);

  // The rule of a purpose in the kind's domain.
  TGaussQuadrature Rule(int32_t purpose);
  // J, its inverse and det J of the prepared element; error 103 when det J
  // is below 1e-20.
  bool Jacobian(int32_t index, uint8_t domain, TJacobianRecord& J, const TShapeRecord& S);
  void IntegrateMaterialStiffness(int32_t index, const int32_t* dofMap, TElementMatrix& K);
  void IntegrateGeometricStiffness(int32_t index, const int32_t* dofMap, TElementMatrix& K);
  // Scatters V into block (a, b) and, for a != b, its transpose into (b, a).
  static void AddToElementMatrix(int32_t a, int32_t b, TElementMatrix& K, const double* V, const int32_t* dofMap);
  void IntegrateMass(int32_t index, bool lumped, TElementMatrix& M, const int32_t* dofMap);
  void InternalForces(int32_t index, const int32_t* dofMap, std::vector<double>& out, const TSwapDouble& store,
                      const int32_t* stateMap);
  // The same into out, the element's own NodeCount x cases x 6 values.
  void InternalForces(int32_t index, const int32_t* dofMap, double* out, const TStateBlock& store,
                      const int32_t* stateMap);
  // u: node displacements as ElementDisplacements gives them.
  void IntegrateStrains(int32_t index, const int32_t* dofMap, TSwapDouble& store, const std::vector<double>& u,
                        const int32_t* stateMap);
  void IntegrateStrains(int32_t index, const int32_t* dofMap, const TStateBlock& store, const std::vector<double>& u,
                        const int32_t* stateMap);
  void IntegrateStresses(int32_t index, TSwapDouble& target, const TSwapDouble& source, const int32_t* stateMap);
  void IntegrateStresses(int32_t index, const TStateBlock& target, const TStateBlock& source,
                         const int32_t* stateMap);
  void DistributedLoadVector(int32_t index, const TLoadRecord& rec, double (*d)[6]);
  void NodalLoadVector(int32_t index, const TLoadRecord& rec, double (*d)[6]);
  // The loads of prepared element index from its count load records, in
  // element axes, added to v (NodeCount x cases x 6); when masses, loads
  // along gravity are shared out as RedistributeForMasses does, M (sized
  // when the kind has masses) holding the element's lumped mass matrix.
  void ElementLoadVector(int32_t index, const TLoadRecord* records, int32_t count, bool masses, TElementMatrix* M,
                         double* v);
  // One element's node vector (element axes, in the element's frame) into P
  // or into masses.
  void AddElementNodeLoads(int32_t index, const std::vector<double>& v, const double* frame, TScratchFile* massFile,
                           double* massMatrix, double* P, int32_t massDefinition = 1);
  // Loads along gravity turned into masses must not have mixed signs: per
  // translation, nodal values of mixed signs are replaced by their sum shared
  // in proportion to the lumped masses m (equal shares when those are 0).
  static void RedistributeForMasses(int32_t nodeCount, const double (*m)[6], double (*d)[6]);
  // Point-to-node factors: E[27 (n-1) + (p-1)] for node n and point p.
  void ExtrapolationMatrix(double* E);
  // Adds the nodal values of every part of element index from a point
  // store: per node, case and value (StateValues).
  void ExtrapolateToNodes(int32_t index, const TSwapDouble& store, std::vector<double>& values);
  void ExtrapolateToNodes(int32_t index, const TStateBlock& store, std::vector<double>& values);
  // The values of one element in a state store: StateCases x StatePoints x
  // StateValues from StateIndex(index, 1, 1, 1).
  int64_t StateBlockLength() const { return int64_t(StateCases) * StatePoints * StateValues; }
  // Whether the element loops of every part stay inside an element's block
  // of store, which holds every element's values: then elements can be
  // worked on apart from the store and from each other.
  bool StateWithinBlocks(const TSwapDouble& store);
  void WriteForces(void (TModel::*hook)(const double*, int32_t));
  void EvaluateInternalForces(const TSwapDouble& store, std::vector<double>& out);
  void BaseStressIncrement();
  void BaseEquilibratedLoads();
  void BaseElementStiffness(int32_t index, bool material, TElementMatrix& K, bool geometric);
  // ---- end of element integration ----

  // Reads a node number of an element line: 1 .. node count, or 0 as well
  // where the field may name no node (a reference point).
  int32_t ReadNodeNumber(bool zeroAllowed);
  // Reads a material, section or curve number: 0 .. the table's count.
  int32_t ReadReference(int32_t count, const char* what);

  TModel* Model = nullptr;
  std::string KindName;
  std::string DisplayName;
  int32_t NodeCount = 0;
  uint8_t Kinematics = 0;
  uint8_t IntegrationDomain = 0;
  bool HasMass = false;
  bool HasGeometricStiffness = false;
  int32_t StateValues = 0;
  int32_t StatePoints = 0;
  // The cases of the state stores: the model's, set when a store is made.
  int32_t StateCases = 1;
  bool GeometricNonlinear = false;
  bool MaterialNonlinear = false;
  bool HasThermalLoads = false;
  bool StateChanged = false;
  int32_t Count = 0;
  TSharedArray<TElementRecord> Records;
  int32_t LoadCount = 0;
  std::vector<std::array<int32_t, 2>> LoadRanges;  // first and last load record, 0 when none
  std::unique_ptr<TSwapLoadV> Loads;
  std::unique_ptr<TSwapDouble> InitialStrains, Strains, StrainIncrement, PlasticStrain, PlasticState,
      Stresses;
  std::vector<double> NodalForces;  // per element, node and case 6 doubles
  std::unique_ptr<TSwapDoubleV6> EndLoads;
  int32_t PartCount = 1;
  uint8_t Parts[3] = {};
  uint8_t CurrentPart = 0;
  int32_t TextId = 0;  // display text of the kind

  // ---- Element frames, co-rotational update and plasticity (ElementFrame.cpp) ----
  // Matrices are 3 x 3 row by row; the rows of a frame are the element axes
  // in global components.

  // Frame of element index from three points A, B, C (x from A to B, z on
  // C's side). With corotational set, the frame follows the displaced chord
  // A + uA .. B + uB and the mean twist of the two nodes' rotations (uA, uB:
  // six displacements of each node, global axes). Also fills
  // NodeCoordinates. Error 12 for points that give no frame.
  void BuildFrame(int32_t index, const double* A, const double* B, const double* C, bool corotational,
                  const double* uA, const double* uB);
  // Called inside BuildFrame once BaseFrame is known; a kind may change it.
  virtual void AdjustFrame(int32_t) {}
  // Rotation through c = cos, s = sin about coordinate direction 1, 2 or 3.
  static void CoordinateRotation(int32_t direction, double* M, double c, double s);
  // Finite rotation matrix of rotation vector theta.
  static void RotationMatrix(const double* theta, double* M);
  // I + skew(theta): the rotation matrix for small rotations.
  static void SmallRotationMatrix(const double* theta, double* M);
  // theta (global rotation of a node) := its rotation relative to the
  // co-rotated frame, in element axes. Errors 11 and 104 when the relative
  // rotation cannot be represented.
  void UpdateCorotationalFrame(int32_t index, double* theta);
  // Translation u of the node at position X into element axes; in the
  // co-rotated frame only its deformational part remains.
  void ToLocal(const double* X, double* u) const;
  // The element's node displacements of every case of a node array, in
  // element axes: NodeCount x CaseCount x 6 values (node slowest).
  virtual void ElementDisplacements(int32_t index, double* out, const std::vector<double>& source);
  static void ToFrame(const double* R, double* v);    // v := R v (3 values)
  static void FromFrame(const double* R, double* v);  // each half of 6 values := R^T half

  // Diagonal stiffness of the six curves in record entries 14 .. 19:
  // secants for mode 1, tangents otherwise, at the point's strains.
  virtual void CurveStiffness(int32_t index, int32_t mode, double* K, int32_t point);
  // Elastic-plastic material of the element's first modulus curve: mode 1
  // updates the point's stress, plastic measure and unloading flag from its
  // strain increment and leaves the tangent in Dt; other modes give the
  // tangent of the current state only.
  virtual void TangentElasticity(int32_t index, int32_t mode, double* Dt, const TShapeRecord& shape, int32_t point);
  // The StateValues values of case 1 of one point from or into a store.
  virtual void ReadState(int32_t index, int32_t point, double* values, const TSwapDouble& store) const;
  virtual void WriteState(int32_t index, int32_t point, const double* values, TSwapDouble& store) const;
  // Conversions of D around the plastic return, for kinds that store forces.
  virtual void ToStressBasis(int32_t, double*) {}
  virtual void FromStressBasis(int32_t, double*) {}

  double BaseFrame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};     // T0: the undeformed element
  double SpinFrame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};     // Rc: co-rotated frame relative to T0
  double CurrentFrame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // R = Rc T0, the frame in use
  double (&Frame)[9] = CurrentFrame;
  double InitialOrigin[3] = {};  // T0 A
  double CurrentOrigin[3] = {};  // T0 (A + uA); InitialOrigin when not co-rotational
  double ReferenceFrame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // The element's nodes in the frame R; the integration loops take their
  // Jacobian from these.
  double NodeCoordinates[9][3] = {};

 protected:
  // The copy WorkerCopy makes: the settings, the records (shared) and the
  // frame of the kind, without its loads, stores and nodal forces.
  TElement(const TElement& source);
};

using TElementFactory = std::unique_ptr<TElement> (*)();

// The registered kinds of the model, in input order; items from 1.
class TElementList {
 public:
  // Reads the FINITE ELEMENT block: per kind its keyword line, then the kind
  // reads its elements. An unknown keyword is an input error.
  void Create(TModel& model);
  void Add(std::unique_ptr<TElement> kind) { items_.push_back(std::move(kind)); }
  int32_t Count() const { return int32_t(items_.size()); }
  TElement& Items(int32_t index) { return *items_[size_t(index - 1)]; }

 private:
  std::vector<std::unique_ptr<TElement>> items_;
};

// The fifteen keywords of the input, in the order they are tested, with
// the kind's internal name and display text id.
struct TElementKindEntry {
  const char* Keyword;
  const char* KindName;
  int32_t TextId;
  TElementFactory Factory;  // null until the kind is built into the program
};
TElementKindEntry* ElementKinds();
constexpr int32_t kElementKindCount = 15;
// Sets the factory of a keyword's kind; false for an unknown keyword.
bool RegisterElementKind(const std::string& keyword, TElementFactory factory);

// The global stiffness matrix of all kinds in memory.
void AssembleStiffnessInMemory(TModel& model, double* matrix, bool material, bool geometric);
// The global stiffness matrix onto a scratch file, block by block.
void AssembleStiffnessBlocks(TModel& model, TScratchFile& file, bool material, bool geometric);
// The consistent global mass matrix onto a scratch file, block by block.
void AssembleMassBlocks(TModel& model, TScratchFile& file);
// The global mass in memory: one value per equation (definition 1) or the
// profile matrix (2); definition 0 adds no element mass.
void AssembleLumpedMasses(TModel& model, int32_t definition, double* matrix);

}  // namespace solver
