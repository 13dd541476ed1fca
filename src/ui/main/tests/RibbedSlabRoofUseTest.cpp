// An engineer analyses a ribbed slab, partly on an elastic bed and held at
// its corners, with a truss roof beside it, under a permanent and a variable
// case and a user combination: the model is saved under a name, run through
// the main window's linear static action and saved; reopened, it gives back
// every result kind the run makes, equal to what was read before saving,
// the combination the factored sum of its cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "analysis/CalcWindow.h"
#include "analysis/tests/SlabModels.h"
#include "loads/data/DBTeherKombObj.h"
#include "model/properties/DBSzelvenyObj.h"
#include "model/properties/DBTamaszObj.h"
#include "model/tests/ModelFixture.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/TestResponder.h"
#include "platform/vcl/Timer.h"
#include "results/store/BordaFeszObj.h"
#include "results/store/BordaIgeObj.h"
#include "results/store/KvEredmFile.h"
#include "results/store/MertFeluletIgeObj.h"
#include "results/store/ResultSets.h"
#include "results/store/tests/BeamResultsFixture.h"
#include "sections/SzelvenyRec.h"
#include "ui/main/frSzamitas.h"
#include "ui/main/tests/OpenCalcForm.h"
#include "ui/main/tests/ShownMainWindow.h"

namespace {

constexpr int32_t kRibbedSlabCells = 4;
constexpr double kRibbedSlabSide = 8, kRibbedSlabBed = 5e4;
constexpr double kRibbedDead = 1.35, kRibbedLive = 1.5;
constexpr double kRoofArea = 0.002;
constexpr int32_t kRoofRafters = 2;

// Every stored result of the static set, by kind, as flat lists of values.
using TRibbedSlabResults = std::map<std::string, std::vector<float>>;

class RibbedSlabRoofUse : public ShownMainWindow {
 protected:
  void SetUp() override {
    ShownMainWindow::SetUp();
    InstallCalcWindow();
    ClickCalcOkWhenShown(clickOK_);
    AskYesNoProc = [](const std::string&, int32_t) { return true; };
  }
  void TearDown() override {
    clickOK_.SetEnabled(false);
    ShownMainWindow::TearDown();
    CreateCalcWindow = nullptr;
    AskYesNoProc = nullptr;
  }
  std::string SettingsFileName() const override { return "User_ribbedslab.ini"; }

  // Loads on surfaces and on ribs have no tool yet, so the model is put
  // into the window's database directly (drawing and meshing a slab by the
  // tools is the slab forces use case's). The slab: 4 x 4 plate elements of
  // 2 m, ribs along y = 4, the half y < 4 on a bed, the corners on supports.
  void BuildRibbedSlabAndRoof() {
    TKorvDataBase& db = Db();
    const TSlabGrid g = BuildSquareSlab(db, kRibbedSlabCells, kRibbedSlabSide, 0.2f, ekPlate, false);
    HoldUnusedFreedoms(db, g, kPlateUnused);
    const double middle = kRibbedSlabSide / 2;
    for (const int32_t s : g.surfaces) {
      TSurfaceRec r = db.Surfaces().Surface(s);
      TVector3 c{};
      for (int k = 0; k < 4; ++k) {
        TVector3 p;
        db.Nodes().Get(r.Corners[k], &p);
        c.y += p.y / 4;
      }
      if (c.y < middle) {
        r.Foundation[2] = float(kRibbedSlabBed);
        db.Surfaces().PutSurface(s, r);
      }
    }
    TSzelvenyRec rib{};
    rib.Name.Set("rib");
    rib.A = 0.1, rib.Ay = 0.08, rib.Az = 0.08, rib.It = 1e-3, rib.Iy = rib.Iz = 1e-3;
    rib.Width = 0.2, rib.Height = 0.5;
    rib.StressPointCount = 3;
    rib.StressPoints[1] = TStressPoint{0, 0.25f};
    rib.StressPoints[2] = TStressPoint{0, -0.25f};
    db.Sections().AddSection(rib);
    for (int64_t l = 1; l <= db.Lines().Count(); ++l) {
      TVector3 a, b;
      db.Lines().GetEndPoints(l, a, b);
      if (std::abs(a.y - middle) > 1e-9 || std::abs(b.y - middle) > 1e-9) continue;
      db.Lines().SetKind(l, lkRib);
      TLineAttrRec attr{};
      db.Lines().GetAttr(l, attr);
      attr.Material = 1;
      attr.Section = 1;
      SetRibPlateWidth(&attr, 1.0f);
      db.Lines().PutAttr(l, attr);
      ribs_.push_back(int32_t(l));
    }
    for (const int32_t corner : {g.Node(0, 0), g.Node(kRibbedSlabCells, 0), g.Node(0, kRibbedSlabCells),
                                 g.Node(kRibbedSlabCells, kRibbedSlabCells)}) {
      TSupportRec r{};
      r.Node = corner;
      for (double& k : r.Stiffness) k = 1e12;
      db.Supports().AddSupport(r);
    }

    // The roof: two rafters from the supported corners of the edge y = 0
    // to an apex above its middle, held out of its plane there.
    const int32_t apex = int32_t(db.Nodes().AddNode({middle, 0, middle}, 0, false, 0));
    db.Nodes().PutDofMask(apex, 0x02);
    TMaterialRec steel{};
    steel.Name.Set("S235");
    steel.Ex = 2.1e8;
    steel.Poisson = 0.3;
    db.Materials().AddMaterial(steel);
    TSzelvenyRec rod{};
    rod.Name.Set("rod");
    rod.A = kRoofArea;
    rod.Iy = rod.Iz = 1e-6;
    rod.It = 2e-6;
    rod.Width = rod.Height = 0.05;
    db.Sections().AddSection(rod);
    for (const auto& [a, b] : {std::pair{g.Node(0, 0), apex}, std::pair{apex, g.Node(kRibbedSlabCells, 0)}}) {
      const int64_t l = fixture::AddLine(db, a, b, lkTruss, 2);
      TLineAttrRec attr{};
      db.Lines().GetAttr(l, attr);
      attr.Section = 2;
      db.Lines().PutAttr(l, attr);
    }

    // Case 1 (permanent): the whole slab, the ribs and the apex downwards;
    // case 2 (variable): the bedded half of the slab, the ribs and a push at
    // the apex. The ribs' loads keep their ends apart in every result, so
    // that no result averages the rib forces where ribs meet and the
    // combination stays the factored sum of its cases there too.
    beamfix::AddGroup(db, "G", {gkPermanent, false, {1.35, 1.0, 0, 0, 1.0, 1.0}});
    beamfix::AddGroup(db, "Q", {gkVariable, true, {1.5, 0, 0.7, 0.5, 0.3, 1.0}});
    beamfix::SetCase(db, 1, "G", 1);
    beamfix::SetCase(db, 2, "Q", 2);
    LoadSlabUniformly(db, g, 1, -10.0f);
    for (const int32_t s : g.surfaces) {
      if (db.Surfaces().Surface(s).Foundation[2] == 0) continue;
      TTeherRec q = fixture::MakeLoad(2, s, 16);
      for (int k = 0; k < 4; ++k) SetLoadSingle(q, 41 + 4 * k, -4.0f);
      SetLoadByte(q, 57, 'G');
      db.Loads().Append(&q);
    }
    for (const int32_t l : ribs_)
      for (const auto& [loadCase, q] : {std::pair{1, -5.0f}, std::pair{2, -2.0f}}) {
        TTeherRec along = fixture::MakeLoad(loadCase, l, 24);
        SetLoadSingle(along, 17, q);
        SetLoadSingle(along, 41, q);
        SetLoadByte(along, 57, 'G');
        SetLoadSingle(along, 58, 0);
        SetLoadSingle(along, 62, float(db.Lines().GetLength(l)));
        db.Loads().Append(&along);
      }
    TTeherRec down = fixture::MakeLoad(1, apex, 1);
    SetLoadSingle(down, 17, -10.0f);
    db.Loads().Append(&down);
    TTeherRec push = fixture::MakeLoad(2, apex, 1);
    SetLoadSingle(push, 9, 6.0f);
    db.Loads().Append(&push);
    TTeherKombRec c{};
    c.Factors[0] = kRibbedDead;
    c.Factors[1] = kRibbedLive;
    db.Combinations().AddCombination(c, ctUser);
    surfaces_ = int32_t(g.surfaces.size());
  }

  void RunAction(const char* name) {
    Application->ProcessMessages();
    window_->UpdateAllActions();
    TAction* a = window_->Action(name);
    ASSERT_TRUE(a->Enabled()) << name;
    a->Execute();
  }

  // Reads every kind through the open model's static set, the derived ones
  // built on request; the governing surface forces of both variants as
  // their minima then maxima.
  TRibbedSlabResults ReadAll() {
    TRibbedSlabResults all;
    TStatikaIEredmObj& set = *Db().ResultSets()->StatikaI;
    EXPECT_TRUE(Db().ResultSets()->Prepare({36, 39, 42, 44, 45, 49, 58, 61}));
    EXPECT_EQ(set.ResultCount(), 3);
    auto add = [&](const char* kind, const auto& rec) {
      // Copied out: the records are packed.
      std::vector<float>& to = all[kind];
      const size_t at = to.size();
      to.resize(at + sizeof rec / sizeof(float));
      std::memcpy(to.data() + at, &rec, sizeof rec);
    };
    for (int32_t r = 1; r <= 3; ++r) {
      for (int32_t t = 1; t <= kRoofRafters; ++t) {
        all["truss forces"].push_back(set.TrussForces ? set.TrussForces->GetForce(r, t) : NAN);
        all["truss stresses"].push_back(set.TrussStresses ? set.TrussStresses->GetStress(r, t) : NAN);
      }
      for (int32_t k = 1; k <= int32_t(ribs_.size()); ++k) {
        TBordaIgeRec f{};
        TBordaFeszRec s{};
        EXPECT_TRUE(set.RibForces && set.RibForces->GetForce(r, k, f)) << r << " " << k;
        EXPECT_TRUE(set.RibStresses && set.RibStresses->GetStress(r, k, s)) << r << " " << k;
        add("rib forces", f.v);
        add("rib stresses", s.v);
      }
      for (int32_t s = 1; s <= surfaces_; ++s) {
        TFelIgeRec f{};
        TFelAgyReaRec b{};
        TFelFeszRec st{};
        EXPECT_TRUE(set.SurfaceForces && set.SurfaceForces->GetForces(r, s, f)) << r << " " << s;
        EXPECT_TRUE(set.SurfaceBedReactions && set.SurfaceBedReactions->GetReactions(r, s, b)) << r << " " << s;
        EXPECT_TRUE(set.SurfaceStresses && set.SurfaceStresses->GetStresses(r, s, st)) << r << " " << s;
        add("surface forces", f);
        add("surface beds", b);
        add("surface stresses", st);
      }
      for (int32_t support = 1; support <= 4; ++support) {
        TTamIgeRec f{};
        EXPECT_TRUE(set.SupportForces && set.SupportForces->GetPoint(r, support, 1, f)) << r << " " << support;
        add("support forces", f.v);
      }
    }
    for (int variant = 0; variant < 2; ++variant)
      for (int32_t extreme = 1; extreme <= 2; ++extreme)
        for (int32_t s = 1; s <= surfaces_; ++s) {
          TFelIgeRec f{};
          const TMertFeluletIgeObj* g = set.GoverningSurfaceForces[size_t(variant)].get();
          EXPECT_TRUE(g && g->GetForces(extreme, s, f)) << variant << " " << extreme << " " << s;
          add(variant == 0 ? "governing surface forces, design" : "governing surface forces, characteristic", f);
        }
    return all;
  }

  TTimer clickOK_{nullptr};
  std::vector<int32_t> ribs_;
  int32_t surfaces_ = 0;
};

}  // namespace

TEST_F(RibbedSlabRoofUse, EveryResultKindOfTheRunComesBackWithTheReopenedModel) {
  BuildRibbedSlabAndRoof();
  ASSERT_EQ(ribs_.size(), size_t(kRibbedSlabCells));
  const std::string file = folder_.File("RibbedSlab.kvs");
  TTestResponder r;
  r.FileNames = {file};
  window_->Action("acMentesNevvel")->Execute();
  ASSERT_EQ(Db().GetFileName(), file);
  RunAction("acStatikaI");
  for (const std::string& box : ShownWindowBoxes()) ADD_FAILURE() << box;
  ASSERT_NE(Db().ResultSets(), nullptr);
  const TRibbedSlabResults before = ReadAll();

  // The rib forces the run stored are the rib's own; the set adds the
  // plate's share of the T-section.
  const int32_t ribs = int32_t(ribs_.size());
  std::vector<float> own(size_t(3 * ribs * kRibValues));
  ASSERT_EQ(Db().ResultFile()->GetBlockSize(rblk::kRibForces), int64_t(own.size() * sizeof(float)));
  ASSERT_TRUE(Db().ResultFile()->ReadBlock(rblk::kRibForces, own.data(), int64_t(own.size() * sizeof(float))));
  double share = 0;
  for (size_t k = 0; k < own.size(); ++k) share = std::max(share, std::fabs(double(before.at("rib forces")[k] - own[k])));
  EXPECT_GT(share, 1.0);

  // The rafters' forces from the apex's balance, stresses N / A.
  const double r2 = std::sqrt(2.0);
  const double rafters[2][kRoofRafters] = {{-10 / r2, -10 / r2}, {3 * r2, -3 * r2}};
  for (int32_t c = 0; c < 2; ++c)
    for (int32_t t = 0; t < kRoofRafters; ++t) {
      const size_t at = size_t(kRoofRafters * c + t);
      EXPECT_NEAR(before.at("truss forces")[at], rafters[c][t], 1e-3) << c << " " << t;
      EXPECT_NEAR(before.at("truss stresses")[at], rafters[c][t] / kRoofArea, 1) << c << " " << t;
    }

  // Every value linear in the loads is, in the combination, the factored
  // sum of the cases' (the equivalent stress, the principal stresses and
  // their direction are not).
  for (const auto& [kind, values] : before) {
    if (kind.rfind("governing", 0) == 0) continue;
    const size_t n = values.size() / 3;
    ASSERT_EQ(values.size(), 3 * n) << kind;
    double largest = 0;
    for (const float v : values) largest = std::max(largest, double(std::fabs(v)));
    EXPECT_GT(largest, 0) << kind;
    for (size_t k = 0; k < n; ++k) {
      if (kind == "surface stresses" && k % kLayerStresses >= 5) continue;
      EXPECT_NEAR(values[2 * n + k], kRibbedDead * values[k] + kRibbedLive * values[n + k], 1e-4 * largest)
          << kind << " " << k;
    }
  }
  // The governing values: in both variants the minimum lies below the
  // maximum, and without partial factors the permanent case alone is one
  // of the combinations, so it lies between them.
  for (const char* kind : {"governing surface forces, design", "governing surface forces, characteristic"}) {
    const std::vector<float>& g = before.at(kind);
    const std::vector<float>& cases = before.at("surface forces");
    const size_t n = g.size() / 2;
    ASSERT_EQ(n, size_t(surfaces_) * sizeof(TFelIgeRec) / sizeof(float)) << kind;
    for (size_t k = 0; k < n; ++k) {
      EXPECT_LE(g[k], g[n + k]) << kind << " " << k;
      if (std::string(kind).find("characteristic") == std::string::npos) continue;
      const float tolerance = 1e-5f * (1 + std::fabs(cases[k]));
      EXPECT_LE(g[k], cases[k] + tolerance) << k;
      EXPECT_GE(g[n + k], cases[k] - tolerance) << k;
    }
  }

  window_->UpdateAllActions();
  window_->Action("acMent")->Execute();
  window_->Action("acUj")->Execute();
  r.FileNames = {file};
  window_->Action("acBetolt")->Execute();
  ASSERT_EQ(Db().GetFileName(), file);
  ASSERT_NE(Db().ResultSets(), nullptr);
  const TRibbedSlabResults after = ReadAll();
  for (const auto& [kind, values] : before) {
    ASSERT_TRUE(after.count(kind)) << kind;
    EXPECT_EQ(after.at(kind), values) << kind;
  }
}
