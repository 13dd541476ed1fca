// What the tests of the element tables (bars, line elements, surfaces,
// supports) share: a form and a model, the program's texts and units
// opened, the error boxes kept instead of shown, a table opened on the form
// with the row-set texts it publishes kept; its cells, rows and grid columns
// read back; a command line run on an exported file.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/Mertek.h"
#include "foundation/settings/ProgramFolders.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/settings/StringTable.h"
#include "foundation/text/FloatText.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Form.h"
#include "results/texts/TextContext.h"
#include "tables/model/KorvGrid.h"
#include "tables/model/TableRefresh.h"
#include "ui/controls/SajatGrid.h"

namespace {

// The error boxes the tables showed, newest last.
inline std::vector<std::string>& ElementTableBoxes() {
  static std::vector<std::string> boxes;
  return boxes;
}

// Runs a command line; its standard output and error together, and the
// exit status.
inline int ElementTableRunCommand(const std::string& command, std::string& output) {
  output.clear();
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  return pclose(pipe);
}

class ElementTableFixture : public ::testing::Test {
 protected:
  TForm form{nullptr};
  TKorvDataBase db;
  std::vector<std::string> published;

  // The texts and units opened, the boxes kept, no table marked for a
  // rebuild, '.' as the decimal separator, an empty model.
  void SetUp() override {
    ProgramDir = std::string(KORVAN_BIN_DIR) + "/";
    OpenTextTables();
    CreateQuantityObjects();
    ShowErrorProc = [](const std::string& text) { ElementTableBoxes().push_back(text); };
    ElementTableBoxes().clear();
    ClearLayoutRefreshSet();
    SetDecimalSeparator('.');
    db.Create();
  }
  void TearDown() override {
    SetTextContext(nullptr);
    ShowErrorProc = nullptr;
    FreeQuantityObjects();
    CloseTextTables();
    ProgramDir.clear();
  }
  // The quantities shown in their base units with three decimals.
  static void ShowBaseUnits(std::initializer_list<int32_t> kinds) {
    for (const int32_t kind : kinds) {
      GetQuantityObject(kind)->DisplayUnit = GetQuantityObject(kind)->BaseUnit;
      GetQuantityObject(kind)->Decimals = 3;
    }
  }
  // The form shown at its size; the tables fill it but for a margin.
  void ShowForm(int width, int height) {
    form.SetBounds(0, 0, width, height);
    form.Show();
  }
  // A table of the model on the form, its columns made.
  template <class G, class... A>
  std::unique_ptr<G> Open(A... args) {
    auto g = std::make_unique<G>(&form, &db, args...);
    g->OnCreateIndex = [this](TObject*, std::string& text) { published.push_back(text); };
    g->SetParent(&form);
    g->SetBounds(0, 0, form.Width() - 20, form.Height() - 20);
    g->SetupColumns();
    return g;
  }
  static std::string Cell(TTmrDrawGrid& g, int32_t row, int32_t col) {
    std::string t;
    g.ReadCell(row, col, t);
    return t;
  }
  // The entities of the row store, in order.
  static std::vector<int32_t> Rows(const TKorvGrid& g) {
    std::vector<int32_t> v;
    for (int64_t i = 1; i <= g.RowStore->Count(); ++i) v.push_back(g.RowStore->GetValue(i));
    return v;
  }
  // The grid column that shows a table column; -1 when hidden.
  static int32_t GridColumn(TTmrDrawGrid& g, int32_t logicalColumn) {
    for (int32_t c = g.FixedCols(); c < g.ColCount(); ++c)
      if (g.LogicalColumn(c) == logicalColumn) return c;
    return -1;
  }
};

}  // namespace
