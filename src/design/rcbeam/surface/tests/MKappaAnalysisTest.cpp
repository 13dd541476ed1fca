// The nonlinear preparation with the Eurocode's own moment-curvature
// objects: each type and direction gets the diagram of its own layers
// (x top over x bottom, then y top over y bottom), filed in the order of
// the types, and a strip the object refuses ends the run naming its
// element.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analysis/CalcWindow.h"
#include "analysis/SzamElokObj.h"
#include "design/rcbeam/surface/MKappaObj.h"
#include "design/rcbeam/surface/SurfaceFormulas.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/stores/PackedField.h"
#include "foundation/text/KorvError.h"
#include "foundation/text/TextProcs.h"
#include "loads/data/DBSzabvanyObj.h"
#include "loads/data/DesignCodeTable.h"
#include "loads/data/DesignFormulas.h"
#include "loads/data/NationalCodes.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBAnyagObj.h"
#include "model/properties/DBVasKiosztObj.h"
#include "model/properties/DBVasParObj.h"
#include "model/surfaces/DBFeluletObj.h"
#include "model/tests/ModelFixture.h"

namespace {

// The Eurocode with the axial value of an element from a table (0 when
// none).
class TAxialEuroCode : public TEuroSzabvany {
 public:
  using TEuroSzabvany::TEuroSzabvany;
  double LinearAxialValue(const void*, int32_t surface, int32_t) const override {
    const auto it = Axial.find(surface);
    return it == Axial.end() ? 0.0 : it->second;
  }
  std::map<int32_t, double> Axial;
};

TVasItemRec MKappaRunItem(float diameter, float spacing) {
  TVasItemRec r{};
  r.Diameter = diameter;
  r.Spacing = spacing;
  r.Distance = 0.03f;
  return r;
}

// Three plates of 200 mm under the Eurocode: 1 and 2 with 12 mm bars at
// 150 mm in the four layers, 3 with 16 mm at 150 mm in x (layers 1 and 3)
// and 10 mm at 200 mm in y (layers 2 and 4).
class MKappaAnalysisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    InstallSurfaceDesignFormulas();
    db.Create();
    const TVector3 at[] = {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {0, 2, 0}, {2, 2, 0}, {4, 2, 0}, {2, 4, 0}};
    for (const TVector3& p : at) db.Nodes().AddNode(p, 0, false, 0);
    TMaterialRec concrete{};
    concrete.Name.Set("C30/37");
    concrete.Kind = 2;
    concrete.Ex = concrete.Ey = 33e6;
    concrete.Poisson = 0.2;
    concrete.Design[0] = 20000;
    concrete.Design[1] = 2510.3;
    concrete.Design[5] = 0.0035;
    concrete.Design[6] = 30000;
    concrete.Design[7] = 1.5;
    concrete.Design[8] = 1.0;
    db.Materials().AddMaterial(concrete);
    TRebarSteelRec rebar{};
    rebar.Name.Set("B500");
    rebar.E = 200e6;
    rebar.Strength = 434782.6;
    rebar.Strain2 = 0.01;
    db.RebarSteels().AddRebarSteel(rebar);
    const int32_t e[] = {int32_t(fixture::AddLine(db, 1, 2)), int32_t(fixture::AddLine(db, 2, 5)),
                         int32_t(fixture::AddLine(db, 5, 4)), int32_t(fixture::AddLine(db, 4, 1)),
                         int32_t(fixture::AddLine(db, 2, 3)), int32_t(fixture::AddLine(db, 3, 6)),
                         int32_t(fixture::AddLine(db, 6, 5)), int32_t(fixture::AddLine(db, 5, 7)),
                         int32_t(fixture::AddLine(db, 7, 4))};
    fixture::AddSurface(db, {1, 2, 5, 4}, {e[0], e[1], e[2], e[3]}, ekPlate, 1, 0.2f);
    fixture::AddSurface(db, {2, 3, 6, 5}, {e[4], e[5], e[6], e[1]}, ekPlate, 1, 0.2f);
    fixture::AddSurface(db, {4, 5, 7}, {e[2], e[7], e[8]}, ekPlate, 1, 0.2f);
    for (int64_t i = 1; i <= 3; ++i) {
      TReinforcementParamRec r{};
      r.Defined = 1;
      r.Thickness = 0.2f;
      r.Concrete = 1;
      r.RebarSteel = 1;
      db.Surfaces().Params().PutParams(i, r);
      for (int layer = 1; layer <= 4; ++layer) {
        const bool x = layer == 1 || layer == 3;
        const TVasItemRec bar = i < 3 ? MKappaRunItem(0.012f, 0.15f)
                                      : x ? MKappaRunItem(0.016f, 0.15f) : MKappaRunItem(0.010f, 0.2f);
        db.Surfaces().Distribution().SetItems(i, layer, &bar, 1);
      }
    }
    auto owned = std::make_unique<TAxialEuroCode>(db.DesignCode().Owner(), uint8_t(dcEurocode));
    code = owned.get();
    owned->Create();
    db.AttachDesignCode(std::move(owned));
  }
  void TearDown() override { InstallDesignFormulas(nullptr); }

  void Prepare() {
    TSzamParamRec params{};
    params.Type = 1;
    params.CaseId = 1;
    window = std::make_unique<TCalcWindow>(db, params);
    window->FillModelCopies();
    prep = std::make_unique<TSzamElokObj>(*window);
    prep->CollectEntities();
    window->NonlinearWithReinforcement = true;
    ASSERT_TRUE(prep->BuildCalcModel());
    prep->BuildStiffnessTables();
    prep->BuildMomentCurvature();
  }

  // The diagram of a strip made here from its layers, as the analysis
  // takes it (points negated).
  std::vector<double> Expected(const TBarDistribution& top, const TBarDistribution& bottom, double axial = 0) {
    TSurfaceDesignData data{};
    db.Materials().GetMaterial(1, data.Concrete);
    db.RebarSteels().GetRebarSteel(1, data.Steel);
    TReinforcementParamRec r{};
    db.Surfaces().Params().GetParams(1, r);
    std::memcpy(data.Params.b, &r, sizeof data.Params.b);
    TEC2_MKappaObj o;
    EXPECT_TRUE(o.Setup(data, top, bottom));
    std::vector<double> line;
    EXPECT_TRUE(MKappaLine(o, axial, line));
    return line;
  }
  std::vector<double> Curve(int32_t id) const {
    std::vector<double> line;
    for (int32_t j = 1; j <= prep->MKappaCurves.PointCount(id); ++j) {
      TMKappaPoint p{};
      prep->MKappaCurves.GetPoint(id, j, p);
      line.push_back(p.First);
      line.push_back(p.Second);
    }
    return line;
  }

  TKorvDataBase db;
  TAxialEuroCode* code = nullptr;
  std::unique_ptr<TCalcWindow> window;
  std::unique_ptr<TSzamElokObj> prep;
};

TEST_F(MKappaAnalysisTest, EachTypeAndDirectionGetsTheDiagramOfItsOwnLayers) {
  Prepare();
  // Two types, two directions each, all at axial force 0: functions 1 and
  // 2 of type 1, 3 and 4 of type 2.
  ASSERT_EQ(prep->MKappaCurves.Count(), 4);
  const TBarDistribution phi12 = {MKappaRunItem(0.012f, 0.15f)}, phi16 = {MKappaRunItem(0.016f, 0.15f)},
                         phi10 = {MKappaRunItem(0.010f, 0.2f)};
  const std::vector<double> same = Expected(phi12, phi12);
  ASSERT_GE(same.size(), 6u);
  EXPECT_EQ(Curve(1), same);
  EXPECT_EQ(Curve(2), same);
  EXPECT_EQ(Curve(3), Expected(phi16, phi16));
  EXPECT_EQ(Curve(4), Expected(phi10, phi10));
  EXPECT_NE(Curve(3), Curve(4));
  for (int32_t e = 1; e <= 3; ++e) EXPECT_EQ(Val(window->Calc.Surfaces[size_t(e)].MKappa), 1);
  EXPECT_EQ(Val(window->Calc.Surfaces[1].Material), Val(window->Calc.Surfaces[2].Material));
  EXPECT_NE(Val(window->Calc.Surfaces[1].Material), Val(window->Calc.Surfaces[3].Material));
}

TEST_F(MKappaAnalysisTest, AxialValuesWithinAThousandthShareAFunction) {
  // Plates 1 and 2 are one type: 0.0005 apart they share its functions,
  // 5 kN/m apart plate 2 gets functions of its own, made at its force.
  const TBarDistribution phi12 = {MKappaRunItem(0.012f, 0.15f)};
  code->Axial[2] = 0.0005;
  Prepare();
  EXPECT_EQ(prep->MKappaCurves.Count(), 4);
  EXPECT_EQ(Val(window->Calc.Surfaces[1].Material), Val(window->Calc.Surfaces[2].Material));
  code->Axial[2] = 5.0;
  Prepare();
  ASSERT_EQ(prep->MKappaCurves.Count(), 6);
  EXPECT_EQ(Curve(1), Expected(phi12, phi12));
  EXPECT_EQ(Curve(2), Expected(phi12, phi12, 5.0));
  EXPECT_NE(Curve(1), Curve(2));
  EXPECT_NE(Val(window->Calc.Surfaces[1].Material), Val(window->Calc.Surfaces[2].Material));
}

TEST_F(MKappaAnalysisTest, AStripWithoutADiagramEndsTheRunNamingItsElement) {
  struct TCase {
    const char* what;
    int layer;
    TVasItemRec item;
    int count;
  } cases[] = {
      {"zero spacing in y bottom", 2, MKappaRunItem(0.01f, 0.0f), 1},
      {"no x bars", 1, TVasItemRec{}, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TVasKiosztAdatA before[5];
    for (int layer = 1; layer <= 4; ++layer) db.Surfaces().Distribution().GetItems(3, layer, before[layer]);
    db.Surfaces().Distribution().SetItems(3, c.layer, &c.item, c.count);
    if (c.count == 0) db.Surfaces().Distribution().SetItems(3, 3, &c.item, 0);
    try {
      Prepare();
      ADD_FAILURE() << "the run went on";
    } catch (const EKorvError& e) {
      EXPECT_EQ(std::string(e.what()), FormatTextArgs(ProgramText(4028) + "\n\r\n\r" + ProgramText(4029), {"3"}));
    }
    for (int layer = 1; layer <= 4; ++layer) db.Surfaces().Distribution().SetItemsArray(3, layer, before[layer]);
  }
  // The plates as they were make their functions again.
  Prepare();
  EXPECT_EQ(prep->MKappaCurves.Count(), 4);
}

}  // namespace
