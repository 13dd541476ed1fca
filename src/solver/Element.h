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

#include "solver/LoadStore.h"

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

class TElement {
 public:
  TElement() = default;
  virtual ~TElement();
  TElement(const TElement&) = delete;
  TElement& operator=(const TElement&) = delete;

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

  void AddColumnHeights();
  // Adds element matrix K of element index to target: one value per
  // equation (diagonalOnly) or the terms of the profile inside the window.
  void AssembleElementMatrix(int32_t index, bool diagonalOnly, double* target,
                             const TElementMatrix& K);
  void AssembleStiffness(bool material, bool geometric, double* matrix);
  // Adds the diagonal of a lumped element mass matrix to its nodes' totals.
  void AddLumpedMassTotals(int32_t index, const TElementMatrix& M);
  void NewLoadStore();
  // The common start of a load record: element number, case, four
  // characters and the type letter; records the element's load range.
  void ReadLoadHeader(int32_t r, TLoadRecord& rec);

  // Integration-point stores of CaseCount x Count x StatePoints x StateValues values.
  void NewStateStore(std::unique_ptr<TSwapDouble>& store) const;
  static void ClearStateStore(TSwapDouble& store);
  static void FreeStateStore(std::unique_ptr<TSwapDouble>& store) { store.reset(); }
  // target := b A + a B over the whole store.
  static void CombineStores(const TSwapDouble& A, const TSwapDouble& B, TSwapDouble& target, double a,
                            double b);
  // Stresses to and from the state file beside the input.
  void SaveState();
  void LoadState();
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
  bool GeometricNonlinear = false;
  bool MaterialNonlinear = false;
  bool HasThermalLoads = false;
  bool StateChanged = false;
  int32_t Count = 0;
  std::vector<TElementRecord> Records;
  int32_t LoadCount = 0;
  std::vector<std::array<int32_t, 2>> LoadRanges;  // first and last load record, 0 when none
  std::unique_ptr<TSwapLoadV> Loads;
  std::unique_ptr<TSwapDouble> InitialStrains, Strains, StrainIncrement, PlasticStrain, PlasticState,
      Stresses;
  std::vector<double> NodalForces;  // per element, node and case 6 doubles
  std::unique_ptr<TSwapDoubleV6> EndLoads;
  double Frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // current element frame, rows = local axes
  int32_t PartCount = 1;
  uint8_t Parts[3] = {};
  uint8_t CurrentPart = 0;
  int32_t TextId = 0;  // display text of the kind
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
