// The eigenvalue tables: a row per mode of the shown result's load case,
// whatever mode is shown; frequency, period, circular frequency and
// eigenvalue worked from f; a mode without frequency has no period; the
// buckling factors stay empty while the view shows another result set.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/tests/ModelRunTest.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/text/FloatText.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "platform/vcl/Form.h"
#include "results/texts/TextContext.h"
#include "tables/results/EigenvalueTables.h"

namespace {

class TEigenShownCase : public TTextContext {
 public:
  TKorvDataBase* db = nullptr;
  uint8_t kind = 3;
  TKorvDataBase* Model() const override { return db; }
  TTextViewState ViewState() const override {
    TTextViewState s;
    s.AnalysisKind = kind;
    s.ResultNumber = 9;
    return s;
  }
  void BarSectionPositions(int64_t, std::vector<double>& positions) const override { positions.clear(); }
};

// Five modes, results 7-11, of frequencies 0, 2, 4, 6, 8 (or load factors).
template <class Base>
class TStatedModes : public Base {
 public:
  using Base::Base;

 protected:
  void ListModes(std::vector<int32_t>& results) const override { results = {7, 8, 9, 10, 11}; }
  bool ReadMode(int32_t result, double& value, double& error) const override {
    value = 2.0 * (result - 7);
    error = 1.5e-9 * result;
    return this->AnalysisKind == 3 || this->AnalysisKind == 5;
  }
};

class EigenvalueTableTest : public ModelRunTest {
 protected:
  void SetUp() override {
    ModelRunTest::SetUp();
    CreateQuantityObjects();
    shown.db = &db;
    SetTextContext(&shown);
  }
  void TearDown() override {
    SetTextContext(nullptr);
    ModelRunTest::TearDown();
  }
  template <class Grid>
  std::unique_ptr<Grid> Open(uint8_t kind) {
    shown.kind = kind;
    auto g = std::make_unique<Grid>(&form, &db);
    g->SetParent(&form);
    g->SetupColumns();
    return g;
  }
  static std::string Cell(TKVEGrid& g, int32_t row, int32_t col) {
    std::string text;
    g.ReadCell(row, col, text);
    return text;
  }
  TProgramTextsOpen texts;
  TEigenShownCase shown;
  TForm form{nullptr};
};

TEST_F(EigenvalueTableTest, EveryModeOfTheCaseWithItsFrequencyPeriodAndEigenvalue) {
  auto g = Open<TStatedModes<TFrekvenciaGrid>>(3);
  ASSERT_EQ(g->DataRows, 5);
  // f = 2: T = 0.5, omega = 4 pi = 12.566..., omega^2 = 16 pi^2 = 157.91.
  const double pi = 3.141592653589793;
  struct TCellCase {
    int32_t row, col;
    std::string text;
  };
  for (const TCellCase& c : std::vector<TCellCase>{
           {1, 0, "1"}, {5, 0, "5"},
           {2, 1, GetQuantityObject(38)->FormatValue(2, false)},
           {2, 2, GetQuantityObject(37)->FormatValue(0.5, false)},
           {2, 3, GetQuantityObject(39)->FormatValue(4 * pi, false)},
           {2, 4, FloatToStrF(16 * pi * pi, TFloatFormat::ffFixed, 8, 2)},
           {1, 2, "-"},
           {2, 5, FloatToStrF(1.2e-8, TFloatFormat::ffExponent, 3, 0)},
       }) {
    EXPECT_EQ(Cell(*g, c.row, c.col), c.text) << c.row << "," << c.col;
  }
  EXPECT_EQ(Cell(*g, 6, 1), "");
}

TEST_F(EigenvalueTableTest, BucklingFactorsOnlyWhileTheViewShowsTheBucklingSet) {
  auto shown5 = Open<TStatedModes<TKihParGrid>>(5);
  ASSERT_EQ(shown5->ColumnCount(), 3);
  EXPECT_EQ(Cell(*shown5, 3, 1), FloatToStrF(4.0, TFloatFormat::ffFixed, 15, 3));
  auto other = Open<TStatedModes<TKihParGrid>>(1);
  EXPECT_EQ(Cell(*other, 3, 1), "");
}

}  // namespace
