// What the pictures of the result tables share: a child that runs only on
// the virtual display, the texts and units of the pictures open, an empty
// model that the envelope of a linear run (kind 3) shows.
#pragma once

#include <gtest/gtest.h>

#include "model/core/KorvDataBase.h"
#include "platform/vcl/TestResponder.h"
#include "results/texts/TextContext.h"
#include "tables/model/TableRefresh.h"
#include "tables/model/tests/TablePictures.h"
#include "tables/results/tests/ResultTableFixture.h"

namespace {

class ResultPictureChild : public ::testing::Test {
 protected:
  // Derived set-ups build their model after this one, unless it skipped.
  void SetUp() override {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "only on the virtual display";
    settings.Open(table_pictures::kPictureTexts | table_pictures::kPictureUnits);
    ClearLayoutRefreshSet();
    db.Create();
    shown.db = &db;
    shown.state.AnalysisKind = 1;
    shown.state.EnvelopeKind = 3;
    SetTextContext(&shown);
  }
  void TearDown() override {
    SetTextContext(nullptr);
    settings.Close();
  }

  table_pictures::PictureSettings settings;
  TKorvDataBase db;
  TResultTableShownCase shown;
};

}  // namespace
