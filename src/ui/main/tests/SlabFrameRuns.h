// A frame with a slab for the tests that run every kind of analysis from
// the main window: a 4 x 4 m plate of 2 x 2 elements carried at its corners
// by four 3 m steel columns fixed at their feet; case 1 a load on the slab,
// case 2 a push along x at a corner, case 3 a lighter load on the slab, and
// one combination of the first two. The runs' parameters are what their
// dialogs would give: a nonlinear run of case 1 in two increments, three
// vibration modes (first or second order), two buckling modes of case 1.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "analysis/AnalysisRun.h"
#include "analysis/CalcWindow.h"
#include "analysis/tests/SlabModels.h"
#include "foundation/settings/UnitPresets.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/DBSzamParamList.h"
#include "loads/data/DBTeherKombObj.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/tests/ModelFixture.h"
#include "sections/SzelvenyRec.h"

constexpr double kSlabFrameSide = 4, kSlabFrameHeight = 3;
constexpr int32_t kSlabFrameIncrements = 2, kSlabFrameModes = 3, kSlabFrameBucklingModes = 2;

// The model saved under name in the folder; its file name.
inline std::string SaveSlabFrame(const ScratchFolder& folder, const std::string& name) {
  TKorvDataBase db;
  db.Create();
  // The program's default units, as a new model takes them.
  LoadDefaultUnits(db.UnitSettings, std::string(KORVAN_BIN_DIR) + "/");
  const TSlabGrid g = BuildSquareSlab(db, 2, kSlabFrameSide, 0.2f, ekPlate, false);
  HoldUnusedFreedoms(db, g, kPlateUnused);
  TMaterialRec steel{};
  steel.Name.Set("S235");
  steel.Ex = 2.1e8;
  steel.Poisson = 0.3;
  steel.Density = 7850;
  db.Materials().AddMaterial(steel);
  TSzelvenyRec column{};
  column.Name.Set("column");
  column.A = 0.01, column.It = 2e-5, column.Iy = column.Iz = 8e-5, column.Width = column.Height = 0.2;
  db.Sections().AddSection(column);
  const int32_t corners[] = {g.Node(0, 0), g.Node(2, 0), g.Node(2, 2), g.Node(0, 2)};
  for (const int32_t top : corners) {
    // The columns carry the corners in every freedom the plate leaves.
    db.Nodes().PutDofMask(top, 0);
    TVector3 p{};
    db.Nodes().Get(top, &p);
    const int32_t foot = int32_t(db.Nodes().AddNode({p.x, p.y, p.z - kSlabFrameHeight}, 0, false, 0));
    db.Nodes().PutDofMask(foot, kDofAll);
    const int64_t l = fixture::AddLine(db, foot, top, lkBeam, 2);
    TLineAttrRec a{};
    db.Lines().GetAttr(l, a);
    a.Section = 1;
    db.Lines().PutAttr(l, a);
  }
  fixture::AddLoadCases(db, 3);
  LoadSlabUniformly(db, g, 1, -10);
  TTeherRec push = fixture::MakeLoad(2, corners[0], 1);
  SetLoadSingle(push, 9, 5.0f);
  db.Loads().Append(&push);
  LoadSlabUniformly(db, g, 3, -2);
  TTeherKombRec c{};
  c.Factors[0] = 1.35f;
  c.Factors[1] = 1.5f;
  db.Combinations().AddCombination(c, ctUser);
  const std::string file = folder.File(name);
  db.Save(file, false);
  return file;
}

// The parameters a run's dialog gives for the model: kind 1 nonlinear, 2
// first-order vibration, 3 second-order vibration, 4 buckling.
inline TSzamParamRec SlabFrameRunParams(uint8_t kind) {
  TSzamParamRec p{};
  p.Type = kind;
  uint8_t* b = reinterpret_cast<uint8_t*>(&p);
  if (kind == 1) {
    p.CaseId = 1;
    const int32_t increments = kSlabFrameIncrements, iterations = 20, update = 1;
    std::memcpy(b + 22, &increments, 4);
    std::memcpy(b + 26, &update, 4);
    std::memcpy(b + 30, &iterations, 4);
    const double tolerance = 1e-6, finalFactor = 1;
    std::memcpy(b + 34, &tolerance, 8);
    std::memcpy(b + 14, &finalFactor, 8);
    b[58] = 1;
    return p;
  }
  const int32_t modes = kind == 4 ? kSlabFrameBucklingModes : kSlabFrameModes;
  std::memcpy(b + 9, &modes, 4);
  const int32_t method = 1, iterations = 40;
  std::memcpy(b + 31, &method, 4);
  std::memcpy(b + 5, &iterations, 4);
  b[38] = 1;  // the elements' own masses count
  const double tolerance = 1e-10;
  std::memcpy(b + 13, &tolerance, 8);
  std::memcpy(b + 21, &tolerance, 8);
  // The masses of a vibration come with the loads of case 1 too.
  p.CaseId = 1;
  return p;
}
