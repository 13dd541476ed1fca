// A model with its text tables and quantities, a shown form to hold the
// tables, the decimal point and the error boxes recorded: what the tests of
// the load case, load group and combination tables share.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/text/FloatText.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Form.h"
#include "tables/model/TableRefresh.h"

class LoadTableFixture : public ::testing::Test {
 protected:
  TForm form{nullptr};
  TKorvDataBase db;
  char oldSeparator = DecimalSeparator();
  bool madeQuantities = false;

  static std::vector<std::string>& ErrorBoxes() {
    static std::vector<std::string> boxes;
    return boxes;
  }

  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    madeQuantities = GetQuantityObject(63) == nullptr;
    if (madeQuantities) CreateQuantityObjects();
    ShowErrorProc = [](const std::string& text) { ErrorBoxes().push_back(text); };
    ErrorBoxes().clear();
    ClearLayoutRefreshSet();
    db.Create();
    SetDecimalSeparator('.');
    form.SetBounds(0, 0, 800, 300);
    form.Show();
  }
  void TearDown() override {
    SetDecimalSeparator(oldSeparator);
    ShowErrorProc = nullptr;
    CloseTextTables();
    if (madeQuantities) FreeQuantityObjects();
    ProgramDir.clear();
  }
};
