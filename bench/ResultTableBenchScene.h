// What the result table benches share: the case the tables show (a linear
// run, the envelope kind the bench sets) and a scene of a form and a model,
// '.' as the decimal separator and the units made, on which a table opens.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/text/FloatText.h"
#include "model/core/KorvDataBase.h"
#include "platform/vcl/Form.h"
#include "results/texts/TextContext.h"

class TResultBenchShownCase : public TTextContext {
 public:
  TKorvDataBase* db = nullptr;
  uint8_t envelopeKind = 0;
  TKorvDataBase* Model() const override { return db; }
  TTextViewState ViewState() const override {
    TTextViewState s;
    s.AnalysisKind = 1;
    s.EnvelopeKind = envelopeKind;
    return s;
  }
  void BarSectionPositions(int64_t, std::vector<double>& positions) const override { positions.clear(); }
};

struct TResultBenchScene {
  TForm form{nullptr};
  TKorvDataBase db;
  TResultBenchShownCase shown;

  TResultBenchScene() {
    SetDecimalSeparator('.');
    CreateQuantityObjects();
    db.Create();
  }
  // The model built: the case shows it, the form is on screen.
  void Show() {
    shown.db = &db;
    SetTextContext(&shown);
    form.SetBounds(0, 0, 1300, 700);
    form.Show();
  }
  // A table of the scene for the envelope kind, on the form; before runs
  // ahead of making its columns. The case shown is this scene's.
  template <class Grid, class... A>
  std::unique_ptr<Grid> OpenTable(uint8_t envelopeKind, const std::function<void(Grid&)>& before, A&&... args) {
    SetTextContext(&shown);
    shown.envelopeKind = envelopeKind;
    auto grid = std::make_unique<Grid>(&form, &db, std::forward<A>(args)...);
    grid->SetBounds(0, 0, 1280, 680);
    grid->SetParent(&form);
    if (before) before(*grid);
    grid->SetupColumns();
    return grid;
  }
};
