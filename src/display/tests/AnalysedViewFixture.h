// A test of a result drawing on a model run through the real analysis and shown
// in a front view (X-Z, 400 x 300 pixels). The units of the labels, and the
// document texts that name them, are made for the test when none exist and
// freed after, as other tests expect none.
#pragma once

#include <gtest/gtest.h>

#include "foundation/settings/QuantityObjects.h"
#include "foundation/settings/StringTable.h"
#include "results/texts/ResultLabels.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "ui/views/StoreResultObjects.h"
#include "ui/views/TaskCursor.h"
#include "ui/views/Views.h"
#include "ui/views/tests/AnalysedModels.h"

class TAnalysedViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ownUnits = !GetQuantityObject(ResultForceQty);
    if (ownUnits) CreateQuantityObjects();
    ownUnitNames = !DocumentTexts;
    if (ownUnitNames) ReloadDocumentTexts();
    BindResultObjectsProc = BindStoreResultObjects;
  }
  void TearDown() override {
    if (form) form->Free();
    Application->ProcessMessages();
    BindResultObjectsProc = nullptr;
    if (ownUnits) FreeQuantityObjects();
    if (ownUnitNames) DocumentTexts.reset();
  }
  // The front view of the model.
  void OpenFrontView() {
    form = new TForm(nullptr);
    view = new TViewPanel(form, nullptr, 0, 0, 0, 1, 1, &model.db);
    view->SetParent(form);
    view->Create();
    view->SetBounds(0, 0, 400, 300);
    view->SetViewKind(kViewXZ);
  }
  bool ownUnits = false;
  bool ownUnitNames = false;
  analysed::TAnalysedModel model;
  TForm* form = nullptr;
  TViewPanel* view = nullptr;
};
