// One view panel on a form of its own over an empty model, without a
// desktop: what the tests of a single view start from.
#pragma once

#include <gtest/gtest.h>

#include "model/core/KorvDataBase.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "ui/views/Views.h"

class TLoneViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Create();
    form = new TForm(nullptr);
    view = new TViewPanel(form, nullptr, 0, 0, 0, 1, 1, &db);
    view->SetParent(form);
    view->Create();
    view->SetBounds(0, 0, 300, 200);
    Application->ProcessMessages();
  }
  void TearDown() override {
    form->Free();
    Application->ProcessMessages();
  }
  TKorvDataBase db;
  TForm* form = nullptr;
  TViewPanel* view = nullptr;
};
