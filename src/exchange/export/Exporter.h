// The generic model exporter: decides which materials, sections, nodes,
// bars, continuous beams, loads and result points of a model go out,
// numbers them densely from 1 and hands each to a write operation of the
// file format. Seven phases in this order: 1 materials, 2 sections,
// 3 nodes, 4 beams, 5 continuous beams, 6 loads, 7 internal forces.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "loads/data/LoadRecords.h"

class TKorvDataBase;
struct TMaterialRec;
struct TSzelvenyRec;
struct TSupportRec;
struct TLineInfoRec;

// A set of line or support kinds: bit k for kind k.
using TKindSet16 = uint16_t;
constexpr TKindSet16 KindSet16(std::initializer_list<int> kinds) {
  TKindSet16 s = 0;
  for (int k : kinds) s = TKindSet16(s | (1u << k));
  return s;
}

constexpr int32_t kExportPhases = 7;

class TExporter {
 public:
  TExporter(TKorvDataBase& db, const std::string& fileName);
  virtual ~TExporter() = default;
  TExporter(const TExporter&) = delete;
  TExporter& operator=(const TExporter&) = delete;

  // Runs the switched-on phases (phase 5, 6 or 7 switches 4 on; 4 switches
  // 1, 2 and 3 on).
  void Run();

  bool SelectedOnly = true;
  std::string FileName;
  // When not empty, the nodes exported are the end nodes of the exported
  // lines of these kinds and of LineKinds; when empty, every node.
  TKindSet16 NodeLineKinds = 0;
  bool Renumber = true;
  // Nodal supports of these kinds go with their node.
  TKindSet16 SupportKinds = 0;
  bool Phases[kExportPhases + 1] = {};  // 1..7
  TKindSet16 LineKinds = KindSet16({0, 1, 2});
  TLoadKinds LoadKinds = 0;
  // The static result set phase 7 reads: 1 linear, 2 nonlinear.
  uint8_t AnalysisKind = 1;

  // The new numbers (0 for an item not exported), by model index.
  int32_t MaterialNumber(int64_t i) const { return MapOf(materialMap_, i); }
  int32_t SectionNumber(int64_t i) const { return MapOf(sectionMap_, i); }
  int32_t NodeNumber(int64_t i) const { return MapOf(nodeMap_, i); }
  int32_t LineNumber(int64_t i) const { return MapOf(lineMap_, i); }

 protected:
  virtual void WriteMaterial(int32_t number, const TMaterialRec& material) = 0;
  virtual void WriteNode(int64_t node, int32_t number, const TSupportRec* support) = 0;
  // bed: the line's elastic bed per unit of its section's width, in the
  // internal unit (kN/m³), 0 when none.
  virtual void WriteBeam(int64_t line, int32_t number, double bed, const TLineInfoRec& info) = 0;
  virtual void WriteChainMember(int32_t chain, int32_t beam) = 0;
  // element: the load's element index before renumbering.
  virtual void WriteLoad(const TTeherRec& load, int32_t element) = 0;
  // position (m) along the bar, N, Vy, Vz (kN), T, My, Mz (kNm).
  virtual void WriteInternalForce(int32_t beam, int32_t result, double position, const float six[6]) = 0;
  virtual void WriteSection(int32_t number, const TSzelvenyRec& section) = 0;
  virtual void BeginBlock(int32_t) {}
  // The number of internal-force records phase 7 is about to write.
  virtual void ExpectRecords(int64_t) {}
  virtual void EndExport() {}
  virtual void BeginExport() {}

  TKorvDataBase& db_;

 private:
  static int32_t MapOf(const std::vector<int32_t>& map, int64_t i) {
    return i >= 1 && i < int64_t(map.size()) ? map[size_t(i)] : 0;
  }
  // The selection rule: everything, or with SelectedOnly the selected.
  bool Chosen(bool selected) const;
  bool LineChosen(int64_t line, TKindSet16 kinds) const;
  void ExportMaterials();
  void ExportSections();
  void ExportNodes();
  void ExportBeams();
  void ExportChains();
  void ExportLoads();
  void ExportInternalForces();
  void ExportLoad(TTeherRec load);

  std::vector<uint8_t> flags_;
  std::vector<int32_t> materialMap_, sectionMap_, nodeMap_, lineMap_;
};
