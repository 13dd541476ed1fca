// The one-way slab strip of the reinforcement road tests: the fixture that
// installs the surface design, the strip's model and its reinforcement
// parameters.
#pragma once

#include <gtest/gtest.h>

#include "analysis/tests/CaseGroups.h"
#include "analysis/tests/SlabModels.h"
#include "design/rcbeam/surface/SurfaceDesignStores.h"
#include "design/rcbeam/surface/SurfaceFormulas.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/tests/ScratchFolder.h"
#include "loads/data/CodeRecords.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignFormulas.h"
#include "model/core/PendingOwners.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBVasParObj.h"
#include "model/surfaces/DBFeluletObj.h"

class TVasalasRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    AskYesNoProc = [](const std::string&, int32_t) { return true; };
    created_ = GetQuantityObject(62) == nullptr;
    if (created_) CreateQuantityObjects();
    // Areas kept in mm² (per metre of width).
    areaBase_ = GetQuantityObject(62)->BaseUnit;
    GetQuantityObject(62)->BaseUnit = 1;
    InstallDesignFormulas(nullptr);
    InstallSurfaceDesignFormulas();
    InstallSurfaceDesignStores();
  }
  void TearDown() override {
    owners::DesignStoreFactory = savedFactory_;
    InstallDesignFormulas(nullptr);
    GetQuantityObject(62)->BaseUnit = areaBase_;
    if (created_) FreeQuantityObjects();
    AskYesNoProc = nullptr;
  }

  ScratchFolder folder;

 private:
  owners::TDesignStoreFactory savedFactory_ = owners::DesignStoreFactory;
  bool created_ = false;
  int32_t areaBase_ = 1;
};

// The strip: span L = 6 m along x in 12 elements, 1 m wide in 2, h = 200 mm,
// held against z along x = 0 and x = L only (the long edges free), so that
// it carries its load in x alone.
inline constexpr double kVasalasRoadSpan = 6, kVasalasRoadLoad = 10;  // kN/m² downwards
inline constexpr int32_t kVasalasRoadAlong = 12, kVasalasRoadAcross = 2;

inline TSlabGrid VasalasRoadStrip(TKorvDataBase& db) {
  const TSlabGrid g = BuildSlab(db, kVasalasRoadAlong, kVasalasRoadAcross, kVasalasRoadSpan, 0.2f, ekPlate, false);
  HoldUnusedFreedoms(db, g, kPlateUnused);
  for (int32_t j = 0; j <= g.rows; ++j)
    for (int32_t i : {0, g.n}) db.Nodes().PutDofMask(g.Node(i, j), kPlateUnused | 0x04);
  // The lines along y at x = 0 and x = L, in the order the grid made its
  // lines (per row: the x line of each node but the last, then its y line).
  size_t at = 0;
  for (int32_t j = 0; j <= g.rows; ++j)
    for (int32_t i = 0; i <= g.n; ++i) {
      if (i < g.n) ++at;
      if (j < g.rows) {
        if (i == 0 || i == g.n) db.Lines().PutFpAttrByte(g.lines[at], kPlateUnused | 0x04);
        ++at;
      }
    }
  fixture::AddLoadCases(db, 1);
  LoadSlabUniformly(db, g, 1, float(-kVasalasRoadLoad));
  return g;
}

// The concrete (material 1 of the strip) and a rebar steel of the model's
// code, and parameters of 30 mm to every layer's centre (d = 170 mm) on
// every element.
inline void VasalasRoadParameters(TKorvDataBase& db, bool euro) {
  const int32_t standard = db.DesignCode().OwnMaterialCodeNumber();
  TMaterialRec m{};
  db.Materials().GetMaterial(1, m);
  m.Standard = standard;
  m.Kind = kMaterialConcrete;
  if (euro) {
    SetMaterialValue(m, 221, 25000);  // fck 25 N/mm²
    SetMaterialValue(m, 229, 1.5);    // γc
    SetMaterialValue(m, 237, 0.85);   // α
  } else {
    SetMaterialValue(m, 173, 14000);  // design strength 14 N/mm²
  }
  db.Materials().PutMaterial(1, m);
  TRebarSteelRec steel{};
  steel.Standard = standard;
  steel.Name.Set(euro ? "B500" : "B60.50");
  steel.E = 2e8;
  steel.Strength = euro ? 435000 : 350000;  // design yield strength, kN/m²
  const int64_t steelIndex = db.RebarSteels().AddRebarSteel(steel);
  for (int64_t i = 1; i <= db.Surfaces().Count(); ++i) {
    TReinforcementParamRec p{};
    p.Defined = 1;
    p.Thickness = 0.2f;
    p.Concrete = 1;
    p.RebarSteel = int32_t(steelIndex);
    for (int32_t offset : {21, 25, 29, 33}) p.SetFloatAt(offset, 0.03f);
    db.Surfaces().Params().PutParams(i, p);
  }
}
