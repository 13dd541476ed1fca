// The equilibrium table lists the static cases of the shown results with
// their load sums and out-of-balance values and marks a case out of balance
// above 0.001; the participation table sums the modal cases' ratios. After a
// linear run of a cantilever on a support no case is out of balance; held by
// its freedom codes, the loads along the held freedoms show in the second row.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "analysis/tests/FrameModels.h"
#include "analysis/tests/ModelRunTest.h"
#include "foundation/settings/Mertek.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/stores/PackedFile.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/tests/ScratchFolder.h"
#include "foundation/text/TextMarks.h"
#include "loads/data/DBTeherEsetObj.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBTamaszObj.h"
#include "platform/vcl/Form.h"
#include "results/store/ResultSets.h"
#include "results/store/TamIgeObj.h"
#include "results/texts/TextContext.h"
#include "tables/model/EquilibriumTables.h"
#include "tables/model/ModelTableFactory.h"

namespace {

class TEqShownResults : public TTextContext {
 public:
  TKorvDataBase* db = nullptr;
  uint8_t kind = 0;
  TKorvDataBase* Model() const override { return db; }
  TTextViewState ViewState() const override {
    TTextViewState s;
    s.AnalysisKind = kind;
    return s;
  }
  void BarSectionPositions(int64_t, std::vector<double>& positions) const override { positions.clear(); }
};

std::string EqMark(const char* code) { return std::string(kCellCodeMarkUtf8) + code; }

bool EqEndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

int64_t EqAddCase(TKorvDataBase& db, const char* name, uint8_t type) {
  TTeherEsetRec r{};
  TDBTeherEsetObj::SetCaseName(r, name);
  r.Type = type;
  return db.LoadCases().AddCase(r);
}

class EquilibriumTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateQuantityObjects();
    db.Create();
    context.db = &db;
    SetTextContext(&context);
    form.SetBounds(0, 0, 700, 300);
  }
  void TearDown() override { SetTextContext(nullptr); }
  // Cases: 1 standard, 2 influence, 3 seismic, 4 modal, 5 standard.
  void FiveCases() {
    EqAddCase(db, "influence", ctInfluence);
    EqAddCase(db, "seismic", ctSeismic);
    EqAddCase(db, "modal", ctModalSeismic);
    EqAddCase(db, "wind", ctStandard);
  }
  std::unique_ptr<TEgyensulyGrid> Open() {
    auto g = std::make_unique<TEgyensulyGrid>(&form, &db);
    g->SetParent(&form);
    g->SetupColumns();
    return g;
  }
  std::string Cell(TTmrDrawGrid& g, int32_t row, int32_t column) {
    std::string text;
    g.ReadCell(row, column, text);
    return text;
  }
  TProgramTextsOpen texts;
  TKorvDataBase db;
  TEqShownResults context;
  TForm form{nullptr};
};

}  // namespace

TEST_F(EquilibriumTablesTest, LinearResultsListStandardAndModalCasesAndMarkTheUnbalanced) {
  FiveCases();
  std::vector<TEquilibriumRec> records(5, TEquilibriumRec{});
  records[0] = {1, 2, 3, 4, 5, 6, 0.001, -0.001, 0.001, -0.001, 0.001, -0.001};  // within the tolerance
  records[3] = {10, 0, 0, 0, 0, 0, 0, 0, 0.0011, 0, 0, 0};                     // out of balance
  records[4] = {0, 0, -7, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  db.ResultFile()->WriteBlock(rblk::kEquilibrium, records.data(), int64_t(records.size() * sizeof(TEquilibriumRec)));
  db.ResultSets()->StatikaI->Open(*db.ResultFile());

  context.kind = 0;
  EXPECT_EQ(Open()->DataRows, 0) << "no results shown, no rows";

  context.kind = 1;
  auto g = Open();
  ASSERT_EQ(g->DataRowCount(), 6);
  const std::string top = EqMark("-2"), off = EqMark("-12"), nonZero = EqMark("-11");
  // Cases 1, 4 and 5; influence and seismic cases get no rows.
  EXPECT_EQ(Cell(*g, 1, 0), "1" + top);
  EXPECT_EQ(Cell(*g, 3, 0), "4" + top);
  EXPECT_EQ(Cell(*g, 5, 0), "5" + top);
  EXPECT_EQ(Cell(*g, 2, 0), "");
  EXPECT_EQ(Cell(*g, 3, 1), "modal" + off);
  EXPECT_EQ(Cell(*g, 1, 1), db.LoadCases().CaseName(1) + top);
  EXPECT_EQ(Cell(*g, 5, 1), "wind" + top);
  EXPECT_EQ(Cell(*g, 1, 2), DocumentText(661) + top);
  EXPECT_EQ(Cell(*g, 2, 2), DocumentText(662));
  EXPECT_EQ(Cell(*g, 2, 1), "");
  // First rows carry the load sums, second rows the out-of-balance values;
  // a second-row value shown as other than "0" is marked.
  EXPECT_TRUE(EqEndsWith(Cell(*g, 5, 5), top));
  EXPECT_NE(Cell(*g, 5, 5).rfind("-7", 0), std::string::npos);
  EXPECT_EQ(Cell(*g, 6, 3), "0");
  GetQuantityObject(30)->Decimals = 4;
  EXPECT_TRUE(EqEndsWith(Cell(*g, 4, 5), nonZero)) << Cell(*g, 4, 5);
  // Shown to fewer decimals the value reads "0", unmarked; the name keeps its mark.
  GetQuantityObject(30)->Decimals = 2;
  EXPECT_EQ(Cell(*g, 4, 5), "0");
  EXPECT_TRUE(EqEndsWith(Cell(*g, 3, 1), off));
  EXPECT_EQ(Cell(*g, 7, 0), "");

  // The status text: the case's name, then what the cell holds.
  std::string status;
  const auto gridColumn = [&](int32_t logical) {
    for (int32_t c = 0; c < g->ColCount(); ++c)
      if (g->LogicalColumn(c) == logical) return c;
    return -1;
  };
  g->GetStatusText(status, 3, gridColumn(3));
  EXPECT_EQ(status, "modal, " + Format(ProgramText(3478), ProgramText(236)));
  g->GetStatusText(status, 4, gridColumn(7));
  EXPECT_EQ(status, "modal, " + Format(ProgramText(3481), ProgramText(237)));
  g->GetStatusText(status, 4, gridColumn(0));
  EXPECT_EQ(status, "");
  g->FreeRows();
  EXPECT_EQ(g->CaseList, nullptr);
}

TEST_F(EquilibriumTablesTest, TheBalanceTestIsAtOneThousandth) {
  TEquilibriumRec r{};
  EXPECT_FALSE(IsOutOfBalance(r));
  for (size_t k = 0; k < 12; ++k) {
    SCOPED_TRACE(k);
    r = {};
    r[k] = -0.001;
    EXPECT_FALSE(IsOutOfBalance(r));
    r[k] = 0.0011;
    EXPECT_EQ(IsOutOfBalance(r), k >= 6) << "only the second six are checked";
  }
}

TEST_F(EquilibriumTablesTest, SecondOrderResultsLeaveOutTheEnvelopeCases) {
  FiveCases();
  // Results need nodes to belong to.
  db.Nodes().AddNode({0, 0, 0}, 0, false, 0);
  // Four analysed entries: case 1, the envelope -5, case 5, the envelope -4.
  const int32_t ids[4] = {1, -5, 5, -4};
  std::vector<TEredmenyIndexRec> index;
  std::vector<uint8_t> params(4 * rblk::kParamBytes, 0);
  for (int32_t e = 0; e < 4; ++e) {
    index.push_back({e + 1, 1});
    std::memcpy(&params[size_t(e * rblk::kParamBytes + rblk::kParamCaseId)], &ids[e], 4);
  }
  std::vector<TEquilibriumRec> records(4, TEquilibriumRec{});
  records[2][11] = 0.5;
  TPackedFile& file = *db.ResultFile();
  file.WriteBlock(rblk::kResultIndexII, index.data(), int64_t(index.size() * sizeof(TEredmenyIndexRec)));
  file.WriteBlock(rblk::kNonlinearParams, params.data(), int64_t(params.size()));
  file.WriteBlock(rblk::kEquilibriumII, records.data(), int64_t(records.size() * sizeof(TEquilibriumRec)));
  db.ResultSets()->StatikaII->Open(file);
  context.kind = 2;
  auto g = Open();
  ASSERT_EQ(g->DataRowCount(), 4);
  EXPECT_EQ(Cell(*g, 3, 0), "3" + EqMark("-2")) << "the number of the result case";
  EXPECT_EQ(Cell(*g, 3, 1), "wind" + EqMark("-12"));
  EXPECT_EQ(Cell(*g, 1, 1), db.LoadCases().CaseName(1) + EqMark("-2"));
}

TEST_F(EquilibriumTablesTest, ParticipationRatiosAndTheirSums) {
  auto g = std::make_unique<TReszaranyGrid>(&form, &db);
  g->SetParent(&form);
  g->SetupColumns();
  // No modal case: the sum row alone, zeros.
  ASSERT_EQ(g->DataRowCount(), 1);
  EXPECT_EQ(Cell(*g, 1, 1), DocumentText(752) + EqMark("-12"));
  EXPECT_EQ(Cell(*g, 1, 2), "0" + EqMark("-12"));

  // Two modal cases after a standard one, their ratio records in the model file.
  EqAddCase(db, "mode 1", ctModalSeismic);
  EqAddCase(db, "mode 2", ctModalSeismic);
  TPackedFile file;
  file.Create();
  db.LoadCases().WriteToModelFile(file, false);
  const TModalCaseRec ratios[2] = {{{0.5f, 0.25f, 0.125f}}, {{0.25f, 0.5f, 0.0f}}};
  file.WriteBlock(kModalCaseBlock, ratios, sizeof ratios);
  db.LoadCases().ReadFromModelFile(file, false);
  g->SetupColumns();
  ASSERT_EQ(g->DataRowCount(), 3);
  EXPECT_EQ(g->Sums, (std::array<float, 3>{0.75f, 0.75f, 0.125f}));
  EXPECT_EQ(Cell(*g, 2, 0), "2");
  EXPECT_EQ(Cell(*g, 2, 1), "mode 2");
  EXPECT_EQ(Cell(*g, 1, 2), "0.500");
  EXPECT_EQ(Cell(*g, 3, 2), "0.750" + EqMark("-12"));
  EXPECT_EQ(Cell(*g, 3, 4), "0.125" + EqMark("-12"));
}

TEST_F(EquilibriumTablesTest, TheFactoryGivesTheSummaries) {
  struct {
    int32_t id;
    TTablaJelleg kind;
    int help;
  } cases[] = {{2024, tjSuly, 295}, {2123, tjSuly, 295}, {2028, tjTeherKieg, 223}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    std::unique_ptr<TTmrDrawGrid> g = CreateModelTableGrid(c.id, &form, &db);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(c.id == 2028, dynamic_cast<TReszaranyGrid*>(g.get()) != nullptr);
    EXPECT_EQ(g->TablaJelleg, c.kind);
    EXPECT_EQ(g->HelpContext, c.help);
    EXPECT_EQ(g->Tag, c.id);
  }
}

// A cantilever after a linear run: the first row of each case holds the
// whole applied load about the origin; the second holds the loads that act
// along held freedoms, which a support spring leaves at zero and a node held
// by its freedom codes takes directly.
class CantileverEquilibriumTest : public ModelRunTest {
 protected:
  void SetUp() override {
    ModelRunTest::SetUp();
    CreateQuantityObjects();
  }
  void TearDown() override {
    SetTextContext(nullptr);
    ModelRunTest::TearDown();
  }
  // Runs the cantilever held at x = 0 by a stiff support (kDofNone) or by
  // the node's freedom codes, and opens the table of the linear results.
  std::unique_ptr<TEgyensulyGrid> RunAndOpen(uint8_t heldMask) {
    BuildCantilever(db, heldMask);
    if (heldMask == kDofNone) {
      TSupportRec fixed{};
      fixed.Node = 2;
      for (double& k : fixed.Stiffness) k = 1e12;
      db.Supports().AddSupport(fixed);
    }
    EXPECT_TRUE(db.Save(folder.File("cantilever.kvs"), false));
    bool started = false;
    TSzamParamRec params{};
    EXPECT_TRUE(RunAnalysis(db, 0, started, params) && started);
    context.db = &db;
    context.kind = 1;
    SetTextContext(&context);
    auto g = std::make_unique<TEgyensulyGrid>(&form, &db);
    g->SetParent(&form);
    g->SetupColumns();
    return g;
  }
  std::string Cell(TEgyensulyGrid& g, int32_t row, int32_t column) {
    std::string text;
    g.ReadCell(row, column, text);
    return text;
  }
  ScratchFolder folder;
  TEqShownResults context;
  TForm form{nullptr};
};

// Worked by hand, L = 3 along x from the origin, loads in z: case 1 the tip
// force P at x = L, moment about y -P L; case 2 the uniform load q over L,
// resultant q L at L / 2, moment -q L^2 / 2.
constexpr double kEqTipMoment = -kCantileverTip * kCantileverLength;
constexpr double kEqUniformForce = kCantileverUniform * kCantileverLength;
constexpr double kEqUniformMoment = -kEqUniformForce * kCantileverLength / 2;

TEST_F(CantileverEquilibriumTest, OnASupportEveryCaseIsInBalanceAndItsReactionCarriesTheLoad) {
  auto g = RunAndOpen(kDofNone);
  ASSERT_EQ(g->DataRowCount(), 4);
  const std::array<double, 6> applied[2] = {{0, 0, kCantileverTip, 0, kEqTipMoment, 0},
                                            {0, 0, kEqUniformForce, 0, kEqUniformMoment, 0}};
  const TTamIgeObj& supportForces = *db.ResultSets()->StatikaI->SupportForces;
  for (int32_t c = 1; c <= 2; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(Cell(*g, 2 * c - 1, 1), db.LoadCases().CaseName(c) + EqMark("-2")) << "no out-of-balance mark";
    for (int32_t column = 3; column <= 8; ++column) EXPECT_EQ(Cell(*g, 2 * c, column), "0") << column;
    TEquilibriumRec r{};
    ASSERT_TRUE(db.ResultSets()->StatikaI->Equilibrium.GetRecord(c, r));
    // The support at the origin: what the bar puts on it is the applied
    // load (its reaction is the reverse), forces and moments alike.
    TTamIgeRec onSupport{};
    ASSERT_TRUE(supportForces.GetPoint(c, 1, 1, onSupport));
    for (size_t k = 0; k < 6; ++k) {
      EXPECT_NEAR(r[k], applied[c - 1][k], 1e-9) << k;
      EXPECT_EQ(r[k + 6], 0.0) << k;
      EXPECT_NEAR(onSupport.v[k], applied[c - 1][k], 1e-4) << k;
    }
  }
}

// The freedom codes hold the node without a support: the first bar's share
// of the uniform load at that node, q a / 2 along z and the fixed-end moment
// q a^2 / 12 about y (a = 1 m, the bar from x = 0 to 1, rotation about y
// against the slope), lies along held freedoms and goes straight into the
// hold, so that case is marked; the tip force reaches free freedoms only.
TEST_F(CantileverEquilibriumTest, HeldByItsFreedomsTheUniformLoadsShareAtTheHoldIsShown) {
  auto g = RunAndOpen(kDofAll);
  ASSERT_EQ(g->DataRowCount(), 4);
  const double a = 1, q = kCantileverUniform;
  const std::array<double, 12> expected[2] = {
      {0, 0, kCantileverTip, 0, kEqTipMoment, 0, 0, 0, 0, 0, 0, 0},
      {0, 0, kEqUniformForce, 0, kEqUniformMoment, 0, 0, 0, q * a / 2, 0, -q * a * a / 12, 0}};
  for (int32_t c = 1; c <= 2; ++c) {
    SCOPED_TRACE(c);
    TEquilibriumRec r{};
    ASSERT_TRUE(db.ResultSets()->StatikaI->Equilibrium.GetRecord(c, r));
    // The solver input carries its numbers as text to about seven digits.
    for (size_t k = 0; k < 12; ++k) EXPECT_NEAR(r[k], expected[c - 1][k], 1e-6) << k;
  }
  EXPECT_EQ(Cell(*g, 1, 1), db.LoadCases().CaseName(1) + EqMark("-2"));
  EXPECT_EQ(Cell(*g, 3, 1), db.LoadCases().CaseName(2) + EqMark("-12"));
  for (int32_t column = 3; column <= 8; ++column) {
    EXPECT_EQ(Cell(*g, 2, column), "0") << column;
    EXPECT_EQ(EqEndsWith(Cell(*g, 4, column), EqMark("-11")), column == 5 || column == 7) << column;
  }
}
