// The surface element dialog offers OK only for a thickness the elements can take.
#include <gtest/gtest.h>

#include "edit/elements/frmFelulet.h"
#include "foundation/settings/QuantityObjects.h"
#include "foundation/tests/ProgramTextsOpen.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Form.h"
#include "ui/controls/LabelMertek.h"
#include "ui/controls/SajatCombo.h"

// The limit lies between 1e-7, which is refused, and 1e-6, which is accepted. The material is set
// up beforehand, so the thickness alone decides.
TEST(SurfaceDialog, OkWaitsForAThicknessTheElementsCanTake) {
  TProgramTextsOpen texts;
  CreateQuantityObjects();
  TfrmFelulet* d = NewForm<TfrmFelulet>(nullptr);
  d->coAnyag->Items()->Add("C25/30");
  d->DefMaterial = 0;
  d->Mode = 0;
  d->Show();
  const struct {
    double thickness;
    bool ok;
  } cases[] = {{0.25, true}, {0, false}, {-0.2, false}, {1e-7, false}, {1e-6, true}};
  for (const auto& c : cases) {
    d->lmVast->SetValueExt(c.thickness);
    // Calling the handler directly makes the dialog judge the new value before the button is read.
    d->coVast->OnChange(d->coVast);
    EXPECT_EQ(d->btnOK->Enabled(), c.ok) << c.thickness;
  }
  // The dialog goes before the quantity objects it was created after.
  d->Free();
  FreeQuantityObjects();
}
