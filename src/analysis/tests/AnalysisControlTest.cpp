/*
 * Checks the control lines that the analysis preparation writes into its two solver input texts
 * for linear, nonlinear and eigenvalue runs. The fixture builds a chain of five nodes and four
 * beams, each test pokes its settings into the parameter record, and Write takes the preparation
 * through to the control block. The texts are then compared by exact column, since spacing is part
 * of the expected result.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "analysis/CalcWindow.h"
#include "analysis/SolverInputText.h"
#include "analysis/SzamElokObj.h"
#include "foundation/settings/StringTable.h"
#include "model/core/KorvDataBase.h"
#include "model/tests/ModelFixture.h"

namespace {

class AnalysisControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProgramTexts();
    db.Create();
    for (int k = 0; k < 5; ++k) db.Nodes().AddNode({double(k), 0, 0}, 0, false, 0);
    for (int k = 1; k < 5; ++k) fixture::AddLine(db, k, k + 1, lkBeam);
  }

  // Writes by byte offset, so T has to match the width of the field there; memcpy also copes with
  // unaligned offsets such as 9 or 42.
  template <class T>
  void Put(int offset, T value) {
    std::memcpy(reinterpret_cast<uint8_t*>(&params) + offset, &value, sizeof value);
  }

  // Type is set before the window is made from params. The returned object lives until the next
  // call replaces it, while params keeps its earlier values.
  TSzamElokObj& Write(uint8_t type) {
    params.Type = type;
    window = std::make_unique<TCalcWindow>(db, params);
    window->FillModelCopies();
    prep = std::make_unique<TSzamElokObj>(*window);
    prep->CollectEntities();
    EXPECT_TRUE(prep->BuildCalcModel());
    EXPECT_TRUE(prep->Renumber());
    prep->BuildStiffnessTables();
    prep->WriteAnalysisControl();
    return *prep;
  }

  TKorvDataBase db;
  TSzamParamRec params{};
  std::unique_ptr<TCalcWindow> window;
  std::unique_ptr<TSzamElokObj> prep;
};

TEST_F(AnalysisControlTest, ALinearRunHasItsFixedLine) {
  TSzamElokObj& p = Write(0);
  EXPECT_EQ(p.File1.Content(),
            "STATIC ANALYSIS CONTROL\r\n"
            "        0        0        2        0        1                   0 1.00000000000E-0003 "
            "1.00000000000E-0003        1        1        1\r\n");
  EXPECT_EQ(p.File2.Content(), "");
}

TEST_F(AnalysisControlTest, ANonlinearRunUnderDisplacementControlNamesTheSolverNode) {
  Put<uint8_t>(5, 1);
  Put<int32_t>(6, 5);
  Put<int32_t>(10, 3);
  Put<int32_t>(26, 12);
  Put<int32_t>(30, 2);
  Put<uint8_t>(59, 1);
  Put<double>(42, 0.01);
  TSzamElokObj& p = Write(1);
  // The 12, the 0.01 and the closing 3 come from the settings above. Node 5 is expected through
  // Calc.Position, because renumbering may give it another number.
  const std::string expected = "STATIC ANALYSIS CONTROL\r\n        0         0         1         2        12 " +
                               std::string(19, ' ') + "0  1.00000000000E-0002 " + std::string(19, ' ') + "0 " +
                               IntegerText(p.LoadStepCurve, 9) + " " + IntegerText(window->Calc.Position[5], 9) +
                               "         3 \r\n";
  EXPECT_EQ(p.File1.Content(), expected);
}

TEST_F(AnalysisControlTest, EigenvalueRunsSizeTheirSubspace) {
  struct Case {
    uint8_t type;
    int32_t modes, subspace;
  };
  // For types 3 and 4 the sizes fit the smaller of 2n and n + 8: 1 mode gives 2, 20 give 28. Type
  // 2 expects 4 and 30.
  const Case cases[] = {{2, 1, 4}, {3, 1, 2}, {4, 1, 2}, {2, 20, 30}, {3, 20, 28}, {4, 20, 28}};
  for (const Case& c : cases) {
    Put<int32_t>(9, c.modes);
    TSzamElokObj& p = Write(c.type);
    // Type 2 has its control block in File1; types 3 and 4 put theirs in File2, after a static
    // block in File1.
    const std::string& text = c.type == 2 ? p.File1.Content() : p.File2.Content();
    const std::string keyword = c.type == 4 ? "BUCKLING ANALYSIS CONTROL" : "MODAL ANALYSIS CONTROL";
    ASSERT_EQ(text.substr(0, keyword.size()), keyword) << int(c.type);
    const size_t line = keyword.size() + 2;
    const int field = c.type == 4 ? 4 : 6;  // the subspace size's place
    // Fields are nine characters wide, so field 4 starts 36 characters into the line and field 6
    // starts at 54.
    EXPECT_EQ(text.substr(line + size_t(9 * field), 9), IntegerText(c.subspace, 9)) << int(c.type) << " " << c.modes;
    if (c.type != 2) {
      EXPECT_EQ(p.File1.Content().substr(0, 23), "STATIC ANALYSIS CONTROL");
    }
  }
}

}  // namespace
