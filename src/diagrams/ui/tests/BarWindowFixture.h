// The bar result window over a small analysed model: the program's texts,
// colours and units are set up, the derived fixture builds the model, its
// chain's lines are selected, and a window of 1000 x 720 on case 1 is made
// and freed again.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "analysis/tests/AnalysedModels.h"
#include "diagrams/ui/frmFuncRudEredm.h"
#include "foundation/settings/ColorSchemes.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "model/nodes_lines/DBVonalObj.h"
#include "platform/vcl/Form.h"

struct BarWindowFixture : ::testing::Test {
  analysed::TAnalysedModel m;
  TfrmFuncRudEredm* w = nullptr;
  std::vector<int32_t> chainLines{1};

  virtual void BuildModel(TKorvDataBase& db) = 0;

  void SetUp() override {
    OpenTextTables();
    ApplyColorScheme(0, 0);
    CreateQuantityObjects();
    ApplyUnitSystem();
    BuildModel(m.db);
    ASSERT_TRUE(m.Run()) << analysed::TAnalysedModel::Error();
    for (const int32_t line : chainLines) m.db.Lines().Flags().SetFlagState(line, kFlagsSelected, true);
    w = NewForm<TfrmFuncRudEredm>(nullptr);
    w->SetBounds(0, 0, 1000, 720);
    w->Case.CaseId = 1;
  }
  void TearDown() override {
    if (w) w->Free();
    EXPECT_EQ(BarResultDiagramWindow, nullptr);
    FreeQuantityObjects();
    CloseTextTables();
  }
  void Open(int32_t component) {
    ASSERT_TRUE(w->LoadChain(m.db, 1, component));
    w->Rebuild();
  }
};
