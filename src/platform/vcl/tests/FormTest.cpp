// Forms: modal results, closing with a query, key preview, default and cancel buttons.
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/TestResponder.h"

#include <gtest/gtest.h>

TEST(Form, Smoke) {
  TForm f(nullptr);
  auto* b = new TButton(&f);
  b->SetParent(&f);
  EXPECT_EQ(f.ControlCount(), 1);
}
