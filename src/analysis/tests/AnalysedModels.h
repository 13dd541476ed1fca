// Small models run through the real linear analysis, for the tests of what a
// view reads of their results: a frame of beams, a truss, a spring and a
// bedded beam on nodal supports; a slab of plates or shells held at its
// edges; a rib along a surface edge on a line support.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "analysis/AnalysisRun.h"
#include "analysis/CalcWindow.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/DBSzamParamList.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/tests/ModelFixture.h"
#include "sections/SzelvenyRec.h"

namespace analysed {

inline void AddSteel(TKorvDataBase& db) {
  TMaterialRec m{};
  m.Name.Set("S235");
  m.Ex = 2.1e8;
  m.Poisson = 0.3;
  m.Density = 7850;
  db.Materials().AddMaterial(m);
  TSzelvenyRec s{};
  s.Name.Set("bar");
  s.A = 0.01, s.It = 2e-5, s.Iy = 8e-6, s.Iz = 8e-6, s.Width = s.Height = 0.1;
  db.Sections().AddSection(s);
}

inline int64_t AddBar(TKorvDataBase& db, int32_t a, int32_t b, uint8_t kind, float bed = 0) {
  const int64_t l = fixture::AddLine(db, a, b, kind, 1);
  TLineAttrRec attr{};
  db.Lines().GetAttr(l, attr);
  attr.Section = 1;
  if (kind == lkSpring)
    for (size_t k = 0; k < 6; ++k) attr.Spring.Stiffness[k] = 1000;
  if (bed > 0) attr.Beam.Bed[0] = attr.Beam.Bed[1] = attr.Beam.Bed[2] = bed;
  db.Lines().PutAttr(l, attr);
  return l;
}

inline void AddNodalSupport(TKorvDataBase& db, int32_t node) {
  TSupportRec r{};
  r.Node = node;
  for (double& k : r.Stiffness) k = 1e12;
  db.Supports().AddSupport(r);
}

inline void AddNodalForce(TKorvDataBase& db, int32_t loadCase, int32_t node, float fx, float fz) {
  TTeherRec f = fixture::MakeLoad(loadCase, node, 1);
  SetLoadSingle(f, 9, fx);
  SetLoadSingle(f, 17, fz);
  db.Loads().Append(&f);
}

// Lines: 1 beam 1-2 and 2 beam 2-3 in line along x, 3 truss 2-5 up to a
// support, 4 spring 3-4 down to a support, 5 beam 3-6 on an elastic bed;
// nodes 1, 4 and 5 held. Case 1 presses node 2 down, case 2 node 6 down
// and node 2 along x.
inline void BuildFrame(TKorvDataBase& db) {
  const TVector3 at[] = {{0, 0, 0}, {3, 0, 0}, {6, 0, 0}, {6, 0, -1}, {3, 0, 3}, {9, 0, 0}};
  for (const TVector3& p : at) db.Nodes().AddNode(p, 0, false, 0);
  AddSteel(db);
  AddBar(db, 1, 2, lkBeam);
  AddBar(db, 2, 3, lkBeam);
  AddBar(db, 2, 5, lkTruss);
  AddBar(db, 3, 4, lkSpring);
  AddBar(db, 3, 6, lkBeam, 1e4f);
  for (const int32_t n : {1, 4, 5}) AddNodalSupport(db, n);
  fixture::AddLoadCases(db, 2);
  AddNodalForce(db, 1, 2, 0, -10);
  AddNodalForce(db, 2, 6, 0, -5);
  AddNodalForce(db, 2, 2, 3, 0);
}

// n x n elements of the kind over a square of side 4 in the X-Y plane,
// every boundary node held against z, loaded by 10 downwards (case 1).
inline void BuildSlab(TKorvDataBase& db, int32_t n, uint8_t kind) {
  TMaterialRec m{};
  m.Name.Set("C30");
  m.Ex = 3e7;
  m.Poisson = 0.2;
  m.Density = 2500;
  db.Materials().AddMaterial(m);
  const double h = 4.0 / n;
  auto node = [n](int32_t i, int32_t j) { return j * (n + 1) + i + 1; };
  for (int32_t j = 0; j <= n; ++j)
    for (int32_t i = 0; i <= n; ++i) db.Nodes().AddNode({i * h, j * h, 0}, 0, false, 0);
  std::vector<int32_t> xLine(size_t((n + 1) * (n + 1))), yLine(xLine.size());
  for (int32_t j = 0; j <= n; ++j)
    for (int32_t i = 0; i <= n; ++i) {
      const size_t at = size_t(j * (n + 1) + i);
      if (i < n) xLine[at] = int32_t(fixture::AddLine(db, node(i, j), node(i + 1, j)));
      if (j < n) yLine[at] = int32_t(fixture::AddLine(db, node(i, j), node(i, j + 1)));
    }
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i) {
      const size_t at = size_t(j * (n + 1) + i);
      fixture::AddSurface(db, {node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)},
                          {xLine[at], yLine[at + 1], xLine[at + size_t(n + 1)], yLine[at]}, kind, 1, 0.2f);
    }
  // Plates have no membrane freedoms and no turn about z; shells are held
  // the same way, so both carry the load by bending alone.
  constexpr uint8_t kUnused = 0x23;
  for (int32_t j = 0; j <= n; ++j)
    for (int32_t i = 0; i <= n; ++i) {
      const bool edge = i == 0 || j == 0 || i == n || j == n;
      db.Nodes().PutDofMask(node(i, j), uint8_t(kUnused | (edge ? 0x04 : 0)));
    }
  for (int64_t l = 1; l <= db.Lines().Count(); ++l) {
    const TLineNodeRec& r = db.Lines().Line(l);
    const auto onEdge = [&](int32_t nd) {
      const int32_t i = (nd - 1) % (n + 1), j = (nd - 1) / (n + 1);
      return i == 0 || j == 0 || i == n || j == n;
    };
    const bool edge = onEdge(r.N1) && onEdge(r.N2) &&
                      (((r.N1 - 1) % (n + 1) == (r.N2 - 1) % (n + 1)) || ((r.N1 - 1) / (n + 1) == (r.N2 - 1) / (n + 1)));
    db.Lines().PutFpAttrByte(l, uint8_t(kUnused | (edge ? 0x04 : 0)));
  }
  fixture::AddLoadCases(db, 1);
  for (int64_t s = 1; s <= db.SurfaceCount(); ++s) {
    TTeherRec r = fixture::MakeLoad(1, int32_t(s), 16);
    for (int k = 0; k < 4; ++k) SetLoadSingle(r, 41 + 4 * k, -10.0f);
    SetLoadByte(r, 57, 'G');
    db.Loads().Append(&r);
  }
}

// The edge of the rib model below: its length along x from node 1.
inline constexpr double kRibEdge = 4;

// A rib 1-2 along the edge of a plain surface, on a line support along that
// edge (springs of 1e7 per metre), without loads.
inline void BuildRibOnSupportedEdge(TKorvDataBase& db) {
  const TVector3 at[] = {{0, 0, 0}, {kRibEdge, 0, 0}, {kRibEdge, 2, 0}, {0, 2, 0}};
  for (const TVector3& p : at) db.Nodes().AddNode(p, 0, false, 0);
  TMaterialRec m{};
  m.Name.Set("C30");
  m.Ex = 3.3e7;
  m.Poisson = 0.2;
  db.Materials().AddMaterial(m);
  TSzelvenyRec section{};
  section.Name.Set("rib");
  section.A = 0.08, section.It = 1e-3, section.Iy = 1e-3, section.Iz = 4e-4, section.Width = 0.2, section.Height = 0.4;
  db.Sections().AddSection(section);
  const int32_t rib = int32_t(fixture::AddLine(db, 1, 2, lkRib, 1));
  TLineAttrRec attr{};
  db.Lines().GetAttr(rib, attr);
  attr.Section = 1;
  db.Lines().PutAttr(rib, attr);
  const int32_t e2 = int32_t(fixture::AddLine(db, 2, 3)), e3 = int32_t(fixture::AddLine(db, 3, 4)),
                e4 = int32_t(fixture::AddLine(db, 4, 1));
  fixture::AddSurface(db, {1, 2, 3, 4}, {rib, e2, e3, e4});
  TSupportRec edge{};
  edge.Kind = skLineGlobal;
  edge.Ref = rib;
  edge.Surface[0] = 1;
  for (double& k : edge.Stiffness) k = 1e7;
  db.Supports().AddSupport(edge);
}

// The rib model with a force down at the rib's far end (case 1).
inline void BuildSupportedRib(TKorvDataBase& db) {
  BuildRibOnSupportedEdge(db);
  fixture::AddLoadCases(db, 1);
  AddNodalForce(db, 1, 2, 0, -10);
}

// Saves the model and runs the analysis of the kind (0 linear static).
class TAnalysedModel {
 public:
  TAnalysedModel() {
    OpenProgramTexts();
    AskYesNoProc = [](const std::string&, int32_t) { return true; };
    ShowExceptionMessageProc = [](int32_t, const std::string& message) { Error() = message; };
    ShowErrorProc = [](const std::string& text) { Error() = text; };
    Error().clear();
    db.Create();
  }
  ~TAnalysedModel() {
    AskYesNoProc = nullptr;
    ShowExceptionMessageProc = nullptr;
    ShowErrorProc = nullptr;
  }
  bool Run(uint8_t kind = 0) {
    if (!db.Save(folder.File("model.kvs"), false)) return false;
    bool started = false;
    TSzamParamRec params{};
    return RunAnalysis(db, kind, started, params);
  }
  static std::string& Error() {
    static std::string text;
    return text;
  }
  TKorvDataBase db;
  ScratchFolder folder;
};

}  // namespace analysed
