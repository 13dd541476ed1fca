// The solver's node list: coordinates, boundary codes and rigid-body
// membership of every node, the nodal load records, and the node-sized arrays
// of the analyses (loads, masses, displacements, load totals).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace solver {

class TModel;
class TNode;
class TScratchFile;
class TIOFile;

struct TNodeRecord {
  double X, Y, Z;
  int32_t Codes[6];  // X, Y, Z, XX, YY, ZZ: 0 free, else constrained
  int32_t Rigid;     // rigid-body number, 0 = none
};

struct TNodalRecord {
  int32_t Node;
  int32_t Case;  // 1.. load case, 0 prescribed displacements, < 0 masses
  double Values[6];
};

class TNodeLoad {
 public:
  explicit TNodeLoad(TNode& owner);  // reads the NODAL LOAD block

  TNode& Owner;
  int32_t Count = 0;
  std::vector<TNodalRecord> Records;
};

// Per node and case a record of 6 doubles; record (n-1)*CaseCount + c.
using TNodeArray = std::vector<double>;

class TNode {
 public:
  explicit TNode(TModel& model);  // reads the NODE and NODAL LOAD blocks

  const TNodeRecord& Record(int32_t n) const { return NodeRecords[size_t(n - 1)]; }
  // The 6 values of (node, case) in a node array.
  double* At(TNodeArray& a, int32_t node, int32_t c) const {
    return a.data() + 6 * (int64_t(node - 1) * CaseCountOf() + (c - 1));
  }

  void NewNodeArray(TNodeArray& a) const;
  static void ClearNodeArray(TNodeArray& a);
  static void FreeNodeArray(TNodeArray& a);

  void CollectNodalLoads();
  void CollectNodalMasses();
  // Nodal loads into the load vector set P (may be null); with a mass matrix
  // (in memory or in a file) loads along gravity are also turned into masses.
  void AssembleNodalLoads(double* P, double* massMatrix, TScratchFile* massFile,
                          int32_t massDefinition = 1);
  void AssembleNodalMasses(int32_t definition, TScratchFile* file, double* matrix);
  void AddNodalLoad(int32_t node, int32_t c, double* P, const double* v);
  void AddNodalMass(int32_t node, int32_t definition, TScratchFile* file, double* matrix,
                    const double* v);
  void ApplyPrescribedDisplacements();
  void UpdateDisplacements();
  void UpdateRotation(int32_t node, const double* theta, double* out, const double* delta) {
    UpdateRotationOf(theta, out, delta, node);
  }
  // The composition itself; error 105 names node when the increment is too large.
  static void UpdateRotationOf(const double* theta, double* out, const double* delta, int32_t node);
  void ReportLoadTotals();
  void ReportMasses();

  TModel& Model;
  int32_t Count = 0;
  int32_t KPointCount = 0;
  std::vector<TNodeRecord> NodeRecords;
  std::unique_ptr<TNodeLoad> NodeLoads;
  TNodeArray LoadArray;
  TNodeArray MassArray;
  std::vector<double> MassTotals;  // 6 per node
  TNodeArray TotalDisplacements;
  TNodeArray IncrementDisplacements;
  std::vector<double> ConstrainedLoadTotals;  // 6 per case
  bool HasPrescribed = false;
  std::vector<double> LoadResultants;  // 6 per case

 private:
  int32_t CaseCountOf() const;
  void Read(TIOFile& f);
  // The 6 x 6 move of a nodal load at the node to the origin, applied to v.
  void AddMovedToOrigin(int32_t node, const double* v, double* target) const;
};

}  // namespace solver
