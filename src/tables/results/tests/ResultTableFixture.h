// What the tests of the result tables share: the program's texts open, an
// empty model, the case shown (a linear run, case 1) as the text context,
// the units made, the error boxes kept instead of shown, a progress bar on
// the form; a model saved in a scratch folder and run (the fixed cantilever
// among them); a table of the results opened on the form and its cells
// read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "analysis/tests/FrameModels.h"
#include "analysis/tests/ModelRunTest.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/ShellHooks.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "foundation/tests/ScratchFolder.h"
#include "foundation/text/TextMarks.h"
#include "loads/data/DBSzamParamList.h"
#include "model/core/KorvDataBase.h"
#include "model/properties/DBTamaszObj.h"
#include "platform/vcl/Form.h"
#include "results/texts/TextContext.h"
#include "ui/controls/KvComp00.h"
#include "ui/controls/SajatGrid.h"

namespace {

// The case the tables show: the model and the view state the test sets.
class TResultTableShownCase : public TTextContext {
 public:
  TKorvDataBase* db = nullptr;
  TTextViewState state;
  TKorvDataBase* Model() const override { return db; }
  TTextViewState ViewState() const override { return state; }
  void BarSectionPositions(int64_t, std::vector<double>& positions) const override { positions.clear(); }
};

// The error boxes the tables showed, newest last.
inline std::vector<std::string>& ResultTableErrors() {
  static std::vector<std::string> errors;
  return errors;
}

// The mark a cell's text carries for a cell code.
inline std::string ResultTableMark(int32_t code) { return std::string(kCellCodeMarkUtf8) + std::to_string(code); }

// DefaultGrid: the table Open makes when the test names none.
template <class DefaultGrid>
class ResultTableFixture : public ModelRunTest {
 protected:
  void SetUp() override {
    ModelRunTest::SetUp();
    CreateQuantityObjects();
    shown.db = &db;
    shown.state.AnalysisKind = 1;
    shown.state.CaseId = 1;
    SetTextContext(&shown);
    ResultTableErrors().clear();
    ShowErrorProc = [](const std::string& text) { ResultTableErrors().push_back(text); };
    bar = new TProcessBar(&form);
    ProcessBar = bar;
  }
  void TearDown() override {
    ProcessBar = nullptr;
    ShowErrorProc = nullptr;
    SetTextContext(nullptr);
    ModelRunTest::TearDown();
  }
  // A table on the form for the envelope kind shown, in the list mode
  // given; before runs ahead of making its columns.
  template <class Grid = DefaultGrid>
  std::unique_ptr<Grid> Open(uint8_t envelopeKind, uint8_t listMode = 2,
                             const std::function<void(Grid&)>& before = nullptr) {
    shown.state.EnvelopeKind = envelopeKind;
    auto g = std::make_unique<Grid>(&form, &db);
    g->SetParent(&form);
    g->ListMode = listMode;
    if (before) before(*g);
    g->SetupColumns();
    return g;
  }
  // The model saved in the scratch folder under the name given, then its
  // linear run.
  void Analyse(const std::string& file) {
    ASSERT_TRUE(db.Save(folder.File(file), false));
    bool started = false;
    TSzamParamRec params{};
    ASSERT_TRUE(RunAnalysis(db, 0, started, params) && started);
  }
  // The cantilever of the frame models, held fixed at node 2 and free in
  // every direction elsewhere, after a linear run.
  void AnalyseFixedCantilever() {
    BuildCantilever(db, kDofNone);
    TSupportRec fixed{};
    fixed.Node = 2;
    for (double& k : fixed.Stiffness) k = 1e12;
    db.Supports().AddSupport(fixed);
    Analyse("cantilever.kvs");
  }
  static std::string Cell(TTmrDrawGrid& g, int32_t row, int32_t col) {
    std::string text;
    g.ReadCell(row, col, text);
    return text;
  }

  TProgramTextsOpen texts;
  TResultTableShownCase shown;
  TForm form{nullptr};
  TProcessBar* bar = nullptr;
  ScratchFolder folder;
  std::vector<std::string>& errors = ResultTableErrors();
};

}  // namespace
