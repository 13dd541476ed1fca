// Small frames the analysis tests build on, with their closed-form answers.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "analysis/CalcWindow.h"
#include "analysis/WorkStores.h"
#include "loads/data/DBTeherObj.h"
#include "loads/data/LoadRecords.h"
#include "foundation/geometry/VectorGeom.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/tests/ModelFixture.h"
#include "sections/SzelvenyRec.h"

constexpr double kCantileverE = 2.1e8, kCantileverI = 8e-6, kCantileverLength = 3, kCantileverTip = -10,
                 kCantileverUniform = -5;

// A cantilever along x: three beams on four nodes numbered out of order
// (3, 0, 2, 1 m), held at x = 0 by the freedoms given; case 1 a force at the
// tip, case 2 a uniform load along the bar, both in global z.
inline void BuildCantilever(TKorvDataBase& db, uint8_t heldMask) {
  const double x[] = {kCantileverLength, 0, 2, 1};
  for (const double at : x) db.Nodes().AddNode({at, 0, 0}, 0, false, 0);
  db.Nodes().PutDofMask(2, heldMask);
  TMaterialRec m{};
  m.Name.Set("S235");
  m.Ex = kCantileverE;
  m.Poisson = 0.3;
  m.Density = 7850;
  db.Materials().AddMaterial(m);
  TSzelvenyRec s{};
  s.Name.Set("bar");
  s.A = 0.01, s.It = 2e-5, s.Iy = kCantileverI, s.Iz = kCantileverI, s.Width = s.Height = 0.1;
  db.Sections().AddSection(s);
  fixture::AddLoadCases(db, 2);
  for (const auto& [a, b] : {std::pair{2, 4}, std::pair{4, 3}, std::pair{3, 1}}) {
    const int64_t l = fixture::AddLine(db, a, b, lkBeam, 1);
    TLineAttrRec attr{};
    db.Lines().GetAttr(l, attr);
    attr.Section = 1;
    db.Lines().PutAttr(l, attr);
    TTeherRec q = fixture::MakeLoad(2, int32_t(l), 4);
    SetLoadSingle(q, 17, float(kCantileverUniform));
    SetLoadSingle(q, 41, float(kCantileverUniform));
    SetLoadByte(q, 57, 'G');
    SetLoadSingle(q, 58, 0);
    SetLoadSingle(q, 62, float(db.Lines().GetLength(l)));
    db.Loads().Append(&q);
  }
  TTeherRec tip = fixture::MakeLoad(1, 1, 1);
  SetLoadSingle(tip, 17, float(kCantileverTip));
  db.Loads().Append(&tip);
}

// A portal in the x-z plane on two fixed feet (nodes 1 and 4), its girder
// (2-3) far stiffer than its columns of moment of inertia ic; no loads.
inline void BuildStiffGirderPortal(TKorvDataBase& db, double height, double span, double ic) {
  const TVector3 at[] = {{0, 0, 0}, {0, 0, height}, {span, 0, height}, {span, 0, 0}};
  for (const TVector3& p : at) db.Nodes().AddNode(p, 0, false, 0);
  TMaterialRec m{};
  m.Name.Set("S235");
  m.Ex = kCantileverE;
  m.Poisson = 0.3;
  db.Materials().AddMaterial(m);
  TSzelvenyRec column{};
  column.Name.Set("column");
  column.A = 0.01, column.It = 2e-5, column.Iy = ic, column.Iz = ic, column.Width = column.Height = 0.1;
  db.Sections().AddSection(column);
  TSzelvenyRec girder = column;
  girder.Name.Set("girder");
  girder.A = 10, girder.It = 1, girder.Iy = girder.Iz = 1e4 * ic;
  db.Sections().AddSection(girder);
  const int32_t sections[] = {1, 2, 1};
  for (int k = 0; k < 3; ++k) {
    const int64_t l = fixture::AddLine(db, k + 1, k + 2, lkBeam, 1);
    TLineAttrRec a{};
    db.Lines().GetAttr(l, a);
    a.Section = sections[k];
    db.Lines().PutAttr(l, a);
  }
  for (const int32_t foot : {1, 4}) {
    TSupportRec r{};
    r.Node = foot;
    for (double& k : r.Stiffness) k = 1e12;
    db.Supports().AddSupport(r);
  }
}

// A building: bays by bays of 6 m, storeys of 3.5 m; columns and girders
// both ways, the ground floor held; a horizontal push at every top node.
inline void BuildBuildingFrame(TKorvDataBase& db, int bays, int storeys) {
  const int side = bays + 1;
  auto node = [&](int i, int j, int k) { return int32_t(k * side * side + j * side + i + 1); };
  for (int k = 0; k <= storeys; ++k)
    for (int j = 0; j < side; ++j)
      for (int i = 0; i < side; ++i) db.Nodes().AddNode({6.0 * i, 6.0 * j, 3.5 * k}, 0, false, 0);
  TMaterialRec m{};
  m.Name.Set("C30");
  m.Ex = 3.3e7;
  m.Poisson = 0.2;
  db.Materials().AddMaterial(m);
  TSzelvenyRec s{};
  s.Name.Set("400x400");
  s.A = 0.16, s.It = 3.6e-3, s.Iy = s.Iz = 2.13e-3, s.Width = s.Height = 0.4;
  db.Sections().AddSection(s);
  auto beam = [&](int32_t a, int32_t b) {
    const int64_t l = fixture::AddLine(db, a, b, lkBeam, 1);
    TLineAttrRec attr{};
    db.Lines().GetAttr(l, attr);
    attr.Section = 1;
    db.Lines().PutAttr(l, attr);
  };
  for (int k = 1; k <= storeys; ++k)
    for (int j = 0; j < side; ++j)
      for (int i = 0; i < side; ++i) {
        beam(node(i, j, k - 1), node(i, j, k));
        if (i + 1 < side) beam(node(i, j, k), node(i + 1, j, k));
        if (j + 1 < side) beam(node(i, j, k), node(i, j + 1, k));
      }
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) db.Nodes().PutDofMask(node(i, j, 0), kDofAll);
  fixture::AddLoadCases(db, 1);
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) {
      TTeherRec push = fixture::MakeLoad(1, node(i, j, storeys), 1);
      SetLoadSingle(push, 9, 10.0f);
      db.Loads().Append(&push);
    }
}

// A calculation window that keeps the support reactions of every case as
// the solver hands them to the processing.
class TReactionRecordingWindow : public TCalcWindow {
 public:
  TReactionRecordingWindow(TKorvDataBase& db, const TSzamParamRec& p, std::vector<std::array<float, 6>>& reactions)
      : TCalcWindow(db, p), reactions_(reactions) {}
  void EndPhase() override {
    if (Phase() == 2 && Work) {
      TByteIndexFile& store = Work->SupportForces;
      reactions_.clear();
      for (int64_t e = 1; e <= store.Count(); ++e)
        for (int64_t k = 1; k <= store.GetSubCount(e); ++k) {
          std::array<float, 6> r{};
          store.GetSubItem(e, k, r.data());
          reactions_.push_back(r);
        }
    }
    TCalcWindow::EndPhase();
  }

 private:
  std::vector<std::array<float, 6>>& reactions_;
};

// A linear run of the saved model keeping the support reactions of every
// case in `reactions`; false when the run failed.
inline bool RunRecordingReactions(TKorvDataBase& db, std::vector<std::array<float, 6>>& reactions) {
  CreateCalcWindow = [&reactions](TKorvDataBase& d, const TSzamParamRec& p) -> std::unique_ptr<TCalcWindow> {
    return std::make_unique<TReactionRecordingWindow>(d, p, reactions);
  };
  bool started = false;
  TSzamParamRec params{};
  const bool ran = RunAnalysis(db, 0, started, params);
  CreateCalcWindow = nullptr;
  return ran;
}
